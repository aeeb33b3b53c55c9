#include "part_printer.h"

#include "answer_numbers.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int largest_header = 32767;

bool is_blank(char character)
{
    return character == ' ' || character == '\t';
}

// The value of a digit in any radix up to 36, or 36 for a character that is
// no digit at all.
int digit_value(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'Z')
        return character - 'A' + 10;
    if (character >= 'a' && character <= 'z')
        return character - 'a' + 10;
    return 36;
}

// Reads digits of radix from position on; false when there is no digit.
// The value stops growing once it passes the largest header.
bool read_digits(std::string_view text, std::size_t& position, int radix, std::int64_t& value)
{
    std::size_t first = position;
    value = 0;
    while (position < text.size() && digit_value(text[position]) < radix) {
        value = std::min<std::int64_t>(value * radix + digit_value(text[position]), largest_header + 1);
        ++position;
    }
    return position > first;
}

void remove_kind_letter(LineField& field)
{
    if (field.length == 0)
        return;
    char last = field.text[field.length - 1];
    if (last == 'A' || last == 'a' || last == 'N' || last == 'n')
        --field.length;
}

// Adds the letter cells of a question's later slots into its first slot.
// Only slots inside the tally take part, so a wild header costs nothing.
void fold_slots(AnswerTally& tally, int part, std::int64_t slot, int slots)
{
    if (slot < 1 || slot > slot_count)
        return;
    std::int64_t last_slot = std::min<std::int64_t>(slot + slots - 1, slot_count);
    for (std::int64_t later = slot + 1; later <= last_slot; ++later)
        for (int group = 1; group <= 2; ++group)
            for (int cell = 1; cell <= letter_cells; ++cell)
                tally.add(group, part, slot, cell, tally.count(group, part, later, cell));
}

// Reads the next line into field, counting it in lines_read when it came
// whole.
bool read_part_line(TextInput& input, LineField& field, std::int64_t& lines_read)
{
    if (!read_into_field(input, field))
        return false;
    ++lines_read;
    return true;
}

// Tells writer the lines of the question block in slot up to its end line,
// telling the caller whether there was one.
std::optional<FatalError> report_block(ReportState& state, TextInput& input, ReportWriter& writer, int part,
                                       std::int64_t slot, bool& closed_by_end_line, std::int64_t& lines_read)
{
    LineField& field = state.field;
    closed_by_end_line = false;
    while (!input.at_end()) {
        if (!read_part_line(input, field, lines_read))
            return std::nullopt;
        std::string_view line = field.line();
        if (auto answer = split_answer_line(line)) {
            AnswerNumbers numbers = answer_numbers(state.tally, state.two_groups, part, slot, answer->letter);
            if (overflows(numbers))
                return overflow_failure();
            writer.answer_line(*answer, numbers);
        } else if (is_end_line(line)) {
            closed_by_end_line = true;
            return std::nullopt;
        } else {
            writer.text_line(line);
        }
    }
    return std::nullopt;
}

// Tells writer the question blocks of part, up to a header that is no
// number.  A line that a read failure cut short ends the section before it.
std::optional<FatalError> report_questions(ReportState& state, TextInput& input, ReportWriter& writer, int part,
                                           std::int64_t& lines_read)
{
    LineField& field = state.field;
    std::int64_t slot = 1;
    while (!input.at_end()) {
        if (!read_part_line(input, field, lines_read))
            return std::nullopt;
        remove_kind_letter(field);
        std::optional<int> slots = header_number(field.line());
        if (!slots)
            return std::nullopt;
        if (*slots >= 2)
            fold_slots(state.tally, part, slot, *slots);
        writer.question_begins(slot, *slots);
        bool closed_by_end_line = false;
        auto failure = report_block(state, input, writer, part, slot, closed_by_end_line, lines_read);
        writer.question_ends(closed_by_end_line);
        if (failure || !closed_by_end_line)
            return failure;
        slot += *slots;
    }
    return std::nullopt;
}

}

std::optional<int> header_number(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t position = 0;
    while (position < text.size() && is_blank(text[position]))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    std::int64_t value = 0;
    if (read_digits(text, position, 10, value) && position < text.size() && text[position] == '#') {
        std::int64_t radix = value;
        ++position;
        if (radix < 2 || radix > 36 || !read_digits(text, position, static_cast<int>(radix), value))
            return std::nullopt;
    }
    while (position < text.size() && is_blank(text[position]))
        ++position;
    if (position < text.size() || value > largest_header)
        return std::nullopt;
    return static_cast<int>(negative ? -value : value);
}

std::optional<AnswerLine> split_answer_line(std::string_view line)
{
    if (line.size() < 6 || line.substr(0, 3) != "   " || line[3] < 'A' || line[3] > 'Y' || line[4] != '.'
        || line[5] != ' ')
        return std::nullopt;
    return AnswerLine{line, line[3], line.substr(6)};
}

bool is_end_line(std::string_view line)
{
    return line.size() >= 2 && line[0] == '&' && (line[1] == 'X' || line[1] == 'x');
}

std::optional<FatalError> report_part_file(ReportState& state, TextInput& input, ReportWriter& writer, int part,
                                           std::string_view file)
{
    PartLoss loss{part, 0, 0};
    bool has_section = !input.at_end();
    std::optional<FatalError> failure;
    if (has_section) {
        writer.part_begins(file);
        failure = report_questions(state, input, writer, part, loss.lines_read);
    }
    loss.host_error = input.error();
    if (loss.host_error != 0)
        writer.part_lost(loss);
    if (has_section)
        writer.part_ends();
    return failure;
}
