/*
 * Keeps test input and captured output in anonymous files that can be reused from run to run.
 * Input goes in through refilled_memory_file, which leaves the file exactly as long as the bytes;
 * output is written after rewind_for_writing and measured by the position the writer left. A
 * descriptor made by dup shares that position, so moving one moves the other.
 */
#include "memory_file.h"

#include <fcntl.h>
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
    // One write may take fewer bytes than asked, so the loop goes on from where it stopped.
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
    // Cut to size after writing over the old bytes, not emptied before: the
    // pages that stay are not freed and taken again.
    rewind_for_writing(fd);
    fill_memory_file(fd, bytes);
    if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        throw std::runtime_error("cannot cut a memory file");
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
        // pread leaves the shared position alone; a read error ends the loop as the end of the
        // file does.
        ssize_t got = pread(fd, block, sizeof block, offset);
        if (got <= 0)
            return bytes;
        bytes.append(block, static_cast<std::size_t>(got));
        offset += got;
    }
}

void rewind_for_writing(int fd)
{
    if (lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot rewind a memory file");
}

std::string written_contents_of(int fd)
{
    // When a run of 200 bytes follows one of 500, the position stands at 200 and the 300 stale
    // bytes behind it are left out.
    off_t end = lseek(fd, 0, SEEK_CUR);
    if (end < 0)
        throw std::runtime_error("cannot find the end of what was written");
    std::string bytes(static_cast<std::size_t>(end), '\0');
    if (pread(fd, bytes.data(), bytes.size(), 0) != end)
        throw std::runtime_error("cannot read a memory file");
    return bytes;
}

FailingRead::FailingRead(std::string_view bytes)
{
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("cannot make a pipe");
    read_end_ = ends[0];
    write_end_ = ends[1];
    // The write end stays blocking, so more bytes than the pipe holds would hang here, with nobody
    // reading yet.
    if (fcntl(read_end_, F_SETFL, O_NONBLOCK) != 0
        || (!bytes.empty() && write(write_end_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())))
        throw std::runtime_error("cannot fill a pipe");
}

FailingRead::~FailingRead()
{
    // Closed any earlier, it would turn the reader's EAGAIN into an ordinary end of file.
    close(write_end_);
}
