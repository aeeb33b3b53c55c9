#include "export_log.h"

#include "diagnostics.h"
#include "line_format.h"
#include "registration_log.h"

namespace {

// Cuts text at its last blank, which parts a name or a date from the word
// that follows it; text without a blank is kept whole.
std::string_view before_last_blank(std::string_view text)
{
    std::size_t blank = text.rfind(' ');
    return blank == std::string_view::npos ? text : text.substr(0, blank);
}

void write_caller(Output& out, std::string_view name, std::int16_t caller,
                  std::string_view date, const Line (&details)[4], std::string_view subject)
{
    char line[8 * line_limit + 32];
    char* end = append_text(line, name);
    *end++ = '\t';
    end = append_decimal(end, caller);
    *end++ = '\t';
    end = append_text(end, date);
    for (const Line& detail : details) {
        *end++ = '\t';
        end = append_text(end, detail.view());
    }
    *end++ = '\t';
    end = append_text(end, subject);
    end = append_text(end, "\tNEW\r\n");
    out.write(line, static_cast<std::size_t>(end - line));
}

}

int export_log(int log_fd, Output& out, Output& diagnostics)
{
    LogReader log(log_fd);
    Line from, date, subject, details[4];
    std::uint64_t marker_line;

    while (out.error() == 0 && next_record(log, marker_line)) {
        log.skip_prefix("From: ");
        log.read_line(from);
        std::int16_t caller = caller_number(from.view());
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
        write_caller(out, before_last_blank(from.view()), caller,
                     before_last_blank(date.view()), details, subject.view());
    }

    if (log.error() != 0) {
        report_log_error(diagnostics, ncexport_name, "read", log.error());
        return 1;
    }
    return 0;
}
