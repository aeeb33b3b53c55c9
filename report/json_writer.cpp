#include "json_writer.h"

#include "json_text.h"

#include <cstring>

namespace {

void write_error(Output& out, const FatalError& error)
{
    out.write("\"error\": {\"class\": ");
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
    write_json_string(out, error.host_error != 0 ? std::strerror(error.host_error) : error.reason);
    out.put('}');
}

}

// Starts an element of a list on a line of its own, indented by depth,
// after a comma that ends the line of the element before it.
void JsonReportWriter::begin_element(std::uint64_t& elements_before, int depth)
{
    if (elements_before++ > 0)
        out_.put(',');
    end_line(out_);
    for (int level = 0; level < depth; ++level)
        out_.put(' ');
}

void JsonReportWriter::close_question()
{
    if (question_open_)
        out_.write("]}");
    question_open_ = false;
}

void JsonReportWriter::close_part()
{
    close_question();
    if (part_open_)
        out_.write("]}");
    part_open_ = false;
}

void JsonReportWriter::heading(const std::tm& prepared, std::uint64_t active_callers)
{
    out_.write("{\"prepared\": \"");
    write_prepared_time(out_, prepared);
    out_.write("\", \"active_callers\": ");
    write_number(out_, static_cast<std::int64_t>(active_callers), 0);
    out_.write(", \"groups\": [");
    if (state_.two_groups) {
        write_json_string(out_, {&state_.group_letter1, 1});
        out_.write(", ");
        write_json_string(out_, {&state_.group_letter2, 1});
    }
    out_.write("], \"parts\": [");
    heading_written_ = true;
}

void JsonReportWriter::part_begins(int part)
{
    close_part();
    begin_element(parts_, 1);
    out_.write("{\"file\": \"MULTIPLE.");
    out_.put(static_cast<char>('0' + part));
    out_.write("\", \"questions\": [");
    part_open_ = true;
    questions_ = 0;
}

void JsonReportWriter::question_begins(std::int64_t slot, int slots)
{
    close_question();
    begin_element(questions_, 2);
    out_.write("{\"slot\": ");
    write_number(out_, slot, 0);
    out_.write(", \"slots\": ");
    write_number(out_, slots, 0);
    out_.write(", \"lines\": [");
    question_open_ = true;
    lines_ = 0;
}

void JsonReportWriter::text_line(std::string_view line)
{
    begin_element(lines_, 3);
    out_.write("{\"text\": ");
    write_json_string(out_, line);
    out_.put('}');
}

void JsonReportWriter::answer_line(std::string_view line, const AnswerNumbers& numbers)
{
    int groups = state_.two_groups ? 2 : 1;
    begin_element(lines_, 3);
    out_.write("{\"answer\": ");
    write_json_string(out_, line.substr(3, 1));
    // What follows "X. ".
    out_.write(", \"text\": ");
    write_json_string(out_, line.substr(6));
    out_.write(", \"counts\": [");
    for (int group = 0; group < groups; ++group) {
        if (group > 0)
            out_.write(", ");
        write_number(out_, numbers.counts[group], 0);
    }
    out_.write("], \"percents\": [");
    for (int group = 0; group < groups; ++group) {
        if (group > 0)
            out_.write(", ");
        if (numbers.percents[group])
            write_number(out_, *numbers.percents[group], 0);
        else
            out_.write("null");
    }
    out_.write("]}");
}

void JsonReportWriter::report_ends(const std::optional<FatalError>& failure)
{
    if (heading_written_) {
        close_part();
        out_.put(']');
        if (failure) {
            out_.put(',');
            end_line(out_);
            out_.put(' ');
        }
    } else {
        out_.put('{');
    }
    if (failure)
        write_error(out_, *failure);
    out_.put('}');
    end_line(out_);
}
