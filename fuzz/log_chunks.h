#pragma once

#include "fuzz_input.h"
#include "log_scan.h"

#include <cstddef>

// How the log tools' targets cut the log for the scan in chunks, as the
// length of the input picks it: chunks of 1 to 256 bytes, so that a few
// kilobytes cross many edges, in 1 to 3 threads, and now and then with
// room for so little of a chunk's output or notes that the chunk's scan is
// cut short.
NOT_FUZZED inline LogChunks cut_for(std::size_t input_size)
{
    std::size_t room = input_size % 7 == 0 ? 64 : 1 << 14;
    return {.threads = 1 + static_cast<int>(input_size / 256 % 3),
            .chunk_size = 1 + input_size % 256,
            .output_size = room,
            .notes = input_size % 5 == 0 ? 2 : room};
}
