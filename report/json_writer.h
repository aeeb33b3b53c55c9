#pragma once

#include "driver.h"
#include "output.h"
#include "report_writer.h"

#include <cstdint>

// The report as one JSON document in UTF-8, for programs: the heading's
// numbers, then each part's questions with their lines in the order of the
// report, the answers with the counts and percentages of the text report.
// A failure ends the document with an "error" object, so that it stays
// whole.  Each element of a list starts a line of its own.
class JsonReportWriter : public ReportWriter {
public:
    JsonReportWriter(Output& out, const ReportState& state) : out_(out), state_(state) { }

    void heading(const std::tm& prepared, std::uint64_t active_callers) override;
    void part_begins(int part) override;
    void question_begins(std::int64_t slot, int slots) override;
    void text_line(std::string_view line) override;
    void answer_line(std::string_view line, const AnswerNumbers& numbers) override;
    void question_ends() override { }
    void report_ends(const std::optional<FatalError>& failure) override;

private:
    void begin_element(std::uint64_t& elements_before, int depth);
    void close_question();
    void close_part();

    Output& out_;
    const ReportState& state_;
    bool heading_written_ = false;
    bool part_open_ = false;
    bool question_open_ = false;
    // How many elements the open lists hold so far.
    std::uint64_t parts_ = 0;
    std::uint64_t questions_ = 0;
    std::uint64_t lines_ = 0;
};
