#include "log_run.h"

#include "memory_file.h"
#include "output.h"

#include <stdexcept>
#include <unistd.h>

namespace {

// The memory files of the log and of what the scan writes, made once and
// written over by each run: a fuzz target runs thousands of scans a second.
struct RunFiles {
    int log = memory_file();
    int output = memory_file();
    int errors = memory_file();
};

RunFiles& run_files()
{
    static RunFiles files;
    return files;
}

}

LogRun run_on_log(LogScan scan, int log_fd)
{
    RunFiles& files = run_files();
    rewind_for_writing(files.output);
    rewind_for_writing(files.errors);
    LogRun run;
    {
        Output out(files.output);
        Output diagnostics(files.errors);
        run.status = scan(log_fd, out, diagnostics);
        if (out.flush() != 0 || diagnostics.flush() != 0)
            throw std::runtime_error("cannot write a memory file");
    }
    run.output = written_contents_of(files.output);
    run.errors = written_contents_of(files.errors);
    return run;
}

LogRun run_on_log(LogScan scan, std::string_view log)
{
    int log_fd = run_files().log;
    close(refilled_memory_file(log_fd, log));
    return run_on_log(scan, log_fd);
}
