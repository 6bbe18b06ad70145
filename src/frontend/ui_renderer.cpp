/*
 * Draws the interface as textured, coloured triangles measured in window pixels. The drawing calls
 * end up in quad(), which collects vertices while the texture stays the same and has flush() draw
 * them when it changes, so call order is paint order. Small pictures, rendered texts and a white
 * block share atlas pages, which keeps those changes few; large and run-time pictures have
 * textures of their own. A frame runs begin(), the drawing calls, end(), and finally endFrame(),
 * which drops texts that went unused and may repack the atlas. All of it needs the GL context to
 * be current.
 */
#include "frontend/ui_renderer.h"

#include "frontend/text_fit.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "backends/image_decoder.h"
#include "platform/content/content_folders.h"
#include "platform/log/log.h"
#include "platform/ui/axis_button.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

// Maps window pixels, counted from the top left, to clip space and turns y over: on a 1280 x 720
// screen (0, 0) becomes (-1, 1) and (640, 360) becomes (0, 0).
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// The caller owns the returned texture. It is left bound, which does not disturb waiting vertices
// because flush() binds their texture again.
GLuint upload(int width, int height, const void* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Pages of the interface atlas: one holds the texts and panels of any screen at 1280 x 720.
constexpr int kAtlasPage = 1024;
// Pictures larger than this a side keep a texture of their own (a full-screen backdrop would
// crowd the texts out of a page).
constexpr int kAtlasPicture = 512;
// Pixels between pictures, their border repeated into it, so that filtering at their edge reads
// what clamping to the edge would: a shadow drawn a fraction of a pixel down, a stretched panel.
constexpr int kAtlasGap = 1;

struct Pixels {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
};

// Any SDL surface as RGBA rows from the top.
Pixels fromSurface(SDL_Surface* surface) {
    // RGBA32 means the byte order R, G, B, A on any machine, matching what upload() tells GL. The
    // given surface stays the caller's to free; if the conversion fails the result has width 0,
    // which callers test for.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    Pixels p;
    if (!rgba) return p;
    p.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    // Rows are copied one by one because a surface's pitch may exceed width * 4 bytes, while GL is
    // given tightly packed rows.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(p.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    p.width = rgba->w;
    p.height = rgba->h;
    SDL_FreeSurface(rgba);
    return p;
}

// The pixels with `gap` around them: transparent, or the nearest border pixel repeated.
std::vector<std::uint8_t> framed(const std::vector<std::uint8_t>& rgba, int w, int h, int gap,
                                 bool edges) {
    // A 4 x 4 picture with a gap of 1 becomes 6 x 6, so 144 bytes, all zero and thus transparent
    // until copied over.
    const int fw = w + 2 * gap, fh = h + 2 * gap;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(fw) * fh * 4, 0);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            const int sx = x - gap, sy = y - gap;
            const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
            if (!inside && !edges) continue;
            // Clamping sends a gap pixel to its nearest border pixel: (-1, -1) reads (0, 0). Width
            // and height must be at least 1, or the upper bound would fall below the lower one.
            const int cx = std::clamp(sx, 0, w - 1), cy = std::clamp(sy, 0, h - 1);
            std::memcpy(&out[(static_cast<std::size_t>(y) * fw + x) * 4],
                        &rgba[(static_cast<std::size_t>(cy) * w + cx) * 4], 4);
        }
    return out;
}

glm::vec4 withAlpha(glm::vec4 c, float alpha) {
    c.w *= alpha;
    return c;
}

// A factor for the colour, so white leaves it unchanged: hovering turns a channel of 0.5 into
// 0.56, and disabling also cuts the alpha to 85%.
glm::vec4 lookTint(ButtonLook look) {
    switch (look) {
        case ButtonLook::Hovered:
            return {1.12f, 1.12f, 1.12f, 1.0f};
        case ButtonLook::Pressed:
            return {0.80f, 0.80f, 0.80f, 1.0f};
        case ButtonLook::Disabled:
            return {0.62f, 0.62f, 0.66f, 0.85f};
        case ButtonLook::Normal:
            break;
    }
    return glm::vec4(1.0f);
}

// Half the lost size goes to each side, so the centre stays put: 200 x 40 at 0.95 gives 190 x 38,
// moved 5 right and 1 down.
UiRect shrunk(const UiRect& r, float factor) {
    const float w = r.width * factor, h = r.height * factor;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

}  // namespace

