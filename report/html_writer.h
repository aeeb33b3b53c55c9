#pragma once

#include "output.h"
#include "report_writer.h"

#include <cstdint>

// The report as one HTML page in UTF-8, for showing and printing: the
// heading, a section per part file, each question with its lines in the
// order of the report and each answer with its counts, percentages and a
// bar as long as the percentage.  The page stands alone: its style is in
// it, and it has no script.  A failure ends the page with the text
// report's error report.
class HtmlReportWriter : public ReportWriter {
public:
    explicit HtmlReportWriter(Output& out) : out_(out) { }

    void report_begins(const ReportBeginning& beginning) override;
    void part_begins(std::string_view file) override;
    void question_begins(std::int64_t slot, int slots) override;
    void text_line(std::string_view line) override;
    void answer_line(std::string_view line, const AnswerNumbers& numbers) override;
    void question_ends(bool closed_by_end_line) override;
    void part_ends() override;
    void report_ends(const std::optional<FatalError>& failure) override;

private:
    void write_heading(const ReportHeading& heading);
    void open_answers();
    void close_answers();

    Output& out_;
    ReportBeginning beginning_;
    // A run of answer lines stands in one table.
    bool answers_open_ = false;
    // Text lines so far on the page and in the open question, for the ids
    // that name each answer table after its question.
    std::int64_t lines_ = 0;
    std::int64_t question_lines_ = 0;
};
