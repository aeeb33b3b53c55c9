#include "fault_support.h"

#include <csignal>
#include <filesystem>
#include <iterator>
#include <regex>

namespace {

const std::string program_emulator = PROGRAM_EMULATOR;
const std::filesystem::path examples_directory = EXAMPLES_DIRECTORY;
constexpr bool programs_sanitized = PROGRAMS_SANITIZED;

// Runs script with bash in directory, "$@" being program and arguments.
ProgramResult run_in_bash(const std::string& script, const std::string& program,
                          const std::vector<std::string>& arguments, const FixtureDirectory& directory)
{
    std::vector<std::string> words{"-c", script, "bash", program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return run_program("/bin/bash", words, directory.path());
}

class HostLimits : public testing::Test {
protected:
    void SetUp() override
    {
        // The limits and the signal would reach the emulator, not the program.
        if (!program_emulator.empty())
            GTEST_SKIP() << "the programs run through " << program_emulator;
    }
};

// A report of 1.5 MB, far more than a pipe and the output buffer hold, so
// that TALVORK is still writing when head has gone.
const std::string long_questionnaire =
    "1\r\n" + repeated_text("A line of text that the report prints as it is.\r\n", 30000);

// The MEMBERS note was known before the report's first byte, and the run
// that SIGPIPE ends has said it.
TEST_F(HostLimits, ANoteIsOutBeforeASignalEndsTheRun)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", member_record('M', 'T', {{1, "A"}}) + "\n");
    directory.write("MULTIPLE.1", long_questionnaire);
    ProgramResult result =
        run_in_bash("\"$@\" | head -1 > /dev/null; exit \"${PIPESTATUS[0]}\"", talvork_program, {}, directory);
    EXPECT_EQ(result.status, 128 + SIGPIPE);
    EXPECT_EQ(result.errors, "TALVORK: MEMBERS: lines end in LF without CR; this program reads CR LF line ends\n");
}

struct StackCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string file;
    std::string contents;
    std::string output = {};  // of the log tools; the report is checked by its lines
};

class SmallStack : public HostLimits, public testing::WithParamInterface<StackCase> { };

// The programs keep their buffers in static storage: a stack of 200 KiB is
// plenty, half what the log tools' reader and two Outputs took on it.
TEST_P(SmallStack, IsEnough)
{
    const StackCase& c = GetParam();
    FixtureDirectory directory;
    directory.write(c.file, c.contents);
    ProgramResult result = run_in_bash("ulimit -s 200 && exec \"$@\"", c.program, c.arguments, directory);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    if (c.program == talvork_program)
        expect_report(result.output, crlf_lines({"0 active callers", ""}));
    else
        EXPECT_EQ(result.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SmallStack,
    testing::Values(StackCase{"Report", talvork_program, {}, "MEMBERS", ""},
                    StackCase{"Export", ncexport_program, {}, "realname", jane, jane_export},
                    StackCase{"CsvExport",
                              ncexport_program,
                              {"--csv"},
                              "realname",
                              "",
                              "name,caller,date,detail1,detail2,detail3,detail4,subject,status\r\n"},
                    StackCase{"List", nclist_program, {}, "realname", jane + jane, jane_list + jane_list}),
    CaseName());

// Where an output holds the time of the run, which two runs may not share:
// the first line of TALVORK's report, the time element of its page.
enum class TimeOfRun { none, first_line, page_time };

struct AddressSpaceCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    void (*write_files)(const FixtureDirectory&);
    TimeOfRun time = TimeOfRun::none;
    // By hand, after the report's first line; empty where only the
    // unlimited run's is held to.
    std::string output = {};
};

class SmallAddressSpace : public HostLimits, public testing::WithParamInterface<AddressSpaceCase> {
protected:
    void SetUp() override
    {
        HostLimits::SetUp();
        // AddressSanitizer reserves terabytes for its shadow memory at start.
        if (programs_sanitized)
            GTEST_SKIP() << "the sanitizers' programs cannot start in a small address space";
    }
};

std::string after_first_line(const std::string& output)
{
    std::size_t end = output.find("\r\n");
    return end == std::string::npos ? output : output.substr(end + 2);
}

// The page with its time element, which must be there in its form, taken
// out.
std::string without_page_time(const std::string& page)
{
    static const std::regex time(R"(<time datetime="[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}">)"
                                 R"([0-9]{4}-[0-9]{2}-[0-9]{2} at [0-9]{2}:[0-9]{2}:[0-9]{2}</time>)");
    EXPECT_EQ(std::distance(std::sregex_iterator(page.begin(), page.end(), time), std::sregex_iterator()), 1)
        << "one time element in the page";
    return std::regex_replace(page, time, "<time>");
}

