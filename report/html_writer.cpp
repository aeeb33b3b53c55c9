#include "html_writer.h"

#include "html_text.h"

#include <algorithm>
#include <cstring>

namespace {

// Group 1's bars are solid and dark, group 2's light and hatched, so that
// the two stay apart in grey print.  Browsers leave backgrounds out of
// print unless told to print them exactly, and leave them out altogether
// when the system forces its own colours; there the bars take the system's
// text colour, solid and hatched.  Every answer table has the same first
// row and a fixed layout, so that a percentage is the same length of bar
// in every question.  On a narrow screen each answer's numbers and bars go
// under its text.  The part files' text lines are set as on a DOS screen,
// in a monospace font with their blanks.  The margins suit A4 and Letter.
// The page is written as the files are read, so the notice that it is
// incomplete can only come at the end of <main>; there <main> turns into a
// column whose order shows the notice under the heading, on screen and in
// print, while screen readers meet each part's own notice in its place and
// the list of losses last.  Margins do not collapse between the items of a
// column, so there a part's last margin is left to the next part's title.
constexpr char page_start[] =
    "<!DOCTYPE html>\r\n"
    "<html lang=\"en\">\r\n"
    "<head>\r\n"
    "<meta charset=\"utf-8\">\r\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
    "<title>TALVORK report</title>\r\n"
    "<style>\r\n"
    "@page { margin: 15mm 12mm; }\r\n"
    "html { font-size: 15px; }\r\n"
    "body { font: 15px/1.4 \"DejaVu Sans\", Verdana, sans-serif; color: #111; background: #fff;\r\n"
    "       max-width: 56em; margin: 1.5em auto; padding: 0 1em; }\r\n"
    "@media print { html { font-size: 10pt; } body { font-size: 10pt; max-width: none; margin: 0; padding: 0; } }\r\n"
    "h1 { font-size: 1.6em; margin: 0 0 0.2em; }\r\n"
    "h2 { font-size: 1.2em; margin: 1.6em 0 0.6em; padding-bottom: 0.1em; border-bottom: 1px solid #888;\r\n"
    "     break-after: avoid; }\r\n"
    "header p { margin: 0.2em 0; }\r\n"
    ".question { margin: 0 0 1.2em; break-inside: avoid; }\r\n"
    ".line { margin: 0; min-height: 1.2em; line-height: 1.2; white-space: pre-wrap; overflow-wrap: anywhere;\r\n"
    "        font-family: \"DejaVu Sans Mono\", Consolas, \"Courier New\", monospace; }\r\n"
    "table { border-collapse: collapse; width: 100%; table-layout: fixed; margin: 0.3em 0; }\r\n"
    "th { font-weight: normal; text-align: left; }\r\n"
    "thead th { font-size: 0.8em; color: #444; padding: 0 0.4em; vertical-align: bottom; }\r\n"
    "td, tbody th { padding: 0.1em 0.4em; vertical-align: middle; }\r\n"
    "tbody tr:nth-child(odd) { background: #f2f2f2; }\r\n"
    "th, td { box-sizing: border-box; }\r\n"
    ".letter { width: 3.6rem; }\r\n"
    ".text { white-space: pre-wrap; overflow-wrap: anywhere; }\r\n"
    ".count, .percent { width: 4rem; text-align: right; white-space: nowrap;\r\n"
    "                   font-variant-numeric: tabular-nums; }\r\n"
    ".numbers { width: 8rem; text-align: center; }\r\n"
    ".bars { width: 28%; }\r\n"
    ".bar { height: 0.6em; margin: 0.15em 0; }\r\n"
    ".bar.cut { clip-path: polygon(0 0, 100% 0, calc(100% - 0.6em) 50%, 100% 100%, 0 100%); }\r\n"
    ".group::before { content: \"\"; display: inline-block; width: 1.8em; height: 0.8em; margin: 0 0.3em;\r\n"
    "                 vertical-align: middle; }\r\n"
    ".bar, .group::before { -webkit-print-color-adjust: exact; print-color-adjust: exact; }\r\n"
    ".bar.group1, .group1::before { background: #1f3f66; }\r\n"
    ".bar.group2, .group2::before {\r\n"
    "    background: #f3d29a repeating-linear-gradient(135deg, #f3d29a 0 3px, #9a6412 3px 5px); }\r\n"
    "@media (forced-colors: active) {\r\n"
    "    .bar, .group::before { forced-color-adjust: none; }\r\n"
    "    .bar.group1, .group1::before { background: CanvasText; }\r\n"
    "    .bar.group2, .group2::before {\r\n"
    "        background: Canvas repeating-linear-gradient(135deg, CanvasText 0 2px, Canvas 2px 5px); }\r\n"
    "}\r\n"
    "@media screen and (max-width: 44em) {\r\n"
    "    body { padding: 0 0.6em; }\r\n"
    "    tr { display: flex; flex-wrap: wrap; }\r\n"
    "    .letter, .count, .percent, .numbers { flex: none; }\r\n"
    "    .text { flex: 1 0 calc(100% - 3.6rem); }\r\n"
    "    tbody .count:nth-child(3), thead tr:first-child :nth-child(3), thead tr + tr :first-child {\r\n"
    "        margin-left: 3.6rem; }\r\n"
    "    .bars { flex: 1 0 100%; padding-left: 3.6rem; }\r\n"
    "    thead .bars { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); }\r\n"
    "}\r\n"
    ".hidden { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%);\r\n"
    "          white-space: nowrap; }\r\n"
    ".error { margin-top: 2em; white-space: pre-wrap; overflow-wrap: anywhere; }\r\n"
    ".lost, .incomplete { border: 2px solid #a3120f; padding: 0.3em 0.6em; break-inside: avoid; }\r\n"
    ".lost { margin: 0.3em 0 1.2em; }\r\n"
    ".incomplete { margin: 0.8em 0 0; order: -1; }\r\n"
    ".incomplete h2 { margin: 0.2em 0 0.4em; border-bottom: none; }\r\n"
    ".incomplete ul { margin: 0.4em 0; padding-left: 1.4em; }\r\n"
    "main:has(> .incomplete) { display: flex; flex-direction: column; }\r\n"
    "main:has(> .incomplete) > :is(h1, header) { order: -2; }\r\n"
    "main:has(> .incomplete) > .part > :last-child { margin-bottom: 0; }\r\n"
    "</style>\r\n"
    "</head>\r\n"
    "<body>\r\n"
    "<main>\r\n"
    "<h1>TALVORK report</h1>\r\n";

constexpr std::int64_t full_bar = 100;

// The header cells of one group's numbers.
constexpr char count_and_percent[] =
    "<th scope=\"col\" class=\"count\">Count</th><th scope=\"col\" class=\"percent\">Percent</th>";

// The group's key, a piece of its bar, and after it name and the group's
// letter.
void write_group_key(Output& out, int group, std::string_view name, char letter)
{
    out.write("<span class=\"group group");
    out.put(static_cast<char>('0' + group));
    out.write("\">");
    out.write(name);
    write_html_text(out, {&letter, 1});
    out.write("</span>");
}

// The keys of both groups, between standing between them.
void write_group_keys(Output& out, const char (&letters)[2], std::string_view name, std::string_view between)
{
    write_group_key(out, 1, name, letters[0]);
    out.write(between);
    write_group_key(out, 2, name, letters[1]);
}

// What was lost of a part file, after its name.
void write_loss(Output& out, const PartLoss& loss)
{
    out.write(" could not be read");
    if (loss.lines_read > 0) {
        out.write(" past its line ");
        write_number(out, loss.lines_read, 0);
    }
    out.write(" (");
    write_html_text(out, std::strerror(loss.host_error));
    out.put(')');
}

// The id of the notice of a part's loss.
void write_loss_id(Output& out, int part)
{
    out.write("lost");
    write_number(out, part, 0);
}

// The id of the page's text line number n.
void write_line_id(Output& out, std::int64_t n)
{
    out.put('l');
    write_number(out, n, 0);
}

}

