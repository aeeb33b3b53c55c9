#include "member_tally.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t record_length = 254;
constexpr std::size_t group_position = 52;
constexpr std::size_t status_position = 54;
constexpr std::size_t answers_position = 104;
constexpr std::size_t answer_count = part_count * slot_count;

// While reading MEMBERS the answers are counted by answer position and by
// the answer byte itself, so that one record's 150 answers touch 150
// different counters and no answer takes a test or a table lookup.  Only
// the counters of the letters A to Y are read afterwards; the respondents
// are summed from them.
//
// Rows of 256 counters would put a letter's counters of all positions into
// the same few sets of the level-1 cache; 16 counters more spread the rows
// over every set (on dense MEMBERS a third of the user time that rows of 256
// take).  Rows start on a cache line, so that the blank's counter takes one
// line and those of A to O another (TALVORK /2 on dense MEMBERS: 2 to 11%
// less user time than rows half a line off).
constexpr std::size_t row_length = 256 + 16;
alignas(64) std::uint32_t counts[2][answer_count * row_length];

// The first of the eight answers in a word is its low byte on a
// little-endian machine and its high byte on a big-endian one.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
constexpr unsigned shift_of_answer(std::size_t next)
{
    return static_cast<unsigned>(std::endian::native == std::endian::little ? 8 * next : 56 - 8 * next);
}

// Unrolled whole, the loop reaches every counter at a constant offset from
// the group's rows (29 to 40% less user time on dense MEMBERS, 15 to 27% on
// the usual kind).  Eight answers come in one load, which leaves the load
// ports to the counters (6 to 23% less user time on dense MEMBERS; on the
// usual kind, mostly blank words, runs went either way by up to 17%).
// Slots that no question uses are blank in every record, and eight blanks
// are passed over at once (13 to 39% less user time on the usual MEMBERS,
// no cost measured on dense ones).
void count_answers(std::uint32_t* rows, const char* answers)
{
    constexpr std::uint64_t eight_blanks = 0x2020202020202020u;
    std::size_t position = 0;
#pragma GCC unroll 18
    for (; position + 8 <= answer_count; position += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, answers + position, sizeof eight);
        if (eight == eight_blanks)
            continue;
#pragma GCC unroll 8
        for (std::size_t next = 0; next < 8; ++next)
            ++rows[(position + next) * row_length + (eight >> shift_of_answer(next) & 0xFF)];
    }
#pragma GCC unroll 8
    for (; position < answer_count; ++position)
        ++rows[position * row_length + static_cast<unsigned char>(answers[position])];
}

void add_counts_to_tally(AnswerTally& tally)
{
    for (int group = 0; group < 2; ++group) {
        for (std::size_t position = 0; position < answer_count; ++position) {
            int part = static_cast<int>(position / slot_count) + 1;
            int slot = static_cast<int>(position % slot_count) + 1;
            const std::uint32_t* letters = &counts[group][position * row_length + 'A'];
            std::int64_t respondents = 0;
            for (int cell = 1; cell <= letter_cells; ++cell) {
                std::uint32_t members = letters[cell - 1];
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
