/*
 * Checks how XML text is parsed and queried, and the wording of the errors. A test parses a
 * literal under a document name, picks nodes by path with select, then reads attributes, children
 * or the joined text from them. The name given to parse returns at the front of the error
 * messages, which is why the tests pass one even for inline text. Failures arrive as XmlError and
 * are turned into strings, so whole messages can be compared.
 */
#include "platform/services/xml_document.h"

#include <gtest/gtest.h>

namespace digsite::testing {
namespace {

// Returns a marker text when nothing was thrown, so a missing error shows as a readable mismatch.
// Exceptions of other types pass through and fail the test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const XmlError& e) {
        return e.what();
    }
    return "no error";
}

TEST(XmlDocument, SelectsByExactPathInDocumentOrder) {
    const XmlDocument doc = XmlDocument::parse(R"(<?xml version="1.0"?>
<games>
  <count id="3"/>
  <game id="1"><promoText>One</promoText></game>
  <Game id="9"/>
  <other><game id="8"/></other>
  <count id="2"/>
  <game id="2"/>
</games>)",
                                               "feed.xml");
    std::vector<std::string> ids;
    // The same name in another case (9) and a game one level deeper (8) must stay out of the list.
    for (const XmlNode& n : doc.select("games/game")) ids.push_back(*n.attribute("id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"})) << "children of the root only, case kept";
    ASSERT_EQ(doc.select("games/count").size(), 2u);
    // The count with id 2 comes after several other elements in the text, so index 1 also checks
    // document order between nodes that are not neighbours.
    EXPECT_EQ(doc.select("games/count")[1].int16Attribute("id"), 2);
    EXPECT_EQ(doc.select("games/other/game").size(), 1u);
    EXPECT_TRUE(doc.select("Games/game").empty());
    EXPECT_TRUE(doc.select("game").empty()) << "paths start at the root element";
    EXPECT_FALSE(doc.select("games/game")[1].attribute("name").has_value());
}

// The pieces are " Dig ", "deep", " & " and "<fast>": the entity is decoded, CDATA is taken
// literally and the comment is left out. Blanks at the edge of a piece are kept when the piece
// holds other characters.
TEST(XmlDocument, InnerTextJoinsEveryTextBelowAsWrittenLeavingOutLayout) {
    const XmlDocument doc = XmlDocument::parse(
        "<games><game><promoText> Dig <b>deep</b> &amp; <![CDATA[<fast>]]><!-- not this --> "
        "</promoText></game></games>",
        "feed.xml");
    const XmlNode game = doc.select("games/game").front();
    // The last blank stands alone between two nodes: layout, not text.
    EXPECT_EQ(game.child("promoText").innerText(), " Dig deep & <fast>");
}

// Text before, inside and after nested elements, empty ones included, comes out in order; and a
// feed that nests as deep as its size cap allows is read like any other (it used to exhaust
// the stack, one frame per level).
TEST(XmlDocument, InnerTextOfNestedElementsAtAnyDepth) {
    const XmlDocument doc =
        XmlDocument::parse("<a>1<b>2<c>3</c><e/>4</b>5<d/>6<f><g>7</g></f></a>", "feed.xml");
    // The digits are numbered in reading order, so a walk that took nested text before or after
    // its surroundings would give another sequence. The empty e and d add nothing.
    EXPECT_EQ(doc.select("a").front().innerText(), "1234567");

    // 200,000 levels, about 1.4 MB of tags. Parsing, reading the text and destroying the document
    // at the end of the test all have to cope with this depth.
    constexpr int kDepth = 200'000;
    std::string deep = "<games><game><promoText>";
    for (int i = 0; i < kDepth; ++i) deep += "<b>";
    deep += "deep";
    for (int i = 0; i < kDepth; ++i) deep += "</b>";
    deep += "after</promoText></game></games>";
    const XmlDocument feed = XmlDocument::parse(deep, "deep.xml");
    // "after" stands behind the last closing tag, so the walk must climb all the way back up and
    // carry on.
    EXPECT_EQ(feed.select("games/game").front().child("promoText").innerText(), "deepafter");
}

