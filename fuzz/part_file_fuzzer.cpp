// A questionnaire part file through TALVORK's part printer, once in each
// report mode, against a tally filled with counts of every size; what its
// first read shows, against a plain reading of it.
//
// Input: byte 0 chooses the part (1 to 5), byte 1 how the tally is filled;
// the rest is the part file.

#include "first_read_model.h"
#include "fuzz_input.h"
#include "memory_file.h"
#include "report_beginning.h"
#include "written.h"

#include "driver.h"
#include "fatal_error.h"
#include "member_tally.h"
#include "output.h"
#include "part_printer.h"
#include "text_input.h"
#include "text_writer.h"

#include <memory>

namespace {

ReportState state;
TextInput input;

// Counts that differ from cell to cell.  Some fillings give slots a single
// respondent, so that folding many slots into one overflows the
// percentage, and some give counts of five digits and more.
void fill_tally(AnswerTally& tally, int filling)
{
    std::int64_t scale = (filling & 2) != 0 ? 1000 : 1;
    for (int group = 1; group <= 2; ++group) {
        for (int part = 1; part <= part_count; ++part) {
            for (int slot = 1; slot <= slot_count; ++slot) {
                std::int64_t respondents = 0;
                for (int cell = 1; cell <= letter_cells; ++cell) {
                    std::int64_t count = (filling * 31 + group * 7 + part * 11 + slot * 13 + cell * 17) % 23;
                    if ((filling & 4) != 0 && cell % 5 == 0)
                        count = 0;
                    tally.add(group, part, slot, cell, count * scale);
                    respondents += count * scale;
                }
                if ((filling & 1) != 0 && slot % 7 == 1)
                    respondents = slot % 2;
                tally.add(group, part, slot, respondents_cell, respondents);
            }
        }
    }
}

// Filling a tally through add() costs more than printing a part, so each
// filling is made once.
const AnswerTally& filled_tally(std::uint8_t filling)
{
    static std::unique_ptr<AnswerTally> tallies[256];
    std::unique_ptr<AnswerTally>& tally = tallies[filling];
    if (!tally) {
        tally = std::make_unique<AnswerTally>();
        fill_tally(*tally, filling);
    }
    return *tally;
}

}

static_assert(TextInput::block_size < largest_input_file, "an input can stand for a line longer than a read");

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    int part = data[0] % part_count + 1;
    static std::string file;
    std::string_view part_file = expand_input(data + 2, size - 2, file);
    bool has_lines = !part_file.empty() && part_file[0] != '\x1a';
    static const int part_file_fd = memory_file();
    close(refilled_memory_file(part_file_fd, part_file));
    std::string name = std::string("MULTIPLE.") + static_cast<char>('0' + part);
    std::string title = "\r\n*** " + name + " ***\r\n\r\n";

    for (bool two_groups : {false, true}) {
        state = ReportState{};
        state.two_groups = two_groups;
        state.group_letter1 = 'M';
        state.group_letter2 = 'F';
        state.tally = filled_tally(data[1]);

        std::string report = written([&](Output& out) {
            TextReportWriter writer(out);
            writer.report_begins(report_beginning(state, std::nullopt));
            input.attach(rewound_memory_file(part_file_fd));
            auto failure = report_part_file(state, input, writer, part, name);
            require(input.error() == 0);
            require(first_read_of(input) == plain_first_read(part_file, TextInput::block_size));
            input.close();
            writer.report_ends(failure);
        });
        // An empty part file leaves no trace; any other opens with its title.
        require(has_lines ? report.compare(0, title.size(), title) == 0 : report.empty());
        require(report.empty() || report.ends_with("\r\n"));
    }
    return 0;
}
