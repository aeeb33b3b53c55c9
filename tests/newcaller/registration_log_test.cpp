/*
 * Feeds made-up logs straight to LogReader and checks the lines, line numbers and errors that come
 * back, then checks the two functions that read a number from text. The helpers drive the same
 * cases through different paths of the reader and expect the same lines from each. Many logs are
 * sized by the block, so that line ends, prefixes, markers and records fall across the end of a
 * read. A record is read by next_record, then skip_prefix, then read_line.
 */
#include "case_name.h"
#include "fixture_directory.h"
#include "log_file.h"
#include "record_fields.h"
#include "registration_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t block = LogReader::block_size;

// Reads lines until the log is exhausted, the first one after prefix.
std::vector<std::string> read_all(std::string_view bytes, std::string_view prefix = "")
{
    OpenLog file(bytes);
    // The reader does not close the descriptor, so file must outlive it; declared first, it is
    // destroyed last.
    auto log = std::make_unique<LogReader>(file.fd());
    std::vector<std::string> lines;
    Line line;
    // Works on the line about to be read, so a single call before the loop leaves the later lines
    // whole.
    log->skip_prefix(prefix);
    while (log->read_line(line))
        lines.emplace_back(line.view());
    return lines;
}

// The same after a first line.  That first read fills the buffer, so the
// lines after it take the reader's path for lines already in the buffer.
std::vector<std::string> read_all_after_first_line(std::string_view bytes, std::string_view prefix = "")
{
    // The added six bytes also move the text by six, so the block end meets another place in it
    // than in read_all.
    OpenLog file("first\n" + std::string(bytes));
    auto log = std::make_unique<LogReader>(file.fd());
    std::vector<std::string> lines;
    Line line;
    log->read_line(line);
    EXPECT_EQ(line.view(), "first");
    log->skip_prefix(prefix);
    while (log->read_line(line))
        lines.emplace_back(line.view());
    return lines;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class LineReader : public testing::TestWithParam<ReadCase> { };

TEST_P(LineReader, ReadsEachLogLineAsOneLine)
{
    EXPECT_EQ(read_all(GetParam().bytes), GetParam().lines);
    EXPECT_EQ(read_all_after_first_line(GetParam().bytes), GetParam().lines);
}

// A line keeps at most 79 characters; the rest is passed over up to its LF. Only the CR right
// before the LF belongs to the line end, so 78 a's, CR, CR, LF give 78 a's and one CR. With block
// - 2 a's the LF is the last byte of the first block; with block - 1 the CR is, and the LF opens
// the next. Bytes holding NUL need their length given, as a literal alone would end there. \x1A
// stands apart from a following "cd", which the escape would otherwise take as hex digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReader,
    testing::Values(
        ReadCase{"LineFeed", "one\ntwo\n", {"one", "two"}},
        ReadCase{"CarriageReturnLineFeed", "one\r\ntwo\r\n", {"one", "two"}},
        ReadCase{"LoneCarriageReturnIsText", "a\rb\r\n", {"a\rb"}},
        ReadCase{"OnlyTheLastCarriageReturnEndsTheLine", "a\r\r\n", {"a\r"}},
        ReadCase{"CarriageReturnAtTheEndWithoutLineFeed", "ab\r", {"ab\r"}},
        ReadCase{"EmptyLines", "\r\n\n\r\n", {"", "", ""}},
        ReadCase{"SeventyNineCharacters", repeated(79, 'a') + "\r\nnext\r\n", {repeated(79, 'a'), "next"}},
        ReadCase{"EightyCharactersKeepSeventyNine", repeated(80, 'a') + "\r\nnext\r\n", {repeated(79, 'a'), "next"}},
        ReadCase{"EightyCharactersWithLineFeedOnly", repeated(80, 'a') + "\nnext\n", {repeated(79, 'a'), "next"}},
        ReadCase{
            "SeventyEightAndACarriageReturn", repeated(78, 'a') + "\r\r\nnext\r\n", {repeated(78, 'a') + "\r", "next"}},
        ReadCase{"LongLineIsSkippedToItsEnd", repeated(5000, 'a') + "\r\nnext\r\n", {repeated(79, 'a'), "next"}},
        ReadCase{"LastLineWithoutLineEnd", "one\r\ntwo", {"one", "two"}},
        ReadCase{"LastLineOfOneCharacter", "9", {"9"}},
        ReadCase{"LongLastLineWithoutLineEnd", repeated(80, 'a'), {repeated(79, 'a')}},
        ReadCase{"EndOfFileByteEndsTheLog", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        ReadCase{"EndOfFileByteAtLineStart",
                 "one\r\n\x1A"
                 "two\r\n",
                 {"one"}},
        ReadCase{"EndOfFileByteFirst",
                 "\x1A"
                 "one\r\n",
                 {}},
        ReadCase{"EndOfFileByteAfterCarriageReturn", "one\r\x1A", {"one\r"}},
        ReadCase{"NulEndsTheTextOfItsLine", std::string("ab\0cd\r\nef\r\n", 11), {"ab", "ef"}},
        ReadCase{"NulFirst", std::string("\0x\r\n", 4), {""}},
        ReadCase{"NulBeforeLongLines",
                 std::string("ab\0cd\r\n", 7) + repeated(100, 'e') + "\n" + repeated(100, 'f'),
                 {"ab", repeated(79, 'e'), repeated(79, 'f')}},
        ReadCase{"EmptyLog", "", {}},
        ReadCase{"LineFeedAtBlockEnd", repeated(block - 2, 'a') + "\r\nnext\r\n", {repeated(79, 'a'), "next"}},
        ReadCase{
            "LineEndAcrossBlocksInLongLine", repeated(block - 1, 'a') + "\r\nnext\r\n", {repeated(79, 'a'), "next"}},
        ReadCase{"ShortLineAcrossBlocks", repeated(block - 4, 'a') + "\nab\r\ncd", {repeated(79, 'a'), "ab", "cd"}},
        ReadCase{"CarriageReturnAtBlockEnd", repeated(block - 2, 'a') + "\n\r\nab", {repeated(79, 'a'), "", "ab"}},
        ReadCase{"EndOfFileByteInLaterBlock",
                 repeated(block, 'a')
                     + "\nab\x1A"
                       "cd\r\n",
                 {repeated(79, 'a'), "ab"}},
        ReadCase{"LineOverManyBlocks",
                 repeated(3 * block + 17, 'a') + "\r\n" + repeated(100, 'b'),
                 {repeated(79, 'a'), repeated(79, 'b')}}),
    CaseName());

TEST(LineReader, ExhaustedLogGivesEmptyLines)
{
    OpenLog file("9\r\nFrom: ANN LEE 5");
    auto log = std::make_unique<LogReader>(file.fd());
    Line line;
    ASSERT_TRUE(log->read_line(line));
    ASSERT_TRUE(log->read_line(line));
    EXPECT_EQ(line.view(), "From: ANN LEE 5");
    // Reading past the end must clear the line each time, so that a record cut short has empty
    // text for the lines it lacks.
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_FALSE(log->read_line(line));
        EXPECT_EQ(line.view(), "");
    }
    // Zero tells the end of the log from a read that failed; read_line returns false for both.
    EXPECT_EQ(log->error(), 0);
}

