#pragma once
// Opens addresses on a Linux desktop with xdg-open (or another opener program), started
// directly with the address as its only argument. No shell ever reads the address, so
// quotes, `;` or `$(...)` in a feed's link stay text. Addresses that urlRefusal() refuses are
// not opened; one warning line says what and why. The opener is started detached (a double
// fork) so the game neither waits for the browser nor leaves a zombie behind.

#include <string>
#include <string_view>

#include "platform/services/url_opener.h"

namespace digsite {

class Log;

class XdgUrlOpener final : public UrlOpener {
public:
    // `program`: a name looked up in PATH, or a path.
    explicit XdgUrlOpener(Log& log, std::string program = "xdg-open")
        : log_(log), program_(std::move(program)) {}

    void open(std::string_view url) override;

private:
    Log& log_;
    std::string program_;
};

}  // namespace digsite
