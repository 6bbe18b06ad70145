#include "frontend/text_atlas.h"

#include <algorithm>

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

std::vector<InkRect> inkBands(const std::uint8_t* rgba, int width, int height) {
    const auto inked = [&](int x, int y) {
        return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] != 0;
    };
    std::vector<InkRect> bands;
    int y = 0;
    while (y < height) {
        const auto rowInked = [&](int row) {
            for (int x = 0; x < width; ++x)
                if (inked(x, row)) return true;
            return false;
        };
        if (!rowInked(y)) {
            ++y;
            continue;
        }
        int end = y;
        while (end + 1 < height && rowInked(end + 1)) ++end;
        // The margin: a row above and below, a column either side.
        const int top = std::max(y - 1, 0), bottom = std::min(end + 1, height - 1);
        int left = width, right = -1;
        for (int row = y; row <= end; ++row)
            for (int x = 0; x < width; ++x)
                if (inked(x, row)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        left = std::max(left - 1, 0);
        right = std::min(right + 1, width - 1);
        // Lines one clear row apart share their margin: one band, never two overlapping.
        if (!bands.empty() && bands.back().y + bands.back().height > top) {
            InkRect& last = bands.back();
            const int l = std::min(last.x, left), r = std::max(last.x + last.width - 1, right);
            last = {l, last.y, r - l + 1, bottom - last.y + 1};
        } else {
            bands.push_back({left, top, right - left + 1, bottom - top + 1});
        }
        y = end + 1;
    }
    return bands;
}

}  // namespace digsite
