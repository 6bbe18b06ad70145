/*
 * Turns scenario text into checked commands and plays them in order against an App that is created
 * on first use. One table of usage lines drives both halves: parsing matches each line against it
 * and tests the arguments before anything runs, and running looks the same row up again to find
 * the member function to call. Execution keeps what has to outlive a single engine, namely log
 * lines, calls already made and held axes, and hooks itself into the App to collect them. A false
 * expectation comes back as text and gives status 1; an exception gives status 2; either one ends
 * that file. The batch entry point gives each file its own Execution, and its own temporary store
 * unless a store path was set.
 */
#include "app/scenario_runner.h"

#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include <glm/vec3.hpp>

#include "platform/content/type_registry.h"
#include "platform/input/bindings.h"
#include "platform/log/format.h"
#include "platform/physics/collider.h"
#include "platform/physics/trigger_events.h"
#include "platform/scene/euler.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/menu_focus.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

// Used where a vector or rotation expectation omits TOL, and for timescale and field values, whose
// forms have no TOL at all.
constexpr float kDefaultTolerance = 0.001f;

// ---- words ----

bool isBlank(char c) {
    // The carriage return counts as a blank so that files with CRLF line ends read the same; the
    // line feed never gets here from parseScenario, which cuts lines at it.
    return c == ' ' || c == '\t' || c == '\r';
}

// The offsets are half-open positions in the line that was split, so the text they span keeps the
// quotes and escapes that the words have lost.
struct SplitLine {
    std::vector<std::string> words;
    std::size_t textBegin = 0;  // the command as written: from its first word to its last
    std::size_t textEnd = 0;
};

// For `call A B "x y" # note` the words are call, A, B and x y, and the text ends right after the
// closing quote. A line that is blank or only a comment gives no words. Bad quoting throws
// std::invalid_argument, without file or line: parseScenario adds those.
SplitLine split(std::string_view line) {
    SplitLine out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        // A # outside quotes ends the line even in the middle of a word: `frames#3` leaves just
        // the word frames. Inside quotes it is an ordinary character.
        if (line[i] == '#') break;
        // Taken before the opening quote is skipped, so that a quoted first word keeps its quote
        // in the echoed text.
        if (out.words.empty()) out.textBegin = i;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size() && !closed) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                } else if (c != '\\') {
                    // Blanks and # land here as well, which is what makes quoting the way to write
                    // them in an argument.
                    word += c;
                } else if (i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else {
                    throw std::invalid_argument(
                        "a backslash in quotes escapes only \" and \\ (write \\\\ for one "
                        "backslash)");
                }
            }
            // Quotes cannot run on to the next line, because the loop sees one line at a time and
            // stops at its end.
            if (!closed) throw std::invalid_argument("unterminated quote");
            // `"a"b` is refused rather than read as one word or two; `"a"#note` is fine, since a
            // comment may follow directly.
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#')
                throw std::invalid_argument(
                    "text right after a closing quote: put a blank between words");
        } else {
            while (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
                if (line[i] == '"')
                    throw std::invalid_argument("a quote inside a word: quote the whole word");
                word += line[i++];
            }
        }
        // Pushed even when empty, so `""` counts as an argument and can stand for an empty text.
        out.words.push_back(std::move(word));
        // Moved on with each word, so in the end it marks the last one and leaves out trailing
        // blanks and comments.
        out.textEnd = i;
    }
    return out;
}

