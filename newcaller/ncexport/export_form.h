#pragma once

#include "log_line.h"
#include "output.h"

#include <cstddef>
#include <cstdint>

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
