/*
 * Checks how JSON content turns into live objects: single field values first, then whole scenes
 * with prefabs, parts and button bindings, then the checker that lists the faults of a folder. The
 * Content fixture owns a type registry and an engine, and its Probe script has a field of each
 * kind plus operations to call. Probe also records each Awake in a shared trace, which shows that
 * failed or inactive content never ran a hook. Scene text comes from three places: temporary
 * folders written by the tests, the fixture folders, and the shipped content. Error texts are
 * compared in full, so a changed wording, pointer or order fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "game/script_types.h"
#include "platform/content/content_check.h"
#include "platform/content/scene_loader.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/animator.h"
#include "platform/services/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace digsite::testing {
namespace {

namespace fs = std::filesystem;

// Set by the build as a macro. The tests use its "yard" and "broken" folders.
const fs::path kFixtures = DIGSITE_CONTENT_FIXTURES;

// One list for the whole test program, made on first use. It outlives each test, so Content's
// constructor empties it.
std::vector<std::string>& hookTrace() {
    static std::vector<std::string> trace;
    return trace;
}

// A script with a field of every kind, a private one among them, and a few operations.
class Probe : public Behaviour {
    DIGSITE_COMPONENT(Probe)
public:
    int count = 0;
    float speed = 1.0f;
    bool armed = false;
    std::string label;
    glm::vec3 offset{0.0f};
    glm::vec4 tint{1.0f};
    // Dereferencing an empty Ref throws MissingReference with the field's name, which Poke relies
    // on.
    Ref<GameObject> buddy;
    Ref<Text> display;
    std::string icon;
    std::string shape = "box";
    std::vector<int> steps;
    std::vector<Ref<GameObject>> route;
    // Not described to the registry: content cannot reach it, and the tests read it from C++.
    std::string lastCall;

    // The path shows which object woke, and the order of the entries shows when.
    void Awake() override { hookTrace().push_back("Awake:" + gameObject().path()); }
    void Add(int n) { count += n; }
    void Reset() { count = 0; }
    // The name is read before anything is stored, so an empty reference throws and leaves lastCall
    // and buddy as they were. With "why not" and the object A/B, lastCall becomes "why not B".
    void Follow(const std::string& why, Ref<GameObject> whom) {
        lastCall = why + " " + whom->name();
        buddy = whom;
    }
    // Adds the private field, so a count of 8 gives 8 + 7 = 15.
    int Total() const { return count + secret_; }
    // Uses buddy without checking it first, so an empty reference makes this operation fail; the
    // error tests use it for that.
    void Poke() { lastCall = "poked " + buddy->name(); }

    // Ties the names used in content to members. Being a static member it can also name the
    // private secret_. asset() and choice() both store a text, but a choice accepts only the
    // listed words, and an asset name can be matched against files by the checker. The operations
    // cover no, one and two arguments, a returned value, and a lambda that takes the component
    // itself.
    static void describe(TypeBuilder<Probe>& type) {
        type.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("armed", &Probe::armed)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("buddy", &Probe::buddy)
            .field("display", &Probe::display)
            .asset("icon", &Probe::icon)
            .choice("shape", &Probe::shape, {"box", "ball"})
            .field("steps", &Probe::steps)
            .field("route", &Probe::route)
            .field("secret", &Probe::secret_)
            .op("Add", &Probe::Add)
            .op("Reset", &Probe::Reset)
            .op("Follow", &Probe::Follow)
            .op("Total", &Probe::Total)
            .op("Poke", &Probe::Poke)
            .op("Double", [](Probe& p) { p.count *= 2; });
    }

private:
    // Not zero, so Total shows whether the private field was really included.
    int secret_ = 7;
};

class Content : public ::testing::Test {
protected:
    // The trace is emptied because it still holds the entries of earlier tests in the same run.
    Content() {
        registerBuiltinTypes(types);
        types.add<Probe>();
        hookTrace().clear();
    }

    // Throws after recording the failure, because a function returning a reference cannot use the
    // fatal ASSERT checks, which need a void function. Objects are found by full path, inactive
    // ones too.
    Probe& probeAt(const std::string& path) {
        GameObject* o = engine.findPath(path);
        EXPECT_NE(o, nullptr) << path;
        auto* p = o ? o->getComponent<Probe>() : nullptr;
        if (!p) throw std::runtime_error("no Probe at " + path);
        return *p;
    }
    // Both the object and the component must exist; neither lookup is checked before it is
    // dereferenced.
    Json field(const std::string& path, const std::string& type, const std::string& name) {
        return types.read(*types.findOn(*engine.findPath(path), type), name);
    }

    // Declared before the engine: components keep pointers into the registry.
    TypeRegistry types;
    // Members are destroyed in reverse order, so the engine and its components go while the
    // registry still stands.
    Engine engine;
};

// ---- values: every kind written as content writes it and read back ----

class Values : public Content {
protected:
    // A carries a Text so that it can be the target of display, and B is inactive to show that
    // paths still reach it. P gets one component of each type the tables write to, created by type
    // name as content would do it.
    Values() {
        GameObject& a = engine.createObject("A");
        a.addComponent<Text>();
        engine.createObject("B", &a).setActive(false);
        GameObject& p = engine.createObject("P");
        p.addComponent(types.find("Probe")->create());
        p.addComponent(types.find("Animator")->create());
        p.addComponent(types.find("Button")->create());
        p.addComponent(types.find("Rigidbody")->create());
        p.addComponent(types.find("BoxCollider")->create());
    }
    // LiveReferences looks paths up among the engine's existing objects, so a target must already
    // be there when the value is written.
    void write(const std::string& type, const std::string& name, const Json& value) {
        LiveReferences references(engine);
        types.write(*types.findOn(*engine.findPath("P"), type), name, value, references);
    }
};

TEST_F(Values, EveryKindReadsBackAsWritten) {
    struct Case {
        const char* type;
        const char* field;
        Json written;
        Json read;
    };
    // Most values come back as written; the others show a normal form. 4.0 is accepted as the
    // integer 4, colours come back in lower case with the alpha part only when it is not full, and
    // freeze names come back in a fixed order, with FreezeAll spread into its six names. 0.1 has
    // no exact float, yet it must read back equal to the 0.1 that was written.
    const Case cases[] = {
        {"Probe", "count", 5, 5},
        {"Probe", "count", 4.0, 4},
        {"Probe", "speed", 0.1, 0.1},
        {"Probe", "armed", true, true},
        {"Probe", "label", "lockOne", "lockOne"},
        {"Probe", "offset", {1, 2.5, -3}, {1, 2.5, -3}},
        {"Probe", "tint", "#FF000080", "#ff000080"},
        {"Probe", "tint", "#00ff00", "#00ff00"},
        {"Probe", "buddy", "A/B", "A/B"},  // inactive objects are found too
        {"Probe", "buddy", nullptr, nullptr},
        {"Probe", "display", "A", "A"},
        {"Probe", "icon", "marker", "marker"},
        {"Probe", "shape", "ball", "ball"},
        {"Probe", "steps", {3, 1, 2}, {3, 1, 2}},
        {"Probe", "route", {"A", "A/B", "A"}, {"A", "A/B", "A"}},
        {"Probe", "secret", 9, 9},
        {"Probe", "enabled", false, false},
        {"Animator", "bools", {{"dig", true}, {"lift", false}}, {{"dig", true}, {"lift", false}}},
        {"Animator", "states", {"Idle", "Dig"}, {"Idle", "Dig"}},
        {"Rigidbody",
         "constraints",
         {"FreezeRotationY", "FreezePositionX"},
         {"FreezePositionX", "FreezeRotationY"}},
        {"Rigidbody",
         "constraints",
         {"FreezeAll"},
         {"FreezePositionX", "FreezePositionY", "FreezePositionZ", "FreezeRotationX",
          "FreezeRotationY", "FreezeRotationZ"}},
        {"Rigidbody", "constraints", Json::array(), Json::array()},
        {"Rigidbody", "mass", 1200, 1200},
        {"Button", "onClick",
         Json::array({{{"target", "P"}, {"component", "Probe"}, {"op", "Add"}, {"arg", 2}}}),
         Json::array({{{"target", "P"}, {"component", "Probe"}, {"op", "Add"}, {"arg", 2}}})},
    };
    // The cases share one P and run in order, each writing over the last, so a row for a field
    // that already has a value must replace it: the path in buddy gives way to null.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.written.dump());
        write(c.type, c.field, c.written);
        EXPECT_EQ(field("P", c.type, c.field), c.read);
    }
}

// The text before the colon points into the written value: "/" is the value itself, "/1" the
// second entry of a list, "/dig" a key of an object.
TEST_F(Values, WrongValuesNameWhatWasExpected) {
    struct Case {
        const char* field;
        Json written;
        const char* error;
        // Placed last with a default, so rows about Probe can leave it out.
        const char* type = "Probe";
    };
    // The extreme numbers are ones a float can still hold: 3e38 and 3.4e38 are just under its
    // maximum, and 1e-45 is about its smallest positive value. They must therefore be stopped by
    // the range of the field and not by a failed conversion. 1000000000000 is a whole number but
    // does not fit 32 bits.
    const Case cases[] = {
        {"count", "x", "/: expected an integer, got \"x\""},
        {"count", 1.5, "/: expected an integer, got 1.5"},
        {"count", std::int64_t{1000000000000},
         "/: expected an integer from -2147483648 to 2147483647, got 1000000000000"},
        {"speed", true, "/: expected a number, got true"},
        {"armed", 1, "/: expected true or false, got 1"},
        {"label", nullptr, "/: expected a text, got null"},
        {"offset", {1, 2}, "/: expected [x, y, z], got a list"},
        {"offset", {1, "2", 3}, "/1: expected a number, got \"2\""},
        {"tint", "#12345", "/: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12345\""},
        {"tint", "#12345g", "/: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12345g\""},
        {"buddy", "", "/: expected a path or null, got \"\""},
        {"buddy", "Nope", "/: no object at path \"Nope\""},
        {"display", "A/B", "/: object \"A/B\" has no Text component"},
        {"shape", "cube", "/: expected one of \"box\", \"ball\", got \"cube\""},
        {"steps", {1, "x"}, "/1: expected an integer, got \"x\""},
        {"route", {"A", "Gone"}, "/1: no object at path \"Gone\""},
        {"spead", 1, "/: Probe has no field \"spead\""},
        {"mass", 0, "/: expected a number from 0.001 to 1000000 (kilograms), got 0", "Rigidbody"},
        {"mass", 1e-45, "/: expected a number from 0.001 to 1000000 (kilograms), got 1e-45",
         "Rigidbody"},
        {"mass", 3e38, "/: expected a number from 0.001 to 1000000 (kilograms), got 3e+38",
         "Rigidbody"},
        {"size",
         {-1, -1, -1},
         "/0: expected a positive number up to 20000 (metres), got -1",
         "BoxCollider"},
        {"size",
         {1, 0, 1},
         "/1: expected a positive number up to 20000 (metres), got 0",
         "BoxCollider"},
        {"center",
         {0, 0, 3.4e38},
         "/2: expected a number from -10000 to 10000 (metres), got 3.4e+38",
         "BoxCollider"},
        {"constraints",
         {"FreezeSideways"},
         "/0: expected a freeze name such as \"FreezePositionX\", got \"FreezeSideways\"",
         "Rigidbody"},
        {"bools", {{"dig", 1}}, "/dig: expected true or false, got 1", "Animator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.written.dump());
        try {
            // The write has to throw. Reaching the next line means that the value was accepted,
            // which is recorded as a failure of this row while the remaining rows still run.
            write(c.type, c.field, c.written);
            ADD_FAILURE() << "no error";
        } catch (const ContentValueError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

// Arguments are a list, converted by the same rules as field values, so a path can be passed where
// the operation takes a reference.
TEST_F(Values, OperationsTakeContentValuesAsArguments) {
    Probe& p = probeAt("P");
    LiveReferences references(engine);
    types.call(p, "Add", {4}, references);
    types.call(p, "Double", Json::array(), references);
    // Add makes 0 + 4 = 4, then Double makes 8.
    EXPECT_EQ(p.count, 8);
    types.call(p, "Follow", {"why not", "A/B"}, references);
    EXPECT_EQ(p.lastCall, "why not B");
    EXPECT_EQ(types.call(p, "Total", Json::array(), references), 15);  // count + the private 7

    // In turn: too few arguments, a text where an integer is needed, a path that leads nowhere,
    // and an unknown operation.
    EXPECT_THROW(types.call(p, "Add", Json::array(), references), ContentValueError);
    EXPECT_THROW(types.call(p, "Add", {"4"}, references), ContentValueError);
    EXPECT_THROW(types.call(p, "Follow", {"x", "Nowhere"}, references), ContentValueError);
    EXPECT_THROW(types.call(p, "Fly", Json::array(), references), ContentValueError);
    // The failed calls changed nothing: the arguments are rejected before the operation runs.
    EXPECT_EQ(p.count, 8);
}

// P's Probe was created through the registry and its buddy was never set. The message must carry
// the registered field name, so that a content author can find the empty field.
TEST_F(Values, CreatedComponentsNameTheirEmptyReferences) {
    try {
        probeAt("P").Poke();
        ADD_FAILURE() << "an empty reference was dereferenced";
    } catch (const MissingReference& e) {
        EXPECT_STREQ(e.what(), "field `buddy` is empty or destroyed");
    }
}

TEST_F(Values, ReferenceReadsNullOnceItsTargetIsDestroyed) {
    write("Probe", "route", {"A/B"});
    write("Probe", "buddy", "A/B");
    engine.destroy(*engine.findPath("A/B"));
    // destroy() takes effect at the end of the frame, so one frame has to pass before the
    // references read as empty.
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(field("P", "Probe", "buddy"), nullptr);
    // The list keeps its length: the lost target leaves null in its place and the entry is not
    // dropped.
    EXPECT_EQ(field("P", "Probe", "route"), Json::array({nullptr}));
}

// ---- scene files: each error class gives one line naming file and pointer ----

class SceneErrors : public Content {
protected:
    // One folder name for the whole fixture, so SetUp clears whatever an earlier test or an
    // aborted run left in it.
    fs::path dir = fs::path(::testing::TempDir()) / "digsite_scene_errors";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and the
    // loader reads the full text. The folder must already exist; SetUp creates only scenes and
    // prefabs.
    void put(const std::string& relative, const std::string& text) {
        std::ofstream(dir / relative) << text;
    }
    // Put into normal form so that the text equals the path as the loader prints it.
    std::string file(const std::string& relative) {
        return (dir / relative).lexically_normal().string();
    }
};

TEST_F(SceneErrors, EachFaultIsOneLineWithFileAndPointer) {
    struct Case {
        const char* name;
        // Mostly prefab files, each given by its path under the content folder and its text.
        std::map<std::string, std::string> files;  // besides scenes/T.json
        std::string scene;
        std::vector<std::pair<std::string, std::string>> errors;  // file, "pointer: message"
    };
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    std::string deepPointer;
    // The outermost list has an empty pointer, so 256 steps of "/0" lead to the list at level 257,
    // the first one beyond the limit. The 300 brackets go deep enough to reach it.
    for (int i = 0; i < 256; ++i) deepPointer += "/0";
    // Each case expects exactly one error, which also says what is not an error: the case with the
    // position beyond the world has a scale of zero, and that passes. A fault inside a prefab is
    // reported once against the prefab's file, although the scene uses the prefab twice. A cycle
    // is reported at the reference that closes the loop, so A > B > A names the file of B.
    const Case cases[] = {
        {"trailing comma",
         {},
         R"({ "objects": [ { "name": "A" }, ] })",
         {{"scenes/T.json",
           "/: not valid JSON: at line 1, column 33: syntax error while parsing value - unexpected "
           "']'; expected '[', '{', or a literal"}}},
        {"comment",
         {},
         "{ /* hi */ \"objects\": [] }",
         {{"scenes/T.json",
           "/: not valid JSON: at line 1, column 3: syntax error while parsing object key - "
           "invalid "
           "literal; last read: '{ /'; expected string literal"}}},
        {"too deep",
         {},
         deep,
         {{"scenes/T.json", deepPointer + ": nested more than 256 levels deep"}}},
        {"not a scene",
         {},
         "[]",
         {{"scenes/T.json", "/: expected a scene { \"objects\": [ OBJECT, ... ] }, got a list"}}},
        {"unknown scene key",
         {},
         R"({ "object": [] })",
         {{"scenes/T.json", "/object: unknown key \"object\" (a scene has only \"objects\")"}}},
        {"unknown object key",
         {},
         R"({ "objects": [ { "name": "A", "colour": "red" } ] })",
         {{"scenes/T.json", "/objects/0/colour: unknown key \"colour\" of an object"}}},
        {"duplicate key",
         {},
         R"({ "objects": [ { "name": "X" }, { "name": "A", "name": "B" } ] })",
         {{"scenes/T.json", "/objects/1/name: the key \"name\" appears twice"}}},
        {"no name",
         {},
         R"({ "objects": [ { "tag": "Player" } ] })",
         {{"scenes/T.json", "/objects/0: an object needs a \"name\""}}},
        {"slash in name",
         {},
         R"({ "objects": [ { "name": "A/B" } ] })",
         {{"scenes/T.json",
           "/objects/0/name: expected a name (a text without \"/\"), got \"A/B\""}}},
        {"sibling names",
         {},
         R"({ "objects": [ { "name": "A", "children": [ { "name": "C" }, { "name": "C" } ] } ] })",
         {{"scenes/T.json", "/objects/0/children/1/name: a sibling is already named \"C\""}}},
        {"wrong kind",
         {},
         R"({ "objects": [ { "name": "A", "components": [ { "type": "Text", "fontSize": "big" } ] } ] })",
         {{"scenes/T.json", "/objects/0/components/0/fontSize: expected an integer, got \"big\""}}},
        {"wrong transform",
         {},
         R"({ "objects": [ { "name": "A", "position": [0, 1] } ] })",
         {{"scenes/T.json", "/objects/0/position: expected [x, y, z], got a list"}}},
        {"position beyond the world",
         {},
         R"({ "objects": [ { "name": "A", "position": [0, 3.4e38, 0], "scale": [0, 0, 0] } ] })",
         {{"scenes/T.json",
           "/objects/0/position/1: expected a number from -10000 to 10000 (metres), got "
           "3.4e+38"}}},
        {"unknown type",
         {},
         R"({ "objects": [ { "name": "A", "components": [ { "type": "Rendrer" } ] } ] })",
         {{"scenes/T.json", "/objects/0/components/0/type: unknown component type \"Rendrer\""}}},
        {"unknown field",
         {},
         R"({ "objects": [ { "name": "A", "components": [ { "type": "Renderer", "colour": "#fff" } ] } ] })",
         {{"scenes/T.json", "/objects/0/components/0/colour: Renderer has no field \"colour\""}}},
        {"dangling path",
         {},
         R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "buddy": "Level2/Lodaer" } ] } ] })",
         {{"scenes/T.json", "/objects/0/components/0/buddy: no object at path \"Level2/Lodaer\""}}},
        {"missing component",
         {},
         R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "display": "A" } ] } ] })",
         {{"scenes/T.json",
           "/objects/0/components/0/display: object \"A\" has no Text component"}}},
        {"binding to a missing op",
         {},
         R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe" }, { "type": "Button", "onClick": [ { "target": "A", "component": "Probe", "op": "Fly" } ] } ] } ] })",
         {{"scenes/T.json",
           "/objects/0/components/1/onClick/0/op: Probe has no operation \"Fly\""}}},
        {"binding to a missing component",
         {},
         R"({ "objects": [ { "name": "A", "components": [ { "type": "Button", "onClick": [ { "target": "A", "component": "Probe", "op": "Add", "arg": 1 } ] } ] } ] })",
         {{"scenes/T.json",
           "/objects/0/components/0/onClick/0/target: object \"A\" has no Probe component"}}},
        {"binding arg to an op without one",
         {},
         R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe" }, { "type": "Button", "onClick": [ { "target": "A", "component": "Probe", "op": "Reset", "arg": 1 } ] } ] } ] })",
         {{"scenes/T.json",
           "/objects/0/components/1/onClick/0/arg: Probe.Reset takes no int argument"}}},
        {"missing prefab",
         {},
         R"({ "objects": [ { "prefab": "Nope" } ] })",
         {{"scenes/T.json",
           "/objects/0/prefab: no prefab \"Nope\" (PREFABS/Nope.json does not exist)"}}},
        {"error inside a prefab",
         {{"prefabs/Box.json", R"({ "name": "Box", "scale": [1, 1, "x"] })"}},
         R"({ "objects": [ { "prefab": "Box" }, { "name": "Other", "prefab": "Box" } ] })",
         {{"prefabs/Box.json", "/scale/2: expected a number, got \"x\""}}},
        {"prefab path outside its root",
         {{"prefabs/Box.json",
           R"({ "name": "Box", "components": [ { "type": "Probe", "buddy": "Lid" } ] })"}},
         R"({ "objects": [ { "prefab": "Box" } ] })",
         {{"prefabs/Box.json",
           "/components/0/buddy: no object at path \"Lid\" (a prefab's paths start at its root "
           "\"Box\")"}}},
        {"prefab cycle",
         {{"prefabs/A.json", R"({ "name": "A", "children": [ { "prefab": "B" } ] })"},
          {"prefabs/B.json", R"({ "name": "B", "children": [ { "prefab": "A" } ] })"}},
         R"({ "objects": [ { "prefab": "A" } ] })",
         {{"prefabs/B.json", "/children/0/prefab: prefab \"A\" contains itself (A > B > A)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand for each case as well, so that a prefab file written for one case cannot
        // satisfy or disturb the next.
        SetUp();
        for (const auto& [relative, text] : c.files) put(relative, text);
        put("scenes/T.json", c.scene);
        std::vector<std::string> expected;
        for (const auto& [relative, error] : c.errors) {
            std::string e = error;
            // The table writes PREFABS where the message has the folder's path, which is known
            // only at run time. The 7 is the length of that word, so "PREFABS/Nope.json" becomes
            // the full path with "/Nope.json" kept.
            if (const auto at = e.find("PREFABS"); at != std::string::npos)
                e.replace(at, 7, (dir / "prefabs").lexically_normal().string());
            expected.push_back(file(relative) + ": " + e);
        }
        // The engine is shared by all cases, so the count is taken anew before each build.
        const std::size_t objectsBefore = engine.objectCount();
        ContentBuild build = SceneLoader(types, dir).buildScene(engine, "T");
        EXPECT_EQ(build.errors, expected);
        // A faulty scene gives no roots at all, not even those built before the fault was met.
        EXPECT_TRUE(build.roots.empty());
        engine.runFrame(1.0f / 60);  // the discarded objects go at the end of the frame
        EXPECT_EQ(engine.objectCount(), objectsBefore);
        // Several cases hold an active Probe without a fault of its own. It must not wake either,
        // because hooks wait until the whole scene has proved valid.
        EXPECT_TRUE(hookTrace().empty());
    }
}

// ---- scenes from files: prefabs, references, the scene manager ----

class Yard : public Content {
protected:
    // install() connects the loader to the engine's scene manager, so the tests can load the
    // yard's scenes by name.
    Yard() : loader(types, kFixtures / "yard") { loader.install(engine); }
    SceneLoader loader;
};

TEST_F(Yard, PrefabInstancesTakeTheirOverridesAndKeepTheirOwnReferences) {
    // A failed load writes its reason to the log, so the last line is shown when this check stops
    // the test.
    ASSERT_TRUE(engine.scenes().loadNow("Yard")) << engine.log().lines().back();
    GameObject& excavator = *engine.findPath("Level1/Excavator");
    EXPECT_EQ(excavator.tag(), "Player");                      // from the prefab
    EXPECT_EQ(excavator.localPosition(), glm::vec3(5, 0, 0));  // overridden
    EXPECT_EQ(excavator.find("Arm")->localPosition(), glm::vec3(0, 1, 1));
    EXPECT_EQ(excavator.find("Arm/Bucket")->localScale(), glm::vec3(2));  // nested override
    EXPECT_FALSE(excavator.find("Cab")->isActive());
    EXPECT_EQ(excavator.childCount(), 3);  // Arm, Cab and the added Light

    // The override wrote into the prefab's Probe instead of adding a second one.
    EXPECT_EQ(excavator.getComponents<Probe>().size(), 1u);
    EXPECT_EQ(field("Level1/Excavator", "Probe", "count"), 3);
    EXPECT_EQ(field("Level1/Excavator", "Probe", "speed"), 2);
    EXPECT_EQ(field("Level1/Excavator", "Probe", "display"), "UI/Score");
    EXPECT_EQ(field("Level1/Excavator", "BoxCollider", "size"), Json({2, 2, 4}));
    EXPECT_NE(excavator.getComponent<AudioSource>(), nullptr);
    EXPECT_EQ(field("Level1/Excavator/Light", "Renderer", "mesh"), "sphere");

    // A prefab's paths name the instance's own objects, whatever the instance is called.
    EXPECT_EQ(field("Level1/Excavator", "Probe", "buddy"), "Level1/Excavator/Arm/Bucket");
    // Excavator and Spare each point into their own copy of the arm, not both into the first one
    // built.
    EXPECT_EQ(field("Level1/Spare", "Probe", "buddy"), "Level1/Spare/Arm/Bucket");
    EXPECT_EQ(field("Level1/Spare/Cab", "Renderer", "mesh"), "box");
    EXPECT_NE(engine.findPath("Level1/Marker"), nullptr);  // unnamed instance: the prefab's name
}

TEST_F(Yard, ReferencesReachInactiveObjectsAndLaterRoots) {
    ASSERT_TRUE(engine.scenes().loadNow("Yard"));
    EXPECT_EQ(field("Level1/Watcher", "Probe", "buddy"), "Level1/Hidden/Deep");
    // UI is a root of its own that comes after Level1, so paths can be resolved only once all the
    // roots have been built.
    EXPECT_EQ(field("Level1/Watcher", "Probe", "route"), Json({"Level1/Hidden", "UI/Play"}));
    // Objects under the inactive Spare were built but never woken.
    EXPECT_EQ(hookTrace(),
              (std::vector<std::string>{"Awake:Level1/Excavator", "Awake:Level1/Watcher"}));
}

TEST_F(Yard, ButtonRunsItsBindingsOnlyWhenItCanBePressed) {
    ASSERT_TRUE(engine.scenes().loadNow("Yard"));
    Probe& excavator = probeAt("Level1/Excavator");
    Probe& watcher = probeAt("Level1/Watcher");
    auto& button = *engine.findPath("UI/Play")->getComponent<Button>();
    // Not zero, so that the binding to Reset has a visible effect.
    watcher.count = 4;

    button.click();
    EXPECT_EQ(excavator.count, 3 + 5);  // Add with the binding's arg
    EXPECT_EQ(watcher.count, 0);        // Reset, no arg

    // Three things block a press: the button not interactable, the component disabled, and an
    // inactive parent. Each is undone before the next is tried, so each has to block the click
    // alone.
    button.interactable = false;
    button.click();
    button.interactable = true;
    button.setEnabled(false);
    button.click();
    button.setEnabled(true);
    engine.findPath("UI")->setActive(false);
    button.click();
    // Still 3 + 5. One click getting through would have made it 13.
    EXPECT_EQ(excavator.count, 8);
}

TEST_F(Yard, BindingToAGoneTargetLogsAndTheNextStillRuns) {
    ASSERT_TRUE(engine.scenes().loadNow("Yard"));
    engine.destroy(*engine.findPath("Level1/Excavator"));
    // The excavator is really gone only after this frame ends.
    engine.runFrame(1.0f / 60);
    Probe& watcher = probeAt("Level1/Watcher");
    watcher.count = 4;
    // Lines from loading and destroying are dropped, so the full comparison below sees only what
    // the click wrote.
    engine.log().clear();
    engine.findPath("UI/Play")->getComponent<Button>()->click();
    EXPECT_EQ(engine.log().lines(),
              (std::vector<std::string>{
                  "ERROR Button on UI/Play (onClick): target of binding 0 is empty or destroyed"}));
    // The second binding ran Reset on the watcher, although the first one failed.
    EXPECT_EQ(watcher.count, 0);
}

TEST_F(Yard, FailingOperationIsReportedAgainstItsComponent) {
    ASSERT_TRUE(engine.scenes().loadNow("Yard"));
    // A new Probe with an empty buddy, so calling Poke on it has to fail.
    engine.findPath("Level1/Hidden/Deep")->addComponent(types.find("Probe")->create());
    Component& button = *engine.findPath("UI/Play")->getComponent<Button>();
    LiveReferences references(engine);
    // Writing onClick replaces the bindings that came from the scene file, leaving a failing one
    // followed by a working one.
    types.write(
        button, "onClick",
        Json::array(
            {{{"target", "Level1/Hidden/Deep"}, {"component", "Probe"}, {"op", "Poke"}},
             {{"target", "Level1/Watcher"}, {"component", "Probe"}, {"op", "Add"}, {"arg", 1}}}),
        references);
    engine.log().clear();
    static_cast<Button&>(button).click();
    // The line names the component and operation that failed, not the button that called it.
    // Compare a binding whose target is gone, which is reported against the button.
    EXPECT_EQ(engine.log().lines(),
              (std::vector<std::string>{"ERROR Probe on Level1/Hidden/Deep (Poke): field "
                                        "`buddy` is empty or destroyed"}));
    // The watcher's Add still ran after the failure, taking its count from 0 to 1.
    EXPECT_EQ(probeAt("Level1/Watcher").count, 1);
}

TEST_F(Yard, SceneManagerLoadsSceneFilesByName) {
    ASSERT_TRUE(engine.scenes().loadNow("Yard"));
    // load() only asks for the change, which happens in the next frame; loadNow() changes the
    // scene at once.
    engine.scenes().load("Garage");
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(engine.scenes().current(), "Garage");
    // The yard's roots have been replaced, not joined, by the garage's single root.
    ASSERT_EQ(engine.roots().size(), 1u);
    EXPECT_EQ(engine.roots()[0]->name(), "Garage");
}

TEST_F(Yard, FailedLoadLeavesTheRunningSceneAndRunsNoHook) {
    ASSERT_TRUE(engine.scenes().loadNow("Yard"));
    engine.runFrame(1.0f / 60);
    // Kept as pointers, so the later comparison shows that the very same objects are still running
    // and not a rebuilt copy of the scene.
    const std::vector<GameObject*> roots = engine.roots();
    // Removes the entries made while the yard was waking, so any entry left at the end comes from
    // a failed load.
    hookTrace().clear();
    engine.log().clear();

    engine.scenes().load("Bad");
    engine.runFrame(1.0f / 60);
    engine.scenes().load("Unlisted");
    engine.runFrame(1.0f / 60);
    // One frame more than needed: a failed request must not be tried again and logged twice.
    engine.runFrame(1.0f / 60);

    EXPECT_EQ(engine.scenes().current(), "Yard");
    EXPECT_EQ(engine.roots(), roots);
    EXPECT_TRUE(hookTrace().empty());
    const std::string yard = (kFixtures / "yard").lexically_normal().string();
    // The two failures name different files. A listed scene with a fault points into its own file,
    // while a name that is not listed points at scenes.json.
    EXPECT_EQ(
        engine.log().lines(),
        (std::vector<std::string>{
            "ERROR " + yard +
                "/scenes/Bad.json: /objects/0/components/0/buddy: no object at path \"Trap/Lid\"",
            "ERROR " + yard + "/scenes.json: /scenes: no scene \"Unlisted\" in the list"}));
}

// ---- check ----

TEST(Check, ListsEveryErrorOfTheFolderInOneRun) {
    const std::string dir = (kFixtures / "broken").lexically_normal().string();
    // No engine is made here: the checker needs only the types and the folder.
    TypeRegistry types;
    registerBuiltinTypes(types);
    types.add<Probe>();
    const CheckReport report = checkContent(types, kFixtures / "broken");
    // One bad file does not stop the run. Within Menu.json the unknown type of component 3 comes
    // before the two references of component 2, because paths can be resolved only after the rest
    // of the scene has been read.
    EXPECT_EQ(
        report.errors,
        (std::vector<std::string>{
            dir + "/scenes.json: /scenes/1: no scene file " + dir + "/scenes/Missing.json",
            dir + "/scenes/Menu.json: /objects/0/colour: unknown key \"colour\" of an object",
            dir + "/scenes/Menu.json: /objects/0/components/0/fontSize: expected an integer, got "
                  "\"large\"",
            dir + "/scenes/Menu.json: /objects/0/components/3/type: unknown component type "
                  "\"Sparkle\"",
            dir + "/scenes/Menu.json: /objects/0/components/2/buddy: no object at path "
                  "\"Panel/Lodaer\"",
            dir + "/scenes/Menu.json: /objects/0/components/2/display: object \"Panel/Logo\" has "
                  "no Text component",
            dir + "/scenes/Torn.json: /: not valid JSON: at line 1, column 33: syntax error while "
                  "parsing value - unexpected ']'; expected '[', '{', or a literal",
            dir + "/prefabs/Crate.json: /scale: expected [x, y, z], got a list",
        }));
    // A missing asset file is only a warning, so it is listed apart from the errors.
    EXPECT_EQ(
        report.warnings,
        (std::vector<std::string>{
            dir +
            "/scenes/Menu.json: /objects/0/components/1/sprite: no file for asset \"nowhere\""}));
    // Menu and Torn count as scenes although both have faults; Missing.json has no file and is not
    // counted.
    EXPECT_EQ(report.scenes, 2);
    EXPECT_EQ(report.prefabs, 1);
}

TEST(Check, TheYardFixtureIsClean) {
    TypeRegistry types;
    registerBuiltinTypes(types);
    types.add<Probe>();
    const CheckReport report = checkContent(types, kFixtures / "yard");
    // Bad.json is a deliberate fault; "engine" names no sound file.
    const std::string dir = (kFixtures / "yard").lexically_normal().string();
    // Compared as a whole list, so any further fault in the fixture fails here and not later in a
    // test that loads the yard.
    EXPECT_EQ(
        report.errors,
        (std::vector<std::string>{
            dir +
            "/scenes/Bad.json: /objects/0/components/0/buddy: no object at path \"Trap/Lid\""}));
    EXPECT_EQ(report.warnings,
              (std::vector<std::string>{
                  dir + "/scenes/Yard.json: /objects/0/children/0/components/1/clip: no file for "
                        "asset \"engine\""}));
}

// ---- a content folder on a base: fallback and parts ----

class OnABase : public Content {
protected:
    // The test's own name is part of the path, so tests of this fixture cannot disturb each
    // other's files, even when they run at the same time.
    fs::path dir = fs::path(::testing::TempDir()) / "content_on_a_base" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Lays out two folders. "base" is complete by itself; "own" refers to it by a path relative to
    // its own folder and adds a Box of the same name. "own" lists the scene Yard without a file
    // for it, so each test must write Yard.json before it loads or checks anything.
    void SetUp() override {
        fs::remove_all(dir);
        put("base/scenes.json", R"({"scenes": ["Menu"]})");
        put("base/scenes/Menu.json", R"({"objects": [{"name": "Title"}]})");
        put("base/prefabs/Crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
        put("base/prefabs/Box.json", R"({"name": "Box", "children": [{"name": "Base"}]})");
        // An empty file is enough, because the checker looks only for its presence.
        put("base/pictures/logo.png", "");
        put("base/parts/Panel.json", R"({"name": "Panel", "children": [{"name": "Title"}]})");
        put("own/base.json", R"({"base": "../base"})");
        put("own/scenes.json", R"({"scenes": ["Menu", "Yard"]})");
        put("own/prefabs/Box.json", R"({"name": "Box", "children": [{"name": "Own"}]})");
        // The buddy path starts at the scene's roots, so this part is valid only in a scene that
        // also holds Crate/Lid.
        put("own/parts/Level1.json",
            R"({"name": "Level1", "active": false,
                "components": [{"type": "Probe", "buddy": "Crate/Lid", "icon": "logo"}]})");
    }
    // Creates the parent folders itself, so the files can be written in any order.
    void put(const std::string& file, const std::string& text) {
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file) << text;
    }
    std::vector<std::string> checkErrors() { return checkContent(types, dir / "own").errors; }
    std::string file(const std::string& relative) {
        return (dir / relative).lexically_normal().string();
    }
};

