#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

// The fuzzer's inputs are a few kilobytes, but the readers change course
// only at their 256 KiB buffers: lines across two reads and lines longer
// than a buffer.  So the input may stand for a larger file with one escape:
// the bytes FF, b, n stand for n * 2048 copies of b (n = 0 for one b, so
// FF FF 00 is a plain FF).  What an input stands for is capped a little
// beyond one buffer: every run over a large file is a slow run.  The text
// is kept in file, whose room is used again from run to run.
inline std::string_view expand_input(const std::uint8_t* data, std::size_t size, std::string& file)
{
    constexpr std::size_t run_unit = 2048;
    constexpr std::size_t largest_file = 320 << 10;
    file.clear();
    for (std::size_t at = 0; at < size; ++at) {
        if (data[at] == 0xFF && at + 2 < size) {
            std::size_t count = data[at + 2] == 0 ? 1 : static_cast<std::size_t>(data[at + 2]) * run_unit;
            if (file.size() + count > largest_file)
                count = 1;
            file.append(count, static_cast<char>(data[at + 1]));
            at += 2;
        } else {
            file.push_back(static_cast<char>(data[at]));
        }
    }
    return file;
}

// A memory file holding bytes, positioned at its start: the programs'
// readers take it as they take a file on disk.
inline int memory_file_with(std::string_view bytes)
{
    int fd = memfd_create("fuzz", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    for (std::size_t written = 0; written < bytes.size();) {
        ssize_t got = write(fd, bytes.data() + written, bytes.size() - written);
        if (got <= 0)
            std::abort();
        written += static_cast<std::size_t>(got);
    }
    if (lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    return fd;
}

// Everything in the memory file behind fd.
inline std::string memory_file_contents(int fd)
{
    std::string bytes;
    char block[65536];
    for (off_t offset = 0;;) {
        ssize_t got = pread(fd, block, sizeof block, offset);
        if (got <= 0)
            return bytes;
        bytes.append(block, static_cast<std::size_t>(got));
        offset += got;
    }
}

// The plain readings that the targets check the programs against are no
// part of what is fuzzed; without coverage hooks in their loops a run takes
// a fraction of the time.
#define NOT_FUZZED __attribute__((no_sanitize("coverage")))

// A finding the sanitizers cannot see: the fuzzer stops and keeps the input.
inline void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}
