#include "member_tally.h"

#include "system.h"

#include <algorithm>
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
using CounterRows = std::uint32_t[2][answer_count * row_length];
alignas(64) CounterRows counts;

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

void add_counts_to_tally(AnswerTally& tally, CounterRows& rows)
{
    for (int group = 0; group < 2; ++group) {
        for (std::size_t position = 0; position < answer_count; ++position) {
            int part = static_cast<int>(position / slot_count) + 1;
            int slot = static_cast<int>(position % slot_count) + 1;
            const std::uint32_t* letters = &rows[group][position * row_length + 'A'];
            std::int64_t respondents = 0;
            for (int cell = 1; cell <= letter_cells; ++cell) {
                std::uint32_t members = letters[cell - 1];
                tally.add(group + 1, part, slot, cell, members);
                respondents += members;
            }
            tally.add(group + 1, part, slot, respondents_cell, respondents);
        }
    }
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

namespace {

// Counts one line of MEMBERS into rows if it is an active member's record;
// padded holds a record cut short.
bool count_member(std::string_view line, bool two_groups, char group_letter1, CounterRows& rows, char* padded)
{
    if (line.size() <= status_position || line[status_position] != 'T')
        return false;
    const char* record = line.data();
    if (line.size() < record_length) {
        std::memset(padded, ' ', record_length);
        std::memcpy(padded, line.data(), line.size());
        record = padded;
    }
    int group = two_groups && record[group_position] != group_letter1 ? 1 : 0;
    count_answers(rows[group], record + answers_position);
    return true;
}

// A piece of MEMBERS counted by a thread of its own: the lines that start
// at an offset from begin up to end, each read whole, however far it runs.
struct Piece {
    TextInput* input;
    std::uint64_t begin;
    std::uint64_t end;
    // The input ran out before end, at the end of the file, at 1Ah or at a
    // read failure: no later piece counts, and the later ones give up.
    bool ran_out;
    std::atomic<bool> give_up;
    std::uint64_t active;
    std::uint64_t since_added;
    // The counts taken out of rows before they could overflow, if any.
    bool added_to;
    AnswerTally added;
    alignas(64) CounterRows rows;
};

struct Split {
    int fd;
    int pieces;
    std::size_t block;
    bool two_groups;
    char group_letter1;
};

// The threads' pieces after the first, which the caller's input reads.
constexpr int most_pieces = 16;
TextInput piece_inputs[most_pieces];
Piece pieces[most_pieces];

// A piece reads its lines from begin to end, and of its last line the
// counted characters, however far that runs: the piece after it reads on
// from there.  A read failure or 1Ah up to the limit counts as the
// sequential read would meet it.
std::uint64_t limit_of(const Piece& piece)
{
    return piece.end == std::numeric_limits<std::uint64_t>::max() ? piece.end : piece.end + TextInput::line_limit;
}

void count_piece(void* context, int index)
{
    const Split& split = *static_cast<const Split*>(context);
    Piece& piece = pieces[index];
    TextInput& input = *piece.input;
    std::memset(piece.rows, 0, sizeof piece.rows);
    piece.active = 0;
    piece.since_added = 0;
    piece.added_to = false;
    if (index > 0) {
        // The line that starts before begin belongs to the piece before.
        // Reading from two bytes back, the first line end found is the
        // first CR LF that ends at begin or later.
        input.share(split.fd, piece.begin - 2, limit_of(piece), split.block, &piece.give_up);
        input.read_line(0);
    }
    char padded[record_length];
    while (input.offset() < piece.end) {
        if (input.at_end()) {
            piece.ran_out = true;
            for (int later = index + 1; later < split.pieces; ++later)
                pieces[later].give_up.store(true, std::memory_order_relaxed);
            return;
        }
        std::string_view line = input.read_line(record_length);
        if (count_member(line, split.two_groups, split.group_letter1, piece.rows, padded)) {
            ++piece.active;
            if (++piece.since_added == std::numeric_limits<std::uint32_t>::max()) {
                if (!piece.added_to)
                    piece.added.clear();
                piece.added_to = true;
                add_counts_to_tally(piece.added, piece.rows);
                std::memset(piece.rows, 0, sizeof piece.rows);
                piece.since_added = 0;
            }
        }
    }
    piece.ran_out = false;
}

}

void AnswerTally::add(const AnswerTally& other)
{
    for (int group = 0; group < 2; ++group)
        for (int part = 0; part < part_count; ++part)
            for (int slot = 0; slot < slot_count; ++slot)
                for (int cell = 0; cell < respondents_cell; ++cell)
                    cells_[group][part][slot][cell] += other.cells_[group][part][slot][cell];
}

std::uint64_t tally_members_in_pieces(TextInput& members, bool two_groups, char group_letter1, AnswerTally& tally,
                                      int piece_count, std::size_t block)
{
    piece_count = std::clamp(piece_count, 1, most_pieces);
    std::int64_t size = regular_file_size(members.descriptor());
    if (size < 0 || members.offset() != 0)
        return tally_members(members, two_groups, group_letter1, tally);
    auto file_size = static_cast<std::uint64_t>(size);
    // Pieces of at least 3 bytes, so that each reads from 2 bytes before
    // its start on.
    piece_count = static_cast<int>(std::clamp<std::uint64_t>(file_size / 3, 1, static_cast<std::uint64_t>(piece_count)));
    for (int i = 0; i < piece_count; ++i) {
        pieces[i].input = i == 0 ? &members : &piece_inputs[i];
        pieces[i].begin = file_size * static_cast<std::uint64_t>(i) / static_cast<std::uint64_t>(piece_count);
        pieces[i].end = i + 1 < piece_count ? file_size * static_cast<std::uint64_t>(i + 1) / static_cast<std::uint64_t>(piece_count)
                                            : std::numeric_limits<std::uint64_t>::max();
        pieces[i].give_up.store(false, std::memory_order_relaxed);
    }
    // The first read is the sequential one, whoever reads on, so that what
    // it shows of the file (its line ends) is the same on both paths.
    // Piece 0 counts only the lines that start before its end, however
    // much of the file that read brought.
    members.at_end();
    members.read_positioned(limit_of(pieces[0]), block, nullptr);
    Split split = {members.descriptor(), piece_count, block, two_groups, group_letter1};
    run_together(piece_count, count_piece, &split);

    // The pieces in the order of the file, up to the first that ran out: a
    // read failure counts only where a sequential read would have come to
    // it, after no 1Ah.
    std::uint64_t active = 0;
    for (int i = 0; i < piece_count; ++i) {
        Piece& piece = pieces[i];
        add_counts_to_tally(tally, piece.rows);
        if (piece.added_to)
            tally.add(piece.added);
        active += piece.active;
        if (i > 0)
            members.take_error(piece.input->error());
        if (piece.ran_out || members.error() != 0)
            break;
    }
    for (int i = 1; i < piece_count; ++i)
        piece_inputs[i].close();
    return active;
}

std::uint64_t tally_members(TextInput& members, bool two_groups, char group_letter1, AnswerTally& tally)
{
    // Below 12 MiB the threads cost more than they save: starting them and
    // their first touch of buffer and counters take some 2 ms.  Beyond 12
    // threads the count of 256 MB of dense MEMBERS gained no more (on 15
    // processors: 12.7 ms with 12 threads, 14.1 ms with 15; cat 11 ms).
    constexpr std::int64_t smallest_split = 12 << 20;
    constexpr int most_threads = 12;
    if (regular_file_size(members.descriptor()) >= smallest_split && members.offset() == 0) {
        int threads = std::min(processor_count(), most_threads);
        if (threads > 1)
            return tally_members_in_pieces(members, two_groups, group_letter1, tally, threads, TextInput::block_size);
    }
    std::memset(counts, 0, sizeof counts);
    std::uint64_t active = 0;
    std::uint32_t since_added = 0;
    char padded[record_length];
    while (!members.at_end()) {
        std::string_view line = members.read_line(record_length);
        if (!count_member(line, two_groups, group_letter1, counts, padded))
            continue;
        ++active;
        if (++since_added == std::numeric_limits<std::uint32_t>::max()) {
            add_counts_to_tally(tally, counts);
            std::memset(counts, 0, sizeof counts);
            since_added = 0;
        }
    }
    add_counts_to_tally(tally, counts);
    return active;
}
