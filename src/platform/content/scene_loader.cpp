/*
 * Turns scene, part and prefab JSON into game objects and collects faults by file and JSON
 * pointer, going on past most of them. Inside Build, object() makes or instantiates an object and
 * fill() lays the JSON keys over it, recursing into children. References to other objects wait in
 * a FileScope until the tree they point into exists, then resolve() looks them up. finish() comes
 * last and either hands over the detached roots or destroys them. SceneLoader finds the files,
 * checks names against scenes.json and gives the engine's scene manager a provider that builds
 * first and attaches later.
 */
#include "platform/content/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/content/content_folders.h"
#include "platform/content/json_reader.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"

#ifndef DIGSITE_CONTENT_DIR
// Used when the build defines no folder; being relative, it then depends on the working directory.
#define DIGSITE_CONTENT_DIR "content"
#endif
#ifndef DIGSITE_INSTALL_CONTENT_FROM_BIN
// Taken from the folder of the executable: a binary in /usr/bin looks in /usr/share/digsite.
#define DIGSITE_INSTALL_CONTENT_FROM_BIN "../share/digsite"
#endif

namespace digsite {

// The folder is worked out on the first call and kept for the life of the process. An installed
// folder beside the executable is preferred over the one fixed at compile time.
std::filesystem::path builtinContentDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        // Exists on Linux; where the link cannot be read, ec is set and the compile-time folder is
        // used.
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const std::filesystem::path installed =
                (self.parent_path() / DIGSITE_INSTALL_CONTENT_FROM_BIN).lexically_normal();
            // scenes.json serves as the mark of a content folder, so a share folder without it is
            // passed over.
            if (std::filesystem::is_regular_file(installed / "scenes.json", ec)) return installed;
        }
        return std::filesystem::path(DIGSITE_CONTENT_DIR);
    }();
    return dir;
}

namespace {

// Prefabs may hold prefabs: the JSON depth limit bounds one file, these bound a chain of
// them (depth) and a fan of them (count), so no content can exhaust the stack or hang a load.
constexpr int kMaxObjectDepth = 256;
constexpr std::size_t kMaxObjects = 250'000;

// Keys that fill() accepts without an error. The less<> comparator allows lookups without building
// a std::string.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name",  "tag",        "active",   "position", "rotation",
    "scale", "components", "children", "prefab",   "part"};

std::string displayName(const std::filesystem::path& file) {
    return file.lexically_normal().string();
}

// A scene, prefab or list name becomes a file name: keep it to one plain path segment.
bool isPlainName(const std::string& name) {
    // The leading-dot test also rules out "." and "..", so a name cannot climb out of its folder.
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos;
}

// nullopt means the file could not be opened or read. An empty file gives an empty text, which
// then fails as JSON instead.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// The first root of that name, then down by names; nullptr when the path names nothing.
GameObject* findBelowRoots(const std::vector<GameObject*>& roots, std::string_view path) {
    // Without a slash find gives npos and first is the whole path. "Crane/Arm/Hook" looks for a
    // root "Crane" and asks it for "Arm/Hook".
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots) {
        if (root->name() != first) continue;
        // The first root of that name decides: when the rest of the path is not below it, a later
        // root of the same name is not tried.
        return slash == std::string_view::npos ? root : root->find(path.substr(slash + 1));
    }
    return nullptr;
}

// One file being read. Its references wait here until the tree the file describes is
// complete: the whole scene for a scene file, the instance for a prefab file.
struct FileScope {
    // The display name that errors from this scope carry.
    std::string file;
    struct Pending {
        std::string path;
        std::string pointer;
        References::Assign assign;
    };
    std::vector<Pending> pending;
    // Filled while fields are written; resolve() adds the file name when it passes them on to the
    // ContentBuild.
    std::vector<AssetUse> assets;
};

