#include "frontend/frontend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/app.h"
#include "frontend/animator_player.h"
#include "frontend/scene_renderer.h"
#include "frontend/scene_view.h"
#include "frontend/timed_physics.h"
#include "frontend/ui_renderer.h"
#include "frontend/windowed_audio.h"
#include "frontend/windowed_services.h"
#include "platform/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/services/minimap.h"
#include "platform/ui/button.h"
#include "platform/ui/button_shortcut.h"
#include "platform/ui/layout.h"

namespace digsite {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The overlay's corner when content gives it no Layout: top right, clear of the HUD's
// buttons on the left.
constexpr float kMapSize = 250.0f;
constexpr float kMapMargin = 20.0f;
// Metres of the town the overlay shows across.
constexpr float kMapMetres = 80.0f;

}  // namespace

Frontend::Frontend(App& app, FrontendOptions options)
    : app_(app), options_(std::move(options)), controls_(options_.settings.bindings) {
    WindowSettings ws;
    ws.width = options_.settings.width;
    ws.height = options_.settings.height;
    ws.fullscreen = options_.settings.fullscreen;
    ws.vsync = options_.settings.vsync;
    window_ = std::make_unique<Window>(ws);
    Engine& engine = app_.engine();
    scene_ = std::make_unique<SceneRenderer>();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = renderer ? renderer : "";
    if (options_.quality)
        quality_ = *options_.quality;
    else if (auto chosen = parseQuality(options_.settings.quality))
        quality_ = *chosen;
    else
        quality_ = automaticQuality(renderer_);
    scene_->setQuality(tierOf(quality_));
    interface_ = std::make_unique<UiRenderer>(options_.contentDir, engine.log());
    animators_ = std::make_unique<AnimatorPlayer>(engine, options_.contentDir);

    WindowedServices services = makeWindowedServices(engine, options_.services, options_.contentDir,
                                                     options_.settings.volume);
    audio_ = services.audio;
    engine.setServices(std::move(services.services));
    auto physics = std::make_unique<TimedPhysics>(std::make_unique<BulletWorld>(engine));
    physics_ = physics.get();
    engine.setPhysics(std::move(physics));

    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
}

Frontend::~Frontend() {
    if (pad_) SDL_GameControllerClose(pad_);
    // GL objects go while the context still exists.
    interface_.reset();
    scene_.reset();
}

void Frontend::holdAxis(const std::string& axis, float value) {
    releaseAxis(axis);
    scriptedAxes_.emplace_back(axis, value);
}

void Frontend::releaseAxis(const std::string& axis) {
    std::erase_if(scriptedAxes_, [&](const auto& h) { return h.first == axis; });
}

int Frontend::textsDrawn() const {
    return interface_->textsDrawn();
}

void Frontend::pointerAt(float& x, float& y) const {
    // Mouse coordinates are in window points; drawing is in drawable pixels.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->handle(), &ww, &wh);
    if (ww > 0 && wh > 0) {
        x *= static_cast<float>(window_->width()) / ww;
        y *= static_cast<float>(window_->height()) / wh;
    }
}

void Frontend::runAction(const std::string& action) {
    // The topmost shown button with the shortcut: one press, one button.
    for (auto it = ui_.shortcuts.rbegin(); it != ui_.shortcuts.rend(); ++it)
        if (it->first->action == action) {
            Ref<Button> button = it->second;
            if (button) button->click();
            return;
        }
}

