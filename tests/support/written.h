#pragma once

#include "memory_file.h"
#include "output.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>

// What write puts out through an Output, caught in a memory file.
inline std::string written(const std::function<void(Output&)>& write)
{
    int fd = memory_file();
    {
        Output out(fd);
        write(out);
        if (out.flush() != 0)
            throw std::runtime_error("cannot write a memory file");
    }
    std::string bytes = contents_of(fd);
    close(fd);
    return bytes;
}
