#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The plain readings that the targets check the programs against, and the
// making of their inputs, are no part of what is fuzzed; without coverage
// hooks in their loops a run takes a fraction of the time.
#define NOT_FUZZED __attribute__((no_sanitize("coverage")))

// The readers change course at the ends of their reads: lines across two
// reads and lines longer than a read.  In the fuzz build they read 8 KiB
// (TALVORK) and 4 KiB (the log tools) at a time, and an input may stand
// for a file larger than itself with one escape: the bytes FF, b, n stand
// for n * 64 copies of b (n = 0 for one b, so FF FF 00 is a plain FF).
// What an input stands for is capped at largest_input_file, a read and a
// half of TALVORK's: every run over a large file is a slow run.  The text
// is kept in file, whose room is used again from run to run.
inline constexpr std::size_t largest_input_file = 12 << 10;

NOT_FUZZED inline std::string_view expand_input(const std::uint8_t* data, std::size_t size, std::string& file)
{
    constexpr std::size_t run_unit = 64;
    file.clear();
    for (std::size_t at = 0; at < size; ++at) {
        if (data[at] == 0xFF && at + 2 < size) {
            std::size_t count = data[at + 2] == 0 ? 1 : static_cast<std::size_t>(data[at + 2]) * run_unit;
            if (file.size() + count > largest_input_file)
                count = 1;
            file.append(count, static_cast<char>(data[at + 1]));
            at += 2;
        } else {
            file.push_back(static_cast<char>(data[at]));
        }
    }
    return file;
}

// A finding the sanitizers cannot see: the fuzzer stops and keeps the input.
inline void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}