// Handed to field writes in place of a real lookup. It only queues the path, its pointer and the
// assign callback, because the target may stand further down in the file and not exist yet. It
// holds the scope by reference, so the scope must outlive it.
class DeferredReferences final : public References {
public:
    explicit DeferredReferences(FileScope& scope) : scope_(scope) {}
    void resolve(std::string path, std::string pointer, Assign assign) override {
        scope_.pending.push_back({std::move(path), std::move(pointer), std::move(assign)});
    }

private:
    FileScope& scope_;
};

// The state of one build: call scene() or prefab() once, then drop it. The object count, the
// parsed prefabs, the chain of open prefabs and the reported errors all span the whole build, and
// the result goes into the caller's ContentBuild as it is found.
class Build {
public:
    Build(const SceneLoader& loader, Engine& engine, ContentBuild& out)
        : loader_(loader), types_(loader.types()), engine_(engine), out_(out) {}

    void scene(const std::string& name) {
        // Lets part() accept parts; a prefab build leaves it false.
        inScene_ = true;
        const std::string file = displayName(loader_.sceneFile(name));
        FileScope scope{file, {}, {}};
        std::optional<Json> doc = readDocument(loader_.sceneFile(name), file);
        if (doc) {
            if (!doc->is_object()) {
                error(
                    file, "",
                    "expected a scene { \"objects\": [ OBJECT, ... ] }, got " + describeJson(*doc));
            } else {
                // An unknown key is an error, but the objects are still built so that their faults
                // show in the same run.
                for (const auto& [key, value] : doc->items())
                    if (key != "objects")
                        error(file, appendPointer("", key),
                              "unknown key \"" + key + "\" (a scene has only \"objects\")");
                // A scene without "objects" is valid and simply empty.
                if (auto it = doc->find("objects"); it != doc->end()) {
                    if (!it->is_array()) {
                        error(file, "/objects",
                              "expected a list of objects, got " + describeJson(*it));
                    } else {
                        // Shared by all roots of the scene, parts included, so two roots of one
                        // name are reported.
                        std::set<std::string, std::less<>> rootNames;
                        for (std::size_t i = 0; i < it->size(); ++i)
                            object((*it)[i], scope, appendPointer("/objects", i), nullptr, 0,
                                   &rootNames);
                    }
                }
            }
        }
        // Roots kept from the scene before come first, as Engine::findPath will see them.
        std::vector<GameObject*> roots;
        for (GameObject* r : engine_.roots())
            if (r->keepsAcrossLoads() && !r->isDestroyPending()) roots.push_back(r);
        // built_ holds the handles of objects made without a parent, so children are not
        // candidates for the first name of a path.
        for (Handle<GameObject> h : built_)
            if (auto* o = h.get(); o && !o->parent()) roots.push_back(o);
        const auto lookup = [&](std::string_view path) { return findBelowRoots(roots, path); };
        // Runs only after every object of the scene exists, so a path may name an object that
        // stands later in the file.
        resolve(scope, lookup, "");
        // Each part keeps its own scope so that its errors name its own file, while its paths go
        // through the scene's lookup.
        for (FileScope& part : parts_) resolve(part, lookup, "");
        finish();
    }

    void prefab(const std::string& name) {
        // Stands in as the referrer, so a missing prefab is reported against its own path.
        // instantiate() makes a separate scope for the references inside the file.
        FileScope scope{displayName(loader_.prefabFile(name)), {}, {}};
        instantiate(name, nullptr, scope, "", 0);
        finish();
    }

private:
    // Drops repeated lines: a prefab with one bad field, placed ten times, fails ten times with
    // the same file and pointer but is listed once.
    void error(const std::string& file, const std::string& pointer, const std::string& message) {
        std::string line = formatContentError(file, pointer, message);
        if (seen_.insert(line).second) out_.errors.push_back(std::move(line));
    }

    // Reports the fault itself and returns nullopt, so callers need only stop.
    std::optional<Json> readDocument(const std::filesystem::path& path, const std::string& file) {
        std::optional<std::string> text = readFile(path);
        if (!text) {
            error(file, "", "no such file, or it cannot be read");
            return std::nullopt;
        }
        JsonReadResult read = readContentJson(*text);
        if (!read.ok()) {
            error(file, read.pointer, read.error);
            return std::nullopt;
        }
        return std::move(read.value);
    }

