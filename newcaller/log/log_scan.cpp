#include "log_scan.h"

#include "diagnostics.h"
#include "log_tool.h"
#include "system.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

// The threaded scan.  Whether a line is a marker depends on where the
// record before it ended, so a chunk's scan cannot know where to start.
// Each chunk is scanned on its own from its first line as if seeking a
// marker there (the chunk scans), and the calling thread writes the chunks
// out in turn (the writer): it knows where the true scan seeks a marker in
// the chunk, from where the chunk before ended, and where the chunk's own
// scan sought a marker at that same line, the two scans are the same from
// there on, and the chunk's output is written from there.  Where it did
// not, a record of the chunk before runs into the chunk, or a line inside a
// record was taken for a marker: the writer scans on itself from the true
// line (a rescan) until it seeks a marker at a line where the chunk's own
// scan did.  A chunk's scan keeps where it sought a marker on each of its
// first lines, where the true scan seeks one after a record of the chunk
// before, and every so often after them.
//
// Each chunk's scan reads its lines that start from the chunk's first byte
// to its last, and finishes the record that its last line begins, however
// far beyond the chunk's end.  It numbers the lines from its own start; the
// writer knows the true number of the line where it takes the chunk up.
// The end of the log, at 1Ah, at a read failure or at the file's end, is
// met by the scan of the chunk it falls in, or by the scan of the chunk
// before, if that chunk's last record runs up to it: a chunk's scan reads
// what the sequential scan would read from the same line on.  So the
// output, the notes, a read failure and the exit status are those of one
// sequential scan.

namespace {

// A line where a chunk's scan sought a marker: where it starts, its number
// as the chunk's reader counts, and the output and notes before it.
struct Seeking {
    std::uint64_t offset;
    std::uint64_t line;
    std::size_t output;
    std::size_t notes;
};

// The note of a record that a chunk's scan left out.
struct KeptNote {
    std::uint64_t line;
    std::size_t output;
};

// A chunk's scan keeps its first lines of seeking one by one, and then
// where it seeks after each sixteenth of the chunk.
constexpr int first_lines_kept = 40;
constexpr int later_seekings_kept = 16;
constexpr int most_seekings = first_lines_kept + later_seekings_kept + 1;

// What one thread writes, another reads, on lines of its own.
constexpr std::size_t cache_line = 64;

}

// What a chunk's scan found.  Its seekings are in the order of the log,
// all before end.  end is where the scan stopped: at the first line it
// sought a marker on after the chunk's end, where its memory ran out, or
// at the end of the log (log_ended, after a read failure error).
struct alignas(cache_line) ChunkRun {
    // The number of the chunk that the run holds, plus 1, once it is done;
    // the number of the chunk that may be scanned into it next, once the
    // writer is done with the one before.
    std::atomic<int> done{0};
    std::atomic<int> free_for{0};
    Seeking seekings[most_seekings];
    int seeking_count;
    Seeking end;
    bool log_ended;
    int error;
    char* output;
    KeptNote* notes;
    std::size_t note_count;
    std::size_t note_room;
};

void note_left_out(LeftOut& left_out, std::uint64_t marker_line, const Output& out)
{
    ChunkRun* chunk = left_out.chunk;
    if (chunk == nullptr) {
        report_left_out(*left_out.diagnostics, left_out.program, marker_line);
        return;
    }
    // Notes beyond the room are counted, not kept: the run is cut before
    // the first of them.
    if (chunk->note_count < chunk->note_room)
        chunk->notes[chunk->note_count] = {marker_line, out.collected()};
    ++chunk->note_count;
}

