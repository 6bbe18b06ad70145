/*
 * Drives the scenario runner from the text of its small command language down to files on disk.
 * The first tests split single lines into words and parse whole texts without running anything,
 * checking that a malformed line is refused with its place and a reason. The next group goes
 * through one helper that parses a text, runs it against the code-built test scenes and captures
 * both output streams, most of it fed from a table of scenarios. The last group writes real files
 * into a folder of its own and runs lists of them, checking how totals add up and what survives
 * between files and across a restart. Status 0 means that the checks held, 1 that one failed, and
 * 2 that a command or a file could not be carried out.
 */
#include "app/scenario_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_scenes.h"

namespace digsite::testing {
namespace {

// ---- words ----

struct SplitCase {
    // Raw text as it would stand in a file, without the line end; the C++ escapes are resolved
    // first, so \\\" here is \" to the splitter.
    const char* line;
    // Quoted words are listed without their quotes and with escapes resolved. An empty list means
    // that the line holds no command.
    std::vector<std::string> words;
};

TEST(ScenarioWords, SplitsQuotesEscapesAndComments) {
    // Pairs that pin the rules at their edges. A # starts a comment outside quotes but is plain
    // text inside them, so "a # b" # c keeps a # b and drops the rest. An empty quoted word still
    // counts as a word, while an empty line gives none. A carriage return is treated as blank
    // space, so files with Windows line ends split the same way. In the lockOne row the escaped
    // quotes stay part of the word, which lets a field value be handed on as a JSON string.
    const SplitCase cases[] = {
        {"scene Level1", {"scene", "Level1"}},
        {"  frames\t3  ", {"frames", "3"}},
        {"frames 3 # three more", {"frames", "3"}},
        {"# a whole-line comment", {}},
        {"", {}},
        {"expect text Panel/Label \"Hello world\"",
         {"expect", "text", "Panel/Label", "Hello world"}},
        {"expect log \"say \\\"hi\\\"\"", {"expect", "log", "say \"hi\""}},
        {"expect log \"back\\\\slash\"", {"expect", "log", "back\\slash"}},
        {"expect log \"a # b\" # c", {"expect", "log", "a # b"}},
        {"expect text P \"\"", {"expect", "text", "P", ""}},
        {"set P T f \"\\\"lockOne\\\"\"", {"set", "P", "T", "f", "\"lockOne\""}},
        {"expect log C:\\dir", {"expect", "log", "C:\\dir"}},  // backslash outside quotes is plain
        {"frames 3\r", {"frames", "3"}},
    };
    for (const SplitCase& c : cases) {
        // Adds the input line to a failure message, as all rows share the one expectation below.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitScenarioLine(c.line), c.words);
    }
}

struct BadLine {
    // Placed as the third line of an otherwise valid scenario.
    const char* line;
    // Matched as a substring, so a row can quote just the telling words and leave the rest of the
    // message free to change.
    const char* reason;  // part of the message
};

// Every malformed line stops the file before it runs, naming FILE:LINE and why.
TEST(ScenarioParse, MalformedLinesNameFileLineAndReason) {
    // Grouped by the stage that refuses the line: quoting first, then the command or expectation
    // name, the number of arguments, and last the form of each argument. The messages spell out
    // the accepted form, such as the usage text or the list of choices, so a new command needs
    // rows for its own argument kinds.
    const BadLine cases[] = {
        {"frames \"3", "unterminated quote"},
        {"expect log \"a\\n\"", "escapes only"},
        {"expect log \"a\"b", "after a closing quote"},
        {"expect log a\"b", "quote inside a word"},
        {"frobnicate", "unknown command `frobnicate`"},
        {"expect colour P", "unknown expectation `expect colour`"},
        {"expect", "needs a kind"},
        {"frames", "too few arguments (expected: frames N)"},
        {"frames 1 2", "too many arguments"},
        {"frames -1", "`-1` is not a count"},
        {"frames 1.5", "not a count"},
        {"wait -1", "not a number >= 0"},
        {"wait soon", "not a number"},
        {"axis Vertical 2", "not a number in -1..1"},
        {"pref level 99999999999", "not an integer"},
        {"expect active P maybe", "`maybe` is not one of true|false"},
        {"print everything", "not one of log|calls|tree"},
        {"setting app.colour red", "not one of app.id|app.platform"},
        {"setting app.platform windows", "not one of android|iphone|other"},
        {"move P 1 2", "too few arguments (expected: move PATH X Y Z)"},
        {"expect position P 1 2 3 0.5 9", "too many arguments"},
        {"expect position P 1 2 3 -1", "not a number >= 0"},
        {"expect call X many", "not a count"},
        {"restart now", "too many arguments"},
        {"key Enter", "`Enter` is not a key name"},
        {"key Return sideways", "not one of down|up"},
        {"pad triangle", "`triangle` is not a gamepad button name"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string("scene Yard\n\n") + c.line + "\nframes 1\n";
        try {
            parseScenario(text, "t.scenario");
            // Reached only when no exception came. It is a non-fatal failure, so the loop goes on
            // to the remaining rows.
            ADD_FAILURE() << "parsed";
        } catch (const ScenarioError& e) {
            const std::string what = e.what();
            // The place must open the message, with the name passed to parseScenario, so the text
            // can be printed as it is.
            EXPECT_TRUE(what.starts_with("t.scenario:3: ")) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
    }
}

TEST(ScenarioParse, KeepsLineNumbersAndTheCommandAsWritten) {
    const Scenario s = parseScenario(
        "# header\nscene Yard   # start\n\ncall A/B T op 1 \"two words\" x\nexpect call "
        "ads.rewarded\n",
        "t.scenario");
    // Fatal on purpose: the checks below index the first three commands and would read out of
    // bounds on a shorter list.
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].line, 2);
    // The trailing comment and the spaces before it are cut from the kept text.
    EXPECT_EQ(s.commands[0].text, "scene Yard");
    EXPECT_EQ(s.commands[1].line, 4);
    EXPECT_EQ(s.commands[1].words.size(), 7u);  // ARG... takes any number
    // The quotes survive here although the split words have lost them, because reports repeat this
    // text and it should read as the command was typed.
    EXPECT_EQ(s.commands[1].text, "call A/B T op 1 \"two words\" x");
    EXPECT_EQ(s.commands[2].line, 5);
}

// ---- running ----

struct Outcome {
    // Left at its initial value when parsing threw; the failure recorded by run() then explains
    // the odd totals.
    RunTotals totals;
    std::string out, err;
};

// Takes the options by value and overwrites their configure hook, so a caller sets just what
// differs, such as verbose or the frame time. A scenario that does not parse is a mistake in the
// test itself and is recorded as a failure; an error while running comes back as status 2 with its
// message in err.
Outcome run(const std::string& text, RunnerOptions options = {}) {
    options.app.configure = registerTestScenes;
    std::ostringstream out, err;
    Outcome o;
    try {
        o.totals = runScenario(parseScenario(text, "t.scenario"), options, out, err);
    } catch (const ScenarioError& e) {
        ADD_FAILURE() << e.what();
    }
    // Read after the try block so that whatever was written before an exception is still returned.
    o.out = out.str();
    o.err = err.str();
    return o;
}

struct RunCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    const char* scenario;
    // Also selects which stream is searched for the expected output.
    int status;
    // Expectations that held before the run ended, so a failing row still shows how far it got.
    int passed;
    const char* output;  // expected in stdout (status 0/1) or stderr (status 2); "" for none
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the same namespace
// as RunCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class ScenarioRun : public ::testing::TestWithParam<RunCase> {};

// One body for every row. The streams are added to the messages because the status alone would not
// tell which command went wrong.
TEST_P(ScenarioRun, ChecksAndReports) {
    const RunCase& c = GetParam();
    const Outcome o = run(c.scenario);
    EXPECT_EQ(o.totals.status, c.status) << o.out << o.err;
    EXPECT_EQ(o.totals.passed, c.passed) << o.out << o.err;
    // A run ends at its first failed check or failed command, so the count is 1 for both status 1
    // and status 2 and never higher.
    EXPECT_EQ(o.totals.failed, c.status == 0 ? 0 : 1);
    const std::string& stream = c.status == 2 ? o.err : o.out;
    // Searching for an empty string succeeds at position 0, so rows with "" make no demand on the
    // output.
    EXPECT_NE(stream.find(c.output), std::string::npos) << "out: " << o.out << "\nerr: " << o.err;
    // A failed expectation is a result and belongs in stdout; stderr must stay empty unless a
    // command could not run.
    if (c.status != 2) {
        EXPECT_EQ(o.err, "");
    }
}

// Positions of Mover count frames, as it moves 1 along x per Update and the scene command already
// runs one frame. With the default frame time, "wait 0.5" is 30 frames, so FramesAndWait ends at 1
// + 2 + 30 = 33. "wait 0.026" is about 1.56 frames and rounds to 2, giving 3. In the key rows,
// "key Down" runs a frame by itself, while "key W down" and "key W up" take effect in the next
// frame. A lookup that finds nothing fails an expectation with status 1, but stops a command such
// as click with status 2.
const RunCase kRunCases[] = {
    {"TransformsHold", R"(scene Yard
expect position Yard/Crate 1 2 3
expect world-position Yard/Crate 1 2 3
expect scale Yard/Crate 1 1 1
expect rotation Yard/Crate 0 90 0
expect rotation Yard/Crate 360 -270 0
expect tag Yard/Crate Cargo
expect parent Yard/Crate Yard
expect parent Yard -
expect children Yard 7
expect scene Yard)",
     0, 10, ""},
    {"PositionFailureShowsWhatWasSeen", "scene Yard\nexpect position Yard/Crate 1 2 4\n", 1, 0,
     "FAIL t.scenario:2: expect position Yard/Crate 1 2 4: seen 1 2 3\n"},
    {"ToleranceWidensTheCheck", "scene Yard\nexpect position Yard/Crate 1 2 3.05 0.1\n", 0, 1, ""},
    {"DefaultToleranceIsTight", "scene Yard\nexpect position Yard/Crate 1 2 3.01\n", 1, 0,
     "seen 1 2 3"},
    {"RotationFailureShowsEuler", "scene Yard\nexpect rotation Yard/Crate 0 91 0\n", 1, 0,
     "seen 0 90 0"},
    {"RotationTolerance", "scene Yard\nexpect rotation Yard/Crate 0 91 0 1.01\n", 0, 1, ""},
    {"StopsAtTheFirstFailure", "scene Yard\nexpect scene Shed\nexpect scene Other\n", 1, 0,
     "FAIL t.scenario:2: expect scene Shed: seen Yard\n"},
    {"SceneBeforeAnyLoad", "expect scene Yard\n", 1, 0, "seen no scene"},
    {"StartRunsInTheSceneFrame",
     "scene Yard\nexpect log \"Start Crate\"\nexpect log-count \"Start Crate\" 1\n", 0, 2, ""},
    {"LogCountFailure", "scene Yard\nexpect log-count \"Start Crate\" 2\n", 1, 0, "seen 1"},
    {"MarkForgetsLogAndCalls", R"(scene Yard
expect call "ads.banner.show top smart" 1
mark
expect no-log "Start Crate"
expect no-call "ads.banner.show top smart"
expect call "ads.banner.show top smart")",
     1, 3, "FAIL t.scenario:6: expect call \"ads.banner.show top smart\": seen 0"},
    {"FramesAndWait", "scene Yard\nframes 2\nwait 0.5\nexpect position Yard/Mover 33 0 0\n", 0, 1,
     ""},
    {"WaitRoundsToFrames", "scene Yard\nwait 0.026\nexpect position Yard/Mover 3 0 0\n", 0, 1, ""},
    {"AxisIsHeld",
     "scene Yard\naxis Vertical -0.5\nframes 3\nexpect position Yard/Mover 4 0 -0.5\n", 0, 1, ""},
    // Keys reach the axes through the window's bindings: W and Down are the two ends of
    // "Vertical", so both held cancel; a lone press is down for one frame only.
    {"KeysHoldAxesThroughTheBindings", R"(scene Yard
key W down
frames 1
expect position Yard/Mover 2 0 1
key Down
expect position Yard/Mover 3 0 0
frames 1
expect position Yard/Mover 4 0 1
key W up
frames 1
expect position Yard/Mover 5 0 0)",
     0, 4, ""},
    {"WaitUnderTimeScaleZeroPassesRealTimeOnly", R"(scene Pause
wait 2
expect timescale 0
expect log "real tick"
expect no-log "game tick")",
     0, 3, ""},
    {"MoveSetsWorldPosition",
     "scene Yard\nmove Yard/Truck 4 5 6\nexpect world-position Yard/Truck 4 5 6\n", 0, 1, ""},
    {"ActivateAndDeactivate", R"(scene Yard
expect active Yard/Shelf false
activate Yard/Shelf
expect active Yard/Shelf true
deactivate Yard/Crate
expect active Yard/Crate false
expect exists Yard/Shelf/Box true
expect exists Yard/Nothing false)",
     0, 5, ""},
    {"ActiveOfMissingObject", "scene Yard\nexpect active Yard/Nothing true\n", 1, 0,
     "seen no object"},
    {"EnabledByTypeName",
     "scene Yard\nexpect enabled Yard/Gate BoxCollider true\nexpect enabled Yard/Crate BoxCollider "
     "true\n",
     1, 1, "seen no BoxCollider"},
    {"TouchAndLeave", R"(scene Yard
touch Yard/Gate Yard/Truck
leave Yard/Gate Yard/Truck
expect log "Gate enter Truck"
expect log "Truck enter Gate"
expect log "Gate exit Truck"
expect log "Truck exit Gate")",
     0, 4, ""},
    {"TouchOnAnInactiveObjectDoesNothing",
     "scene Yard\ndeactivate Yard/Truck\ntouch Yard/Gate Yard/Truck\nexpect no-log \"Gate enter "
     "Truck\"\n",
     0, 1, ""},
    {"TouchOnADisabledColliderDoesNothing", R"(scene Yard
set Yard/Gate BoxCollider enabled false
touch Yard/Gate Yard/Truck
expect no-log "Gate enter Truck"
expect no-log "Truck enter Gate")",
     0, 2, ""},
    {"TouchNeedsColliders", "scene Yard\ntouch Yard/Gate Yard/Crate\n", 2, 0,
     "t.scenario:2: no collider on \"Yard/Crate\""},
    {"SetAndExpectFields", R"(scene Yard
set Yard/Sign Text text "Keep out"
expect text Yard/Sign "Keep out"
expect field Yard/Sign Text text "Keep out"
expect field Yard/Sign Text text "\"Keep out\""
set Yard/Gate BoxCollider size [2,2.5,2]
expect field Yard/Gate BoxCollider size [2,2.5,2.0004]
expect field Yard/Sign Text fontSize 24)",
     0, 5, ""},
    {"FieldFailureShowsJson", "scene Yard\nexpect field Yard/Gate BoxCollider size [1,1,2]\n", 1, 0,
     "seen [1,1,1]"},
    {"TextFailureShowsTheText", "scene Yard\nexpect text Yard/Sign Dog\n", 1, 0, "seen \"Dig\""},
    {"FieldOfAMissingComponentFails", "scene Yard\nexpect field Yard/Crate Text text x\n", 1, 0,
     "seen no Text"},
    {"ClickRunsBindingsOnlyWhenInteractable", R"(scene Yard
set Yard/Press Button onClick "[{\"target\": \"Yard/Sign\", \"component\": \"AudioSource\", \"op\": \"play\"}]"
click Yard/Press
expect call "audio.play Yard/Sign" 1
set Yard/Press Button interactable false
click Yard/Press
expect call "audio.play Yard/Sign" 1)",
     0, 2, ""},
    {"CallRunsAnOperation",
     "scene Yard\ncall Yard/Sign AudioSource play\nexpect call \"audio.play Yard/Sign\" 1\n", 0, 1,
     ""},
    {"CallWithWrongArguments", "scene Yard\ncall Yard/Sign AudioSource play 1\n", 2, 0,
     "t.scenario:2: AudioSource.play: expected 0 arguments, got 1"},
    {"SetUnknownField", "scene Yard\nset Yard/Sign Text size 1\n", 2, 0,
     "t.scenario:2: Text.size: Text has no field \"size\""},
    {"SetWrongKind", "scene Yard\nset Yard/Sign Text fontSize big\n", 2, 0,
     "t.scenario:2: Text.fontSize: "},
    {"SetUnknownType", "scene Yard\nset Yard/Sign Txet text x\n", 2, 0,
     "unknown component type `Txet`"},
    {"SetOnAnObjectWithoutTheType", "scene Yard\nset Yard/Crate Text text x\n", 2, 0,
     "no Text on \"Yard/Crate\""},
    {"ClickWithoutButton", "scene Yard\nclick Yard/Sign\n", 2, 0, "no Button on \"Yard/Sign\""},
    {"PrefsAreStored", R"(pref level 3
expect pref level 3
expect no-pref other
expect pref other 1)",
     1, 2, "FAIL t.scenario:4: expect pref other 1: seen none"},
    {"NoPrefFailureShowsTheValue", "pref level 3\nexpect no-pref level\n", 1, 0, "seen 3"},
    {"TimescaleStartsAtOne", "expect timescale 1\nexpect timescale 0\n", 1, 1, "seen 1"},
    {"CommandOnMissingObjectStops", "scene Yard\nclick Yard/Nothing\nexpect scene Yard\n", 2, 0,
     "t.scenario:2: no object at path \"Yard/Nothing\""},
    {"UnknownSceneStops", "scene Nowhere\n", 2, 0, "t.scenario:1: no scene named \"Nowhere\""},
    {"AScriptsFailedLoadStopsTheFrames", "scene Exit\nframes 5\nexpect scene Exit\n", 2, 0,
     "t.scenario:2: no scene named \"Nowhere\""},
};

