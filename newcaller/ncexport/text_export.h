#pragma once

#include "export_form.h"

// The default form: tab-separated, the bytes of the log as they are.  It
// is inlined into the scan; a call through a pointer for every caller took
// 3% more instructions (callgrind).

// The longest line: seven lines of the log, a caller number of up to six
// characters, eight tabs, NEW and the line end.
using CallerLine = OutputLine<7 * log_line_limit + 6 + 8 + 3 + 2>;

// Returns line with the caller's fields appended.
inline CallerLine format_caller(CallerLine line, const CallerRecord& record)
{
    line.append(record.from, record.name_length);
    line.put('\t');
    line.append_number(record.caller);
    line.put('\t');
    line.append(record.date, record.date_length);
    for (const Line& detail : record.details) {
        line.put('\t');
        line.append(detail, detail.length);
    }
    line.put('\t');
    line.append(record.subject, record.subject.length);
    line.append("\tNEW\r\n");
    return line;
}

inline void write_text_caller(Output& out, const CallerRecord& record)
{
    out.commit(format_caller(CallerLine(out), record).end());
}

inline constexpr ExportForm text_export = {[](Output&) {}, write_text_caller};
