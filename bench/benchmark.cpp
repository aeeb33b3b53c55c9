// Times the three programs against `cat FILE > /dev/null` on generated
// service files and prints median wall time, throughput, the ratio to cat,
// the time above cat (the program's own work) and peak resident memory.
// TALVORK runs on two shapes of questionnaire: the usual one, whose many
// unused slots are blank in every record, and one whose members answer every
// slot; and on the dense one again on 1, 2, 4, ... processors, as ncexport
// in each of its forms and nclist do on the log.  It reports; it never
// fails on a slow machine.
//
// Each file is rewritten in 1 MiB blocks just before it is measured: the
// kernel caches a file in pieces as large as it was written in, and copying
// out of small ones takes cat up to 2.5 times as long, so that a file
// written a line at a time, or evicted and read back, makes every ratio
// smaller than it is.
#include "service_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
    double seconds;
    long peak_kib;
};

// processors, when not 0, are the first processors the command may run on.
Run run(const std::vector<std::string>& command, const std::filesystem::path& directory, int processors = 0)
{
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(null_fd, 1) < 0 || chdir(directory.c_str()) != 0)
            _exit(127);
        if (processors > 0) {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            for (std::size_t cpu = 0; cpu < static_cast<std::size_t>(processors); ++cpu)
                CPU_SET(cpu, &allowed);
            if (sched_setaffinity(0, sizeof allowed, &allowed) != 0)
                _exit(127);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "benchmark: %s did not end well\n", command[0].c_str());
    return {std::chrono::duration<double>(stop - start).count(), usage.ru_maxrss};
}

struct Subject {
    std::string label;
    std::vector<std::string> command;
    std::string shape;  // the directory of service files it runs in
    std::string input;  // the file it reads most, compared with cat on it
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Writes the file anew in blocks of 1 MiB, as cp does, so that the kernel
// caches it in large pieces.
void rewrite_in_large_blocks(const std::filesystem::path& path)
{
    std::filesystem::path copy = path.string() + ".copy";
    int from = open(path.c_str(), O_RDONLY);
    int to = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(1 << 20);
    ssize_t got = 0;
    while (from >= 0 && to >= 0 && (got = read(from, block.data(), block.size())) > 0)
        if (write(to, block.data(), static_cast<std::size_t>(got)) != got)
            got = -1;
    if (from < 0 || to < 0 || got < 0 || close(to) != 0)
        std::fprintf(stderr, "benchmark: cannot rewrite %s\n", path.c_str());
    close(from);
    std::filesystem::rename(copy, path);
}

// How busy the machine is, as uptime says: the other programs' threads
// take processors from the measured ones.
void print_load(const char* when)
{
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %s: %.2f, %.2f, %.2f\n", when, load[0], load[1], load[2]);
}

std::uint64_t count_argument(int argc, char* argv[], int index, std::uint64_t fallback)
{
    return argc > index ? std::strtoull(argv[index], nullptr, 10) : fallback;
}

}

