// Runs on files of 100 MB: lines far longer than any buffer, and the peak
// memory of each program, which must not grow with its input.

#include "fault_support.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::size_t hundred_megabytes = 100 << 20;

// Writes head, then pattern over and over up to size bytes in all.
void write_large(const FixtureDirectory& directory, const std::string& name, const std::string& head,
                 const std::string& pattern, std::size_t size)
{
    std::string block;
    while (block.size() < (1 << 20))
        block += pattern;
    std::ofstream file(directory.path() / name, std::ios::binary | std::ios::trunc);
    file.write(head.data(), static_cast<std::streamsize>(head.size()));
    for (std::size_t written = head.size(); written < size;) {
        std::size_t count = std::min(block.size(), size - written);
        file.write(block.data(), static_cast<std::streamsize>(count));
        written += count;
    }
    if (!file)
        throw std::runtime_error("cannot write " + name);
}

// Generous enough for a sanitizer build on a small machine, and far below
// what a program that hangs would take.
constexpr double time_limit = 120.0;

TEST(HundredMegabytesWithoutLineEnd, MembersHoldOneRecord)
{
    FixtureDirectory directory;
    write_large(directory, "MEMBERS", member_record('M', 'T', {{1, "A"}}), "x", hundred_megabytes);
    directory.write("MULTIPLE.1", questionnaire);
    TimedRun run = run_keeping_inputs(talvork_program, {}, directory);
    expect_report(run.result.output,
                  crlf_lines({"1 active callers", "", "", "*** MULTIPLE.1 ***", "", "Do you like the board?",
                              "   1 100%   A. Yes", "   0   0%   B. No", ""}));
    EXPECT_EQ(run.result.status, 0);
    EXPECT_LT(run.seconds, time_limit);
}

// The one line is a header of blanks, the number 0, and nothing follows it.
TEST(HundredMegabytesWithoutLineEnd, PartFileHoldsOneHeader)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", two_members);
    write_large(directory, "MULTIPLE.1", "", " ", hundred_megabytes);
    TimedRun run = run_keeping_inputs(talvork_program, {}, directory);
    expect_report(run.result.output, crlf_lines({"2 active callers", "", "", "*** MULTIPLE.1 ***", ""}));
    EXPECT_EQ(run.result.status, 0);
    EXPECT_LT(run.seconds, time_limit);
}

// The last line is a marker of 100 MB; the record after it is cut short by
// the end of the log, so it has no caller number.
TEST(HundredMegabytesWithoutLineEnd, LogEndsInAMarker)
{
    FixtureDirectory directory;
    write_large(directory, "realname", jane + "9", " ", hundred_megabytes);
    TimedRun exported = run_keeping_inputs(ncexport_program, {}, directory);
    EXPECT_EQ(exported.result.output, jane_export);
    EXPECT_EQ(exported.result.errors, "ncexport: realname:11: record without a caller number left out\n");
    EXPECT_EQ(exported.result.status, 0);
    EXPECT_LT(exported.seconds, time_limit);
    TimedRun listed = run_keeping_inputs(nclist_program, {}, directory);
    EXPECT_EQ(listed.result.output, jane_list);
    EXPECT_EQ(listed.result.errors, "nclist: realname:11: record without a caller number left out\n");
    EXPECT_EQ(listed.result.status, 0);
    EXPECT_LT(listed.seconds, time_limit);
}

struct MemoryCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    // Writes the program's input files with the large file of the given size.
    void (*write_files)(const FixtureDirectory&, std::size_t);
    // The size held to 100 MB: MEMBERS from 24 MiB on is counted in threads,
    // whose buffers take the same memory on any larger file, and a log from
    // 2 MiB on scanned in threads, whose memory is the same on any log that
    // fills all their chunks in flight, 12 MiB or more.
    std::size_t small_size = 1000;
};

class ConstantMemory : public testing::TestWithParam<MemoryCase> { };

TEST_P(ConstantMemory, PeakOnOneHundredMegabytesIsWithinOneMebibyteOfASmallInput)
{
    const MemoryCase& c = GetParam();
    FixtureDirectory tiny;
    FixtureDirectory large;
    c.write_files(tiny, c.small_size);
    c.write_files(large, hundred_megabytes);
    // What the programs write goes to /dev/null, so that only their own
    // memory is measured.
    ProgramResult on_tiny = run_program(c.program, c.arguments, tiny.path(), "/dev/null");
    ProgramResult on_large = run_program(c.program, c.arguments, large.path(), "/dev/null");
    EXPECT_EQ(on_tiny.status, 0);
    EXPECT_EQ(on_large.status, 0);
    // Under an emulator the peak is the emulator's too, and its own memory
    // differs by more from one run to another (qemu-arm, MEMBERS counted in
    // threads: 1,152 KiB once); memory that grew with the file would still
    // be tens of megabytes past either bound.
    const long slack_kib = std::string_view(PROGRAM_EMULATOR).empty() ? 1024 : 2048;
    EXPECT_LE(on_large.peak_kib - on_tiny.peak_kib, slack_kib)
        << "peak " << on_tiny.peak_kib << " KiB on " << c.small_size << " bytes, " << on_large.peak_kib
        << " KiB on 100 MB";
}

void members_of_size(const FixtureDirectory& directory, std::size_t size)
{
    directory.write("MENUS", crlf_lines({"GROUPS", "MF"}));
    std::string answers;
    for (int i = 0; i < 150; ++i)
        answers += static_cast<char>('A' + i % 26);
    write_large(directory, "MEMBERS", "",
                crlf_lines({member_record('M', 'T', {{1, answers}}), member_record('F', 'T', {{1, answers}})}), size);
    directory.write("MULTIPLE.1", questionnaire);
}

void part_file_of_size(const FixtureDirectory& directory, std::size_t size)
{
    directory.write("MEMBERS", two_members);
    write_large(directory, "MULTIPLE.1", "", crlf_lines({"1", "A question", "   A. Yes", "   B. No", "&X"}), size);
}

void log_of_size(const FixtureDirectory& directory, std::size_t size)
{
    write_large(directory, "realname", "", jane, size);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ConstantMemory,
    testing::Values(MemoryCase{"TalvorkMembers", talvork_program, {}, members_of_size, 24 << 20},
                    MemoryCase{"TalvorkTwoGroupMembers", talvork_program, {"/2"}, members_of_size, 24 << 20},
                    MemoryCase{"TalvorkPartFile", talvork_program, {}, part_file_of_size},
                    MemoryCase{"Ncexport", ncexport_program, {}, log_of_size, 16 << 20},
                    MemoryCase{"Nclist", nclist_program, {}, log_of_size, 16 << 20}),
    CaseName());

}
