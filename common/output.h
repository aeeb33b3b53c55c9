#pragma once

#include "terminal.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Buffered writing to a file descriptor.  The first failed write is kept and
// everything after it is dropped, so a program checks once, at the end, that
// all it wrote arrived (a full disk must never look like success).
class Output {
public:
    static constexpr std::size_t capacity = 1 << 16;

    explicit Output(int fd) : fd_(fd) { }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Puts what is written from here on together in the size bytes at
    // memory instead, in place: the first bytes that find no room there
    // and all after them are dropped, with the error ENOBUFS.  A log tool's
    // threads put their chunks' lines together so, for the lines to be
    // written out in the log's order; copied there from the buffer, the
    // lines took the threads 4% more time.
    void collect_in(char* memory, std::size_t size)
    {
        collecting_ = true;
        start_ = memory;
        room_ = size;
        used_ = 0;
        kept_ = 0;
        error_ = 0;
    }
    // How many bytes of what was written since collect_in() are in its
    // memory: all of them, or those before the first that found no room.
    std::size_t collected() const { return error_ == 0 ? used_ : kept_; }

    // Chosen once at the start, for the text forms: what a terminal shows
    // of them, from the bytes of the service's files (terminal.h).
    void show_on(const Terminal& terminal) { terminal_.show_as(terminal); }

    void write(const char* text, std::size_t length);
    void write(std::string_view text) { write(text.data(), text.size()); }
    void put(char character)
    {
        if (used_ == room_)
            drain();
        start_[used_++] = character;
    }

    // Room for up to length characters (length at most capacity), to be
    // filled in place and taken with commit(); a line put together there is
    // not copied a second time.
    char* reserve(std::size_t length)
    {
        if (length > room_ - used_)
            drain();
        return start_ + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - start_); }

    // Writes out what is buffered; returns 0, or the errno of the first failure.
    int flush();
    // Flushes and closes the descriptor, where some file systems report a
    // failed write first; returns as flush() does.
    int close();
    int error() const { return error_; }

private:
    void drain();
    void send(const char* data, std::size_t length);

    int fd_;
    // Where lines are put together, and the room there: the buffer, or the
    // memory collected in until it is full.
    char* start_ = buffer_;
    std::size_t room_ = capacity;
    bool collecting_ = false;
    std::size_t kept_ = 0;
    TerminalFilter terminal_;
    int error_ = 0;
    std::size_t used_ = 0;
    char buffer_[capacity];
};

// Ends a program's run: writes out and closes out, noting "program: write
// error: reason" when out did not take everything, and writes out what
// diagnostics still holds.  Returns the exit status: status, or 1 when out or
// diagnostics could not be written.
int finish_output(Output& out, Output& diagnostics, std::string_view program, int status);

// Every line of the programs' results ends with CR LF.
inline void end_line(Output& out)
{
    out.write("\r\n", 2);
}

// The most characters append_decimal() writes.
inline constexpr std::size_t decimal_room = 20;

// Writes value in decimal at to, a minus sign first when it is negative,
// and returns the end.
inline char* append_decimal(char* to, std::int64_t value)
{
    return std::to_chars(to, to + decimal_room, value).ptr;
}

// Writes value in decimal, right-aligned in width characters with blanks
// (or fill) on the left; a longer number is written whole.
void write_number(Output& out, std::int64_t value, int width, char fill = ' ');
