#pragma once

#include "output.h"

#include <string_view>

// A note for the operator is one line on standard error: "program: subject:
// reason", or "program: reason" where there is no subject.  It goes out as
// soon as it is written, so that a run that a signal ends, or one still at
// work, has already said what it knows.  A note that standard error did not
// take stays in diagnostics.error(), for finish_output() to fail the run.
void note(Output& diagnostics, std::string_view program, std::string_view subject, std::string_view reason);
void note(Output& diagnostics, std::string_view program, std::string_view reason);

// A note put together in pieces: begin_note() writes "program: ", the
// caller the rest of the line, and end_note() ends the line and sends it.
void begin_note(Output& diagnostics, std::string_view program);
void end_note(Output& diagnostics);

// Writes text from outside, such as an argument, so that the note shows
// every byte and a terminal obeys none: a backslash as \\, the control
// bytes 00h to 1Fh, 7Fh and 80h to 9Fh (which 8-bit terminals obey too) as
// \a, \b, \t, \n, \v, \f, \r, or else three octal digits such as \033 for
// ESC, as ls -b writes them; the other bytes as they are.
void write_escaped(Output& diagnostics, std::string_view text);
