#include "frontend/text_atlas.h"

namespace digsite {

AtlasPacker::AtlasPacker(int pageSize, int gap) : pageSize_(pageSize), gap_(gap) {}

void AtlasPacker::clear() {
    pages_.clear();
    used_ = 0;
}

bool AtlasPacker::placeOn(Page& page, int w, int h, Place& at) {
    // The lowest row it fits, so short texts do not take tall rows from tall ones; a row
    // more than half again its height would waste too much under it.
    Shelf* best = nullptr;
    for (Shelf& s : page.shelves)
        if (s.height >= h && s.height * 2 <= h * 3 + 4 && s.x + w <= pageSize_ &&
            (!best || s.height < best->height))
            best = &s;
    if (!best) {
        if (page.top + h > pageSize_ || w > pageSize_) return false;
        page.shelves.push_back({page.top, h, 0});
        page.top += h;
        best = &page.shelves.back();
    }
    at.x = best->x + gap_;
    at.y = best->y + gap_;
    best->x += w;
    return true;
}

AtlasPacker::Place AtlasPacker::add(int width, int height) {
    Place at;
    const int w = width + 2 * gap_, h = height + 2 * gap_;
    if (width <= 0 || height <= 0 || w > pageSize_ || h > pageSize_) return at;
    for (std::size_t i = 0; i <= pages_.size(); ++i) {
        if (i == pages_.size()) pages_.emplace_back();
        if (placeOn(pages_[i], w, h, at)) {
            at.page = static_cast<int>(i);
            used_ += static_cast<long>(w) * h;
            return at;
        }
    }
    return at;  // not reached: an empty page takes anything no larger than itself
}

}  // namespace digsite