// The whole word has to be used up: `1.5x` stops early at the x and is refused. from_chars ignores
// the locale and also accepts inf and nan, which the isfinite test turns away; an empty word is an
// error too.
std::optional<double> toNumber(const std::string& word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// `3.0` is refused because .0 is left over, and 2147483648 because it overflows 32 bits, rather
// than being cut to fit.
std::optional<std::int32_t> toInt(const std::string& word) {
    std::int32_t value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<bool> toFlag(const std::string& word) {
    if (word == "true") return true;
    if (word == "false") return false;
    return std::nullopt;
}

// ---- the command table ----

class Execution;
// Declared ahead because Form's member pointers name it in their signatures, while its own body
// comes after the argument checks.
struct Args;

// Each form is its usage line; the placeholders say what each argument must be:
// INT an integer, N a count, X Y Z a number, SECONDS and TOL a number >= 0, -1..1 an axis
// value, a|b|c one of those words, [..] optional, ARG... any number of words, else any word.
struct Form {
    // A view, so it has to point at text that outlives the table; the rows use string literals.
    std::string_view usage;
    // Each row of the table fills either run or check and leaves the other null. Execution::run
    // tells commands from expectations by testing check.
    void (Execution::*run)(const Args&) = nullptr;
    // An expectation returns what it saw when it does not hold.
    std::optional<std::string> (Execution::*check)(const Args&) = nullptr;
};

// Expects single blanks between words; two in a row would yield an empty placeholder. The returned
// views point into the usage text. For "frames N" the first word ends at 6, the next starts at 7,
// and a failed find is clamped to the size, 8.
std::vector<std::string_view> usageWords(std::string_view usage) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < usage.size()) {
        const std::size_t end = std::min(usage.find(' ', i), usage.size());
        words.push_back(usage.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

// Why `word` cannot stand for `placeholder`, or empty when it can.
std::string checkArgument(std::string_view placeholder, const std::string& word) {
    const std::string quoted = "`" + word + "`";
    if (placeholder == "INT") return toInt(word) ? "" : quoted + " is not an integer";
    if (placeholder == "N") {
        const auto n = toInt(word);
        // Goes through toInt, so a count also has the 32-bit upper limit of 2147483647.
        return n && *n >= 0 ? "" : quoted + " is not a count (0, 1, 2, ...)";
    }
    if (placeholder == "X" || placeholder == "Y" || placeholder == "Z")
        return toNumber(word) ? "" : quoted + " is not a number";
    if (placeholder == "SECONDS" || placeholder == "TOL") {
        const auto v = toNumber(word);
        return v && *v >= 0 ? "" : quoted + " is not a number >= 0";
    }
    if (placeholder == "-1..1") {
        const auto v = toNumber(word);
        return v && std::abs(*v) <= 1 ? "" : quoted + " is not a number in -1..1";
    }
    if (placeholder.find('|') != std::string_view::npos) {
        std::size_t i = 0;
        // For "down|up" this compares characters 0 to 4, then 5 to 7, and then i is 8, past the
        // size of 7, which ends the loop. The match is exact, including case.
        while (i <= placeholder.size()) {
            const std::size_t end = std::min(placeholder.find('|', i), placeholder.size());
            if (placeholder.substr(i, end - i) == word) return "";
            i = end + 1;
        }
        return quoted + " is not one of " + std::string(placeholder);
    }
    // Other placeholders, such as PATH or TEXT, take any word here; whether it names something
    // real shows only when the command runs.
    return "";
}

// ---- the executor ----

struct Problem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A view of one command's arguments with the key words skipped. It holds a reference, so it must
// not outlive the command. number, integer and flag dereference their result without a test: they
// rely on checkCommand having accepted a matching placeholder at that position, so a change to a
// usage line must go together with the method that reads it.
struct Args {
    const ScenarioCommand& command;
    std::size_t first;  // index of the first argument in command.words

    // Counts arguments only: `expect call Save 2` has four words, two of them key words, so the
    // size is 2. Methods compare it to see whether an optional argument was given.
    std::size_t size() const { return command.words.size() - first; }
    const std::string& word(std::size_t i) const { return command.words[first + i]; }
    double number(std::size_t i) const { return *toNumber(word(i)); }
    std::int32_t integer(std::size_t i) const { return *toInt(word(i)); }
    bool flag(std::size_t i) const { return *toFlag(word(i)); }
    // Reads three arguments in a row starting at i, narrowing each to float.
    glm::vec3 vector(std::size_t i) const {
        return {static_cast<float>(number(i)), static_cast<float>(number(i + 1)),
                static_cast<float>(number(i + 2))};
    }
    // i is the position of the optional TOL, which is the last argument of its form, so a size
    // above i means that it was given.
    float tolerance(std::size_t i) const {
        return size() > i ? static_cast<float>(number(i)) : kDefaultTolerance;
    }
};

std::string flagWord(bool value) {
    return value ? "true" : "false";
}

// A value written as in content files; a word that is not JSON is a text, so `lockOne` and
// `"\"lockOne\""` are the same value.
Json contentValue(const std::string& word) {
    // Parsing with exceptions off gives a discarded value for bad JSON. The splitter has already
    // removed the outer quotes, so both `5` and `"5"` become the number 5; the text 5 has to be
    // written `"\"5\""`.
    Json value = Json::parse(word, nullptr, false);
    return value.is_discarded() ? Json(word) : value;
}

// "Text.text: expected a text", "Button.onClick: /0/op: ..." (the pointer within the value).
std::string fieldProblem(const std::string& type, const std::string& member,
                         const ContentValueError& e) {
    return type + "." + member + ": " + (e.pointer().empty() ? "" : e.pointer() + ": ") +
           e.message();
}

// A content value as a scenario would write it: compact JSON with numbers as the shortest
// decimal ("[1,0.5,2]", not "[1.0,0.5,2.0]").
std::string valueWords(const Json& value) {
    // Just floats need rewriting; integers, texts, booleans and null fall through to dump at the
    // end. Lists and objects recurse so that floats nested inside them are shortened too.
    if (value.is_number_float()) return formatNumber(value.get<double>());
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) out += (i ? "," : "") + valueWords(value[i]);
        return out + "]";
    }
    if (value.is_object()) {
        std::string out = "{";
        const char* separator = "";
        for (const auto& [key, v] : value.items()) {
            // The key goes through dump to get its quotes and escapes.
            out += separator + Json(key).dump() + ":" + valueWords(v);
            separator = ",";
        }
        return out + "}";
    }
    return value.dump();
}

// Numbers within tolerance, everything else exactly, lists and objects element by element.
bool sameValue(const Json& seen, const Json& expected, float tolerance) {
    // An integer and a float compare by value, so an expected 1 matches a seen 1.0. A NaN on
    // either side fails, since its comparison is false.
    if (seen.is_number() && expected.is_number())
        return std::abs(seen.get<double>() - expected.get<double>()) <= tolerance;
    if (seen.is_array() && expected.is_array()) {
        if (seen.size() != expected.size()) return false;
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (!sameValue(seen[i], expected[i], tolerance)) return false;
        return true;
    }
    if (seen.is_object() && expected.is_object()) {
        // With equal sizes, finding each expected key in the seen object is enough to show that
        // neither side has an extra one.
        if (seen.size() != expected.size()) return false;
        for (const auto& [key, value] : expected.items()) {
            const auto it = seen.find(key);
            if (it == seen.end() || !sameValue(*it, value, tolerance)) return false;
        }
        return true;
    }
    // Also reached when the kinds differ, so the text "1" does not equal the number 1.
    return seen == expected;
}

// Written with blanks as in a scenario line, so the value seen in a failure can be copied into the
// expectation.
std::string vectorWords(const glm::vec3& v) {
    return formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z);
}

// Compares axis by axis, not by distance: with a tolerance of 0.001, being 0.0009 off on all three
// axes still passes. Writing the test as a negated <= makes a NaN coordinate fail instead of
// slipping through.
bool near(const glm::vec3& a, const glm::vec3& b, float tolerance) {
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(a[i] - b[i]) <= tolerance)) return false;
    return true;
}

