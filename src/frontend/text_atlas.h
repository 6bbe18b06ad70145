#pragma once
// Where the interface's small pictures live on the GPU: packed side by side into a few
// large pages, so that texts, panels, rectangles and dots of one frame share a texture and
// go out in one draw instead of one draw each (on a software renderer every draw costs its
// setup, whatever its size).
//
// The packer only does the geometry: rows ("shelves") filled left to right, a new row under
// the last when a rectangle fits no row, a new page when it fits no page. Places are never
// freed one by one; the owner starts again from empty (clear()) and adds what is still alive
// when too much of the pages is dead.

#include <vector>

namespace digsite {

class AtlasPacker {
public:
    struct Place {
        int page = -1;  // -1: larger than a page, the owner keeps it elsewhere
        int x = 0, y = 0;
    };

    // Square pages of `pageSize` pixels; `gap` pixels are kept free on every side of each
    // rectangle (for the filtering to read the picture's own border, not a neighbour).
    explicit AtlasPacker(int pageSize, int gap = 1);

    // A place for w x h pixels (the gap not included: x, y is where the pixels go).
    Place add(int width, int height);
    // Forgets every place; pages are reused from the first.
    void clear();

    int pageSize() const { return pageSize_; }
    int gap() const { return gap_; }
    int pages() const { return static_cast<int>(pages_.size()); }
    // Pixels handed out since the last clear(), gaps included.
    long used() const { return used_; }

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;  // x: where the next rectangle on this row starts
    };
    struct Page {
        std::vector<Shelf> shelves;
        int top = 0;  // the first row of pixels under the last shelf
    };
    bool placeOn(Page& page, int w, int h, Place& at);

    int pageSize_, gap_;
    std::vector<Page> pages_;
    long used_ = 0;
};

}  // namespace digsite
