#include "member_tally.h"

#include "system.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr std::size_t record_length = 254;
constexpr std::size_t group_position = 52;
constexpr std::size_t status_position = 54;
constexpr std::size_t answers_position = 104;
constexpr std::size_t answer_count = std::size_t{part_count} * slot_count;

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

void add_counts_to_tally(AnswerTally& tally, const CounterRows& rows)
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
    return group >= 1 && group <= 2 && part >= 1 && part <= part_count && slot >= 1 && slot <= slot_count && cell >= 1
        && cell <= respondents_cell;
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

// What one thread counts, the one of the sequential count too: its own
// rows, and what was taken out of them before a counter could overflow.
struct Worker {
    std::uint64_t active;
    std::uint32_t since_added;
    bool added_to;
    AnswerTally added;
    alignas(64) CounterRows rows;
};

// The sequential count's worker, at hand whatever memory there is: it is
// the count that runs where the threads' memory cannot be had.
Worker sequential_worker;

void start_counting(Worker& worker)
{
    std::memset(worker.rows, 0, sizeof worker.rows);
    worker.active = 0;
    worker.since_added = 0;
    worker.added_to = false;
}

void count_line(Worker& worker, std::string_view line, bool two_groups, char group_letter1, char* padded)
{
    if (!count_member(line, two_groups, group_letter1, worker.rows, padded))
        return;
    ++worker.active;
    if (++worker.since_added == std::numeric_limits<std::uint32_t>::max()) {
        if (!worker.added_to)
            worker.added.clear();
        worker.added_to = true;
        add_counts_to_tally(worker.added, worker.rows);
        std::memset(worker.rows, 0, sizeof worker.rows);
        worker.since_added = 0;
    }
}

// Adds what worker counted to tally; returns its active members.
std::uint64_t add_to_tally(AnswerTally& tally, const Worker& worker)
{
    add_counts_to_tally(tally, worker.rows);
    if (worker.added_to)
        tally.add(worker.added);
    return worker.active;
}

// Counts MEMBERS from where members is to its end, in one sequential read,
// with worker.
std::uint64_t count_in_order(TextInput& members, bool two_groups, char group_letter1, AnswerTally& tally,
                             Worker& worker = sequential_worker)
{
    start_counting(worker);
    char padded[record_length];
    while (!members.at_end())
        count_line(worker, members.read_line(record_length), two_groups, group_letter1, padded);
    return add_to_tally(tally, worker);
}

}

// What one thread of the threaded count takes: its counters, and its own
// input of MEMBERS for the chunks after chunk 0.
struct CountThread {
    Worker worker;
    TextInput input;
};

// The last workspace is left to the end of the process: given back when
// the count was done, the memory of twelve threads took a millisecond to
// unmap, 7% of the count of 256 MB, where the process's end showed no
// cost.  The rows of counters are left as they come, so that each thread's
// are first touched by that thread, when it clears them.
CountWorkspace count_workspace(int threads)
{
    static CountWorkspace taken = {0, nullptr};
    if (taken.thread != nullptr) {
        std::destroy_n(taken.thread, taken.threads);
        free_aligned(taken.thread);
        taken = {0, nullptr};
    }
    for (int count = threads; count > 0; --count) {
        auto size = static_cast<std::size_t>(count);
        if (void* memory = allocate_aligned(size * sizeof(CountThread), alignof(CountThread))) {
            taken = {count, static_cast<CountThread*>(memory)};
            std::uninitialized_default_construct_n(taken.thread, size);
            break;
        }
    }
    return taken;
}