// Gives the check's result in the form that Form::check asks for: nothing when the condition
// holds, else the value seen. Callers build that text even when it is not needed.
std::optional<std::string> unless(bool holds, std::string seen) {
    if (holds) return std::nullopt;
    return seen;
}

// Plays one scenario. It keeps references to the scenario, options and streams, so all four must
// outlive it, and the App's hooks capture its address, so it has to stay where it was made.
class Execution {
public:
    Execution(const Scenario& scenario, const RunnerOptions& options, std::ostream& out,
              std::ostream& err)
        : scenario_(scenario), options_(options), out_(out), err_(err) {}

    RunTotals run();

    // ---- commands ----
    void scene(const Args& a);
    void pref(const Args& a);
    // The N placeholder has already ruled out negative counts.
    void frames(const Args& a) { runFrames(a.integer(0)); }
    void wait(const Args& a);
    void axis(const Args& a);
    void key(const Args& a) { pressInput(a, InputDevice::Keyboard); }
    void pad(const Args& a) { pressInput(a, InputDevice::Pad); }
    void click(const Args& a);
    void call(const Args& a);
    void touch(const Args& a) { deliverTrigger(a, true); }
    void leave(const Args& a) { deliverTrigger(a, false); }
    void move(const Args& a) { object(a.word(0)).setPosition(a.vector(1)); }
    void activate(const Args& a) { object(a.word(0)).setActive(true); }
    void deactivate(const Args& a) { object(a.word(0)).setActive(false); }
    void set(const Args& a);
    void feed(const Args& a) { app().setFeedUrl(a.word(0)); }
    void setting(const Args& a);
    void restart(const Args& a);
    void mark(const Args& a);
    void print(const Args& a);

    // ---- expectations ----
    std::optional<std::string> expectLog(const Args& a) {
        // The count is also the text shown on failure, so here a failure reads as seen 0.
        const int n = logCount(a.word(0));
        return unless(n > 0, std::to_string(n));
    }
    std::optional<std::string> expectLogCount(const Args& a) {
        const int n = logCount(a.word(0));
        return unless(n == a.integer(1), std::to_string(n));
    }
    std::optional<std::string> expectNoLog(const Args& a) {
        const int n = logCount(a.word(0));
        return unless(n == 0, std::to_string(n));
    }
    std::optional<std::string> expectCall(const Args& a) {
        const int n = callCount(a.word(0));
        // With a number the count has to match exactly; without one, a single call or more will
        // do.
        return unless(a.size() > 1 ? n == a.integer(1) : n > 0, std::to_string(n));
    }
    std::optional<std::string> expectNoCall(const Args& a) {
        const int n = callCount(a.word(0));
        return unless(n == 0, std::to_string(n));
    }
    std::optional<std::string> expectScene(const Args& a) {
        const std::string& current = engine().scenes().current();
        // An empty name would leave the failure message blank, so it is put into words.
        return unless(current == a.word(0), current.empty() ? "no scene" : current);
    }
    std::optional<std::string> expectActive(const Args& a);
    std::optional<std::string> expectExists(const Args& a) {
        // Here a missing object is a valid answer, so `expect exists PATH false` passes, while the
        // other object expectations report it as a failure.
        const bool exists = engine().findPath(a.word(0)) != nullptr;
        return unless(exists == a.flag(1), flagWord(exists));
    }
    std::optional<std::string> expectEnabled(const Args& a);
    std::optional<std::string> expectPosition(const Args& a) {
        return expectVector(a, [](const GameObject& o) { return o.localPosition(); });
    }
    std::optional<std::string> expectWorldPosition(const Args& a) {
        return expectVector(a, [](const GameObject& o) { return o.position(); });
    }
    std::optional<std::string> expectScale(const Args& a) {
        return expectVector(a, [](const GameObject& o) { return o.localScale(); });
    }
    std::optional<std::string> expectRotation(const Args& a);
    std::optional<std::string> expectParent(const Args& a);
    std::optional<std::string> expectTag(const Args& a);
    std::optional<std::string> expectChildren(const Args& a);
    std::optional<std::string> expectText(const Args& a);
    std::optional<std::string> expectField(const Args& a);
    std::optional<std::string> expectPref(const Args& a);
    std::optional<std::string> expectNoPref(const Args& a);
    std::optional<std::string> expectTimescale(const Args& a) {
        const float scale = engine().time().timeScale;
        return unless(std::abs(scale - a.number(0)) <= kDefaultTolerance, formatNumber(scale));
    }

private:
    App& app();
    // Fetched anew on each use, because a restart replaces the engine; a reference kept across one
    // would dangle.
    Engine& engine() { return app().engine(); }
    GameObject& object(const std::string& path);
    // Matches on the type name alone and does not ask the type registry, so expectEnabled also
    // works for components that are not registered. Returns null when there is none.
    Component* component(GameObject& object, const std::string& type);
    // The registered component TYPE on the object at PATH, for set and call.
    Component& registered(const std::string& path, const std::string& type);
    // Takes a long because wait can ask for more frames than an int holds.
    void runFrames(long count);
    void deliverTrigger(const Args& a, bool enter);
    void pressInput(const Args& a, InputDevice device);
    void echoCalls();
    int logCount(const std::string& line) const;
    int callCount(const std::string& call);
    template <class Read>
    std::optional<std::string> expectVector(const Args& a, Read read);
    void printTree(const GameObject& object, int depth);

    const Scenario& scenario_;
    const RunnerOptions& options_;
    std::ostream& out_;
    std::ostream& err_;

