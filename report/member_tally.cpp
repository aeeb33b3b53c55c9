#include "member_tally.h"

#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t record_length = 254;
constexpr std::size_t group_position = 52;
constexpr std::size_t status_position = 54;
constexpr std::size_t answers_position = 104;
constexpr std::size_t answer_count = part_count * slot_count;

// The letter cell of every byte: 1 to 25 for A to Y, 0 for a byte that is
// not counted.
constexpr std::array<std::uint32_t, 256> letter_cell = [] {
    std::array<std::uint32_t, 256> cells{};
    for (int letter = 'A'; letter <= 'Y'; ++letter)
        cells[static_cast<std::size_t>(letter)] = static_cast<std::uint32_t>(letter - 'A' + 1);
    return cells;
}();

// While reading MEMBERS the answers are counted by answer position and letter
// cell, so that one record's 150 answers touch 150 different counters and the
// loop needs no test per answer.  The respondents are summed afterwards.
using AnswerCounts = std::uint32_t[answer_count][32];
AnswerCounts counts[2];

// Eight answers come in one load, which saves a load per answer.  Slots
// that no question uses are blank in every record, and eight blanks are
// passed over at once.
void count_answers(AnswerCounts& rows, const char* answers)
{
    constexpr std::uint64_t eight_blanks = 0x2020202020202020u;
    std::size_t position = 0;
    for (; position + 8 <= answer_count; position += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, answers + position, sizeof eight);
        if (eight == eight_blanks)
            continue;
#pragma GCC unroll 8
        for (std::size_t next = 0; next < 8; ++next, eight >>= 8)
            ++rows[position + next][letter_cell[eight & 0xFF]];
    }
    for (; position < answer_count; ++position)
        ++rows[position][letter_cell[static_cast<unsigned char>(answers[position])]];
}

void add_counts_to_tally(AnswerTally& tally)
{
    for (int group = 0; group < 2; ++group) {
        for (std::size_t position = 0; position < answer_count; ++position) {
            int part = static_cast<int>(position / slot_count) + 1;
            int slot = static_cast<int>(position % slot_count) + 1;
            std::int64_t respondents = 0;
            for (int cell = 1; cell <= letter_cells; ++cell) {
                std::uint32_t members = counts[group][position][cell];
                tally.add(group + 1, part, slot, cell, members);
                respondents += members;
            }
            tally.add(group + 1, part, slot, respondents_cell, respondents);
        }
    }
    std::memset(counts, 0, sizeof counts);
}

}

void AnswerTally::clear()
{
    std::memset(cells_, 0, sizeof cells_);
}

bool AnswerTally::inside(int group, int part, std::int64_t slot, int cell)
{
    return group >= 1 && group <= 2 && part >= 1 && part <= part_count
        && slot >= 1 && slot <= slot_count && cell >= 1 && cell <= respondents_cell;
}

std::int64_t AnswerTally::count(int group, int part, std::int64_t slot, int cell) const
{
    if (!inside(group, part, slot, cell))
        return 0;
    return cells_[group - 1][part - 1][slot - 1][cell - 1];
}

void AnswerTally::add(int group, int part, std::int64_t slot, int cell, std::int64_t value)
{
    if (inside(group, part, slot, cell))
        cells_[group - 1][part - 1][slot - 1][cell - 1] += value;
}

std::uint64_t tally_members(TextInput& members, bool two_groups, char group_letter1, AnswerTally& tally)
{
    std::memset(counts, 0, sizeof counts);
    std::uint64_t active = 0;
    std::uint32_t since_added = 0;
    char padded[record_length];
    while (!members.at_end()) {
        std::string_view line = members.read_line(record_length);
        if (line.size() <= status_position || line[status_position] != 'T')
            continue;
        ++active;
        const char* record = line.data();
        if (line.size() < record_length) {
            std::memset(padded, ' ', record_length);
            std::memcpy(padded, line.data(), line.size());
            record = padded;
        }
        int group = two_groups && record[group_position] != group_letter1 ? 1 : 0;
        count_answers(counts[group], record + answers_position);
        if (++since_added == std::numeric_limits<std::uint32_t>::max()) {
            add_counts_to_tally(tally);
            since_added = 0;
        }
    }
    add_counts_to_tally(tally);
    return active;
}
