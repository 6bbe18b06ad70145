#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy),
// windowed or fullscreen on the desktop's resolution, vsync on request. Everything that
// touches SDL's video state lives here and in the renderers that draw into it.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;

namespace digsite {

// The window could not be opened (no display, no GL 3.3): what() says which and how to run
// without one.
class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Digsite";
};

// RGBA pixels, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class Window {
public:
    // Initialises SDL's video and game-controller parts and opens the window. Throws
    // DisplayError when there is no display to open it on.
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels (it may differ from the window size on dense screens).
    int width() const;
    int height() const;
    void present();
    void setFullscreen(bool on);
    bool isFullscreen() const;
    // The picture drawn so far into the back buffer, before present().
    Picture readBack() const;
    SDL_Window* handle() const { return window_; }
    std::uint32_t id() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int windowedWidth_ = 1280, windowedHeight_ = 720;  // the size to go back to
};

// Whether a display looks reachable: X11's DISPLAY or Wayland's WAYLAND_DISPLAY is set (or
// SDL was told a video driver explicitly). Cheap; the window may still fail to open.
bool displayAvailable();

// Writes the picture as a PNG; throws std::runtime_error with the reason.
void savePng(const Picture& picture, const std::filesystem::path& file);

}  // namespace digsite