    // Log lines and service calls since the last `mark`, across restarts: the lines arrive
    // through the log's sink, the calls of a torn-down engine are kept before it goes.
    std::vector<std::string> logSinceMark_;
    // Added to the running engine's journal when counting and printing, so the two together cover
    // everything since the mark.
    std::vector<std::string> callsOfEarlierRuns_;
    // How many calls of the current engine's journal have been echoed. It is an index into that
    // journal, so it has to return to 0 whenever the journal starts over, on a new engine or on
    // mark.
    std::size_t echoedCalls_ = 0;
    // Axes are the player's hands: they stay held across a restart.
    std::map<std::string, float, std::less<>> axes_;
    // Keys and pad buttons go through the window's bindings and menu focus.
    MenuInput input_;
    // Last, so it goes first: the app quits cleanly at the end of the file (flushing the
    // store) while everything its log sink and tear-down hook write into is still here.
    std::unique_ptr<App> app_;
};

// Built once, on first use. A new command needs a method and a row here: the usage text both
// selects the row and sets the argument checks, so no separate parsing code is needed unless a
// check depends on more than the placeholder.
const std::vector<Form>& forms() {
    using E = Execution;
    static const std::vector<Form> table = {
        {"scene NAME", &E::scene},
        {"pref KEY INT", &E::pref},
        {"frames N", &E::frames},
        {"wait SECONDS", &E::wait},
        {"axis NAME -1..1", &E::axis},
        {"key NAME [down|up]", &E::key},
        {"pad BUTTON [down|up]", &E::pad},
        {"click PATH", &E::click},
        {"call PATH TYPE OP ARG...", &E::call},
        {"touch PATH OTHER", &E::touch},
        {"leave PATH OTHER", &E::leave},
        {"move PATH X Y Z", &E::move},
        {"activate PATH", &E::activate},
        {"deactivate PATH", &E::deactivate},
        {"set PATH TYPE FIELD VALUE", &E::set},
        {"feed URL", &E::feed},
        {"setting app.id|app.platform VALUE", &E::setting},
        {"restart", &E::restart},
        {"mark", &E::mark},
        {"print log|calls|tree", &E::print},
        {"expect log TEXT", nullptr, &E::expectLog},
        {"expect log-count TEXT N", nullptr, &E::expectLogCount},
        {"expect no-log TEXT", nullptr, &E::expectNoLog},
        {"expect call NAME [N]", nullptr, &E::expectCall},
        {"expect no-call NAME", nullptr, &E::expectNoCall},
        {"expect scene NAME", nullptr, &E::expectScene},
        {"expect active PATH true|false", nullptr, &E::expectActive},
        {"expect exists PATH true|false", nullptr, &E::expectExists},
        {"expect enabled PATH TYPE true|false", nullptr, &E::expectEnabled},
        {"expect position PATH X Y Z [TOL]", nullptr, &E::expectPosition},
        {"expect world-position PATH X Y Z [TOL]", nullptr, &E::expectWorldPosition},
        {"expect rotation PATH X Y Z [TOL]", nullptr, &E::expectRotation},
        {"expect scale PATH X Y Z [TOL]", nullptr, &E::expectScale},
        {"expect parent PATH PARENTPATH", nullptr, &E::expectParent},
        {"expect tag PATH TAG", nullptr, &E::expectTag},
        {"expect children PATH N", nullptr, &E::expectChildren},
        {"expect text PATH TEXT", nullptr, &E::expectText},
        {"expect field PATH TYPE FIELD VALUE", nullptr, &E::expectField},
        {"expect pref KEY INT", nullptr, &E::expectPref},
        {"expect no-pref KEY", nullptr, &E::expectNoPref},
        {"expect timescale X", nullptr, &E::expectTimescale},
    };
    return table;
}

// The form a command line names and the number of its leading key words (1, or 2 for
// `expect KIND`); throws Problem for an unknown command.
std::pair<const Form*, std::size_t> findForm(const std::vector<std::string>& words) {
    // Expects at least one word; parseScenario skips empty lines before it gets this far.
    const std::size_t keyWords = words[0] == "expect" ? 2 : 1;
    if (words.size() < keyWords)
        throw Problem("`expect` needs a kind: expect log, expect position, ...");
    const std::string key = keyWords == 2 ? "expect " + words[1] : words[0];
    for (const Form& form : forms()) {
        const std::string_view usage = form.usage;
        // The key must be followed by a blank or the end of the usage. Without that test `expect
        // log` could match the `log-count` row, as one begins with the other.
        if (usage.starts_with(key) && (usage.size() == key.size() || usage[key.size()] == ' '))
            return {&form, keyWords};
    }
    throw Problem(keyWords == 2 ? "unknown expectation `" + key + "`"
                                : "unknown command `" + key + "`");
}

// Runs while parsing, so a mistake on the last line is reported before the first line has had any
// effect. Later code depends on it, since Args converts without checking.
void checkCommand(const std::vector<std::string>& words) {
    const auto [form, keyWords] = findForm(words);
    const std::vector<std::string_view> usage = usageWords(form->usage);
    const std::string expected = " (expected: " + std::string(form->usage) + ")";
    std::size_t required = 0, optional = 0;
    bool variadic = false;
    // For `expect position PATH X Y Z [TOL]` this counts four required and one optional, so four
    // or five arguments pass. `call PATH TYPE OP ARG...` needs three and has no upper limit.
    for (std::size_t i = keyWords; i < usage.size(); ++i) {
        if (usage[i].ends_with("..."))
            variadic = true;
        else if (usage[i].starts_with("["))
            ++optional;
        else
            ++required;
    }
    const std::size_t given = words.size() - keyWords;
    if (given < required || (!variadic && given > required + optional))
        throw Problem((given < required ? "too few arguments" : "too many arguments") + expected);
    // Both bounds matter: an optional argument left out makes the usage longer than the words, and
    // ARG... lets the words run longer than the usage.
    for (std::size_t i = 0; i < given && keyWords + i < usage.size(); ++i) {
        std::string_view placeholder = usage[keyWords + i];
        // Strips the brackets, so that `[down|up]` is tested as the choice down|up when it is
        // given.
        if (placeholder.starts_with("["))
            placeholder = placeholder.substr(1, placeholder.size() - 2);
        // Words from here on are free and are judged only when the call is made.
        if (placeholder.ends_with("...")) break;
        const std::string why = checkArgument(placeholder, words[keyWords + i]);
        if (!why.empty()) throw Problem(why + expected);
    }
    // NAME by itself accepts any word, so key names get a stricter test of their own. words[1]
    // exists because the argument count has passed by now.
    if (words[0] == "key" && !isKeyName(words[1]))
        throw Problem("`" + words[1] +
                      "` is not a key name (SDL's: Return, Escape, Up, F1, A ...)");
    if (words[0] == "pad" && !isPadButtonName(words[1]))
        throw Problem("`" + words[1] +
                      "` is not a gamepad button name (SDL's: a, b, start, back, dpup ...)");
    // What VALUE may be depends on the word before it, which a placeholder cannot express.
    // Execution::setting dereferences the parsed platform and depends on this test.
    if (words[0] == "setting" && words[1] == "app.platform") {
        const std::string why = checkArgument("android|iphone|other", words[2]);
        if (!why.empty()) throw Problem(why);
    }
}

}  // namespace

