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

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec4.hpp>

#include "frontend/gl_program.h"
#include "frontend/ui_tree.h"

typedef struct _TTF_Font TTF_Font;

namespace digsite {

class Log;
struct DecodedImage;

struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
    float border = 0.0f;  // nine-slice border in picture pixels; 0 stretches the whole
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

private:
    struct Vertex {
        float x, y, u, v;
        glm::vec4 color;
    };
    const Texture* picture(const std::string& name);
    const Texture& raw(const std::shared_ptr<const DecodedImage>& image);
    TTF_Font* font(int pixelSize);
    void quad(GLuint texture, const UiRect& rect, float u0, float v0, float u1, float v1,
              const glm::vec4& color);
    void flush();
    void image(const UiElement& e, const glm::vec4& tint);

    std::filesystem::path contentDir_;
    Log& log_;
    std::unique_ptr<GlProgram> program_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0, dot_ = 0;
    std::vector<Vertex> batch_;
    GLuint batchTexture_ = 0;
    int width_ = 0, height_ = 0;
    std::map<std::string, Texture> pictures_;
    std::set<std::string> missing_;
    struct RawEntry {
        std::weak_ptr<const DecodedImage> owner;
        Texture texture;
    };
    std::map<const DecodedImage*, RawEntry> raws_;
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    struct TextEntry {
        Texture texture;
        bool used = false;
    };
    std::map<std::tuple<std::string, int, int, int, std::string>, TextEntry> texts_;
    int textsDrawn_ = 0;
    long textsRendered_ = 0;
};

}  // namespace digsite
