// Times the three programs against `cat FILE > /dev/null` on generated
// service files and prints median wall time, throughput, the ratio to cat
// and peak resident memory.  TALVORK runs on two shapes of questionnaire:
// the usual one, whose many unused slots are blank in every record, and one
// whose members answer every slot.  It reports; it never fails on a slow
// machine.
#include "service_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
    double seconds;
    long peak_kib;
};

Run run(const std::vector<std::string>& command, const std::filesystem::path& directory)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(null_fd, 1) < 0 || chdir(directory.c_str()) != 0)
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage {};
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
        {"nclist", {NCLIST_PATH}, "sparse", "realname"},
    };

    // Rounds alternate cat and the programs, so that a slow moment of the
    // machine falls on both sides of each ratio.
    std::vector<std::vector<double>> program_times(subjects.size());
    std::vector<std::vector<double>> cat_times(subjects.size());
    std::vector<long> peak_large(subjects.size());
    for (const Subject& subject : subjects)
        run({"cat", subject.input}, large / subject.shape);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            std::filesystem::path directory = large / subjects[i].shape;
            cat_times[i].push_back(run({"cat", subjects[i].input}, directory).seconds);
            Run measured = run(subjects[i].command, directory);
            program_times[i].push_back(measured.seconds);
            peak_large[i] = std::max(peak_large[i], measured.peak_kib);
        }
    }

    std::printf("\n%-11s %-6s %-9s %10s %10s %10s %8s %14s %14s\n", "program", "shape", "input", "MB", "median ms",
                "MB/s", "x cat", "peak KiB small", "peak KiB large");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Subject& subject = subjects[i];
        const char* shape = subject.shape.c_str();
        const char* input = subject.input.c_str();
        double megabytes = static_cast<double>(std::filesystem::file_size(large / shape / input)) / 1e6;
        double program_median = median(program_times[i]);
        double cat_median = median(cat_times[i]);
        long peak_small = run(subject.command, small / shape).peak_kib;
        std::printf("%-11s %-6s %-9s %10.1f %10.1f %10.0f %8.2f %14ld %14ld\n", subject.label.c_str(), shape, input,
                    megabytes, program_median * 1e3, megabytes / program_median, program_median / cat_median,
                    peak_small, peak_large[i]);
        if (i == 0 || subjects[i - 1].shape != subject.shape || subjects[i - 1].input != subject.input)
            std::printf("%-11s %-6s %-9s %10.1f %10.1f %10.0f %8.2f\n", "cat", shape, input, megabytes,
                        cat_median * 1e3, megabytes / cat_median, 1.0);
    }
    std::printf("\n(%d rounds; medians; peak resident memory at 1,000 and at %llu records; the sparse\n"
                "shape's questionnaire uses a third of the 150 answer slots, the dense shape's every slot)\n",
                rounds, static_cast<unsigned long long>(members));
    std::filesystem::remove_all(work);
    return 0;
}
