#include "line_feed_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The bytes beside LF that a slip in a comparison would take for it: LF
// with its top bit set, every bit set, and none.
constexpr unsigned char bytes[] = {0x0A, 0x8A, 0xFF, 0x00};

// A block of 64 characters at the end of memory of its own, starting offset
// bytes in, so that a load of more than 64 or one that needs alignment
// shows (AddressSanitizer, or a fault).
class Block {
public:
    explicit Block(std::size_t offset) : memory_(offset + 64), block_(memory_.data() + offset) { }
    char* data() { return block_; }

private:
    std::vector<char> memory_;
    char* block_;
};

// Each of the bytes at each position of a block of each of them: one LF
// among others, and one other among LFs.  What is marked follows from the
// rule alone: the bit of each LF.
TEST(LineFeedMarks, MarkEachLineFeedAndNothingElse)
{
    for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{15}}) {
        Block block(offset);
        for (unsigned char around : bytes) {
            for (unsigned char byte : bytes) {
                for (std::size_t at = 0; at < 64; ++at) {
                    std::fill(block.data(), block.data() + 64, static_cast<char>(around));
                    block.data()[at] = static_cast<char>(byte);
                    std::uint64_t bit = std::uint64_t{1} << at;
                    std::uint64_t expected = around == '\n' ? ~bit : 0;
                    if (byte == '\n')
                        expected |= bit;
                    ASSERT_EQ(line_feed_marks(block.data()), expected)
                        << "byte " << int{byte} << " at " << at << " among " << int{around} << ", offset " << offset;
                    ASSERT_EQ(line_feed_marks_one_by_one(block.data()), expected)
                        << "byte " << int{byte} << " at " << at << " among " << int{around} << ", offset " << offset;
                }
            }
        }
    }
}

// Where the machine has SSE2, line_feed_marks() takes sixteen characters at
// a time; elsewhere it is its twin.  Blocks of every byte, and blocks thick
// with line feeds and their neighbours.
TEST(LineFeedMarks, AreTheSameAsOneByOne)
{
    std::mt19937 random(27);
    Block block(3);
    for (int round = 0; round < 20'000; ++round) {
        bool thick = round % 2 == 0;
        for (std::size_t at = 0; at < 64; ++at) {
            unsigned pick = static_cast<unsigned>(random());
            block.data()[at] = static_cast<char>(thick && pick % 3 != 0 ? bytes[pick / 3 % 4] : pick / 3 % 256);
        }
        std::uint64_t one_by_one = line_feed_marks_one_by_one(block.data());
        ASSERT_EQ(line_feed_marks(block.data()), one_by_one) << "round " << round;
    }
}

}
