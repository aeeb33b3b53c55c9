#pragma once

#include <string>
#include <string_view>

// An anonymous in-memory file holding bytes, open for reading and writing
// and positioned at its start: the programs' readers take it as they take a
// file on disk.
int memory_file(std::string_view bytes = {});

// Writes bytes to the empty memory file fd and rewinds it to its start.
void fill_memory_file(int fd, std::string_view bytes);

// A new descriptor of the memory file fd, at its start, holding bytes; a
// reader may close it and leave fd for the next run, so that the fuzz
// targets make no file for each run.
int refilled_memory_file(int fd, std::string_view bytes);

// The same for a file whose bytes stay as they are.
int rewound_memory_file(int fd);

// Rewinds the memory file fd for a writer that writes it from its start.
// Its bytes stay, for the writer to write over: emptying it would free its
// pages for the writer to take again, which cost the fuzz targets a third
// of each run.  written_contents_of() then gives what was written.
void rewind_for_writing(int fd);
std::string written_contents_of(int fd);

// Everything in the file behind fd, from its start.
std::string contents_of(int fd);

// A descriptor whose reads give bytes and then fail with EAGAIN, as the
// reads of a disk fail at a bad place: the read end of a pipe that holds
// bytes, read without blocking while its write end stays open.  bytes must
// fit in the pipe, 64 KiB.
class FailingRead {
public:
    explicit FailingRead(std::string_view bytes);
    ~FailingRead();
    FailingRead(const FailingRead&) = delete;
    FailingRead& operator=(const FailingRead&) = delete;

    // The read end, for a reader that closes it.
    int descriptor() const { return read_end_; }

private:
    int read_end_ = -1;
    int write_end_ = -1;
};
