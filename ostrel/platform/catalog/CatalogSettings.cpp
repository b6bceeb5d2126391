/*
 * Defines the setting with its default; the check accepts exactly 600 and refuses 0 and NaN.
 */
#include "ostrel/platform/catalog/CatalogSettings.h"

namespace Ostrel {

const Setting<double> CatalogSettings::contentRequestSilenceSeconds{
    "contentRequestSilenceSeconds", 5.0,
    {[](double seconds) { return seconds > 0 && seconds <= 600; }, "a number of seconds above 0 and at most 600"}};

}  // namespace Ostrel
