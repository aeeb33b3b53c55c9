#include "list_log.h"

#include "log_scan.h"
#include "record_fields.h"
#include "registration_log.h"

#include <algorithm>

ListLine format_list_line(ListLine line, std::int16_t caller, const Line (&details)[4])
{
    line.put('#');
    line.append_number(caller);
    line.put(' ');

    // Cutting every detail line longer than width, for width = 79, 78 and
    // on, until the line fits, ends at the largest width at which the cut
    // detail lines fit in room, what the number and the three slashes leave
    // them.  Their cut length grows with width, so that width is found bit
    // by bit in seven turns; a line that fits uncut comes out with a width
    // beyond its longest detail line.  The plain loop down from 79 takes
    // some 60 turns for the benchmark's records, whose detail lines do not
    // fit whole, and nclist took 1.5 times as long with it.
    std::size_t room = list_line_limit - line.text().size() - 3;
    std::size_t width = 0;
    for (std::size_t step = 64; step > 0; step /= 2) {
        std::size_t total = 0;
        for (const Line& detail : details)
            total += std::min(detail.length, width + step);
        if (total <= room)
            width += step;
    }

    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0)
            line.put('/');
        line.append(details[i], std::min(details[i].length, width));
    }
    line.append("\r\n");
    return line;
}

namespace {

void list_records(LogReader& log, Output& out, LeftOut& left_out)
{
    Line from, details[4];
    std::uint64_t marker_line;

    while (out.error() == 0 && log.next_record(marker_line)) {
        log.read_line(from);
        for (int skipped = 2; skipped <= 5; ++skipped)
            log.skip_line();
        for (Line& detail : details)
            log.read_line(detail);
        // A record that a read failure cut short is neither listed nor
        // left out.
        if (log.error() != 0)
            break;
        // The whole From line counts here, prefix and all, so 'From: 12'
        // lists caller 12.
        std::int16_t caller = caller_number(from.view());
        if (caller == 0) {
            note_left_out(left_out, marker_line, out);
            continue;
        }
        out.commit(format_list_line(ListLine(out), caller, details).end());
    }
}

}

int list_log(int log_fd, Output& out, Output& diagnostics)
{
    return scan_log(log_fd, out, diagnostics, nclist_name, list_records);
}

int list_log_in_chunks(int log_fd, Output& out, Output& diagnostics, LogChunks& how)
{
    return scan_log_in_chunks(log_fd, out, diagnostics, nclist_name, list_records, how);
}