    // Each object of a build is created here, which makes made_ a full count. An object with no
    // parent starts detached from the engine's roots and is noted in built_, where finish() later
    // decides its fate.
    GameObject& make(const std::string& name, GameObject* parent) {
        ++made_;
        if (parent) return engine_.createObject(name, parent);
        GameObject& root = engine_.createDetached(name);
        built_.push_back(root.handle());
        return root;
    }

    // OBJECT at pointer: a new object, or an instance of a prefab with this OBJECT's keys
    // laid over it. siblings holds the names taken at this level (nullptr: not checked).
    GameObject* object(const Json& json, FileScope& scope, const std::string& pointer,
                       GameObject* parent, int depth,
                       std::set<std::string, std::less<>>* siblings) {
        if (!json.is_object()) {
            error(scope.file, pointer,
                  "expected an object { \"name\": ... }, got " + describeJson(json));
            return nullptr;
        }
        // Depth carries on through prefabs, since instantiate() passes it along unchanged: the
        // prefab's root takes the depth of the entry that names it. A root has depth 0, so 256
        // still passes and 257 is refused.
        if (depth > kMaxObjectDepth) {
            error(scope.file, pointer,
                  "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
            return nullptr;
        }
        // Tested before anything is made, so the count stops at the limit itself.
        if (made_ >= kMaxObjects) {
            error(scope.file, pointer,
                  "more than " + std::to_string(kMaxObjects) + " objects in one build");
            return nullptr;
        }
        // Stays empty when the key is absent, which only a prefab instance or a part entry may do.
        std::optional<std::string> name;
        if (auto it = json.find("name"); it != json.end()) {
            // A slash separates the names of a path, so an object with one in its name could not
            // be reached.
            if (!it->is_string() || it->get_ref<const std::string&>().empty() ||
                it->get_ref<const std::string&>().find('/') != std::string::npos) {
                error(scope.file, appendPointer(pointer, "name"),
                      "expected a name (a text without \"/\"), got " + describeJson(*it));
                return nullptr;
            }
            name = it->get<std::string>();
        }

        if (auto it = json.find("part"); it != json.end())
            return part(json, *it, scope, pointer, parent, depth, siblings);

        GameObject* o = nullptr;
        bool instance = false;
        if (auto it = json.find("prefab"); it != json.end()) {
            const std::string at = appendPointer(pointer, "prefab");
            if (!it->is_string() || !isPlainName(it->get_ref<const std::string&>())) {
                error(scope.file, at, "expected a prefab name, got " + describeJson(*it));
                return nullptr;
            }
            // at points to the "prefab" key, where a missing or self-containing prefab is
            // reported.
            o = instantiate(it->get<std::string>(), parent, scope, at, depth);
            if (!o) return nullptr;
            // Renaming comes after instantiate() has resolved the prefab's own paths, which start
            // with the root's name as the prefab gives it. Done earlier, those paths would no
            // longer match.
            if (name) o->setName(*name);
            instance = true;
        } else if (!name) {
            error(scope.file, pointer, "an object needs a \"name\"");
            return nullptr;
        } else {
            o = &make(*name, parent);
        }
        // The final name is what counts, so this follows the renaming. When the entry has no
        // "name", the clash comes from the prefab's root and the pointer goes to "prefab".
        if (siblings && !siblings->insert(o->name()).second)
            error(scope.file, appendPointer(pointer, name ? "name" : "prefab"),
                  "a sibling is already named \"" + o->name() + "\"");
        // These keys belong to the referring file, so their references go into its scope and are
        // not limited to the prefab's own tree.
        fill(*o, json, scope, pointer, depth, instance);
        return o;
    }

    // { "part": "NAME" }: the OBJECT of parts/NAME.json, built in its place as if written
    // there (its paths are the scene's), so pieces of one scene can live in files of their
    // own. Only scene files hold parts, and a part holds none.
    GameObject* part(const Json& json, const Json& name, FileScope& scope,
                     const std::string& pointer, GameObject* parent, int depth,
                     std::set<std::string, std::less<>>* siblings) {
        const std::string at = appendPointer(pointer, "part");
        if (json.size() != 1) {
            error(scope.file, pointer, "an object with \"part\" has no other key");
            return nullptr;
        }
        if (!name.is_string() || !isPlainName(name.get_ref<const std::string&>())) {
            error(scope.file, at, "expected a part name, got " + describeJson(name));
            return nullptr;
        }
        // chain_ is non-empty while a prefab file is being built, so a part inside a prefab is
        // refused even when a scene placed that prefab.
        if (!inScene_ || inPart_ || !chain_.empty()) {
            error(scope.file, at, "parts are built into scene files only, and hold no parts");
            return nullptr;
        }
        const std::filesystem::path path = loader_.partFile(name.get<std::string>());
        const std::string file = displayName(path);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            error(scope.file, at,
                  "no part \"" + name.get<std::string>() + "\" (" + file + " does not exist)");
            return nullptr;
        }
        std::optional<Json> doc = readDocument(path, file);
        if (!doc) return nullptr;
        // Kept beyond this call because scene() resolves the parts at the end. A deque leaves
        // references to its elements valid when more are added.
        FileScope& own = parts_.emplace_back(FileScope{file, {}, {}});
        inPart_ = true;
        // Passing siblings on checks the part's root against its neighbours in the referring file,
        // and passing depth on keeps the nesting limit across files.
        GameObject* o = object(*doc, own, "", parent, depth, siblings);
        inPart_ = false;
        return o;
    }

