#pragma once

#include "output.h"
#include "report_writer.h"

#include <cstdint>
#include <ctime>

// The report as the operator has always had it: fixed columns, the bytes of
// the files as they are, CR LF.
class TextReportWriter : public ReportWriter {
public:
    explicit TextReportWriter(Output& out) : out_(out) { }

    void report_begins(const ReportBeginning& beginning) override;
    void part_begins(std::string_view file) override;
    void question_begins(std::int64_t, int) override { }
    void text_line(std::string_view line) override;
    void answer_line(const AnswerLine& answer, const AnswerNumbers& numbers) override;
    void question_ends(bool closed_by_end_line) override;
    void part_ends() override { }
    // The operator learns of a loss from its note; the report's lines stay
    // those of the files that were read.
    void part_lost(const PartLoss&) override { }
    void report_ends(const std::optional<FatalError>& failure) override;

private:
    Output& out_;
    ReportBeginning beginning_;
};

void write_heading(Output& out, const std::tm& now, std::uint64_t active_callers);
