#include "registration_log.h"

#include "open_by_name.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

int open_log()
{
    return open_by_name(log_name);
}

// Moves what is left to the front of the buffer and reads more after it.
// Returns false when nothing more came.
bool LogReader::fill()
{
    if (ended_)
        return false;
    std::size_t left = end_ - begin_;
    std::memmove(buffer_, buffer_ + begin_, left);
    begin_ = 0;
    end_ = left;

    ssize_t got;
    do {
        got = ::read(fd_, buffer_ + end_, block_size - end_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        if (got < 0)
            error_ = errno;
        ended_ = true;
        return false;
    }
    std::size_t count = static_cast<std::size_t>(got);
    char* fresh = buffer_ + end_;
    if (const void* stop = std::memchr(fresh, 0x1A, count)) {
        count = static_cast<std::size_t>(static_cast<const char*>(stop) - fresh);
        ended_ = true;
    }
    end_ += count;
    // A log rarely holds a NUL, so one look over the buffer saves looking
    // for one in every line.
    may_hold_nul_ = std::memchr(buffer_, '\0', end_) != nullptr;
    return count > 0;
}

bool LogReader::read_any_line(Line& line)
{
    // One character beyond the limit must be in view to tell whether a CR
    // there still belongs to the line end.
    while (end_ - begin_ <= line_limit && fill()) { }
    std::size_t available = end_ - begin_;
    if (available == 0) {
        line.length = 0;
        return false;
    }

    const char* start = buffer_ + begin_;
    std::size_t window = std::min(available, line_limit + 1);
    const void* line_end = std::memchr(start, '\n', window);
    std::size_t length;
    if (line_end != nullptr) {
        length = static_cast<std::size_t>(static_cast<const char*>(line_end) - start);
        if (length > 0 && start[length - 1] == '\r')
            --length;
    } else {
        length = std::min(window, line_limit);
    }
    if (may_hold_nul_) {
        if (const void* nul = std::memchr(start, '\0', length))
            length = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
    }
    std::memcpy(line.text, start, line_limit);
    line.length = length;

    if (line_end != nullptr) {
        begin_ = static_cast<std::size_t>(static_cast<const char*>(line_end) - buffer_) + 1;
        ++lines_ended_;
    } else {
        begin_ += std::min(window, line_limit);
        skip_line();
    }
    return true;
}

// Skips a line whose end is not yet in the buffer.
void LogReader::skip_long_line()
{
    for (;;) {
        begin_ = end_;
        if (!fill())
            return;
        if (const void* found = std::memchr(buffer_, '\n', end_)) {
            begin_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_) + 1;
            ++lines_ended_;
            return;
        }
    }
}

void LogReader::skip_white_space()
{
    while (more()) {
        char next = buffer_[begin_];
        if (next != ' ' && next != '\t' && next != '\v' && next != '\f' && next != '\r')
            return;
        ++begin_;
    }
}

void LogReader::match_prefix(std::string_view prefix)
{
    for (char expected : prefix) {
        if (expected == ' ') {
            skip_white_space();
        } else {
            if (!more() || buffer_[begin_] != expected)
                return;
            ++begin_;
        }
    }
}

std::int16_t leading_number(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::uint32_t sum = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        sum = sum * 10 + static_cast<std::uint32_t>(text[at] - '0');
    if (negative)
        sum = 0 - sum;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(sum));
}

std::int16_t caller_number(std::string_view text)
{
    std::size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos)
        return 0;
    return leading_number(text.substr(blank + 1));
}

bool next_record(LogReader& log, std::uint64_t& marker_line)
{
    Line marker;
    for (;;) {
        marker_line = log.line_number();
        if (!log.read_line(marker))
            return false;
        if (leading_number(marker.view()) == 9)
            return true;
    }
}
