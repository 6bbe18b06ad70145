#pragma once
// How a text is fitted into its rectangle, shared by the window (which draws it) and
// `digsite check` (which warns about texts that cannot fit): wrapped to the rectangle's
// width, then shrunk step by step while it is too big, down to half its size, where it would
// stop being read. A text still too big there is drawn at that size and overflows.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/text.h"

namespace digsite {

// The next size tried after `size`: about 8% smaller, at least one pixel.
inline int nextSmaller(int size) {
    const int scaled = static_cast<int>(size * 0.92f);
    return scaled < size - 1 ? scaled : size - 1;
}

struct TextFit {
    int size = 0;       // the pixel size the text is drawn at; 0 when nothing could be measured
    bool fits = false;  // whether it fits the rectangle at that size
};

// measure(size, width, height) lays the text out at `size` wrapped to `wrap` pixels and
// reports its extent; false when it cannot (no font), which ends the search.
template <class Measure>
TextFit fitText(int pixelSize, int wrap, int tall, Measure&& measure) {
    const int smallest = pixelSize / 2 > 8 ? pixelSize / 2 : 8;
    TextFit fit;
    for (int size = pixelSize;; size = nextSmaller(size)) {
        int w = 0, h = 0;
        if (!measure(size, w, h)) return fit;
        fit = {size, h <= tall && w <= wrap + 1};
        if (fit.fits || size <= smallest || nextSmaller(size) < smallest) return fit;
    }
}

// The path of the interface font, or empty when it is not installed.
std::string findFont();

// Measures every text label of a built scene (its roots: the scene's objects, inactive ones
// included, laid out at the 1280 x 720 reference size) with the interface font and adds a warning
// naming the file, the object's path and the text for each one that cannot fit its
// rectangle. `scripted` are the texts the scene's scripts put into labels from their own
// fields (the game's scriptTexts()); each is measured against its label's rectangle.
class TextFitChecker {
public:
    TextFitChecker();  // opens the font; see ready()
    ~TextFitChecker();
    TextFitChecker(const TextFitChecker&) = delete;
    TextFitChecker& operator=(const TextFitChecker&) = delete;

    // Empty when texts can be measured; else why not (no font, no text library).
    const std::string& unavailable() const { return unavailable_; }

    void check(const std::vector<GameObject*>& roots, const std::vector<ScriptText>& scripted,
               const std::filesystem::path& file, std::vector<std::string>& warnings);

    // Whether `text` fits a box of wrap x tall pixels at pixelSize, by the window's rule.
    TextFit fit(const std::string& text, int pixelSize, int wrap, int tall);

private:
    void* font(int size);
    std::string path_;
    std::string unavailable_;
    std::vector<std::pair<int, void*>> fonts_;
};

}  // namespace digsite
