#include "registration_log.h"

#include "first_read.h"
#include "line_feed_marks.h"
#include "open_by_name.h"
#include "record_fields.h"
#include "system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    held_end_ = 0;
    std::size_t left = end_ - begin_;
    std::memmove(buffer_, buffer_ + begin_, left);
    buffer_offset_ += begin_;
    begin_ = 0;
    end_ = left;

    std::size_t room = block_size - end_;
    std::ptrdiff_t got = positioned_ ? read_at(fd_, buffer_ + end_, read_length(room), buffer_offset_ + end_)
                                     : read_some(fd_, buffer_ + end_, room);
    std::size_t count = 0;
    if (got > 0) {
        count = static_cast<std::size_t>(got);
        char* fresh = buffer_ + end_;
        if (const void* stop = std::memchr(fresh, 0x1A, count)) {
            count = static_cast<std::size_t>(static_cast<const char*>(stop) - fresh);
            ended_ = true;
        }
        end_ += count;
    } else {
        if (got < 0)
            read_error_ = errno;
        ended_ = true;
    }
    if (first_read_)
        look_at_first_read();
    // What was left has moved, so its marks are made anew with the rest.
    mark_line_feeds();
    mark_seek_end();
    may_hold_nul_ = std::memchr(buffer_, '\0', end_) != nullptr;
    return count > 0;
}

void LogReader::look_at_first_read()
{
    first_read_ = false;
    std::string_view first(buffer_, end_);
    byte_order_mark_ = first.starts_with(utf8_byte_order_mark);
    if (byte_order_mark_)
        begin_ = utf8_byte_order_mark.size();
    looks_like_utf16_ = ::looks_like_utf16(first);
    lone_carriage_returns_ = lines_end_in_lone_cr(first);
}

void LogReader::read_from(int fd, std::uint64_t offset, std::uint64_t line_number, std::uint64_t whole_reads_until)
{
    fd_ = fd;
    positioned_ = true;
    first_read_ = false;
    whole_reads_until_ = whole_reads_until;
    next_short_read_ = short_read;
    buffer_offset_ = offset;
    lines_ended_ = line_number - 1;
    error_ = 0;
    read_error_ = 0;
    ended_ = false;
    may_hold_nul_ = false;
    begin_ = 0;
    end_ = 0;
    mark_words_ = 0;
    mark_word_ = 0;
    marks_ = 0;
    held_starts_end_ = 0;
    held_end_ = 0;
    stop_at(no_stop);
}

// A positioned read takes all the room there is up to whole_reads_until_,
// and beyond it ever more, from short_read on: finishing a record past a
// chunk's end takes a few hundred bytes, and a whole block more for each
// chunk would read the log twice over.
std::size_t LogReader::read_length(std::size_t room)
{
    std::uint64_t at = buffer_offset_ + end_;
    if (at < whole_reads_until_)
        return static_cast<std::size_t>(std::min<std::uint64_t>(room, whole_reads_until_ - at));
    std::size_t length = std::min(room, next_short_read_);
    next_short_read_ = std::min(2 * next_short_read_, block_size);
    return length;
}

void LogReader::mark_line_feeds()
{
    mark_words_ = (end_ + 63) / 64;
    for (std::size_t word = 0; word < mark_words_; ++word)
        line_feeds_[word] = line_feed_marks(buffer_ + word * 64);
    if (end_ % 64 != 0)
        line_feeds_[mark_words_ - 1] &= (std::uint64_t{1} << (end_ % 64)) - 1;
    mark_word_ = 0;
    marks_ = mark_words_ > 0 ? line_feeds_[0] : 0;
    held_starts_end_ = find_held_starts_end();
}

// Just past the record_lines-th line feed from the end, or 0 when there are
// fewer.
std::size_t LogReader::find_held_starts_end() const
{
    std::size_t counted = 0;
    for (std::size_t word = mark_words_; word-- > 0;) {
        for (std::uint64_t marks = line_feeds_[word]; marks != 0;) {
            auto last = static_cast<std::size_t>(std::bit_width(marks)) - 1;
            if (++counted == record_lines)
                return word * 64 + last + 1;
            marks &= ~(std::uint64_t{1} << last);
        }
    }
    return 0;
}

// A line that read_line() cannot leave in the buffer, because a read may
// move the buffer before the caller is done with it: it is copied, after
// reading on where its end is not in the buffer yet.
bool LogReader::read_line_across_reads(Line& line)
{
    // Read on until the line end is in view, or enough of the line to know
    // that it is longer than what is kept, or the log has ended.
    std::size_t feed = next_line_feed();
    while (feed == end_ && end_ - begin_ <= log_line_limit && !ended_) {
        fill();
        feed = next_line_feed();
    }
    if (feed == end_ && ended_)
        error_ = read_error_;
    if (begin_ == end_) {
        line.length = 0;
        return false;
    }

    copy_line_block(line.copy, buffer_ + begin_);
    line.text = line.copy;
    line.length = kept_length(feed, feed < end_);

    if (feed < end_)
        pass_line_feed(feed);
    else
        skip_long_line();
    return true;
}

bool LogReader::pass_line_across_reads(std::string_view& text)
{
    if (!read_line_across_reads(assembled_))
        return false;
    text = assembled_.view();
    return true;
}

// Skips a line whose end is not in the buffer.
void LogReader::skip_long_line()
{
    for (;;) {
        begin_ = end_;
        if (!fill()) {
            error_ = read_error_;
            return;
        }
        std::size_t feed = next_line_feed();
        if (feed < end_) {
            pass_line_feed(feed);
            return;
        }
    }
}

void LogReader::skip_white_space()
{
    while (more() && is_white_space(buffer_[begin_]))
        ++begin_;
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

bool LogReader::next_record(std::uint64_t& marker_line)
{
    for (;;) {
        marker_line = line_number();
        // Most lines between records start with a letter, and their leading
        // number is 0 at one look at their first character.
        std::size_t feed = next_line_feed();
        if (feed < seek_end_ && !may_start_number(buffer_[begin_])) {
            pass_line_feed(feed);
            continue;
        }
        if (stopped())
            return false;
        std::string_view text;
        if (!pass_line(text) || error_ != 0)
            return false;
        if (leading_number(text) == 9) {
            hold_record();
            return true;
        }
    }
}

// Lets read_line() leave the next record_lines lines in the buffer when they
// all end there and it holds no NUL; otherwise they are copied as they are
// read.  Copying every line, a block each, makes a sequential scan 2 to 3%
// slower: on the benchmark's log of 100,000 records ncexport takes 118
// million instructions instead of 109 and nclist 114 instead of 109, and on
// 1,000,000 records on one processor 155 ms instead of 151.
void LogReader::hold_record()
{
    // Reading on moves what is left to the front of the buffer; it is done
    // only when it also reads at least half a block, so that a log of long
    // lines is not moved around for every record.
    if (begin_ >= held_starts_end_ && end_ - begin_ < block_size / 2)
        fill();
    held_end_ = begin_ < held_starts_end_ && !may_hold_nul_ ? end_ : 0;
}
