/*
 * Drives the headless platform services and the components that depend on them, with no screen,
 * network or device. Most tests share a fixture that installs the services in a real engine, makes
 * a call, steps frames by hand and then compares exact records: the journal of calls, the log of
 * warnings and errors, and the trace a script keeps of its notifications. Ad and fade
 * notifications arrive while frames run, so a test has to step the engine before expecting one,
 * whereas an HTTP download is already finished when get returns. Consent tests stand in for a
 * restart by starting a second engine on the same directory or store.
 */
#include "platform/services/services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/services/animator.h"
#include "platform/services/audio_source.h"
#include "platform/services/minimap.h"
#include "platform/services/waypoint_follower.h"
#include "platform/store/key_value_store.h"
#include "recorder.h"

namespace digsite::testing {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "digsite-services-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in the buffer itself, so the
        // pattern has to be a writable string. On failure path stays empty, and the destructor
        // then removes nothing.
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        // With an error_code a failed removal is reported here instead of thrown; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

// The tests count on kFrame being 1/60 s: 15 frames make 0.25 s. Frame numbers in the expected
// traces follow from that.
void runFrames(Engine& engine, int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
}

int warningCount(const Log& log) {
    int n = 0;
    // Adds 1 for a line with this prefix and 0 otherwise, so ERROR lines are not counted.
    for (const std::string& line : log.lines()) n += line.starts_with("WARNING ");
    return n;
}

// A script that asks services for notifications, as the advertising panel and the level
// start-up do, and records what reaches it.
class Asker : public Behaviour {
    DIGSITE_COMPONENT(Asker)
public:
    std::string status;
    Trace trace;
    // Read when a handler from note() runs, not when it is made, so it also affects fades already
    // queued.
    bool throwOnNotify = false;
    bool askAndLeaveInLateUpdate = false;
    int interstitialsClosed = 0;

    // Asked late in the frame, the notifications are due after this object is gone.
    void LateUpdate() override {
        if (!askAndLeaveInLateUpdate) return;
        askRewarded();
        // Each handler travels with its owner, *this. That pairing lets a service drop the
        // notification once the script is destroyed, instead of calling a lambda whose captured
        // this is dangling.
        engine().services().ads->showInterstitial({*this, [this] { ++interstitialsClosed; }});
        engine().services().fader->fadeOut(0.1f, note("faded"));
        destroy(gameObject());
    }

    // The status is set after the request on purpose. If the service called the handler inside
    // showRewarded, the failure text would be overwritten at once by "Showing rewarded ad".
    void askRewarded() {
        engine().services().ads->showRewarded(
            {*this, [this](bool completed, const std::string& by) {
                 trace.push_back(std::string(completed ? "completed" : "closed early") + " by " +
                                 by);
                 if (!completed) status = "not available this moment";
             }});
        status = "Showing rewarded ad";
    }
    // Makes a fade handler that records its label with the frame in which it is delivered, so
    // "in@30" means the fade ended in frame 30. The label is captured by copy because the
    // parameter is gone before the handler runs.
    ScreenFader::Done note(std::string label) {
        return {*this, [this, label] {
                    if (throwOnNotify) throw std::runtime_error("fade handler failed");
                    trace.push_back(label + "@" + std::to_string(engine().time().frameCount));
                }};
    }
    // Suspends on what fadeOut returns and resumes when that fade has ended, so the frame in the
    // trace shows when the wait was over.
    Routine fadeThenLog() {
        co_await engine().services().fader->fadeOut(0.25f);
        trace.push_back("routine@" + std::to_string(engine().time().frameCount));
    }
};

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        // The services go in before any component is added: a Minimap or MinimapMarker looks for
        // the minimap service when it registers, and would find none if it came first.
        engine.setServices(makeHeadlessServices(engine, {}));
        GameObject& level = engine.createObject("Level1");
        excavator = &engine.createObject("Excavator", &level);
        map = &engine.createObject("Map").addComponent<Minimap>();
        marker = &excavator->addComponent<MinimapMarker>();
        asker = &engine.createObject("Panel").addComponent<Asker>();
    }
    Services& services() { return engine.services(); }
    const Calls& calls() { return engine.journal().calls(); }

    // Declared before the pointers below, which refer to objects living in it. A pointer must not
    // be used after its object is destroyed; tests then look the object up by path instead.
    Engine engine;
    GameObject* excavator = nullptr;
    Minimap* map = nullptr;
    MinimapMarker* marker = nullptr;
    Asker* asker = nullptr;
};

