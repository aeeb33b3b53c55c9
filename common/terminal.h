#pragma once

#include "system.h"

#include <cstddef>

// What a terminal shows of the text forms' bytes.  To a file or a pipe they
// go as they are, which every stored file and every program reading them
// relies on.  On a terminal the callers' text must not act: a byte a
// caller typed could retitle the window, move the cursor or hide lines.
//
// On a UTF-8 terminal (and a Windows console) each byte becomes the
// character a DOS screen showed for it, the code page 437 table of the
// UTF-8 forms: letters, box lines, and the control bytes as their
// pictures, ESC as the arrow left and 1Ah as the arrow right.  On a
// terminal whose locale has another character set, each byte becomes its
// character in that set, and '?' where the set lacks it; each control byte
// (00h to 1Fh and 7Fh) becomes '?', as ls shows them, and so does a
// character that the set writes as a control byte (80h to 9Fh, which some
// terminals obey too).  Where that set is not known, or the C library
// cannot convert to it, the control bytes and 80h to 9Fh become '?' and the
// rest goes as it is.  On all of them a tab stays a tab, CR LF stays the
// line end, and a line feed alone stays a line feed: it only moves on to
// the next line, and a part file with LF line ends then reads as it was
// written.  A CR alone could go back over a line and hide it, so it shows
// as its picture, or '?'.

// Whether byte is one that a terminal of one byte a character obeys: C0,
// DEL and C1.
constexpr bool is_control_or_c1(unsigned byte)
{
    return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0);
}

class TerminalFilter {
public:
    // Chosen once at the start: makes the table of what each byte shows
    // as, so that writing is a look-up.
    void show_as(const Terminal& terminal);
    bool active() const { return active_; }

    // Writes what the terminal shows of length bytes to fd; returns 0, or
    // the errno of the failure.  A CR at the end is held until the next
    // bytes tell whether a line feed follows it.
    int write(int fd, const char* data, std::size_t length);
    // Writes a CR still held, as a CR alone.
    int finish(int fd);

private:
    bool active_ = false;
    bool holding_cr_ = false;
    EncodedCharacter shown_[256];
};