// 8 MiB of address space hold the C and C++ libraries and the programs'
// fixed buffers, and no more: TALVORK's threaded count and the log tools'
// threaded scan take their memory only when they run, and run on fewer
// threads, or in one sequential read, where there is too little.  The small stack lets a few threads start
// there.
TEST_P(SmallAddressSpace, IsEnoughForTheWholeRun)
{
    const AddressSpaceCase& c = GetParam();
    FixtureDirectory directory;
    c.write_files(directory);
    ProgramResult unlimited = run_program(c.program, c.arguments, directory.path(), "", "");
    ProgramResult limited =
        run_in_bash("ulimit -s 256 && ulimit -v 8192 && exec \"$@\"", c.program, c.arguments, directory);
    EXPECT_EQ(unlimited.status, 0);
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.errors, unlimited.errors);
    using enum TimeOfRun;
    if (c.time == first_line)
        expect_report(limited.output, after_first_line(unlimited.output));
    else if (c.time == page_time)
        EXPECT_EQ(without_page_time(limited.output), without_page_time(unlimited.output));
    else
        EXPECT_EQ(limited.output, unlimited.output);
    if (!c.output.empty()) {
        EXPECT_EQ(c.time == first_line ? after_first_line(unlimited.output) : unlimited.output, c.output);
    }
}

void no_files(const FixtureDirectory&) { }

void example_files(const FixtureDirectory& directory)
{
    for (const auto& entry : std::filesystem::directory_iterator(examples_directory))
        if (entry.path().extension() != ".png")
            directory.write(entry.path().filename().string(), contents_of_file(entry.path()));
}

// 24 MiB, the least that TALVORK counts in threads: 96 blocks of 1,024
// records of 256 bytes with their line ends, of which two are active, one
// of each group.  Every 1 MiB chunk starts on a record.
void members_counted_in_threads(const FixtureDirectory& directory)
{
    std::string inactive = crlf_lines({member_record('M', 'F', {{1, "A"}})});
    std::string block = two_members + repeated_text(inactive, 1022);
    directory.write("MEMBERS", repeated_text(block, 96));
    directory.write("MENUS", crlf_lines({"GROUPS", "MF"}));
    directory.write("MULTIPLE.1", questionnaire);
}

// A log of 2.8 MB, read in many blocks.
void long_log(const FixtureDirectory& directory)
{
    directory.write("realname", repeated_text(jane, 20000));
}

// A log of 8.6 MB, which the log tools scan in as many threads as there are
// processors, up to 12.
void log_scanned_in_threads(const FixtureDirectory& directory)
{
    directory.write("realname", repeated_text(jane, 56000));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SmallAddressSpace,
    testing::Values(
        AddressSpaceCase{"ReportVersion", talvork_program, {"--version"}, no_files},
        AddressSpaceCase{"ExampleReport", talvork_program, {}, example_files, TimeOfRun::first_line},
        AddressSpaceCase{"ExamplePage", talvork_program, {"/2", "--html"}, example_files, TimeOfRun::page_time},
        AddressSpaceCase{"ThreadedCount",
                         talvork_program,
                         {},
                         members_counted_in_threads,
                         TimeOfRun::first_line,
                         crlf_lines({"192 active callers", "", "", "*** MULTIPLE.1 ***", "", "Do you like the board?",
                                     "  96  50%   A. Yes", "  96  50%   B. No", ""})},
        AddressSpaceCase{"ThreadedCountInTwoGroups",
                         talvork_program,
                         {"/2"},
                         members_counted_in_threads,
                         TimeOfRun::first_line,
                         crlf_lines({"192 active callers", "", "", "*** MULTIPLE.1 ***", "", "Do you like the board?",
                                     "  96M/100%   0F/ 0%    A. Yes", "   0M/ 0%   96F/100%   B. No", ""})},
        AddressSpaceCase{"ExampleExport", ncexport_program, {}, example_files},
        AddressSpaceCase{"ExampleJsonExport", ncexport_program, {"--json"}, example_files},
        AddressSpaceCase{"ExampleList", nclist_program, {}, example_files},
        AddressSpaceCase{"LongExport",
                         ncexport_program,
                         {"--csv"},
                         long_log,
                         TimeOfRun::none,
                         "name,caller,date,detail1,detail2,detail3,detail4,subject,status\r\n"
                             + repeated_text("JANE DOE,1234,03/15/93,first detail,second detail,third detail,fourth "
                                             "detail,FIRST CALL,NEW\r\n",
                                             20000)},
        AddressSpaceCase{"LongList", nclist_program, {}, long_log, TimeOfRun::none, repeated_text(jane_list, 20000)},
        AddressSpaceCase{"ThreadedExport",
                         ncexport_program,
                         {},
                         log_scanned_in_threads,
                         TimeOfRun::none,
                         repeated_text(jane_export, 56000)},
        AddressSpaceCase{"ThreadedList",
                         nclist_program,
                         {},
                         log_scanned_in_threads,
                         TimeOfRun::none,
                         repeated_text(jane_list, 56000)}),
    CaseName());

}
