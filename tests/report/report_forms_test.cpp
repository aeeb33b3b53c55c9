#include "html_writer.h"
#include "json_writer.h"
#include "memory_file.h"
#include "part_printer.h"
#include "printable.h"
#include "report_beginning.h"
#include "sample_files.h"
#include "written.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Three blocks: a text line to escape and two answers; a folded question
// whose first answer passes 100%; an answer nobody was asked.  Then a
// header at the end of the file.
const std::string part_file = crlf_lines({
    "1", "Tom & \"Jerry\" <ask>", "   A. Yes, a lot", "   B. No", "&X",
    "2A", "   A. Many", "&x",
    "1", "   A. Nobody", "&X",
    "0",
});

std::tm march_15_1993()
{
    std::tm prepared{};
    prepared.tm_year = 93;
    prepared.tm_mon = 2;
    prepared.tm_mday = 15;
    prepared.tm_hour = 14;
    prepared.tm_min = 5;
    prepared.tm_sec = 9;
    return prepared;
}

std::unique_ptr<ReportState> sample_state(bool two_groups)
{
    auto state = std::make_unique<ReportState>();
    state->two_groups = two_groups;
    state->group_letter1 = 'M';
    state->group_letter2 = '\x82';
    AnswerTally& tally = state->tally;
    tally.add(1, 1, 1, 1, 3);
    tally.add(1, 1, 1, 2, 1);
    tally.add(1, 1, 1, respondents_cell, 4);
    tally.add(1, 1, 2, 1, 2);
    tally.add(1, 1, 3, 1, 3);
    tally.add(1, 1, 2, respondents_cell, 2);
    if (two_groups) {
        tally.add(2, 1, 2, 1, 1);
        tally.add(2, 1, 2, respondents_cell, 1);
    }
    return state;
}

// The heading and part 1 from file, in the form of Writer.
template <typename Writer>
std::string report(ReportState& state, const std::string& file)
{
    auto input = std::make_unique<TextInput>();
    return written([&](Output& out) {
        Writer writer(out);
        writer.report_begins(report_beginning(state, ReportHeading{march_15_1993(), 5}));
        input->attach(memory_file(file));
        auto failure = report_part_file(state, *input, writer, 1, "MULTIPLE.1");
        input->close();
        writer.report_ends(failure);
    });
}

// A run that stops before the heading, in state's mode.
template <typename Writer>
std::string failed_before_heading(const FatalError& failure, const ReportState& state = ReportState{})
{
    return written([&](Output& out) {
        Writer writer(out);
        writer.report_begins(report_beginning(state, std::nullopt));
        writer.report_ends(failure);
    });
}

// A percentage of 32800 stops the report at its answer line.
const std::string overflow_file = crlf_lines({"1", "Before", "   A. Boom", "After"});

std::unique_ptr<ReportState> overflow_state()
{
    auto state = std::make_unique<ReportState>();
    state->tally.add(1, 1, 1, 1, 328);
    state->tally.add(1, 1, 1, respondents_cell, 1);
    return state;
}

std::string after_body_start(const std::string& page)
{
    std::size_t body = page.find("<body>\r\n");
    return body == std::string::npos ? page : page.substr(body + 8);
}

TEST(JsonReport, OneGroup)
{
    EXPECT_EQ(report<JsonReportWriter>(*sample_state(false), part_file),
              "{\"prepared\": \"1993-03-15T14:05:09\", \"active_callers\": 5, \"groups\": [], \"parts\": [\r\n"
              " {\"file\": \"MULTIPLE.1\", \"questions\": [\r\n"
              "  {\"slot\": 1, \"slots\": 1, \"lines\": [\r\n"
              "   {\"text\": \"Tom & \\\"Jerry\\\" <ask>\"},\r\n"
              "   {\"answer\": \"A\", \"text\": \"Yes, a lot\", \"counts\": [3], \"percents\": [75]},\r\n"
              "   {\"answer\": \"B\", \"text\": \"No\", \"counts\": [1], \"percents\": [25]}], \"end_line\": true},\r\n"
              "  {\"slot\": 2, \"slots\": 2, \"lines\": [\r\n"
              "   {\"answer\": \"A\", \"text\": \"Many\", \"counts\": [5], \"percents\": [250]}], \"end_line\": true},\r\n"
              "  {\"slot\": 4, \"slots\": 1, \"lines\": [\r\n"
              "   {\"answer\": \"A\", \"text\": \"Nobody\", \"counts\": [0], \"percents\": [null]}], \"end_line\": true},\r\n"
              "  {\"slot\": 5, \"slots\": 0, \"lines\": [], \"end_line\": false}]}],\r\n"
              " \"error\": null}\r\n");
}

