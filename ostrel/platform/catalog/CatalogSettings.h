#pragma once

#include "ostrel/platform/engine/Settings.h"

namespace Ostrel {

// The deployment settings the content catalog reads, registered in CatalogSettings.cpp.
//
// Setting (JSON name)            type     default / allowed values
// contentRequestSilenceSeconds   number   5; above 0, at most 600: a content request (catalog
//                                         hash, catalog, download) fails once the server has
//                                         sent nothing for that long, connecting included
struct CatalogSettings {
    static const Setting<double> contentRequestSilenceSeconds;
};

}  // namespace Ostrel
