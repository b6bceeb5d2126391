/*
 * Registers the graphic that clears its mesh and draws nothing.
 */
#include "ostrel/ui/core/EmptyImage.h"

OSTREL_REGISTER_TYPE(Game::UI::Util::EmptyImage);
