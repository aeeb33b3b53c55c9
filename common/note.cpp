/*
 * Puts diagnostic lines together in an Output: begin_note() starts one, note() or the caller fills
 * it, and end_note() ends and flushes it. note() passes its strings on unescaped.
 */
#include "note.h"

#include "terminal.h"

void begin_note(Output& diagnostics, std::string_view program)
{
    diagnostics.write(program);
    diagnostics.write(": ");
}

void end_note(Output& diagnostics)
{
    diagnostics.put('\n');
    diagnostics.flush();
}

void note(Output& diagnostics, std::string_view program, std::string_view subject, std::string_view reason)
{
    begin_note(diagnostics, program);
    diagnostics.write(subject);
    diagnostics.write(": ");
    diagnostics.write(reason);
    end_note(diagnostics);
}

void note(Output& diagnostics, std::string_view program, std::string_view reason)
{
    begin_note(diagnostics, program);
    diagnostics.write(reason);
    end_note(diagnostics);
}

void write_escaped(Output& diagnostics, std::string_view text)
{
    // BEL to CR, 07h to 0Dh, have letters of their own.
    static constexpr char letters[] = "abtnvfr";
    for (char character : text) {
        auto byte = static_cast<unsigned char>(character);
        // Doubled, so that a backslash in the text can't pass for the start of an escape.
        if (byte == '\\') {
            diagnostics.write("\\\\");
        } else if (!is_control_or_c1(byte)) {
            diagnostics.put(character);
        } else if (byte >= '\a' && byte <= '\r') {
            diagnostics.put('\\');
            // LF, 0Ah, is 3 past BEL and takes letters[3], n.
            diagnostics.put(letters[byte - '\a']);
        } else {
            // Always three digits, so a digit following in the text stays apart: 9Bh gives 2, 3,
            // 3, written \233.
            const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + (byte >> 3 & 7)),
                                  static_cast<char>('0' + (byte & 7))};
            diagnostics.write({octal, sizeof octal});
        }
    }
}