    // Lays the keys of OBJECT over o. Over a prefab instance (overriding), a component entry
    // whose type o already carries writes into that component (the nth entry of a type into
    // the nth such component) and a child entry whose name o already has writes into that
    // child; other entries add.
    void fill(GameObject& o, const Json& json, FileScope& scope, const std::string& pointer,
              int depth, bool overriding) {
        // Unknown keys do not stop the known ones from being applied, so one run finds more
        // faults.
        for (const auto& [key, value] : json.items())
            if (!kObjectKeys.contains(key))
                error(scope.file, appendPointer(pointer, key),
                      "unknown key \"" + key + "\" of an object");
        DeferredReferences none(scope);
        // Serves the three vector keys only, hence no asset list; at() extends its pointer for
        // messages.
        const WriteContext base{none, types_, pointer, nullptr, nullptr};
        // Reads one vector key and applies it. A missing key leaves the object's value alone, so
        // an instance keeps what its prefab set. A limit of 0 means unlimited.
        auto vector = [&](const char* key, auto apply, float limit = 0.0f) {
            if (auto it = json.find(key); it != json.end()) {
                try {
                    const glm::vec3 v = Vec3Codec{}.decode(*it, base.at(key));
                    // Each number is compared by size without sign before apply runs. With a limit
                    // of 10000, [0, 12000, 0] fails at index 1 and the old position stays.
                    for (std::size_t i = 0; limit > 0.0f && i < 3; ++i)
                        if (std::fabs(v[static_cast<int>(i)]) > limit)
                            base.at(key).at(i).fail("a number from -10000 to 10000 (metres)",
                                                    (*it)[i]);
                    apply(v);
                } catch (const ContentValueError& e) {
                    error(scope.file, e.pointer(), e.message());
                }
            }
        };
        if (auto it = json.find("tag"); it != json.end()) {
            if (it->is_string() && !it->get_ref<const std::string&>().empty())
                o.setTag(it->get<std::string>());
            else
                error(scope.file, appendPointer(pointer, "tag"),
                      "expected a tag (a text), got " + describeJson(*it));
        }
        if (auto it = json.find("active"); it != json.end()) {
            if (it->is_boolean())
                o.setActive(it->get<bool>());
            else
                error(scope.file, appendPointer(pointer, "active"),
                      "expected true or false, got " + describeJson(*it));
        }
        // Beyond the world's extent physics loses precision, then overflows.
        vector(
            "position", [&](glm::vec3 v) { o.setLocalPosition(v); }, kWorldExtentMeters);
        vector("rotation", [&](glm::vec3 v) { o.setLocalEulerAngles(v); });
        vector("scale", [&](glm::vec3 v) { o.setLocalScale(v); });

        if (auto it = json.find("components"); it != json.end()) {
            const std::string at = appendPointer(pointer, "components");
            if (!it->is_array()) {
                error(scope.file, at, "expected a list of components, got " + describeJson(*it));
            } else {
                // Counts the entries seen so far for each type. A plain object passes nullptr
                // instead, so each of its entries adds a new component.
                std::map<const TypeInfo*, std::size_t> matched;
                for (std::size_t i = 0; i < it->size(); ++i)
                    component(o, (*it)[i], scope, appendPointer(at, i),
                              overriding ? &matched : nullptr);
            }
        }

        if (auto it = json.find("children"); it != json.end()) {
            const std::string at = appendPointer(pointer, "children");
            if (!it->is_array()) {
                error(scope.file, at, "expected a list of objects, got " + describeJson(*it));
                return;
            }
            // Children the prefab brought may be overridden (once each); new ones are added.
            std::set<std::string, std::less<>> names;
            // A copy taken before the loop: object() adds children to o below, and those must not
            // count as brought by the prefab.
            const std::vector<GameObject*> existing = o.children();
            // Seeded with the existing names so that an added child cannot share one.
            for (GameObject* c : existing) names.insert(c->name());
            std::set<std::string, std::less<>> overridden;
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& child = (*it)[i];
                const std::string childAt = appendPointer(at, i);
                // Over an instance with a child "Arm", { "name": "Arm", "active": false } changes
                // that child, while a name the prefab lacks adds a new one. An entry with "prefab"
                // is not matched: it adds, and a name already taken is then reported through
                // names.
                if (overriding && child.is_object() && !child.contains("prefab")) {
                    auto n = child.find("name");
                    GameObject* match = nullptr;
                    if (n != child.end() && n->is_string())
                        for (GameObject* c : existing)
                            if (c->name() == n->get_ref<const std::string&>()) {
                                match = c;
                                break;
                            }
                    if (match) {
                        // The second entry for the same child is an error. The depth limit is
                        // tested here as well, because this path goes round object().
                        if (!overridden.insert(match->name()).second)
                            error(scope.file, appendPointer(childAt, "name"),
                                  "a sibling is already named \"" + match->name() + "\"");
                        else if (depth + 1 > kMaxObjectDepth)
                            error(scope.file, childAt,
                                  "objects nested more than " + std::to_string(kMaxObjectDepth) +
                                      " deep");
                        else
                            fill(*match, child, scope, childAt, depth + 1, true);
                        // Going on to object() would create a second child of the same name.
                        continue;
                    }
                }
                object(child, scope, childAt, &o, depth + 1, &names);
            }
        }
    }

    // Writes one component entry to o, into an existing component when matched finds one and
    // otherwise into a new one. Each fault is reported at its own key.
    void component(GameObject& o, const Json& json, FileScope& scope, const std::string& pointer,
                   std::map<const TypeInfo*, std::size_t>* matched) {
        if (!json.is_object()) {
            error(scope.file, pointer,
                  "expected a component { \"type\": TYPE, ... }, got " + describeJson(json));
            return;
        }
        auto typeIt = json.find("type");
        if (typeIt == json.end()) {
            error(scope.file, pointer, "a component needs a \"type\"");
            return;
        }
        if (!typeIt->is_string()) {
            error(scope.file, appendPointer(pointer, "type"),
                  "expected a component type name, got " + describeJson(*typeIt));
            return;
        }
        const TypeInfo* type = types_.find(typeIt->get_ref<const std::string&>());
        if (!type) {
            error(scope.file, appendPointer(pointer, "type"),
                  "unknown component type \"" + typeIt->get<std::string>() + "\"");
            return;
        }
        Component* target = nullptr;
        if (matched) {
            // The count before this entry is the number of components to pass over. For the second
            // entry of a type skip is 1: the first such component lowers it to 0 and the next one
            // is taken. Components of other types leave skip alone, since && stops before the
            // decrement.
            std::size_t skip = (*matched)[type]++;
            for (const auto& c : o.components())
                if (type->isInstance(*c) && skip-- == 0) {
                    target = c.get();
                    break;
                }
        }
        // Reached for a plain object, and over an instance when it has fewer such components than
        // the list has entries.
        if (!target) {
            std::unique_ptr<Component> created = type->create();
            if (!created) {
                error(scope.file, appendPointer(pointer, "type"),
                      "type \"" + type->name() + "\" cannot be created");
                return;
            }
            target = &o.addComponent(std::move(created));
        }
        DeferredReferences references(scope);
        for (const auto& [key, value] : json.items()) {
            // Already used to find the type, so it is not looked up as a field.
            if (key == "type") continue;
            const std::string at = appendPointer(pointer, key);
            const FieldInfo* field = type->field(key);
            if (!field) {
                error(scope.file, at, type->name() + " has no field \"" + key + "\"");
                continue;
            }
            // References and asset uses go to the scope of the file that holds this entry, so
            // later messages name that file.
            WriteContext context{references, types_, at, nullptr, &scope.assets};
            try {
                // Caught field by field, so one bad value does not hide faults in the others. The
                // pointer comes from the exception, as the fault may lie deeper than the field.
                field->write(*target, value, context);
            } catch (const ContentValueError& e) {
                error(scope.file, e.pointer(), e.message());
            }
        }
    }

    // Builds prefab NAME under parent (or as a detached root) and resolves its own
    // references within the instance: a prefab's paths start at its root, whatever name the
    // instance takes. Errors in the prefab file name that file; a missing prefab names the
    // referring file at `at`.
    GameObject* instantiate(const std::string& name, GameObject* parent, FileScope& referrer,
                            const std::string& at, int depth) {
        // chain_ lists the prefabs now being built. With a and b open, a reference to a is refused
        // with "a > b > a"; without this test the recursion would run on to the depth limit.
        if (std::find(chain_.begin(), chain_.end(), name) != chain_.end()) {
            std::string cycle;
            for (const std::string& p : chain_) cycle += p + " > ";
            error(referrer.file, at,
                  "prefab \"" + name + "\" contains itself (" + cycle + name + ")");
            return nullptr;
        }
        const std::filesystem::path path = loader_.prefabFile(name);
        const std::string file = displayName(path);
        auto cached = prefabs_.find(name);
        // A prefab that is missing or unreadable is stored as nullopt too, so neither the disk nor
        // the parser is asked again.
        if (cached == prefabs_.end()) {
            std::optional<Json> doc;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec))
                error(referrer.file, at,
                      "no prefab \"" + name + "\" (" + file + " does not exist)");
            else
                doc = readDocument(path, file);
            cached = prefabs_.emplace(name, std::move(doc)).first;
        }
        // The reason was reported at the first use; later uses just give no object.
        if (!cached->second) return nullptr;

        // Local, unlike a part's scope, because it is resolved before this call returns.
        FileScope scope{file, {}, {}};
        chain_.push_back(name);
        // The JSON is used by reference while nested prefabs are added to prefabs_; std::map keeps
        // its elements in place, so the reference holds. No sibling set is passed, since the
        // caller may still rename the root and checks the final name.
        GameObject* root = object(*cached->second, scope, "", parent, depth, nullptr);
        chain_.pop_back();
        if (!root) return nullptr;
        // Copied because both the lookup and the hint compare or show it.
        const std::string rootName = root->name();
        resolve(
            scope,
            [&](std::string_view p) -> GameObject* {
                // In a prefab with root "Crane", "Crane" gives the root and "Crane/Arm" its child.
                // Any other first name fails, so a prefab's own paths cannot reach outside the
                // instance.
                const std::size_t slash = p.find('/');
                if (p.substr(0, slash) != rootName) return nullptr;
                return slash == std::string_view::npos ? root : root->find(p.substr(slash + 1));
            },
            " (a prefab's paths start at its root \"" + rootName + "\")");
        return root;
    }

    // Finishes a scope once its tree is complete: it assigns each waiting reference, then moves
    // the asset uses to the result under the scope's file name. The hint is added to the message
    // for a path that leads nowhere.
    template <class Lookup>
    void resolve(FileScope& scope, Lookup lookup, const std::string& hint) {
        for (FileScope::Pending& p : scope.pending) {
            GameObject* target = lookup(p.path);
            if (!target) {
                error(scope.file, p.pointer, "no object at path \"" + p.path + "\"" + hint);
                continue;
            }
            try {
                // Assigning may still refuse the object found, and that is reported like any other
                // bad value.
                p.assign(*target);
            } catch (const ContentValueError& e) {
                error(scope.file, e.pointer(), e.message());
            }
        }
        // Emptied so that a scope resolved again would not assign or list anything twice.
        scope.pending.clear();
        for (AssetUse& a : scope.assets)
            out_.assets.push_back({scope.file, std::move(a.pointer), std::move(a.name)});
        scope.assets.clear();
    }

    // A failed build is discarded whole: its objects never ran a hook and never will.
    void finish() {
        // Must follow the last resolve(), since a reference that fails there also makes the build
        // fail.
        for (Handle<GameObject> h : built_) {
            auto* o = h.get();
            // Passes over objects that are gone or have gained a parent; only true roots are
            // handed on.
            if (!o || o->parent()) continue;
            if (out_.ok())
                out_.roots.push_back(h);
            else
                engine_.destroy(*o);
        }
    }

    const SceneLoader& loader_;
    const TypeRegistry& types_;
    Engine& engine_;
    ContentBuild& out_;
    std::vector<Handle<GameObject>> built_;  // detached roots, in the order made
    // Objects made so far, children included, held against kMaxObjects.
    std::size_t made_ = 0;
    // The error lines already reported in this build.
    std::set<std::string> seen_;
    std::map<std::string, std::optional<Json>>
        prefabs_;                     // parsed once per build; nullopt: unusable
    std::vector<std::string> chain_;  // prefabs being built, outermost first
    std::deque<FileScope> parts_;     // parts' references, resolved with the scene's
    bool inScene_ = false;
    // True only while a part's file is being built, which keeps parts from holding parts.
    bool inPart_ = false;
};

}  // namespace

