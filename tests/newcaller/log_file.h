/*
 * Makes log text for tests and ties an open log's descriptor to the life of one object.
 */
#pragma once

#include "memory_file.h"
#include "sample_files.h"

#include <string>
#include <string_view>
#include <unistd.h>

inline std::string repeated(std::size_t count, char character)
{
    return std::string(count, character);
}

// A log held in memory and open for reading.
class OpenLog {
public:
    explicit OpenLog(std::string_view bytes) : fd_(memory_file(bytes)) { }
    ~OpenLog() { close(fd_); }
    // A copy would close the same descriptor a second time.
    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};
