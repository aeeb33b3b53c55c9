// The registration log scanned in chunks by threads, held to one
// sequential scan: the same output bytes in every form, the same notes in
// the same order, the same read failure (or none) and exit status.  The
// tests cut small logs into chunks of a few bytes to a few hundred, so that
// records, markers, lines that look like markers, long lines, CR LF pairs,
// NUL, 1Ah and read failures fall on every kind of edge, and a chunk's own
// scan often starts inside a record and must be taken up further on.
#include "export_log.h"
#include "failing_read.h"
#include "fixture_directory.h"
#include "list_log.h"
#include "log_file.h"
#include "log_run.h"
#include "system.h"

#include "csv_export.h"
#include "json_export.h"
#include "text_export.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// How the scans in chunks below cut the log.
LogChunks cut;

template <const ExportForm& form>
int export_in_chunks(int log_fd, Output& out, Output& diagnostics)
{
    return export_log_in_chunks<form>(log_fd, out, diagnostics, cut);
}

int list_in_chunks(int log_fd, Output& out, Output& diagnostics)
{
    return list_log_in_chunks(log_fd, out, diagnostics, cut);
}

struct Form {
    const char* name;
    LogScan sequential;
    LogScan in_chunks;
};

const Form forms[] = {
    {"ncexport", export_log<text_export>, export_in_chunks<text_export>},
    {"ncexport --csv", export_log<csv_export>, export_in_chunks<csv_export>},
    {"ncexport --json", export_log<json_export>, export_in_chunks<json_export>},
    {"nclist", list_log, list_in_chunks},
};

// Room for every chunk's output and notes, or for so little that chunks
// are cut short and scanned on by the writer.
constexpr std::size_t ample = 1 << 14;

LogChunks chunks_of(std::uint64_t size, int threads, std::size_t output_size = ample, std::size_t notes = ample)
{
    return {.threads = threads, .chunk_size = size, .output_size = output_size, .notes = notes};
}

std::string cut_name(const LogChunks& how)
{
    return std::to_string(how.chunk_size) + "-byte chunks in " + std::to_string(how.threads) + " threads, room for "
        + std::to_string(how.output_size) + " bytes and " + std::to_string(how.notes) + " notes";
}

std::string printable(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            shown += "\\x" + std::to_string(static_cast<unsigned char>(c));
        else
            shown += c;
    }
    return shown;
}

