/*
 * Checks the reading of a part file in three steps: the number on a header line, the telling apart
 * of answer and end lines, and the events that report_part_file sends to a ReportWriter. The first
 * two are tables of single texts. For the third, EventLog turns the events into lines of text, and
 * comparing the whole log fixes their order as well as their contents. The last suite makes a read
 * fail to see where the loss is told.
 */
#include "case_name.h"
#include "memory_file.h"
#include "part_printer.h"
#include "printable.h"
#include "sample_files.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct HeaderCase {
    std::string text;  // with its kind letter already removed
    std::optional<int> slots;
};

// GoogleTest calls this to show a case, and finds it only while it stays in the namespace of its
// type.
void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << '"' << printable(c.text) << '"';
}

class HeaderNumber : public testing::TestWithParam<HeaderCase> { };

TEST_P(HeaderNumber, Reads)
{
    EXPECT_EQ(header_number(GetParam().text), GetParam().slots) << '"' << GetParam().text << '"';
}

// Blanks and tabs may surround the number but not split it. An empty text is no number, while
// blanks or a lone sign read as 0. The limits are -32767 and 32767; 4294967299 is 2 to the 32nd
// plus 3 and would come out as 3 if it wrapped round in 32 bits. In base#digits the base goes from
// 2 to 36 and each digit must be below it: 16#1F is 1 * 16 + 15 = 31, 2#12 is refused, and 16#8000
// is 32768, one too large.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderNumber,
    testing::Values(HeaderCase{"3", 3}, HeaderCase{"0", 0}, HeaderCase{"007", 7}, HeaderCase{"  3", 3},
                    HeaderCase{"\t3\t ", 3}, HeaderCase{"3 ", 3}, HeaderCase{"+3", 3}, HeaderCase{"-3", -3},
                    HeaderCase{" -3 ", -3}, HeaderCase{"", std::nullopt}, HeaderCase{" ", 0}, HeaderCase{"\t", 0},
                    HeaderCase{"+", 0}, HeaderCase{"-", 0}, HeaderCase{" - ", 0}, HeaderCase{"3x", std::nullopt},
                    HeaderCase{"3 7", std::nullopt}, HeaderCase{"- 3", std::nullopt}, HeaderCase{"+-3", std::nullopt},
                    HeaderCase{"3-", std::nullopt}, HeaderCase{"32767", 32767}, HeaderCase{"-32767", -32767},
                    HeaderCase{"32768", std::nullopt}, HeaderCase{"-32768", std::nullopt},
                    HeaderCase{"99999999999999999999", std::nullopt}, HeaderCase{"4294967299", std::nullopt},
                    HeaderCase{"16#1F", 31}, HeaderCase{"16#1f", 31}, HeaderCase{"2#11", 3}, HeaderCase{"-2#11", -3},
                    HeaderCase{"36#Z", 35}, HeaderCase{" 8#17 ", 15}, HeaderCase{"16#7FFF", 32767},
                    HeaderCase{"16#8000", std::nullopt}, HeaderCase{"2#12", std::nullopt},
                    HeaderCase{"1#0", std::nullopt}, HeaderCase{"37#1", std::nullopt}, HeaderCase{"16#", std::nullopt},
                    HeaderCase{"#1", std::nullopt}, HeaderCase{"16 #1", std::nullopt},
                    HeaderCase{"16# 1", std::nullopt}, HeaderCase{"16#1#1", std::nullopt}));

struct LineKindCase {
    std::string line;
    bool answer;
    bool end;
    // Of an answer line.
    char letter = '\0';
    std::string text = {};
};

void PrintTo(const LineKindCase& c, std::ostream* os)
{
    *os << '"' << printable(c.line) << '"';
}

class LineKind : public testing::TestWithParam<LineKindCase> { };

TEST_P(LineKind, IsRecognised)
{
    std::optional<AnswerLine> answer = split_answer_line(GetParam().line);
    EXPECT_EQ(answer.has_value(), GetParam().answer) << '"' << GetParam().line << '"';
    // The EXPECT above lets the test run on after a mismatch, so the optional must be checked
    // before it is read.
    if (answer) {
        EXPECT_EQ(answer->line, GetParam().line);
        EXPECT_EQ(answer->letter, GetParam().letter);
        EXPECT_EQ(answer->text, GetParam().text);
    }
    EXPECT_EQ(is_end_line(GetParam().line), GetParam().end) << '"' << GetParam().line << '"';
}