UiRenderer::UiRenderer(std::filesystem::path contentDir, Log& log)
    : contentDir_(std::move(contentDir)), log_(log), packer_(kAtlasPage, kAtlasGap) {
    program_ = std::make_unique<GlProgram>("interface", kVertex, kFragment);
    glGenVertexArrays(1, &vao_);
    // The vertex array remembers the attribute settings below and the buffer they read, so flush()
    // need not repeat them. Locations and offsets must agree with kVertex and with Vertex.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    // Rectangles read the middle of a white block, never its edge.
    pack(white_, std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4, true);
    // A soft disc for the map's markers.
    constexpr int kDot = 64;
    std::vector<std::uint8_t> disc(kDot * kDot * 4);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            const float dx = (x + 0.5f) / kDot * 2 - 1, dy = (y + 0.5f) / kDot * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // r reaches 1 at the rim, 32 pixels from the centre, so the factor of 32 lets alpha
            // fall from 1 to 0 over the last pixel. Pixel (63, 32) has r of about 0.984 and gets
            // an alpha near 0.5.
            const float a = std::clamp((1.0f - r) * kDot * 0.5f, 0.0f, 1.0f);
            std::uint8_t* p = &disc[static_cast<std::size_t>(y * kDot + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    // Framed in transparent pixels: repeating the border would smear the half-clear pixels at the
    // disc's four extremes into the gap.
    pack(dot_, std::move(disc), kDot, kDot, false);

    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        log_.warning(std::string("text cannot be drawn: ") + TTF_GetError());
    else
        fontPath_ = findFont();
    if (fontPath_.empty())
        log_.warning("no DejaVu font found (install fonts-dejavu-core): texts are not drawn");
}

UiRenderer::~UiRenderer() {
    // Items on a page share the page's texture, so only those with their own are deleted here; the
    // pages follow once each.
    for (AtlasItem& item : atlas_)
        if (item.own) glDeleteTextures(1, &item.shown->id);
    for (GLuint page : pages_) glDeleteTextures(1, &page);
    for (GLuint id : ownPictures_) glDeleteTextures(1, &id);
    for (auto& [image, e] : raws_) glDeleteTextures(1, &e.texture.id);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

std::list<UiRenderer::AtlasItem>::iterator UiRenderer::pack(Texture& shown,
                                                            std::vector<std::uint8_t> rgba,
                                                            int width, int height, bool edges) {
    // The caller's Texture receives its id and coordinates now and again at each repack, so it
    // must stay at the same address until unpack(). The pixels are kept too, so that repacking can
    // upload them without decoding or rendering anything again.
    AtlasItem item;
    item.rgba = std::move(rgba);
    item.width = width;
    item.height = height;
    item.edges = edges;
    item.shown = &shown;
    shown.width = width;
    shown.height = height;
    // atlas_ is a list, so the returned iterator stays valid while other items come and go.
    atlas_.push_back(std::move(item));
    place(atlas_.back());
    return std::prev(atlas_.end());
}

void UiRenderer::place(AtlasItem& item) {
    Texture& t = *item.shown;
    const AtlasPacker::Place at = packer_.add(item.width, item.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Without a place on a page the picture gets a texture to itself, and its coordinates run over
    // the whole of it.
    if (at.page < 0) {
        if (!item.own) t.id = upload(item.width, item.height, item.rgba.data());
        item.own = true;
        t.u0 = t.v0 = 0.0f;
        t.u1 = t.v1 = 1.0f;
        return;
    }
    while (static_cast<int>(pages_.size()) <= at.page) {
        // Cleared, so that the gaps read transparent.
        const std::vector<std::uint8_t> clear(static_cast<std::size_t>(kAtlasPage) * kAtlasPage * 4,
                                              0);
        pages_.push_back(upload(kAtlasPage, kAtlasPage, clear.data()));
    }
    const int g = packer_.gap();
    const std::vector<std::uint8_t> pixels =
        framed(item.rgba, item.width, item.height, g, item.edges);
    glBindTexture(GL_TEXTURE_2D, pages_[static_cast<std::size_t>(at.page)]);
    // The place is the corner of the picture itself, so the framed pixels start one gap further
    // left and up.
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x - g, at.y - g, item.width + 2 * g, item.height + 2 * g,
                    GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    t.id = pages_[static_cast<std::size_t>(at.page)];
    const float page = static_cast<float>(kAtlasPage);
    // The coordinates leave the gap out: a picture 64 pixels wide at x = 1 spans 1/1024 to
    // 65/1024.
    t.u0 = static_cast<float>(at.x) / page;
    t.v0 = static_cast<float>(at.y) / page;
    t.u1 = static_cast<float>(at.x + item.width) / page;
    t.v1 = static_cast<float>(at.y + item.height) / page;
    // Both corners collapse to the middle of the block, so a rectangle of any size samples a
    // single point. With the block at x = 1 that is 3/1024, with white pixels on either side.
    // Being here, it is done again when a repack moves the block.
    if (&t == &white_) {
        const float cu = (t.u0 + t.u1) * 0.5f, cv = (t.v0 + t.v1) * 0.5f;
        t.u0 = t.u1 = cu;
        t.v0 = t.v1 = cv;
    }
}

void UiRenderer::unpack(std::list<AtlasItem>::iterator item) {
    // The item's Texture must still exist here, as its id is read. Space on a page is only counted
    // as dead, gap included: a 100 x 20 text leaves 102 * 22 = 2244 pixels.
    if (item->own)
        glDeleteTextures(1, &item->shown->id);
    else
        dead_ += static_cast<long>(item->width + 2 * kAtlasGap) * (item->height + 2 * kAtlasGap);
    atlas_.erase(item);
}

// Dropped texts leave holes the shelves never reuse; once they are half a page, the living
// pictures are packed again from empty (the countdown's numbers come to that every few
// minutes), so the atlas stays a page or two however long the game runs.
void UiRenderer::repackIfWasteful() {
    // For a 1024 page the limit is 524,288 dead pixels.
    if (dead_ * 2 < static_cast<long>(kAtlasPage) * kAtlasPage) return;
    dead_ = 0;
    packer_.clear();
    // Vertices still waiting in batch_ would refer to deleted pages, so they must be drawn first;
    // endFrame() sees to it by calling end() before this.
    for (GLuint page : pages_) glDeleteTextures(1, &page);
    pages_.clear();
    std::vector<AtlasItem*> order;
    for (AtlasItem& item : atlas_)
        if (!item.own) order.push_back(&item);
    // Tallest first: rows of like heights waste the least.
    std::stable_sort(order.begin(), order.end(),
                     [](const AtlasItem* a, const AtlasItem* b) { return a->height > b->height; });
    // place() writes the new page and coordinates into each owner's Texture, so pointers to those
    // Textures stay good across a repack.
    for (AtlasItem* item : order) place(*item);
}

const Texture* UiRenderer::picture(const std::string& name) {
    // Failed names are remembered, so a missing picture costs one search and one warning, not one
    // per frame. Callers take null as a plain rectangle.
    if (name.empty() || missing_.count(name)) return nullptr;
    if (auto it = pictures_.find(name); it != pictures_.end()) return &it->second;
    // The names `digsite check` accepts: under pictures/, or a path below the content
    // folder, with or without the extension.
    const std::filesystem::path pictures("pictures");
    const std::filesystem::path found =
        findContentFile(contentSearchPath(contentDir_),
                        {pictures / (name + ".png"), pictures / name, name + ".png", name})
            .value_or(std::filesystem::path());
    SDL_Surface* surface = found.empty() ? nullptr : IMG_Load(found.string().c_str());
    if (!surface) {
        log_.warning("picture \"" + name + "\" " +
                     (found.empty() ? "names no file in " + (contentDir_ / "pictures").string()
                                    : std::string("cannot be read: ") + IMG_GetError()) +
                     "; drawn as a plain rectangle");
        missing_.insert(name);
        return nullptr;
    }
    Pixels pixels = fromSurface(surface);
    SDL_FreeSurface(surface);
    Texture t;
    // A picture may say how it stretches: pictures/NAME.json { "border": PIXELS }.
    std::filesystem::path meta = found;
    // For panel.png this reads panel.json beside it. A malformed file costs only the border: it is
    // logged and the picture is still loaded.
    meta.replace_extension(".json");
    if (std::ifstream in(meta); in) {
        try {
            const auto json = nlohmann::json::parse(in);
            t.border = json.at("border").get<float>();
        } catch (const std::exception& e) {
            log_.warning(meta.string() + ": expected { \"border\": PIXELS } (" + e.what() + ")");
        }
    }
    // Stored before packing because pack() keeps the address: it has to be that of the map's
    // element, not of the local t. If the pixels could not be converted, the id stays unset and
    // quad() skips the picture.
    Texture& kept = pictures_.emplace(name, t).first->second;
    if (pixels.width > 0 && pixels.width <= kAtlasPicture && pixels.height <= kAtlasPicture) {
        pack(kept, std::move(pixels.rgba), pixels.width, pixels.height, true);
    } else if (pixels.width > 0) {
        kept.id = upload(pixels.width, pixels.height, pixels.rgba.data());
        kept.width = pixels.width;
        kept.height = pixels.height;
        // These pictures never enter atlas_, so a repack leaves them alone and the destructor
        // finds them through this list.
        ownPictures_.push_back(kept.id);
    }
    return &kept;
}

const Texture& UiRenderer::raw(const std::shared_ptr<const DecodedImage>& image) {
    // Keyed by address, checked by ownership: a new picture at a freed one's address must
    // not show the old pixels.
    auto it = raws_.find(image.get());
    // lock() yields null once the old picture is gone, so a reused address fails the comparison
    // and the stale texture is replaced below. Both callers have checked that the picture exists
    // and has a width.
    if (it != raws_.end() && it->second.owner.lock() == image) return it->second.texture;
    if (it != raws_.end()) {
        glDeleteTextures(1, &it->second.texture.id);
        raws_.erase(it);
    }
    Texture t;
    t.id = upload(image->width, image->height, image->rgba.data());
    t.width = image->width;
    t.height = image->height;
    return raws_.emplace(image.get(), RawEntry{image, t}).first->second.texture;
}

TTF_Font* UiRenderer::font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 6, 400);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (f) TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    // A font that failed to open is stored as null, so the file is not tried again for that size.
    fonts_.emplace(pixelSize, f);
    return f;
}

void UiRenderer::begin(int width, int height) {
    width_ = width;
    height_ = height;
    textsDrawn_ = 0;
    glViewport(0, 0, width, height);
    // With no depth test, later quads simply cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by alpha as usual, but alpha itself enters with factor one, so the target
    // gathers coverage: 0.5 over 0.5 gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->use();
    // This takes effect at once, also for vertices still queued, so a batch meant for another size
    // must be ended before begin().
    program_->set("uScreen", glm::vec2(static_cast<float>(width), static_cast<float>(height)));
    program_->set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
}

void UiRenderer::quad(const Texture& t, const UiRect& r, float u0, float v0, float u1, float v1,
                      const glm::vec4& color) {
    if (color.w <= 0.0f || r.width <= 0.0f || r.height <= 0.0f || !t.id) return;
    // One batch holds one texture. Quads from the same atlas page share it, whichever pictures
    // they show.
    if (t.id != batchTexture_) {
        flush();
        batchTexture_ = t.id;
    }
    // Callers give coordinates within the picture, 0 to 1; here they become coordinates within its
    // texture. For a picture spanning 0.25 to 0.75 of a page, 0.5 becomes 0.5 and 1 becomes 0.75.
    u0 = t.u0 + (t.u1 - t.u0) * u0;
    u1 = t.u0 + (t.u1 - t.u0) * u1;
    v0 = t.v0 + (t.v1 - t.v0) * v0;
    v1 = t.v0 + (t.v1 - t.v0) * v1;
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    batch_.insert(batch_.end(), {{x0, y0, u0, v0, color},
                                 {x1, y0, u1, v0, color},
                                 {x1, y1, u1, v1, color},
                                 {x0, y0, u0, v0, color},
                                 {x1, y1, u1, v1, color},
                                 {x0, y1, u0, v1, color}});
}

void UiRenderer::flush() {
    if (batch_.empty()) return;
    // Program, vertex array and texture are all bound again, since an upload or other drawing may
    // have changed them since the vertices were queued.
    program_->use();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)),
                 batch_.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    ++draws_;
    batch_.clear();
}

