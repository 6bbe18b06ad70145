#pragma once
// Draws the interface over the scene: images (sprites, nine-sliced where the picture says
// so, tinted, cut by their fill amount), raw images, texts (SDL2_ttf, wrapped and shrunk to their
// box, with a soft drop shadow so labels read on any background), the button looks, the minimap
// overlay's frame and markers, and the screen fader's cover on top of everything.
//
// Pictures come from the content folder's pictures/ (SDL2_image) by asset name; a name that
// names no picture is drawn as a plain tinted rectangle after one warning line. Text is
// rendered once per (text, size, box, alignment) and kept while it is drawn: labels
// change rarely, and the countdown's few hundred numbers are cheap.
//
// Rendered texts, pictures up to kAtlasPicture pixels a side, the plain white of rectangles
// and the markers' disc share the pages of one atlas (text_atlas.h), so a frame's interface
// goes out in a draw or a few, not two draws a text; a text's shadow is its own quad again,
// offset and dark, in the same draw.

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec4.hpp>

#include "frontend/gl_program.h"
#include "frontend/text_atlas.h"
#include "frontend/ui_tree.h"

typedef struct _TTF_Font TTF_Font;

namespace digsite {

class Log;
struct DecodedImage;

struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
    float border = 0.0f;  // nine-slice border in picture pixels; 0 stretches the whole
    // The part of texture `id` that is this picture (an atlas page holds many).
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

class UiRenderer {
public:
    UiRenderer(std::filesystem::path contentDir, Log& log);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void begin(int width, int height);
    void draw(const UiFrame& frame);
    // A picture by asset name into a window rectangle; nullptr texture when none.
    void drawSprite(const std::string& sprite, const UiRect& rect, const glm::vec4& color);
    void drawRect(const UiRect& rect, const glm::vec4& color);
    // A rectangle's outline, `thickness` pixels inside its edge.
    void drawFrame(const UiRect& rect, float thickness, const glm::vec4& color);
    // A disc (markers on the map).
    void drawDot(float x, float y, float radius, const glm::vec4& color);
    // The text in `rect`, wrapped to its width and shrunk (to half its size at most) until it
    // is no taller than the rectangle.
    void drawText(const std::string& text, int pixelSize, const UiRect& rect,
                  const glm::vec4& color, const std::string& align);
    // Draws what is waiting: the end of a part of the frame (a minimap's layers).
    void end();
    // The end of the whole frame: end(), and rendered texts not drawn since the last
    // endFrame() are dropped. Once a frame only: a part's end would drop the texts the rest of
    // the frame is about to draw, and every one would be rendered again each frame.
    void endFrame();

    // Whether a font was found (texts are skipped without one, after a warning).
    bool hasFont() const { return !fontPath_.empty(); }
    // Texts drawn since begin(): what the screenshot tests look for.
    int textsDrawn() const { return textsDrawn_; }
    // Texts turned into pictures so far (each one costs a render of its glyphs on the CPU).
    long textsRendered() const { return textsRendered_; }
    // Draw calls the last whole frame (up to endFrame()) issued, and the atlas pages in use.
    int lastFrameDraws() const { return lastFrameDraws_; }
    int atlasPages() const { return static_cast<int>(pages_.size()); }

private:
    struct Vertex {
        float x, y, u, v;
        glm::vec4 color;
    };
    const Texture* picture(const std::string& name);
    const Texture& raw(const std::shared_ptr<const DecodedImage>& image);
    TTF_Font* font(int pixelSize);
    // u, v are within the picture: 0 to 1 across it wherever it lies in its texture.
    void quad(const Texture& texture, const UiRect& rect, float u0, float v0, float u1, float v1,
              const glm::vec4& color);
    void flush();
    void image(const UiElement& e, const glm::vec4& tint);

    std::filesystem::path contentDir_;
    Log& log_;
    std::unique_ptr<GlProgram> program_;
    GLuint vao_ = 0, vbo_ = 0;
    Texture white_, dot_;
    std::vector<Vertex> batch_;
    GLuint batchTexture_ = 0;
    int width_ = 0, height_ = 0;
    std::map<std::string, Texture> pictures_;
    std::vector<GLuint> ownPictures_;  // pictures too large for the atlas
    std::set<std::string> missing_;
    struct RawEntry {
        std::weak_ptr<const DecodedImage> owner;
        Texture texture;
    };
    std::map<const DecodedImage*, RawEntry> raws_;
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    // What the atlas holds, with its pixels kept for packing the pages again. `shown` is
    // the picture the drawing reads (in pictures_, texts_ or white_/dot_), moved with it.
    struct AtlasItem {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        bool edges = false;  // the border repeated around it: a picture stretched or cut
        Texture* shown = nullptr;
        bool own = false;  // larger than a page: its own texture
    };
    std::list<AtlasItem>::iterator pack(Texture& shown, std::vector<std::uint8_t> rgba, int width,
                                        int height, bool edges);
    void place(AtlasItem& item);
    void unpack(std::list<AtlasItem>::iterator item);
    void repackIfWasteful();
    AtlasPacker packer_;
    std::vector<GLuint> pages_;
    std::list<AtlasItem> atlas_;
    long dead_ = 0;  // atlas pixels of items dropped since the last packing
    int draws_ = 0, lastFrameDraws_ = 0;
    struct TextEntry {
        Texture texture;
        std::list<AtlasItem>::iterator item;
        bool packed = false;
        std::vector<InkRect> bands;  // what is drawn of it (inkBands())
        bool used = false;
    };
    std::map<std::tuple<std::string, int, int, int, std::string>, TextEntry> texts_;
    int textsDrawn_ = 0;
    long textsRendered_ = 0;
};

}  // namespace digsite