TEST(LineReader, CountsLines)
{
    OpenLog file(repeated(300, 'a') + "\r\n\r\n" + "lone\rreturn\r\nlast");
    auto log = std::make_unique<LogReader>(file.fd());
    Line line;
    std::vector<std::uint64_t> numbers;
    for (;;) {
        // Taken before the read, this is the number of the line to come.
        numbers.push_back(log->line_number());
        if (!log->read_line(line))
            break;
    }
    // The long line counts once and the lone CR not at all. The last line has no LF, so the number
    // stays at 4 after it has been read.
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3, 4, 4}));
}

TEST(LineReader, KeepsAReadFailure)
{
    FixtureDirectory directory;
    int fd = open(directory.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    auto log = std::make_unique<LogReader>(fd);
    Line line;
    EXPECT_FALSE(log->read_line(line));
    EXPECT_EQ(log->error(), EISDIR);
    close(fd);
}

struct PrefixCase {
    const char* name;
    const char* prefix;
    std::string bytes;
    std::vector<std::string> lines;
};

// The first count lines of a record after a marker, the first one after
// prefix.  Nine empty lines after bytes let a short record be read in place.
std::vector<std::string> read_record(std::string_view bytes, std::string_view prefix, std::size_t count)
{
    OpenLog file("9\r\n" + std::string(bytes) + repeated(record_lines, '\n'));
    auto log = std::make_unique<LogReader>(file.fd());
    std::uint64_t marker_line;
    EXPECT_TRUE(log->next_record(marker_line));
    log->skip_prefix(prefix);
    Line lines[record_lines];
    std::vector<std::string> texts;
    // Reading stops at count, which must not exceed record_lines, because the added empty lines
    // would follow. With a count of 0 only the search for the marker is checked.
    for (std::size_t i = 0; i < count; ++i) {
        log->read_line(lines[i]);
        texts.emplace_back(lines[i].view());
    }
    return texts;
}

class PrefixSkipping : public testing::TestWithParam<PrefixCase> { };

TEST_P(PrefixSkipping, LeavesTheRestOfTheLine)
{
    const PrefixCase& c = GetParam();
    EXPECT_EQ(read_all(c.bytes, c.prefix), c.lines);
    EXPECT_EQ(read_all_after_first_line(c.bytes, c.prefix), c.lines);
    EXPECT_EQ(read_record(c.bytes, c.prefix, c.lines.size()), c.lines);
}

// A blank in the prefix stands for a run of white space, even none, but does not cross a line end.
// Other characters must match exactly, and what matched before a mismatch stays skipped: "Frum: X"
// leaves "um: X", and "Subject: New Thing" leaves "Thing". A NUL stops the match, and the line
// then has no text. "Date: " at the very end uses up the log, so no line comes, while a prefix
// followed by CR LF gives an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefixSkipping,
    testing::Values(
        PrefixCase{"Matches", "From: ", "From: JANE DOE 1234\r\nnext\r\n", {"JANE DOE 1234", "next"}},
        PrefixCase{"MatchesBeforeLongLine",
                   "Subject: New Caller/",
                   "Subject: New Caller/  X\r\n" + repeated(100, 'n'),
                   {"  X", repeated(79, 'n')}},
        PrefixCase{"BlankSkipsARunBeforeLongLine",
                   "From: ",
                   "From: \t JANE\r\n" + repeated(100, 'n'),
                   {"JANE", repeated(79, 'n')}},
        PrefixCase{"BlankSkipsARun", "From: ", "From:   JANE\r\n", {"JANE"}},
        PrefixCase{"BlankSkipsARunAcrossBlocks",
                   "From: ",
                   "From:" + repeated(block + 5, ' ') + "JANE\r\nnext\r\n",
                   {"JANE", "next"}},
        PrefixCase{"BlankSkipsNone", "From: ", "From:JANE\r\n", {"JANE"}},
        PrefixCase{"BlankSkipsWhiteSpace", "From: ", "From:\t\v\f\r JANE\r\n", {"JANE"}},
        PrefixCase{"BlankStopsAtLineEnd", "From: ", "From: \r\nJOE 5\r\n", {"", "JOE 5"}},
        PrefixCase{"BlankStopsAtLineFeed", "From: ", "From:  \n\n  JOE 5\n", {"", "", "  JOE 5"}},
        PrefixCase{"StopsAtFirstMismatch", "From: ", "Frum: X\r\n", {"um: X"}},
        PrefixCase{"IsCaseSensitive", "From: ", "from: X\r\n", {"from: X"}},
        PrefixCase{"OtherSubject", "Subject: New Caller/", "Subject: Returning Caller/X\r\n", {"Returning Caller/X"}},
        PrefixCase{"InnerBlanks", "Subject: New Caller/", "Subject:New \t Caller/Y\r\n", {"Y"}},
        PrefixCase{"GivesUpInsidePrefix", "Subject: New Caller/", "Subject: New Thing\r\n", {"Thing"}},
        PrefixCase{"LimitCountsAfterPrefix",
                   "Subject: New Caller/",
                   "Subject: New Caller/" + repeated(100, 'x') + "\r\nnext\r\n",
                   {repeated(79, 'x'), "next"}},
        PrefixCase{"WholeLineIsPrefix", "Subject: New Caller/", "Subject: New Caller/\r\nnext\r\n", {"", "next"}},
        PrefixCase{"BlankBeforeLineFeed", "From: ", "From: \nnext\r\n", {"", "next"}},
        PrefixCase{"CarriageReturnsInLine", "From: ", "From: A\rB\r\r\nnext\r\n", {"A\rB\r", "next"}},
        PrefixCase{"LineEndsInsidePrefix", "Subject: New Caller/", "Subject: New\r\nCaller/X\r\n", {"", "Caller/X"}},
        PrefixCase{"NulStopsSkipping", "From: ", std::string("Fr\0om: X\r\nnext\r\n", 16), {"", "next"}},
        PrefixCase{"EndOfLog", "Date: ", "Date: ", {}},
        PrefixCase{"EndOfFileByte",
                   "Date: ",
                   "Date:\x1A"
                   "01/01/93 10:00\r\n",
                   {}}),
    CaseName());