void UiRenderer::drawFrame(const UiRect& r, float t, const glm::vec4& color) {
    drawRect({r.x, r.y, r.width, t}, color);
    drawRect({r.x, r.y + r.height - t, r.width, t}, color);
    // The side strips stop short of the top and bottom ones, so a translucent colour is not
    // blended twice in the corners: a 100 x 40 frame of thickness 2 has sides 36 tall.
    drawRect({r.x, r.y + t, t, r.height - 2 * t}, color);
    drawRect({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, color);
}

void UiRenderer::drawRect(const UiRect& rect, const glm::vec4& color) {
    quad(white_, rect, 0, 0, 1, 1, color);
}

void UiRenderer::drawDot(float x, float y, float radius, const glm::vec4& color) {
    quad(dot_, {x - radius, y - radius, radius * 2, radius * 2}, 0, 0, 1, 1, color);
}

void UiRenderer::drawSprite(const std::string& sprite, const UiRect& r, const glm::vec4& color) {
    const Texture* t = picture(sprite);
    if (!t) {
        drawRect(r, color);
        return;
    }
    if (t->border <= 0.0f) {
        quad(*t, r, 0, 0, 1, 1, color);
        return;
    }
    // Nine slices: corners keep their size (scaled with the screen), edges stretch one way.
    const float scale = std::min(height_ / 720.0f, width_ / 1280.0f);
    // Capped at half the rectangle so that opposite corners never overlap. A border of 12 at 1920
    // x 1080 becomes 18, but in a rectangle 30 tall it is 15, and the middle row, left with no
    // height, is skipped by quad().
    const float b = std::min({t->border * scale, r.width / 2, r.height / 2});
    // The unscaled border as a share of the picture: 12 of 48 pixels is 0.25. Screen scaling
    // changes only where the slices are drawn, not what they read.
    const float bu = t->border / t->width, bv = t->border / t->height;
    const float xs[4] = {r.x, r.x + b, r.x + r.width - b, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - b, r.y + r.height};
    const float us[4] = {0, bu, 1 - bu, 1};
    const float vs[4] = {0, bv, 1 - bv, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            quad(*t, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i], vs[j], us[i + 1],
                 vs[j + 1], color);
}

void UiRenderer::image(const UiElement& e, const glm::vec4& tint) {
    const Image& img = *e.image;
    glm::vec4 color = img.color * tint;
    color.w *= e.alpha;
    const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    UiRect r = e.look == ButtonLook::Pressed ? shrunk(e.rect, 0.95f) : e.rect;
    // A run-time picture (a downloaded thumbnail) stands in for the sprite, unsliced.
    const bool runTime = img.picture && img.picture->width > 0;
    // Only a completely filled sprite takes the sliced path; a partly filled one is drawn as a
    // single quad, its border ignored.
    if (fill >= 1.0f && !runTime) {
        drawSprite(img.sprite, r, color);
        return;
    }
    // Filled from the left: the picture is cut, not squeezed.
    if (fill <= 0.0f) return;
    const Texture* t = runTime ? &raw(img.picture) : picture(img.sprite);
    // Rectangle and texture are cut by the same share: at a fill of 0.3 the left 30% of the
    // picture covers the left 30% of the rectangle.
    UiRect cut = r;
    cut.width *= fill;
    if (t)
        quad(*t, cut, 0, 0, fill, 1, color);
    else
        drawRect(cut, color);
}

void UiRenderer::drawText(const std::string& text, int pixelSize, const UiRect& rect,
                          const glm::vec4& color, const std::string& align) {
    if (text.empty() || fontPath_.empty() || color.w <= 0.0f) return;
    const int wrap = std::max(static_cast<int>(rect.width), 1);
    const int tall = std::max(static_cast<int>(rect.height), 1);
    // Everything that shapes the rendered pixels is in the key. Colour is not, because the text is
    // rendered white and tinted when drawn, so a fading label keeps its entry.
    auto key = std::make_tuple(text, pixelSize, wrap, tall, align);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextEntry entry;
        SDL_Surface* kept = nullptr;
        // fitText() calls this with ever smaller sizes until the text fits or the smallest is
        // reached. Each success replaces the surface kept before, so the one left is the last size
        // rendered, even if a later attempt fails.
        fitText(pixelSize, wrap, tall, [&](int size, int& w, int& h) {
            TTF_Font* f = font(size);
            if (!f) return false;
            // Alignment belongs to the font, which labels of the same size share, so it is set
            // before each rendering.
            TTF_SetFontWrappedAlign(f, align == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255},
                                                            static_cast<Uint32>(wrap));
            if (!s) return false;
            if (kept) SDL_FreeSurface(kept);
            kept = s;
            w = s->w;
            h = s->h;
            return true;
        });
        // The entry goes into the map first, because pack() keeps the address of its texture. A
        // text that could not be rendered is stored as well, without a texture, and is not tried
        // again while it keeps being asked for.
        it = texts_.emplace(key, entry).first;
        if (kept) {
            ++textsRendered_;
            Pixels pixels = fromSurface(kept);
            SDL_FreeSurface(kept);
            if (pixels.width > 0) {
                it->second.bands = inkBands(pixels.rgba.data(), pixels.width, pixels.height);
                it->second.item = pack(it->second.texture, std::move(pixels.rgba), pixels.width,
                                       pixels.height, true);
                it->second.packed = true;
            }
        }
    }
    // Marks the entry as wanted this frame; endFrame() drops those without the mark.
    it->second.used = true;
    const Texture& t = it->second.texture;
    if (!t.id) return;
    float x = rect.x + (rect.width - t.width) * 0.5f;
    if (align == "left") x = rect.x;
    if (align == "right") x = rect.x + rect.width - t.width;
    const float y = rect.y + (rect.height - t.height) * 0.5f;
    // Whole pixels, so that each texel falls on one screen pixel and the glyphs stay sharp.
    const UiRect at{std::round(x), std::round(y), static_cast<float>(t.width),
                    static_cast<float>(t.height)};
    // Based on the size asked for, not the one it was shrunk to: 28 gives 2 pixels, and anything
    // up to 14 gives 1.
    const float drop = std::max(1.0f, pixelSize / 14.0f);
    // The shadow: the same bands, lower and dark, under the text in the same draw.
    const std::vector<InkRect>& bands = it->second.bands;
    // Shadows of all bands come first, then the text, so no shadow darkens a neighbouring band.
    // Only the bands are drawn, not the whole text rectangle.
    for (int shadow = 1; shadow >= 0; --shadow)
        for (const InkRect& b : bands) {
            const float w = at.width, h = at.height;
            quad(t,
                 {at.x + static_cast<float>(b.x), at.y + static_cast<float>(b.y) + shadow * drop,
                  static_cast<float>(b.width), static_cast<float>(b.height)},
                 b.x / w, b.y / h, (b.x + b.width) / w, (b.y + b.height) / h,
                 shadow ? glm::vec4(0.0f, 0.0f, 0.0f, 0.45f * color.w) : color);
        }
    ++textsDrawn_;
}