TEST(JsonReport, TwoGroups)
{
    EXPECT_EQ(printable(report<JsonReportWriter>(*sample_state(true), part_file)),
              printable("{\"prepared\": \"1993-03-15T14:05:09\", \"active_callers\": 5, \"groups\": [\"M\", \"é\"], "
                        "\"parts\": [\r\n"
                        " {\"file\": \"MULTIPLE.1\", \"questions\": [\r\n"
                        "  {\"slot\": 1, \"slots\": 1, \"lines\": [\r\n"
                        "   {\"text\": \"Tom & \\\"Jerry\\\" <ask>\"},\r\n"
                        "   {\"answer\": \"A\", \"text\": \"Yes, a lot\", \"counts\": [3, 0], \"percents\": [75, null]},\r\n"
                        "   {\"answer\": \"B\", \"text\": \"No\", \"counts\": [1, 0], \"percents\": [25, null]}], "
                        "\"end_line\": true},\r\n"
                        "  {\"slot\": 2, \"slots\": 2, \"lines\": [\r\n"
                        "   {\"answer\": \"A\", \"text\": \"Many\", \"counts\": [5, 1], \"percents\": [250, 100]}], "
                        "\"end_line\": true},\r\n"
                        "  {\"slot\": 4, \"slots\": 1, \"lines\": [\r\n"
                        "   {\"answer\": \"A\", \"text\": \"Nobody\", \"counts\": [0, 0], \"percents\": [null, null]}], "
                        "\"end_line\": true},\r\n"
                        "  {\"slot\": 5, \"slots\": 0, \"lines\": [], \"end_line\": false}]}],\r\n"
                        " \"error\": null}\r\n"));
}

TEST(JsonReport, NoPartFile)
{
    ReportState state;
    EXPECT_EQ(written([&](Output& out) {
                  JsonReportWriter writer(out);
                  writer.report_begins(report_beginning(state, ReportHeading{march_15_1993(), 0}));
                  writer.report_ends(std::nullopt);
              }),
              "{\"prepared\": \"1993-03-15T14:05:09\", \"active_callers\": 0, \"groups\": [], \"parts\": [],\r\n"
              " \"error\": null}\r\n");
}

TEST(JsonReport, FailureClosesWhatIsOpen)
{
    EXPECT_EQ(report<JsonReportWriter>(*overflow_state(), overflow_file),
              "{\"prepared\": \"1993-03-15T14:05:09\", \"active_callers\": 5, \"groups\": [], \"parts\": [\r\n"
              " {\"file\": \"MULTIPLE.1\", \"questions\": [\r\n"
              "  {\"slot\": 1, \"slots\": 1, \"lines\": [\r\n"
              "   {\"text\": \"Before\"}], \"end_line\": false}]}],\r\n"
              " \"error\": {\"class\": \"REAL math overflow \", \"file\": null, \"code\": 2101, \"status\": null, "
              "\"reason\": \"percentage above 32767\"}}\r\n");
}

TEST(JsonReport, FailureBeforeTheHeading)
{
    EXPECT_EQ(failed_before_heading<JsonReportWriter>(open_failure("MEMBERS", ENOENT)),
              "{\"prepared\": null, \"active_callers\": null, \"groups\": [], \"parts\": [],\r\n"
              " \"error\": {\"class\": \"File not found\", \"file\": \"MEMBERS\", \"code\": 1032, \"status\": 2, "
              "\"reason\": \"No such file or directory\"}}\r\n");
    // In two-group mode the letters of MENUS are known before MEMBERS is read.
    std::string document = failed_before_heading<JsonReportWriter>(open_failure("MEMBERS", ENOENT),
                                                                   *sample_state(true));
    EXPECT_TRUE(document.starts_with(
        "{\"prepared\": null, \"active_callers\": null, \"groups\": [\"M\", \"é\"], \"parts\": [],\r\n"))
        << printable(document);
}

