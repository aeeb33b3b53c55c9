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
// pictures, ESC as the arrow left and 1Ah as the arrow right.  On any other
// terminal each control byte (00h to 1Fh, 7Fh and 80h to 9Fh, which some
// terminals obey too) becomes '?', as ls shows them.  On both, a tab stays
// a tab, CR LF stays the line end, and a line feed alone stays a line feed:
// it only moves on to the next line, and a part file with LF line ends
// then reads as it was written.  A CR alone could go back over a line and
// hide it, so it shows as its picture, or '?'.
class TerminalFilter {
public:
    void show_as(Terminal terminal) { terminal_ = terminal; }
    bool active() const { return terminal_ != Terminal::none; }

    // Writes what the terminal shows of length bytes to fd; returns 0, or
    // the errno of the failure.  A CR at the end is held until the next
    // bytes tell whether a line feed follows it.
    int write(int fd, const char* data, std::size_t length);
    // Writes a CR still held, as a CR alone.
    int finish(int fd);

private:
    Terminal terminal_ = Terminal::none;
    bool holding_cr_ = false;
};
