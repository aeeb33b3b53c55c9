// What ncexport and nclist share: the log they read, found ignoring case,
// and how a read of it that fails is told.

#include "case_name.h"
#include "export_log.h"
#include "fixture_directory.h"
#include "list_log.h"
#include "log_run.h"
#include "program_cases.h"
#include "sample_files.h"
#include "text_export.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct LogTool {
    const char* name;
    std::string program;
    LogScan scan;
    std::string jane_output;  // what it writes for Jane Doe's record
};

class LogTools : public testing::TestWithParam<LogTool> { };

TEST_P(LogTools, FindTheLogIgnoringCase)
{
    const LogTool& tool = GetParam();
    for (const char* name : {"REALNAME", "RealName"}) {
        ProgramResult result = run_with_log(tool.program, jane, name);
        EXPECT_EQ(result.output, tool.jane_output) << name;
        EXPECT_EQ(result.errors, "") << name;
        EXPECT_EQ(result.status, 0) << name;
    }
}

// A directory open for reading fails the first read with EISDIR.
TEST_P(LogTools, ReportAReadFailure)
{
    const LogTool& tool = GetParam();
    FixtureDirectory directory;
    int fd = open(directory.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LogRun run = run_on_log(tool.scan, fd);
    close(fd);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, std::string(tool.name) + ": cannot read realname: Is a directory\n");
}

INSTANTIATE_TEST_SUITE_P(Tools, LogTools,
                         testing::Values(LogTool{"ncexport", NCEXPORT_PATH, export_log<text_export>, jane_export},
                                         LogTool{"nclist", NCLIST_PATH, list_log, jane_list}),
                         CaseName());

}
