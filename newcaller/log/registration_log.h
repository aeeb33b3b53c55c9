#pragma once

#include "log_line.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

// The registration log the service keeps in the current directory.
inline constexpr char log_name[] = "realname";

// A record is a marker line and the record_lines lines after it that the
// tools read: From, a spare line, Date, Subject, a spare line and four
// detail lines.
inline constexpr std::size_t record_lines = 9;

// Opens the registration log; returns the descriptor, or -1 with errno set.
int open_log();

// Reads the registration log a block at a time.  A line ends at LF, and a
// CR directly before the LF belongs to the line end.  The byte 1Ah ends the
// log, and a NUL byte ends the text of its line.  A read failure ends the
// log too.  A UTF-8 byte-order mark at the start of the first read is
// skipped, so that a marker line after it is still a marker.
//
// Each block's line feeds are marked once, a bit per character, and lines are
// then taken from the marks in order: finding the end of a short line costs a
// few instructions instead of a search, which would dominate the running time
// on a large log.  Every read passes whole lines and prefix skipping never
// passes a line end, so the next line feed is always the next mark.
class LogReader {
public:
#ifdef TALVORK_SMALL_READS
    // The fuzz targets' logs are a few kilobytes; so are the reads there.
    static constexpr std::size_t block_size = std::size_t{4} * 1024;
#else
    static constexpr std::size_t block_size = std::size_t{256} * 1024;
#endif
    static_assert(block_size % 64 == 0, "line feeds are marked 64 at a time");
    // The first positioned read beyond whole_reads_until (read_from()).
    static constexpr std::size_t short_read = block_size / 64;

    // A reader that reads the log open on fd from where it stands.
    explicit LogReader(int fd) : fd_(fd) { }
    // A reader made to read from() a log later.
    LogReader() = default;
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // Reads the log open on fd from offset on, whose line there is the
    // 1-based line_number, with positioned reads: several readers read one
    // descriptor at once so.  Reads up to whole_reads_until take as much as
    // the buffer holds, up to that offset; later ones read a few kilobytes
    // at first, twice as much each time, for a scan that only finishes a
    // record there.
    void read_from(int fd, std::uint64_t offset, std::uint64_t line_number, std::uint64_t whole_reads_until);

    // Makes next_record() stop at the first line it looks at that starts at
    // stop or later, before reading it: the line is read by the next call
    // after a later stop.  No stop is the default.
    void stop_at(std::uint64_t stop)
    {
        stop_ = stop;
        mark_seek_end();
    }
    static constexpr std::uint64_t no_stop = std::numeric_limits<std::uint64_t>::max();

    // Reads up to the next marker line, whose leading number is 9, sets
    // marker_line to its line number and holds the record that follows: its
    // lines read with read_line() keep their text in the buffer where they
    // can, valid until the last of the record's lines has been read.
    // Returns false at the end of the log, where a read failure cut the
    // marker line short, and at the stop.
    bool next_record(std::uint64_t& marker_line);

    // Where the next read starts in the log.
    std::uint64_t offset() const
    {
        return buffer_offset_ + begin_;
    }

    // Whether the last next_record() that returned false came to the stop,
    // and not to the end of the log.
    bool stopped() const
    {
        return offset() >= stop_;
    }

    // Reads the rest of the current line into line: its first log_line_limit
    // characters, up to a NUL if one comes first.  In a held record the text
    // is left in the buffer; otherwise it is copied.  Once the log is
    // exhausted, line becomes empty and the result is false.
    bool read_line(Line& line)
    {
        std::size_t feed = next_line_feed();
        if (feed >= held_end_)
            return read_line_across_reads(line);
        line.text = buffer_ + begin_;
        line.length = length_without_nul(feed);
        pass_line_feed(feed);
        return true;
    }

    // Skips the rest of the current line through its line end.
    void skip_line()
    {
        std::size_t feed = next_line_feed();
        if (feed < end_)
            pass_line_feed(feed);
        else
            skip_long_line();
    }

    // Skips prefix at the current position.  A blank in prefix skips any run
    // of blanks, tabs, VT, FF and CR, never the LF; any other character must
    // match exactly.  At the first mismatch the rest of prefix is given up.
    // No blank in prefix may be followed by white space.
    void skip_prefix(std::string_view prefix)
    {
        // Most lines start with the prefix exactly, and then one comparison
        // does what matching character by character would.
        if (end_ - begin_ > prefix.size() && std::memcmp(buffer_ + begin_, prefix.data(), prefix.size()) == 0) {
            begin_ += prefix.size();
            if (prefix.ends_with(' ') && is_white_space(buffer_[begin_]))
                skip_white_space();
        } else {
            match_prefix(prefix);
        }
    }

    // The 1-based number of the line the next read starts on.
    std::uint64_t line_number() const
    {
        return lines_ended_ + 1;
    }

    // Takes the log's first read now, if no line has taken it yet.
    void take_first_read()
    {
        more();
    }

    // What the first read of the log showed (first_read.h), known once it
    // has been taken: byte_order_mark(), it began with the UTF-8 byte-order
    // mark, which was skipped (its line is still line 1); the other two are
    // read as they are all the same.
    bool byte_order_mark() const
    {
        return byte_order_mark_;
    }
    bool looks_like_utf16() const
    {
        return looks_like_utf16_;
    }
    bool lone_carriage_returns() const
    {
        return lone_carriage_returns_;
    }

