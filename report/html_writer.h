#pragma once

#include "driver.h"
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
    HtmlReportWriter(Output& out, const ReportState& state) : out_(out), state_(state) { }

    void heading(const std::tm& prepared, std::uint64_t active_callers) override;
    void part_begins(int part) override;
    void question_begins(std::int64_t slot, int slots) override;
    void text_line(std::string_view line) override;
    void answer_line(std::string_view line, const AnswerNumbers& numbers) override;
    void question_ends() override { }
    void report_ends(const std::optional<FatalError>& failure) override;

private:
    void begin_page();
    void open_answers();
    void close_answers();
    void close_question();
    void close_part();

    Output& out_;
    const ReportState& state_;
    bool page_begun_ = false;
    bool part_open_ = false;
    bool question_open_ = false;
    bool answers_open_ = false;
    // Text lines so far on the page and in the open question, for the ids
    // that name each answer table after its question.
    std::int64_t lines_ = 0;
    std::int64_t question_lines_ = 0;
};
