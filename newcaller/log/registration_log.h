#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The registration log the service keeps in the current directory.
inline constexpr char log_name[] = "realname";

// A log line keeps at most this many characters; the rest of it is skipped,
// so a long line never spills into the next line of a record.
inline constexpr std::size_t line_limit = 79;

struct Line {
    char text[line_limit];
    std::size_t length = 0;

    std::string_view view() const { return {text, length}; }
};

// Opens the registration log; returns the descriptor, or -1 with errno set.
int open_log();

// Reads the registration log a block at a time.  A line ends at LF, and a
// CR directly before the LF belongs to the line end.  The byte 1Ah ends the
// log.  A read failure ends the log too and is kept in error().
class LogReader {
public:
    static constexpr std::size_t block_size = 256 * 1024;

    explicit LogReader(int fd) : fd_(fd) { }
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // Reads the rest of the current line into line: its first line_limit
    // characters, up to a NUL if one comes first.  Once the log is
    // exhausted, line becomes empty and the result is false.
    bool read_line(Line& line);

    // Skips the rest of the current line through its line end.
    void skip_line();

    // Skips prefix at the current position.  A blank in prefix skips any run
    // of blanks, tabs, VT, FF and CR, never the LF; any other character must
    // match exactly.  At the first mismatch the rest of prefix is given up.
    void skip_prefix(std::string_view prefix);

    // The 1-based number of the line the next read starts on.
    std::uint64_t line_number() const { return lines_ended_ + 1; }

    int error() const { return error_; }

private:
    bool fill();
    bool more() { return begin_ < end_ || fill(); }

    int fd_;
    int error_ = 0;
    bool ended_ = false;
    std::uint64_t lines_ended_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    char buffer_[block_size];
};

// The number at the start of text: blanks and tabs skipped, one optional sign,
// the digits summed in 32 bits, and the low 16 bits taken as signed.
std::int16_t leading_number(std::string_view text);

// The leading number of what follows the last blank of text; 0 when text
// holds no blank or ends in one.
std::int16_t caller_number(std::string_view text);

// Reads up to the next marker line, whose leading number is 9, and sets
// marker_line to its line number.  Returns false at the end of the log.
bool next_record(LogReader& log, std::uint64_t& marker_line);
