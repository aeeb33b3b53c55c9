// MEMBERS counted in pieces by threads, held to one sequential read: the
// same counts, the same number of active members, the same read failure
// (or none), the same answer on LF-only line ends.  The tests cut small
// files into many pieces read in small blocks, so that lines, CR LF pairs,
// 1Ah and failures fall on every kind of edge.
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
};

// pieces 0 reads MEMBERS the sequential way.
Counted count(const FixtureDirectory& directory, bool two_groups, int pieces, std::size_t block)
{
    static TextInput input;
    Counted counted;
    int fd = open_for_reading((directory.path() / "MEMBERS").c_str());
    if (fd < 0)
        throw std::runtime_error("cannot open MEMBERS");
    input.attach(fd);
    if (pieces == 0)
        counted.active = tally_members(input, two_groups, 'M', counted.tally);
    else
        counted.active = tally_members_in_pieces(input, two_groups, 'M', counted.tally, pieces, block);
    counted.error = input.error();
    counted.lone_line_feeds = input.lone_line_feeds();
    input.close();
    return counted;
}

// The first cell where two tallies differ, or an empty text.
std::string difference(const AnswerTally& a, const AnswerTally& b)
{
    for (int group = 1; group <= 2; ++group)
        for (int part = 1; part <= part_count; ++part)
            for (int slot = 1; slot <= slot_count; ++slot)
                for (int cell = 1; cell <= respondents_cell; ++cell)
                    if (a.count(group, part, slot, cell) != b.count(group, part, slot, cell))
                        return "group " + std::to_string(group) + " part " + std::to_string(part) + " slot "
                            + std::to_string(slot) + " cell " + std::to_string(cell) + ": "
                            + std::to_string(a.count(group, part, slot, cell)) + " against "
                            + std::to_string(b.count(group, part, slot, cell));
    return {};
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
        case 0: line.resize(random() % 254); break;
        case 1: line += std::string(1 + random() % 700, 'Q'); break;
        case 2: line[random() % 254] = random() % 2 == 0 ? '\r' : '\n'; break;
        case 3: line.clear(); break;
        default: break;
        }
        members += line + "\r\n";
    }
    return members;
}

// Where the pieces start, as the count cuts them.
std::vector<std::size_t> piece_edges(std::size_t size, int pieces)
{
    std::vector<std::size_t> edges;
    for (int i = 1; i < pieces; ++i)
        edges.push_back(size * static_cast<std::size_t>(i) / static_cast<std::size_t>(pieces));
    return edges;
}

// Puts at or near each piece's edge what a piece must not mistake: a line
// end split across it, a CR or LF alone, a long record crossing it, and now
// and then a 1Ah.
void damage_edges(std::string& members, int pieces, std::mt19937& random, bool with_end_marks)
{
    for (std::size_t edge : piece_edges(members.size(), pieces)) {
        std::size_t at = edge - 3 + random() % 7;
        if (at + 300 >= members.size())
            continue;
        switch (random() % (with_end_marks ? 7 : 6)) {
        case 0: members.replace(at, 2, "\r\n"); break;
        case 1: members[at] = '\r'; break;
        case 2: members[at] = '\n'; break;
        case 3: members.replace(at, 4, "\r\n\r\n"); break;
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
        case 5: break;
        case 6: members[at] = '\x1a'; break;
        }
    }
}

void write_members(const FixtureDirectory& directory, const std::string& members)
{
    directory.write("MEMBERS", members);
}

void expect_same_count(const FixtureDirectory& directory, const std::string& members, int pieces,
                       std::size_t block, const std::string& label)
{
    for (bool two_groups : {false, true}) {
        Counted sequential = count(directory, two_groups, 0, block);
        Counted in_pieces = count(directory, two_groups, pieces, block);
        AnswerTally plain;
        std::uint64_t plain_active = plain_tally(members, two_groups, 'M', plain);
        std::string where = label + (two_groups ? " /2" : "");
        ASSERT_EQ(sequential.active, plain_active) << where;
        ASSERT_EQ(difference(sequential.tally, plain), "") << where;
        ASSERT_EQ(in_pieces.active, sequential.active) << where;
        ASSERT_EQ(difference(in_pieces.tally, sequential.tally), "") << where;
        ASSERT_EQ(in_pieces.error, 0) << where;
        ASSERT_EQ(in_pieces.lone_line_feeds, sequential.lone_line_feeds) << where;
    }
}

TEST(MembersInPieces, CountAsOneSequentialReadDoes)
{
    FixtureDirectory directory;
    std::mt19937 random(2212);
    for (int pieces = 2; pieces <= 16; ++pieces) {
        for (int round = 0; round < 4; ++round) {
            std::string members = random_members(random, 200 + static_cast<int>(random() % 200));
            damage_edges(members, pieces, random, round % 2 == 1);
            write_members(directory, members);
            std::size_t block = round < 2 ? 4096 : TextInput::block_size;
            expect_same_count(directory, members, pieces, block,
                              std::to_string(pieces) + " pieces, round " + std::to_string(round));
        }
    }
}

