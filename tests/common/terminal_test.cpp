#include "case_name.h"
#include "memory_file.h"
#include "output.h"
#include "printable.h"
#include "terminal.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// A terminal whose locale's character set is set, "" where it is not known.
Terminal terminal_in(const char* set)
{
    Terminal terminal;
    terminal.present = true;
    std::string_view(set).copy(terminal.character_set, sizeof terminal.character_set - 1);
    return terminal;
}

// What a terminal is given for text written in the pieces of drains.
std::string shown(const char* set, const std::vector<std::string>& drains)
{
    int fd = memory_file();
    TerminalFilter filter;
    filter.show_as(terminal_in(set));
    for (const std::string& drain : drains)
        EXPECT_EQ(filter.write(fd, drain.data(), drain.size()), 0);
    EXPECT_EQ(filter.finish(fd), 0);
    std::string bytes = contents_of(fd);
    close(fd);
    return bytes;
}

// The C locale's set, ASCII, which the C library converts to without a
// module of its own, so on every machine.
constexpr const char* ascii = "ANSI_X3.4-1968";

struct ShownCase {
    std::string name;
    std::vector<std::string> drains;
    std::string unicode;
    std::string ascii;
    std::string unknown_set;
};

class Shown : public testing::TestWithParam<ShownCase> { };

TEST_P(Shown, OnEachTerminal)
{
    const ShownCase& test = GetParam();
    EXPECT_EQ(printable(shown("UTF-8", test.drains)), printable(test.unicode));
    EXPECT_EQ(printable(shown(ascii, test.drains)), printable(test.ascii));
    EXPECT_EQ(printable(shown("", test.drains)), printable(test.unknown_set));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shown,
    testing::Values(ShownCase{"Plain",
                              {"Wilma Thornbury\t1234\r\n"},
                              "Wilma Thornbury\t1234\r\n",
                              "Wilma Thornbury\t1234\r\n",
                              "Wilma Thornbury\t1234\r\n"},
                    // A window title, a bell and a screen clear that a caller typed.
                    ShownCase{"Escapes",
                              {"\x1B]0;x\x07|\x1B[2J|\x9B"
                               "2J\r\n"},
                              "←]0;x•|←[2J|¢2J\r\n",
                              "?]0;x?|?[2J|?2J\r\n",
                              "?]0;x?|?[2J|?2J\r\n"},
                    ShownCase{
                        "LoneCR", {"over\rwritten\r\n"}, "over♪written\r\n", "over?written\r\n", "over?written\r\n"},
                    ShownCase{"LoneLFMovesOn", {"one\ntwo\r\n"}, "one\ntwo\r\n", "one\ntwo\r\n", "one\ntwo\r\n"},
                    ShownCase{"CRBeforeCRLF", {"a\r\r\n"}, "a♪\r\n", "a?\r\n", "a?\r\n"},
                    ShownCase{"EndOfFileByteAndDelete", {"\x1A\x7F"}, "→⌂", "??", "??"},
                    ShownCase{"NulAndUnitSeparator", {std::string("\0\x1F", 2)}, " ▼", "??", "??"},
                    // The upper half: letters on UTF-8, none in ASCII; where
                    // the set is not known, 80h to 9Fh are controls to some
                    // terminals, the rest goes as it is.
                    ShownCase{"UpperHalf", {"Ren\x82 \xC4\xFF"}, "René ─\u00A0", "Ren? ??", "Ren? \xC4\xFF"},
                    ShownCase{"LineEndAcrossDrains", {"a\r", "\nb"}, "a\r\nb", "a\r\nb", "a\r\nb"},
                    ShownCase{"LoneCRAtTheEndOfADrain", {"a\r", "b"}, "a♪b", "a?b", "a?b"},
                    ShownCase{"LoneCRAtTheEnd", {"a\r"}, "a♪", "a?", "a?"},
                    ShownCase{"EmptyDrainKeepsTheCR", {"a\r", "", "\n"}, "a\r\n", "a\r\n", "a\r\n"},
                    ShownCase{"AllTheWayDown",
                              {std::string(10000, '\x01')},
                              [] {
                                  std::string faces;
                                  for (int i = 0; i < 10000; ++i)
                                      faces += "☺";
                                  return faces;
                              }(),
                              std::string(10000, '?'),
                              std::string(10000, '?')}),
    CaseName());