void HtmlReportWriter::report_begins(const ReportBeginning& beginning)
{
    beginning_ = beginning;
    lost_count_ = 0;
    out_.write(page_start);
    if (beginning.heading)
        write_heading(*beginning.heading);
}

void HtmlReportWriter::write_heading(const ReportHeading& heading)
{
    out_.write("<header>\r\n<p>Prepared <time datetime=\"");
    write_prepared_time(out_, heading.prepared);
    out_.write("\">");
    write_prepared_time(out_, heading.prepared, " at ");
    out_.write("</time></p>\r\n<p><span class=\"active-callers\">");
    write_number(out_, static_cast<std::int64_t>(heading.active_callers), 0);
    out_.write("</span> active callers</p>\r\n");
    if (beginning_.two_groups) {
        out_.write("<p class=\"legend\">Groups: ");
        write_group_keys(out_, beginning_.group_letters, "", " ");
        out_.write("</p>\r\n");
    }
    out_.write("</header>\r\n");
}

void HtmlReportWriter::part_begins(std::string_view file)
{
    section_open_ = true;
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
    question_lines_ = 0;
}

void HtmlReportWriter::text_line(std::string_view line)
{
    close_answers();
    ++lines_;
    ++question_lines_;
    out_.write("<p class=\"line\" id=\"");
    write_line_id(out_, lines_);
    out_.write("\">");
    write_html_text(out_, line);
    out_.write("</p>\r\n");
}

