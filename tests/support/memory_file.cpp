#include "memory_file.h"

#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

int memory_file(std::string_view bytes)
{
    int fd = memfd_create("test", MFD_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("memfd_create failed");
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())
        || lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot fill a memory file");
    return fd;
}

std::string contents_of(int fd)
{
    std::string bytes;
    char buffer[65536];
    for (off_t offset = 0;;) {
        ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        if (got <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}