// The registry is kept by pointer and must outlive the loader and its copies. search_ reads the
// member contentDir_, as the parameter has been moved from, so contentDir_ must be declared before
// search_. The base chain is read once here; a later change to base.json needs a new loader.
SceneLoader::SceneLoader(const TypeRegistry& types, std::filesystem::path contentDir)
    : types_(&types), contentDir_(std::move(contentDir)), search_(contentSearchPath(contentDir_)) {}

// Looks in the content folder, then in its bases. When none has the file, the path in the content
// folder itself is returned, so an error names the place it was first expected. partFile() and
// prefabFile() work the same way with their own subfolders.
std::filesystem::path SceneLoader::sceneFile(const std::string& name) const {
    const std::filesystem::path relative = std::filesystem::path("scenes") / (name + ".json");
    return findContentFile(search_, {relative}).value_or(contentDir_ / relative);
}

std::filesystem::path SceneLoader::partFile(const std::string& name) const {
    const std::filesystem::path relative = std::filesystem::path("parts") / (name + ".json");
    return findContentFile(search_, {relative}).value_or(contentDir_ / relative);
}

std::filesystem::path SceneLoader::prefabFile(const std::string& name) const {
    const std::filesystem::path relative = std::filesystem::path("prefabs") / (name + ".json");
    return findContentFile(search_, {relative}).value_or(contentDir_ / relative);
}

