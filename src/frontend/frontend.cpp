#include "frontend/frontend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include "frontend/animator_player.h"
#include "frontend/frame_fingerprint.h"
#include "frontend/guidance.h"
#include "frontend/resident_pages.h"
#include "frontend/scene_renderer.h"
#include "frontend/scene_view.h"
#include "frontend/timed_physics.h"
#include "frontend/ui_renderer.h"
#include "frontend/windowed_audio.h"
#include "frontend/windowed_services.h"
#include "platform/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/render/follow_camera.h"
#include "platform/render/highlight.h"
#include "platform/services/minimap.h"
#include "platform/store/user_dirs.h"
#include "platform/ui/axis_button.h"
#include "platform/ui/button.h"
#include "platform/ui/button_shortcut.h"
#include "platform/ui/layout.h"
#include "session/game_session.h"

namespace digsite {

namespace {

using Clock = std::chrono::steady_clock;

// "~/Pictures/Digsite/..." reads at a glance where "/home/ann/Pictures/..." wraps.
std::string homeAsTilde(const std::filesystem::path& file) {
    const char* home = std::getenv("HOME");
    const std::string text = file.string();
    if (!home || !*home) return text;
    std::string prefix = home;
    if (prefix.back() != '/') prefix += '/';
    return text.rfind(prefix, 0) == 0 ? "~/" + text.substr(prefix.size()) : text;
}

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

Frontend::Frontend(GameSession& session, FrontendOptions options)
    : session_(session), options_(std::move(options)), controls_(options_.settings.bindings) {
    WindowSettings ws;
    ws.width = options_.settings.width;
    ws.height = options_.settings.height;
    ws.fullscreen = options_.settings.fullscreen;
    ws.vsync = options_.settings.vsync;
    window_ = std::make_unique<Window>(ws);
    Engine& engine = session_.engine();
    // A window plays for hours: the log and the call journal keep their recent lines only
    // (every line has been echoed or written out as it came; the animator player reads the
    // journal each frame), where a headless run keeps all for its checks.
    constexpr std::size_t kRecentLines = 4096;
    engine.log().setLimit(kRecentLines);
    engine.journal().setLimit(kRecentLines);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = renderer ? renderer : "";
    if (options_.quality)
        quality_ = *options_.quality;
    else if (auto chosen = parseQuality(options_.settings.quality))
        quality_ = *chosen;
    else
        quality_ = automaticQuality(renderer_);
    scene_ = std::make_unique<SceneRenderer>(
        limitTier(tierOf(quality_), options_.settings.shadows, options_.settings.renderScale));
    interface_ = std::make_unique<UiRenderer>(options_.contentDir, engine.log());
    animators_ = std::make_unique<AnimatorPlayer>(engine, options_.contentDir);

    WindowedServices services = makeWindowedServices(engine, options_.services, options_.contentDir,
                                                     options_.settings.volume);
    audio_ = services.audio;
    engine.setServices(std::move(services.services));
    auto physics = std::make_unique<TimedPhysics>(std::make_unique<BulletWorld>(engine));
    physics_ = physics.get();
    engine.setPhysics(std::move(physics));

    engine.input().setBindings(options_.settings.bindings);
    bindingsSeen_ = engine.input().bindingsVersion();
    if (PlayerSettings* p = engine.services().settings.get()) {
        const Settings& s = options_.settings;
        p->masterVolume = s.volume;
        p->effectsVolume = s.effectsVolume;
        p->musicVolume = s.musicVolume;
        p->fullscreen = s.fullscreen;
        p->vsync = s.vsync;
        p->shadows = s.shadows;
        p->renderScale = s.renderScale;
        p->cameraSensitivity = s.cameraSensitivity;
        p->invertCamera = s.invertCamera;
        p->lineUp = s.lineUp;
        settingsSeen_ = p->version;
        audio_->setVolumes({s.volume, s.effectsVolume, s.musicVolume});
    }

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

long Frontend::textsRendered() const {
    return interface_->textsRendered();
}

int Frontend::interfaceDraws() const {
    return interface_->lastFrameDraws();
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

void Frontend::keyOrButton(InputDevice device, const char* name, bool down) {
    if (!name || !*name) return;
    // The window reads its axes from the devices each frame; only the actions go this way.
    const InputEventResult r = menu_.press(session_.engine(), device, name, down, false);
    if (!down || !r.handled.empty()) return;
    for (const std::string& action : r.actions)
        if (action == "fullscreen") {
            setFullscreen(!window_->isFullscreen());
            return;
        } else if (action == "screenshot") {
            takeScreenshot();
            return;
        }
}

void Frontend::setFullscreen(bool on) {
    window_->setFullscreen(on);
    options_.settings.fullscreen = on;
    if (PlayerSettings* p = session_.engine().services().settings.get()) p->fullscreen = on;
    saveSettingsNow();
}

// The settings screen and the remapping write into the engine; what changed is applied here
// at once and saved, so the file always holds what the player sees.
void Frontend::applyPlayerSettings() {
    Engine& engine = session_.engine();
    bool changed = false;
    if (engine.input().bindingsVersion() != bindingsSeen_) {
        bindingsSeen_ = engine.input().bindingsVersion();
        options_.settings.bindings = engine.input().bindings();
        controls_ = Controls(options_.settings.bindings);
        changed = true;
    }
    PlayerSettings* p = engine.services().settings.get();
    if (p && p->version != settingsSeen_) {
        settingsSeen_ = p->version;
        Settings& s = options_.settings;
        s.volume = p->masterVolume;
        s.effectsVolume = p->effectsVolume;
        s.musicVolume = p->musicVolume;
        s.shadows = p->shadows;
        s.renderScale = p->renderScale;
        s.cameraSensitivity = p->cameraSensitivity;
        s.invertCamera = p->invertCamera;
        s.lineUp = p->lineUp;
        audio_->setVolumes({s.volume, s.effectsVolume, s.musicVolume});
        if (p->vsync != s.vsync) {
            s.vsync = p->vsync;
            if (!s.vsync)
                SDL_GL_SetSwapInterval(0);
            else if (SDL_GL_SetSwapInterval(-1) != 0)
                SDL_GL_SetSwapInterval(1);
        }
        if (p->fullscreen != window_->isFullscreen()) window_->setFullscreen(p->fullscreen);
        s.fullscreen = p->fullscreen;
        changed = true;
    }
    if (changed) saveSettingsNow();
}

void Frontend::saveSettingsNow() {
    if (options_.settingsPath.empty()) return;
    if (!saveSettings(options_.settingsPath, options_.settings))
        session_.engine().log().warning("cannot save the settings to " +
                                        options_.settingsPath.string());
}

// A game left running in a window the player is not looking at goes on without them: it
// pauses as the pause button would, and only while there is play to pause.
void Frontend::pauseForFocusLoss() {
    Engine& engine = session_.engine();
    if (engine.time().timeScale == 0.0f) return;
    if (menu_.focusedPanel()) return;  // a menu is up: nothing is being played
    if (Button* pause = shownShortcut(engine, "pause", nullptr)) pause->click();
}

void Frontend::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                pointer_.cancelAll();
                pauseForFocusLoss();
            }
            break;
        case SDL_MOUSEMOTION: {
            float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
            pointerAt(x, y);
            pointer_.move(PointerInput::kMouse, x, y, ui_);
            if (e.motion.xrel != 0 || e.motion.yrel != 0) menu_.usePointer();
            // A drag with the right button, or the left one off every control, turns the view.
            if (dragging_ && (e.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK)))
                if (FollowCamera* camera = viewedFollowCamera(session_.engine())) {
                    float speed = 0.25f * options_.settings.cameraSensitivity;
                    const float tilt = options_.settings.invertCamera ? -1.0f : 1.0f;
                    camera->orbit(e.motion.xrel * speed, e.motion.yrel * speed * tilt);
                }
            break;
        }
        case SDL_MOUSEWHEEL:
            if (FollowCamera* camera = viewedFollowCamera(session_.engine()))
                camera->zoomBy(std::pow(0.9f, static_cast<float>(e.wheel.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            pointerAt(x, y);
            menu_.usePointer();
            if (e.type == SDL_MOUSEBUTTONUP) dragging_ = false;
            if (e.button.button == SDL_BUTTON_RIGHT) {
                dragging_ = e.type == SDL_MOUSEBUTTONDOWN;
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN && !pointer_.isOverControl(x, y, ui_) &&
                !ui_.hit(x, y))
                dragging_ = true;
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
            menu_.usePointer();
            if (e.type == SDL_FINGERDOWN)
                pointer_.press(id, x, y, ui_);
            else if (e.type == SDL_FINGERUP)
                pointer_.release(id, x, y, ui_);
            else
                pointer_.move(id, x, y, ui_);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            // Alt+Return is the desktop's other fullscreen key; it is not a binding, so it
            // never also confirms.
            if (e.type == SDL_KEYDOWN && (e.key.keysym.mod & KMOD_ALT) &&
                (e.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                 e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
                setFullscreen(!window_->isFullscreen());
                break;
            }
            keyOrButton(InputDevice::Keyboard, SDL_GetScancodeName(e.key.keysym.scancode),
                        e.type == SDL_KEYDOWN);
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
        case SDL_CONTROLLERBUTTONUP:
            keyOrButton(InputDevice::Pad,
                        SDL_GameControllerGetStringForButton(
                            static_cast<SDL_GameControllerButton>(e.cbutton.button)),
                        e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

// The touch pads (every axis control with its panel and captions) fade out after a few
// seconds of keys or a gamepad and come back with the mouse or a finger. Only the picture
// fades: the objects stay as the level set them, and a tap still finds its control.
UiFrame Frontend::withTouchPadsFaded() const {
    UiFrame shown = ui_;
    if (touchPadAlpha_ >= 1.0f) return shown;
    auto holdsControls = [](const GameObject* o) {
        for (; o; o = o->parent()) {
            if (o->getComponent<AxisButton>()) return true;
            for (const GameObject* child : o->children())
                if (child->getComponent<AxisButton>()) return true;
        }
        return false;
    };
    for (UiElement& e : shown.elements)
        if (holdsControls(e.object)) e.alpha *= touchPadAlpha_;
    return shown;
}

// The arrow to the place the player must reach (the nearest pulsing marker to the driven
// machine), over it when it is in view, else at the screen's edge, with its distance. It is
// for driving: once a marker is within the machine's reach the player has arrived, and with
// loads and their place all pulsing at once (a log pile among felled trees) the nearest would
// point at the wrong one; the markers are in view and the task line says what to do.
void Frontend::drawGuidance(const SceneView& view) {
    Engine& engine = session_.engine();
    MinimapService* map = engine.services().minimap.get();
    if (!view.camera || !map || menu_.focusedPanel()) return;
    GameObject* driven = nullptr;
    for (Minimap* overlay : map->overlays())
        if (GameObject* t = overlay->target.get(); t && t->isActiveInHierarchy()) driven = t;
    if (!driven) return;
    const glm::vec3 from = driven->position();
    std::optional<glm::vec3> best;
    for (const MeshDraw& d : view.translucent) {
        if (!d.highlight) continue;
        const glm::vec3 p(d.model[3]);
        if (!best || glm::distance(p, from) < glm::distance(*best, from)) best = p;
    }
    if (!best) return;
    constexpr float kReach = 10.0f;  // metres on the ground, about an arm's reach
    const float metres = glm::distance(glm::vec2(best->x, best->z), glm::vec2(from.x, from.z));
    if (metres < kReach) return;
    const int w = window_->width(), h = window_->height();
    const float s = ui_.scale;
    const ArrowPlace place =
        placeArrow(viewProjectionOf(*view.camera, w, h), *best + glm::vec3(0, 2.5f, 0),
                   static_cast<float>(w), static_cast<float>(h), 70.0f * s, 250.0f * s);
    const glm::vec2 d = place.direction, side{-d.y, d.x};
    // The tip points at the place; the arrow is drawn from dots so it turns freely.
    const glm::vec2 tip = place.at;
    const glm::vec4 ring{0.1f, 0.1f, 0.1f, 0.85f}, fill{0.98f, 0.75f, 0.1f, 1.0f};
    for (int pass = 0; pass < 2; ++pass) {
        const float r = (pass == 0 ? 8.0f : 5.5f) * s;
        const glm::vec4& c = pass == 0 ? ring : fill;
        for (int i = 0; i <= 6; ++i) {
            const glm::vec2 shaft = tip - d * (static_cast<float>(i) * 7.0f * s);
            interface_->drawDot(shaft.x, shaft.y, r, c);
            if (i > 0 && i <= 4) {
                const float k = static_cast<float>(i) * 7.0f * s;
                const glm::vec2 a = tip - d * k + side * k, b = tip - d * k - side * k;
                interface_->drawDot(a.x, a.y, r, c);
                interface_->drawDot(b.x, b.y, r, c);
            }
        }
    }
    const glm::vec2 label = tip - d * (80.0f * s);
    interface_->drawText(
        std::to_string(static_cast<int>(std::lround(metres))) + " m", static_cast<int>(26 * s),
        {label.x - 60 * s, label.y - 18 * s, 120 * s, 36 * s}, {1, 1, 1, 1}, "center");
}

// The focused button of a menu: a ring just outside it, bright on any background.
void Frontend::drawFocusRing() {
    GameObject* focused = menu_.focused();
    if (!focused) return;
    for (const UiElement& e : ui_.elements)
        if (e.object == focused) {
            const float pad = 6.0f * ui_.scale, t = 4.0f * ui_.scale;
            const UiRect r{e.rect.x - pad, e.rect.y - pad, e.rect.width + 2 * pad,
                           e.rect.height + 2 * pad};
            const glm::vec4 ring{1.0f, 1.0f, 1.0f, 0.95f}, shade{0.05f, 0.05f, 0.1f, 0.6f};
            interface_->drawFrame({r.x - t, r.y - t, r.width + 2 * t, r.height + 2 * t}, t, shade);
            interface_->drawFrame(r, t, ring);
            return;
        }
}

void Frontend::drawMinimaps(const SceneView& view) {
    MinimapService* service = session_.engine().services().minimap.get();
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
        interface_->end();
        scene_->drawMap(view, *target, rect, h, kMapMetres,
                        session_.engine().time().realtimeSinceStartup);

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
        interface_->end();
    }
}

bool Frontend::frame(float realSeconds) {
    const auto start = Clock::now();
    times_ = {};
    Engine& engine = session_.engine();

    SDL_Event event;
    int events = 0;
    for (; SDL_PollEvent(&event); ++events) handle(event);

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

    applyPlayerSettings();
    const auto gameStart = Clock::now();
    physics_->takeSeconds();
    engine.runFrame(realSeconds);
    const double gameSeconds = since(gameStart);
    times_.physics = physics_->takeSeconds();
    times_.scripts = gameSeconds - times_.physics;

    if (auto error = session_.takeLoadError()) {
        loadError_ = std::move(error);
        return false;
    }
    if (engine.scenes().current() != sceneName_) {
        // A new scene: presses on the old one's buttons end, its dust is gone.
        sceneName_ = engine.scenes().current();
        pointer_.cancelAll();
        particles_.clear();
        // What loading it ran and parsed is not needed again (see resident_pages.h).
        releaseStartupPages();
    }

    const auto renderStart = Clock::now();
    const SceneView view = gatherScene(engine);
    animators_->update(view.animators, realSeconds);
    particles_.advance(view.emitters, realSeconds);
    // The town's bed plays under the levels, not under the menus.
    audio_->update(sounds_.update(view, engine.input(), sceneName_ == "Game"));
    const int w = window_->width(), h = window_->height();
    ui_ = buildUiFrame(engine, w, h, pointer_.focus());
    menu_.refresh(engine);
    if (menu_.lastDevice() == InputDevice::Pointer)
        keysSince_ = 0.0;
    else
        keysSince_ += realSeconds;
    const float padTarget = keysSince_ > 3.0 ? 0.0f : 1.0f;
    touchPadAlpha_ = padTarget > touchPadAlpha_
                         ? 1.0f
                         : std::max(padTarget, touchPadAlpha_ - 2.0f * realSeconds);
    const UiFrame shown = withTouchPadsFaded();
    ScreenFader* fader = engine.services().fader.get();

    // A frame whose picture would be the last one's keeps it: no drawing and no swap. Input
    // events (an expose or a resize among them), captures, a notice on screen, dust, minimaps
    // and anything that changes with time alone always draw (when in doubt, draw), and then
    // the picture is not hashed at all: most level frames never reach the hash.
    MinimapService* maps = engine.services().minimap.get();
    const bool mayKeep = options_.skipStillFrames && events == 0 && !captureNext_ &&
                         !screenshotNext_ && notice_.empty() && particles_.particles().empty() &&
                         stillPicture(view) && (!maps || maps->overlays().empty());
    std::optional<std::uint64_t> print;
    if (mayKeep) {
        FrameFingerprint f;
        f.add(view);
        f.add(shown);
        f.add(w);
        f.add(h);
        f.add(quality_);
        f.add(window_->isFullscreen());
        f.add(menu_.focused());
        f.add(fader ? fader->opacity() : 0.0f);
        print = f.value();
    }
    const bool same = print && print == drawnPrint_;
    lastDrawn_ = !same;
    if (same) {
        times_.render = since(renderStart);
        times_.total = since(start);
        return !closed_ && !session_.isQuitRequested();
    }
    // A picture drawn without its hash matches no later one, so the first still frame after it
    // draws once more and is remembered.
    drawnPrint_ = print;
    ++framesDrawn_;

    const bool timed = options_.timePasses;
    const auto finishedSince = [&](Clock::time_point from) {
        glFinish();
        return since(from);
    };
    scene_->setTimePasses(timed);
    scene_->draw(view, particles_, w, h, engine.time().realtimeSinceStartup);
    times_.shadow = scene_->lastShadowSeconds();
    times_.view = scene_->lastViewSeconds();
    auto passStart = Clock::now();
    drawMinimaps(view);
    if (timed) times_.minimap = finishedSince(passStart);
    passStart = Clock::now();
    interface_->begin(w, h);
    interface_->draw(shown);
    drawGuidance(view);
    drawFocusRing();
    if (fader && fader->opacity() > 0.0f)
        interface_->drawRect({0, 0, static_cast<float>(w), static_cast<float>(h)},
                             {0.0f, 0.0f, 0.0f, fader->opacity()});
    // The player's screenshot is of the game, without the notice of the one before.
    if (screenshotNext_)
        captureNext_ = true;
    else
        drawNotice(w, h);
    interface_->endFrame();
    if (captureNext_) {
        captured_ = window_->readBack();
        captureNext_ = false;
    }
    if (screenshotNext_) saveScreenshot();
    if (options_.finishGpu) glFinish();
    if (timed) times_.interface = since(passStart);
    passStart = Clock::now();
    window_->present();
    if (timed) times_.present = finishedSince(passStart);
    times_.render = since(renderStart);
    times_.total = since(start);
    return !closed_ && !session_.isQuitRequested();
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
        // A frame that kept its picture sleeps until the next one is due or input arrives,
        // whichever comes first; a drawn one waits out its period.
        const auto next = now + period;
        if (!lastDrawn_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
            if (left.count() > 0 && SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count())))
                continue;
        }
        std::this_thread::sleep_until(next);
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

void Frontend::saveScreenshot() {
    screenshotNext_ = false;
    const std::filesystem::path dir = screenshotsDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = newScreenshotFile(dir, std::time(nullptr));
    try {
        savePng(captured_, file);
        notice_ = "Screenshot saved to\n" + homeAsTilde(file);
        session_.engine().log().info("screenshot saved to " + file.string());
    } catch (const std::exception& e) {
        notice_ = "Screenshot not saved: " + std::string(e.what());
        session_.engine().log().warning("screenshot not saved: " + std::string(e.what()));
    }
    noticeUntil_ = Clock::now() + std::chrono::seconds(4);
}

// A dark box in the lower middle of the window, between the on-screen pads and above the
// task line, over everything else, for a few seconds; two lines of text fit in it.
void Frontend::drawNotice(int width, int height) {
    if (notice_.empty()) return;
    if (Clock::now() >= noticeUntil_) {
        notice_.clear();
        return;
    }
    const float scale = std::max(static_cast<float>(height) / 720.0f, 0.5f);
    const float boxWidth = std::min(static_cast<float>(width) - 24.0f * scale, 500.0f * scale);
    const float boxHeight = 64.0f * scale;
    const UiRect box{(static_cast<float>(width) - boxWidth) / 2.0f,
                     static_cast<float>(height) - boxHeight - 108.0f * scale, boxWidth, boxHeight};
    interface_->drawRect(box, {0.0f, 0.0f, 0.0f, 0.75f});
    interface_->drawText(notice_, static_cast<int>(16.0f * scale),
                         {box.x + 12.0f * scale, box.y, box.width - 24.0f * scale, box.height},
                         {1.0f, 1.0f, 1.0f, 1.0f}, "center");
}

}  // namespace digsite