// Uses the same file:line: prefix that run puts before its messages, so parse errors and run
// errors look alike.
ScenarioError::ScenarioError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason) {}

// Throws std::invalid_argument on bad quoting.
std::vector<std::string> splitScenarioLine(std::string_view line) {
    return split(line).words;
}

// The first bad line ends the parse with a ScenarioError that carries its number; no partly read
// scenario is returned.
Scenario parseScenario(std::string_view text, const std::string& file) {
    Scenario scenario{file, {}};
    int number = 0;
    std::size_t begin = 0;
    // The <= lets a last line without a line feed through, and an empty text counts as one empty
    // line. For "mark\n", of size 5, the second pass starts at 5, sees an empty line and ends with
    // begin at 6.
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        // Counted before the line is looked at, so blank and comment lines count too and the
        // numbers, from 1, match an editor's.
        ++number;
        try {
            SplitLine words = split(line);
            if (words.words.empty()) continue;
            checkCommand(words.words);
            // The text is copied, because line is only a view of the caller's buffer and the
            // scenario may outlive it.
            scenario.commands.push_back(
                {number, std::string(line.substr(words.textBegin, words.textEnd - words.textBegin)),
                 std::move(words.words)});
        } catch (const std::exception& e) {
            throw ScenarioError(file, number, e.what());
        }
    }
    return scenario;
}

void RunTotals::add(const RunTotals& other) {
    passed += other.passed;
    failed += other.failed;
    // Takes the worse status: 2 for an error outranks 1 for a failed expectation, which outranks
    // 0.
    status = std::max(status, other.status);
}

// ---- running a file ----

