#include "platform/physics/box_overlap.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace digsite {

// Separating axes: the three face normals of each box, then the nine cross products of their
// edges. The face tests compare exactly; the edge tests get a small allowance because the
// cross product of two (nearly) parallel edges is a (nearly) zero axis on which everything
// reads as touching, and the face tests already decide those cases.
bool overlaps(const OrientedBox& a, const OrientedBox& b) {
    constexpr float kParallel = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]);
        }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const float* ea = &a.half.x;
    const float* eb = &b.half.x;

    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) >= ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) >= ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra =
                ea[i1] * (absR[i2][j] + kParallel) + ea[i2] * (absR[i1][j] + kParallel);
            const float rb =
                eb[j1] * (absR[i][j2] + kParallel) + eb[j2] * (absR[i][j1] + kParallel);
            const float tij = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tij) >= ra + rb) return false;
        }
    }
    return true;
}

}  // namespace digsite
