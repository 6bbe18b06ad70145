/*
 * Loads a text into a pugixml tree, keeps the text beside it, and hands out light nodes that point
 * into the tree. parse() rejects malformed text before a document reaches the caller; select()
 * then walks down the tree one path name at a time. Errors raised from a node go through where(),
 * which turns the node's byte offset into a line by counting newlines in the kept text.
 */
#include "platform/services/xml_document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <limits>

namespace digsite {

// Held through a pointer, so moving the XmlDocument leaves the tree, and the node pointers into
// it, where they were.
struct XmlDocument::Parsed {
    std::string text;  // kept for line numbers
    pugi::xml_document doc;
};

namespace {

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string quoted(std::string_view s) {
    std::string out = "\"";
    out += s;
    out += '"';
    return out;
}

// Walks the subtree by its parent links, not by recursion: a feed may nest elements as deep
// as its size allows, and the stack must not be what bounds it.
void appendText(pugi::xml_node root, std::string& out) {
    // For <a>x<b>y</b>z</a> this reads x, goes down into b for y, climbs back to b and steps on to
    // z, giving "xyz". The climb stops at the root, so the root's own siblings are never read.
    pugi::xml_node c = root.first_child();
    while (c && c != root) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
        if (c.type() == pugi::node_element && c.first_child()) {
            c = c.first_child();
            continue;
        }
        while (c != root && !c.next_sibling()) c = c.parent();
        if (c != root) c = c.next_sibling();
    }
}

}  // namespace

XmlDocument::XmlDocument(std::unique_ptr<Parsed> parsed, std::string source)
    : parsed_(std::move(parsed)), source_(std::move(source)) {}
// Defaulted here because the unique_ptr needs the complete Parsed type to destroy it, and the
// header only declares it.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::parse(std::string_view text, std::string source) {
    auto parsed = std::make_unique<Parsed>();
    parsed->text.assign(text);
    // Built before parsing so that the error path below can already use source_ and lineAt().
    XmlDocument document(std::move(parsed), std::move(source));
    Parsed& p = *document.parsed_;
    const pugi::xml_parse_result result =
        p.doc.load_buffer(p.text.data(), p.text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        const std::ptrdiff_t offset =
            std::min<std::ptrdiff_t>(result.offset, static_cast<std::ptrdiff_t>(p.text.size()));
        // At offset 0 there is nothing before to search, and offset - 1 would wrap round to a
        // search of the whole text.
        const std::size_t newline =
            offset == 0 ? std::string::npos : p.text.rfind('\n', offset - 1);
        const std::ptrdiff_t lineStart =
            newline == std::string::npos ? 0 : static_cast<std::ptrdiff_t>(newline) + 1;
        // Columns count bytes from 1: with a newline at index 3 and a fault at offset 6, the line
        // starts at 4 and the column is 3.
        const std::ptrdiff_t column = offset - lineStart + 1;
        throw XmlError(document.source_ + ": not well-formed XML at line " +
                       std::to_string(document.lineAt(offset)) + ", column " +
                       std::to_string(column) + ": " + result.description());
    }
    // The parser takes several top-level elements; a well-formed document has one.
    int roots = 0;
    for (pugi::xml_node c = p.doc.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) ++roots;
    if (roots != 1)
        throw XmlError(document.source_ + ": not well-formed XML: " + std::to_string(roots) +
                       " root elements, expected one");
    return document;
}

std::vector<XmlNode> XmlDocument::select(std::string_view path) const {
    // Starting from the document node makes the first name match the root element. Each round
    // replaces the level with its matching children, visiting parents in order, so the result
    // stays in document order.
    std::vector<pugi::xml_node> level{parsed_->doc};
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string name(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        std::vector<pugi::xml_node> next;
        for (pugi::xml_node parent : level)
            for (pugi::xml_node c = parent.child(name.c_str()); c; c = c.next_sibling(name.c_str()))
                next.push_back(c);
        level.swap(next);
    }
    std::vector<XmlNode> nodes;
    nodes.reserve(level.size());
    // An empty path leaves just the document node, which is no element, so the result is empty.
    // Nodes keep this object's address, so select them once the document has reached its final
    // place.
    for (pugi::xml_node n : level)
        if (n.type() == pugi::node_element) nodes.push_back(XmlNode(*this, n.internal_object()));
    return nodes;
}

int XmlDocument::lineAt(std::ptrdiff_t offset) const {
    const std::string& text = parsed_->text;
    const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// ---- nodes ----

const char* XmlNode::name() const {
    return pugi::xml_node(node_).name();
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
    // pugixml wants a terminated string, which a string_view does not promise. An attribute that
    // is present but empty comes back as an empty string, not as nothing.
    const pugi::xml_attribute a = pugi::xml_node(node_).attribute(std::string(name).c_str());
    if (!a) return std::nullopt;
    return std::string(a.value());
}

std::int16_t XmlNode::int16Attribute(std::string_view name) const {
    const std::optional<std::string> value = attribute(name);
    if (!value) throw XmlError(where() + " has no " + quoted(name) + " attribute");
    std::string_view digits = *value;
    while (!digits.empty() && isBlank(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && isBlank(digits.back())) digits.remove_suffix(1);
    // from_chars takes a minus but not a plus.
    const bool plus = digits.starts_with('+');
    if (plus) digits.remove_prefix(1);
    long number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // "12a" fails because parsing stops before the end, and "+-5" because the plus was already
    // taken off. A number too long for `long` still counts as whole, so it is reported below as
    // out of range.
    const bool whole = !digits.empty() && ec != std::errc::invalid_argument &&
                       end == digits.data() + digits.size() && !(plus && digits.starts_with('-'));
    if (!whole)
        throw XmlError(where() + ": " + quoted(name) + " is " + quoted(*value) +
                       ", not a whole number");
    // 40000 fits in a `long` and is caught by the comparisons; a number too big even for that is
    // caught by the error code.
    if (ec == std::errc::result_out_of_range || number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max())
        throw XmlError(where() + ": " + quoted(name) + " is " + quoted(*value) +
                       ", outside the 16-bit range -32768..32767");
    return static_cast<std::int16_t>(number);
}

std::string XmlNode::innerText() const {
    std::string out;
    appendText(pugi::xml_node(node_), out);
    return out;
}

XmlNode XmlNode::child(std::string_view name) const {
    const pugi::xml_node c = pugi::xml_node(node_).child(std::string(name).c_str());
    if (!c) throw XmlError(where() + " has no <" + std::string(name) + "> child");
    return XmlNode(*document_, c.internal_object());
}

std::string XmlNode::where() const {
    const pugi::xml_node n(node_);
    // The line is counted from the start of the text at each call, so this belongs on error paths,
    // not in loops over a large document.
    return document_->source() + " line " + std::to_string(document_->lineAt(n.offset_debug())) +
           ": <" + n.name() + ">";
}

}  // namespace digsite
