#pragma once

#include "fixture_directory.h"
#include "output.h"
#include "registration_log.h"

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

// Joins lines into log text, each line ended with CR LF as the service
// writes them.
inline std::string crlf_lines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// A log held in a fixture directory and open for reading.
class OpenLog {
public:
    explicit OpenLog(std::string_view bytes)
    {
        directory_.write(log_name, bytes);
        fd_ = open((directory_.path() / log_name).c_str(), O_RDONLY);
        if (fd_ < 0)
            throw std::runtime_error("cannot open the fixture log");
    }
    ~OpenLog() { close(fd_); }
    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

    int fd() const { return fd_; }

private:
    FixtureDirectory directory_;
    int fd_ = -1;
};

// Runs a program's routine in this process on the file at path, which may be
// a directory to make reading fail.  Both outputs go through pipes, so they
// must stay small.
struct InProcessRun {
    InProcessRun(int (*routine)(int, Output&, Output&), const std::filesystem::path& path)
    {
        int log_fd = open(path.c_str(), O_RDONLY);
        int output_pipe[2];
        int error_pipe[2];
        if (log_fd < 0 || pipe(output_pipe) != 0 || pipe(error_pipe) != 0)
            throw std::runtime_error("cannot set up the routine's files");
        auto out = std::make_unique<Output>(output_pipe[1]);
        auto diagnostics = std::make_unique<Output>(error_pipe[1]);
        status = routine(log_fd, *out, *diagnostics);
        out->flush();
        diagnostics->flush();
        close(log_fd);
        close(output_pipe[1]);
        close(error_pipe[1]);
        output = drain(output_pipe[0]);
        errors = drain(error_pipe[0]);
    }

    int status = -1;
    std::string output;
    std::string errors;

private:
    static std::string drain(int fd)
    {
        std::string text;
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        close(fd);
        return text;
    }
};