TEST(XmlDocument, IdsParseAsSixteenBitIntegersOrFailWithWhereAndWhy) {
    struct Case {
        const char* attribute;
        int value;          // when it parses
        const char* error;  // else the end of the error text
    };
    // Blanks around the number and a single sign are accepted, and leading zeros stay decimal:
    // 0012 is 12, not 10. A number of twenty digits counts as out of range and not as malformed,
    // although it would not fit a 64-bit integer either.
    const Case cases[] = {
        {R"(id="1")", 1, nullptr},
        {R"(id=" 7 ")", 7, nullptr},
        {R"(id="+5")", 5, nullptr},
        {R"(id="0012")", 12, nullptr},
        {R"(id="-32768")", -32768, nullptr},
        {R"(id="32767")", 32767, nullptr},
        {R"(id="32768")", 0, R"("id" is "32768", outside the 16-bit range -32768..32767)"},
        {R"(id="-32769")", 0, R"("id" is "-32769", outside the 16-bit range -32768..32767)"},
        {R"(id="99999999999999999999")", 0, "outside the 16-bit range -32768..32767"},
        {R"(id="one")", 0, R"("id" is "one", not a whole number)"},
        {R"(id="")", 0, R"("id" is "", not a whole number)"},
        {R"(id="1.5")", 0, "not a whole number"},
        {R"(id="0x10")", 0, "not a whole number"},
        {R"(id="+-1")", 0, "not a whole number"},
        {R"(id="1 2")", 0, "not a whole number"},
        {R"(ID="1")", 0, R"(<game> has no "id" attribute)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // The element is placed on the second line of the text, which is the line number the error
        // prefix must show.
        const XmlDocument doc = XmlDocument::parse(
            std::string("<games>\n  <game ") + c.attribute + "/>\n</games>", "http://feed/x.xml");
        const XmlNode game = doc.select("games/game").front();
        if (!c.error) {
            EXPECT_EQ(game.int16Attribute("id"), c.value);
            continue;
        }
        const std::string error = errorOf([&] { game.int16Attribute("id"); });
        EXPECT_TRUE(error.starts_with("http://feed/x.xml line 2: <game>")) << error;
        EXPECT_TRUE(error.ends_with(c.error)) << error;
    }
}

TEST(XmlDocument, MissingChildrenAndMalformedTextAreErrorsNamingTheDocument) {
    const XmlDocument doc =
        XmlDocument::parse("<games>\n<game id=\"1\">\n<promoText/></game></games>", "feed.xml");
    EXPECT_EQ(errorOf([&] { doc.select("games/game").front().child("Link"); }),
              "feed.xml line 2: <game> has no <Link> child");
    // Child names are matched by exact case: the element does have a promoText child, and this
    // still fails.
    EXPECT_EQ(errorOf([&] { doc.select("games/game").front().child("promotext"); }),
              "feed.xml line 2: <game> has no <promotext> child");

    struct Case {
        const char* text;
        const char* error;
    };
    // Columns count from 1. In the unquoted attribute row, "<games>" takes 7 characters and
    // "<count id=" ten more, so the 3 stands at column 18. The row with two roots gives no
    // position: the count of root elements is what is refused.
    const Case cases[] = {
        {"", "feed.xml: not well-formed XML at line 1, column 1: No document element found"},
        {"not xml", "feed.xml: not well-formed XML at line 1, column 8: No document element found"},
        {"<games>\n  <game>\n</games>",
         "feed.xml: not well-formed XML at line 3, column 3: Start-end tags mismatch"},
        {"<games><count id=3/></games>",
         "feed.xml: not well-formed XML at line 1, column 18: "
         "Error parsing element attribute"},
        {"<games/><games/>", "feed.xml: not well-formed XML: 2 root elements, expected one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf([&] { XmlDocument::parse(c.text, "feed.xml"); }), c.error);
    }
}

}  // namespace
}  // namespace digsite::testing
