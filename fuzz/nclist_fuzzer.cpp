// The registration log through nclist's list routine.  The input is the
// log.  What the routine writes, lines and messages, must be what the plain
// reading of the log gives, in one sequential scan and in chunks scanned
// by threads.  The line fitting is also checked on its own,
// with the log's first four lines as detail lines, whatever bytes they
// hold, and the first two bytes as the caller number.

#include "fuzz_input.h"
#include "log_chunks.h"
#include "log_model.h"
#include "log_run.h"

#include "list_log.h"
#include "registration_log.h"

#include <algorithm>
#include <cstring>

namespace {

void check_line_fitting(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    auto caller = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[0] << 8 | data[1]));
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    Line lines[4];
    std::string details[4];
    for (int i = 0; i < 4; ++i) {
        std::size_t end = rest.find('\n');
        std::string_view text = rest.substr(0, std::min(end, log_line_limit));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        std::memcpy(lines[i].copy, text.data(), text.size());
        lines[i].length = text.size();
        details[i] = text;
    }
    char place[ListLine::room];
    require(format_list_line(ListLine(place), caller, lines).text() == list_line_cut_step_by_step(caller, details));
}

}

static_assert(LogReader::block_size < largest_input_file, "an input can stand for a line longer than a read");

// The scan in chunks too, as cut_for() cuts the log.
static LogChunks cut;

static int list_in_chunks(int log_fd, Output& out, Output& diagnostics)
{
    return list_log_in_chunks(log_fd, out, diagnostics, cut);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::string log;
    expand_input(data, size, log);
    LogRun run = run_on_log(list_log, log);
    PlainRun plain = plain_list(log, LogReader::block_size);
    require(run.status == 0);
    require(run.output == plain.output);
    require(run.errors == plain.errors);
    cut = cut_for(size);
    LogRun in_chunks = run_on_log(list_in_chunks, log);
    require(in_chunks.status == 0);
    require(in_chunks.output == plain.output);
    require(in_chunks.errors == plain.errors);
    check_line_fitting(data, size);
    return 0;
}
