#include "level/AutoType.h"

#include <cstddef>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

// Labels hold UTF-8: a character is a lead byte with its continuation bytes, so a letter
// beyond ASCII never shows half-written. A stray continuation byte counts on its own.
std::size_t characterLength(const std::string& text, std::size_t at) {
    std::size_t end = at + 1;
    if (static_cast<unsigned char>(text[at]) >= 0xC0)
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

}  // namespace

void AutoType::describe(TypeBuilder<AutoType>& type) {
    type.field("letterPause", &AutoType::letterPause)
        .field("message", &AutoType::message)
        .op("typeText", &AutoType::typeText);
}

void AutoType::typeText(Ref<Text> txt, std::string messg) {
    message = std::move(messg);
    txt->text.clear();
    startRoutine(typeLetters(txt, message));
}

// Types its own copy of the message: a later call changes `message` but not what an earlier
// routine still has to write.
Routine AutoType::typeLetters(Ref<Text> txt, std::string letters) {
    for (std::size_t at = 0; at < letters.size();) {
        const std::size_t length = characterLength(letters, at);
        txt->text.append(letters, at, length);
        at += length;
        co_await nextFrame();
        co_await seconds(letterPause);
    }
}

}  // namespace digsite
