#pragma once

#include "memory_file.h"
#include "output.h"

#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

inline std::string repeated(std::size_t count, char character)
{
    return std::string(count, character);
}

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

// A log held in memory and open for reading.
class OpenLog {
public:
    explicit OpenLog(std::string_view bytes) : fd_(memory_file(bytes)) { }
    ~OpenLog() { close(fd_); }
    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

// Runs a program's routine in this process on the file at path, which may be
// a directory to make reading fail, and keeps what it wrote.
struct InProcessRun {
    InProcessRun(int (*routine)(int, Output&, Output&), const std::filesystem::path& path)
    {
        int log_fd = open(path.c_str(), O_RDONLY);
        if (log_fd < 0)
            throw std::runtime_error("cannot open " + path.string());
        int output_fd = memory_file();
        int errors_fd = memory_file();
        auto out = std::make_unique<Output>(output_fd);
        auto diagnostics = std::make_unique<Output>(errors_fd);
        status = routine(log_fd, *out, *diagnostics);
        out->flush();
        diagnostics->flush();
        output = contents_of(output_fd);
        errors = contents_of(errors_fd);
        close(log_fd);
        close(output_fd);
        close(errors_fd);
    }

    int status = -1;
    std::string output;
    std::string errors;
};
