#include "case_name.h"
#include "memory_file.h"
#include "output.h"
#include "printable.h"
#include "terminal.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What a terminal is given for text written in the pieces of drains.
std::string shown(Terminal terminal, const std::vector<std::string>& drains)
{
    int fd = memory_file();
    TerminalFilter filter;
    filter.show_as(terminal);
    for (const std::string& drain : drains)
        EXPECT_EQ(filter.write(fd, drain.data(), drain.size()), 0);
    EXPECT_EQ(filter.finish(fd), 0);
    std::string bytes = contents_of(fd);
    close(fd);
    return bytes;
}

struct ShownCase {
    std::string name;
    std::vector<std::string> drains;
    std::string unicode;
    std::string other;
};

class Shown : public testing::TestWithParam<ShownCase> { };

TEST_P(Shown, OnBothTerminals)
{
    const ShownCase& test = GetParam();
    EXPECT_EQ(printable(shown(Terminal::unicode, test.drains)), printable(test.unicode));
    EXPECT_EQ(printable(shown(Terminal::other, test.drains)), printable(test.other));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shown,
    testing::Values(
        ShownCase{"Plain", {"Wilma Thornbury\t1234\r\n"}, "Wilma Thornbury\t1234\r\n", "Wilma Thornbury\t1234\r\n"},
        // A window title, a bell and a screen clear that a caller typed.
        ShownCase{"Escapes",
                  {"\x1B]0;x\x07|\x1B[2J|\x9B"
                   "2J\r\n"},
                  "←]0;x•|←[2J|¢2J\r\n",
                  "?]0;x?|?[2J|?2J\r\n"},
        ShownCase{"LoneCR", {"over\rwritten\r\n"}, "over♪written\r\n", "over?written\r\n"},
        ShownCase{"LoneLFMovesOn", {"one\ntwo\r\n"}, "one\ntwo\r\n", "one\ntwo\r\n"},
        ShownCase{"CRBeforeCRLF", {"a\r\r\n"}, "a♪\r\n", "a?\r\n"},
        ShownCase{"EndOfFileByteAndDelete", {"\x1A\x7F"}, "→⌂", "??"},
        ShownCase{"NulAndUnitSeparator", {std::string("\0\x1F", 2)}, " ▼", "??"},
        // The upper half: letters on UTF-8; on other terminals 80h to 9Fh are
        // controls to some of them, the rest goes as it is.
        ShownCase{"UpperHalf", {"Ren\x82 \xC4\xFF"}, "René ─\u00A0", "Ren? \xC4\xFF"},
        ShownCase{"LineEndAcrossDrains", {"a\r", "\nb"}, "a\r\nb", "a\r\nb"},
        ShownCase{"LoneCRAtTheEndOfADrain", {"a\r", "b"}, "a♪b", "a?b"},
        ShownCase{"LoneCRAtTheEnd", {"a\r"}, "a♪", "a?"},
        ShownCase{"EmptyDrainKeepsTheCR", {"a\r", "", "\n"}, "a\r\n", "a\r\n"},
        ShownCase{"AllTheWayDown",
                  {std::string(10000, '\x01')},
                  [] {
                      std::string faces;
                      for (int i = 0; i < 10000; ++i)
                          faces += "☺";
                      return faces;
                  }(),
                  std::string(10000, '?')}),
    CaseName());

// A line end that the buffer splits, its CR the last byte of one drain.
TEST(TerminalOutput, LineEndSplitByTheBuffer)
{
    int fd = memory_file();
    {
        Output out(fd);
        out.show_on(Terminal::unicode);
        for (std::size_t i = 0; i + 1 < Output::capacity; ++i)
            out.put('a');
        out.put('\r');
        out.put('\n');
        out.put('\r');
        ASSERT_EQ(out.flush(), 0);
    }
    EXPECT_EQ(contents_of(fd), std::string(Output::capacity - 1, 'a') + "\r\n♪");
    close(fd);
}

TEST(TerminalOutput, NoneWritesTheBytesAsTheyAre)
{
    int fd = memory_file();
    std::string bytes = "\x1B[2J\r\x82\n\x01\r";
    {
        Output out(fd);
        out.show_on(Terminal::none);
        out.write(bytes);
        ASSERT_EQ(out.flush(), 0);
    }
    EXPECT_EQ(contents_of(fd), bytes);
    close(fd);
}

}
