/*
 * Turns numbers and flags into text, with float and double sharing one template.
 */
#include "platform/log/format.h"

#include <charconv>
#include <cmath>

namespace digsite {

namespace {
// Instantiated per type because the shortest text depends on it: 0.1f gives "0.1", but widened to
// double first it would give "0.10000000149011612".
template <class F>
std::string shortest(F value) {
    if (value == 0) return "0";  // also turns -0 into 0
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}
}  // namespace

std::string formatNumber(float value) {
    return shortest(value);
}
std::string formatNumber(double value) {
    return shortest(value);
}
std::string formatNumber(int value) {
    return std::to_string(value);
}
std::string formatFlag(bool value) {
    return value ? "True" : "False";
}

}  // namespace digsite
