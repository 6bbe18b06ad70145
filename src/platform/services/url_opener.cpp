/*
 * Opens no browser: it records the request as one `url.open` journal entry with the address after
 * it.
 */
#include "platform/services/url_opener.h"

#include <string>

#include "platform/engine.h"

namespace digsite {

void HeadlessUrlOpener::open(std::string_view url) {
    std::string call = "url.open ";
    call += url;
    engine_.journal().record(std::move(call));
}

}  // namespace digsite