namespace {

// The exit status of a scan that a read failure with errno error ended,
// or none (0): 1 after a failure, which it notes, else 0.
int scan_status(Output& diagnostics, std::string_view program, int error)
{
    if (error == 0)
        return 0;
    report_log_error(diagnostics, program, "read", error);
    return 1;
}

int scan_in_order(LogReader& log, Output& out, Output& diagnostics, std::string_view program, RecordScan scan)
{
    LeftOut left_out = {&diagnostics, program};
    scan(log, out, left_out);
    return scan_status(diagnostics, program, log.error());
}

// What each thread of the threaded scan reads and writes with.
struct alignas(cache_line) ScanThread {
    LogReader log;
    Output out{-1};
};

constexpr int most_threads = 64;

// Chunks done by one thread that another's slow chunk keeps from being
// written take their slots; with two slots a thread, a thread held up for
// a moment (on a busy machine) soon held up all, and twelve threads took
// 61 ms where with four slots a thread they took 52 and with eight 49
// (ncexport on the benchmark's log, 15 processors at a load of 8).
constexpr int chunks_in_flight = 4;

// The memory of the threaded scan, taken in one piece for the threads it
// runs: a reader and an output for each thread and for the writer, for
// the chunks it scans itself, and the runs of the chunks in flight,
// chunks_in_flight for each thread or one for the writer alone, with their
// output and notes.
struct ChunkWorkspace {
    // The threads besides the writer; -1 where no memory could be had.
    int threads;
    int slots;
    ScanThread* thread;
    ChunkRun* runs;
};

constexpr std::size_t in_cache_lines(std::size_t size)
{
    return (size + cache_line - 1) / cache_line * cache_line;
}

// Takes the workspace for up to threads threads, fewer where memory is
// short, down to one.  The last one taken is left to the end of the
// process, as TALVORK's count leaves its own: unmapping it took longer than
// the process's end.  Each thread's reader and output are made by the
// thread itself, which so touches its pages first (make_own_thread()), and
// the output memory is left as it comes.
ChunkWorkspace chunk_workspace(int threads, std::size_t output_size, std::size_t notes)
{
    static ChunkWorkspace taken = {-1, 0, nullptr, nullptr};
    if (taken.thread != nullptr) {
        std::destroy_n(taken.thread, taken.threads + 1);
        std::destroy_n(taken.runs, taken.slots);
        free_aligned(taken.thread);
        taken = {-1, 0, nullptr, nullptr};
    }
    // The notes follow each run's output, where a note may start.
    std::size_t notes_at = (output_size + alignof(KeptNote) - 1) / alignof(KeptNote) * alignof(KeptNote);
    std::size_t run_size = in_cache_lines(notes_at + notes * sizeof(KeptNote));
    threads = std::clamp(threads, 0, most_threads - 1);
    for (int count = threads; count >= std::min(threads, 1); --count) {
        int slots = std::max(chunks_in_flight * count, 1);
        std::size_t threads_size = in_cache_lines((static_cast<std::size_t>(count) + 1) * sizeof(ScanThread));
        std::size_t runs_size = in_cache_lines(static_cast<std::size_t>(slots) * sizeof(ChunkRun));
        std::size_t size = threads_size + runs_size + static_cast<std::size_t>(slots) * run_size;
        char* memory = static_cast<char*>(allocate_aligned(size, cache_line));
        if (memory == nullptr)
            continue;
        taken = {count, slots, reinterpret_cast<ScanThread*>(memory),
                 reinterpret_cast<ChunkRun*>(memory + threads_size)};
        char* outputs = memory + threads_size + runs_size;
        keep_small_pages(outputs, static_cast<std::size_t>(slots) * run_size);
        std::uninitialized_default_construct_n(taken.runs, slots);
        for (int i = 0; i < slots; ++i) {
            ChunkRun& run = taken.runs[i];
            char* own = outputs + static_cast<std::size_t>(i) * run_size;
            run.free_for.store(i, std::memory_order_relaxed);
            run.output = own;
            run.notes = reinterpret_cast<KeptNote*>(own + notes_at);
            run.note_room = notes;
        }
        break;
    }
    return taken;
}

ScanThread& make_own_thread(const ChunkWorkspace& workspace, int thread)
{
    return *std::construct_at(workspace.thread + thread);
}

struct Split {
    int fd;
    // Where the true scan starts: past a byte-order mark.
    std::uint64_t start;
    // The reader of the sequential scan, which took the first read, and
    // rescans.
    LogReader* rescan;
    RecordScan scan;
    std::uint64_t chunk_size;
    int chunks;
    std::size_t output_size;
    ChunkWorkspace workspace;
    Output* out;
    Output* diagnostics;
    std::string_view program;
    // The next chunk no thread has taken.  Chunk i's run is kept in slot
    // i % slots, free once the writer is done with chunk i - slots.
    std::atomic<int> next_chunk{0};
    // The writer is done before the last chunk: the threads take no more.
    std::atomic<bool> quit{false};
    int rescans = 0;
    int status = 0;
};

std::uint64_t chunk_start(const Split& split, int chunk)
{
    return static_cast<std::uint64_t>(chunk) * split.chunk_size;
}

// Where chunk's lines end: the next chunk's start, none for the last.
std::uint64_t chunk_end(const Split& split, int chunk)
{
    return chunk + 1 < split.chunks ? chunk_start(split, chunk + 1) : LogReader::no_stop;
}

Seeking seeking_at(const LogReader& log, const Output& out, const ChunkRun& run)
{
    return {log.offset(), log.line_number(), out.collected(), run.note_count};
}

// Cuts run at its last seeking whose output and notes before it its
// memory holds, collected bytes of output, and drops the seekings from
// there on.
void cut_run(ChunkRun& run, std::size_t collected)
{
    int kept = std::max(run.seeking_count - 1, 0);
    while (kept > 0 && (run.seekings[kept].output > collected || run.seekings[kept].notes > run.note_room))
        --kept;
    run.end = run.seekings[kept];
    run.seeking_count = kept;
    run.log_ended = false;
}

// Scans chunk into run, from its first line as if seeking a marker there.
void scan_chunk(const Split& split, int chunk, ScanThread& thread, ChunkRun& run)
{
    LogReader& log = thread.log;
    Output& out = thread.out;
    std::uint64_t start = chunk_start(split, chunk);
    std::uint64_t end = chunk_end(split, chunk);
    out.collect_in(run.output, split.output_size);
    run.seeking_count = 0;
    run.note_count = 0;
    run.log_ended = false;
    run.error = 0;
    if (chunk == 0) {
        log.read_from(split.fd, split.start, 1, end);
    } else {
        // The line that ends at the chunk's start or later and starts
        // before it belongs to the chunk before.
        log.read_from(split.fd, start - 1, 1, end);
        log.skip_line();
    }
    LeftOut left_out = {nullptr, {}, &run};
    const std::uint64_t later_step = std::max<std::uint64_t>(split.chunk_size / later_seekings_kept, 1);
    for (;;) {
        Seeking here = seeking_at(log, out, run);
        if (here.offset >= end) {
            run.end = here;
            break;
        }
        if (run.seeking_count == most_seekings) {
            // Only where the chunk is cut very finely, in tests.
            log.stop_at(end);
        } else {
            run.seekings[run.seeking_count++] = here;
            std::uint64_t step = run.seeking_count <= first_lines_kept ? 1 : later_step;
            log.stop_at(std::min(end, here.offset + step));
        }
        split.scan(log, out, left_out);
        if (out.error() != 0)
            break;
        if (log.error() != 0 || !log.stopped()) {
            run.end = seeking_at(log, out, run);
            run.log_ended = true;
            run.error = log.error();
            break;
        }
    }
    if (run.seeking_count > 0 && (out.error() != 0 || run.note_count > run.note_room))
        cut_run(run, out.collected());
}

// The run of chunk, once done: by a thread, or by the writer itself where
// no thread has taken the chunk yet (threads start late, or cannot start).
ChunkRun& done_run(Split& split, int chunk)
{
    ChunkRun& run = split.workspace.runs[chunk % split.workspace.slots];
    int untaken = chunk;
    if (split.next_chunk.load(std::memory_order_relaxed) == chunk
        && split.next_chunk.compare_exchange_strong(untaken, chunk + 1, std::memory_order_relaxed)) {
        scan_chunk(split, chunk, split.workspace.thread[0], run);
        run.done.store(chunk + 1, std::memory_order_relaxed);
        return run;
    }
    for (int done; (done = run.done.load(std::memory_order_acquire)) != chunk + 1;)
        wait_while(run.done, done);
    return run;
}

// Frees chunk's slot for the chunk slots later, and wakes its thread, which
// may wait for it.
void release_run(Split& split, int chunk)
{
    const int slots = split.workspace.slots;
    std::atomic<int>& free_for = split.workspace.runs[chunk % slots].free_for;
    free_for.store(chunk + slots, std::memory_order_release);
    wake_all(free_for);
}

// The first of run's seekings at offset or later, or none.
const Seeking* seeking_from(const ChunkRun& run, std::uint64_t offset)
{
    const Seeking* end = run.seekings + run.seeking_count;
    const Seeking* seeking = std::find_if(run.seekings, end, [&](const Seeking& s) { return s.offset >= offset; });
    return seeking == end ? nullptr : seeking;
}

// Writes run's output and notes from seeking from on, the run's line n
// being the log's line first_line + n.
void write_run(const Split& split, const ChunkRun& run, const Seeking& from, std::uint64_t first_line)
{
    std::size_t written = from.output;
    for (std::size_t i = from.notes; i < run.end.notes && split.out->error() == 0; ++i) {
        const KeptNote& note = run.notes[i];
        split.out->write(run.output + written, note.output - written);
        written = note.output;
        report_left_out(*split.diagnostics, split.program, first_line + note.line);
    }
    split.out->write(run.output + written, run.end.output - written);
}

// The writer: the true scan, taken up from each chunk's run where it can,
// and scanned on from where it cannot.
void write_in_order(Split& split, LogReader& rescan)
{
    bool rescanning = false;
    LeftOut left_out = {split.diagnostics, split.program};
    // Where the true scan seeks a marker next, and that line's number.
    std::uint64_t offset = split.start;
    std::uint64_t line = 1;
    int chunk = 0;
    for (;;) {
        while (chunk + 1 < split.chunks && offset >= chunk_start(split, chunk + 1)) {
            done_run(split, chunk);
            release_run(split, chunk++);
        }
        const ChunkRun& run = done_run(split, chunk);
        const Seeking* seeking = seeking_from(run, offset);
        if (seeking != nullptr && seeking->offset == offset) {
            rescanning = false;
            // The run's line n is the log's line first_line + n.
            std::uint64_t first_line = line - seeking->line;
            write_run(split, run, *seeking, first_line);
            if (run.log_ended || split.out->error() != 0) {
                split.status = run.error;
                break;
            }
            offset = run.end.offset;
            line = first_line + run.end.line;
            continue;
        }
        // Up to the run's next seeking, or the next chunk's start.
        if (!rescanning) {
            rescanning = true;
            ++split.rescans;
            rescan.read_from(split.fd, offset, line, offset);
        }
        rescan.stop_at(seeking != nullptr ? seeking->offset : chunk_end(split, chunk));
        split.scan(rescan, *split.out, left_out);
        if (split.out->error() != 0)
            break;
        if (rescan.error() != 0 || !rescan.stopped()) {
            split.status = rescan.error();
            break;
        }
        offset = rescan.offset();
        line = rescan.line_number();
    }
    split.quit.store(true, std::memory_order_relaxed);
    for (int slot = 0; slot < split.workspace.slots; ++slot) {
        std::atomic<int>& free_for = split.workspace.runs[slot].free_for;
        free_for.store(std::numeric_limits<int>::max(), std::memory_order_release);
        wake_all(free_for);
    }
}

void scan_chunks(void* context, int thread)
{
    Split& split = *static_cast<Split*>(context);
    if (thread == 0) {
        make_own_thread(split.workspace, 0);
        write_in_order(split, *split.rescan);
        return;
    }
    ScanThread& own = make_own_thread(split.workspace, thread);
    const int slots = split.workspace.slots;
    for (;;) {
        int chunk = split.next_chunk.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= split.chunks)
            return;
        ChunkRun& run = split.workspace.runs[chunk % slots];
        for (int free_for; (free_for = run.free_for.load(std::memory_order_acquire)) < chunk;)
            wait_while(run.free_for, free_for);
        if (split.quit.load(std::memory_order_relaxed))
            return;
        scan_chunk(split, chunk, own, run);
        run.done.store(chunk + 1, std::memory_order_release);
        wake_all(run.done);
    }
}

}

