#include "platform/ui/layout.h"

#include <algorithm>

#include "platform/content/type_registry.h"

namespace digsite {

namespace {

// [x, y]: the layout's pairs. The content kinds stop at 3-vectors; a pair written as one
// would be a field with a third number that means nothing.
struct Vec2Codec {
    using Value = glm::vec2;
    std::string kind() const { return "[x, y]"; }
    Json read(const glm::vec2& value) const {
        return Json::array({FloatCodec{}.read(value.x), FloatCodec{}.read(value.y)});
    }
    glm::vec2 decode(const Json& json, const WriteContext& context) const {
        if (!json.is_array() || json.size() != 2) context.fail(kind(), json);
        const FloatCodec f;
        return {f.decode(json[0], context.at(std::size_t{0})), f.decode(json[1], context.at(1))};
    }
};

}  // namespace

void Layout::describe(TypeBuilder<Layout>& type) {
    type.field("anchorMin", &Layout::anchorMin, Vec2Codec{})
        .field("anchorMax", &Layout::anchorMax, Vec2Codec{})
        .field("pivot", &Layout::pivot, Vec2Codec{})
        .field("position", &Layout::position, Vec2Codec{})
        .field("size", &Layout::size, Vec2Codec{})
        .choice("textAlign", &Layout::textAlign, {"left", "center", "right"});
}

UiRect Layout::place(const UiRect& parent) const {
    const glm::vec2 origin{parent.x, parent.y};
    const glm::vec2 extent{parent.width, parent.height};
    const glm::vec2 lo = origin + anchorMin * extent;
    const glm::vec2 hi = origin + anchorMax * extent;
    const glm::vec2 boxSize = glm::max(hi - lo + size, glm::vec2(0.0f));
    // The pivot sits at its own share of the anchored span, then moves by `position`.
    const glm::vec2 pivotAt = lo + pivot * (hi - lo) + position;
    const glm::vec2 topLeft = pivotAt - pivot * boxSize;
    return {topLeft.x, topLeft.y, boxSize.x, boxSize.y};
}

UiRect placeElement(const Layout* layout, const UiRect& parent) {
    if (!layout || !layout->isEnabled()) return parent;
    return layout->place(parent);
}

CanvasFrame canvasFrame(int windowWidth, int windowHeight) {
    const float w = static_cast<float>(std::max(windowWidth, 1));
    const float h = static_cast<float>(std::max(windowHeight, 1));
    const float scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    return {{0.0f, 0.0f, w / scale, h / scale}, scale};
}

}  // namespace digsite
