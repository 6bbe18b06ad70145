// The promotion feed as a server may send it: parsed, then read the way the fetch routine
// reads it (every path it selects, the ids, the three texts of each game).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace digsite;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const XmlDocument document = XmlDocument::parse(text, "feed.xml");
        for (const XmlNode& count : document.select("games/count")) count.int16Attribute("id");
        for (const XmlNode& game : document.select("games/game")) {
            try {
                game.int16Attribute("id");
            } catch (const XmlError&) {
            }
            for (const char* child : {"promoText", "thumbURL", "Link"}) {
                try {
                    game.child(child).innerText();
                } catch (const XmlError&) {
                }
            }
        }
    } catch (const XmlError&) {
        // A refused feed is the expected outcome for most inputs.
    }
    return 0;
}
