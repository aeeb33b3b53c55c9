#include "terminal.h"

#include "code_page_437.h"

#include <cstring>

namespace {

// The most a byte becomes: the three bytes of UTF-8 for its character.
constexpr std::size_t widest = 3;

// What a terminal is given, gathered up to its size between writes.
class Shown {
public:
    Shown(int fd, Terminal terminal) : fd_(fd), terminal_(terminal) { }

    void put(const char* text, std::size_t length)
    {
        if (length > sizeof bytes_ - used_)
            send();
        std::memcpy(bytes_ + used_, text, length);
        used_ += length;
    }
    void put_lone_cr() { put_byte('\r'); }

    // Puts one byte that is neither the CR nor the LF of a line end.
    void put_byte(char byte)
    {
        auto code = static_cast<unsigned char>(byte);
        if (terminal_ == Terminal::unicode) {
            if (byte == '\n')
                put("\n", 1);
            else
                put(utf8_of(byte).data(), utf8_of(byte).size());
        } else {
            bool control = (code < 0x20 && byte != '\t' && byte != '\n') || (code >= 0x7F && code < 0xA0);
            put(control ? "?" : &byte, 1);
        }
    }

    int send()
    {
        if (error_ == 0 && used_ > 0)
            error_ = write_to_terminal(fd_, bytes_, used_);
        used_ = 0;
        return error_;
    }

private:
    int fd_;
    Terminal terminal_;
    int error_ = 0;
    std::size_t used_ = 0;
    char bytes_[4096 * widest];
};

}

int TerminalFilter::write(int fd, const char* data, std::size_t length)
{
    Shown shown(fd, terminal_);
    const char* end = data + length;
    if (holding_cr_ && data < end) {
        holding_cr_ = false;
        if (*data == '\n') {
            shown.put("\r\n", 2);
            ++data;
        } else {
            shown.put_lone_cr();
        }
    }
    for (; data < end; ++data) {
        if (*data != '\r') {
            shown.put_byte(*data);
        } else if (data + 1 == end) {
            holding_cr_ = true;
        } else if (data[1] == '\n') {
            shown.put("\r\n", 2);
            ++data;
        } else {
            shown.put_lone_cr();
        }
    }
    return shown.send();
}

int TerminalFilter::finish(int fd)
{
    if (!holding_cr_)
        return 0;
    holding_cr_ = false;
    Shown shown(fd, terminal_);
    shown.put_lone_cr();
    return shown.send();
}
