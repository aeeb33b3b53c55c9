#include "first_read.h"

#include <cstddef>

bool looks_like_utf16(std::string_view first_read)
{
    if (first_read.starts_with("\xFF\xFE") || first_read.starts_with("\xFE\xFF"))
        return true;
    // Sixteen bytes, eight characters, are more than PC text holds in this
    // pattern by chance.
    constexpr std::size_t fewest = 16;
    if (first_read.size() < fewest)
        return false;
    // Little-endian text has the NUL second in each pair, big-endian first.
    bool little_endian = first_read[1] == '\0';
    for (std::size_t at = 0; at + 1 < first_read.size(); at += 2) {
        char low = first_read[little_endian ? at : at + 1];
        char high = first_read[little_endian ? at + 1 : at];
        if (high != '\0' || low == '\0')
            return false;
    }
    return true;
}

bool lines_end_in_lone_cr(std::string_view first_read)
{
    if (first_read.find('\n') != std::string_view::npos)
        return false;
    std::size_t carriage_return = first_read.find('\r');
    return carriage_return != std::string_view::npos && carriage_return + 1 < first_read.size();
}