int scan_log_in_chunks(int log_fd, Output& out, Output& diagnostics, std::string_view program, RecordScan scan,
                       LogChunks& how)
{
    how.rescans = 0;
    how.in_chunks = false;
    // The first read, and what it shows of the log, are the sequential
    // scan's.
    LogReader& log = log_reader(log_fd, diagnostics, program);
    std::int64_t size = regular_file_size(log_fd);
    std::uint64_t chunk_size = std::max<std::uint64_t>(how.chunk_size, 1);
    if (size <= 0)
        return scan_in_order(log, out, diagnostics, program, scan);
    auto whole_size = static_cast<std::uint64_t>(size);
    int chunks = static_cast<int>(
        std::min<std::uint64_t>((whole_size + chunk_size - 1) / chunk_size, std::numeric_limits<int>::max() / 2));
    ChunkWorkspace workspace = chunk_workspace(std::min(how.threads, chunks), how.output_size, how.notes);
    if (workspace.threads < 0)
        return scan_in_order(log, out, diagnostics, program, scan);
    how.in_chunks = true;
    Split split = {.fd = log_fd,
                   .start = log.offset(),
                   .rescan = &log,
                   .scan = scan,
                   .chunk_size = chunk_size,
                   .chunks = chunks,
                   .output_size = how.output_size,
                   .workspace = workspace,
                   .out = &out,
                   .diagnostics = &diagnostics,
                   .program = program};
    run_together(workspace.threads + 1, scan_chunks, &split);
    how.rescans = split.rescans;
    return scan_status(diagnostics, program, split.status);
}

int scan_log(int log_fd, Output& out, Output& diagnostics, std::string_view program, RecordScan scan)
{
    // Measured with ncexport on 15 processors: on a log of 2 MiB the run
    // took 5.6 ms in threads and 5.9 in one, on 1 MiB 5.8 ms either way,
    // and on 0.5 MiB 6.5 ms in threads and 5.6 in one.
    constexpr std::int64_t smallest_split = 2 << 20;
    constexpr int most_threads_worth = 12;
    constexpr std::uint64_t chunk_size = 256 << 10;
    std::int64_t size = regular_file_size(log_fd);
    int processors = processor_count();
    if (size >= smallest_split && processors > 1) {
        LogChunks how = {.threads = std::min(processors, most_threads_worth),
                         .chunk_size = chunk_size,
                         .output_size = 2 * chunk_size,
                         .notes = chunk_size / 64};
        return scan_log_in_chunks(log_fd, out, diagnostics, program, scan, how);
    }
    return scan_in_order(log_reader(log_fd, diagnostics, program), out, diagnostics, program, scan);
}
