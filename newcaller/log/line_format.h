#pragma once

#include "output.h"
#include "registration_log.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Output lines are put together with these in a fixed buffer and written
// whole, because formatting each one through printf would dominate the
// running time on a large log.

inline char* append_text(char* to, std::string_view text)
{
    std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

// Appends the first length characters of line.  It copies the whole text
// buffer, so to needs line_limit characters of room.
inline char* append_line(char* to, const Line& line, std::size_t length)
{
    std::memcpy(to, line.text, line_limit);
    return to + length;
}

inline char* append_decimal(char* to, std::int64_t value)
{
    char digits[20];
    std::size_t count = 0;
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *to++ = '-';
    while (count > 0)
        *to++ = digits[--count];
    return to;
}

// Gathers output lines and hands them to an Output in pieces larger than its
// own buffer, which it writes straight out.  Handing over every line by
// itself took a tenth of the running time on a large log.
class LineBatch {
public:
    // The most one line may take, with the room its copies need.
    static constexpr std::size_t line_room = 1024;

    explicit LineBatch(Output& out) : out_(out) { }
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

    // Where the next line goes.
    char* next()
    {
        if (sizeof buffer_ - used_ < line_room)
            flush();
        return buffer_ + used_;
    }

    // Takes the line put at next() that ends at end.
    void add(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }

    void flush()
    {
        out_.write(buffer_, used_);
        used_ = 0;
    }

private:
    Output& out_;
    std::size_t used_ = 0;
    char buffer_[1 << 17];
};
