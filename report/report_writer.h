#pragma once

#include "fatal_error.h"
#include "output.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

// What the heading says, known once MEMBERS is counted.
struct ReportHeading {
    std::tm prepared;
    std::uint64_t active_callers;
};

// What the report's beginning tells: the mode, the group letters as far as
// MENUS was read (none in the one-group report), and the heading unless
// the run stopped before it.
struct ReportBeginning {
    bool two_groups = false;
    int known_letters = 0;
    char group_letters[2] = {};
    std::optional<ReportHeading> heading;
};

// The numbers beside an answer line for each of its groups, 2 in the
// two-group report and 1, the whole membership, in the other: how many
// chose the answer, how many answered the question, the base of the
// percentage, and the percentage, 0 where the base is 0.
struct AnswerNumbers {
    int groups;
    std::int64_t counts[2];
    std::int64_t respondents[2];
    std::int64_t percents[2];
};

// An answer line of a question block, '   A. Yes': the whole line as
// read, and its letter and the text after "A. ".
struct AnswerLine {
    std::string_view line;
    char letter;
    std::string_view text;
};

// A part file that exists but was not read whole: it could not be opened,
// or a read of it failed.  Its first lines_read lines came whole before the
// failure, and the report holds all of them; the rest of the file is not
// in it.
struct PartLoss {
    int part;
    int host_error;  // errno of the failed open or read
    std::int64_t lines_read;
};

// What the report says, in the order it says it.  The driver and the part
// printer tell a writer what they read and count, and the writer of each
// output form turns that into bytes.  Every beginning is followed by its
// end, a failure or not, so a writer closes what it opened as it is told.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    // Once, first.
    virtual void report_begins(const ReportBeginning& beginning) = 0;
    // The section of a part, from its file MULTIPLE.n.
    virtual void part_begins(std::string_view file) = 0;
    // A question block, from its header: its first answer slot and the
    // number of slots it takes.
    virtual void question_begins(std::int64_t slot, int slots) = 0;
    virtual void text_line(std::string_view line) = 0;
    virtual void answer_line(const AnswerLine& answer, const AnswerNumbers& numbers) = 0;
    // Whether the block's end line closed it; one that runs to the end of
    // its file, or that a failure cut short, has none.
    virtual void question_ends(bool closed_by_end_line) = 0;
    virtual void part_ends() = 0;
    // A part file that was not read whole, told where its section ends:
    // before part_ends() where the section began, else in its place.
    virtual void part_lost(const PartLoss& loss) = 0;
    // Once, last: the run complete or stopped by failure.
    virtual void report_ends(const std::optional<FatalError>& failure) = 0;
};

// The file of part 1 to 5: "MULTIPLE.1" to "MULTIPLE.5".
const char* part_file_name(int part);

// The local time the report was prepared, as the heading has it but with
// the whole year: "YYYY-MM-DDTHH:MM:SS", the form of ISO 8601 that JSON
// readers and HTML's <time> take, or with other text for the "T".
void write_prepared_time(Output& out, const std::tm& prepared, std::string_view between_date_and_time = "T");

// The time of day of now, "HH:MM:SS", as every form writes it.
void write_time_of_day(Output& out, const std::tm& now);
