#pragma once
// The end of driller levels 16 to 20: once few enough of the driller's pieces are left (4 on
// level 18, 13 on the others) the level completes (see DrillEnd for the rest).

#include "missions/markers/drill_end.h"

namespace digsite {

class endpoint2 final : public DrillEnd<endpoint2> {
    DIGSITE_COMPONENT(endpoint2)
public:
    static bool endsWith(int level, int left) {
        if (level == 16 || level == 17 || level == 19 || level == 20) return left <= 13;
        if (level == 18) return left <= 4;
        return false;
    }
};

}  // namespace digsite