// A prefix that the end of a block cuts anywhere is matched on after more of
// the log has been read.
TEST(PrefixAcrossBlocks, MatchesWhereverTheBlockEnds)
{
    // The second line has four blanks where the prefix has one, so the block can also end within
    // the run.
    for (std::string_view line : {"From: JANE 12", "From:    JANE 12"}) {
        // start is the offset of the line. At block - 12 the first block holds all but the last
        // character of "From: JANE 12"; at block - 3 it ends after "Fro"; at block + 1 even the LF
        // before the line comes later.
        for (std::size_t start = block - 12; start <= block + 1; ++start) {
            OpenLog file(repeated(start - 1, 'a') + "\n" + std::string(line) + "\r\nnext\r\n");
            auto log = std::make_unique<LogReader>(file.fd());
            Line text;
            log->read_line(text);
            log->skip_prefix("From: ");
            log->read_line(text);
            EXPECT_EQ(text.view(), "JANE 12") << "line at " << start;
            log->read_line(text);
            EXPECT_EQ(text.view(), "next") << "line at " << start;
        }
    }
}

struct NumberCase {
    const char* text;
    std::int16_t number;
};

class LeadingNumber : public testing::TestWithParam<NumberCase> { };

TEST_P(LeadingNumber, ReadsTheNumberAtTheStart)
{
    EXPECT_EQ(leading_number(GetParam().text), GetParam().number) << '"' << GetParam().text << '"';
}

