// The programs on files whose modes forbid what they do not need, or what
// they do: as an operator's account meets them, not as root, whom no mode
// stops.  Run as root, these tests are skipped; ./check runs them as an
// ordinary user as well.

#include "fault_support.h"

#include <filesystem>
#include <unistd.h>

namespace {

using std::filesystem::perms;

class OrdinaryUser : public testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() == 0)
            GTEST_SKIP() << "run as root, whom no file mode stops; ./check runs these as an ordinary user";
    }
};

void set_mode(const FixtureDirectory& directory, const std::string& name, perms mode)
{
    std::filesystem::permissions(directory.path() / name, mode);
}

const perms read_only = perms::owner_read | perms::group_read | perms::others_read;

// The service's files are often the sysop's, readable by all and writable
// by none else: the report only reads them.
TEST_F(OrdinaryUser, ReadOnlyFilesAreReported)
{
    FixtureDirectory directory;
    directory.write("MENUS", crlf_lines({"GROUPS", "MF"}));
    directory.write("MEMBERS", two_members);
    directory.write("MULTIPLE.1", questionnaire);
    for (const char* name : {"MENUS", "MEMBERS", "MULTIPLE.1"})
        set_mode(directory, name, read_only);
    ProgramResult result = run_program(talvork_program, {"/2"}, directory.path());
    expect_report(result.output,
                  crlf_lines({"2 active callers", "", "", "*** MULTIPLE.1 ***", "", "Do you like the board?",
                              "   1M/100%   0F/ 0%    A. Yes", "   0M/ 0%    1F/100%   B. No", ""}));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.status, 0);
}

TEST_F(OrdinaryUser, ReadOnlyLogIsScanned)
{
    FixtureDirectory directory;
    directory.write("realname", jane);
    set_mode(directory, "realname", read_only);
    for (const auto& [program, expected] :
         {std::pair{ncexport_program, jane_export}, std::pair{nclist_program, jane_list}}) {
        ProgramResult result = run_program(program, {}, directory.path());
        EXPECT_EQ(result.output, expected) << program;
        EXPECT_EQ(result.errors, "") << program;
        EXPECT_EQ(result.status, 0) << program;
    }
}

// The members answered part 1 only, so MULTIPLE.2 shows no percentages.
// A part file that cannot be read is left out with a note, as a directory
// is; MEMBERS that cannot be read stops the report.
TEST_F(OrdinaryUser, UnreadablePartFileIsLeftOut)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", two_members);
    directory.write("MULTIPLE.1", questionnaire);
    directory.write("MULTIPLE.2", questionnaire);
    set_mode(directory, "MULTIPLE.1", perms::none);
    ProgramResult result = run_program(talvork_program, {}, directory.path());
    expect_report(result.output,
                  crlf_lines({"2 active callers", "", "", "*** MULTIPLE.2 ***", "", "Do you like the board?",
                              "   0    %   A. Yes", "   0    %   B. No", ""}));
    EXPECT_EQ(result.errors, "TALVORK: MULTIPLE.1: Permission denied\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(OrdinaryUser, UnreadableMembersIsAProtectedFile)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", two_members);
    directory.write("MULTIPLE.1", questionnaire);
    set_mode(directory, "MEMBERS", perms::none);
    ProgramResult result = run_program(talvork_program, {}, directory.path());
    EXPECT_EQ(result.output,
              crlf_lines({"", "? Error: Protected file error in file MEMBERS", "  Error Code 1035, Status  0005",
                          "  TALVORK: MEMBERS: Permission denied"}));
    EXPECT_EQ(result.errors, "TALVORK: MEMBERS: Permission denied\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(OrdinaryUser, UnreadableLogIsNamed)
{
    FixtureDirectory directory;
    directory.write("realname", jane);
    set_mode(directory, "realname", perms::none);
    for (const auto& [program, name] : {std::pair{ncexport_program, "ncexport"}, std::pair{nclist_program, "nclist"}}) {
        ProgramResult result = run_program(program, {}, directory.path());
        EXPECT_EQ(result.output, "") << name;
        EXPECT_EQ(result.errors, std::string(name) + ": cannot open realname: Permission denied\n");
        EXPECT_EQ(result.status, 1) << name;
    }
}

// A directory that can be searched but not listed: the names are found as
// they are written, and only so.
TEST_F(OrdinaryUser, UnlistableDirectoryFindsExactNames)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", two_members);
    directory.write("multiple.1", questionnaire);
    directory.write("MULTIPLE.2", questionnaire);
    set_mode(directory, ".", perms::owner_write | perms::owner_exec);
    ProgramResult result = run_program(talvork_program, {}, directory.path());
    set_mode(directory, ".", perms::owner_all);
    expect_report(result.output,
                  crlf_lines({"2 active callers", "", "", "*** MULTIPLE.2 ***", "", "Do you like the board?",
                              "   0    %   A. Yes", "   0    %   B. No", ""}));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.status, 0);
}

}
