#include "html_writer.h"

#include "html_text.h"

#include <algorithm>

namespace {

// Group 1's bars are solid and dark, group 2's light and hatched, so that
// the two stay apart in grey print.  Browsers leave backgrounds out of
// print unless told to print them exactly.  The margins suit A4 and Letter.
constexpr char page_start[] =
    "<!DOCTYPE html>\r\n"
    "<html lang=\"en\">\r\n"
    "<head>\r\n"
    "<meta charset=\"utf-8\">\r\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
    "<title>TALVORK report</title>\r\n"
    "<style>\r\n"
    "@page { margin: 15mm 12mm; }\r\n"
    "body { font: 15px/1.4 \"DejaVu Sans\", Verdana, sans-serif; color: #111; background: #fff;\r\n"
    "       max-width: 56em; margin: 1.5em auto; padding: 0 1em; }\r\n"
    "@media print { body { font-size: 10pt; max-width: none; margin: 0; padding: 0; } }\r\n"
    "h1 { font-size: 1.6em; margin: 0 0 0.2em; }\r\n"
    "h2 { font-size: 1.2em; margin: 1.6em 0 0.6em; padding-bottom: 0.1em; border-bottom: 1px solid #888;\r\n"
    "     break-after: avoid; }\r\n"
    "header p { margin: 0.2em 0; }\r\n"
    ".question { margin: 0 0 1.2em; break-inside: avoid; }\r\n"
    ".line { margin: 0.3em 0; min-height: 1.4em; white-space: pre-wrap; }\r\n"
    "table { border-collapse: collapse; width: 100%; }\r\n"
    "th { font-weight: normal; text-align: right; color: #444; padding: 0 0.4em; }\r\n"
    "td { padding: 0.1em 0.4em; vertical-align: middle; }\r\n"
    "tbody tr:nth-child(odd) { background: #f2f2f2; }\r\n"
    ".letter { width: 1.8em; }\r\n"
    ".text { white-space: pre-wrap; }\r\n"
    ".count, .percent { width: 3.2em; text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }\r\n"
    ".bars { width: 32%; }\r\n"
    ".bar { height: 0.6em; margin: 0.15em 0; }\r\n"
    ".key { display: inline-block; width: 1.8em; height: 0.8em; margin: 0 0.3em; vertical-align: middle; }\r\n"
    ".bar, .key { -webkit-print-color-adjust: exact; print-color-adjust: exact; }\r\n"
    ".group1 { background: #1f3f66; }\r\n"
    ".group2 { background: #f3d29a repeating-linear-gradient(135deg, #f3d29a 0 3px, #9a6412 3px 5px); }\r\n"
    ".error { margin-top: 2em; }\r\n"
    "</style>\r\n"
    "</head>\r\n"
    "<body>\r\n";

constexpr std::int64_t full_bar = 100;

// The group's letter after a piece of its bar.
void write_group_key(Output& out, int group, char letter)
{
    out.write("<span class=\"group\"><span class=\"key group");
    out.put(static_cast<char>('0' + group));
    out.write("\"></span>");
    write_html_text(out, {&letter, 1});
    out.write("</span>");
}

// The keys of both groups, between standing between them.
void write_group_keys(Output& out, const char (&letters)[2], std::string_view between)
{
    write_group_key(out, 1, letters[0]);
    out.write(between);
    write_group_key(out, 2, letters[1]);
}

}

void HtmlReportWriter::report_begins(const ReportBeginning& beginning)
{
    beginning_ = beginning;
    out_.write(page_start);
    if (beginning.heading)
        write_heading(*beginning.heading);
}