// Reads scenes.json of the content folder itself, not of its bases. The result holds either a
// non-empty list of distinct plain names or an error, not both.
SceneList SceneLoader::readSceneList() const {
    SceneList list;
    const std::string file = displayName(contentDir_ / "scenes.json");
    auto fail = [&](const std::string& pointer, const std::string& message) {
        // Names read before the fault are dropped, so no caller works with half a list.
        list.scenes.clear();
        list.error = formatContentError(file, pointer, message);
        return list;
    };
    std::optional<std::string> text = readFile(contentDir_ / "scenes.json");
    if (!text) return fail("", "no such file, or it cannot be read");
    JsonReadResult read = readContentJson(*text);
    if (!read.ok()) return fail(read.pointer, read.error);
    const Json& doc = read.value;
    if (!doc.is_object())
        return fail("", "expected { \"scenes\": [NAME, ...] }, got " + describeJson(doc));
    for (const auto& [key, value] : doc.items())
        if (key != "scenes")
            return fail(appendPointer("", key),
                        "unknown key \"" + key + "\" (the list has only \"scenes\")");
    auto scenes = doc.find("scenes");
    if (scenes == doc.end()) return fail("", "expected { \"scenes\": [NAME, ...] }");
    if (!scenes->is_array() || scenes->empty())
        return fail("/scenes", "expected a list of scene names, the first starting the app, got " +
                                   describeJson(*scenes));
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        const std::string at = appendPointer("/scenes", i);
        if (!s.is_string() || !isPlainName(s.get_ref<const std::string&>()))
            return fail(at, "expected a scene name (a file name without \".json\"), got " +
                                describeJson(s));
        if (std::find(list.scenes.begin(), list.scenes.end(), s.get<std::string>()) !=
            list.scenes.end())
            return fail(at, "\"" + s.get<std::string>() + "\" is listed twice");
        list.scenes.push_back(s.get<std::string>());
    }
    return list;
}

