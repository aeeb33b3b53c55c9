#include "log_run.h"

#include "memory_file.h"
#include "output.h"

#include <stdexcept>
#include <unistd.h>

LogRun run_on_log(LogScan scan, int log_fd)
{
    int output_fd = memory_file();
    int errors_fd = memory_file();
    LogRun run;
    {
        Output out(output_fd);
        Output diagnostics(errors_fd);
        run.status = scan(log_fd, out, diagnostics);
        if (out.flush() != 0 || diagnostics.flush() != 0)
            throw std::runtime_error("cannot write a memory file");
    }
    run.output = contents_of(output_fd);
    run.errors = contents_of(errors_fd);
    close(output_fd);
    close(errors_fd);
    return run;
}

LogRun run_on_log(LogScan scan, std::string_view log)
{
    int log_fd = memory_file(log);
    LogRun run = run_on_log(scan, log_fd);
    close(log_fd);
    return run;
}
