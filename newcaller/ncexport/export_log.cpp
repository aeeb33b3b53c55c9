#include "export_log.h"

#include "diagnostics.h"
#include "log_line.h"
#include "record_fields.h"
#include "registration_log.h"

namespace {

// The longest line: seven lines of the log, a caller number of up to six
// characters, eight tabs, NEW and the line end.
using CallerLine = OutputLine<7 * log_line_limit + 6 + 8 + 3 + 2>;

// Returns line with the caller's fields appended.
CallerLine format_caller(CallerLine line, const Line& from, std::size_t name_length, std::int16_t caller,
                         const Line& date, const Line (&details)[4], const Line& subject)
{
    line.append(from, name_length);
    line.put('\t');
    line.append_number(caller);
    line.put('\t');
    line.append(date, before_last_blank(date.view()));
    for (const Line& detail : details) {
        line.put('\t');
        line.append(detail, detail.length);
    }
    line.put('\t');
    line.append(subject, subject.length);
    line.append("\tNEW\r\n");
    return line;
}

}

int export_log(int log_fd, Output& out, Output& diagnostics)
{
    LogReader log(log_fd);
    Line from, date, subject, details[4];
    std::uint64_t marker_line;

    while (out.error() == 0 && log.next_record(marker_line)) {
        log.skip_prefix("From: ");
        log.read_line(from);
        // A record that a read failure cut short is neither written nor
        // left out.
        if (log.error() != 0)
            break;
        std::size_t name_length = before_last_blank(from.view());
        std::int16_t caller = number_after_blank(from.view(), name_length);
        if (caller == 0) {
            // The lines read so far stay consumed; the scan looks for the
            // next marker from the line after the From line.
            report_left_out(diagnostics, ncexport_name, marker_line);
            continue;
        }
        log.skip_line();
        log.skip_prefix("Date: ");
        log.read_line(date);
        log.skip_prefix("Subject: New Caller/");
        log.read_line(subject);
        log.skip_line();
        for (Line& detail : details)
            log.read_line(detail);
        if (log.error() != 0)
            break;
        out.commit(format_caller(CallerLine(out), from, name_length, caller, date, details, subject).end());
    }

    if (log.error() != 0) {
        report_log_error(diagnostics, ncexport_name, "read", log.error());
        return 1;
    }
    return 0;
}
