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

#include <cstdint>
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

// A rendered text is as wide as its box and as tall as its lines, and most of it is clear:
// the space beside short lines, between lines, around a lone symbol. Filling those pixels
// costs as much as inked ones on a software renderer, twice with the shadow, so a text is
// drawn as the bands of rows that hold ink, each cut to the columns with ink in it. One clear
// pixel stays around each band: what filtering reads when the shadow falls a fraction of a
// pixel down, so the picture is the same as the whole text's.
struct InkRect {
    int x = 0, y = 0, width = 0, height = 0;
};
std::vector<InkRect> inkBands(const std::uint8_t* rgba, int width, int height);

}  // namespace digsite
