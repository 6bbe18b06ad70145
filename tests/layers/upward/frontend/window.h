#pragma once
// The window's part of the layer check's fixture: including down into the engine is allowed.

#include "platform/engine_part.h"
