#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Text as a test listing can show it: control characters and bytes above
// 7Eh as C escapes.
inline std::string printable(std::string_view text)
{
    std::string shown;
    for (char character : text) {
        auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x20 && byte < 0x7f && character != '\\') {
            shown += character;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    return shown;
}