// Files a piece edge cuts in odd places: one line across every piece, a
// 1Ah as the very first byte or at a line's start on an edge, a file that
// ends without a line end, a file of a few bytes, LF-only line ends.
TEST(MembersInPieces, CountOddFilesAsOneSequentialReadDoes)
{
    const std::string record = member_record('M', 'T', {{1, "ABC"}});
    const std::string many = crlf_lines(std::vector<std::string>(64, record));
    const std::pair<const char*, std::string> files[] = {
        {"one long line", record + std::string(20000, 'x') + "\r\n" + record},
        {"1Ah first", "\x1a" + many},
        {"1Ah at the middle line's start", many.substr(0, 32 * 256) + "\x1a" + many.substr(32 * 256)},
        {"no last line end", many + record},
        {"CR last", many + record + "\r"},
        {"a few bytes", "T\r\nT"},
        {"empty lines", std::string(4000, '\r') + std::string(4000, '\n') + "\r\n\r\n\r\n" + many},
        {"LF line ends", record + "\n" + record + "\n" + many},
        {"LF after CR LF", many + record + "\n"},
    };
    FixtureDirectory directory;
    for (const auto& [name, members] : files) {
        write_members(directory, members);
        for (int pieces : {2, 3, 7, 16})
            for (std::size_t block : {std::size_t{512}, std::size_t{4096}})
                expect_same_count(directory, members, pieces, block,
                                  std::string(name) + ", " + std::to_string(pieces) + " pieces");
    }
}

#if defined(FAILING_IO_PRELOADED)

// Makes reads of MEMBERS fail from offset bad on (up to good_again, when
// given) while alive.
class ReadFailure {
public:
    ReadFailure(std::size_t bad, std::size_t good_again = 0)
    {
        setenv("FAILING_READ_FILE", "MEMBERS", 1);
        setenv("FAILING_READ_AFTER", std::to_string(bad).c_str(), 1);
        if (good_again > 0)
            setenv("FAILING_READ_UNTIL", std::to_string(good_again).c_str(), 1);
    }
    ~ReadFailure()
    {
        unsetenv("FAILING_READ_FILE");
        unsetenv("FAILING_READ_AFTER");
        unsetenv("FAILING_READ_UNTIL");
    }
    ReadFailure(const ReadFailure&) = delete;
    ReadFailure& operator=(const ReadFailure&) = delete;
};

// A failure where the sequential read meets it is reported, with the
// same error; one after a 1Ah, or beyond a 1Ah in the same piece, is not.
void expect_same_failure(const FixtureDirectory& directory, const std::string& members, int pieces,
                         std::size_t bad, std::size_t good_again, const std::string& label)
{
    ReadFailure failure(bad, good_again);
    Counted sequential = count(directory, false, 0, 4096);
    Counted in_pieces = count(directory, false, pieces, 4096);
    bool reached = members.find('\x1a') >= bad;
    ASSERT_EQ(sequential.error, reached ? EIO : 0) << label;
    ASSERT_EQ(in_pieces.error, sequential.error) << label;
    ASSERT_EQ(in_pieces.lone_line_feeds, sequential.lone_line_feeds) << label;
    if (sequential.error == 0) {
        ASSERT_EQ(in_pieces.active, sequential.active) << label;
        ASSERT_EQ(difference(in_pieces.tally, sequential.tally), "") << label;
    }
}

TEST(MembersInPieces, FailAsOneSequentialReadDoes)
{
    FixtureDirectory directory;
    std::mt19937 random(2213);
    for (int pieces : {2, 3, 5, 8, 16}) {
        for (int round = 0; round < 6; ++round) {
            std::string members = random_members(random, 300);
            damage_edges(members, pieces, random, round >= 3);
            write_members(directory, members);
            std::vector<std::size_t> edges = piece_edges(members.size(), pieces);
            std::size_t edge = edges[random() % edges.size()];
            std::size_t bad = edge - 4 + random() % 9;
            std::string label = std::to_string(pieces) + " pieces, round " + std::to_string(round) + ", bad at "
                + std::to_string(bad);
            // From bad to the end, in every piece from there on.
            expect_same_failure(directory, members, pieces, bad, 0, label + " on");
            // A bad place of a few bytes, in one piece or across one edge.
            expect_same_failure(directory, members, pieces, bad, bad + 1 + random() % 8, label + " briefly");
            // Within a piece, away from its edges.
            std::size_t inside = edge + (members.size() / static_cast<std::size_t>(pieces)) / 2;
            expect_same_failure(directory, members, pieces, inside, inside + 1, label + " inside");
        }
    }
}

TEST(MembersInPieces, FailAtTheStartOrTheEnd)
{
    FixtureDirectory directory;
    std::string members = crlf_lines(std::vector<std::string>(100, member_record('M', 'T', {{1, "A"}})));
    write_members(directory, members);
    for (std::size_t bad : {std::size_t{0}, std::size_t{1}, members.size() - 1, members.size()})
        for (int pieces : {2, 16})
            expect_same_failure(directory, members, pieces, bad, 0, "bad at " + std::to_string(bad));
}

#endif

}
