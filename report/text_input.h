#pragma once

#include <cstddef>
#include <string_view>

// Reads the report program's text files.  A line ends at CR LF; a lone CR or
// LF is an ordinary character, because member records may hold them as data.
// The byte 1Ah ends the file.  A read failure ends the file too and is kept
// in error() for the caller to judge.
class TextInput {
public:
    TextInput() = default;
    ~TextInput() { close(); }
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // Takes over fd, which close() will close.
    void attach(int fd);
    void close();

    // True when no line is left: at once for an empty file or one that
    // starts with 1Ah, otherwise after the last line.
    bool at_end();

    // The next line without its line end, cut to at most keep characters;
    // the rest of the line is skipped.  The text stays valid until the next
    // call.  keep must not exceed line_limit.
    std::string_view read_line(std::size_t keep);

    // The errno of a failed read, or 0.
    int error() const { return error_; }

    static constexpr std::size_t line_limit = 256;

private:
    bool fill();
    void skip_rest_of_line();

    int fd_ = -1;
    int error_ = 0;
    bool ended_ = true;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    char held_[line_limit];
    char buffer_[1 << 18];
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

void read_into_field(TextInput& input, LineField& field);
