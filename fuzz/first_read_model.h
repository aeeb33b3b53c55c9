#pragma once

#include "text_input.h"

#include <cstddef>
#include <string_view>

// What the first read of a file shows, judged the plain way from the whole
// file: the first read takes read_size bytes, or fewer up to a 1Ah.  Built
// into fuzz_support, without the coverage hooks.
struct PlainFirstRead {
    // An LF and no CR LF.
    bool lone_line_feeds;
    // A CR before the read's last byte and no LF.
    bool lone_carriage_returns;
    // EF BB BF first.
    bool byte_order_mark;
    // The first CR LF right after a CR.
    bool doubled_carriage_returns;
    // FF FE or FE FF first, or 16 bytes or more with a NUL in every other
    // one and none between.
    bool utf16;

    bool operator==(const PlainFirstRead&) const = default;
};

PlainFirstRead plain_first_read(std::string_view file, std::size_t read_size);

// What TALVORK's input showed of the same.
inline PlainFirstRead first_read_of(const TextInput& input)
{
    return {input.lone_line_feeds(), input.lone_carriage_returns(), input.byte_order_mark(),
            input.doubled_carriage_returns(), input.utf16()};
}
