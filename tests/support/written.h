#pragma once

#include "memory_file.h"
#include "output.h"

#include <functional>
#include <stdexcept>
#include <string>

// What write puts out through an Output, caught in a memory file that is
// made once and written over by each call.
inline std::string written(const std::function<void(Output&)>& write)
{
    static const int fd = memory_file();
    rewind_for_writing(fd);
    {
        Output out(fd);
        write(out);
        if (out.flush() != 0)
            throw std::runtime_error("cannot write a memory file");
    }
    return written_contents_of(fd);
}