// The edges of the control bytes and of the upper half, in code page 437
// 00h, 14h (the pilcrow's picture), ~, 7Fh (the house's), Ç é ¢ ƒ at 80h,
// 82h, 9Bh and 9Fh, á ½ ░ ─ ═ ß at A0h, ABh, B0h, C4h, CDh and E1h, and
// the no-break space at FFh.
const std::string edges("\0\x14~\x7F\x80\x82\x9B\x9F\xA0\xAB\xB0\xC4\xCD\xE1\xFF", 15);

struct SetCase {
    std::string name;
    const char* set;
    std::string shown;
    // The conversion is a module of the C library's, which a cross
    // machine's emulator may not have: there the case is skipped.
    bool from_a_module;
};

class InCharacterSet : public testing::TestWithParam<SetCase> { };

TEST_P(InCharacterSet, ShowsEachByteAsTheSetHasIt)
{
    const SetCase& test = GetParam();
    EncodedCharacter probe = {{'a'}, 1};
    if (test.from_a_module && !convert_characters(test.set, &probe, 1))
        GTEST_SKIP() << "the C library here cannot convert to " << test.set;
    EXPECT_EQ(printable(shown(test.set, {edges})), printable(test.shown));
}

INSTANTIATE_TEST_SUITE_P(Sets, InCharacterSet,
                         testing::Values(
                             // The pictures too, 00h a blank.
                             SetCase{"Utf8", "UTF-8", " ¶~⌂Çé¢ƒá½░─═ß\u00A0", false},
                             SetCase{"Ascii", ascii, "??~?" + std::string(11, '?'), false},
                             // 9Bh, a CSI to some terminals, is the cent sign; ƒ, ░, ─ and ═
                             // are not in the set.
                             SetCase{"Latin1", "ISO-8859-1", "??~?\xC7\xE9\xA2?\xE1\xBD???\xDF\xA0", true},
                             // ═ is A0h; ░, ─ and the no-break space are 90h, 80h and 9Ah,
                             // where a terminal of one byte a character may obey C1 controls.
                             SetCase{"Koi8R", "KOI8-R", "??~?????????\xA0??", true},
                             // Every character, in two or four bytes, some of them beginning
                             // with 81h.
                             SetCase{"Gb18030", "GB18030",
                                     "??~?"
                                     "\x81\x30\x87\x35\xA8\xA6\x81\x30\x84\x34\x81\x30\x99\x36\xA8\xA2\x81\x30\x86\x35"
                                     "\x81\x37\x99\x34\xA9\xA4\xA8\x54\x81\x30\x89\x38\x81\x30\x84\x32",
                                     true},
                             // Where the set is not known or cannot be converted to, the
                             // control bytes and 80h to 9Fh are '?' and the rest goes as it is.
                             SetCase{"Unknown", "", "??~?????\xA0\xAB\xB0\xC4\xCD\xE1\xFF", false},
                             SetCase{"NoConversion", "NO-SUCH-SET", "??~?????\xA0\xAB\xB0\xC4\xCD\xE1\xFF", false}),
                         CaseName());

// A line end that the buffer splits, its CR the last byte of one drain.
TEST(TerminalOutput, LineEndSplitByTheBuffer)
{
    int fd = memory_file();
    {
        Output out(fd);
        out.show_on(terminal_in("UTF-8"));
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
        out.show_on(Terminal{});
        out.write(bytes);
        ASSERT_EQ(out.flush(), 0);
    }
    EXPECT_EQ(contents_of(fd), bytes);
    close(fd);
}

}
