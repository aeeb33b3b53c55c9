#include "list_log.h"

#include "diagnostics.h"
#include "line_format.h"

std::size_t format_list_line(char* line, std::int16_t caller, const Line (&details)[4])
{
    char* end = line;
    *end++ = '#';
    end = append_decimal(end, caller);
    *end++ = ' ';

    // Cutting every detail line longer than width, for width = 79, 78 and
    // on, until the line fits, depends only on the lengths; so the lengths
    // are fitted first and the line is put together once.
    std::size_t lengths[4];
    std::size_t total = static_cast<std::size_t>(end - line) + 3;
    for (std::size_t i = 0; i < 4; ++i) {
        lengths[i] = details[i].length;
        total += lengths[i];
    }
    for (std::size_t width = line_limit; total > list_line_limit && width > 0; --width) {
        for (std::size_t& length : lengths) {
            if (length > width) {
                total -= length - width;
                length = width;
            }
        }
    }

    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0)
            *end++ = '/';
        end = append_text(end, details[i].view().substr(0, lengths[i]));
    }
    *end++ = '\r';
    *end++ = '\n';
    return static_cast<std::size_t>(end - line);
}

int list_log(int log_fd, Output& out, Output& diagnostics)
{
    LogReader log(log_fd);
    Line from, details[4];
    std::uint64_t marker_line;
    char line[list_line_room];

    while (out.error() == 0 && next_record(log, marker_line)) {
        log.read_line(from);
        for (int skipped = 2; skipped <= 5; ++skipped)
            log.skip_line();
        for (Line& detail : details)
            log.read_line(detail);
        // The whole From line counts here, prefix and all, so 'From: 12'
        // lists caller 12.
        std::int16_t caller = caller_number(from.view());
        if (caller == 0) {
            report_left_out(diagnostics, nclist_name, marker_line);
            continue;
        }
        out.write(line, format_list_line(line, caller, details));
    }

    if (log.error() != 0) {
        report_log_error(diagnostics, nclist_name, "read", log.error());
        return 1;
    }
    return 0;
}
