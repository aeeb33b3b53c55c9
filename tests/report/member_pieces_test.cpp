// MEMBERS counted in chunks by threads, held to one sequential read: the
// same counts, the same number of active members, the same read failure
// (or none), the same answer on LF-only or CR-only line ends and UTF-16.
// The tests cut small files into many chunks read in small blocks, often
// more chunks than threads, so that lines, CR LF pairs, 1Ah and failures
// fall on every kind of edge.
#include "failing_read.h"
#include "fixture_directory.h"
#include "member_tally.h"
#include "plain_tally.h"
#include "sample_files.h"
#include "system.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

struct Counted {
    AnswerTally tally;
    std::uint64_t active = 0;
    int error = 0;
    bool lone_line_feeds = false;
    bool lone_carriage_returns = false;
    bool utf16 = false;
    bool counted_again = false;
};

// How MEMBERS is cut; 0 chunks counts it as TALVORK does, in one
// sequential read below 24 MiB.  The workspace holds as many threads as
// are asked for, or as many as given.
struct Cut {
    int chunks;
    int threads;
    int workspace = -1;
};

// A member record and its CR LF.
constexpr std::size_t member_line = 256;

Counted count(const FixtureDirectory& directory, bool two_groups, Cut cut, std::size_t block)
{
    static TextInput input;
    Counted counted;
    int fd = open_for_reading((directory.path() / "MEMBERS").c_str());
    if (fd < 0)
        throw std::runtime_error("cannot open MEMBERS");
    input.attach(fd);
    if (cut.chunks == 0) {
        counted.active = tally_members(input, two_groups, 'M', counted.tally);
    } else {
        MemberChunks how = {cut.threads, cut.chunks, block};
        CountWorkspace workspace = count_workspace(cut.workspace < 0 ? cut.threads : cut.workspace);
        counted.active = tally_members_in_chunks(input, two_groups, 'M', counted.tally, how, workspace);
        counted.counted_again = how.counted_again;
    }
    counted.error = input.error();
    counted.lone_line_feeds = input.lone_line_feeds();
    counted.lone_carriage_returns = input.lone_carriage_returns();
    counted.utf16 = input.utf16();
    input.close();
    return counted;
}

// Random members, some of them damaged: cut short, longer than a record,
// empty, with lone CR or LF inside.
std::string random_members(std::mt19937& random, int records)
{
    std::string members;
    for (int record = 0; record < records; ++record) {
        std::string line = member_record("MFX"[random() % 3], random() % 4 != 0 ? 'T' : 'F');
        for (std::size_t i = 104; i < 254; ++i)
            line[i] = static_cast<char>('A' + random() % 27);
        switch (random() % 12) {
        case 0:
            line.resize(random() % 254);
            break;
        case 1:
            line += std::string(1 + random() % 700, 'Q');
            break;
        case 2:
            line[random() % 254] = random() % 2 == 0 ? '\r' : '\n';
            break;
        case 3:
            line.clear();
            break;
        default:
            break;
        }
        members += line + "\r\n";
    }
    return members;
}

// Where the chunks start, as the count cuts them.
std::vector<std::size_t> chunk_edges(std::size_t size, int chunks)
{
    std::vector<std::size_t> edges;
    auto n = static_cast<std::size_t>(chunks);
    for (std::size_t i = 1; i < n; ++i)
        edges.push_back(size / n * i + std::min(i, size % n));
    return edges;
}

// Puts at or near each chunk's edge what a chunk must not mistake: a line
// end split across it, a CR or LF alone, a long record crossing it, and now
// and then a 1Ah.
void damage_edges(std::string& members, int chunks, std::mt19937& random, bool with_end_marks)
{
    for (std::size_t edge : chunk_edges(members.size(), chunks)) {
        std::size_t at = edge - 3 + random() % 7;
        if (at + 300 >= members.size())
            continue;
        switch (random() % (with_end_marks ? 7 : 6)) {
        case 0:
            members.replace(at, 2, "\r\n");
            break;
        case 1:
            members[at] = '\r';
            break;
        case 2:
            members[at] = '\n';
            break;
        case 3:
            members.replace(at, 4, "\r\n\r\n");
            break;
        case 4: {
            // A whole active record of 300 characters, its status and
            // answers on either side of the edge.
            std::string record = member_record('F', 'T', {{1, std::string(30, 'B')}, {5, std::string(30, 'C')}});
            record += std::string(46, 'Q') + "\r\n";
            std::size_t start = edge - random() % 300;
            if (start >= 2) {
                members.replace(start - 2, 2, "\r\n");
                members.replace(start, record.size(), record);
            }
            break;
        }
        case 5:
            break;
        case 6:
            members[at] = '\x1a';
            break;
        }
    }
}

