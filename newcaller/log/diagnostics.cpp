/*
 * Words the messages about the log for the tools, which pass in their own name and the Output to
 * write to. Fixed texts go through note() in one call; the one with a system error is pieced
 * together between begin_note() and end_note().
 */
#include "diagnostics.h"

#include "note.h"
#include "registration_log.h"

#include <algorithm>
#include <cstring>

void report_log_error(Output& diagnostics, std::string_view program, std::string_view action, int error_number)
{
    begin_note(diagnostics, program);
    diagnostics.write("cannot ");
    diagnostics.write(action);
    diagnostics.write(" ");
    diagnostics.write(log_name);
    diagnostics.write(": ");
    diagnostics.write(std::strerror(error_number));
    end_note(diagnostics);
}

void report_left_out(Output& diagnostics, std::string_view program, std::uint64_t marker_line)
{
    // sizeof log_name counts the ending NUL, whose place the colon takes, so decimal_room
    // characters remain for the number.
    char subject[sizeof log_name + decimal_room];
    char* end = std::copy(log_name, log_name + sizeof log_name - 1, subject);
    *end++ = ':';
    end = append_decimal(end, static_cast<std::int64_t>(marker_line));
    note(diagnostics, program, {subject, static_cast<std::size_t>(end - subject)},
         "record without a caller number left out");
}

void note_log_start(Output& diagnostics, std::string_view program, const LogReader& log)
{
    // Tested apart from the other two, so a log can get this note and one of those.
    if (log.byte_order_mark())
        note(diagnostics, program, log_name, "begins with a UTF-8 byte-order mark; this program skips it");
    if (log.looks_like_utf16())
        note(diagnostics, program, log_name, "looks like UTF-16 text; this program reads 8-bit PC text");
    else if (log.lone_carriage_returns())
        note(diagnostics, program, log_name, "lines end in CR without LF; this program reads LF line ends");
}