// Names each test after its row instead of its index, so a single scenario can be picked with a
// filter and keeps its name when rows are added.
INSTANTIATE_TEST_SUITE_P(Cases, ScenarioRun, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScenarioPrint, WritesLogCallsAndTree) {
    // Mover stands at 2 because the scene command and "frames 1" each run one frame. The mark
    // comes after the Start messages and the recorded ad call, which is why both prints are empty.
    const Outcome o = run("scene Yard\nmark\nframes 1\nprint log\nprint calls\nprint tree\n");
    EXPECT_EQ(o.totals.status, 0) << o.err;
    // Nothing new in the log or the journal since the mark: only the tree.
    EXPECT_EQ(o.out,
              "Yard\n"
              "  Crate #Cargo at 1 2 3 [Reporter]\n"
              "  Mover at 2 0 0 [Mover]\n"
              "  Gate [BoxCollider, Reporter]\n"
              "  Truck [BoxCollider, Reporter]\n"
              "  Shelf (inactive)\n"
              "    Box\n"
              "  Sign [Text, AudioSource]\n"
              "  Press [Button]\n");
}

TEST(ScenarioVerbose, EchoesCommandsLogLinesAndCalls) {
    RunnerOptions options;
    options.verbose = true;
    const Outcome o = run("scene Yard\nexpect scene Yard\n", options);
    // These searches check that the lines are present, not their order. The log line comes from
    // Crate's Reporter and the call from Mover's Start, both run by the first command.
    EXPECT_NE(o.out.find("t.scenario:1: scene Yard\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("  log: Start Crate\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("  call: ads.banner.show top smart\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("t.scenario:2: expect scene Yard\n"), std::string::npos) << o.out;
}

TEST(ScenarioDt, FrameTimeSetsWhatAWaitIs) {
    RunnerOptions options;
    // One second is then 10 frames, and with the frame of the scene command Mover reaches 11. The
    // float 0.1f is slightly above 0.1, so the exact quotient lies just under 10 and has to be
    // rounded, not cut off.
    options.app.frameSeconds = 0.1f;
    const Outcome o = run("scene Yard\nwait 1\nexpect position Yard/Mover 11 0 0\n", options);
    EXPECT_EQ(o.totals.status, 0) << o.out << o.err;
}

// ---- files ----

class ScenarioFiles : public ::testing::Test {
protected:
    // One folder per test: CTest runs the cases of a suite in parallel processes.
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "scenario_files" /
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        // Clears what an earlier run of the same test left behind; an old store file would
        // otherwise carry its values into this one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // Returns the full path, since the runner repeats it in its messages and the tests search for
    // it there.
    std::string write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = dir / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the runner opens the file.
        std::ofstream(p) << text;
        return p.string();
    }
    // Replaces out and err on each call, so expectations on them must come before the next call in
    // the same test.
    int runFiles(const std::vector<std::string>& files, RunnerOptions options = {}) {
        options.app.configure = registerTestScenes;
        std::ostringstream o, e;
        const int status = runScenarioFiles(files, options, o, e);
        out = o.str();
        err = e.str();
        return status;
    }
    std::string out, err;
};

TEST_F(ScenarioFiles, TotalsSumOverFilesAndTheWorstStatusWins) {
    // Contributes 2 passed checks to each total below.
    const std::string pass =
        write("pass.scenario", "scene Yard\nexpect scene Yard\nexpect tag Yard/Crate Cargo\n");
    // Contributes 1 passed and 1 failed.
    const std::string fail =
        write("fail.scenario", "scene Yard\nexpect scene Yard\nexpect scene Shed\n");
    // Malformed because "expect scene" lacks the scene's name; its valid first line must not run
    // either.
    const std::string bad = write("bad.scenario", "scene Yard\nexpect scene\n");

    EXPECT_EQ(runFiles({pass, fail}), 1);
    EXPECT_TRUE(out.ends_with("3 passed, 1 failed\n")) << out;

    EXPECT_EQ(runFiles({pass, pass}), 0);
    EXPECT_TRUE(out.ends_with("4 passed, 0 failed\n")) << out;

    // A malformed file runs nothing and counts as one failure; the others still run.
    EXPECT_EQ(runFiles({bad, fail, pass}), 2);
    // The fail file gives 1 and the pass file 2 passed checks; the failures are the one in the
    // fail file and the malformed file itself.
    EXPECT_TRUE(out.ends_with("3 passed, 2 failed\n")) << out;
    EXPECT_NE(err.find(bad + ":2: too few arguments"), std::string::npos) << err;

    // An unreadable file ranks with a malformed one: status 2 and a message, not a skipped entry.
    EXPECT_EQ(runFiles({(dir / "missing.scenario").string()}), 2);
    EXPECT_NE(err.find("missing.scenario: cannot be read"), std::string::npos) << err;
}

TEST_F(ScenarioFiles, EachFileGetsAFreshStoreUnlessOneIsGiven) {
    const std::string first = write("first.scenario", "pref level 7\nexpect pref level 7\n");
    const std::string second = write("second.scenario", "expect no-pref level\n");
    // The second file passes only if the level stored by the first is gone.
    EXPECT_EQ(runFiles({first, second}), 0) << out << err;

    RunnerOptions shared;
    // With a path given, both files open the same store in list order, so the second now sees the
    // 7 and its check fails.
    shared.app.storePath = dir / "store.kv";
    EXPECT_EQ(runFiles({first, second}, shared), 1);
    EXPECT_NE(out.find("FAIL " + second + ":1: expect no-pref level: seen 7"), std::string::npos)
        << out;
}

// The log, the journal and the held axes span the restart; the store is reopened from its
// file; the app starts again from the first scene of the list.
TEST_F(ScenarioFiles, RestartKeepsTheStoreAndStartsFromTheFirstScene) {
    // Has to exist before the next line, as an output stream does not create folders.
    std::filesystem::create_directories(dir / "content");
    std::ofstream(dir / "content" / "scenes.json") << R"({"scenes": ["Shed", "Yard"]})";
    // Shed's Counter adds 1 to the stored "starts" without flushing, so reading 2 after the second
    // restart needs the first 1 to have reached the file. Its static count is reset on each
    // restart instead, so the log holds "starts 1" twice and no "starts 2". Mover at z 1 shows the
    // axis set before the restart still held.
    const std::string file = write("restart.scenario", R"(scene Yard
pref level 2
axis Vertical 1
restart
expect scene Shed
expect pref level 2
expect pref starts 1
expect log "starts 1"
expect call "ads.banner.show top smart" 1
scene Yard
expect position Yard/Mover 1 0 1
restart
expect pref starts 2
expect log-count "starts 1" 2
expect no-log "starts 2"
)");
    RunnerOptions options;
    options.app.contentDir = dir / "content";
    EXPECT_EQ(runFiles({file}, options), 0) << out << err;
    // Confirms that all nine expectations ran and the scenario did not end early.
    EXPECT_TRUE(out.ends_with("9 passed, 0 failed\n")) << out;
}

}  // namespace
}  // namespace digsite::testing
