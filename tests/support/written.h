#pragma once

#include "memory_file.h"
#include "output.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>

// What write puts out through an Output, caught in a memory file that is
// made once and emptied for each call.
inline std::string written(const std::function<void(Output&)>& write)
{
    static const int fd = memory_file();
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot empty a memory file");
    {
        Output out(fd);
        write(out);
        if (out.flush() != 0)
            throw std::runtime_error("cannot write a memory file");
    }
    return contents_of(fd);
}
