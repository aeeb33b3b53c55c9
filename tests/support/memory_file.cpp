#include "memory_file.h"

#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

int memory_file(std::string_view bytes)
{
    int fd = memfd_create("test", MFD_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("memfd_create failed");
    fill_memory_file(fd, bytes);
    return fd;
}

void fill_memory_file(int fd, std::string_view bytes)
{
    for (std::size_t written = 0; written < bytes.size();) {
        ssize_t got = write(fd, bytes.data() + written, bytes.size() - written);
        if (got <= 0)
            throw std::runtime_error("cannot fill a memory file");
        written += static_cast<std::size_t>(got);
    }
    if (lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot rewind a memory file");
}

int refilled_memory_file(int fd, std::string_view bytes)
{
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot empty a memory file");
    fill_memory_file(fd, bytes);
    return rewound_memory_file(fd);
}

int rewound_memory_file(int fd)
{
    // The new descriptor shares the file's position.
    int copy = dup(fd);
    if (copy < 0 || lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot rewind a memory file");
    return copy;
}

std::string contents_of(int fd)
{
    std::string bytes;
    char block[65536];
    for (off_t offset = 0;;) {
        ssize_t got = pread(fd, block, sizeof block, offset);
        if (got <= 0)
            return bytes;
        bytes.append(block, static_cast<std::size_t>(got));
        offset += got;
    }
}
