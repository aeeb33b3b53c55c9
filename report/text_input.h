#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Reads the report program's text files.  A line ends at CR LF; a lone CR or
// LF is an ordinary character, because member records may hold them as data.
// The byte 1Ah ends the file.  A read failure ends the file too and is kept
// in error() for the caller to judge; the line it cut short comes back as
// far as it was read.
class TextInput {
public:
    TextInput() = default;
    ~TextInput() { close(); }
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // Takes over fd, which close() will close.
    void attach(int fd);
    // Reads fd from offset on as read_positioned() does, beside other inputs
    // on the same descriptor; close() leaves fd open.
    void share(int fd, std::uint64_t offset, std::uint64_t limit, std::size_t block, const std::atomic<bool>* give_up);
    // Reads on from where the input is with positioned reads of at most
    // block bytes, so that other inputs may share its descriptor.  The
    // input ends at the file offset limit, and ends at once when give_up
    // (if not null) is set.
    void read_positioned(std::uint64_t limit, std::size_t block, const std::atomic<bool>* give_up);
    // Reads the file again from its start, with positioned reads of at most
    // block bytes and no limit, as if nothing had been read; what the first
    // read showed of the file is kept.
    void rewind(std::size_t block);
    void close();

    int descriptor() const { return fd_; }
    // The file offset of the next line.
    std::uint64_t offset() const { return offset_ - (length_ - position_); }

    // True when no line is left: at once for an empty file or one that
    // starts with 1Ah, otherwise after the last line.
    bool at_end() { return position_ == length_ && !fill(); }

    // The next line without its line end, cut to at most keep characters;
    // the rest of the line is skipped.  The text stays valid until the next
    // call.  keep must not exceed line_limit.
    std::string_view read_line(std::size_t keep)
    {
        // Most lines lie whole in the buffer; the rest take the long way.
        const char* start = buffer_ + position_;
        const char* end = find_line_end(start, start, buffer_ + length_);
        if (end == nullptr)
            return read_line_across_reads(keep);
        position_ = static_cast<std::size_t>(end - buffer_) + 2;
        return {start, std::min(static_cast<std::size_t>(end - start), keep)};
    }

    // The errno of a failed read, or 0.  The input reads only when a line
    // or at_end() needs more than it holds, so a failure shows where it
    // strikes.
    int error() const { return error_; }
    // Keeps error as error() unless an earlier one is kept.
    void take_error(int error)
    {
        if (error_ == 0)
            error_ = error;
    }

    // What the first read of the file shows, known once at_end() or a line
    // has read it.  The first read takes up to sizeof buffer_ bytes, the
    // whole of most files.  lone_line_feeds(): it holds an LF but no CR LF,
    // as a Unix editor or a text-mode copy leaves the lines; an LF inside a
    // record of a CR LF file does not count.  lone_carriage_returns(): it
    // holds a CR but no LF, and so no CR LF either (first_read.h).
    // byte_order_mark(): the file begins with the UTF-8 byte-order mark
    // EF BB BF.  doubled_carriage_returns(): its first line ends CR CR LF.
    // utf16(): it looks like UTF-16 (first_read.h), whose CR LF is no pair
    // of bytes.
    bool lone_line_feeds() const { return first_read_shows_.lone_line_feeds; }
    bool lone_carriage_returns() const { return first_read_shows_.lone_carriage_returns; }
    bool byte_order_mark() const { return first_read_shows_.byte_order_mark; }
    bool doubled_carriage_returns() const { return first_read_shows_.doubled_carriage_returns; }
    bool utf16() const { return first_read_shows_.utf16; }

    static constexpr std::size_t line_limit = 256;
    // The most one read asks for.  The fuzz targets' inputs are a few
    // kilobytes, so there the reads are too, and the inputs reach their ends.
#ifdef TALVORK_SMALL_READS
    static constexpr std::size_t block_size = 8 << 10;
#else
    static constexpr std::size_t block_size = 1 << 18;
#endif

private:
    // The CR of the first CR LF in [from, to), looking back no further than
    // line_start for the CR; nullptr when there is none.
    static const char* find_line_end(const char* line_start, const char* from, const char* to)
    {
        while (from < to) {
            auto* line_feed = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(to - from)));
            if (line_feed == nullptr)
                return nullptr;
            if (line_feed > line_start && line_feed[-1] == '\r')
                return line_feed - 1;
            from = line_feed + 1;
        }
        return nullptr;
    }

    std::string_view read_line_across_reads(std::size_t keep);
    bool fill();
    void skip_rest_of_line();
    void look_at_first_read(const char* read, std::size_t count);

    // The kernel copies a read several times faster into a buffer that lies
    // in its pages as the file does (TALVORK on MEMBERS: a quarter of the
    // system time it took with the buffer 8 bytes past a page boundary), so
    // the byte at buffer_[i] always has a file offset of i modulo page_size.
    static constexpr std::size_t page_size = 4096;
    // A line that fills the buffer starts in its first page, and its first
    // line_limit characters are held from there.
    static_assert(block_size % page_size == 0 && block_size >= page_size + line_limit);

    int fd_ = -1;
    bool shared_ = false;
    bool positioned_ = false;
    std::size_t block_ = sizeof buffer_;
    std::uint64_t limit_ = UINT64_MAX;
    const std::atomic<bool>* give_up_ = nullptr;
    // The file offset of buffer_[length_].
    std::uint64_t offset_ = 0;
    int error_ = 0;
    bool ended_ = true;
    bool first_read_ = true;
    struct FirstReadShows {
        bool lone_line_feeds = false;
        bool lone_carriage_returns = false;
        bool byte_order_mark = false;
        bool doubled_carriage_returns = false;
        bool utf16 = false;
    } first_read_shows_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    char held_[line_limit];
    alignas(page_size) char buffer_[block_size];
};

// The line field through which every line of MENUS and of the questionnaire
// part files passes.  A shorter line leaves the positions beyond it as they
// were, and the group letters of MENUS depend on that.
struct LineField {
    static constexpr std::size_t capacity = 80;
    char text[capacity] = {};
    std::size_t length = 0;

    std::string_view line() const { return {text, length}; }
};

// Reads the next line of input into field; false, with field as it was,
// when a read failure cut the line short.
bool read_into_field(TextInput& input, LineField& field);
