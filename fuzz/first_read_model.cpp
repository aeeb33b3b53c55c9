/*
 * Judges from the whole file, with plain searches, what its first read shows of line ends, byte
 * order mark and UTF-16, in the same struct that first_read_of() fills from a TextInput.
 */
#include "first_read_model.h"

#include <algorithm>

namespace {

// Whether every other byte of text, from the first on or from the second,
// is NUL, and none of the others.
bool nul_in_every_other_byte(std::string_view text)
{
    for (std::size_t nul_first : {std::size_t{0}, std::size_t{1}}) {
        bool pattern = true;
        // An odd last byte has no partner and is not looked at.
        for (std::size_t pair = 0; pair + 1 < text.size(); pair += 2)
            pattern = pattern && text[pair + nul_first] == '\0' && text[pair + 1 - nul_first] != '\0';
        if (pattern)
            return true;
    }
    return false;
}

}

PlainFirstRead plain_first_read(std::string_view file, std::size_t read_size)
{
    constexpr auto none = std::string_view::npos;
    std::string_view read = file.substr(0, std::min(file.find('\x1a'), read_size));
    std::size_t pair = read.find("\r\n");
    PlainFirstRead shown;
    shown.lone_line_feeds = read.find('\n') != none && pair == none;
    // A CR as the last byte does not count, as its LF may lie beyond the read.
    shown.lone_carriage_returns =
        !read.empty() && read.find('\n') == none && read.substr(0, read.size() - 1).find('\r') != none;
    shown.byte_order_mark = read.starts_with("\xEF\xBB\xBF");
    // CR CR LF has its pair at 1 and a CR at 0.
    shown.doubled_carriage_returns = pair != none && pair > 0 && read[pair - 1] == '\r';
    shown.utf16 = read.starts_with("\xFF\xFE") || read.starts_with("\xFE\xFF")
        || (read.size() >= 16 && nul_in_every_other_byte(read));
    return shown;
}