TEST_F(OnABase, PrefabsScenesAndPicturesFallBackAndItsOwnWin) {
    put("own/scenes/Yard.json", R"({"objects": [{"prefab": "Crate"}, {"prefab": "Box"},
                                                 {"part": "Panel"},
                                                 {"name": "Levels", "children": [{"part": "Level1"}]}]})");
    // Built after Yard.json has been written, with "own" as the content folder; the base is found
    // through base.json.
    const SceneLoader loader(types, dir / "own");
    // "own" lists Menu but has no file for it, so the base's file is used; Yard exists only in
    // "own".
    EXPECT_EQ(loader.sceneFile("Menu"), dir / "base" / "scenes" / "Menu.json");
    EXPECT_EQ(loader.sceneFile("Yard"), dir / "own" / "scenes" / "Yard.json");
    loader.install(engine);
    ASSERT_TRUE(engine.scenes().loadNow("Yard")) << engine.log().lines().back();
    EXPECT_NE(engine.findPath("Crate/Lid"), nullptr);
    EXPECT_NE(engine.findPath("Box/Own"), nullptr);
    // The own Box takes the place of the base's Box as a whole. The two are not merged, so the
    // base's child is missing.
    EXPECT_EQ(engine.findPath("Box/Base"), nullptr);
    EXPECT_NE(engine.findPath("Panel/Title"), nullptr);
    // A part is built in place, inactive as written, its paths the scene's.
    GameObject* level = engine.findPath("Levels/Level1");
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->isActive());
    // The Probe is found and its reference is set although the part is inactive.
    EXPECT_EQ(probeAt("Levels/Level1").buddy.get(), engine.findPath("Crate/Lid"));
    // The base's picture counts as present, the base's scene as the listed one's file.
    const CheckReport report = checkContent(types, dir / "own");
    EXPECT_EQ(report.errors, std::vector<std::string>{});
    EXPECT_EQ(report.warnings, std::vector<std::string>{});
}