// The table's name is the question's text lines so far.  Its header cells
// name every column, and in the two-group report each group's count and
// percentage under the group's key, named in words too since a group's
// letter can be a blank.
void HtmlReportWriter::open_answers()
{
    if (answers_open_)
        return;
    out_.write("<table class=\"answers\"");
    if (question_lines_ > 0) {
        out_.write(" aria-labelledby=\"");
        for (std::int64_t n = lines_ - question_lines_ + 1; n <= lines_; ++n) {
            write_line_id(out_, n);
            if (n < lines_)
                out_.put(' ');
        }
        out_.put('"');
    }
    out_.write(">\r\n<thead>\r\n");
    if (beginning_.two_groups) {
        out_.write(
            "<tr><th scope=\"col\" rowspan=\"2\" class=\"letter\">Answer</th>"
            "<th scope=\"col\" rowspan=\"2\" class=\"text\">Text</th>"
            "<th scope=\"col\" colspan=\"2\" class=\"numbers\">");
        write_group_keys(out_, beginning_.group_letters, "Group ",
                         "</th><th scope=\"col\" colspan=\"2\" class=\"numbers\">");
        out_.write("</th><th scope=\"col\" rowspan=\"2\" class=\"bars\">Bars</th></tr>\r\n<tr>");
        out_.write(count_and_percent);
        out_.write(count_and_percent);
        out_.write("</tr>\r\n");
    } else {
        out_.write("<tr><th scope=\"col\" class=\"letter\">Answer</th><th scope=\"col\" class=\"text\">Text</th>");
        out_.write(count_and_percent);
        out_.write("<th scope=\"col\" class=\"bars\">Bar</th></tr>\r\n");
    }
    out_.write("</thead>\r\n<tbody>\r\n");
    answers_open_ = true;
}

void HtmlReportWriter::answer_line(const AnswerLine& answer, const AnswerNumbers& numbers)
{
    open_answers();
    out_.write("<tr class=\"answer\"><th scope=\"row\" class=\"letter\">");
    out_.put(answer.letter);
    out_.write(".</th><td class=\"text\">");
    write_html_text(out_, answer.text);
    out_.write("</td>");
    for (int group = 0; group < numbers.groups; ++group) {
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
    // end of the cell, its end is cut, and the number says how far it goes.
    out_.write("<td class=\"bars\">");
    for (int group = 0; group < numbers.groups; ++group) {
        bool cut = numbers.percents[group] > full_bar;
        out_.write("<div class=\"bar group");
        out_.put(static_cast<char>('1' + group));
        out_.write(cut ? " cut\" style=\"width: " : "\" style=\"width: ");
        write_number(out_, std::min(numbers.percents[group], full_bar), 0);
        out_.write(cut ? "%\"><span class=\"hidden\">bar cut at 100%</span></div>" : "%\"></div>");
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
    section_open_ = false;
    out_.write("</section>\r\n");
}

// A part that has no section gets one with its name and the notice alone.
void HtmlReportWriter::part_lost(const PartLoss& loss)
{
    if (lost_count_ < part_count)
        lost_[lost_count_++] = loss;
    bool in_place = !section_open_;
    if (in_place)
        part_begins(part_file_name(loss.part));
    out_.write("<p class=\"lost\" id=\"");
    write_loss_id(out_, loss.part);
    out_.write(loss.lines_read > 0 ? "\"><strong>Part cut short:</strong> " : "\"><strong>Part missing:</strong> ");
    out_.write(part_file_name(loss.part));
    write_loss(out_, loss);
    out_.write(loss.lines_read > 0 ? "; the rest of the file is missing from this report.</p>\r\n"
                                   : "; none of it is in this report.</p>\r\n");
    if (in_place)
        part_ends();
}

// The notice that the page is incomplete, each loss linked to its own.
void HtmlReportWriter::write_lost_parts()
{
    out_.write(
        "<section class=\"incomplete\" aria-labelledby=\"incomplete\">\r\n"
        "<h2 id=\"incomplete\">This report is incomplete</h2>\r\n"
        "<p>Part files that exist could not be read whole, and the report lacks what they hold:</p>\r\n<ul>\r\n");
    for (int i = 0; i < lost_count_; ++i) {
        out_.write("<li><a href=\"#");
        write_loss_id(out_, lost_[i].part);
        out_.write("\">");
        out_.write(part_file_name(lost_[i].part));
        out_.write("</a>");
        write_loss(out_, lost_[i]);
        out_.write("</li>\r\n");
    }
    out_.write("</ul>\r\n</section>\r\n");
}

void HtmlReportWriter::report_ends(const std::optional<FatalError>& failure)
{
    if (lost_count_ > 0)
        write_lost_parts();
    // The error report opens with an empty line, which the line end after
    // <pre> stands for.
    if (failure) {
        out_.write("<pre class=\"error\">");
        write_fatal_error(out_, *failure, write_html_text);
        out_.write("</pre>\r\n");
    }
    out_.write("</main>\r\n</body>\r\n</html>\r\n");
}