// Returns detached roots that the caller has to attach, or errors and no roots. The name is
// checked before any path is made from it.
ContentBuild SceneLoader::buildScene(Engine& engine, const std::string& name) const {
    ContentBuild out;
    if (!isPlainName(name)) {
        out.errors.push_back(formatContentError(displayName(contentDir_ / "scenes"), "",
                                                "\"" + name + "\" is not a scene name"));
        return out;
    }
    Build(*this, engine, out).scene(name);
    return out;
}

// As buildScene(), but success gives exactly one root, and paths resolve within the prefab alone.
ContentBuild SceneLoader::buildPrefab(Engine& engine, const std::string& name) const {
    ContentBuild out;
    if (!isPlainName(name)) {
        out.errors.push_back(formatContentError(displayName(contentDir_ / "prefabs"), "",
                                                "\"" + name + "\" is not a prefab name"));
        return out;
    }
    Build(*this, engine, out).prefab(name);
    return out;
}

// Builds the scene now but leaves the engine's roots as they are; the returned function attaches
// the new ones. On failure that function is null and the text is the first error only.
SceneManager::Prepared SceneLoader::prepare(Engine& engine, const std::string& name) const {
    // Read afresh for each request, so an edited list takes effect without a new loader.
    SceneList list = readSceneList();
    if (!list.error.empty()) return {nullptr, list.error};
    // A scene file that exists but is not listed is refused.
    if (std::find(list.scenes.begin(), list.scenes.end(), name) == list.scenes.end())
        return {nullptr, formatContentError(displayName(contentDir_ / "scenes.json"), "/scenes",
                                            "no scene \"" + name + "\" in the list")};
    ContentBuild build = buildScene(engine, name);
    if (!build.ok()) return {nullptr, build.errors.front()};
    // Holds handles and not pointers, because objects may be gone by the time this runs; dead
    // handles are skipped.
    return {[roots = std::move(build.roots)](Engine& e) {
                std::vector<GameObject*> live;
                for (Handle<GameObject> h : roots)
                    if (auto* root = h.get()) live.push_back(root);
                e.attach(live);
            },
            ""};
}

void SceneLoader::install(Engine& engine) const {
    // The provider carries its own copy of the loader, so this one may go away. The engine is
    // captured by reference, and the type registry must also live as long as the provider is used.
    engine.scenes().setProvider([loader = *this, &engine](const std::string& name) {
        return loader.prepare(engine, name);
    });
}

}  // namespace digsite
