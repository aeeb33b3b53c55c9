#include "text_writer.h"

namespace {

// The answer line is cut so that the report line stays within 79 characters.
constexpr std::size_t two_group_line_width = 59;
constexpr std::size_t single_group_line_width = 70;

void write_group_columns(Output& out, std::int64_t count, char group_letter, std::int64_t percent)
{
    write_number(out, count, 4);
    out.put(group_letter);
    out.put('/');
    if (percent <= 99) {
        write_number(out, percent, 2);
        out.write("% ");
    } else {
        write_number(out, percent, 3);
        out.put('%');
    }
}

}

void write_heading(Output& out, const std::tm& now, std::uint64_t active_callers)
{
    out.write("TALVORK report prepared ");
    write_number(out, now.tm_mon + 1, 2, '0');
    out.put('-');
    write_number(out, now.tm_mday, 2, '0');
    out.put('-');
    // tm_year counts from 1900, so its last two digits are the year's; it
    // is negative before 1900, and 1899 must give 99.
    write_number(out, (now.tm_year % 100 + 100) % 100, 2, '0');
    out.write(" at ");
    write_time_of_day(out, now);
    end_line(out);
    write_number(out, static_cast<std::int64_t>(active_callers), 0);
    out.write(" active callers");
    end_line(out);
    end_line(out);
}

void TextReportWriter::report_begins(const ReportBeginning& beginning)
{
    beginning_ = beginning;
    if (beginning.heading)
        write_heading(out_, beginning.heading->prepared, beginning.heading->active_callers);
}

void TextReportWriter::part_begins(std::string_view file)
{
    end_line(out_);
    out_.write("*** ");
    out_.write(file);
    out_.write(" ***");
    end_line(out_);
    end_line(out_);
}

void TextReportWriter::text_line(std::string_view line)
{
    out_.write(line);
    end_line(out_);
}

// In the one-group report the percentage of a question nobody answered is
// left blank; in the two-group report it is 0.
void TextReportWriter::answer_line(const AnswerLine& answer, const AnswerNumbers& numbers)
{
    if (beginning_.two_groups) {
        for (int group = 0; group < 2; ++group)
            write_group_columns(out_, numbers.counts[group], beginning_.group_letters[group], numbers.percents[group]);
        out_.write(answer.line.substr(0, two_group_line_width));
    } else {
        write_number(out_, numbers.counts[0], 4);
        if (numbers.respondents[0] > 0) {
            out_.put(' ');
            write_number(out_, numbers.percents[0], 3);
            out_.put('%');
        } else {
            out_.write("    %");
        }
        out_.write(answer.line.substr(0, single_group_line_width));
    }
    end_line(out_);
}

void TextReportWriter::question_ends(bool closed_by_end_line)
{
    if (closed_by_end_line)
        end_line(out_);
}

void TextReportWriter::report_ends(const std::optional<FatalError>& failure)
{
    if (failure)
        write_fatal_error(out_, *failure);
}
