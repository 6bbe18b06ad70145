// The game in a real window under Xvfb: the main menu and the test yard are drawn as real
// frames (saved as the test run's screenshots), a click on Play delivered through SDL's event
// queue reaches the level selection, and the controls reach the machine.
//
// The screenshots go to DIGSITE_SCREENSHOT_DIR (set by CTest to the build's screenshots/).

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "app/app.h"
#include "frontend/frontend.h"
#include "frontend/settings.h"
#include "main/run_command.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scoped_env.h"
#include "platform/ui/text.h"

namespace digsite {
namespace {

std::filesystem::path screenshotDir() {
    const char* dir = std::getenv("DIGSITE_SCREENSHOT_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

// What makes a frame real rather than blank or garbage: enough different colours, pixels
// that vary across the picture, and no single colour covering nearly all of it.
struct FrameStats {
    std::size_t colours = 0;
    double spread = 0.0;     // standard deviation of the brightness
    double commonest = 0.0;  // share of the commonest colour
};

FrameStats stats(const Picture& p) {
    std::map<std::uint32_t, std::size_t> counts;
    double sum = 0, sum2 = 0;
    const std::size_t n = static_cast<std::size_t>(p.width) * p.height;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* px = &p.rgba[i * 4];
        ++counts[(px[0] << 16) | (px[1] << 8) | px[2]];
        const double l = 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
        sum += l;
        sum2 += l * l;
    }
    FrameStats s;
    s.colours = counts.size();
    const double mean = sum / n;
    s.spread = std::sqrt(std::max(sum2 / n - mean * mean, 0.0));
    std::size_t top = 0;
    for (const auto& [c, k] : counts) top = std::max(top, k);
    s.commonest = static_cast<double>(top) / n;
    return s;
}

void expectRealFrame(const Picture& p) {
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    const FrameStats s = stats(p);
    EXPECT_GT(s.colours, 200u);
    EXPECT_GT(s.spread, 15.0);
    EXPECT_LT(s.commonest, 0.6);
}

// Pixels inside `r` close to `colour` (each channel within 40).
int pixelsNear(const Picture& p, const UiRect& r, glm::vec3 colour) {
    int hits = 0;
    for (int y = std::max(0, static_cast<int>(r.y));
         y < std::min(p.height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(p.width, static_cast<int>(r.x + r.width)); ++x) {
            const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
            bool near = true;
            for (int k = 0; k < 3; ++k) near = near && std::abs(px[k] - colour[k] * 255.0f) < 40.0f;
            hits += near;
        }
    return hits;
}

Picture loadPng(const std::filesystem::path& file) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    EXPECT_NE(loaded, nullptr) << file << ": " << IMG_GetError();
    if (!loaded) return p;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    p.width = rgba->w;
    p.height = rgba->h;
    p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.rgba[static_cast<std::size_t>(y) * p.width * 4],
                    static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(p.width) * 4);
    SDL_FreeSurface(rgba);
    return p;
}

double meanBrightness(const Picture& p, const UiRect& r) {
    double sum = 0.0;
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x, ++n) {
            const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
            sum += 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
        }
    return n ? sum / n : 0.0;
}

class WindowTest : public ::testing::Test {
protected:
    WindowTest()
        : dir_(std::filesystem::temp_directory_path() /
               ("digsite-window-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dir_);
        AppOptions options;
        options.contentDir = builtinContentDir();
        options.storePath = dir_ / "store.kv";
        options.services.dataDir = dir_;
        app_ = std::make_unique<App>(std::move(options));
        FrontendOptions fo;
        fo.contentDir = builtinContentDir();
        fo.services = app_->options().services;
        fo.settings.vsync = false;
        frontend_ = std::make_unique<Frontend>(*app_, std::move(fo));
    }
    ~WindowTest() override {
        frontend_.reset();
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    void start(const StartPoint& at) {
        std::string error;
        ASSERT_TRUE(startAt(*app_, at, error)) << error;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(frontend_->frame(1.0f / 60.0f));
    }
    Picture capture() {
        frontend_->captureNextFrame();
        frames(1);
        return frontend_->capturedFrame();
    }
    // A left click at the middle of the element at `path`, through SDL's event queue as a
    // player's mouse would send it.
    void click(const std::string& path) {
        const UiElement* e = frontend_->ui().find(path);
        ASSERT_NE(e, nullptr) << path << " is not drawn";
        const int x = static_cast<int>(e->rect.x + e->rect.width / 2);
        const int y = static_cast<int>(e->rect.y + e->rect.height / 2);
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = frontend_->window().id();
        ev.motion.x = x;
        ev.motion.y = y;
        SDL_PushEvent(&ev);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event b{};
            b.type = type;
            b.button.windowID = frontend_->window().id();
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = x;
            b.button.y = y;
            SDL_PushEvent(&b);
        }
    }
    void key(SDL_Scancode scancode) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.windowID = frontend_->window().id();
        ev.key.state = SDL_PRESSED;
        ev.key.keysym.scancode = scancode;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        SDL_PushEvent(&ev);
    }
    Engine& engine() { return app_->engine(); }
    void save(const Picture& p, const char* name) { savePng(p, screenshotDir() / name); }

    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Frontend> frontend_;
};

TEST_F(WindowTest, TheMainMenuIsARealFrameWithItsTextDrawn) {
    start({"MainMenu", ""});
    frames(2);
    click("PrivacyPanel/Continue");
    frames(2);
    ASSERT_FALSE(engine().findPath("PrivacyPanel")->isActive()) << "the consent click went through";
    const Picture menu = capture();
    save(menu, "main_menu.png");
    expectRealFrame(menu);
    EXPECT_GE(frontend_->textsDrawn(), 5);
    // The title's letters are in its box, in its colour (the background has none of it).
    const UiElement* title = frontend_->ui().find("Canvas/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(pixelsNear(menu, title->rect, title->text->color), 300);
    // The Play label: white letters on the yellow button.
    const UiElement* label = frontend_->ui().find("Canvas/Play/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_GT(pixelsNear(menu, label->rect, glm::vec3(1.0f)), 100);
}

// A frame whose picture would not change is not drawn; anything that changes the picture
// (without an input event to give it away) is drawn on the next frame.
TEST_F(WindowTest, AStillMenuStopsRedrawingAndEveryChangeRedraws) {
    start({"MainMenu", ""});
    frames(2);
    click("PrivacyPanel/Continue");
    // Frames until one keeps its picture: the panel's close and any entrance have played.
    auto settle = [&] {
        for (int i = 0; i < 240; ++i) {
            frames(1);
            if (!frontend_->lastFrameDrawn()) return true;
        }
        return false;
    };
    ASSERT_TRUE(settle()) << "the main menu never stopped redrawing";
    const int drawn = frontend_->framesDrawn();
    frames(30);
    EXPECT_EQ(frontend_->framesDrawn(), drawn) << "a still main menu redraws";

    Text& title = *engine().findPath("Canvas/Title")->getComponent<Text>();
    GameObject* eye = nullptr;
    GameObject* box = nullptr;
    const struct {
        const char* change;
        std::function<void()> apply;
        int drawnFrames;  // frames in a row that must draw
    } cases[] = {
        {"a focus move", [&] { EXPECT_TRUE(frontend_->menu().runAction(engine(), "down")); }, 1},
        {"a text change", [&] { title.text += "!"; }, 1},
        {"a colour change", [&] { title.color.w *= 0.5f; }, 1},
        {"a window expose",
         [&] {
             SDL_Event ev{};
             ev.type = SDL_WINDOWEVENT;
             ev.window.event = SDL_WINDOWEVENT_EXPOSED;
             ev.window.windowID = frontend_->window().id();
             SDL_PushEvent(&ev);
         },
         1},
        {"a 3D view appearing",
         [&] {
             eye = &engine().createObject("StillTestEye");
             eye->addComponent<Camera>().depth = 100.0f;
             eye->setLocalPosition({0, 2, -10});
             box = &engine().createObject("StillTestBox");
             box->addComponent<Renderer>();
         },
         1},
        {"a tween of a mesh",
         [&] {
             engine().tweens().moveLocal(*box, {3, 0, 0}, 0.5f);
         },
         20},
        {"a camera turn",
         [&] {
             eye->setLocalPosition({0, 3, -10});
         },
         1},
    };
    for (const auto& c : cases) {
        c.apply();
        for (int i = 0; i < c.drawnFrames; ++i) {
            frames(1);
            EXPECT_TRUE(frontend_->lastFrameDrawn()) << c.change << ", frame " << i;
        }
        EXPECT_TRUE(settle()) << "still redrawing after " << c.change;
    }
    // A capture is always of a drawn frame, so a screenshot of a still menu is its picture.
    const Picture still = capture();
    EXPECT_TRUE(frontend_->lastFrameDrawn());
    expectRealFrame(still);
}

TEST_F(WindowTest, AClickOnPlayThroughSdlReachesTheLevelSelection) {
    start({"MainMenu", ""});
    frames(2);
    click("PrivacyPanel/Continue");
    frames(2);
    click("Canvas/Play");
    for (int i = 0; i < 120 && engine().scenes().current() != "LevelSelection"; ++i) frames(1);
    EXPECT_EQ(engine().scenes().current(), "LevelSelection");
    EXPECT_EQ(engine().journal().count("audio.play Menu"), 1);
    frames(2);
    const Picture levels = capture();
    save(levels, "level_selection.png");
    expectRealFrame(levels);
}

TEST_F(WindowTest, TheTestYardIsARealFrameAndTheControlsReachTheMachine) {
    start({"", "yard"});
    frames(30);
    const Picture yard = capture();
    save(yard, "test_yard.png");
    expectRealFrame(yard);
    // The excavator's yellow is in the middle of the picture, the sky's blue at the top.
    EXPECT_GT(pixelsNear(yard, {400, 200, 480, 400}, {0.95f, 0.72f, 0.02f}), 2000);
    EXPECT_GT(pixelsNear(yard, {300, 0, 680, 60}, {0.6f, 0.75f, 0.92f}), 1000);

    // Texts are rendered once and kept while they are drawn, minimap or not: a frame that
    // changes nothing on screen renders none again.
    const long rendered = frontend_->textsRendered();
    frames(10);
    EXPECT_GT(frontend_->textsDrawn(), 5);
    EXPECT_LE(frontend_->textsRendered() - rendered, 10) << "texts rendered anew every frame";
    // The whole interface shares one atlas page: its texts, panels, pads and the guidance go out
    // in one draw, the minimap's frame and markers in one each (they are drawn apart, before
    // the map and after it), not in two draws a text.
    EXPECT_LE(frontend_->interfaceDraws(), 3);

    GameObject& machine = *engine().findPath("TestYard/Excavator");
    GameObject& boom = *engine().findPath("TestYard/Excavator/Body/Boom");
    const glm::vec3 parked = machine.position();
    const float boomPitch = boom.localEulerAngles().x;
    // Driving forward (as W or a thumb on the screen would), then a press on the screen's
    // "Boom" lower button through SDL.
    frontend_->holdAxis("Vertical", 1.0f);
    frames(90);
    frontend_->releaseAxis("Vertical");
    EXPECT_GT(machine.position().z - parked.z, 2.0f);
    const UiElement* lower = frontend_->ui().find("HUD/pnGamePlay/ArmControls/BoomB");
    ASSERT_NE(lower, nullptr);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.windowID = frontend_->window().id();
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = static_cast<int>(lower->rect.x + lower->rect.width / 2);
    down.button.y = static_cast<int>(lower->rect.y + lower->rect.height / 2);
    SDL_PushEvent(&down);
    frames(30);
    EXPECT_EQ(engine().input().axis("ExcvatorArm"), 1.0f);
    EXPECT_GT(boom.localEulerAngles().x - boomPitch, 10.0f) << "the boom lowered";
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.state = SDL_RELEASED;
    SDL_PushEvent(&up);
    frames(2);
    EXPECT_EQ(engine().input().axis("ExcvatorArm"), 0.0f);
    save(capture(), "test_yard_driven.png");
}

TEST_F(WindowTest, EscapePausesAndResumesThroughTheButtonsShortcuts) {
    start({"", "yard"});
    frames(2);
    key(SDL_SCANCODE_ESCAPE);
    frames(1);
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    EXPECT_TRUE(engine().findPath("HUD/pnPause")->isActive());
    frames(1);
    save(capture(), "pause.png");
    key(SDL_SCANCODE_ESCAPE);
    frames(1);
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    EXPECT_FALSE(engine().findPath("HUD/pnPause")->isActive());
}

// F12 saves the frame in the pictures folder's Digsite/ and says where on screen; the notice
// is drawn over the game but is not in the picture.
TEST_F(WindowTest, F12SavesTheFrameAndSaysWhereOnScreen) {
    const std::filesystem::path pictures = dir_ / "Pictures";
    ScopedEnv env("XDG_PICTURES_DIR", pictures.c_str());
    ScopedEnv home("HOME", dir_.c_str());
    start({"", "yard"});
    frames(2);
    key(SDL_SCANCODE_F12);
    frames(1);
    std::vector<std::filesystem::path> saved;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(pictures / "Digsite", ec))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u) << ec.message();
    EXPECT_EQ(saved[0].extension(), ".png");
    EXPECT_EQ(frontend_->notice(),
              "Screenshot saved to\n~/Pictures/Digsite/" + saved[0].filename().string());
    const Picture picture = loadPng(saved[0]);
    expectRealFrame(picture);
    const Picture shown = capture();
    save(shown, "screenshot_notice.png");
    const UiRect box{390, 548, 500, 64};
    EXPECT_LT(meanBrightness(shown, box), meanBrightness(picture, box) - 20.0);
}

// A newcomer's first minutes by keys alone: the consent card, Play, level 1, the briefing's
// Start, the legend and the task line, pausing, the settings screen and back to play.
TEST_F(WindowTest, TheCampaignSwitchReloadsTheMenuIntoLineUpBAndIsRemembered) {
    frontend_.reset();
    app_.reset();
    AppOptions options;
    options.contentDir = builtinContentDir();
    options.storePath = dir_ / "store.kv";
    options.services.dataDir = dir_;
    options.services.lineUp = "a";
    options.lineUps = lineUpChoices(dir_);
    app_ = std::make_unique<App>(std::move(options));
    FrontendOptions fo;
    fo.contentDir = builtinContentDir();
    fo.services = app_->options().services;
    fo.settings.vsync = false;
    fo.settingsPath = dir_ / "settings.json";
    frontend_ = std::make_unique<Frontend>(*app_, std::move(fo));

    start({"MainMenu", ""});
    frames(2);
    click("PrivacyPanel/Continue");
    frames(2);
    click("Canvas/LineUp");
    frames(3);
    EXPECT_EQ(app_->options().contentDir, builtinContentDir() / "lineup-b");
    EXPECT_TRUE(engine().findPath("Canvas/LineUp/SnowAndStone")->isActive());
    EXPECT_FALSE(engine().findPath("PrivacyPanel")->isActive());
    EXPECT_EQ(loadSettings(dir_ / "settings.json").settings.lineUp, "b");
    const Picture menu = capture();
    save(menu, "menu_lineup_b.png");
    expectRealFrame(menu);
    click("Canvas/Play");
    for (int i = 0; i < 120 && engine().scenes().current() != "LevelSelection"; ++i) frames(1);
    ASSERT_EQ(engine().scenes().current(), "LevelSelection");
    EXPECT_EQ(engine().findPath("Canvas/Levels")->childCount(), 20);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "lineup-b" / "store.kv"));
}

