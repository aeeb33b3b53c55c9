#pragma once

#include "fuzz_input.h"
#include "log_scan.h"

#include <cstddef>

// How the log tools' targets cut the log for the scan in chunks, as the
// length of the input picks it: chunks of 8 to 307 bytes, so that a few
// kilobytes cross many edges, and now and then room for so little of a
// chunk's output or notes that the chunk's scan is cut short.  One run in
// four has 1 to 3 threads scan the chunks; the others have the writer scan
// them itself, which takes and hands over the same runs of the chunks
// without waking a thread for each, and is many times as fast.
NOT_FUZZED inline LogChunks cut_for(std::size_t input_size)
{
    return {.threads = input_size % 4 == 0 ? 1 + static_cast<int>(input_size / 4 % 3) : 0,
            .chunk_size = 8 + input_size % 300,
            .output_size = input_size % 7 == 0 ? 64 : std::size_t{4096},
            .notes = input_size % 5 == 0 ? 2 : std::size_t{256}};
}