std::string repeated_text(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

// scan's run on the log open on log_fd, read from its start.
LogRun run_from_start(LogScan scan, int log_fd)
{
    if (lseek(log_fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot rewind the log");
    return run_on_log(scan, log_fd);
}

// Runs form on log_fd, sequentially and in chunks as how says, and expects
// the same of both; returns the rescans.
int expect_same_scan(const Form& form, int log_fd, const LogChunks& how, const std::string& label)
{
    LogRun sequential = run_from_start(form.sequential, log_fd);
    cut = how;
    LogRun in_chunks = run_from_start(form.in_chunks, log_fd);
    std::string where = label + ", " + form.name + ", " + cut_name(how);
    EXPECT_TRUE(cut.in_chunks) << where;
    EXPECT_EQ(in_chunks.output, sequential.output) << where;
    EXPECT_EQ(in_chunks.errors, sequential.errors) << where;
    EXPECT_EQ(in_chunks.status, sequential.status) << where;
    return cut.rescans;
}

int expect_same_scan(const Form& form, const std::string& log, const LogChunks& how, const std::string& label)
{
    OpenLog file(log);
    return expect_same_scan(form, file.fd(), how, label + " (" + printable(log.substr(0, 60)) + "...)");
}

// A line end as the log has them: mostly CR LF, else LF, now and then a
// CR more.
std::string line_end(std::mt19937& random)
{
    switch (random() % 8) {
    case 0:
    case 1:
        return "\n";
    case 2:
        return "\r\r\n";
    default:
        return "\r\n";
    }
}

// The text of a line that is no part of a record, or a detail line: many
// of them look like markers, whose leading number is 9, or are as long as
// what is kept of a line and longer.
std::string random_text(std::mt19937& random)
{
    static const char* const texts[] = {
        "",
        "9",
        "9 Elm Street",
        " \t+9 lives",
        "65545 wraps to nine",
        "90 Harbour Road",
        "-9 below",
        "From: ALAN ASHFORD 214",
        "Caller logged off",
        "lone\rreturn",
    };
    switch (random() % 16) {
    case 0:
        return std::string(78 + random() % 4, static_cast<char>('a' + random() % 26));
    case 1:
        return "9" + std::string(70 + random() % 20, 'x');
    case 2:
        return std::string(200 + random() % 300, 'L');
    case 3:
        return std::string("ab\0cd", 5) + (random() % 2 == 0 ? "9" : "");
    default:
        return texts[random() % (sizeof texts / sizeof texts[0])];
    }
}

std::string random_record(std::mt19937& random)
{
    static const char* const markers[] = {"9", " 9", "+9", "\t9 ", "65545", "9 marker"};
    static const char* const froms[] = {
        "From: BETTY BRANDT 77",
        "From: CARL CORLISS 32767",
        "From:  DORA DUNMORE 9",
        "From: NO NUMBER",
        "From: TRAILING BLANK ",
        "from: emil ellery 12",
        "9",
    };
    std::string record = markers[random() % 6] + line_end(random);
    record += froms[random() % 7] + line_end(random);
    record += (random() % 4 == 0 ? "9 spare" : "To: SYSOP") + line_end(random);
    record += "Date: 04/02/94 10:11" + line_end(random);
    record += (random() % 3 == 0 ? "Subject: New Caller/" + random_text(random) : "Subject: hello") + line_end(random);
    record += random_text(random) + line_end(random);
    for (int detail = 0; detail < 4; ++detail)
        record += random_text(random) + line_end(random);
    return record;
}

// A log of records and other lines; its end is now and then a record cut
// short, a line without a line end, or a 1Ah before more lines.
std::string random_log(std::mt19937& random, int records)
{
    std::string log;
    for (int record = 0; record < records; ++record) {
        for (int noise = static_cast<int>(random() % 4); noise > 0; --noise)
            log += random_text(random) + line_end(random);
        log += random_record(random);
    }
    switch (random() % 4) {
    case 0:
        log.resize(log.size() - random() % 200);
        break;
    case 1:
        log += random_record(random).substr(0, 40);
        break;
    case 2:
        log += "\x1a" + random_record(random);
        break;
    default:
        break;
    }
    return log;
}

// Puts at or near the edges of chunks of size what a chunk's scan must not
// mistake: a marker, a line that looks like one, a CR LF split by the edge,
// a NUL, a long line across it, and now and then a 1Ah.
std::string edge_damage(std::mt19937& random, bool with_end_marks)
{
    switch (random() % (with_end_marks ? 8 : 7)) {
    case 0:
        return "\r\n9\r\n";
    case 1:
        return "\n9 Elm Street\n";
    case 2:
        return "\r\n";
    case 3:
        return std::string(1, '\0');
    case 4:
        return "\r\n" + std::string(150, 'q');
    case 5:
        return "\r\n" + random_record(random);
    case 7:
        return "\x1a";
    default:
        return "";
    }
}

void damage_edges(std::string& log, std::size_t size, std::mt19937& random, bool with_end_marks)
{
    for (std::size_t edge = size; edge + 200 < log.size(); edge += size) {
        std::size_t at = edge - std::min<std::size_t>(edge, 3) + random() % 5;
        std::string damage = edge_damage(random, with_end_marks);
        // Written over what was there, so that the edges stay where they
        // were.
        log.replace(at, std::min(damage.size(), log.size() - at), damage);
    }
}

TEST(LogInChunks, ScansAsOneSequentialScanDoes)
{
    std::mt19937 random(2611);
    int rescans = 0;
    int threads = 0;
    for (std::size_t size : {1u, 2u, 3u, 7u, 16u, 50u, 79u, 80u, 81u, 100u, 333u, 1000u}) {
        for (int round = 0; round < 3; ++round) {
            std::string log = random_log(random, 30 + static_cast<int>(random() % 30));
            damage_edges(log, size < 50 ? 50 : size, random, round == 2);
            // Every form at every thread count from 1 to 16, in turn.
            for (const Form& form : forms) {
                threads = threads % 16 + 1;
                rescans += expect_same_scan(form, log, chunks_of(size, threads), "round " + std::to_string(round));
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
    // The logs force chunk scans that went astray to be taken up again.
    EXPECT_GT(rescans, 100);
}

// Logs whose lines or records fall across chunks in odd ways.
TEST(LogInChunks, ScansOddLogsAsOneSequentialScanDoes)
{
    const std::string record = jane;
    const std::pair<const char*, std::string> logs[] = {
        {"a line across every chunk", record + std::string(5000, 'x') + "\r\n" + record},
        {"a record across many chunks",
         crlf_lines({"9", "From: LONG LINES 12", std::string(900, 't'), "Date: 1/2/93 0",
                     "Subject: New Caller/" + std::string(900, 's'), std::string(900, 'u'), std::string(900, 'a'), "b",
                     std::string(900, 'c'), "d"})
             + record},
        // Each record's lines are markers too: a chunk's scan takes the
        // wrong ones for the markers, and never meets the true scan.
        {"markers only", repeated_text("9\r\n", 400)},
        {"markers with caller numbers", repeated_text("9 9\r\n", 400)},
        {"records back to back", repeated_text(record, 40)},
        {"left out back to back", repeated_text("9\r\nFrom: NO NUMBER\r\n", 60)},
        {"the last record cut short", repeated_text(record, 5) + record.substr(0, 60)},
        {"no line end at all", std::string(3000, '9')},
        {"no last line end", repeated_text(record, 5) + "9\r\nFrom: X 1"},
        {"line feeds only", std::string(2000, '\n')},
        {"carriage returns only", std::string(2000, '\r')},
        {"1Ah first", "\x1a" + repeated_text(record, 5)},
        {"a NUL in every line", repeated_text(std::string("9\0x\r\nFrom: A\0 1 2\r\n", 19), 50)},
        {"one byte", "9"},
        // What the first read shows is noted first, and the byte-order
        // mark is skipped, in the chunks' scan as in the sequential one.
        {"a byte-order mark", "\xEF\xBB\xBF" + repeated_text(record, 5) + "9\r\nFrom: NO NUMBER\r\n" + record},
        {"a byte-order mark before a marker only",
         "\xEF\xBB\xBF"
         "9\r\n"
             + std::string(600, '\n')},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "9\0\r\0\n\0",
                     8)
             + repeated_text(std::string("x\0\r\0\n\0", 6), 200)},
        {"CR line ends", repeated_text("9\rFrom: CR ONLY 5\r", 100)},
    };
    for (const auto& [name, log] : logs)
        for (std::uint64_t size : {1u, 5u, 64u, 300u})
            for (const Form& form : forms)
                for (int threads : {0, 1, 3, 16})
                    expect_same_scan(form, log, chunks_of(size, threads), name);
}

// Where a record of the chunk before runs into a chunk and one of its lines
// looks like a marker, the chunk's own scan goes astray there: the writer
// scans on from the true line until it meets the chunk's scan.
TEST(LogInChunks, TakesUpAChunkWhoseScanWentAstray)
{
    std::string record = crlf_lines(jane_lines("From: JANE DOE 1234", "Subject: New Caller/FIRST CALL",
                                               {"9 Elm Street", "cousin of ANN 12", "third detail", "fourth detail"}));
    std::string log = repeated_text("Caller logged off\r\n", 3) + record + repeated_text(jane, 20);
    // The chunk starts at the first detail line, which its scan takes for
    // a marker, and the next for a From line with a caller number.
    std::uint64_t size = log.find("9 Elm");
    for (const Form& form : forms) {
        EXPECT_GT(expect_same_scan(form, log, chunks_of(size, 2), "astray"), 0) << form.name;
        EXPECT_GT(expect_same_scan(form, log, chunks_of(size, 2, 40, 1), "astray, little room"), 0) << form.name;
    }
}

// A 1Ah ends the log for every chunk after it, wherever it falls.
TEST(LogInChunks, EndsAtA1AhInAnyChunk)
{
    const std::string log = repeated_text(jane, 12) + "9\r\nFrom: NO NUMBER\r\n" + repeated_text(jane, 12);
    const std::size_t size = 3 * jane.size() + 7;
    for (std::size_t edge = 0; edge < log.size(); edge += size) {
        for (std::size_t at = edge - std::min<std::size_t>(edge, 2); at <= edge + 2; ++at) {
            std::string marked = log.substr(0, at) + '\x1a' + log.substr(at);
            for (const Form& form : forms)
                expect_same_scan(form, marked, chunks_of(size, 4), "1Ah at " + std::to_string(at));
        }
    }
}

// With room for less than a chunk's output or notes, a chunk's scan is cut
// where its room ends, and the writer scans the rest of it.
TEST(LogInChunks, ScansWithLittleRoomForOutputOrNotes)
{
    std::mt19937 random(2612);
    for (int round = 0; round < 4; ++round) {
        std::string log = random_log(random, 40);
        for (const Form& form : forms) {
            for (std::size_t room : {0u, 1u, 100u, 1000u}) {
                expect_same_scan(form, log, chunks_of(500, 4, room, ample), "round " + std::to_string(round));
                expect_same_scan(form, log, chunks_of(500, 4, ample, room % 7), "round " + std::to_string(round));
            }
        }
    }
}

// A pipe is scanned the one sequential way.
TEST(LogInChunks, PipeIsScannedInOneThread)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], jane.data(), jane.size()), static_cast<ssize_t>(jane.size()));
    close(ends[1]);
    cut = chunks_of(16, 4);
    LogRun run = run_on_log(export_in_chunks<text_export>, ends[0]);
    close(ends[0]);
    EXPECT_FALSE(cut.in_chunks);
    EXPECT_EQ(run.output, jane_export);
    EXPECT_EQ(run.status, 0);
}

