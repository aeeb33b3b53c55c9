#pragma once

#include "driver.h"
#include "output.h"
#include "report_writer.h"

#include <cstdint>
#include <ctime>

// The report as the operator has always had it: fixed columns, the bytes of
// the files as they are, CR LF.
class TextReportWriter : public ReportWriter {
public:
    TextReportWriter(Output& out, const ReportState& state) : out_(out), state_(state) { }

    void heading(const std::tm& prepared, std::uint64_t active_callers) override;
    void part_begins(int part) override;
    void question_begins(std::int64_t, int) override { }
    void text_line(std::string_view line) override;
    void answer_line(std::string_view line, const AnswerNumbers& numbers) override;
    void question_ends() override;
    void report_ends(const std::optional<FatalError>& failure) override;

private:
    Output& out_;
    const ReportState& state_;
};

void write_heading(Output& out, const std::tm& now, std::uint64_t active_callers);