namespace {

// Stops at the first failure, as later lines build on the state left by earlier ones. So failed is
// at most 1 per file, while passed keeps the expectations that held before it.
RunTotals Execution::run() {
    RunTotals totals;
    for (const ScenarioCommand& command : scenario_.commands) {
        const std::string where = scenario_.file + ":" + std::to_string(command.line) + ": ";
        // Written before the command runs, so the log lines it causes appear beneath it.
        if (options_.verbose) out_ << where << command.text << "\n";
        try {
            // The row was already found while parsing, but a ScenarioCommand keeps only words and
            // text, so it is looked up again.
            const auto [form, keyWords] = findForm(command.words);
            const Args args{command, keyWords};
            if (form->check) {
                if (std::optional<std::string> seen = (this->*form->check)(args)) {
                    out_ << "FAIL " << where << command.text << ": seen " << *seen << "\n";
                    totals.failed = 1;
                    totals.status = 1;
                    return totals;
                }
                ++totals.passed;
            } else {
                (this->*form->run)(args);
            }
            // A load can also fail inside a command that does not look for it, such as a click or
            // a call. Testing after each one ties the error to the line that caused it.
            if (std::optional<std::string> error = app().takeLoadError()) throw Problem(*error);
            // Calls are echoed in one batch after the command, while log lines are written as they
            // arrive, so the output does not show how the two interleaved.
            if (options_.verbose) echoCalls();
        } catch (const std::exception& e) {
            // Problems of the scenario, content errors, and anything unforeseen: all stop the
            // file with its line rather than the process.
            err_ << where << e.what() << "\n";
            totals.failed = 1;
            totals.status = 2;
            return totals;
        }
    }
    return totals;
}

// Any command can be the first to need the App, so all of them reach it through here. The options
// are copied and the two hooks wrapped, so that the caller's own hooks still run.
App& Execution::app() {
    if (app_) return *app_;
    AppOptions options = options_.app;
    // Copied out before the field is overwritten, since the wrapper that replaces it has to call
    // the old one.
    const auto configure = options.configure;
    options.configure = [this, configure](Engine& engine) {
        // Works on the engine it is handed. If the App's constructor calls this hook, app_ is
        // still null, and engine() would start building a second App.
        engine.log().setSink([this](const std::string& line) {
            logSinceMark_.push_back(line);
            if (options_.verbose) out_ << "  log: " << line << "\n";
        });
        // A new engine knows nothing of the held axes, so they are set again from the copy kept
        // here.
        for (const auto& [name, value] : axes_) engine.input().setAxis(name, value);
        echoedCalls_ = 0;
        if (configure) configure(engine);
    };
    const auto beforeTearDown = options.beforeTearDown;
    options.beforeTearDown = [this, beforeTearDown](Engine& engine) {
        if (options_.verbose) echoCalls();
        const auto& calls = engine.journal().calls();
        // This is the last chance to copy the journal, which goes away with its engine.
        callsOfEarlierRuns_.insert(callsOfEarlierRuns_.end(), calls.begin(), calls.end());
        if (beforeTearDown) beforeTearDown(engine);
    };
    app_ = std::make_unique<App>(std::move(options));
    return *app_;
}

// For commands, which cannot go on without the object: the Problem ends the file with status 2.
// Expectations call findPath themselves and report "no object", which is a failure with status 1.
GameObject& Execution::object(const std::string& path) {
    if (GameObject* found = engine().findPath(path)) return *found;
    throw Problem("no object at path \"" + path + "\"");
}

Component* Execution::component(GameObject& object, const std::string& type) {
    for (const auto& c : object.components())
        if (c->typeName() == type) return c.get();
    return nullptr;
}

// Looks for a load error after each frame, so the remaining frames are not played in the wrong
// scene. A count of 0 does nothing.
void Execution::runFrames(long count) {
    for (long i = 0; i < count; ++i) {
        app().runFrame();
        // A script's scene load that failed is a content error: stop at once.
        if (std::optional<std::string> error = app().takeLoadError()) throw Problem(*error);
    }
}

void Execution::echoCalls() {
    // Without this test engine() would build an App just to find that there is nothing to echo.
    if (!app_ || !app_->isRunning()) return;
    const auto& calls = engine().journal().calls();
    for (; echoedCalls_ < calls.size(); ++echoedCalls_)
        out_ << "  call: " << calls[echoedCalls_] << "\n";
}

// Counts whole lines that are equal to the text; a part of a line does not match.
int Execution::logCount(const std::string& line) const {
    return static_cast<int>(std::count(logSinceMark_.begin(), logSinceMark_.end(), line));
}

int Execution::callCount(const std::string& call) {
    return static_cast<int>(
               std::count(callsOfEarlierRuns_.begin(), callsOfEarlierRuns_.end(), call)) +
           engine().journal().count(call);
}

// ---- commands ----

void Execution::scene(const Args& a) {
    // The error is taken here so that its reason becomes the message; the fixed text is for a
    // failure that left none.
    if (!app().loadScene(a.word(0)))
        throw Problem(app().takeLoadError().value_or("scene did not load"));
}

void Execution::pref(const Args& a) {
    KeyValueStore& store = engine().store();
    store.setInt(a.word(0), a.integer(1));
    // Flushing at once ties a store that cannot be written to this line, instead of letting it
    // surface at a later one.
    if (!store.flush()) throw Problem("the key-value store could not be flushed (see the log)");
}

void Execution::wait(const Args& a) {
    // Rounds to the nearest whole frame. At 1/60 second per frame, `wait 0.5` is 30 frames, 0.01
    // is 0.6 and becomes 1, and 0.005 is 0.3 and becomes none.
    const double frames = std::round(a.number(0) / app().options().frameSeconds);
    if (frames > static_cast<double>(std::numeric_limits<long>::max()))
        throw Problem("that wait is longer than any run can be");
    runFrames(static_cast<long>(frames));
}

void Execution::axis(const Args& a) {
    const float value = static_cast<float>(a.number(1));
    // Remembered as well as applied, because the configure hook replays this map into the engine
    // after a restart.
    axes_[a.word(0)] = value;
    engine().input().setAxis(a.word(0), value);
}

// With down or up the state changes and no frame is played, so several keys can be held together.
// Without either, the command also moves the game on by one frame.
void Execution::pressInput(const Args& a, InputDevice device) {
    const std::string& name = a.word(0);
    const std::string how = a.size() > 1 ? a.word(1) : "";
    auto apply = [&](bool down) {
        // A press may move axes; those values are recorded like the ones set by `axis`, so that a
        // held direction survives a restart.
        for (const auto& [axisName, value] : input_.press(engine(), device, name, down, true).axes)
            axes_[axisName] = value;
    };
    if (how == "down") return apply(true);
    if (how == "up") return apply(false);
    // Alone: down in this frame, up before the next.
    apply(true);
    // One frame is played with the key down; releasing it straight away would leave no frame in
    // which it is held.
    runFrames(1);
    apply(false);
}

// Separates three mistakes by message: no such object, a type name that is not registered, and a
// registered type that this object lacks.
Component& Execution::registered(const std::string& path, const std::string& type) {
    GameObject& o = object(path);
    if (!app().types().find(type)) throw Problem("unknown component type `" + type + "`");
    if (Component* c = app().types().findOn(o, type)) return *c;
    throw Problem("no " + type + " on \"" + path + "\"");
}

void Execution::click(const Args& a) {
    auto* button = object(a.word(0)).getComponent<Button>();
    if (!button) throw Problem("no Button on \"" + a.word(0) + "\"");
    button->click();
}

// Arguments from the fourth on become a JSON list: `call PATH TYPE OP 2 true` passes [2,true]. A
// fault inside the operation goes to the engine's error report and the scenario carries on, so a
// script's failure can itself be expected in the log.
void Execution::call(const Args& a) {
    Component& c = registered(a.word(0), a.word(1));
    const std::string& op = a.word(2);
    Json args = Json::array();
    for (std::size_t i = 3; i < a.size(); ++i) args.push_back(contentValue(a.word(i)));
    LiveReferences references(engine());
    try {
        app().types().call(c, op, args, references);
    } catch (const ContentValueError& e) {
        // Arguments that do not fit the operation are the scenario's fault...
        throw Problem(fieldProblem(a.word(1), op, e));
    } catch (const std::exception& e) {
        // ... a fault inside it is the script's, logged as any guarded call logs it.
        engine().reportError(&c, op, e.what());
    }
}

void Execution::set(const Args& a) {
    Component& c = registered(a.word(0), a.word(1));
    LiveReferences references(engine());
    try {
        // The value follows the rules of contentValue, so a plain word is a text and a number or
        // list is written as JSON.
        app().types().write(c, a.word(2), contentValue(a.word(3)), references);
    } catch (const ContentValueError& e) {
        throw Problem(fieldProblem(a.word(1), a.word(2), e));
    }
}

void Execution::setting(const Args& a) {
    if (a.word(0) == "app.id")
        app().setPackageId(a.word(1));
    else
        app().setPlatform(*parsePlatform(a.word(1)));
}

// Delivers the event directly, without moving either object or asking whether they overlap.
void Execution::deliverTrigger(const Args& a, bool enter) {
    GameObject& self = object(a.word(0));
    GameObject& other = object(a.word(1));
    // PATH's trigger collider (its first, if it has several), OTHER's first collider.
    Collider* mine = nullptr;
    // The first collider is the fallback and gives way to the first trigger. With a solid, trigger
    // A and trigger B in that order, the choice goes from the solid to A and stays there.
    for (Collider* c : self.getComponents<Collider>())
        if (!mine || (c->isTrigger && !mine->isTrigger)) mine = c;
    const std::vector<Collider*> theirs = other.getComponents<Collider>();
    if (!mine) throw Problem("no collider on \"" + a.word(0) + "\"");
    if (theirs.empty()) throw Problem("no collider on \"" + a.word(1) + "\"");
    Collider& with = *theirs.front();
    // One trigger among the two is enough, and it may be the one on OTHER.
    if (!mine->isTrigger && !with.isTrigger)
        throw Problem("neither \"" + a.word(0) + "\" nor \"" + a.word(1) +
                      "\" has a trigger collider");
    // A disabled collider or an inactive object is out of the physics world: no event.
    if (!mine->isActiveAndEnabled() || !with.isActiveAndEnabled()) return;
    if (enter)
        deliverTriggerEnter(*mine, with);
    else
        deliverTriggerExit(*mine, with);
}

void Execution::restart(const Args&) {
    if (!app().restart())
        throw Problem(app().takeLoadError().value_or("the first scene did not load"));
}

// Clears the runner's copies and the engine's own log and journal together, because counts and
// prints add the two sources up. The echo index goes back to 0 with the journal; left as it was,
// it would skip the next calls.
void Execution::mark(const Args&) {
    logSinceMark_.clear();
    callsOfEarlierRuns_.clear();
    engine().log().clear();
    engine().journal().clear();
    echoedCalls_ = 0;
}

void Execution::print(const Args& a) {
    const std::string& what = a.word(0);
    if (what == "log") {
        for (const std::string& line : logSinceMark_) out_ << line << "\n";
    } else if (what == "calls") {
        // Earlier engines come first, then the running one, which keeps the calls in the order
        // they were made.
        for (const std::string& call : callsOfEarlierRuns_) out_ << call << "\n";
        for (const std::string& call : engine().journal().calls()) out_ << call << "\n";
    } else {
        // Only tree is left here, since the usage line admits just log, calls and tree.
        for (const GameObject* root : engine().roots()) printTree(*root, 0);
    }
}

// Prints an object before its children, indented two blanks per level, and mentions just what
// differs from the default. A child at depth 1 could read `  Door #Exit (inactive) at 1 0 2 [Text,
// Button (disabled)]`.
void Execution::printTree(const GameObject& object, int depth) {
    out_ << std::string(2 * depth, ' ') << object.name();
    if (object.tag() != "Untagged") out_ << " #" << object.tag();
    if (!object.isActive()) out_ << " (inactive)";
    if (object.keepsAcrossLoads()) out_ << " (kept)";
    if (object.localPosition() != glm::vec3(0.0f))
        out_ << " at " << vectorWords(object.localPosition());
    if (!object.components().empty()) {
        out_ << " [";
        const char* separator = "";
        for (const auto& c : object.components()) {
            out_ << separator << c->typeName() << (c->isEnabled() ? "" : " (disabled)");
            separator = ", ";
        }
        out_ << "]";
    }
    out_ << "\n";
    for (const GameObject* child : object.children()) printTree(*child, depth + 1);
}

// ---- expectations ----

std::optional<std::string> Execution::expectActive(const Args& a) {
    GameObject* o = engine().findPath(a.word(0));
    // A missing object fails the expectation even when false was expected, so a mistyped path
    // cannot pass as an inactive object.
    if (!o) return "no object";
    return unless(o->isActive() == a.flag(1), flagWord(o->isActive()));
}

std::optional<std::string> Execution::expectEnabled(const Args& a) {
    GameObject* o = engine().findPath(a.word(0));
    if (!o) return "no object";
    Component* c = component(*o, a.word(1));
    if (!c) return "no " + a.word(1);
    return unless(c->isEnabled() == a.flag(2), flagWord(c->isEnabled()));
}

// Shared by position, world-position and scale, which differ only in the read function. It expects
// PATH at 0, X Y Z at 1 to 3 and the optional TOL at 4.
template <class Read>
std::optional<std::string> Execution::expectVector(const Args& a, Read read) {
    GameObject* o = engine().findPath(a.word(0));
    if (!o) return "no object";
    const glm::vec3 seen = read(*o);
    return unless(near(seen, a.vector(1), a.tolerance(4)), vectorWords(seen));
}

std::optional<std::string> Execution::expectRotation(const Args& a) {
    GameObject* o = engine().findPath(a.word(0));
    if (!o) return "no object";
    // Compares the rotations themselves and not the three angles, because different Euler triples
    // can describe the same rotation. TOL is therefore a limit on one angle, while a failure still
    // shows the Euler angles.
    const float angle = angleBetween(o->localRotation(), quatFromEuler(a.vector(1)));
    return unless(angle <= a.tolerance(4), vectorWords(o->localEulerAngles()));
}

std::optional<std::string> Execution::expectParent(const Args& a) {
    GameObject* o = engine().findPath(a.word(0));
    if (!o) return "no object";
    // A root object has no parent and is written as a dash: `expect parent PATH -`. Otherwise the
    // parent's full path has to match, not just its name.
    const std::string parent = o->parent() ? o->parent()->path() : "-";
    return unless(parent == a.word(1), parent);
}

std::optional<std::string> Execution::expectTag(const Args& a) {
    GameObject* o = engine().findPath(a.word(0));
    if (!o) return "no object";
    return unless(o->tag() == a.word(1), o->tag());
}

std::optional<std::string> Execution::expectChildren(const Args& a) {
    GameObject* o = engine().findPath(a.word(0));
    if (!o) return "no object";
    return unless(o->childCount() == a.integer(1), std::to_string(o->childCount()));
}

std::optional<std::string> Execution::expectText(const Args& a) {
    GameObject* o = engine().findPath(a.word(0));
    if (!o) return "no object";
    const Text* label = o->getComponent<Text>();
    if (!label) return "no Text";
    // Shown as a JSON text, so that an empty label or a line break in it is visible in the
    // one-line failure message.
    return unless(label->text == a.word(1), Json(label->text).dump());
}

std::optional<std::string> Execution::expectField(const Args& a) {
    // A mistyped type name is an error of the scenario, so it throws, and does so before the
    // object is looked up. A missing object or component is only a failed expectation.
    if (!app().types().find(a.word(1))) throw Problem("unknown component type `" + a.word(1) + "`");
    GameObject* o = engine().findPath(a.word(0));
    if (!o) return "no object";
    const Component* c = app().types().findOn(*o, a.word(1));
    if (!c) return "no " + a.word(1);
    Json seen;
    try {
        seen = app().types().read(*c, a.word(2));
    } catch (const ContentValueError& e) {
        throw Problem(fieldProblem(a.word(1), a.word(2), e));
    }
    // The tolerance also reaches numbers inside lists and objects, so a float field read back as
    // 0.30000001 still matches 0.3.
    return unless(sameValue(seen, contentValue(a.word(3)), kDefaultTolerance), valueWords(seen));
}

std::optional<std::string> Execution::expectPref(const Args& a) {
    const KeyValueStore& store = engine().store();
    // Asked first, because getInt with its default of 0 could not tell a missing key from a stored
    // 0.
    if (!store.hasKey(a.word(0))) return "none";
    const std::int32_t value = store.getInt(a.word(0), 0);
    return unless(value == a.integer(1), std::to_string(value));
}

std::optional<std::string> Execution::expectNoPref(const Args& a) {
    const KeyValueStore& store = engine().store();
    if (!store.hasKey(a.word(0))) return std::nullopt;
    // The stored value is returned as what was seen, so the failure shows what the unwanted key
    // holds.
    return std::to_string(store.getInt(a.word(0), 0));
}

// A folder for one file's fresh store, removed with everything in it afterwards.
class TemporaryFolder {
public:
    // mkdtemp replaces the six X characters in the string itself, so pattern holds the real name
    // afterwards. If either step fails, path_ stays empty, which the user of the class has to test
    // for.
    TemporaryFolder() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "digsite-run-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The error code overload is used so that a failed removal does not throw out of a
        // destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

// The App quits when execution goes out of scope, after the totals are settled, so what happens
// during that last tear-down does not change them.
RunTotals runScenario(const Scenario& scenario, const RunnerOptions& options, std::ostream& out,
                      std::ostream& err) {
    Execution execution(scenario, options, out, err);
    return execution.run();
}

// Each file is played inside its own try block, so one that cannot be read or parsed counts as
// failed with status 2 and the next still runs.
int runScenarioFiles(const std::vector<std::string>& files, const RunnerOptions& options,
                     std::ostream& out, std::ostream& err) {
    RunTotals total;
    for (const std::string& file : files) {
        RunTotals one;
        try {
            // Binary mode keeps the bytes as they are; carriage returns are dealt with by the word
            // splitter.
            std::ifstream in(file, std::ios::binary);
            if (!in) throw std::runtime_error(file + ": cannot be read");
            std::stringstream text;
            text << in.rdbuf();
            const Scenario scenario = parseScenario(text.str(), file);
            // A copy for each file, so that the store paths chosen below do not carry over to the
            // next one.
            RunnerOptions fileOptions = options;
            // Lives until the end of the try block, after runScenario has destroyed its App, so
            // the store's last flush still finds the folder.
            std::optional<TemporaryFolder> folder;
            // When the caller names a store path, it goes to each file in turn, so later files see
            // what earlier ones saved.
            if (!fileOptions.app.storePath) {
                // Without a folder the app keeps its store in memory: restarts still see it.
                folder.emplace();
                AppOptions& app = fileOptions.app;
                std::optional<LineUp> lineUp;
                if (!folder->path().empty() && !app.services.lineUp.empty()) {
                    // Both line-ups' stores in the folder, as in a data folder.
                    app.lineUps = lineUpChoices(folder->path());
                    lineUp = app.lineUps(app.services.lineUp);
                }
                // Reached when there is no folder, when no line-up was named, or when the name
                // gave no result. Name and choices are dropped together so that the App is not
                // left with one and not the other.
                if (!lineUp) {
                    app.lineUps = nullptr;
                    app.services.lineUp.clear();
                }
                // With a line-up its own store path is used, so that the App starts on the file
                // the line-up expects; otherwise it is a plain file in the folder.
                if (!folder->path().empty())
                    app.storePath = lineUp ? lineUp->storePath : folder->path() / "store.kv";
            }
            one = runScenario(scenario, fileOptions, out, err);
        } catch (const std::exception& e) {
            err << e.what() << "\n";
            one.failed = 1;
            one.status = 2;
        }
        total.add(one);
    }
    // The two numbers count different things: passed is expectations that held, failed is files
    // that stopped early, at most one for each.
    out << total.passed << " passed, " << total.failed << " failed\n";
    return total.status;
}

}  // namespace digsite
