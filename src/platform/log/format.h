#pragma once
// Numbers and flags as the log and the call journal write them: the shortest decimal that
// reads back as the same value ("1", "0.5", never "-0"), flags as "True"/"False".

#include <string>

namespace digsite {

std::string formatNumber(float value);
std::string formatNumber(double value);
std::string formatNumber(int value);
std::string formatFlag(bool value);

}  // namespace digsite
