// Member records and MENUS through TALVORK's reading, counting and printing.
//
// Input: byte 0 chooses the mode (bit 0 set: two groups) and a part (the
// other bits), byte 1 is the length of MENUS, which follows; the rest is
// MEMBERS.  The tally is then printed through a questionnaire that asks
// every slot of the part, so that each of its cells with a count reaches
// the columns.
// The tally, the group letters and what the first read of each file shows
// are checked against a plain reading of the same bytes.

#include "first_read_model.h"
#include "fuzz_input.h"
#include "memory_file.h"
#include "plain_tally.h"
#include "report_beginning.h"

#include "driver.h"
#include "fatal_error.h"
#include "member_tally.h"
#include "output.h"
#include "part_printer.h"
#include "text_input.h"
#include "text_writer.h"

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <vector>

namespace {

ReportState state;
TextInput input;
Output* out;

// Appends the answer lines of the letters with a count in one of the slots
// first to last, and of the first letter with none: the cells without a
// count print alike, and printing them all took most of each run.
NOT_FUZZED void append_answers(std::string& text, const AnswerTally& tally, int part, int first, int last)
{
    bool empty_cell_asked = false;
    for (int cell = 1; cell <= letter_cells; ++cell) {
        bool counted = false;
        for (int slot = first; slot <= last; ++slot)
            counted = counted || tally.count(1, part, slot, cell) != 0 || tally.count(2, part, slot, cell) != 0;
        if (counted || !empty_cell_asked) {
            text += "   ";
            text += static_cast<char>('A' + cell - 1);
            text += ". Answer\r\n";
        }
        empty_cell_asked = empty_cell_asked || !counted;
    }
}

// Every slot of the part as a single question; then a question beyond the
// last slot, with every answer, whose header leads back to slot 1, and the
// part once more as one question of 30 slots, which folds the whole part.
NOT_FUZZED void make_questionnaire(std::string& text, const AnswerTally& tally, int part)
{
    text.clear();
    for (int slot = 1; slot <= slot_count; ++slot) {
        text += "1\r\nQuestion\r\n";
        append_answers(text, tally, part, slot, slot);
        text += "&X\r\n";
    }
    text += "-30\r\nNo slot\r\n";
    for (char letter = 'A'; letter <= 'Y'; ++letter) {
        text += "   ";
        text += letter;
        text += ". Answer\r\n";
    }
    text += "&X\r\n30A\r\nAll slots\r\n";
    append_answers(text, tally, part, 1, slot_count);
    text += "&X\r\n";
}

struct PlainMenus {
    bool enough_lines;
    char letter1;
    char letter2;
};

// Each line overwrites the start of an 80-character field that begins as
// zero bytes; an empty line puts a blank first.
NOT_FUZZED PlainMenus plain_group_letters(std::string_view menus)
{
    std::vector<std::string_view> lines = plain_lines(menus);
    if (lines.size() < 2)
        return {false, 0, 0};
    char field[80] = {};
    for (std::size_t line = 0; line < 2; ++line) {
        std::string_view text = lines[line].substr(0, sizeof field);
        std::memcpy(field, text.data(), text.size());
        if (text.empty())
            field[0] = ' ';
    }
    return {true, field[0], field[1]};
}

void check_tally_against_plain_reading(std::string_view members, std::uint64_t active)
{
    static AnswerTally plain;
    plain.clear();
    std::uint64_t plain_active = plain_tally(members, state.two_groups, state.group_letter1, plain);
    require(active == plain_active);
    // One comparison of the whole tables: cell by cell through count() would
    // cost more than all the rest of a run.
    require(std::memcmp(&state.tally, &plain, sizeof plain) == 0);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static Output sink(open("/dev/null", O_WRONLY | O_CLOEXEC));
    out = &sink;
    return 0;
}

static_assert(TextInput::block_size < largest_input_file, "an input can stand for a line longer than a read");

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const int questionnaire_fd = memory_file();
    static const int menus_fd = memory_file();
    static const int members_fd = memory_file();
    std::size_t menus_length = std::min<std::size_t>(data[1], size - 2);
    static std::string menus_file, members_file;
    std::string_view menus = expand_input(data + 2, menus_length, menus_file);
    std::string_view members = expand_input(data + 2 + menus_length, size - 2 - menus_length, members_file);

    state = ReportState{};
    state.two_groups = (data[0] & 1) != 0;
    int part = data[0] / 2 % part_count + 1;
    if (state.two_groups) {
        input.attach(refilled_memory_file(menus_fd, menus));
        auto failure = read_group_letters(state, input);
        require(first_read_of(input) == plain_first_read(menus, TextInput::block_size));
        input.close();
        PlainMenus plain = plain_group_letters(menus);
        require(failure.has_value() == !plain.enough_lines);
        if (failure) {
            write_fatal_error(*out, *failure);
            out->flush();
            return 0;
        }
        require(state.group_letter1 == plain.letter1 && state.group_letter2 == plain.letter2);
    }

    state.tally.clear();
    input.attach(refilled_memory_file(members_fd, members));
    std::uint64_t active = tally_members(input, state.two_groups, state.group_letter1, state.tally);
    require(input.error() == 0);
    require(first_read_of(input) == plain_first_read(members, TextInput::block_size));
    input.close();
    check_tally_against_plain_reading(members, active);

    TextReportWriter writer(*out);
    writer.report_begins(report_beginning(state, ReportHeading{prepared_at(1993, 3, 15), active}));
    const char* name = part_file_name(part);
    static std::string questionnaire;
    make_questionnaire(questionnaire, state.tally, part);
    input.attach(refilled_memory_file(questionnaire_fd, questionnaire));
    auto failure = report_part_file(state, input, writer, part, name);
    input.close();
    writer.report_ends(failure);
    out->flush();
    return 0;
}
