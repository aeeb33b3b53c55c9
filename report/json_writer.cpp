/*
 * Streams the report to an Output as JSON while the report's events arrive, so no document is
 * built in memory. A begin call opens an object and the list inside it, and its end call closes
 * both, so calls must nest: report, part, question, then lines. A counter for each open list
 * decides where commas go. Lost parts are only collected on the way; report_ends lists them, adds
 * the error and closes the document.
 */
#include "json_writer.h"

#include "json_text.h"

#include <cstring>

namespace {

void write_error(Output& out, const FatalError& error)
{
    out.write("{\"class\": ");
    write_json_string(out, error.text);
    out.write(", \"file\": ");
    if (error.file != nullptr)
        write_json_string(out, error.file);
    else
        out.write("null");
    out.write(", \"code\": ");
    write_number(out, error.code, 0);
    // The text report has no status part where the host gave no error number.
    out.write(", \"status\": ");
    if (error.status != 0)
        write_number(out, error.status, 0);
    else
        out.write("null");
    out.write(", \"reason\": ");
    write_json_string(out, reason_of(error));
    out.put('}');
}

}

// Starts an element of a list on a line of its own, indented by depth,
// after a comma that ends the line of the element before it.
void JsonReportWriter::begin_element(std::uint64_t& elements_before, int depth)
{
    // The test sees the count before this element: at 0 no comma is written, at 1 or more one is.
    // So a counter must be back at 0 whenever its list opens.
    if (elements_before++ > 0)
        out_.put(',');
    end_line(out_);
    for (int level = 0; level < depth; ++level)
        out_.put(' ');
}

void JsonReportWriter::report_begins(const ReportBeginning& beginning)
{
    // Only the counters of the whole report are cleared here; part_begins and question_begins
    // clear those of their own lists.
    parts_ = 0;
    lost_count_ = 0;
    out_.write("{\"prepared\": ");
    if (beginning.heading) {
        out_.put('"');
        write_prepared_time(out_, beginning.heading->prepared);
        out_.write("\", \"active_callers\": ");
        write_number(out_, static_cast<std::int64_t>(beginning.heading->active_callers), 0);
    } else {
        out_.write("null, \"active_callers\": null");
    }
    out_.write(", \"groups\": [");
    for (int group = 0; group < beginning.known_letters; ++group) {
        if (group > 0)
            out_.write(", ");
        write_json_string(out_, {&beginning.group_letters[group], 1});
    }
    // The list of parts stays open until report_ends closes it, even if no part comes.
    out_.write("], \"parts\": [");
}

void JsonReportWriter::part_begins(std::string_view file)
{
    begin_element(parts_, 1);
    out_.write("{\"file\": ");
    write_json_string(out_, file);
    out_.write(", \"questions\": [");
    questions_ = 0;
}

void JsonReportWriter::question_begins(std::int64_t slot, int slots)
{
    begin_element(questions_, 2);
    out_.write("{\"slot\": ");
    write_number(out_, slot, 0);
    out_.write(", \"slots\": ");
    write_number(out_, slots, 0);
    out_.write(", \"lines\": [");
    lines_ = 0;
}

void JsonReportWriter::text_line(std::string_view line)
{
    begin_element(lines_, 3);
    out_.write("{\"text\": ");
    write_json_string(out_, line);
    out_.put('}');
}

void JsonReportWriter::answer_line(const AnswerLine& answer, const AnswerNumbers& numbers)
{
    // Text and answer lines share lines_, because they are elements of one list and keep their
    // order there.
    begin_element(lines_, 3);
    out_.write("{\"answer\": ");
    write_json_string(out_, {&answer.letter, 1});
    out_.write(", \"text\": ");
    write_json_string(out_, answer.text);
    out_.write(", \"counts\": [");
    for (int group = 0; group < numbers.groups; ++group) {
        if (group > 0)
            out_.write(", ");
        write_number(out_, numbers.counts[group], 0);
    }
    out_.write("], \"percents\": [");
    for (int group = 0; group < numbers.groups; ++group) {
        if (group > 0)
            out_.write(", ");
        // Without respondents there is no percentage, and null keeps that apart from a true 0. Two
        // groups with percentages 25 and 0 and respondents 40 and 0 give [25, null].
        if (numbers.respondents[group] > 0)
            write_number(out_, numbers.percents[group], 0);
        else
            out_.write("null");
    }
    out_.write("]}");
}

void JsonReportWriter::question_ends(bool closed_by_end_line)
{
    out_.write("], \"end_line\": ");
    out_.write(closed_by_end_line ? "true" : "false");
    out_.put('}');
}

void JsonReportWriter::part_ends()
{
    out_.write("]}");
}

void JsonReportWriter::part_lost(const PartLoss& loss)
{
    // Nothing is written yet, as the list of parts is still open. The test keeps the index inside
    // lost_; a loss beyond part_count is dropped.
    if (lost_count_ < part_count)
        lost_[lost_count_++] = loss;
}

void JsonReportWriter::report_ends(const std::optional<FatalError>& failure)
{
    // This closes the list of parts only, so an open question or part must have been ended before.
    out_.write("],");
    end_line(out_);
    out_.write(" \"lost_parts\": [");
    std::uint64_t listed = 0;
    for (int i = 0; i < lost_count_; ++i) {
        const PartLoss& loss = lost_[i];
        begin_element(listed, 1);
        out_.write("{\"part\": ");
        write_number(out_, loss.part, 0);
        out_.write(", \"file\": ");
        write_json_string(out_, part_file_name(loss.part));
        out_.write(", \"reason\": ");
        // The text is written at once, since a later strerror call may overwrite it.
        write_json_string(out_, std::strerror(loss.host_error));
        out_.write(", \"lines_read\": ");
        write_number(out_, loss.lines_read, 0);
        out_.put('}');
    }
    out_.write("],");
    end_line(out_);
    out_.write(" \"error\": ");
    if (failure)
        write_error(out_, *failure);
    else
        out_.write("null");
    out_.put('}');
    end_line(out_);
}
