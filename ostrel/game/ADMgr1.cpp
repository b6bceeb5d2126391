/*
 * Holds only the type registration of ForAOT::ADMgr1, whose members are defined inline.
 */
#include "ostrel/game/ADMgr1.h"

OSTREL_REGISTER_TYPE(ForAOT::ADMgr1);