namespace {

// A large MEMBERS is cut into many more chunks than there are threads, and
// each thread takes the next chunk not taken whenever it is done with one:
// threads start late and processors run unevenly, and with one piece of
// the file each the count waited for the slowest.  A thread counts all its
// chunks into its own rows.

struct Split {
    TextInput* members;
    std::uint64_t size;
    int chunks;
    std::size_t block;
    bool two_groups;
    char group_letter1;
    CountThread* threads;
    std::atomic<int> next_chunk;
    // A chunk before the last ran out before its end (at 1Ah, a read
    // failure, or the end of a file shorter than its size said) or met a
    // read failure: what the threads counted is dropped, and the whole file
    // is counted again in one sequential read, which stops at the 1Ah or
    // the failure as it would have on its own.  The threads give up.
    std::atomic<bool> count_again;
    // The last chunk's read failure, which is the sequential read's when
    // no chunk before it ran out.
    int last_chunk_error;
};

// The chunks differ in size by a byte at most.
std::uint64_t chunk_start(const Split& split, int chunk)
{
    auto chunks = static_cast<std::uint64_t>(split.chunks);
    auto i = static_cast<std::uint64_t>(chunk);
    return split.size / chunks * i + std::min(i, split.size % chunks);
}

// Counts the lines of MEMBERS that start at an offset from the chunk's
// start up to its end, each read whole, however far it runs; false when
// the input ran out before the chunk's end.  Of the last line the chunk
// reads the counted characters and looks for its line end no further than
// line_limit beyond: the chunk after it reads on from there, and a 1Ah or
// a read failure up to that limit is met where the sequential read would
// meet it.
bool count_chunk(const Split& split, int chunk, TextInput& input, Worker& worker)
{
    constexpr std::uint64_t no_end = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t end = chunk + 1 < split.chunks ? chunk_start(split, chunk + 1) : no_end;
    std::uint64_t limit = end == no_end ? end : end + TextInput::line_limit;
    if (chunk == 0) {
        // The first read is the sequential one, whoever reads on, so that
        // what it shows of the file (its line ends) is the same on both
        // paths.  Chunk 0 counts only the lines that start before its end,
        // however much of the file that read brought.  It is the caller's
        // input, read on after the count, so it is given nothing to watch
        // that would outlive the count.
        input.read_positioned(limit, split.block, nullptr);
    } else {
        // The line that starts before the chunk belongs to the chunk
        // before.  Reading from two bytes back, the first line end found
        // is the first CR LF that ends at the chunk's start or later.
        input.share(split.members->descriptor(), chunk_start(split, chunk) - 2, limit, split.block, &split.count_again);
        input.read_line(0);
    }
    char padded[record_length];
    while (input.offset() < end) {
        if (input.at_end())
            return false;
        count_line(worker, input.read_line(record_length), split.two_groups, split.group_letter1, padded);
    }
    return true;
}

void count_chunks(void* context, int thread)
{
    Split& split = *static_cast<Split*>(context);
    CountThread& own = split.threads[thread];
    start_counting(own.worker);
    // Each thread begins with the chunk of its own number, the calling
    // thread with chunk 0 and the first read it holds, and then takes the
    // next chunk not taken: so every thread's buffer is used, and the
    // memory taken is the same from one run to the next (with all chunks
    // taken in turn, a thread that started late and found none left its
    // buffer untouched, and the peak differed by up to 2 MiB).
    int chunk = thread;
    while (chunk < split.chunks && !split.count_again.load(std::memory_order_relaxed)) {
        TextInput& input = chunk == 0 ? *split.members : own.input;
        bool whole = count_chunk(split, chunk, input, own.worker);
        if (chunk + 1 == split.chunks)
            split.last_chunk_error = input.error();
        else if (!whole || input.error() != 0)
            split.count_again.store(true, std::memory_order_relaxed);
        chunk = split.next_chunk.fetch_add(1, std::memory_order_relaxed);
    }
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

std::uint64_t tally_members_in_chunks(TextInput& members, bool two_groups, char group_letter1, AnswerTally& tally,
                                      MemberChunks& how, CountWorkspace workspace)
{
    how.counted_again = false;
    std::int64_t size = regular_file_size(members.descriptor());
    if (size < 0 || members.offset() != 0)
        return count_in_order(members, two_groups, group_letter1, tally);
    members.at_end();
    // Chunks of at least 3 bytes, so that each reads from 2 bytes before
    // its start on.
    int chunks = static_cast<int>(std::clamp<std::int64_t>(size / 3, 1, std::max(how.chunks, 1)));
    if (chunks < 2 || members.error() != 0 || workspace.threads == 0)
        return count_in_order(members, two_groups, group_letter1, tally);
    int threads = std::clamp(how.threads, 1, std::min(workspace.threads, chunks));
    Split split = {.members = &members,
                   .size = static_cast<std::uint64_t>(size),
                   .chunks = chunks,
                   .block = how.block,
                   .two_groups = two_groups,
                   .group_letter1 = group_letter1,
                   .threads = workspace.thread,
                   .next_chunk = {threads},
                   .count_again = {false},
                   .last_chunk_error = 0};
    run_together(threads, count_chunks, &split);
    for (int i = 0; i < threads; ++i)
        split.threads[i].input.close();
    if (split.count_again.load(std::memory_order_relaxed)) {
        // Thread 0's counters are in memory already; the sequential
        // worker's would add to the peak.
        how.counted_again = true;
        members.rewind(how.block);
        return count_in_order(members, two_groups, group_letter1, tally, split.threads[0].worker);
    }
    members.take_error(split.last_chunk_error);
    std::uint64_t active = 0;
    for (int i = 0; i < threads; ++i)
        active += add_to_tally(tally, split.threads[i].worker);
    return active;
}

std::uint64_t tally_members(TextInput& members, bool two_groups, char group_letter1, AnswerTally& tally)
{
    // Below 24 MiB the threads cost more than they save: starting twelve
    // of them and their first touch of buffers and counters take about a
    // millisecond (16 MiB: 5.5 ms in one thread, 5.6 to 6.5 in twelve).
    // Beyond 12 threads the count of 256 MB gained no more (on 15
    // processors, dense MEMBERS: 11.8 ms with 12 threads, 12.1 to 13.2 with
    // 14 or 15).  Chunks of 256 KiB to 2 MiB took the same time; chunks of
    // 8 MiB and more, or one piece per thread, left the count waiting for
    // the slowest thread again.
    constexpr std::int64_t smallest_split = 24 << 20;
    constexpr int most_threads_worth = 12;
    constexpr std::int64_t chunk_size = 1 << 20;
    std::int64_t size = regular_file_size(members.descriptor());
    if (size >= smallest_split && members.offset() == 0) {
        int threads = std::min(processor_count(), most_threads_worth);
        // Where memory is short, fewer threads count, and with memory for
        // fewer than two the count is the sequential one.
        CountWorkspace workspace = count_workspace(threads > 1 ? threads : 0);
        if (workspace.threads > 1) {
            int chunks = static_cast<int>(std::min<std::int64_t>(size / chunk_size, std::numeric_limits<int>::max()));
            MemberChunks how = {workspace.threads, chunks, TextInput::block_size};
            return tally_members_in_chunks(members, two_groups, group_letter1, tally, how, workspace);
        }
    }
    return count_in_order(members, two_groups, group_letter1, tally);
}
