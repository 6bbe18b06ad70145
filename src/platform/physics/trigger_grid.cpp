#include "platform/physics/trigger_grid.h"

#include <algorithm>
#include <cmath>

namespace digsite {

namespace {

// A box that would sit in more cells than this goes on the oversize list instead.
constexpr long kMostCells = 512;
// Cell coordinates are clamped here, so a box far out (or not a number) still has a cell.
constexpr float kFarthestCell = 1.0e6f;

bool meet(const TriggerGrid::Bounds& a, const TriggerGrid::Bounds& b) {
    return a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y &&
           b.low.y <= a.high.y && a.low.z <= b.high.z && b.low.z <= a.high.z;
}

int cellIndex(float coordinate, float inverseCell) {
    const float c = std::floor(coordinate * inverseCell);
    if (!(c > -kFarthestCell)) return static_cast<int>(-kFarthestCell);  // also NaN
    return static_cast<int>(std::min(c, kFarthestCell));
}

}  // namespace

TriggerGrid::TriggerGrid(float cellSize) : inverseCell_(1.0f / cellSize) {}

std::uint64_t TriggerGrid::cellKey(int x, int z) {
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z);
}

TriggerGrid::CellRange TriggerGrid::cellsOf(const Bounds& b) const {
    // Columns over the ground, not cubes: a level is flat, so height would only double the
    // cells a box is in (a sensor a metre up and a marker on the road share their column).
    CellRange r;
    r.low = {cellIndex(b.low.x, inverseCell_), cellIndex(b.low.z, inverseCell_)};
    r.high = {cellIndex(b.high.x, inverseCell_), cellIndex(b.high.z, inverseCell_)};
    r.high = glm::max(r.high, r.low);
    return r;
}

bool TriggerGrid::isOversize(const CellRange& r) {
    long count = 1;
    for (int i = 0; i < 2; ++i) {
        count *= long(r.high[i]) - long(r.low[i]) + 1;
        if (count > kMostCells) return true;
    }
    return false;
}

bool TriggerGrid::accepts(const Box& a, const Box& b) const {
    return (a.group & b.mask) != 0 && (b.group & a.mask) != 0;
}

void TriggerGrid::enterCells(Id id) {
    Box& box = boxes_[id];
    box.oversize = isOversize(box.cells);
    if (box.oversize) {
        oversize_.push_back(id);
        return;
    }
    for (int x = box.cells.low.x; x <= box.cells.high.x; ++x)
        for (int z = box.cells.low.y; z <= box.cells.high.y; ++z) {
            std::vector<Id>& list = cells_[cellKey(x, z)];
            list.push_back(id);
            box.lists.push_back(&list);
        }
}

void TriggerGrid::leaveCells(Id id) {
    Box& box = boxes_[id];
    if (box.oversize) std::erase(oversize_, id);
    for (std::vector<Id>* list : box.lists) std::erase(*list, id);
    box.lists.clear();
}

// The pair a-b, on both boxes' lists; a box with its first pair joins paired_.
void TriggerGrid::link(Id a, Id b) {
    for (Id id : {a, b}) {
        Box& box = boxes_[id];
        if (box.pairs.empty()) {
            box.pairedAt = paired_.size();
            paired_.push_back(id);
        }
        box.pairs.push_back(id == a ? b : a);
    }
}

// Takes `other` off the box's list; a box with no pairs left leaves paired_.
void TriggerGrid::unlinkFrom(Id id, Id other) {
    Box& box = boxes_[id];
    std::erase(box.pairs, other);
    if (!box.pairs.empty()) return;
    const Id last = paired_.back();
    paired_[box.pairedAt] = last;
    boxes_[last].pairedAt = box.pairedAt;
    paired_.pop_back();
}

void TriggerGrid::unpair(Id id) {
    Box& box = boxes_[id];
    if (box.pairs.empty()) return;
    for (Id other : box.pairs) unlinkFrom(other, id);
    box.pairs.clear();
    const Id last = paired_.back();
    paired_[box.pairedAt] = last;
    boxes_[last].pairedAt = box.pairedAt;
    paired_.pop_back();
}

// Finds the box's pairs afresh: the boxes in its cells and the oversize ones (an oversize box
// itself reads every box), each looked at once.
void TriggerGrid::pairUp(Id id) {
    if (++stamp_ == 0) {  // wrapped: old stamps could match again
        std::fill(seenStamp_.begin(), seenStamp_.end(), 0u);
        stamp_ = 1;
    }
    Box& box = boxes_[id];
    seenStamp_[id] = stamp_;
    const auto consider = [&](Id other) {
        if (seenStamp_[other] == stamp_) return;
        seenStamp_[other] = stamp_;
        Box& o = boxes_[other];
        if (!accepts(box, o) || !meet(box.bounds, o.bounds)) return;
        link(id, other);
    };
    if (box.oversize) {
        for (Id other = 0; other < boxes_.size(); ++other)
            if (boxes_[other].live) consider(other);
        return;
    }
    for (Id other : oversize_) consider(other);
    for (const std::vector<Id>* list : box.lists)
        for (Id other : *list) consider(other);
}

TriggerGrid::Id TriggerGrid::add(const Bounds& bounds, int group, int mask, void* user) {
    Id id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<Id>(boxes_.size());
        boxes_.emplace_back();
        seenStamp_.push_back(0);
    }
    Box& box = boxes_[id];
    box.bounds = bounds;
    box.group = group;
    box.mask = mask;
    box.user = user;
    box.cells = cellsOf(bounds);
    box.live = true;
    ++live_;
    enterCells(id);
    pairUp(id);
    return id;
}

void TriggerGrid::remove(Id id) {
    if (id >= boxes_.size() || !boxes_[id].live) return;
    unpair(id);
    leaveCells(id);
    Box& box = boxes_[id];
    box = Box{};
    free_.push_back(id);
    --live_;
}

void TriggerGrid::move(Id id, const Bounds& bounds) {
    if (id >= boxes_.size() || !boxes_[id].live) return;
    Box& box = boxes_[id];
    box.bounds = bounds;
    if (const CellRange cells = cellsOf(bounds); cells != box.cells) {
        leaveCells(id);
        box.cells = cells;
        enterCells(id);
    }
    unpair(id);
    pairUp(id);
}

std::size_t TriggerGrid::pairCount() const {
    std::size_t ends = 0;
    for (Id id : paired_) ends += boxes_[id].pairs.size();
    return ends / 2;
}

}  // namespace digsite