void HtmlReportWriter::write_heading(const ReportHeading& heading)
{
    out_.write("<header>\r\n<h1>TALVORK report</h1>\r\n<p>Prepared <time datetime=\"");
    write_prepared_time(out_, heading.prepared);
    out_.write("\">");
    write_prepared_time(out_, heading.prepared, " at ");
    out_.write("</time></p>\r\n<p><span class=\"active-callers\">");
    write_number(out_, static_cast<std::int64_t>(heading.active_callers), 0);
    out_.write("</span> active callers</p>\r\n");
    if (beginning_.two_groups) {
        out_.write("<p class=\"legend\">Groups: ");
        write_group_keys(out_, beginning_.group_letters, " ");
        out_.write("</p>\r\n");
    }
    out_.write("</header>\r\n");
}

void HtmlReportWriter::part_begins(std::string_view file)
{
    out_.write("<section class=\"part\">\r\n<h2>");
    write_html_text(out_, file);
    out_.write("</h2>\r\n");
}

void HtmlReportWriter::question_begins(std::int64_t slot, int slots)
{
    out_.write("<div class=\"question\" data-slot=\"");
    write_number(out_, slot, 0);
    out_.write("\" data-slots=\"");
    write_number(out_, slots, 0);
    out_.write("\">\r\n");
}

void HtmlReportWriter::text_line(std::string_view line)
{
    close_answers();
    out_.write("<p class=\"line\">");
    write_html_text(out_, line);
    out_.write("</p>\r\n");
}

void HtmlReportWriter::open_answers()
{
    if (answers_open_)
        return;
    out_.write("<table class=\"answers\">\r\n");
    // Each group's columns under its key.
    if (beginning_.two_groups) {
        out_.write("<thead><tr><th colspan=\"2\"></th><th colspan=\"2\">");
        write_group_keys(out_, beginning_.group_letters, "</th><th colspan=\"2\">");
        out_.write("</th><th></th></tr></thead>\r\n");
    }
    out_.write("<tbody>\r\n");
    answers_open_ = true;
}

void HtmlReportWriter::answer_line(std::string_view line, const AnswerNumbers& numbers)
{
    int groups = beginning_.two_groups ? 2 : 1;
    open_answers();
    out_.write("<tr class=\"answer\"><td class=\"letter\">");
    write_html_text(out_, line.substr(3, 2));
    // What follows "X. ".
    out_.write("</td><td class=\"text\">");
    write_html_text(out_, line.substr(6));
    out_.write("</td>");
    for (int group = 0; group < groups; ++group) {
        out_.write("<td class=\"count\">");
        write_number(out_, numbers.counts[group], 0);
        out_.write("</td><td class=\"percent\">");
        // Blank where the text report leaves it blank.
        if (beginning_.two_groups || numbers.respondents[group] > 0) {
            write_number(out_, numbers.percents[group], 0);
            out_.put('%');
        }
        out_.write("</td>");
    }
    // A folded question's percentage can pass 100; its bar stops at the
    // end of the cell, and the number says how far it goes.
    out_.write("<td class=\"bars\">");
    for (int group = 0; group < groups; ++group) {
        out_.write("<div class=\"bar group");
        out_.put(static_cast<char>('1' + group));
        out_.write("\" style=\"width: ");
        write_number(out_, std::min(numbers.percents[group], full_bar), 0);
        out_.write("%\"></div>");
    }
    out_.write("</td></tr>\r\n");
}

void HtmlReportWriter::close_answers()
{
    if (answers_open_)
        out_.write("</tbody>\r\n</table>\r\n");
    answers_open_ = false;
}

void HtmlReportWriter::question_ends(bool)
{
    close_answers();
    out_.write("</div>\r\n");
}

void HtmlReportWriter::part_ends()
{
    out_.write("</section>\r\n");
}

void HtmlReportWriter::report_ends(const std::optional<FatalError>& failure)
{
    // The error report opens with an empty line, which the line end after
    // <pre> stands for.
    if (failure) {
        out_.write("<pre class=\"error\">");
        write_fatal_error(out_, *failure, write_html_text);
        out_.write("</pre>\r\n");
    }
    out_.write("</body>\r\n</html>\r\n");
}
