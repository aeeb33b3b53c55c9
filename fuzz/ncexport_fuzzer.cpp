// The registration log through ncexport's export routine.  The input is
// the log.  What the routine writes, lines and messages, must be what the
// plain reading of the log gives, in one sequential scan and in chunks
// scanned by threads.

#include "fuzz_input.h"
#include "log_chunks.h"
#include "log_model.h"
#include "log_run.h"

#include "export_log.h"
#include "registration_log.h"
#include "text_export.h"

static_assert(LogReader::block_size < largest_input_file, "an input can stand for a line longer than a read");

// The scan in chunks too, as cut_for() cuts the log.
static LogChunks cut;

static int export_in_chunks(int log_fd, Output& out, Output& diagnostics)
{
    return export_log_in_chunks<text_export>(log_fd, out, diagnostics, cut);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::string log;
    expand_input(data, size, log);
    LogRun run = run_on_log(export_log<text_export>, log);
    PlainRun plain = plain_export(log, LogReader::block_size);
    require(run.status == 0);
    require(run.output == plain.output);
    require(run.errors == plain.errors);
    cut = cut_for(size);
    LogRun in_chunks = run_on_log(export_in_chunks, log);
    require(in_chunks.status == 0);
    require(in_chunks.output == plain.output);
    require(in_chunks.errors == plain.errors);
    return 0;
}
