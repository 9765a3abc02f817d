#pragma once
// A fraction written as a percentage for the tools' reports: 0.1234 reads "12.34 %".
#include <cstdio>
#include <string>

namespace foil {

inline std::string Percent(const long double fraction) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2Lf %%", fraction * 100);
    return text;
}

}  // namespace foil
