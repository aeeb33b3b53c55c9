/*
 * Runs a program as a child process, with its output streams caught in pipes or sent to files, and
 * reports what it wrote, its exit status and its peak memory. The parent prepares pipes and
 * arguments, forks, drains the pipes until both end, and only then waits for the child: waiting
 * first could hang on a child blocked by a full pipe.
 */
#include "program_run.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads both pipes to their ends together, so a child that fills one while
// we wait on the other cannot stall.
void drain_pipes(int output_fd, int error_fd, ProgramResult& result)
{
    pollfd fds[2] = {{output_fd, POLLIN, 0}, {error_fd, POLLIN, 0}};
    std::string* targets[2] = {&result.output, &result.errors};
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe has fd -1, which poll skips. Any event leads to a read, since an ended
            // pipe may show a hang-up without POLLIN.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}

ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, const std::string& output_path,
                          const std::string& error_path)
{
    int output_pipe[2];
    int error_pipe[2];
    // Close-on-exec shuts the child's spare pipe ends at exec, while the dup2 copies on 1 and 2
    // stay open. A stream sent to a file therefore leaves its pipe empty and ended.
    if (pipe2(output_pipe, O_CLOEXEC) != 0 || pipe2(error_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes");

    // The programs run through the build's emulator, if it has one: the
    // words of PROGRAM_EMULATOR, such as "qemu-s390x -L /usr/s390x-linux-gnu".
    std::vector<std::string> words;
    std::istringstream emulator(PROGRAM_EMULATOR);
    for (std::string word; emulator >> word;)
        words.push_back(word);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings of words, so words must not change from here on.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        int stdout_fd = output_pipe[1];
        if (!output_path.empty() && output_path != closed_stream)
            stdout_fd = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int stderr_fd = error_pipe[1];
        if (!error_path.empty())
            stderr_fd = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null_fd = open("/dev/null", O_RDONLY);
        // chdir comes last, so relative output paths are opened from the caller's directory.
        if (stdout_fd < 0 || stderr_fd < 0 || null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(stdout_fd, 1) < 0
            || dup2(stderr_fd, 2) < 0 || chdir(directory.c_str()) != 0)
            _exit(127);
        if (output_path == closed_stream)
            close(1);
        execvp(argv[0], argv.data());
        // A child that cannot be set up or started shows up as exit status 127.
        _exit(127);
    }
    // While the parent held these write ends, its reads would never reach the end of the pipes.
    close(output_pipe[1]);
    close(error_pipe[1]);

    ProgramResult result;
    drain_pipes(output_pipe[0], error_pipe[0], result);
    int wait_status = 0;
    rusage usage{};
    while (wait4(child, &wait_status, 0, &usage) < 0 && errno == EINTR) { }
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.peak_kib = usage.ru_maxrss;
    return result;
}