// Spaces and tabs may come first, then at most one sign, then digits at once; text after the
// digits is ignored, and no digits give 0. The value wraps to 16 bits: 65545 - 65536 = 9, -65527 +
// 65536 = 9, and 32768 becomes -32768. 4294967305, which is 2 to the 32nd plus 9, must wrap too
// and not stop at the limit of a wider type.
INSTANTIATE_TEST_SUITE_P(Cases, LeadingNumber,
                         testing::Values(NumberCase{"9", 9}, NumberCase{" 9", 9}, NumberCase{" \t 9", 9},
                                         NumberCase{"+9", 9}, NumberCase{"09", 9}, NumberCase{"9 Main Street", 9},
                                         NumberCase{"12abc", 12}, NumberCase{"-9", -9}, NumberCase{"65545", 9},
                                         NumberCase{"-65527", 9}, NumberCase{"4294967305", 9},
                                         NumberCase{"32767", 32767}, NumberCase{"32768", -32768}, NumberCase{"", 0},
                                         NumberCase{"   ", 0}, NumberCase{"x9", 0}, NumberCase{"- 9", 0},
                                         NumberCase{"+-9", 0}, NumberCase{"\v9", 0}, NumberCase{"\r9", 0}));

class CallerNumber : public testing::TestWithParam<NumberCase> { };

TEST_P(CallerNumber, ReadsTheNumberAfterTheLastBlank)
{
    EXPECT_EQ(caller_number(GetParam().text), GetParam().number) << '"' << GetParam().text << '"';
}

// Only a space counts as the last blank: BOB, tab, 12 has none, so the result is 0. In JOE, space,
// tab, 7 the number is read from behind the space, and the tab is passed over as leading white
// space. 65536 wraps to 0, the same result as for no number.
INSTANTIATE_TEST_SUITE_P(Cases, CallerNumber,
                         testing::Values(NumberCase{"JANE DOE 1234", 1234}, NumberCase{"From: 12", 12},
                                         NumberCase{"JOE 5 6", 6}, NumberCase{"JOE \t7", 7},
                                         NumberCase{"JOE -32768", -32768}, NumberCase{"JOE 65536", 0},
                                         NumberCase{"BOB", 0}, NumberCase{"BOB ", 0}, NumberCase{"12", 0},
                                         NumberCase{"BOB\t12", 0}, NumberCase{"BOB X", 0}, NumberCase{"", 0}));

}

