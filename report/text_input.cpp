/*
 * Splits a file into CR LF lines out of one page-aligned buffer. A descriptor is set first; then
 * fill() appends one read at a time and notes what ended the input, and the line reader calls it
 * until a line end turns up, moving an unfinished line towards the buffer's front to make room.
 * The bytes from position_ to length_ are still to be handed out, and offset_ advances with
 * length_, so code that moves one must keep the others in step.
 */
#include "text_input.h"

#include "first_read.h"
#include "system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr char end_of_file_mark = '\x1a';

}

void TextInput::attach(int fd)
{
    // Comes first, because it needs the old shared_ to tell whether the old descriptor is to be
    // closed.
    close();
    fd_ = fd;
    shared_ = false;
    positioned_ = false;
    block_ = sizeof buffer_;
    limit_ = UINT64_MAX;
    give_up_ = nullptr;
    offset_ = 0;
    error_ = 0;
    ended_ = false;
    first_read_ = true;
    first_read_shows_ = {};
    position_ = 0;
    length_ = 0;
}

void TextInput::share(int fd, std::uint64_t offset, std::uint64_t limit, std::size_t block,
                      const std::atomic<bool>* give_up)
{
    attach(fd);
    // Must follow attach(), which clears it.
    shared_ = true;
    offset_ = offset;
    // An offset of 5000 starts the buffer at 904, the same place within a page.
    position_ = length_ = offset % page_size;
    read_positioned(limit, block, give_up);
}

void TextInput::read_positioned(std::uint64_t limit, std::size_t block, const std::atomic<bool>* give_up)
{
    positioned_ = true;
    limit_ = limit;
    // A block of 0 becomes 1, as a read of no bytes would pass for the end of the file.
    block_ = std::clamp<std::size_t>(block, 1, sizeof buffer_);
    give_up_ = give_up;
}

void TextInput::rewind(std::size_t block)
{
    offset_ = 0;
    error_ = 0;
    ended_ = false;
    position_ = 0;
    length_ = 0;
    read_positioned(UINT64_MAX, block, nullptr);
}

void TextInput::close()
{
    if (fd_ >= 0 && !shared_)
        close_file(fd_);
    fd_ = -1;
    ended_ = true;
    position_ = 0;
    length_ = 0;
}

// Appends what the next read brings; false when nothing came.
bool TextInput::fill()
{
    if (ended_)
        return false;
    // Once everything is handed out the buffer starts over in its first page, which also leaves
    // room for the read below.
    if (position_ == length_)
        position_ = length_ = length_ % page_size;
    if (give_up_ != nullptr && give_up_->load(std::memory_order_relaxed)) {
        ended_ = true;
        return false;
    }
    if (offset_ >= limit_) {
        ended_ = true;
        return false;
    }
    std::size_t room = std::min(sizeof buffer_ - length_, block_);
    room = static_cast<std::size_t>(std::min<std::uint64_t>(room, limit_ - offset_));
    std::ptrdiff_t got =
        positioned_ ? read_at(fd_, buffer_ + length_, room, offset_) : read_some(fd_, buffer_ + length_, room);
    if (got <= 0) {
        if (got < 0)
            error_ = errno;
        ended_ = true;
        return false;
    }
    auto count = static_cast<std::size_t>(got);
    if (auto* mark = std::memchr(buffer_ + length_, end_of_file_mark, count)) {
        count = static_cast<std::size_t>(static_cast<char*>(mark) - (buffer_ + length_));
        ended_ = true;
    }
    if (first_read_)
        look_at_first_read(buffer_ + length_, count);
    length_ += count;
    // Counts only the bytes kept, so that offset() stays right when a 1Ah cuts the read.
    offset_ += count;
    return count > 0;
}

void TextInput::look_at_first_read(const char* read, std::size_t count)
{
    first_read_ = false;
    std::string_view first(read, count);
    const char* line_end = find_line_end(read, read, read + count);
    first_read_shows_.lone_line_feeds = line_end == nullptr && std::memchr(read, '\n', count) != nullptr;
    first_read_shows_.lone_carriage_returns = lines_end_in_lone_cr(first);
    first_read_shows_.byte_order_mark = first.starts_with(utf8_byte_order_mark);
    first_read_shows_.doubled_carriage_returns = line_end != nullptr && line_end > read && line_end[-1] == '\r';
    first_read_shows_.utf16 = looks_like_utf16(first);
}

std::string_view TextInput::read_line_across_reads(std::size_t keep)
{
    std::size_t searched = 0;
    for (;;) {
        const char* start = buffer_ + position_;
        std::size_t available = length_ - position_;
        if (const char* end = find_line_end(start, start + searched, start + available)) {
            position_ = static_cast<std::size_t>(end - buffer_) + 2;
            return {start, std::min(static_cast<std::size_t>(end - start), keep)};
        }
        if (ended_) {
            position_ = length_;
            return {start, std::min(available, keep)};
        }
        // A CR at the end of what we have may pair with an LF still to come.
        searched = available > 0 ? available - 1 : 0;
        // Moves the line down by whole pages, say from 10000 to 1808, so its place within a page
        // is unchanged.
        if (position_ >= page_size) {
            position_ %= page_size;
            std::memmove(buffer_ + position_, start, available);
            length_ = position_ + available;
        }
        // The line starts in the first page, so at least keep characters of it are here; they are
        // copied out because skipping the rest overwrites the buffer.
        if (length_ == sizeof buffer_) {
            std::memcpy(held_, buffer_ + position_, keep);
            skip_rest_of_line();
            return {held_, keep};
        }
        fill();
    }
}

// Skips the rest of a line that fills the buffer.
void TextInput::skip_rest_of_line()
{
    // The LF that pairs with this CR may be the first byte of the next read.
    bool after_carriage_return = buffer_[length_ - 1] == '\r';
    position_ = length_;
    while (fill()) {
        const char* read = buffer_ + position_;
        const char* from = read;
        const char* to = buffer_ + length_;
        while (auto* line_feed =
                   static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(to - from)))) {
            // fill() may have started the buffer over, so the byte before a read's first one need
            // not be the line's previous character.
            bool paired = line_feed > read ? line_feed[-1] == '\r' : after_carriage_return;
            if (paired) {
                position_ = static_cast<std::size_t>(line_feed + 1 - buffer_);
                return;
            }
            from = line_feed + 1;
        }
        after_carriage_return = to[-1] == '\r';
        position_ = length_;
    }
}

bool read_into_field(TextInput& input, LineField& field)
{
    std::string_view line = input.read_line(LineField::capacity);
    if (input.error() != 0)
        return false;
    std::memcpy(field.text, line.data(), line.size());
    field.length = line.size();
    // length stays 0; the blank only replaces the previous line's first character for code that
    // looks at text itself.
    if (field.length == 0)
        field.text[0] = ' ';
    return true;
}