void write_members(const FixtureDirectory& directory, const std::string& members)
{
    directory.write("MEMBERS", members);
}

std::string cut_name(Cut cut)
{
    std::string name = std::to_string(cut.chunks) + " chunks in " + std::to_string(cut.threads) + " threads";
    if (cut.workspace >= 0)
        name += ", a workspace of " + std::to_string(cut.workspace);
    return name;
}

Counted expect_same_count(const FixtureDirectory& directory, const std::string& members, Cut cut, std::size_t block,
                          const std::string& label)
{
    Counted in_chunks;
    for (bool two_groups : {false, true}) {
        Counted sequential = count(directory, two_groups, {0, 0}, block);
        in_chunks = count(directory, two_groups, cut, block);
        AnswerTally plain;
        std::uint64_t plain_active = plain_tally(members, two_groups, 'M', plain);
        std::string where = label + ", " + cut_name(cut) + (two_groups ? " /2" : "");
        EXPECT_EQ(sequential.active, plain_active) << where;
        EXPECT_EQ(tally_difference(sequential.tally, plain), "") << where;
        EXPECT_EQ(in_chunks.active, sequential.active) << where;
        EXPECT_EQ(tally_difference(in_chunks.tally, sequential.tally), "") << where;
        EXPECT_EQ(in_chunks.error, 0) << where;
        EXPECT_EQ(in_chunks.lone_line_feeds, sequential.lone_line_feeds) << where;
        EXPECT_EQ(in_chunks.lone_carriage_returns, sequential.lone_carriage_returns) << where;
        EXPECT_EQ(in_chunks.utf16, sequential.utf16) << where;
    }
    return in_chunks;
}