// ---- the journal: one line per call, names and arguments exactly as scenarios expect ----

TEST_F(ServicesTest, EveryCallIsJournaledUnderItsName) {
    auto& animator = excavator->addComponent<Animator>();
    auto& source = excavator->addComponent<AudioSource>();
    auto& follower = excavator->addComponent<WaypointFollower>();
    struct Case {
        const char* label;
        std::function<void()> call;
        Calls expected;
    };
    Services& s = services();
    // The cases run in order on one engine, and no frame is stepped between them. The journal
    // therefore shows calls as they are made, not their effects: all three fades appear at once
    // although they would play one after another.
    const Case cases[] = {
        {"initialize", [&] { s.ads->initialize(); }, {"ads.initialize"}},
        {"consent",
         [&] {
             s.ads->setConsent(true);
             s.ads->setConsent(false);
         },
         {"ads.consent true", "ads.consent false"}},
        {"consent asked", [&] { s.ads->consentAsked(); }, {"ads.consentAsked"}},
        {"banners",
         [&] {
             s.ads->showBanner(BannerPosition::Top, BannerType::Smart);
             s.ads->showBanner(BannerPosition::Bottom, BannerType::Banner);
             s.ads->hideBanner();
             s.ads->hideBanner();
         },
         {"ads.banner.show top smart", "ads.banner.show bottom banner", "ads.banner.hide",
          "ads.banner.hide"}},
        {"interstitial", [&] { s.ads->showInterstitial(); }, {"ads.interstitial"}},
        {"rewarded", [&] { s.ads->showRewarded({}); }, {"ads.rewarded"}},
        {"message",
         [&] { s.ads->message("Closed rewarded from: x -> Completed True"); },
         {"ads.message Closed rewarded from: x -> Completed True"}},
        {"splash", [&] { s.ads->showSplash(); }, {"ads.splash"}},
        {"minimap",
         [&] {
             s.minimap->follow(*excavator);
             s.minimap->removeMarker(*excavator);
         },
         {"minimap.target Level1/Excavator", "minimap.removeMarker Level1/Excavator"}},
        {"fader",
         [&] {
             s.fader->fadeIn(0.5f);
             s.fader->fadeOut(2.0f);
             s.fader->fadeIn(0.1f);
         },
         {"fader.in 0.5", "fader.out 2", "fader.in 0.1"}},
        {"audio",
         [&] {
             source.play();
             s.audio->pauseAll();
             s.audio->resumeAll();
         },
         {"audio.play Level1/Excavator", "audio.pauseAll", "audio.resumeAll"}},
        {"url",
         [&] { s.url->open("https://example.org/store/apps/details?id=com.digsite.game"); },
         {"url.open https://example.org/store/apps/details?id=com.digsite.game"}},
        {"quit", [&] { s.app->quit(); }, {"app.quit"}},
        {"http",
         [&] { s.http->get("https://example.org/feed.json"); },
         {"http.get https://example.org/feed.json"}},
        {"animator",
         [&] {
             animator.setBool("Dig", true);
             animator.setBool("Dig", false);
             animator.setTrigger("Lift");
             // No states have been listed for this animator, and playing one is still expected to
             // raise no warning; the check after the loop would show it.
             animator.play("Idle");
         },
         {"animator.bool Level1/Excavator Dig true", "animator.bool Level1/Excavator Dig false",
          "animator.trigger Level1/Excavator Lift", "animator.play Level1/Excavator Idle"}},
        {"follower",
         [&] {
             follower.enable();
             follower.enable();
         },
         {"follower.enable Level1/Excavator", "follower.enable Level1/Excavator"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the lines of the previous case, so each case can compare the whole journal and
        // an extra line fails as surely as a missing one.
        engine.journal().clear();
        c.call();
        EXPECT_EQ(calls(), c.expected);
    }
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST(Services, AnEngineWithoutServicesReportsTheMissingOneAsAnError) {
    Engine bare;
    GameObject& object = bare.createObject("Radio");
    object.addComponent<Minimap>();  // registering finds no minimap service: not an error
    object.addComponent<MinimapMarker>();
    auto& source = object.addComponent<AudioSource>();
    // guarded returns false when the call fails and logs the failure under the component, its
    // object and the callback name given here. The comparison below covers the whole log, so it
    // also proves that the two minimap components registered silently.
    EXPECT_FALSE(bare.guarded(&source, "Update", [&] { source.play(); }));
    EXPECT_EQ(bare.log().lines(),
              (Calls{"ERROR AudioSource on Radio (Update): no audio service is installed"}));
}

TEST(AppService, CarriesTheBuildSettingsAndRaisesTheQuitFlag) {
    Engine engine;
    engine.setServices(makeHeadlessServices(engine, {}));
    EXPECT_EQ(engine.services().app->packageId(), kDefaultPackageId);
    EXPECT_EQ(engine.services().app->platform(), Platform::Other);

    ServiceSettings settings;
    settings.packageId = "com.example.dig";
    settings.platform = Platform::IPhone;
    engine.setServices(makeHeadlessServices(engine, settings));
    // Taken only after the second setServices, because that call replaces the set an earlier
    // reference would point into.
    AppService& app = *engine.services().app;
    EXPECT_EQ(app.packageId(), "com.example.dig");
    EXPECT_EQ(app.platform(), Platform::IPhone);
    EXPECT_FALSE(app.isQuitRequested());
    app.quit();
    EXPECT_TRUE(app.isQuitRequested());

    for (Platform p : {Platform::Android, Platform::IPhone, Platform::Other})
        EXPECT_EQ(parsePlatform(platformName(p)), p);
    // Names are matched exactly: a capital letter or an empty text gives nullopt, not a fallback
    // to Platform::Other.
    EXPECT_EQ(parsePlatform("Android"), std::nullopt);
    EXPECT_EQ(parsePlatform(""), std::nullopt);
}

// ---- advertising: consent lives on the device, notifications come later ----

std::unique_ptr<Services> servicesIn(Engine& engine, const fs::path& dataDir) {
    // Only the data directory departs from the defaults. The consent file lies directly in it,
    // under FileConsentStore::kFileName.
    ServiceSettings settings;
    settings.dataDir = dataDir;
    return makeHeadlessServices(engine, settings);
}

TEST(AdsConsent, SurvivesARestartAndTheGamesDeleteAll) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    {
        // This engine ends with its block, so what the second engine knows about consent can only
        // have come from the disk.
        Engine first;
        first.setServices(servicesIn(first, dir.path));
        EXPECT_FALSE(first.services().ads->consentAsked());
        first.services().ads->setConsent(true);
        EXPECT_TRUE(first.services().ads->consentAsked());
    }
    {
        // The game's own reset of its progress store, in the same data directory.
        Log log;
        FileKeyValueStore store(dir.path / "store.kv", log);
        // Gives deleteAll something to delete. Both states are flushed, so the reset really
        // reaches the disk beside the consent file.
        store.setInt("PolicyAgreed", 1);
        ASSERT_TRUE(store.flush());
        store.deleteAll();
        ASSERT_TRUE(store.flush());
    }
    Engine second;
    second.setServices(servicesIn(second, dir.path));
    EXPECT_TRUE(second.services().ads->consentAsked());
    EXPECT_TRUE(second.log().lines().empty());
}

TEST(AdsConsent, TheFileKeepsTheValueGrantedOrNot) {
    TempDir dir;
    // The folder "sub" does not exist yet, so the first save has to create it. The second pass
    // saves false over true in the same file, and a new FileConsentStore does each load, so the
    // value is read back from disk.
    const fs::path file = dir.path / "sub" / FileConsentStore::kFileName;
    for (bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        Log log;
        ASSERT_TRUE(FileConsentStore(file).save(granted, log));
        EXPECT_EQ(FileConsentStore(file).load(log), granted);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(AdsConsent, ADamagedFileReadsAsNeverSetWithOneWarningAndIsRepairedBySetting) {
    TempDir dir;
    const fs::path file = dir.path / FileConsentStore::kFileName;
    // In turn: an empty file, a second line cut short, a first line ending in 2 instead of 1, and
    // bytes that are not this format at all.
    for (const char* bytes : {"", "digsite-ads-consent 1\ngrant",
                              "digsite-ads-consent 2\ngranted\n", "\x01\x02garbage"}) {
        SCOPED_TRACE(bytes);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the engine looks at it. Truncating also wipes the repaired file left by the
        // previous pass.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        Engine engine;
        engine.setServices(servicesIn(engine, dir.path));
        EXPECT_FALSE(engine.services().ads->consentAsked());
        ASSERT_EQ(engine.log().lines().size(), 1u);
        EXPECT_EQ(engine.log().lines()[0], "WARNING advertising consent file " + file.string() +
                                               " is damaged; consent counts as never set until "
                                               "it is set again");
        // A refusal is used for the repair, which shows that a false answer is written out and is
        // not treated as no answer.
        engine.services().ads->setConsent(false);
        Log log;
        EXPECT_EQ(FileConsentStore(file).load(log), false);
    }
}

TEST(AdsConsent, AConsentThatCannotBeWrittenStillHoldsForThisRun) {
    TempDir dir;
    // A regular file stands where a parent directory is needed, so creating "file/data" fails
    // whatever rights the test runs with; removed write permission would not stop root.
    const fs::path notADirectory = dir.path / "file";
    std::ofstream(notADirectory) << "x";
    Engine engine;
    engine.setServices(servicesIn(engine, notADirectory / "data"));
    engine.services().ads->setConsent(true);
    EXPECT_TRUE(engine.services().ads->consentAsked());
    EXPECT_EQ(warningCount(engine.log()), 1);
}

TEST(AdsConsent, ASharedMemoryStoreIsRememberedAcrossRestartsWithoutFiles) {
    ServiceSettings shared;
    // Both settings copies share this one store, so it outlives the first engine. The unshared
    // engine at the end shows that consent is not kept in some process-wide place.
    shared.consentStore = std::make_shared<MemoryConsentStore>();
    {
        Engine first;
        first.setServices(makeHeadlessServices(first, shared));
        first.services().ads->setConsent(true);
    }
    Engine second;
    second.setServices(makeHeadlessServices(second, shared));
    EXPECT_TRUE(second.services().ads->consentAsked());
    Engine unshared;
    unshared.setServices(makeHeadlessServices(unshared, {}));
    EXPECT_FALSE(unshared.services().ads->consentAsked());
}

TEST_F(ServicesTest, ARewardedVideoClosesAfterTheCallNotInsideIt) {
    asker->askRewarded();
    EXPECT_TRUE(asker->trace.empty());  // the status text is set after the request
    runFrames(engine, 1);
    EXPECT_EQ(asker->trace, (Trace{"completed by headless"}));
    EXPECT_EQ(asker->status, "Showing rewarded ad");

    // The outcome can be scripted only on the headless class, hence the cast; the reference form
    // throws if another implementation is installed. Until it is set, an ad completes "by
    // headless".
    dynamic_cast<HeadlessAdvertising&>(*services().ads).setRewardedOutcome(false, "AdNet");
    asker->askRewarded();
    runFrames(engine, 1);
    EXPECT_EQ(asker->trace, (Trace{"completed by headless", "closed early by AdNet"}));
    EXPECT_EQ(asker->status, "not available this moment");
}

TEST_F(ServicesTest, NotificationsForADestroyedScriptAreDropped) {
    asker->askAndLeaveInLateUpdate = true;
    runFrames(engine, 1);
    EXPECT_EQ(engine.journal().calls(),
              (Calls{"ads.rewarded", "ads.interstitial", "fader.out 0.1"}));
    // The object is gone by the end of the frame in which it asked, so asker dangles from here on
    // and the test checks by path.
    EXPECT_EQ(engine.findPath("Panel"), nullptr);
    runFrames(engine, 30);  // would run into the destroyed script, which ASan builds catch
    // The fade itself still plays to its end, 0.1 s or about 6 frames; only its notification is
    // dropped.
    EXPECT_FALSE(services().fader->isFading());
    EXPECT_TRUE(engine.log().lines().empty());
}

// ---- the fader: queued fades in game time ----

TEST_F(ServicesTest, FadesRunOneAfterAnotherInGameTime) {
    ScreenFader& fader = *services().fader;
    // A fade in brings the black cover in, opacity 0 to 1, and a fade out lifts it again. The
    // second call waits in the queue, so the opacity is still 0 before the first frame.
    fader.fadeIn(0.5f, asker->note("in"));
    fader.fadeOut(0.25f, asker->note("out"));
    EXPECT_TRUE(fader.isFading());
    EXPECT_FLOAT_EQ(fader.opacity(), 0.0f);

    runFrames(engine, 15);  // t = 0.25: the cover is halfway in
    EXPECT_NEAR(fader.opacity(), 0.5f, 1e-3f);
    runFrames(engine, 15);  // t = 0.5: the fade in ends, the fade out starts from black
    EXPECT_EQ(asker->trace, (Trace{"in@30"}));
    EXPECT_NEAR(fader.opacity(), 1.0f, 1e-3f);

    engine.setTimeScale(0);  // held with game time
    runFrames(engine, 60);
    EXPECT_EQ(asker->trace, (Trace{"in@30"}));
    engine.setTimeScale(1);

    runFrames(engine, 9);  // 0.15 s into 0.25 s
    // The fade out has run 0.15 / 0.25 = 0.6 of its length, which leaves 1 - 0.6 = 0.4.
    EXPECT_NEAR(fader.opacity(), 0.4f, 1e-3f);
    runFrames(engine, 6);
    // Frames are counted even while time stands still: 30 + 60 held + 9 + 6 = 105.
    EXPECT_EQ(asker->trace, (Trace{"in@30", "out@105"}));
    EXPECT_FALSE(fader.isFading());
    EXPECT_FLOAT_EQ(fader.opacity(), 0.0f);
}

TEST_F(ServicesTest, ALongFrameEndsEveryFadeItCoversInOrder) {
    ScreenFader& fader = *services().fader;
    fader.fadeIn(0.1f, asker->note("a"));
    fader.fadeOut(0.1f, asker->note("b"));
    fader.fadeIn(0.0f, asker->note("c"));
    fader.fadeOut(1.0f, asker->note("d"));
    // One 0.5 s frame covers a up to 0.1 s, b up to 0.2 s and c, which takes no time but leaves
    // the screen black. The remaining 0.3 s goes to d, lowering the opacity from 1 to 0.7. Were
    // the leftover time not passed on, d would not have moved yet.
    runFrames(engine, 1, 0.5f);
    EXPECT_EQ(asker->trace, (Trace{"a@1", "b@1", "c@1"}));
    EXPECT_NEAR(fader.opacity(), 1.0f - 0.3f, 1e-4f);  // d started at 0.2, exactly
}

TEST_F(ServicesTest, ARoutineWaitsForAFadeAndAFaultyHandlerDoesNotStopTheQueue) {
    // The routine runs up to its co_await here, so its fade out is first in the queue and ends at
    // frame 15. The two fades in follow, ending at frames 30 and 45.
    asker->startRoutine(asker->fadeThenLog());
    asker->throwOnNotify = true;
    services().fader->fadeIn(0.25f, asker->note("never"));
    Signal second = services().fader->fadeIn(0.25f);
    runFrames(engine, 15);
    EXPECT_EQ(asker->trace, (Trace{"routine@15"}));
    runFrames(engine, 30);
    EXPECT_TRUE(second.isFired());
    // The exception is caught and logged under the script that owns the handler, with the kind of
    // notification in brackets. The second fade in has still fired, so the queue went on.
    EXPECT_EQ(engine.log().lines(),
              (Calls{"ERROR Asker on Panel (fade in done): fade handler failed"}));
}

TEST_F(ServicesTest, ReplacingTheServicesCancelsTheirPendingWork) {
    int faded = 0;
    services().fader->fadeOut(0.0f, {*asker, [&] { ++faded; }});  // due in the next step
    // Even a fade of zero length is not reported inside the call, so this one is still pending
    // when its fader is replaced. A stale callback into the old services would show as a count of
    // 1 or a crash.
    engine.setServices(makeHeadlessServices(engine, {}));
    runFrames(engine, 30);
    EXPECT_EQ(faded, 0);
    EXPECT_TRUE(engine.log().lines().empty());
}

// ---- minimap ----

TEST_F(ServicesTest, TheMinimapFollowsItsTargetAndDropsRemovedMarkers) {
    GameObject& house = engine.createObject("House");
    auto& houseMarker = house.addComponent<MinimapMarker>();
    // Markers are listed in the order they registered; the fixture's came first.
    EXPECT_EQ(services().minimap->markers(), (std::vector<MinimapMarker*>{marker, &houseMarker}));

    services().minimap->follow(*excavator);
    EXPECT_EQ(map->target.get(), excavator);
    EXPECT_EQ(services().minimap->overlays(), std::vector<Minimap*>{map});

    services().minimap->removeMarker(*engine.findPath("Level1"));
    EXPECT_TRUE(marker->isEnabled());  // only the object's own markers go, not its children's
    // Removal disables the marker component and does not destroy it, so the pointer stays usable
    // for the next check.
    services().minimap->removeMarker(*excavator);
    EXPECT_FALSE(marker->isEnabled());
    EXPECT_EQ(services().minimap->markers(), std::vector<MinimapMarker*>{&houseMarker});

    // Deactivating the object is enough to take its marker off the list, without a removeMarker
    // call.
    house.setActive(false);
    EXPECT_TRUE(services().minimap->markers().empty());
    map->gameObject().setActive(false);
    services().minimap->follow(house);
    EXPECT_EQ(map->target.get(), excavator);  // a hidden overlay is not steered
}

// ---- HTTP: canned answers, local files, and an offline device ----

TEST_F(ServicesTest, DownloadsFinishInsideGetWithCannedFileOrFailedAnswers) {
    TempDir dir;
    const fs::path feed = dir.path / "feed.json";
    std::ofstream(feed, std::ios::binary) << "{\"games\":[]}";
    // Answers are registered before the loop because get settles a download at once and could not
    // pick up a later one.
    auto& http = dynamic_cast<FakeHttpClient&>(*services().http);
    http.respond("https://feed.example/ok", "body");
    http.respond("https://feed.example/gone", "not here", 404);
    http.fail("https://feed.example/slow", "timed out");
    // ok is true only for a usable answer. A 404 keeps its status and body but still counts as
    // failed, with the error made from the status; status 0 means that no HTTP answer came at all.
    struct Case {
        std::string url;
        bool ok;
        int status;
        std::string body;
        std::string error;
    };
    const Case cases[] = {
        {"https://feed.example/ok", true, 200, "body", ""},
        {"https://feed.example/gone", false, 404, "not here", "HTTP status 404"},
        {"https://feed.example/slow", false, 0, "", "timed out"},
        {"file://" + feed.string(), true, 200, "{\"games\":[]}", ""},
        {"file://" + dir.path.string(), false, 0, "", "no readable file " + dir.path.string()},
        {"https://other.example/", false, 0, "",
         "no answer for https://other.example/ in a headless run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto download = http.get(c.url);
        // Fatal, unlike the checks after it, because result() is read next.
        ASSERT_TRUE(download->isDone());
        EXPECT_TRUE(download->done().isFired());
        EXPECT_EQ(download->result().ok, c.ok);
        EXPECT_EQ(download->result().status, c.status);
        EXPECT_EQ(download->result().body, c.body);
        EXPECT_EQ(download->result().error, c.error);
    }
}

// ---- components ----

TEST_F(ServicesTest, AnAnimatorKeepsItsParametersAndCurrentState) {
    auto& animator = excavator->addComponent<Animator>();
    EXPECT_EQ(animator.currentState(), "");
    animator.states = {"Idle", "Dig"};
    // Until play is called, the first listed state counts as the current one.
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.play("Dig");
    EXPECT_EQ(animator.currentState(), "Dig");
    // A misspelt state on purpose: the animator warns and stays where it is, yet the call is still
    // journaled, as the count below shows.
    animator.play("Dgi");
    EXPECT_EQ(animator.currentState(), "Dig");
    EXPECT_EQ(engine.log().lines(),
              (Calls{"WARNING Animator on Level1/Excavator has no state \"Dgi\"; it stays in "
                     "\"Dig\""}));
    EXPECT_EQ(engine.journal().count("animator.play Level1/Excavator Dgi"), 1);

    // A parameter that was never set reads as false, with no warning.
    EXPECT_FALSE(animator.getBool("Open"));
    animator.setBool("Open", true);
    EXPECT_TRUE(animator.getBool("Open"));
}

// Adds a truck at the origin and an L-shaped path: 3 m along z to A, then 4 m along x to B. At
// speed 6 the truck covers 0.1 m per default frame, so 30 frames make 3 m.
class Follower : public ServicesTest {
protected:
    Follower() {
        truck = &engine.createObject("Truck");
        a = &engine.createObject("A");
        b = &engine.createObject("B");
        a->setPosition({0, 0, 3});
        b->setPosition({4, 0, 3});
    }
    WaypointFollower& follower(GameObject& on) {
        auto& f = on.addComponent<WaypointFollower>();
        f.path = {a, b};
        f.speed = 6.0f;
        return f;
    }
    // Positions are sums of many small float steps, so they are compared within a millimetre and
    // not exactly.
    static void expectNear(const glm::vec3& seen, const glm::vec3& expected) {
        EXPECT_NEAR(seen.x, expected.x, 1e-3f);
        EXPECT_NEAR(seen.y, expected.y, 1e-3f);
        EXPECT_NEAR(seen.z, expected.z, 1e-3f);
    }
    GameObject* truck = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

TEST_F(Follower, StartsDisabledThenMovesAlongItsPathAtItsSpeedAndStopsAtTheEnd) {
    WaypointFollower& f = follower(*truck);
    EXPECT_FALSE(f.isEnabled());
    runFrames(engine, 30);
    expectNear(truck->position(), {0, 0, 0});

    f.enable();
    EXPECT_TRUE(f.isEnabled());
    runFrames(engine, 30);  // 3 m: on A
    expectNear(truck->position(), {0, 0, 3});
    runFrames(engine, 30);  // 3 m more, towards B
    expectNear(truck->position(), {3, 0, 3});
    // The truck faces its direction of travel: a yaw of 90 degrees points along +x, the way from A
    // to B.
    EXPECT_NEAR(truck->eulerAngles().y, 90.0f, 1e-3f);
    // Only 1 m is left while these frames allow 3 m, so the truck must stop on B and not run past
    // it. Arriving does not disable the component.
    runFrames(engine, 30);
    expectNear(truck->position(), {4, 0, 3});
    EXPECT_TRUE(f.hasArrived());
    EXPECT_TRUE(f.isEnabled());

    f.enable();  // once more round the path
    // enable also works on an enabled follower: it starts the path again from index 0, from
    // wherever the truck stands.
    EXPECT_EQ(f.nextWaypoint(), 0u);
    runFrames(engine, 1, 0.5f);  // 3 m back towards A
    expectNear(truck->position(), {1, 0, 3});
}

TEST_F(Follower, ProgressDoesNotDependOnTheFrameTime) {
    WaypointFollower& f = follower(*truck);
    f.enable();
    runFrames(engine, 2, 0.4f);  // 2.4 m, then 2.4 m more: past A within the second frame
    // 4.8 m in all, less the 3 m to A, leaves 1.8 m along x. A follower that gave up the rest of a
    // frame at a waypoint would still be at x = 0.
    expectNear(truck->position(), {1.8f, 0, 3});
}

TEST_F(Follower, AnEnableBeforeItsObjectIsFirstActiveIsKept) {
    // Deactivated before the component is added, so enable is called on a follower that has never
    // been active. Followers start disabled, and the later activation must not switch this one off
    // again.
    truck->setActive(false);
    WaypointFollower& f = follower(*truck);
    f.enable();
    truck->setActive(true);
    EXPECT_TRUE(f.isEnabled());
    runFrames(engine, 31);
    // 31 frames allow 3.1 m, so z should have reached 3; the looser bound leaves room for a
    // frame's delay at the start.
    EXPECT_GT(truck->position().z, 2.9f);
}

TEST_F(Follower, AMissingWaypointStopsItWithOneError) {
    WaypointFollower& f = follower(*truck);
    f.enable();
    // After 3.1 m the truck has passed A and is heading for B, so the waypoint destroyed next is
    // the one it needs, index 1 in the message.
    runFrames(engine, 31);
    engine.destroy(*b);
    // Many frames follow on purpose: an error repeated on each update would fill the log, while
    // the check expects exactly one line. Stopping this way also counts as arrived, although B was
    // never reached.
    runFrames(engine, 60);
    EXPECT_TRUE(f.hasArrived());
    EXPECT_EQ(
        engine.log().lines(),
        (Calls{"ERROR WaypointFollower on Truck (Update): waypoint 1 of field `path` is empty "
               "or destroyed; the follower stops"}));
}

}  // namespace
}  // namespace digsite::testing
