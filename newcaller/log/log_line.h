#pragma once

#include "output.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A log line keeps at most this many characters; the rest of it is skipped,
// so a long line never spills into the next line of a record.
inline constexpr std::size_t log_line_limit = 79;

// Lines are copied in whole blocks of line_copy_size characters, whatever
// their length, and only the length kept counts: a copy of one fixed size
// is a few moves, where a copy of the length is a call whose branches, with
// lines of every length, make ncexport and nclist 15 to 20% slower.  So
// whatever a line is copied from or to has a block of room from its start:
// the reader's buffer has line_copy_size characters more than it reads
// into, a Line's own copy is a block, and an OutputLine has a block more
// than its longest line.  A block holds a whole line, in whole sixteens,
// so that ncexport's CSV and JSON forms can test a line sixteen bytes at a
// time up to its end (export_form.h).
inline constexpr std::size_t line_copy_size = 80;
static_assert(line_copy_size >= log_line_limit, "a block holds a whole line");

inline void copy_line_block(char* to, const char* from)
{
    std::memcpy(to, from, line_copy_size);
}

// A line as read.  Its text is left in the reader's buffer where it can stay
// there, else it is copied into copy.
struct Line {
    const char* text = copy;
    std::size_t length = 0;
    char copy[line_copy_size] = {};

    Line() = default;
    explicit Line(std::string_view kept) : length(std::min(kept.size(), log_line_limit))
    {
        std::memcpy(copy, kept.data(), length);
    }
    // text may point into the line itself.
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    std::string_view view() const { return {text, length}; }
};

// An output line of at most longest characters, put together in place: in
// the room an Output reserves, so that it is not copied a second time, or
// in an array of its own.  Formatting each line through printf instead
// would dominate the running time on a large log.  It is passed by value,
// which keeps its end in a register; through a reference every character
// stored could change the end, which then has to be read again.
template <std::size_t longest>
class OutputLine {
public:
    static constexpr std::size_t room = longest + line_copy_size;
    static_assert(room <= Output::capacity, "an Output can reserve the room");

    explicit OutputLine(Output& out) : start_(out.reserve(room)), end_(start_) { }
    explicit OutputLine(char (&place)[room]) : start_(place), end_(place) { }

    void put(char character) { *end_++ = character; }
    void append(std::string_view text)
    {
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
    }
    void append_number(std::int64_t value) { end_ = append_decimal(end_, value); }
    // Appends the first length characters of line.
    void append(const Line& line, std::size_t length)
    {
        copy_line_block(end_, line.text);
        end_ += length;
    }

    std::string_view text() const { return {start_, static_cast<std::size_t>(end_ - start_)}; }
    // For Output::commit().
    const char* end() const { return end_; }

private:
    char* start_;
    char* end_;
};
