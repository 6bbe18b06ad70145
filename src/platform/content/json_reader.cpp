#include "platform/content/json_reader.h"

#include <vector>

#include "platform/content/value_codec.h"

namespace digsite {

namespace {

// Builds the document from the parser's events, keeping the open containers so a duplicate
// key or a too-deep value can be named by its pointer.
class StrictBuilder {
public:
    using json = nlohmann::json;

    explicit StrictBuilder(JsonReadResult& result) : result_(result) {}

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(json::number_integer_t v) { return value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return value(v); }
    bool string(json::string_t& v) { return value(std::move(v)); }
    bool binary(json::binary_t&) { return fail(nextPointer(), "binary values are not JSON"); }

    bool start_object(std::size_t) { return open(json::object()); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_array() { return close(); }

    bool key(json::string_t& k) {
        Frame& top = stack_.back();
        if (top.value->contains(k))
            return fail(appendPointer(containerPointer(stack_.size()), k),
                        "the key \"" + k + "\" appears twice");
        top.key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> "at line 1,
        // ..."
        std::string what = e.what();
        if (const auto at = what.find("parse error "); at != std::string::npos)
            what = what.substr(at + std::string_view("parse error ").size());
        return fail("", "not valid JSON: " + what);
    }

private:
    struct Frame {
        json* value;
        std::string key;  // of the member being read, in an object
    };

    // Pointers are built only for an error: a string per value would cost more than the parse.
    // The pointer of the open container at stack_[depth - 1] (each open child is the last
    // element of an array, or the current key of an object).
    std::string containerPointer(std::size_t depth) const {
        std::string out;
        for (std::size_t i = 0; i + 1 < depth; ++i) {
            const Frame& f = stack_[i];
            out = f.value->is_object() ? appendPointer(out, f.key)
                                       : appendPointer(out, f.value->size() - 1);
        }
        return out;
    }
    // The pointer of the value about to be placed.
    std::string nextPointer() const {
        if (stack_.empty()) return "";
        const Frame& top = stack_.back();
        const std::string at = containerPointer(stack_.size());
        return top.value->is_object() ? appendPointer(at, top.key)
                                      : appendPointer(at, top.value->size());
    }

    json* place(json&& v) {
        if (stack_.empty()) {
            result_.value = std::move(v);
            return &result_.value;
        }
        Frame& top = stack_.back();
        if (top.value->is_object()) return &((*top.value)[top.key] = std::move(v));
        top.value->push_back(std::move(v));
        return &top.value->back();
    }

    bool value(json v) {
        place(std::move(v));
        return true;
    }

    bool open(json container) {
        if (static_cast<int>(stack_.size()) >= kMaxJsonDepth)
            return fail(nextPointer(),
                        "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
        json* placed = place(std::move(container));
        stack_.push_back({placed, {}});
        return true;
    }

    bool close() {
        stack_.pop_back();
        return true;
    }

    bool fail(std::string at, std::string message) {
        if (result_.error.empty()) {
            result_.pointer = std::move(at);
            result_.error = std::move(message);
        }
        return false;
    }

    JsonReadResult& result_;
    std::vector<Frame> stack_;
};

}  // namespace

JsonReadResult readContentJson(std::string_view text) {
    JsonReadResult result;
    StrictBuilder builder(result);
    const bool parsed =
        nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json,
                                  /*strict=*/true, /*ignore_comments=*/false);
    if (!parsed && result.error.empty()) result.error = "not valid JSON";
    if (!result.ok()) result.value = nullptr;
    return result;
}

}  // namespace digsite
