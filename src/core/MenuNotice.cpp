/*
 * Shows a line of text on the label and takes it away again after a set time. Both show, which
 * picks one of the authored messages, and showLink, which searches the engine's journal, end in
 * showText. That sets the hide time in hideAt_, and Update polls it each frame.
 */
#include "core/MenuNotice.h"

#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/ui/text.h"

namespace digsite {

void MenuNotice::describe(TypeBuilder<MenuNotice>& type) {
    type.field("label", &MenuNotice::label)
        .field("messages", &MenuNotice::messages)
        .field("seconds", &MenuNotice::seconds)
        .op("show", &MenuNotice::show)
        .op("showLink", &MenuNotice::showLink);
}

void MenuNotice::Start() {
    if (GameObject* l = label.get()) l->setActive(false);
}

void MenuNotice::Update() {
    // A negative hideAt_ means nothing is waiting to be hidden. Real time keeps the notice going
    // away even while game time is stopped.
    if (hideAt_ >= 0.0 && time().realtimeSinceStartup >= hideAt_) {
        hideAt_ = -1.0;
        if (GameObject* l = label.get()) l->setActive(false);
    }
}

void MenuNotice::show(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= messages.size())
        throw std::runtime_error("MenuNotice on " + gameObject().path() + ": no message " +
                                 std::to_string(index));
    showText(messages[index]);
}

void MenuNotice::showLink() {
    // The link is what the opener was last asked for: the journal keeps every call.
    const auto& calls = engine().journal().calls();
    const std::string prefix = "url.open ";
    // Newest call first, so an older link is never shown in place of the latest one.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->rfind(prefix, 0) == 0) {
            showText("Opened in your browser: " + it->substr(prefix.size()));
            return;
        }
    showText("No link was opened");
}

void MenuNotice::showText(const std::string& text) {
    GameObject* l = label.get();
    if (!l)
        throw std::runtime_error("field `label` of MenuNotice on " + gameObject().path() +
                                 " is empty");
    // The Text is on the label or on its first child (a backdrop with its line).
    Text* t = l->getComponent<Text>();
    if (!t && l->child(0)) t = l->child(0)->getComponent<Text>();
    if (t) t->text = text;
    l->setActive(true);
    // A new text replaces the old deadline: with 4 seconds, one shown at 10 and another at 12 hide
    // together at 16.
    hideAt_ = time().realtimeSinceStartup + seconds;
}

}  // namespace digsite