TEST_F(OnABase, FaultsNameTheFileAndKey) {
    struct Case {
        const char* yard;
        std::string error;
    };
    const std::string yard = file("own/scenes/Yard.json");
    // Each row is a whole Yard.json and one error it must cause. Where the fault lies decides the
    // file that is named: misuse of "part" points into the scene, while a fault inside a part
    // points into the part's own file.
    const std::vector<Case> cases = {
        {R"({"objects": [{"part": "Level1", "name": "L"}]})",
         yard + ": /objects/0: an object with \"part\" has no other key"},
        {R"({"objects": [{"part": "Level9"}]})", yard + ": /objects/0/part: no part \"Level9\" (" +
                                                     file("own/parts/Level9.json") +
                                                     " does not exist)"},
        {R"({"objects": [{"part": "../Level1"}]})",
         yard + ": /objects/0/part: expected a part name, got \"../Level1\""},
        {R"({"objects": [{"part": "Nested"}, {"name": "Crate"}]})",
         file("own/parts/Nested.json") +
             ": /children/0/part: parts are built into scene files only, and hold no parts"},
        // A part's own faults name its file; its references are the scene's.
        {R"({"objects": [{"part": "Level1"}]})",
         file("own/parts/Level1.json") + ": /components/0/buddy: no object at path \"Crate/Lid\""},
    };
    // Written once before the loop and present for every row, but it is at fault only when a scene
    // uses it, since a part may not hold another part.
    put("own/parts/Nested.json", R"({"name": "N", "children": [{"part": "Level1"}]})");
    for (const Case& c : cases) {
        put("own/scenes/Yard.json", c.yard);
        const std::vector<std::string> errors = checkErrors();
        // Looks for the expected line among all the errors, because one fault may bring others
        // with it. Lines must match in full.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end())
            << c.yard << "\n got: " << (errors.empty() ? "no error" : errors.front());
    }
    // A base that cannot be used is an error of its own; the scenes it held go missing too.
    put("own/scenes/Yard.json", R"({"objects": []})");
    // Menu's file exists only in the base. Once the base cannot be used, the search ends in "own",
    // and that is the path the error gives.
    const std::string missingMenu =
        file("own/scenes.json") + ": /scenes/0: no scene file " + file("own/scenes/Menu.json");
    put("own/base.json", R"({"base": "../nowhere"})");
    EXPECT_EQ(checkErrors(),
              (std::vector<std::string>{
                  missingMenu, file("own/base.json") + ": /base: no folder " + file("nowhere")}));
    // A misspelt key means that no base is set, so Menu goes missing here as well.
    put("own/base.json", R"({"bsae": ".."})");
    EXPECT_EQ(
        checkErrors(),
        (std::vector<std::string>{
            missingMenu, file("own/base.json") + ": /bsae: unknown key (only \"base\" is known)"}));
}

