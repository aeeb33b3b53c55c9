#include "html_writer.h"

#include "html_text.h"
#include "page_css.h"

#include <algorithm>
#include <cstring>

namespace {

// The page around its style, which is page.css, made into page_css.h by the
// build: its head up to the style, and after the style the start of its
// body.
constexpr char before_style[] =
    "<!DOCTYPE html>\r\n"
    "<html lang=\"en\">\r\n"
    "<head>\r\n"
    "<meta charset=\"utf-8\">\r\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
    "<title>TALVORK report</title>\r\n"
    "<style>\r\n";
constexpr char after_style[] =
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
    out_.write(before_style);
    out_.write(page_css);
    out_.write(after_style);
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
