#pragma once

#include "member_tally.h"
#include "output.h"
#include "report_writer.h"

#include <cstdint>

// The report as one JSON document in UTF-8, for programs: the heading's
// numbers, then each part's questions with their lines in the order of the
// report, the answers with their counts and percentages, the part files
// that were not read whole, and the error.  Every document has the same
// keys, null or empty where the run stopped before it knew them.  Each
// element of a list starts a line of its own.
class JsonReportWriter : public ReportWriter {
public:
    explicit JsonReportWriter(Output& out) : out_(out) { }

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
    void begin_element(std::uint64_t& elements_before, int depth);

    Output& out_;
    // How many elements the open lists hold so far.
    std::uint64_t parts_ = 0;
    std::uint64_t questions_ = 0;
    std::uint64_t lines_ = 0;
    // The losses come while the list of parts is open, and are listed after
    // it; a report has at most one for each part.
    PartLoss lost_[part_count] = {};
    int lost_count_ = 0;
};