// ---- the shipped content ----

void collectTypes(const Json& json, std::set<std::string>& types) {
    // Walks the entire tree, so components of nested children, and those listed where a prefab is
    // used, are found at any depth. An entry without a text as its "type" is passed over here;
    // such faults are left to the checker. The set keeps each name once.
    if (json.is_object()) {
        if (auto it = json.find("components"); it != json.end() && it->is_array())
            for (const Json& c : *it)
                if (c.is_object() && c.contains("type") && c["type"].is_string())
                    types.insert(c["type"]);
        for (const auto& [key, value] : json.items()) collectTypes(value, types);
    } else if (json.is_array()) {
        for (const Json& v : json) collectTypes(v, types);
    }
}

TEST(ShippedContent, EveryTypeItNamesResolves) {
    std::set<std::string> named;
    for (const char* folder : {"scenes", "prefabs", "lineup-b/scenes", "lineup-b/parts"}) {
        // With an error code, a folder that does not exist gives an empty iteration and no
        // exception, so it is simply skipped.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(builtinContentDir() / folder, ec))
            if (entry.path().extension() == ".json")
                collectTypes(Json::parse(std::ifstream(entry.path())), named);
    }
    // Guards against an empty pass: if all the folders were missing or held no components, the
    // loop below would check nothing and succeed.
    ASSERT_FALSE(named.empty());
    for (const std::string& type : named) EXPECT_NE(gameTypes().find(type), nullptr) << type;
}

TEST(ShippedContent, ChecksClean) {
    // "lineup-b" lies inside the built-in content folder but is checked as a content folder of its
    // own.
    for (const fs::path& dir : {builtinContentDir(), builtinContentDir() / "lineup-b"}) {
        const CheckReport report = checkContent(gameTypes(), dir);
        EXPECT_EQ(report.errors, std::vector<std::string>{}) << dir;
        // A folder without scenes would have no errors either, so at least one scene must have
        // been read.
        EXPECT_GE(report.scenes, 1) << dir;
    }
}

}  // namespace
}  // namespace digsite::testing
