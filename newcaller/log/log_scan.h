#pragma once

#include "output.h"
#include "registration_log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ChunkRun;

// Where a scan puts the note of a record left out: on diagnostics at once,
// or with the lines of the chunk it scans, for the note to be given when
// the chunk is written out in turn.
struct LeftOut {
    Output* diagnostics;
    std::string_view program;
    ChunkRun* chunk = nullptr;
};

// Notes the record whose marker is on marker_line as left out, out holding
// the lines written before it.
void note_left_out(LeftOut& left_out, std::uint64_t marker_line, const Output& out);

// A log tool's reading of the records from where log stands until
// next_record() returns false, at the reader's stop or at the end of the
// log: each record's line written to out, or its note to left_out.  It
// stops early where out fails, and where a read failure cuts a record
// short, which leaves the failure in log.error().
using RecordScan = void (*)(LogReader& log, Output& out, LeftOut& left_out);

// How scan_log_in_chunks() cuts the log: into chunks of chunk_size bytes
// (at least 1), scanned by up to threads threads (at most 63) while the
// calling thread writes them out in turn, each chunk's output kept in
// output_size bytes with room for notes notes.  With no threads the calling
// thread scans each chunk itself before writing it out, and so it does
// with any chunk that no thread has taken when its turn comes.  The scan
// tells how many times the calling thread scanned on from where a chunk's
// own scan went astray (rescans), and whether the log was scanned in
// chunks at all (in_chunks): a log that is no regular file, and any log
// where the memory cannot be had, is scanned the sequential way.
struct LogChunks {
    int threads;
    std::uint64_t chunk_size;
    std::size_t output_size;
    std::size_t notes;
    int rescans = 0;
    bool in_chunks = false;
};

// Scans the registration log open on log_fd from its start with scan,
// writing to out and noting on diagnostics as program, and returns the exit
// status: 1 after a read failure, which it notes, else 0.  A large log is
// scanned in chunks by threads, with exactly the output and the notes of
// one sequential scan.
int scan_log(int log_fd, Output& out, Output& diagnostics, std::string_view program, RecordScan scan);

// The same in chunks as how says, for tests that cross many chunk edges on
// a small log.
int scan_log_in_chunks(int log_fd, Output& out, Output& diagnostics, std::string_view program, RecordScan scan,
                       LogChunks& how);