// An answer line is exactly three blanks, a letter from A to Y, a full stop and one blank. What
// follows is its text, byte for byte: a second blank belongs to it, and it may be empty. @ and Z
// are the neighbours of the letter range. An end line needs only &X or &x at its start.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineKind,
    testing::Values(LineKindCase{"   A. Yes", true, false, 'A', "Yes"}, LineKindCase{"   Y. ", true, false, 'Y', ""},
                    LineKindCase{"   A. ", true, false, 'A', ""},
                    LineKindCase{"   C.  two  blanks ", true, false, 'C', " two  blanks "},
                    LineKindCase{"   B. \x82\t& <b>", true, false, 'B', "\x82\t& <b>"},
                    LineKindCase{"   A.", false, false}, LineKindCase{"   Z. Maybe", false, false},
                    LineKindCase{"   a. yes", false, false}, LineKindCase{"  A. Yes", false, false},
                    LineKindCase{"\t  A. Yes", false, false}, LineKindCase{"   A.\tYes", false, false},
                    LineKindCase{"   A, Yes", false, false}, LineKindCase{"    A. Yes", false, false},
                    LineKindCase{"   @. Yes", false, false}, LineKindCase{"&X", false, true},
                    LineKindCase{"&x", false, true}, LineKindCase{"&Xtra", false, true},
                    LineKindCase{"&", false, false}, LineKindCase{"& X", false, false},
                    LineKindCase{"X&", false, false}, LineKindCase{"&Y", false, false},
                    LineKindCase{"", false, false}));

// What a writer is told, one event a line.
class EventLog : public ReportWriter {
public:
    void report_begins(const ReportBeginning&) override { }
    void part_begins(std::string_view file) override { log_ += "part " + std::string(file) + "\n"; }
    void question_begins(std::int64_t slot, int slots) override
    {
        log_ += "question " + std::to_string(slot) + " " + std::to_string(slots) + "\n";
    }
    void text_line(std::string_view line) override { log_ += "text " + std::string(line) + "\n"; }
    void answer_line(const AnswerLine& answer, const AnswerNumbers& numbers) override
    {
        log_ += "answer " + std::string(1, answer.letter) + " " + std::to_string(numbers.counts[0]) + "\n";
    }
    void question_ends(bool closed_by_end_line) override
    {
        log_ += closed_by_end_line ? "end line\n" : "no end line\n";
    }
    void part_ends() override { log_ += "part ends\n"; }
    void part_lost(const PartLoss& loss) override
    {
        log_ += "lost " + std::to_string(loss.part) + " " + std::strerror(loss.host_error) + " after "
            + std::to_string(loss.lines_read) + " lines\n";
    }
    void report_ends(const std::optional<FatalError>&) override { }

    const std::string& log() const { return log_; }

private:
    std::string log_;
};

struct EventsCase {
    const char* name;
    std::vector<std::string> lines;
    std::string events;
    bool failure = false;
};

void PrintTo(const EventsCase& c, std::ostream* os)
{
    *os << c.name;
}

class PartEvents : public testing::TestWithParam<EventsCase> { };

// Whatever stops a section, each question and the part that began are
// told to end.
TEST_P(PartEvents, EveryBeginningHasItsEnd)
{
    auto state = std::make_unique<ReportState>();
    // Part 1, slot 2, letter A: 328 of 1, a percentage too large.
    state->tally.add(1, 1, 2, 1, 328);
    // 328 * 100 / 1 is 32800, just above 32767, the largest signed 16-bit number. Only the
    // overflow case has an answer A in slot 2; the A in end_lines stands in slot 1, where nothing
    // was added, and logs 0.
    state->tally.add(1, 1, 2, respondents_cell, 1);
    auto input = std::make_unique<TextInput>();
    input->attach(memory_file(crlf_lines(GetParam().lines)));
    EventLog writer;
    auto failure = report_part_file(*state, *input, writer, 1, "MULTIPLE.1");
    input->close();
    EXPECT_EQ(writer.log(), GetParam().events);
    EXPECT_EQ(failure.has_value(), GetParam().failure);
}