TEST(HtmlReport, TwoGroups)
{
    const std::string keys[] = {"<span class=\"group\"><span class=\"key group1\"></span>M</span>",
                                "<span class=\"group\"><span class=\"key group2\"></span>é</span>"};
    const std::string head = "<thead><tr><th colspan=\"2\"></th><th colspan=\"2\">" + keys[0]
                             + "</th><th colspan=\"2\">" + keys[1] + "</th><th></th></tr></thead>\r\n";
    EXPECT_EQ(printable(after_body_start(report<HtmlReportWriter>(*sample_state(true), part_file))),
              printable("<header>\r\n<h1>TALVORK report</h1>\r\n"
                        "<p>Prepared <time datetime=\"1993-03-15T14:05:09\">1993-03-15 at 14:05:09</time></p>\r\n"
                        "<p><span class=\"active-callers\">5</span> active callers</p>\r\n"
                        "<p class=\"legend\">Groups: " + keys[0] + " " + keys[1] + "</p>\r\n"
                        "</header>\r\n"
                        "<section class=\"part\">\r\n<h2>MULTIPLE.1</h2>\r\n"
                        "<div class=\"question\" data-slot=\"1\" data-slots=\"1\">\r\n"
                        "<p class=\"line\">Tom &amp; &quot;Jerry&quot; &lt;ask&gt;</p>\r\n"
                        "<table class=\"answers\">\r\n" + head + "<tbody>\r\n"
                        "<tr class=\"answer\"><td class=\"letter\">A.</td><td class=\"text\">Yes, a lot</td>"
                        "<td class=\"count\">3</td><td class=\"percent\">75%</td>"
                        "<td class=\"count\">0</td><td class=\"percent\">0%</td><td class=\"bars\">"
                        "<div class=\"bar group1\" style=\"width: 75%\"></div>"
                        "<div class=\"bar group2\" style=\"width: 0%\"></div></td></tr>\r\n"
                        "<tr class=\"answer\"><td class=\"letter\">B.</td><td class=\"text\">No</td>"
                        "<td class=\"count\">1</td><td class=\"percent\">25%</td>"
                        "<td class=\"count\">0</td><td class=\"percent\">0%</td><td class=\"bars\">"
                        "<div class=\"bar group1\" style=\"width: 25%\"></div>"
                        "<div class=\"bar group2\" style=\"width: 0%\"></div></td></tr>\r\n"
                        "</tbody>\r\n</table>\r\n</div>\r\n"
                        "<div class=\"question\" data-slot=\"2\" data-slots=\"2\">\r\n"
                        "<table class=\"answers\">\r\n" + head + "<tbody>\r\n"
                        "<tr class=\"answer\"><td class=\"letter\">A.</td><td class=\"text\">Many</td>"
                        "<td class=\"count\">5</td><td class=\"percent\">250%</td>"
                        "<td class=\"count\">1</td><td class=\"percent\">100%</td><td class=\"bars\">"
                        "<div class=\"bar group1\" style=\"width: 100%\"></div>"
                        "<div class=\"bar group2\" style=\"width: 100%\"></div></td></tr>\r\n"
                        "</tbody>\r\n</table>\r\n</div>\r\n"
                        "<div class=\"question\" data-slot=\"4\" data-slots=\"1\">\r\n"
                        "<table class=\"answers\">\r\n" + head + "<tbody>\r\n"
                        "<tr class=\"answer\"><td class=\"letter\">A.</td><td class=\"text\">Nobody</td>"
                        "<td class=\"count\">0</td><td class=\"percent\">0%</td>"
                        "<td class=\"count\">0</td><td class=\"percent\">0%</td><td class=\"bars\">"
                        "<div class=\"bar group1\" style=\"width: 0%\"></div>"
                        "<div class=\"bar group2\" style=\"width: 0%\"></div></td></tr>\r\n"
                        "</tbody>\r\n</table>\r\n</div>\r\n"
                        "<div class=\"question\" data-slot=\"5\" data-slots=\"0\">\r\n</div>\r\n"
                        "</section>\r\n</body>\r\n</html>\r\n"));
}

TEST(HtmlReport, OneGroupPercentageLeftBlank)
{
    std::string page = report<HtmlReportWriter>(*sample_state(false), part_file);
    EXPECT_NE(page.find("<tr class=\"answer\"><td class=\"letter\">A.</td><td class=\"text\">Nobody</td>"
                        "<td class=\"count\">0</td><td class=\"percent\"></td><td class=\"bars\">"
                        "<div class=\"bar group1\" style=\"width: 0%\"></div></td></tr>\r\n"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("class=\"legend\""), std::string::npos);
}

TEST(HtmlReport, FailureEndsThePageWithTheErrorReport)
{
    EXPECT_EQ(after_body_start(report<HtmlReportWriter>(*overflow_state(), overflow_file)),
              "<header>\r\n<h1>TALVORK report</h1>\r\n"
              "<p>Prepared <time datetime=\"1993-03-15T14:05:09\">1993-03-15 at 14:05:09</time></p>\r\n"
              "<p><span class=\"active-callers\">5</span> active callers</p>\r\n"
              "</header>\r\n"
              "<section class=\"part\">\r\n<h2>MULTIPLE.1</h2>\r\n"
              "<div class=\"question\" data-slot=\"1\" data-slots=\"1\">\r\n"
              "<p class=\"line\">Before</p>\r\n"
              "</div>\r\n</section>\r\n"
              "<pre class=\"error\">\r\n"
              "? Error: REAL math overflow \r\n"
              "  Error Code 2101\r\n"
              "  TALVORK\r\n"
              "</pre>\r\n</body>\r\n</html>\r\n");
}

TEST(HtmlReport, FailureBeforeTheHeading)
{
    std::string page = failed_before_heading<HtmlReportWriter>(open_failure("MEMBERS", ENOENT));
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n")) << page;
    EXPECT_EQ(after_body_start(page),
              "<pre class=\"error\">\r\n"
              "? Error: File not found error in file MEMBERS\r\n"
              "  Error Code 1032, Status  0002\r\n"
              "  TALVORK: MEMBERS: No such file or directory\r\n"
              "</pre>\r\n</body>\r\n</html>\r\n");
}

}
