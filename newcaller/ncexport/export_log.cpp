#include "export_log.h"

#include "diagnostics.h"
#include "line_format.h"
#include "record_fields.h"
#include "registration_log.h"

namespace {

// Seven fields, each copied as a whole line buffer, the number, the tabs and
// the word NEW.
constexpr std::size_t caller_line_room = 8 * log_line_limit + 32;

// Puts the caller's line at line and returns its end.
char* format_caller(char* line, const Line& from, std::size_t name_length, std::int16_t caller,
                    const Line& date, const Line (&details)[4], const Line& subject)
{
    char* end = append_line(line, from, name_length);
    *end++ = '\t';
    end = append_decimal(end, caller);
    *end++ = '\t';
    end = append_line(end, date, before_last_blank(date.view()));
    for (const Line& detail : details) {
        *end++ = '\t';
        end = append_line(end, detail, detail.length);
    }
    *end++ = '\t';
    end = append_line(end, subject, subject.length);
    return append_text(end, "\tNEW\r\n");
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
        out.commit(format_caller(out.reserve(caller_line_room), from, name_length, caller, date, details, subject));
    }

    if (log.error() != 0) {
        report_log_error(diagnostics, ncexport_name, "read", log.error());
        return 1;
    }
    return 0;
}