// In the overflow case neither the failing answer nor the line after it is told, but the question
// and the part still end before the failure is returned. A header that is no number, such as 3x,
// ends the section without a failure. An empty file gives no events, not even a part's beginning.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartEvents,
    testing::Values(
        EventsCase{"end_lines",
                   {"1", "Text", "   A. Yes", "&X", "0"},
                   "part MULTIPLE.1\nquestion 1 1\ntext Text\nanswer A 0\nend line\nquestion 2 0\nno end line\n"
                   "part ends\n"},
        EventsCase{"to_the_end_of_the_file",
                   {"2", "Text"},
                   "part MULTIPLE.1\nquestion 1 2\ntext Text\nno end line\npart ends\n"},
        EventsCase{
            "header_no_number", {"1", "&x", "3x", "Never"}, "part MULTIPLE.1\nquestion 1 1\nend line\npart ends\n"},
        EventsCase{"overflow",
                   {"1", "&X", "1", "Before", "   A. Boom", "After"},
                   "part MULTIPLE.1\nquestion 1 1\nend line\nquestion 2 1\ntext Before\nno end line\npart ends\n",
                   true},
        EventsCase{"empty_file", {}, ""}),
    CaseName());

struct LossCase {
    const char* name;
    std::string bytes;  // what comes before the read that fails
    std::string events;
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.name;
}

class PartLossEvents : public testing::TestWithParam<LossCase> { };

// A read that fails is told as the part's loss, with the lines read whole
// before it: where the section ends, or in its place when nothing of the
// file came.  A failure after the section's end is never met.
TEST_P(PartLossEvents, ToldWhereTheSectionEnds)
{
    auto state = std::make_unique<ReportState>();
    FailingRead file(GetParam().bytes);
    auto input = std::make_unique<TextInput>();
    input->attach(file.descriptor());
    EventLog writer;
    auto failure = report_part_file(*state, *input, writer, 2, "MULTIPLE.2");
    input->close();
    EXPECT_EQ(writer.log(), GetParam().events);
    // A failed read reaches the writer as an event and is not returned as a failure.
    EXPECT_FALSE(failure);
}

// EventLog takes this wording from strerror, so the expected logs depend on the platform's text
// for the error.
const std::string lost_after = "lost 2 Resource temporarily unavailable after ";

// A line counts once its line feed has come: Text\r is neither told nor counted, which leaves 1
// line, while Text\r\n is told and makes 2. The loss comes after the question's end and before the
// part's end. When no byte came, it stands alone. The header none ends the section first, so the
// failing read leaves no trace.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartLossEvents,
    testing::Values(
        LossCase{"at_the_start", "", lost_after + "0 lines\n"},
        LossCase{"inside_the_header", "1", "part MULTIPLE.2\n" + lost_after + "0 lines\npart ends\n"},
        LossCase{"inside_a_text_line", "1\r\nTex",
                 "part MULTIPLE.2\nquestion 1 1\nno end line\n" + lost_after + "1 lines\npart ends\n"},
        LossCase{"between_carriage_return_and_line_feed", "1\r\nText\r",
                 "part MULTIPLE.2\nquestion 1 1\nno end line\n" + lost_after + "1 lines\npart ends\n"},
        LossCase{"after_a_text_line", "1\r\nText\r\n",
                 "part MULTIPLE.2\nquestion 1 1\ntext Text\nno end line\n" + lost_after + "2 lines\npart ends\n"},
        LossCase{"after_an_end_line", "1\r\n   A. Yes\r\n&X\r\n",
                 "part MULTIPLE.2\nquestion 1 1\nanswer A 0\nend line\n" + lost_after + "3 lines\npart ends\n"},
        LossCase{"after_a_header_that_is_no_number", "1\r\n&X\r\nnone\r\n",
                 "part MULTIPLE.2\nquestion 1 1\nend line\npart ends\n"}),
    CaseName());

}