void UiRenderer::draw(const UiFrame& frame) {
    for (const UiElement& e : frame.elements) {
        // True when the element sits on the same object as its button or axis button, and is thus
        // the control itself rather than a part within it.
        const bool own = e.button ? &e.button->gameObject() == e.object
                                  : e.axisButton && &e.axisButton->gameObject() == e.object;
        // The look tints the control's own picture; its label and icons keep their colours
        // but fade with it when disabled.
        const glm::vec4 tint = own                              ? lookTint(e.look)
                               : e.look == ButtonLook::Disabled ? glm::vec4(1, 1, 1, 0.8f)
                                                                : glm::vec4(1.0f);
        // Within one element the picture comes first and the text last, so a label lies on top of
        // its background.
        if (e.image) image(e, tint);
        if (e.rawImage) {
            const RawImage& raw = *e.rawImage;
            const glm::vec4 c = withAlpha(tint, e.alpha);
            if (raw.picture && raw.picture->width > 0)
                quad(this->raw(raw.picture), e.rect, 0, 0, 1, 1, c);
            else if (!raw.texture.empty())
                drawSprite(raw.texture, e.rect, c);
        }
        if (e.text) {
            const UiRect r = e.look == ButtonLook::Pressed ? shrunk(e.rect, 0.95f) : e.rect;
            drawText(e.text->text, static_cast<int>(std::lround(e.text->fontSize * frame.scale)), r,
                     withAlpha(e.text->color * tint, e.alpha), e.textAlign);
        }
    }
    // Not drawn yet: the guidance, the focus ring and the fader join the same draw (end()).
}

void UiRenderer::end() {
    // Resetting the texture makes the next quad() start a new batch.
    flush();
    batchTexture_ = 0;
}

void UiRenderer::endFrame() {
    // Waiting vertices are drawn before anything is released, since unpacking and repacking delete
    // textures they may use.
    end();
    // draws_ is not reset by begin(), so the figure covers all begin() and end() pairs of the
    // frame.
    lastFrameDraws_ = draws_;
    draws_ = 0;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.used) {
            // The atlas item goes before the entry, because it points to the entry's texture.
            if (it->second.packed) unpack(it->second.item);
            it = texts_.erase(it);
        } else {
            // Cleared for the next frame: a text survives only if drawText() asks for it again
            // before the next endFrame().
            it->second.used = false;
            ++it;
        }
    }
    repackIfWasteful();
}

}  // namespace digsite
