#include "frontend/window.h"

#include "frontend/resident_pages.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace digsite {

namespace {

[[noreturn]] void refuse(const std::string& what) {
    throw DisplayError(what + ": " + SDL_GetError());
}

}  // namespace

bool displayAvailable() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(variable); v && *v) return true;
    return false;
}

Window::Window(const WindowSettings& settings) {
    // The desktop matches the window to its desktop entry, and so to its icon, by this name:
    // the entry's StartupWMClass on X11, its file name on Wayland. SDL reads these from the
    // environment; a value the player set stays.
    ::setenv("SDL_VIDEO_X11_WMCLASS", DIGSITE_APP_ID, 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", DIGSITE_APP_ID, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        refuse("cannot start SDL's video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Touch screens report fingers; the interface handles those itself, so SDL must not
    // also turn them into mouse clicks (a tap would press twice).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        refuse("cannot open a window");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        refuse("cannot create an OpenGL 3.3 core context");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Starting the driver ran much of its compiler once (see resident_pages.h).
    releaseStartupPages();
    windowedWidth_ = settings.width;
    windowedHeight_ = settings.height;
    if (settings.fullscreen) setFullscreen(true);
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (settings.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// Fullscreen on the desktop's own mode. Without a window manager (a bare X server, some
// kiosks) SDL's fullscreen request changes nothing on the screen while SDL reports the
// display's size, so the picture came out as a corner of a bigger one; the window is
// therefore also moved and sized to the display itself, which every X server honours.
void Window::setFullscreen(bool on) {
    if (on) {
        SDL_DisplayMode mode;
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        SDL_Rect bounds{0, 0, 0, 0};
        if (!isFullscreen()) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        } else if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
            SDL_SetWindowSize(window_, mode.w, mode.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

bool Window::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

std::uint32_t Window::id() const {
    return SDL_GetWindowID(window_);
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

Picture Window::readBack() const {
    Picture p;
    p.width = width();
    p.height = height();
    p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    // GL rows run from the bottom.
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < p.height / 2; ++y) {
        std::uint8_t* a = p.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = p.rgba.data() + static_cast<std::size_t>(p.height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The picture is the frame as seen: no window shows through its alpha.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

void savePng(const Picture& picture, const std::filesystem::path& file) {
    if (picture.width <= 0 || picture.height <= 0)
        throw std::runtime_error("no picture to save to " + file.string());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw std::runtime_error(std::string("cannot make a picture: ") + SDL_GetError());
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const int status = IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    if (status != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

}  // namespace digsite