int main(int argc, char* argv[])
{
    std::uint64_t members = count_argument(argc, argv, 1, 1'000'000);
    std::uint64_t registrations = count_argument(argc, argv, 2, members);
    const int rounds = 15;

    print_load("at the start");
    std::filesystem::path work = std::filesystem::temp_directory_path() / ("benchmark." + std::to_string(getpid()));
    std::filesystem::path large = work / "large";
    std::filesystem::path small = work / "small";
    std::printf("generating %llu members and %llu registrations in %s\n", static_cast<unsigned long long>(members),
                static_cast<unsigned long long>(registrations), large.c_str());
    for (const std::filesystem::path& size : {large, small}) {
        std::filesystem::create_directories(size / "sparse");
        std::filesystem::create_directories(size / "dense");
    }
    write_service_files(large / "sparse", members, registrations);
    write_dense_questionnaire_files(large / "dense", members);
    write_service_files(small / "sparse", 1000, 1000);
    write_dense_questionnaire_files(small / "dense", 1000);

    const std::vector<Subject> subjects = {
        {"TALVORK", {TALVORK_PATH}, "sparse", "MEMBERS"},
        {"TALVORK /2", {TALVORK_PATH, "/2"}, "sparse", "MEMBERS"},
        {"TALVORK", {TALVORK_PATH}, "dense", "MEMBERS"},
        {"TALVORK /2", {TALVORK_PATH, "/2"}, "dense", "MEMBERS"},
        {"ncexport", {NCEXPORT_PATH}, "sparse", "realname"},
        {"ncexport --csv", {NCEXPORT_PATH, "--csv"}, "sparse", "realname"},
        {"ncexport --json", {NCEXPORT_PATH, "--json"}, "sparse", "realname"},
        {"nclist", {NCLIST_PATH}, "sparse", "realname"},
    };

    // Rounds alternate cat and the program, so that a slow moment of the
    // machine falls on both sides of each ratio.
    std::vector<std::vector<double>> program_times(subjects.size());
    std::vector<std::vector<double>> cat_times(subjects.size());
    std::vector<long> peak_large(subjects.size());
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        std::filesystem::path directory = large / subjects[i].shape;
        rewrite_in_large_blocks(directory / subjects[i].input);
        run({"cat", subjects[i].input}, directory);
        for (int round = 0; round < rounds; ++round) {
            cat_times[i].push_back(run({"cat", subjects[i].input}, directory).seconds);
            Run measured = run(subjects[i].command, directory);
            program_times[i].push_back(measured.seconds);
            peak_large[i] = std::max(peak_large[i], measured.peak_kib);
        }
    }

    std::printf("\n%-15s %-6s %-9s %8s %10s %8s %7s %9s %14s %14s\n", "program", "shape", "input", "MB", "median ms",
                "MB/s", "x cat", "ms > cat", "peak KiB small", "peak KiB large");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Subject& subject = subjects[i];
        const char* shape = subject.shape.c_str();
        const char* input = subject.input.c_str();
        double megabytes = static_cast<double>(std::filesystem::file_size(large / shape / input)) / 1e6;
        double program_median = median(program_times[i]);
        double cat_median = median(cat_times[i]);
        long peak_small = run(subject.command, small / shape).peak_kib;
        if (i == 0 || subjects[i - 1].shape != subject.shape || subjects[i - 1].input != subject.input)
            std::printf("%-15s %-6s %-9s %8.1f %10.1f %8.0f %7.2f\n", "cat", shape, input, megabytes, cat_median * 1e3,
                        megabytes / cat_median, 1.0);
        std::printf("%-15s %-6s %-9s %8.1f %10.1f %8.0f %7.2f %9.1f %14ld %14ld\n", subject.label.c_str(), shape, input,
                    megabytes, program_median * 1e3, megabytes / program_median, program_median / cat_median,
                    (program_median - cat_median) * 1e3, peak_small, peak_large[i]);
    }

    // TALVORK on the dense MEMBERS again, and the log tools on the log, on
    // ever more processors: where the gain of the threads stops.
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    std::vector<int> processor_counts;
    for (int on = 1; on < processors; on *= 2)
        processor_counts.push_back(on);
    if (processors > 12)
        processor_counts.push_back(12);
    processor_counts.push_back(processors);
    std::vector<Subject> threaded = {{"TALVORK", {TALVORK_PATH}, "dense", "MEMBERS"}};
    for (const Subject& subject : subjects)
        if (subject.input == "realname")
            threaded.push_back(subject);
    std::printf("\n%-15s %-6s %10s %10s %7s %14s\n", "program", "shape", "processors", "median ms", "x cat",
                "peak KiB large");
    for (const Subject& subject : threaded) {
        std::filesystem::path directory = large / subject.shape;
        rewrite_in_large_blocks(directory / subject.input);
        run({"cat", subject.input}, directory);
        for (int on : processor_counts) {
            std::vector<double> program;
            std::vector<double> cat;
            long peak = 0;
            for (int round = 0; round < rounds; ++round) {
                cat.push_back(run({"cat", subject.input}, directory).seconds);
                Run measured = run(subject.command, directory, on);
                program.push_back(measured.seconds);
                peak = std::max(peak, measured.peak_kib);
            }
            std::printf("%-15s %-6s %10d %10.1f %7.2f %14ld\n", subject.label.c_str(), subject.shape.c_str(), on,
                        median(program) * 1e3, median(program) / median(cat), peak);
        }
    }

    std::printf(
        "\n(%d rounds; medians; peak resident memory at 1,000 and at %llu records; the sparse\n"
        "shape's questionnaire uses a third of the 150 answer slots, the dense shape's every slot.\n"
        "Every file was rewritten in 1 MiB blocks just before it was measured, which gives cat its\n"
        "best.  The ratios depend on how the kernel cached the file: on 256 MB of MEMBERS written a\n"
        "line at a time, cat took 25.8 ms and TALVORK 58.1 ms, 2.25 x cat; written in 1 MiB blocks,\n"
        "cat took 9.3 ms and TALVORK 38.3 ms, 4.10 x cat.  A file evicted and read back drifts\n"
        "between the two.)\n",
        rounds, static_cast<unsigned long long>(members));
    print_load("at the end");
    std::filesystem::remove_all(work);
    return 0;
}
