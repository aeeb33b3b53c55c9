#include "output.h"

#include "note.h"
#include "system.h"

#include <cerrno>
#include <cstring>

void Output::send(const char* data, std::size_t length)
{
    if (error_ == 0)
        error_ = terminal_.active() ? terminal_.write(fd_, data, length) : write_all(fd_, data, length);
}

void Output::drain()
{
    if (collecting_) {
        // The memory collected in is full: the rest is put together in
        // the buffer and dropped.
        if (error_ == 0) {
            kept_ = used_;
            error_ = ENOBUFS;
            start_ = buffer_;
            room_ = capacity;
        }
    } else if (used_ > 0) {
        send(buffer_, used_);
    }
    used_ = 0;
}

void Output::write(const char* text, std::size_t length)
{
    if (length > room_ - used_) {
        drain();
        if (length > room_) {
            send(text, length);
            return;
        }
    }
    std::memcpy(start_ + used_, text, length);
    used_ += length;
}

int Output::flush()
{
    // What is collected stays where it was put together.
    if (collecting_)
        return error_;
    drain();
    if (error_ == 0)
        error_ = terminal_.finish(fd_);
    return error_;
}

int Output::close()
{
    flush();
    // A descriptor closed before the start is no failure if nothing was
    // written to it; anything written failed already.
    if (close_file(fd_) != 0 && error_ == 0 && errno != EBADF)
        error_ = errno;
    return error_;
}

int finish_output(Output& out, Output& diagnostics, std::string_view program, int status)
{
    if (int error = out.close(); error != 0) {
        note(diagnostics, program, "write error", std::strerror(error));
        status = 1;
    }
    // A note lost on a full or closed standard error fails the run too, as
    // in the GNU tools; there is nowhere left to say so.
    if (diagnostics.flush() != 0)
        status = 1;
    return status;
}

void write_number(Output& out, std::int64_t value, int width, char fill)
{
    char digits[decimal_room];
    auto length = static_cast<int>(append_decimal(digits, value) - digits);
    for (int pad = width - length; pad > 0; --pad)
        out.put(fill);
    out.write(digits, static_cast<std::size_t>(length));
}
