#include "game/script_types.h"

namespace digsite {

void registerScriptTypes() {}

}  // namespace digsite
