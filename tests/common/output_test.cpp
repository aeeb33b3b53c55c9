/*
 * Checks two things an Output does: writing numbers right-aligned, and collecting text in memory
 * that the caller lends it. The number cases compare the whole text written. The collecting cases
 * send pieces through put(), write() or reserve() with commit(), then compare the error, the count
 * and the bytes kept with what the room allows.
 */
#include "case_name.h"
#include "output.h"
#include "written.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct NumberCase {
    std::int64_t value;
    // The least width, not a limit: 12345 in 4 is written whole. A minus sign counts towards it
    // and follows the padding, so -3 in 4 has two spaces.
    int width;
    std::string text;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// which it would otherwise show as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.value << " in " << c.width;
}

class RightAlignedNumber : public testing::TestWithParam<NumberCase> { };

TEST_P(RightAlignedNumber, IsPaddedOrWrittenWhole)
{
    EXPECT_EQ(written([](Output& out) { write_number(out, GetParam().value, GetParam().width); }), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RightAlignedNumber,
                         testing::Values(NumberCase{7, 4, "   7"}, NumberCase{1234, 4, "1234"},
                                         NumberCase{12345, 4, "12345"}, NumberCase{-3, 4, "  -3"},
                                         NumberCase{-1234, 4, "-1234"}, NumberCase{0, 0, "0"}, NumberCase{57, 0, "57"},
                                         NumberCase{INT64_MIN, 2, "-9223372036854775808"}));

struct CollectCase {
    const char* name;
    std::size_t room;
    // Written in turn: a piece of one character is put, a longer one
    // written, and one that starts with '>' put together in reserved room.
    std::vector<std::string> pieces;
    std::string kept;
    bool dropped;
};

class CollectedLines : public testing::TestWithParam<CollectCase> { };

// What finds room is kept in the memory in place, and from the first piece
// that does not, nothing, even what would fit after it.
TEST_P(CollectedLines, KeepWhatFitsUpToTheFirstPieceThatDoesNot)
{
    const CollectCase& c = GetParam();
    // The extra byte is a guard at index room, which must still be '#' at the end; it also gives
    // the case of no room a real address.
    std::vector<char> memory(c.room + 1, '#');
    // Shared by the cases that run in one process, so a drop in one must not carry over:
    // MoreThanABuffer expects no error after NoRoom had one.
    static Output out(-1);
    out.collect_in(memory.data(), c.room);
    for (const std::string& piece : c.pieces) {
        if (piece.size() == 1) {
            out.put(piece[0]);
        } else if (piece.starts_with('>')) {
            // The copy does not check the room first, so reserve() must give space for the whole
            // piece even when the lent memory has less left. With room 6 and "abcd" kept, the four
            // bytes of ">efg" do not fit and are dropped as a whole.
            char* to = out.reserve(piece.size());
            out.commit(std::copy(piece.begin(), piece.end(), to));
        } else {
            out.write(piece);
        }
    }
    // A drop is reported here, as ENOBUFS, and not by the calls that write the pieces.
    EXPECT_EQ(out.flush(), c.dropped ? ENOBUFS : 0);
    EXPECT_EQ(out.collected(), c.kept.size());
    EXPECT_EQ(std::string(memory.data(), c.kept.size()), c.kept);
    EXPECT_EQ(memory[c.room], '#') << "written past the room";
}

// The first four cases send 1 + 3 + 4 + 1 = 9 characters, so room 9 is exactly enough and room 8
// loses the last.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectedLines,
    testing::Values(CollectCase{"AllFit", 12, {"a", "bcd", ">efg", "h"}, "abcd>efgh", false},
                    CollectCase{"ExactlyFull", 9, {"a", "bcd", ">efg", "h"}, "abcd>efgh", false},
                    CollectCase{"LastCharacterTooMany", 8, {"a", "bcd", ">efg", "h"}, "abcd>efg", true},
                    CollectCase{"ReservedRoomTooLarge", 6, {"a", "bcd", ">efg", "h"}, "abcd", true},
                    CollectCase{"NothingAfterTheFirstMiss", 6, {"abcd", "efghij", "k"}, "abcd", true},
                    CollectCase{"NoRoom", 0, {"a"}, "", true},
                    CollectCase{"MoreThanABuffer",
                                Output::capacity + 2,
                                {std::string(Output::capacity + 1, 'x'), "y"},
                                std::string(Output::capacity + 1, 'x') + "y",
                                false}),
    CaseName());

}
