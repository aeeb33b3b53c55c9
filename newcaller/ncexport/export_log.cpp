/*
 * Turns registration records into output lines in a form fixed at compile time. The export
 * functions write the form's opening once, then hand export_records() to the scan, which supplies
 * the reader, the output and the tally of records left out. Each record's lines are taken strictly
 * in log order, since the reader only moves forward.
 */
#include "export_log.h"

#include "csv_export.h"
#include "json_export.h"
#include "log_scan.h"
#include "record_fields.h"
#include "registration_log.h"
#include "text_export.h"

namespace {

template <const ExportForm& form>
void export_records(LogReader& log, Output& out, LeftOut& left_out)
{
    Line from, date, subject, details[4];
    std::uint64_t marker_line;

    while (out.error() == 0 && log.next_record(marker_line)) {
        log.skip_prefix("From: ");
        log.read_line(from);
        // A record that a read failure cut short is neither written nor
        // left out.
        if (log.error() != 0)
            break;
        // The name's length comes first, because the caller number is looked for from there on.
        std::size_t name_length = before_last_blank(from.view());
        std::int16_t caller = number_after_blank(from.view(), name_length);
        if (caller == 0) {
            // The lines read so far stay consumed; the scan looks for the
            // next marker from the line after the From line.
            note_left_out(left_out, marker_line, out);
            continue;
        }
        // One call per line keeps the reader in step: From, spare, Date, Subject, spare and four
        // details make nine.
        log.skip_line();
        log.skip_prefix("Date: ");
        log.read_line(date);
        std::size_t date_length = before_last_blank(date.view());
        log.skip_prefix("Subject: New Caller/");
        log.read_line(subject);
        log.skip_line();
        for (Line& detail : details)
            log.read_line(detail);
        if (log.error() != 0)
            break;
        // The record only refers to the lines above, whose text may still stand in the reader's
        // buffer, so it is written before next_record() runs again.
        form.write_caller(out, {from, name_length, caller, date, date_length, details, subject});
    }
}

}

template <const ExportForm& form>
int export_log(int log_fd, Output& out, Output& diagnostics)
{
    form.begin(out);
    return scan_log(log_fd, out, diagnostics, ncexport_name, export_records<form>);
}

template <const ExportForm& form>
int export_log_in_chunks(int log_fd, Output& out, Output& diagnostics, LogChunks& how)
{
    form.begin(out);
    return scan_log_in_chunks(log_fd, out, diagnostics, ncexport_name, export_records<form>, how);
}

// The template bodies are visible only here, so a new form needs a line in both groups to link.
template int export_log<text_export>(int, Output&, Output&);
template int export_log<csv_export>(int, Output&, Output&);
template int export_log<json_export>(int, Output&, Output&);
template int export_log_in_chunks<text_export>(int, Output&, Output&, LogChunks&);
template int export_log_in_chunks<csv_export>(int, Output&, Output&, LogChunks&);
template int export_log_in_chunks<json_export>(int, Output&, Output&, LogChunks&);
