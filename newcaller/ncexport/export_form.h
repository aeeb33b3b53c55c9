#pragma once

#include "escaped_text.h"
#include "log_line.h"
#include "output.h"

#include <cstddef>
#include <cstdint>

// The forms read a field sixteen bytes at a time up to the end of its last
// block: a line has room for that.
static_assert(line_copy_size >= padded_size(log_line_limit), "a log line is padded");

// A new caller's record as ncexport reads it.  Each field is the first
// length characters of a line of the record.
struct CallerRecord {
    const Line& from;  // the From line after its prefix; the name is before its last blank
    std::size_t name_length;
    std::int16_t caller;
    const Line& date;  // the Date line after its prefix; the date is before its last blank
    std::size_t date_length;
    const Line (&details)[4];
    const Line& subject;  // the Subject line after "New Caller/"
};

// An output form of ncexport: what it writes before the first caller, and
// each caller's line.  Each form is a constant known to the scan, which
// calls its routines directly.
struct ExportForm {
    void (*begin)(Output& out);
    void (*write_caller)(Output& out, const CallerRecord& record);
};