// A record's lines are left in the buffer when the whole record fits there,
// and must stay valid until all of them are read.  The record is put at
// every position across the end of the first block, and across its middle,
// from where on the reader reads on before a record that does not end in
// the buffer: short, with a line that fits only once the buffer has been
// read on, and with a line longer than the buffer.  Each line is checked
// after the last one has been read.  The next record comes right after it,
// or after more lines than a read takes, so that a read made while a record
// is held would write over its lines.  One log serves every position: the
// reader starts where the descriptor stands, inside the line before the
// record.
TEST(HeldRecord, KeepsEveryLineOfARecordAcrossTheBlockEnd)
{
    const std::string heard = "Heard of us\r\n";
    // heard is 13 bytes, so this many lines come to more than block + 13 bytes, too many for one
    // read.
    const std::size_t later_lines = block / heard.size() + 2;
    std::string later;
    for (std::size_t i = 0; i < later_lines; ++i)
        later += heard;
    // The short record takes 136 bytes with its marker. A start 300 bytes before the middle or the
    // end of the block leaves it wholly before that place, and a start 8 bytes past puts it wholly
    // after.
    const std::size_t starts[][2] = {{block / 2 - 300, block / 2 + 8}, {block - 300, block + 8}};
    // Equals the largest start, so that before - start does not go below zero.
    const std::size_t before = block + 8;

    for (std::size_t long_line : {std::size_t{12}, block / 2 + 1, block + 100}) {
        const std::vector<std::string> sent = {
            "From: ANN LEE 12",       "To: SYSOP",   "Date: 1/2/93 10:00", "Subject: New Caller/HI", "", "TOWN, 12345",
            repeated(long_line, 'p'), "Heard of us", "Interests: chess"};
        std::vector<std::string> kept = sent;
        kept[6].resize(std::min(long_line, log_line_limit));
        std::string record = "9\r\n";
        for (const std::string& line : sent)
            record += line + "\r\n";

        for (bool far : {false, true}) {
            OpenLog file(repeated(before - 1, 'x') + "\n" + record + (far ? later : "") + "9\r\nFrom: BO 3\r\n");
            const std::uint64_t next_marker_line = 12 + (far ? later_lines : 0);
            for (const auto& [first, last] : starts) {
                for (std::size_t start = first; start <= last; ++start) {
                    // The record then begins start bytes into the first read: for block - 300 the
                    // descriptor moves to 308, which leaves block - 301 x's and an LF before the
                    // marker.
                    ASSERT_EQ(lseek(file.fd(), static_cast<off_t>(before - start), SEEK_SET),
                              static_cast<off_t>(before - start));
                    auto log = std::make_unique<LogReader>(file.fd());
                    std::uint64_t marker_line = 0;
                    ASSERT_TRUE(log->next_record(marker_line));
                    EXPECT_EQ(marker_line, 2u);
                    Line lines[record_lines];
                    for (Line& line : lines)
                        log->read_line(line);
                    for (std::size_t i = 0; i < record_lines; ++i)
                        ASSERT_EQ(lines[i].view(), kept[i])
                            << "record at " << start << ", line " << i << (far ? ", far from the next" : "");
                    ASSERT_TRUE(log->next_record(marker_line));
                    EXPECT_EQ(marker_line, next_marker_line);
                    log->skip_prefix("From: ");
                    log->read_line(lines[0]);
                    EXPECT_EQ(lines[0].view(), "BO 3");
                }
            }
        }
    }
}

namespace {

// The search for the next record looks at a line's first character before
// it reads the number there.  Each marker, written as the log may write it,
// comes after lines that are none, at every place across the end of the
// first block.
TEST(NextRecord, FindsEveryFormOfMarkerWhereverTheBlockEnds)
{
    // Each has the value 9 in 16 bits, as in -65527 + 65536 = 9; blanks, a plus sign or zeros
    // before it and text after it do not matter.
    const std::vector<std::string> markers = {"9",    " 9",         "\t9", "+9", "-65527",
                                              "0009", "9 and more", "09a", "9x", "9\t1"};
    // Eleven near misses: a letter first, an empty line, a CR as text, a sign with a blank after
    // it, and numbers that merely contain a 9.
    const std::string not_markers = "x9\r\nA 9\r\n\r\n\r\r\n8\r\n 19\r\n-9\r\n+ 9\r\n\tQ\r\n90\r\n99 x\r\n";
    for (const std::string& marker : markers) {
        // At block - 12 the longest marker, "9 and more", just fits into the block with its CR LF;
        // at block + 4 the block ends in the line before the marker, between 99 and its blank.
        for (std::size_t start = block - 12; start <= block + 4; ++start) {
            // The filler is shortened by what follows it, so that the marker begins at offset
            // start.
            std::string before = repeated(start - not_markers.size() - 1, 'x') + "\n" + not_markers;
            OpenLog file(before + marker + "\r\nFrom: ANN LEE 12\r\n");
            auto log = std::make_unique<LogReader>(file.fd());
            std::uint64_t marker_line = 0;
            ASSERT_TRUE(log->next_record(marker_line)) << marker << " at " << start;
            // One filler line and the eleven near misses come before it.
            EXPECT_EQ(marker_line, 13u) << marker << " at " << start;
            log->skip_prefix("From: ");
            Line line;
            log->read_line(line);
            EXPECT_EQ(line.view(), "ANN LEE 12") << marker << " at " << start;
            EXPECT_FALSE(log->next_record(marker_line));
        }
    }
}

}
