#pragma once
// A deliberate fault for the layer check's own test: the engine reaching up into the window.

#include "frontend/window.h"
#include "platform/scene/game_object.h"
