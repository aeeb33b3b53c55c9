#pragma once

#include "fatal_error.h"
#include "output.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

// The numbers beside an answer line: a count and a percentage for each
// group, only the first used in the one-group report.  A percentage is
// missing where the report leaves it blank: in the one-group report, for a
// question nobody answered.
struct AnswerNumbers {
    std::int64_t counts[2];
    std::optional<std::int64_t> percents[2];
};

// What the report says, in the order it says it.  The driver and the part
// printer tell a writer what they read and count, and the writer of each
// output form turns that into bytes.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    virtual void heading(const std::tm& prepared, std::uint64_t active_callers) = 0;
    // The section of part 1 to 5, from its file MULTIPLE.n.
    virtual void part_begins(int part) = 0;
    // A question block, from its header: its first answer slot and the
    // number of slots it takes.
    virtual void question_begins(std::int64_t slot, int slots) = 0;
    virtual void text_line(std::string_view line) = 0;
    virtual void answer_line(std::string_view line, const AnswerNumbers& numbers) = 0;
    // The block's end line; a block that runs to the end of its file has none.
    virtual void question_ends() = 0;
    // The end of the run, complete or stopped by failure.
    virtual void report_ends(const std::optional<FatalError>& failure) = 0;
};

// The local time the report was prepared, as the heading has it but with
// the whole year: "YYYY-MM-DDTHH:MM:SS", the form of ISO 8601 that JSON
// readers and HTML's <time> take, or with other text for the "T".
void write_prepared_time(Output& out, const std::tm& prepared, std::string_view between_date_and_time = "T");

// The time of day of now, "HH:MM:SS", as every form writes it.
void write_time_of_day(Output& out, const std::tm& now);