void Frontend::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer_.cancelAll();
            break;
        case SDL_MOUSEMOTION: {
            float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
            pointerAt(x, y);
            pointer_.move(PointerInput::kMouse, x, y, ui_);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            pointerAt(x, y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                pointer_.press(PointerInput::kMouse, x, y, ui_);
            else
                pointer_.release(PointerInput::kMouse, x, y, ui_);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const float x = e.tfinger.x * static_cast<float>(window_->width());
            const float y = e.tfinger.y * static_cast<float>(window_->height());
            const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                pointer_.press(id, x, y, ui_);
            else if (e.type == SDL_FINGERUP)
                pointer_.release(id, x, y, ui_);
            else
                pointer_.move(id, x, y, ui_);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                const bool full = SDL_GetWindowFlags(window_->handle()) & SDL_WINDOW_FULLSCREEN;
                SDL_SetWindowFullscreen(window_->handle(),
                                        full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                break;
            }
            if (auto action = controls_.actionForKey(e.key.keysym.scancode)) runAction(*action);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (auto action = controls_.actionForPadButton(
                    static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                runAction(*action);
            break;
        default:
            break;
    }
}

void Frontend::drawMinimaps(const SceneView& view) {
    MinimapService* service = app_.engine().services().minimap.get();
    if (!service) return;
    const int w = window_->width(), h = window_->height();
    const float scale = canvasFrame(w, h).scale;
    for (Minimap* overlay : service->overlays()) {
        GameObject* target = overlay->target.get();
        if (!target || !target->isActiveInHierarchy()) continue;
        UiRect rect;
        if (overlay->gameObject().getComponent<Layout>()) {
            rect = placeOnScreen(overlay->gameObject(), w, h);
        } else {
            const float size = kMapSize * scale, margin = kMapMargin * scale;
            rect = {static_cast<float>(w) - size - margin, margin, size, size};
        }
        const float frame = 5.0f * scale;
        interface_->begin(w, h);
        interface_->drawSprite(
            "panel",
            {rect.x - frame, rect.y - frame, rect.width + 2 * frame, rect.height + 2 * frame},
            {0.12f, 0.14f, 0.18f, 0.92f});
        interface_->endFrame();
        scene_->drawMap(view, *target, rect, h, kMapMetres,
                        app_.engine().time().realtimeSinceStartup);

        interface_->begin(w, h);
        const glm::vec3 centre = target->position();
        const float perMetre = rect.width / kMapMetres;
        for (MinimapMarker* marker : service->markers()) {
            const glm::vec3 p = marker->gameObject().position();
            const float x = rect.x + rect.width * 0.5f + (p.x - centre.x) * perMetre;
            const float y = rect.y + rect.height * 0.5f - (p.z - centre.z) * perMetre;
            if (!rect.contains({x, y})) continue;
            const float r = 9.0f * scale;
            if (!marker->icon.empty())
                interface_->drawSprite(marker->icon, {x - r, y - r, 2 * r, 2 * r}, glm::vec4(1.0f));
            else {
                interface_->drawDot(x, y, r + 2 * scale, {0.1f, 0.1f, 0.1f, 0.8f});
                interface_->drawDot(x, y, r, {0.98f, 0.55f, 0.1f, 1.0f});
            }
        }
        // The followed machine: a white dot with a dark ring, always in the middle.
        const float cx = rect.x + rect.width * 0.5f, cy = rect.y + rect.height * 0.5f;
        interface_->drawDot(cx, cy, 9.0f * scale, {0.1f, 0.1f, 0.1f, 0.9f});
        interface_->drawDot(cx, cy, 6.5f * scale, {1.0f, 1.0f, 1.0f, 1.0f});
        interface_->endFrame();
    }
}

bool Frontend::frame(float realSeconds) {
    const auto start = Clock::now();
    Engine& engine = app_.engine();

    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);

    DeviceState devices;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    devices.key = [keys](SDL_Scancode s) { return keys[s] != 0; };
    if (pad_) {
        devices.padAxis = [this](SDL_GameControllerAxis a) {
            return static_cast<float>(SDL_GameControllerGetAxis(pad_, a)) / 32767.0f;
        };
        devices.padButton = [this](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(pad_, b) != 0;
        };
    }
    std::vector<std::pair<std::string, float>> held = scriptedAxes_;
    for (auto& h : pointer_.heldAxes()) held.push_back(std::move(h));
    controls_.apply(engine.input(), devices, held);

    const auto gameStart = Clock::now();
    physics_->takeSeconds();
    engine.runFrame(realSeconds);
    const double gameSeconds = since(gameStart);
    times_.physics = physics_->takeSeconds();
    times_.scripts = gameSeconds - times_.physics;

    if (auto error = app_.takeLoadError()) {
        loadError_ = std::move(error);
        return false;
    }
    if (engine.scenes().current() != sceneName_) {
        // A new scene: presses on the old one's buttons end, its dust is gone.
        sceneName_ = engine.scenes().current();
        pointer_.cancelAll();
        particles_.clear();
    }

    const auto renderStart = Clock::now();
    const SceneView view = gatherScene(engine);
    animators_->update(view.animators, realSeconds);
    particles_.advance(view.emitters, realSeconds);
    audio_->updateEngines(view.vehicles);
    const int w = window_->width(), h = window_->height();
    scene_->draw(view, particles_, w, h, engine.time().realtimeSinceStartup);
    drawMinimaps(view);
    ui_ = buildUiFrame(engine, w, h, pointer_.focus());
    interface_->begin(w, h);
    interface_->draw(ui_);
    if (ScreenFader* fader = engine.services().fader.get(); fader && fader->opacity() > 0.0f)
        interface_->drawRect({0, 0, static_cast<float>(w), static_cast<float>(h)},
                             {0.0f, 0.0f, 0.0f, fader->opacity()});
    interface_->endFrame();
    if (captureNext_) {
        captured_ = window_->readBack();
        captureNext_ = false;
    }
    if (options_.finishGpu) glFinish();
    window_->present();
    times_.render = since(renderStart);
    times_.total = since(start);
    return !closed_ && !app_.isQuitRequested();
}

double Frontend::frameCap() const {
    if (options_.settings.frameCap > 0) return options_.settings.frameCap;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_->handle());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60.0;
}

bool Frontend::run(const std::optional<std::filesystem::path>& screenshot, double afterSeconds) {
    auto last = Clock::now();
    const auto begun = last;
    // Frames wait for their turn: without vsync (off, or a driver that ignores it) nothing
    // else would keep a still menu from drawing as fast as the machine can. With vsync the
    // swap has waited already and the deadline has passed.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / frameCap()));
    for (;;) {
        const auto now = Clock::now();
        float dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
        last = now;
        dt = std::clamp(dt, 0.0f, options_.maxFrameSeconds);
        const bool due =
            screenshot && std::chrono::duration<double>(now - begun).count() >= afterSeconds;
        if (due) captureNextFrame();
        if (!frame(dt)) return true;
        forgetSeenRecords();
        std::this_thread::sleep_until(now + period);
        if (due) {
            try {
                savePng(captured_, *screenshot);
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
                return false;
            }
            return true;
        }
    }
}

// A window plays for hours. By the end of a frame every log line has been echoed and every
// service call played (the animator player reads the journal each frame), so once they are
// long they are emptied rather than kept growing for the whole session.
void Frontend::forgetSeenRecords() {
    constexpr std::size_t kKeep = 4096;
    Engine& engine = app_.engine();
    if (engine.journal().calls().size() > kKeep) engine.journal().clear();
    if (engine.log().lines().size() > kKeep) engine.log().clear();
}

}  // namespace digsite
