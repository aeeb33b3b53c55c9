// The registration log through ncexport's export routine.  The input is
// the log.  What the routine writes, lines and messages, must be what the
// plain reading of the log gives.

#include "fuzz_input.h"
#include "log_model.h"
#include "log_run.h"

#include "export_log.h"
#include "registration_log.h"
#include "text_export.h"

static_assert(LogReader::block_size < largest_input_file, "an input can stand for a line longer than a read");

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::string log;
    expand_input(data, size, log);
    LogRun run = run_on_log(export_log<text_export>, log);
    PlainRun plain = plain_export(log, LogReader::block_size);
    require(run.status == 0);
    require(run.output == plain.output);
    require(run.errors == plain.errors);
    return 0;
}
