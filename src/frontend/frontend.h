#pragma once
// The game in a window: one Frontend drives one run of the game (a GameSession). Each frame it
// hands SDL's events to the interface and the controls, runs the engine's frame on the real frame
// time, and draws the scene, the minimap, the interface and the fader's cover, in that order.
//
// The engine's frame ends with destructions and the scene load; drawing comes after it
// rather than between LateUpdate and the destructions. What the player sees is the same
// (nothing is shown of an object destroyed this frame either way), and the engine keeps one
// frame function for headless and windowed runs instead of a drawing hook in its middle.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontend/controls.h"
#include "frontend/particles.h"
#include "frontend/pointer.h"
#include "frontend/quality.h"
#include "frontend/settings.h"
#include "frontend/sound_scene.h"
#include "frontend/ui_tree.h"
#include "frontend/window.h"
#include "platform/services/services.h"
#include "platform/ui/menu_focus.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace digsite {

class AnimatorPlayer;
class GameSession;
class SceneRenderer;
struct SceneView;
class TimedPhysics;
class UiRenderer;
class WindowedAudio;

struct FrontendOptions {
    Settings settings = defaultSettings();
    std::filesystem::path contentDir;
    ServiceSettings services;
    // The wall clock's frame time is clamped to this, so a stall does not jump the game.
    float maxFrameSeconds = 0.1f;
    // Wait for the GPU at the end of every frame, so the drawing time is real (the bench).
    bool finishGpu = false;
    // A frame whose picture would be the same as the last one's is not drawn (nor swapped);
    // the bench turns this off to time every frame's drawing.
    bool skipStillFrames = true;
    // Wait for the GPU after each part of the drawing as well, and time the parts
    // (FrameTimes): the bench's --passes. The waits cost a little of the overlap between the
    // frame's thread and the GPU.
    bool timePasses = false;
    // A tier that wins over the settings' choice (the bench's --quality).
    std::optional<Quality> quality;
    // Where changes the player makes (fullscreen, the settings screen) are saved at once;
    // empty keeps them for this run only (tests, the bench).
    std::filesystem::path settingsPath;
};

// Where one frame's time went, in seconds.
struct FrameTimes {
    double scripts = 0.0;  // the engine's frame without the physics steps
    double physics = 0.0;
    double render = 0.0;  // gathering, drawing and presenting
    double total = 0.0;
    // With FrontendOptions::timePasses, the drawing's parts (each waited for on the GPU):
    // the shadow map, the view (sky, particles and the scale-up included), the minimaps, the
    // interface, and the swap.
    double shadow = 0.0, view = 0.0, minimap = 0.0, interface = 0.0, present = 0.0;
};

class Frontend {
public:
    // Opens the window and installs the windowed services and timed physics into the run's
    // engine; the run must not have loaded a scene yet. Throws DisplayError without a display.
    Frontend(GameSession& session, FrontendOptions options);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // One frame of `realSeconds`. False once the window was closed, the game asked to quit,
    // or a scene failed to load (loadError() says why).
    bool frame(float realSeconds);
    // Frames on the wall clock until frame() returns false. With a screenshot file, the
    // frame drawn once `afterSeconds` of real time have passed is saved and the run ends.
    // Returns false when the screenshot could not be written (the reason went to stderr).
    bool run(const std::optional<std::filesystem::path>& screenshot = std::nullopt,
             double afterSeconds = 0.0);

    // Holds an axis as an on-screen control would, until released (the bench and the tests
    // play this way); it wins over the keys and the controller for that axis.
    void holdAxis(const std::string& axis, float value);
    void releaseAxis(const std::string& axis);

    // The next frame() keeps a copy of its picture before presenting it.
    void captureNextFrame() { captureNext_ = true; }
    // The last captured picture.
    const Picture& capturedFrame() const { return captured_; }

    // The player's screenshot (F12): the next frame is saved as a PNG in screenshotsDir(),
    // and a notice on screen says where, or why it could not be. The notice is never in the
    // player's screenshots.
    void takeScreenshot() { screenshotNext_ = true; }
    // The notice shown now; empty when none.
    const std::string& notice() const { return notice_; }

    const std::optional<std::string>& loadError() const { return loadError_; }
    // The interface as drawn by the last frame (rectangles in window pixels).
    const UiFrame& ui() const { return ui_; }
    const FrameTimes& lastTimes() const { return times_; }
    Window& window() { return *window_; }
    MenuInput& menu() { return menu_; }
    const Settings& settings() const { return options_.settings; }
    WindowedAudio& audio() { return *audio_; }
    const SceneRenderer& sceneRenderer() const { return *scene_; }
    // The tier drawn with, and the GL renderer string it was chosen from.
    Quality quality() const { return quality_; }
    const std::string& glRenderer() const { return renderer_; }
    // Frames a second run() holds at most: the settings' cap, or the display's refresh rate.
    double frameCap() const;
    int textsDrawn() const;
    // Texts rendered into pictures since the start (see UiRenderer::textsRendered).
    long textsRendered() const;
    // Draw calls of the last frame's interface (minimap frames and markers included).
    int interfaceDraws() const;
    // Frames drawn and presented so far, and whether the last frame() was one of them (a
    // frame whose picture would not change keeps the last one).
    int framesDrawn() const { return framesDrawn_; }
    bool lastFrameDrawn() const { return lastDrawn_; }

private:
    void handle(const SDL_Event& event);
    void keyOrButton(InputDevice device, const char* name, bool down);
    void setFullscreen(bool on);
    void pauseForFocusLoss();
    void saveSettingsNow();
    void applyPlayerSettings();
    void drawGuidance(const SceneView& view);
    UiFrame withTouchPadsFaded() const;
    void pointerAt(float& x, float& y) const;
    void drawMinimaps(const SceneView& view);
    void drawFocusRing();
    void saveScreenshot();
    void drawNotice(int width, int height);

    GameSession& session_;
    FrontendOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> interface_;
    std::unique_ptr<AnimatorPlayer> animators_;
    Controls controls_;
    MenuInput menu_;
    int bindingsSeen_ = 0;
    int settingsSeen_ = 0;
    float touchPadAlpha_ = 1.0f;
    double keysSince_ = 0.0;  // real seconds of keyboard or pad play since the last pointer use
    bool dragging_ = false;
    PointerInput pointer_;
    ParticleField particles_;
    SoundScene sounds_;
    UiFrame ui_;
    WindowedAudio* audio_ = nullptr;
    TimedPhysics* physics_ = nullptr;
    SDL_GameController* pad_ = nullptr;
    std::vector<std::pair<std::string, float>> scriptedAxes_;
    std::string sceneName_;
    bool closed_ = false;
    bool captureNext_ = false;
    Picture captured_;
    bool screenshotNext_ = false;
    std::string notice_;
    std::chrono::steady_clock::time_point noticeUntil_;
    FrameTimes times_;
    bool lastDrawn_ = false;
    std::optional<std::uint64_t> drawnPrint_;  // of the picture on screen, when hashed
    int framesDrawn_ = 0;
    std::optional<std::string> loadError_;
    Quality quality_ = Quality::High;
    std::string renderer_;
};

}  // namespace digsite
