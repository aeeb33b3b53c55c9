#include "terminal.h"

#include "code_page_437.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr EncodedCharacter question_mark = {{'?'}, 1};

EncodedCharacter as_it_is(unsigned byte)
{
    return {{static_cast<char>(byte)}, 1};
}

EncodedCharacter in_utf8(unsigned byte)
{
    std::string_view character = utf8_of(static_cast<char>(byte));
    EncodedCharacter encoded{};
    std::memcpy(encoded.bytes, character.data(), character.size());
    encoded.length = static_cast<unsigned char>(character.size());
    return encoded;
}

bool is_control(unsigned byte)
{
    return byte < 0x20 || byte == 0x7F;
}

// A character that the terminal will not take for a control.  In the sets
// of several bytes a character (EUC-JP, GB18030) a byte 80h to 9Fh only
// begins or continues one.
bool is_inert(const EncodedCharacter& character)
{
    auto code = [](char byte) { return static_cast<unsigned char>(byte); };
    if (character.length == 0)
        return false;
    if (character.length == 1)
        return !is_control_or_c1(code(character.bytes[0]));
    return std::none_of(character.bytes, character.bytes + character.length,
                        [&](char byte) { return is_control(code(byte)); });
}

// The most bytes a byte becomes.
constexpr std::size_t widest = sizeof EncodedCharacter::bytes;

// What a terminal is given, gathered up to its size between writes.
class Shown {
public:
    Shown(int fd, const EncodedCharacter* table) : fd_(fd), table_(table) { }

    void put(const char* text, std::size_t length)
    {
        if (length > sizeof bytes_ - used_)
            send();
        std::memcpy(bytes_ + used_, text, length);
        used_ += length;
    }

    // Puts one byte that is neither the CR nor the LF of a line end.
    void put_byte(char byte)
    {
        const EncodedCharacter& shown = table_[static_cast<unsigned char>(byte)];
        put(shown.bytes, shown.length);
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
    const EncodedCharacter* table_;
    int error_ = 0;
    std::size_t used_ = 0;
    char bytes_[4096 * widest];
};

}

void TerminalFilter::show_as(const Terminal& terminal)
{
    active_ = terminal.present;
    for (unsigned byte = 0; byte < 256; ++byte)
        shown_[byte] = in_utf8(byte);
    if (std::strcmp(terminal.character_set, "UTF-8") == 0) {
        // The table as it is, the pictures too.
    } else if (convert_characters(terminal.character_set, shown_, std::size(shown_))) {
        for (unsigned byte = 0; byte < 256; ++byte)
            if (is_control(byte) || !is_inert(shown_[byte]))
                shown_[byte] = question_mark;
    } else {
        for (unsigned byte = 0; byte < 256; ++byte)
            shown_[byte] = is_control_or_c1(byte) ? question_mark : as_it_is(byte);
    }
    for (unsigned byte : {unsigned{'\t'}, unsigned{'\n'}})
        shown_[byte] = as_it_is(byte);
}

int TerminalFilter::write(int fd, const char* data, std::size_t length)
{
    Shown shown(fd, shown_);
    const char* end = data + length;
    if (holding_cr_ && data < end) {
        holding_cr_ = false;
        if (*data == '\n') {
            shown.put("\r\n", 2);
            ++data;
        } else {
            shown.put_byte('\r');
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
            shown.put_byte('\r');
        }
    }
    return shown.send();
}

int TerminalFilter::finish(int fd)
{
    if (!holding_cr_)
        return 0;
    holding_cr_ = false;
    Shown shown(fd, shown_);
    shown.put_byte('\r');
    return shown.send();
}
