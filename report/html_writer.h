#pragma once

#include "member_tally.h"
#include "output.h"
#include "report_writer.h"

#include <cstdint>

// The report as one HTML page in UTF-8, for showing and printing: the
// heading, a section per part file, each question with its lines in the
// order of the report and each answer with its counts, percentages and a
// bar as long as the percentage.  The page stands alone: its style,
// page.css, is in it, and it has no script.  A part file not read whole gets a notice where
// its section ends, or in its place, and the page a notice that it is
// incomplete, shown at its top.  A failure ends the page with the text
// report's error report.
class HtmlReportWriter : public ReportWriter {
public:
    explicit HtmlReportWriter(Output& out) : out_(out) { }

    void report_begins(const ReportBeginning& beginning) override;
    void part_begins(std::string_view file) override;
    void question_begins(std::int64_t slot, int slots) override;
    void text_line(std::string_view line) override;
    void answer_line(const AnswerLine& answer, const AnswerNumbers& numbers) override;
    void question_ends(bool closed_by_end_line) override;
    void part_ends() override;
    void part_lost(const PartLoss& loss) override;
    void report_ends(const std::optional<FatalError>& failure) override;

private:
    void write_heading(const ReportHeading& heading);
    void open_answers();
    void close_answers();
    void write_lost_parts();

    Output& out_;
    ReportBeginning beginning_;
    // A run of answer lines stands in one table.
    bool answers_open_ = false;
    // Text lines so far on the page and in the open question, for the ids
    // that name each answer table after its question.
    std::int64_t lines_ = 0;
    std::int64_t question_lines_ = 0;
    bool section_open_ = false;
    // The losses, for the notice that the page is incomplete; a report has
    // at most one for each part.
    PartLoss lost_[part_count] = {};
    int lost_count_ = 0;
};
