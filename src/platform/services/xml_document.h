#pragma once
// The XML reader (pugixml underneath): a document parsed from downloaded text, nodes selected
// by path from the document ("games/game": every <game> child of the root <games>), attribute
// lookup by name and inner text. Names match exactly, case included.
//
// A feed is outside input, so every fault is an XmlError whose message says which document
// and where: not well-formed text, a missing attribute or child, a number that does not
// parse. Reading is a pure function of the text: headless and windowed runs share it and
// there is nothing to journal.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace digsite {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XmlDocument;

// A view of an element; valid while its document lives.
class XmlNode {
public:
    const char* name() const;
    // The attribute's text; nothing when the element has none of that name.
    std::optional<std::string> attribute(std::string_view name) const;
    // The attribute as a 16-bit signed integer: optional blanks around an optional sign and
    // decimal digits. Throws XmlError when it is missing, not such a number or out of range.
    std::int16_t int16Attribute(std::string_view name) const;
    // Every text below the element (CDATA included) joined in document order, as written,
    // blanks included; comments and runs of blanks alone between two nodes (layout) are left
    // out.
    std::string innerText() const;
    // The first child element of that name. Throws XmlError when there is none.
    XmlNode child(std::string_view name) const;
    // "FEED line 4: <game>": where the element stands, for error messages.
    std::string where() const;

private:
    friend class XmlDocument;
    XmlNode(const XmlDocument& document, pugi::xml_node_struct* node)
        : document_(&document), node_(node) {}
    const XmlDocument* document_;
    pugi::xml_node_struct* node_;
};

class XmlDocument {
public:
    // Parses `text`; `source` names it in error messages (the feed's address). Throws XmlError
    // when the text is not well-formed XML with one root element.
    static XmlDocument parse(std::string_view text, std::string source);
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    // The elements at `path` from the document, in document order: names separated by "/",
    // the first naming the root element.
    std::vector<XmlNode> select(std::string_view path) const;
    const std::string& source() const { return source_; }
    // 1-based line of a byte offset into the text.
    int lineAt(std::ptrdiff_t offset) const;

private:
    struct Parsed;
    XmlDocument(std::unique_ptr<Parsed> parsed, std::string source);
    std::unique_ptr<Parsed> parsed_;
    std::string source_;
};

}  // namespace digsite
