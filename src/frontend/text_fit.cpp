/*
 * Checks before play that interface texts fit their rectangles. Every object under a canvas is
 * laid out at the reference size, then its text is rendered with the interface font and measured,
 * at smaller sizes if need be, and a warning is written for what still does not fit. Without a
 * font or the text library, unavailable_ is set at construction and later checks do nothing.
 */
#include "frontend/text_fit.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <system_error>

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace digsite {

// The first path that exists wins, so bold is preferred. The error_code form makes a path that
// cannot be examined count as absent instead of throwing.
std::string findFont() {
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"}) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return "";
}

namespace {

// A disabled component is treated like a missing one.
template <class T>
T* enabled(const GameObject& object) {
    T* c = object.getComponent<T>();
    return c && c->isEnabled() ? c : nullptr;
}

// Every object below a canvas with its rectangle at the reference size, in scene order,
// inactive panels included: a popup hidden at start still shows its text later.
using Placed = std::vector<std::pair<const GameObject*, UiRect>>;

// Parents are placed before their children, because a child's rectangle is worked out inside its
// parent's finished one.
void placeAll(const GameObject& object, const UiRect& parent, Placed& out) {
    const UiRect rect = placeElement(enabled<Layout>(object), parent);
    out.emplace_back(&object, rect);
    for (const GameObject* child : object.children()) placeAll(*child, rect, out);
}

// Searches down to the nearest canvas, which takes the whole reference screen. The search stops
// there, so a canvas nested inside another is placed like any other element, and objects outside a
// canvas are left out.
void collect(const GameObject& object, Placed& out) {
    if (object.getComponent<Canvas>()) {
        const UiRect screen{0, 0, kReferenceWidth, kReferenceHeight};
        out.emplace_back(&object, screen);
        for (const GameObject* child : object.children()) placeAll(*child, screen, out);
        return;
    }
    for (const GameObject* child : object.children()) collect(*child, out);
}

}  // namespace

TextFitChecker::TextFitChecker() {
    path_ = findFont();
    if (path_.empty())
        unavailable_ = "no interface font (install fonts-dejavu-core)";
    else if (TTF_WasInit() == 0 && TTF_Init() != 0)
        unavailable_ = std::string("no text library: ") + TTF_GetError();
}

// Closes each font that opened; SDL_ttf must still be initialised at this point.
TextFitChecker::~TextFitChecker() {
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
}

// Opens each size once and keeps it until destruction. A failed open is kept as null too, so it is
// not tried again, and callers must test the result. Sizes outside 6 to 400 share the font of the
// nearest limit.
void* TextFitChecker::font(int size) {
    size = std::clamp(size, 6, 400);
    for (auto& [s, f] : fonts_)
        if (s == size) return f;
    fonts_.emplace_back(size, TTF_OpenFont(path_.c_str(), size));
    return fonts_.back().second;
}

TextFit TextFitChecker::fit(const std::string& text, int pixelSize, int wrap, int tall) {
    if (!unavailable_.empty()) return {};
    // At least one pixel, since a negative width would turn into a huge one when cast to Uint32
    // below.
    wrap = std::max(wrap, 1);
    tall = std::max(tall, 1);
    // fitText picks the sizes and this callback measures each; false means the font did not open
    // or the text did not render.
    return fitText(pixelSize, wrap, tall, [&](int size, int& w, int& h) {
        auto* f = static_cast<TTF_Font*>(font(size));
        if (!f) return false;
        // The window renders to find the extent; measuring the wrapped surface the same way
        // keeps the two from ever disagreeing on where a line breaks.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255},
                                                        static_cast<Uint32>(wrap));
        if (!s) return false;
        w = s->w;
        h = s->h;
        SDL_FreeSurface(s);
        return true;
    });
}

// Adds warnings for the texts set in the scene first, then for those scripts may put into a label.
// Each ScriptText needs a valid label and text pointer, as both are followed unchecked.
void TextFitChecker::check(const std::vector<GameObject*>& roots,
                           const std::vector<ScriptText>& scripted,
                           const std::filesystem::path& file, std::vector<std::string>& warnings) {
    if (!unavailable_.empty()) return;
    Placed placed;
    for (const GameObject* root : roots) collect(*root, placed);
    const std::string where = file.lexically_normal().string();
    auto measure = [&](const GameObject& label, const UiRect& r, const std::string& text,
                       int fontSize) {
        if (text.empty()) return;
        // Fractions are cut off, so a rectangle 99.8 wide is measured as 99, on the strict side.
        const int wrap = static_cast<int>(r.width), tall = static_cast<int>(r.height);
        const TextFit f = fit(text, fontSize, wrap, tall);
        // A result of size 0 is passed over without a warning.
        if (f.size == 0 || f.fits) return;
        warnings.push_back(where + ": " + label.path() + ": text \"" + text + "\" cannot fit its " +
                           std::to_string(wrap) + " x " + std::to_string(tall) +
                           " rectangle at size " + std::to_string(fontSize) + ", even shrunk to " +
                           std::to_string(f.size));
    };
    // The list keeps the scene order for the warnings; the map finds a script's label by its
    // object.
    const std::map<const GameObject*, UiRect> rects(placed.begin(), placed.end());
    // Disabled Text components are measured as well, since they may be switched on later.
    for (const auto& [object, rect] : placed)
        if (const Text* t = object->getComponent<Text>())
            measure(*object, rect, t->text, t->fontSize);
    for (const ScriptText& st : scripted) {
        const Text* label = st.label->getComponent<Text>();
        const auto it = rects.find(st.label);
        // A scripted text borrows its label's rectangle and font size; labels without a Text or
        // outside a canvas are skipped.
        if (label && it != rects.end()) measure(*st.label, it->second, *st.text, label->fontSize);
    }
}

}  // namespace digsite