#if defined(FAILING_IO_PRELOADED)

// The failure is reported where the sequential scan meets it, after the
// same lines and notes, and not where a 1Ah came before it.
void expect_same_failure(const FixtureDirectory& directory, const std::string& log, const LogChunks& how,
                         std::size_t bad, std::size_t good_again, const std::string& label)
{
    ReadFailure failure("realname", bad, good_again);
    int fd = open_for_reading((directory.path() / "realname").c_str());
    ASSERT_GE(fd, 0);
    bool reached = log.find('\x1a') >= bad && bad <= log.size();
    for (const Form& form : forms) {
        LogRun sequential = run_from_start(form.sequential, fd);
        EXPECT_EQ(sequential.status, reached ? 1 : 0) << label << ", " << form.name;
        expect_same_scan(form, fd, how, label + ", bad at " + std::to_string(bad));
    }
    close(fd);
}

TEST(LogInChunks, FailsAsOneSequentialScanDoes)
{
    FixtureDirectory directory;
    std::mt19937 random(2613);
    for (std::size_t size : {40u, 100u, 333u}) {
        for (int round = 0; round < 4; ++round) {
            std::string log = random_log(random, 20);
            damage_edges(log, size, random, round == 3);
            directory.write("realname", log);
            LogChunks how = chunks_of(size, 1 + static_cast<int>(random() % 8));
            std::size_t edges = log.size() / size;
            std::size_t edge = size * (1 + random() % std::max<std::size_t>(edges, 1));
            std::size_t bad = edge - 3 + random() % 7;
            std::string label = "round " + std::to_string(round);
            // From bad to the end, in every chunk from there on.
            expect_same_failure(directory, log, how, bad, 0, label + " on");
            // A bad place of a few bytes, in one chunk or across an edge.
            expect_same_failure(directory, log, how, bad, bad + 1 + random() % 8, label + " briefly");
            // Away from the edges.
            expect_same_failure(directory, log, how, edge + size / 2, edge + size / 2 + 1, label + " inside");
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// At the first byte, in a record that a chunk's last line begins, on the
// last byte and at the end.
TEST(LogInChunks, FailsAtTheStartAtTheEndAndInARecordAcrossAnEdge)
{
    FixtureDirectory directory;
    const std::string log = repeated_text(jane, 20);
    directory.write("realname", log);
    const std::size_t size = jane.size() * 2 + 30;
    for (std::size_t bad : {std::size_t{0}, std::size_t{1}, size + 10, 3 * size - 5, log.size() - 1, log.size()})
        for (int threads : {1, 4, 16})
            expect_same_failure(directory, log, chunks_of(size, threads), bad, 0, "whole records");
}

#endif

}
