#pragma once

#include "text_input.h"

#include <cstdint>

constexpr int part_count = 5;
constexpr int slot_count = 30;
constexpr int letter_cells = 25;  // A to Y
constexpr int respondents_cell = 26;

// The answer tally: for each group (1, 2), questionnaire part (1 to 5), answer
// slot (1 to 30) and cell (1 to 25 for the letters A to Y, 26 for the members
// who gave any of them), a count of active members.
class AnswerTally {
public:
    void clear();
    // A cell outside the tally reads as 0.
    std::int64_t count(int group, int part, std::int64_t slot, int cell) const;
    // Adding to a cell outside the tally does nothing.
    void add(int group, int part, std::int64_t slot, int cell, std::int64_t value);
    void add(const AnswerTally& other);

private:
    static bool inside(int group, int part, std::int64_t slot, int cell);
    std::int64_t cells_[2][part_count][slot_count][respondents_cell] = {};
};

// Counts the answers of every active member in MEMBERS.  In two-group mode
// members whose group character is group_letter1 go to group 1, all others to
// group 2; otherwise everyone goes to group 1.  Returns the number of active
// members; a read failure is left in members.error().  A large MEMBERS is
// counted in threads, a chunk of the file at a time, on as many threads as
// there is memory for, with exactly the result of one sequential read; with
// memory for fewer than two, it is one sequential read.
std::uint64_t tally_members(TextInput& members, bool two_groups, char group_letter1, AnswerTally& tally);

struct CountThread;

// The memory of the threaded count: for each of its threads the counters
// and an input of MEMBERS, some 640 KiB a thread.
struct CountWorkspace {
    int threads;
    CountThread* thread;
};

// The count's workspace for threads, taken before they start, in place of
// the one taken before: for as many threads as asked where the memory can
// be had, otherwise for as many fewer as it can be had for, perhaps none.
// There is one for the run, as there is one log reader, and the end of
// the process gives it back.
CountWorkspace count_workspace(int threads);

// How tally_members_in_chunks cuts MEMBERS: into chunks (of at least 3
// bytes each) that threads (no more than the workspace holds) take in
// turn, each thread first the chunk of its own number, each chunk read
// block bytes at a time.  counted_again tells that a chunk before the last
// ran out before its end, at 1Ah, a read failure or the end of a file
// shorter than its size said, so that the file was counted again in one
// sequential read.
struct MemberChunks {
    int threads;
    int chunks;
    std::size_t block;
    bool counted_again = false;
};

// The same with MEMBERS, a regular file not read yet, cut as how says:
// the threaded count as tally_members does it on a large file, for tests
// that cross many chunk and block edges on a small one.  A workspace that
// holds no thread leaves the count to one sequential read.
std::uint64_t tally_members_in_chunks(TextInput& members, bool two_groups, char group_letter1, AnswerTally& tally,
                                      MemberChunks& how, CountWorkspace workspace);
