#pragma once
// The trigger pass's broadphase: which pairs of boxes have bounds that meet. A level is a few
// thousand still boxes (snow, markers, places) and a handful that move (a machine's sensors),
// so the grid keeps every box in the cells of a uniform hash grid (columns over the ground)
// and the pairs each box is in; a step costs a look at the cells of the boxes that moved,
// never a pass over the still ones. Whether a pair is an event is decided by the caller's exact
// test (box_overlap.h).
//
// Boxes far bigger than a cell (a whole-street zone) would fill thousands of cells; they are
// kept in a short list of their own that every query also reads.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace digsite {

class TriggerGrid {
public:
    using Id = std::uint32_t;
    static constexpr Id kNone = 0xffffffffu;

    struct Bounds {
        glm::vec3 low{0.0f};
        glm::vec3 high{0.0f};
    };

    // `cellSize` in metres: about the size of the common small box.
    explicit TriggerGrid(float cellSize = 4.0f);

    // A box of the given group that pairs with boxes whose group is in its mask (and whose
    // mask holds its group). `user` comes back with its pairs.
    Id add(const Bounds& bounds, int group, int mask, void* user);
    void remove(Id id);
    void move(Id id, const Bounds& bounds);

    // Every pair whose bounds meet (touching counts), each once: fn(userA, userB).
    // Reads only the boxes in a pair, so still boxes that nothing comes near cost nothing.
    template <class Fn>
    void forEachPair(Fn&& fn) const {
        for (Id id : paired_) {
            const Box& box = boxes_[id];
            for (Id other : box.pairs)
                if (other > id) fn(box.user, boxes_[other].user);
        }
    }

    std::size_t pairCount() const;
    std::size_t size() const { return live_; }

private:
    struct CellRange {  // columns x, z (the ground's plane)
        glm::ivec2 low{0};
        glm::ivec2 high{-1};
        bool operator==(const CellRange&) const = default;
    };
    struct Box {
        Bounds bounds;
        int group = 0;
        int mask = 0;
        void* user = nullptr;
        CellRange cells;
        bool oversize = false;
        bool live = false;
        std::vector<Id> pairs;
        std::size_t pairedAt = 0;  // its place in paired_ while it has pairs
        // The cells it is in. A cell's list keeps its address while the map grows, so a box
        // that stays in its cells never hashes a key again.
        std::vector<std::vector<Id>*> lists;
    };

    CellRange cellsOf(const Bounds& bounds) const;
    static bool isOversize(const CellRange& range);
    void enterCells(Id id);
    void leaveCells(Id id);
    void unpair(Id id);
    void pairUp(Id id);
    void link(Id a, Id b);
    void unlinkFrom(Id id, Id other);
    bool accepts(const Box& a, const Box& b) const;
    static std::uint64_t cellKey(int x, int z);

    float inverseCell_;
    std::vector<Box> boxes_;
    std::vector<Id> free_;
    std::vector<Id> oversize_;
    std::vector<Id> paired_;  // the boxes with at least one pair, in no order
    // Cells once made stay (empty) for the next box that comes by: the map holds only the
    // cells something has been in, and no list ever moves.
    std::unordered_map<std::uint64_t, std::vector<Id>> cells_;
    std::vector<std::uint32_t> seenStamp_;  // per box: the last query that looked at it
    std::uint32_t stamp_ = 0;
    std::size_t live_ = 0;
};

}  // namespace digsite
