/*
 * Registers the shared component base with the engine; nothing else happens here.
 */
#include "ostrel/foundation/AutoFindFieldComponent.h"

OSTREL_REGISTER_TYPE(AutoFindFieldComponent);