TEST(MembersInChunks, CountAsOneSequentialReadDoes)
{
    FixtureDirectory directory;
    std::mt19937 random(2212);
    for (int chunks : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24, 40}) {
        for (int round = 0; round < 4; ++round) {
            std::string members = random_members(random, 200 + static_cast<int>(random() % 200));
            damage_edges(members, chunks, random, round % 2 == 1);
            write_members(directory, members);
            std::size_t block = round < 2 ? 4096 : TextInput::block_size;
            // As many threads as chunks, or fewer, down to one taking all.
            int threads = round == 0 ? std::min(chunks, 16) : 1 + static_cast<int>(random() % 5);
            expect_same_count(directory, members, {chunks, threads}, block, "round " + std::to_string(round));
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// Files a chunk edge cuts in odd places: one line across every chunk, a
// 1Ah as the very first byte or at a line's start on an edge, a file that
// ends without a line end, a file of a few bytes, LF-only or CR-only line
// ends, UTF-16.
TEST(MembersInChunks, CountOddFilesAsOneSequentialReadDoes)
{
    const std::string record = member_record('M', 'T', {{1, "ABC"}});
    const std::string many = crlf_lines(std::vector<std::string>(64, record));
    std::string cr_lines;
    for (int i = 0; i < 64; ++i)
        cr_lines += record + "\r";
    const std::pair<const char*, std::string> files[] = {
        {"one long line", record + std::string(20000, 'x') + "\r\n" + record},
        {"1Ah first", "\x1a" + many},
        {"1Ah at the middle line's start", many.substr(0, 32 * member_line) + "\x1a" + many.substr(32 * member_line)},
        {"no last line end", many + record},
        {"CR last", many + record + "\r"},
        {"a few bytes", "T\r\nT"},
        {"empty lines", std::string(4000, '\r') + std::string(4000, '\n') + "\r\n\r\n\r\n" + many},
        {"LF line ends", record + "\n" + record + "\n" + many},
        {"LF after CR LF", many + record + "\n"},
        {"CR line ends", cr_lines},
        {"UTF-16", utf16(many, true)},
        // Counted again from a 1Ah on, still judged by the first read.
        {"LF line ends, then a 1Ah",
         record + "\n" + record + "\n" + many.substr(0, 32 * member_line) + "\x1a" + many.substr(32 * member_line)},
    };
    FixtureDirectory directory;
    for (const auto& [name, members] : files) {
        write_members(directory, members);
        for (Cut cut : {Cut{2, 2}, Cut{3, 3}, Cut{7, 3}, Cut{16, 16}, Cut{16, 4}})
            for (std::size_t block : {std::size_t{512}, std::size_t{4096}})
                expect_same_count(directory, members, cut, block, name);
    }
}

// 64 active records of 256 bytes with a line end, in 4 chunks of 4096
// bytes: 16 records each.
std::string sixty_four_members()
{
    return crlf_lines(std::vector<std::string>(64, member_record('M', 'T', {{1, "A"}})));
}

// A 1Ah in a chunk before the last sends the whole file to the sequential
// read; one in the last chunk, as DOS leaves at the end of a file, does
// not, since no chunk after it counts.
TEST(MembersInChunks, CountAgainAfterA1AhBeforeTheLastChunk)
{
    struct Case {
        const char* name;
        std::size_t mark;
        std::uint64_t active;
        bool counted_again;
    };
    const Case cases[] = {
        {"in the first chunk", 5 * member_line, 5, true},
        {"at a chunk's start", 16 * member_line, 16, true},
        // The record it cuts short still shows its status.
        {"inside a record of a middle chunk", 40 * member_line + 100, 41, true},
        {"in the last chunk", 56 * member_line, 56, false},
        {"at the very end", 64 * member_line, 64, false},
    };
    FixtureDirectory directory;
    for (const Case& test : cases) {
        std::string members = sixty_four_members();
        members = members.substr(0, test.mark) + '\x1a' + members.substr(test.mark);
        write_members(directory, members);
        for (Cut cut : {Cut{4, 4}, Cut{4, 2}}) {
            Counted counted = expect_same_count(directory, members, cut, 512, test.name);
            EXPECT_EQ(counted.active, test.active) << test.name << ", " << cut_name(cut);
            EXPECT_EQ(counted.counted_again, test.counted_again) << test.name << ", " << cut_name(cut);
        }
    }
}

// Where the memory of as many threads as asked could not be had, the
// count runs on the threads its workspace holds, taking every chunk; with
// none, it is the sequential read, which has nothing to count again.
TEST(MembersInChunks, CountOnTheThreadsTheWorkspaceHolds)
{
    const Cut cuts[] = {{16, 5, 2}, {16, 12, 1}, {40, 16, 3}, {16, 4, 0}};
    FixtureDirectory directory;
    std::mt19937 random(2214);
    for (Cut cut : cuts) {
        std::string members = random_members(random, 300);
        damage_edges(members, cut.chunks, random, false);
        write_members(directory, members);
        expect_same_count(directory, members, cut, 512, "random members");

        std::string marked = sixty_four_members();
        marked.insert(40 * member_line + 100, 1, '\x1a');
        write_members(directory, marked);
        Counted counted = expect_same_count(directory, marked, cut, 512, "a 1Ah in a middle chunk");
        EXPECT_EQ(counted.active, 41u) << cut_name(cut);
        EXPECT_EQ(counted.counted_again, cut.workspace > 0) << cut_name(cut);
    }
}

// A MEMBERS of as many active members as records, 254 characters and CR
// LF each: lines of 256 bytes, so that every edge of chunks of a multiple
// of 256 bytes falls on a record's start.  With shift 1 the first record
// is a character shorter and the last one longer, which moves every record
// between them a byte back, and every such edge falls one byte after a
// record's start; with shift -1, one byte before it.  The records answer
// in turn, in two groups, so that one lost or counted twice changes the
// tally too.
std::string members_of_whole_lines(int records, int shift)
{
    std::string members;
    for (int record = 0; record < records; ++record) {
        std::string answer(1, static_cast<char>('A' + record % 25));
        std::string line = member_record(record % 2 == 0 ? 'M' : 'F', 'T', {{1 + record % 5, answer}});
        int length = record == 0 ? 254 - shift : record == records - 1 ? 254 + shift : 254;
        line.resize(static_cast<std::size_t>(length), 'Q');
        members += line + "\r\n";
    }
    return members;
}

// Checks that every edge of chunks of chunk_size bytes lies shift bytes
// after (or before, shift being negative) a record's start, the place
// just after a CR LF.
void expect_edges_off_record_starts(const std::string& members, std::size_t chunk_size, int shift)
{
    for (std::size_t edge = chunk_size; edge < members.size(); edge += chunk_size) {
        std::size_t start = edge - static_cast<std::size_t>(shift);
        ASSERT_EQ(members.substr(start - 2, 2), "\r\n") << "edge " << edge << ", shift " << shift;
        ASSERT_NE(members[start], '\r') << "edge " << edge << ", shift " << shift;
    }
}

const std::pair<int, const char*> edge_shifts[] = {
    {0, "edges on record starts"},
    {1, "edges a byte after record starts"},
    {-1, "edges a byte before record starts"},
};

// Where a chunk's edge falls on a record's start, or a byte beside it, the
// record belongs to the chunk it starts in and is counted once: a look-back
// from any but the right place, or a chunk that also counts the line
// starting at its end, loses or doubles one record an edge.
TEST(MembersInChunks, CountARecordAtAnEdgeOnce)
{
    constexpr int records = 64;
    FixtureDirectory directory;
    for (const auto& [shift, name] : edge_shifts) {
        std::string members = members_of_whole_lines(records, shift);
        ASSERT_EQ(members.size(), std::size_t{records} * 256);
        write_members(directory, members);
        for (int chunks : {2, 4, 8, 16, 32, 64}) {
            expect_edges_off_record_starts(members, members.size() / static_cast<std::size_t>(chunks), shift);
            for (Cut cut : {Cut{chunks, std::min(chunks, 16)}, Cut{chunks, 3}})
                for (std::size_t block : {std::size_t{512}, std::size_t{4096}}) {
                    Counted counted = expect_same_count(directory, members, cut, block, name);
                    EXPECT_EQ(counted.active, std::uint64_t{records}) << name << ", " << cut_name(cut);
                    EXPECT_FALSE(counted.counted_again) << name << ", " << cut_name(cut);
                }
        }
    }
}

// The same through the count as TALVORK runs it, in chunks of 1 MiB: a
// MEMBERS of 24 MiB, 98,304 records of 256 bytes, whose 23 edges fall on
// records' starts or a byte beside them.
TEST(MembersInChunks, CountARecordAtAnEdgeOfTheProgramsChunksOnce)
{
    if (processor_count() < 2)
        GTEST_SKIP() << "one processor: MEMBERS is counted in one sequential read";
    constexpr int records = 24 * 4096;
    FixtureDirectory directory;
    for (const auto& [shift, name] : edge_shifts) {
        std::string members = members_of_whole_lines(records, shift);
        ASSERT_EQ(members.size(), std::size_t{24} << 20);
        expect_edges_off_record_starts(members, std::size_t{1} << 20, shift);
        write_members(directory, members);
        for (bool two_groups : {false, true}) {
            Counted counted = count(directory, two_groups, {0, 0}, TextInput::block_size);
            AnswerTally plain;
            std::uint64_t plain_active = plain_tally(members, two_groups, 'M', plain);
            std::string where = std::string(name) + (two_groups ? " /2" : "");
            EXPECT_EQ(counted.error, 0) << where;
            EXPECT_EQ(counted.active, std::uint64_t{records}) << where;
            EXPECT_EQ(plain_active, std::uint64_t{records}) << where;
            EXPECT_EQ(tally_difference(counted.tally, plain), "") << where;
        }
    }
}

#if defined(FAILING_IO_PRELOADED)

// A failure where the sequential read meets it is reported, with the
// same error; one after a 1Ah, or beyond a 1Ah in the same chunk, is not.
Counted expect_same_failure(const FixtureDirectory& directory, const std::string& members, Cut cut, std::size_t bad,
                            std::size_t good_again, const std::string& label)
{
    ReadFailure failure("MEMBERS", bad, good_again);
    Counted sequential = count(directory, false, {0, 0}, 4096);
    Counted in_chunks = count(directory, false, cut, 4096);
    std::string where = label + ", " + cut_name(cut);
    bool reached = members.find('\x1a') >= bad;
    EXPECT_EQ(sequential.error, reached ? EIO : 0) << where;
    EXPECT_EQ(in_chunks.error, sequential.error) << where;
    EXPECT_EQ(in_chunks.lone_line_feeds, sequential.lone_line_feeds) << where;
    if (sequential.error == 0) {
        EXPECT_EQ(in_chunks.active, sequential.active) << where;
        EXPECT_EQ(tally_difference(in_chunks.tally, sequential.tally), "") << where;
    }
    return in_chunks;
}

TEST(MembersInChunks, FailAsOneSequentialReadDoes)
{
    FixtureDirectory directory;
    std::mt19937 random(2213);
    for (int chunks : {2, 3, 5, 8, 16, 30}) {
        for (int round = 0; round < 6; ++round) {
            std::string members = random_members(random, 300);
            damage_edges(members, chunks, random, round >= 3);
            write_members(directory, members);
            Cut cut = {chunks, round % 2 == 0 ? std::min(chunks, 16) : 3};
            std::vector<std::size_t> edges = chunk_edges(members.size(), chunks);
            std::size_t edge = edges[random() % edges.size()];
            std::size_t bad = edge - 4 + random() % 9;
            std::string label = "round " + std::to_string(round) + ", bad at " + std::to_string(bad);
            // From bad to the end, in every chunk from there on.
            expect_same_failure(directory, members, cut, bad, 0, label + " on");
            // A bad place of a few bytes, in one chunk or across one edge.
            expect_same_failure(directory, members, cut, bad, bad + 1 + random() % 8, label + " briefly");
            // Within a chunk, away from its edges.
            std::size_t inside = edge + (members.size() / static_cast<std::size_t>(chunks)) / 2;
            expect_same_failure(directory, members, cut, inside, inside + 1, label + " inside");
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST(MembersInChunks, FailAtTheStartOrTheEnd)
{
    FixtureDirectory directory;
    std::string members = crlf_lines(std::vector<std::string>(100, member_record('M', 'T', {{1, "A"}})));
    write_members(directory, members);
    for (std::size_t bad : {std::size_t{0}, std::size_t{1}, members.size() - 1, members.size()})
        for (Cut cut : {Cut{2, 2}, Cut{16, 16}, Cut{16, 3}})
            expect_same_failure(directory, members, cut, bad, 0, "bad at " + std::to_string(bad));
}

// A failure in a chunk before the last is found again by the sequential
// read; one in the last chunk is reported as it stands, unless a 1Ah
// before it ended the file.
TEST(MembersInChunks, CountAgainAfterAFailureBeforeTheLastChunk)
{
    struct Case {
        const char* name;
        std::size_t mark;
        std::size_t bad;
        std::size_t good_again;
        bool counted_again;
    };
    constexpr std::size_t none = std::string::npos;
    const Case cases[] = {
        {"on from a middle chunk", none, 40 * member_line + 7, 0, true},
        {"briefly in a middle chunk", none, 40 * member_line + 7, 40 * member_line + 8, true},
        {"on from the last chunk", none, 56 * member_line + 7, 0, false},
        {"briefly in the last chunk", none, 56 * member_line + 7, 56 * member_line + 8, false},
        {"at the last byte", none, 64 * member_line - 1, 0, false},
        {"in the last chunk after a 1Ah in a middle one", 40 * member_line, 56 * member_line + 7, 0, true},
        {"in the last chunk after a 1Ah in it", 50 * member_line, 56 * member_line + 7, 0, false},
    };
    FixtureDirectory directory;
    for (const Case& test : cases) {
        std::string members = sixty_four_members();
        if (test.mark != none)
            members = members.substr(0, test.mark) + '\x1a' + members.substr(test.mark);
        write_members(directory, members);
        for (Cut cut : {Cut{4, 4}, Cut{4, 2}}) {
            Counted counted = expect_same_failure(directory, members, cut, test.bad, test.good_again, test.name);
            EXPECT_EQ(counted.counted_again, test.counted_again) << test.name << ", " << cut_name(cut);
        }
    }
}

#endif

}