TEST_F(WindowTest, KeysAloneReachLevelOnePauseAndOpenTheSettings) {
    start({"MainMenu", ""});
    frames(2);
    const Picture consent = capture();
    save(consent, "focus_consent.png");
    // The focus ring: white just outside the consent card's Continue button.
    const UiElement* go = frontend_->ui().find("PrivacyPanel/Continue");
    ASSERT_NE(go, nullptr);
    const float pad = 8.0f * frontend_->ui().scale;
    EXPECT_GT(
        pixelsNear(consent, {go->rect.x - pad, go->rect.y - pad, go->rect.width + 2 * pad, pad},
                   {1, 1, 1}),
        100);
    key(SDL_SCANCODE_RETURN);
    frames(2);
    EXPECT_FALSE(engine().findPath("PrivacyPanel")->isActive());
    key(SDL_SCANCODE_RETURN);
    frames(3);
    ASSERT_EQ(engine().scenes().current(), "LevelSelection");
    key(SDL_SCANCODE_RETURN);
    frames(3);
    ASSERT_EQ(engine().scenes().current(), "LoadingScene");
    frames(310);
    ASSERT_EQ(engine().scenes().current(), "Game");
    frames(2);
    EXPECT_EQ(engine().time().timeScale, 0.0f) << "the briefing holds the game";
    key(SDL_SCANCODE_RETURN);
    frames(30);
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    const Picture play = capture();
    save(play, "legend_task_arrow.png");
    expectRealFrame(play);
    EXPECT_NE(frontend_->ui().find("HUD/Legend/Text"), nullptr) << "the legend shows at the start";
    EXPECT_NE(frontend_->ui().find("HUD/pnGamePlay/TaskLine"), nullptr);

    key(SDL_SCANCODE_ESCAPE);
    frames(2);
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    save(capture(), "pause_panel.png");
    // Resume, then down to Restart level, right to Settings.
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_RIGHT);
    key(SDL_SCANCODE_RETURN);
    frames(2);
    ASSERT_TRUE(engine().findPath("HUD/SettingsPanel")->isActive());
    const Picture settings = capture();
    save(settings, "settings.png");
    const UiElement* master = frontend_->ui().find("HUD/SettingsPanel/Value0");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->text->text, "80%");
    key(SDL_SCANCODE_ESCAPE);
    frames(2);
    EXPECT_FALSE(engine().findPath("HUD/SettingsPanel")->isActive());
    key(SDL_SCANCODE_ESCAPE);
    frames(2);
    EXPECT_EQ(engine().time().timeScale, 1.0f);
}

// The screenshots `digsite play --level yard|N --screenshot` wrote (the CTest fixtures before
// this test; their files, separated by ':') are real frames too.
TEST(CommandLineScreenshotTest, AreRealFrames) {
    const char* files = std::getenv("DIGSITE_CLI_SCREENSHOT");
    if (!files) GTEST_SKIP() << "DIGSITE_CLI_SCREENSHOT is not set";
    std::stringstream list(files);
    for (std::string file; std::getline(list, file, ':');) {
        SCOPED_TRACE(file);
        const Picture p = loadPng(file);
        expectRealFrame(p);
    }
}

}  // namespace
}  // namespace digsite
