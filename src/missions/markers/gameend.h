#pragma once
// The end of driller level 20: once 13 or fewer of the driller's pieces are left the level
// completes (see DrillEnd for the rest).

#include "missions/markers/drill_end.h"

namespace digsite {

class gameend final : public DrillEnd<gameend> {
    DIGSITE_COMPONENT(gameend)
public:
    static bool endsWith(int level, int left) { return level == 20 && left <= 13; }
};

}  // namespace digsite