    // The errno of a failed read once a line has come up against it, else
    // 0.  The reader reads ahead of the lines, so that a record whose lines
    // all end before the failure is whole and error() is still 0 after it.
    int error() const
    {
        return error_;
    }

private:
    // Where the next line feed stands, or end_ when there is none in the buffer.
    std::size_t next_line_feed()
    {
        while (marks_ == 0) {
            if (++mark_word_ >= mark_words_)
                return end_;
            marks_ = line_feeds_[mark_word_];
        }
        return mark_word_ * 64 + static_cast<std::size_t>(std::countr_zero(marks_));
    }

    // The length of what is kept of the line from begin_ to stop, which is
    // its line feed or else the end of what has been read.
    std::size_t kept_length(std::size_t stop, bool at_line_feed = true) const
    {
        std::size_t length = length_without_nul(stop, at_line_feed);
        if (may_hold_nul_) [[unlikely]]
            length = length_before_nul(buffer_ + begin_, length);
        return length;
    }

    // The same in a buffer that holds no NUL.
    std::size_t length_without_nul(std::size_t stop, bool at_line_feed = true) const
    {
        std::size_t length = stop - begin_;
        if (at_line_feed && length > 0 && buffer_[stop - 1] == '\r')
            --length;
        return std::min(length, log_line_limit);
    }

    static std::size_t length_before_nul(const char* start, std::size_t length)
    {
        const void* nul = std::memchr(start, '\0', length);
        return nul == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(nul) - start);
    }

    void pass_line_feed(std::size_t feed)
    {
        begin_ = feed + 1;
        marks_ &= marks_ - 1;
        ++lines_ended_;
    }

    // Reads the rest of the current line as read_line() does, but leaves its
    // text where it is: text stays valid until the next read.  Lines that are
    // only looked at, such as the many that are no marker, are not copied.
    bool pass_line(std::string_view& text)
    {
        std::size_t feed = next_line_feed();
        if (feed == end_)
            return pass_line_across_reads(text);
        text = {buffer_ + begin_, kept_length(feed)};
        pass_line_feed(feed);
        return true;
    }

    void hold_record();
    bool read_line_across_reads(Line& line);
    bool pass_line_across_reads(std::string_view& text);
    void skip_long_line();
    void skip_white_space();
    void match_prefix(std::string_view prefix);
    bool fill();
    void look_at_first_read();
    void mark_line_feeds();
    std::size_t find_held_starts_end() const;
    bool more()
    {
        return begin_ < end_ || fill();
    }

    // Whether a line starting with c can have a leading number other than 0.
    static bool may_start_number(char c)
    {
        return (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '+' || c == '-';
    }

    // What a blank in a prefix skips.
    static bool is_white_space(char c)
    {
        return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
    }

    // The end of the lines that next_record() may pass without a look at
    // the stop: end_, or the stop where it is in the buffer.
    void mark_seek_end()
    {
        std::uint64_t stop_index = stop_ > buffer_offset_ ? stop_ - buffer_offset_ : 0;
        seek_end_ = static_cast<std::size_t>(std::min<std::uint64_t>(end_, stop_index));
    }
    std::size_t read_length(std::size_t room);

    int fd_ = -1;
    int error_ = 0;
    // The errno of the failed read that ended the log, for error() once a
    // line meets it.
    int read_error_ = 0;
    bool ended_ = false;
    bool first_read_ = true;
    bool byte_order_mark_ = false;
    bool looks_like_utf16_ = false;
    bool lone_carriage_returns_ = false;
    // A log rarely holds a NUL, so fill() looks over the whole buffer for
    // one once.  Only in a buffer that holds one are lines looked over
    // (kept_length()), and such a buffer holds no record (hold_record()), so
    // that the lines of a held record are never looked over.
    bool may_hold_nul_ = false;
    std::uint64_t lines_ended_ = 0;
    // Where buffer_ stands in the log.
    std::uint64_t buffer_offset_ = 0;
    bool positioned_ = false;
    std::uint64_t whole_reads_until_ = 0;
    std::size_t next_short_read_ = 0;
    std::uint64_t stop_ = no_stop;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t seek_end_ = 0;
    // The marks of the line feeds from begin_ on: those left in the word
    // mark_word_, then the later words up to mark_words_.
    std::size_t mark_word_ = 0;
    std::size_t mark_words_ = 0;
    std::uint64_t marks_ = 0;
    // A record starting before held_starts_end_ ends in the buffer: it is
    // just past the record_lines-th line feed from the end, or 0.
    std::size_t held_starts_end_ = 0;
    // read_line() leaves lines ending before held_end_ in the buffer; a
    // read that moves the buffer sets it to 0.
    std::size_t held_end_ = 0;
    std::uint64_t line_feeds_[block_size / 64];
    // The line that pass_line() hands out when it has to be put together.
    Line assembled_;
    // Reads fill at most block_size characters; the room after them lets a
    // line that starts in them be copied as a whole block.  Line feeds are
    // marked 64 characters at a time, never past block_size.
    char buffer_[block_size + line_copy_size] = {};
};
