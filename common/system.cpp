#include "system.h"

#include <cerrno>

#if defined(_WIN32)

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace {

// Windows' C library counts in unsigned int and answers in int.
unsigned int windows_count(std::size_t length)
{
    return static_cast<unsigned int>(std::min<std::size_t>(length, INT_MAX));
}

int in_binary_mode(int fd)
{
    _setmode(fd, _O_BINARY);
    return fd;
}

}

int open_for_reading(const char* name)
{
    int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd >= 0 || errno != EACCES)
        return fd;
    // Windows will not open a directory and calls that access denied; the
    // programs report it as they do on other systems.
    struct _stat64 status {};
    bool directory = _stat64(name, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
    errno = directory ? EISDIR : EACCES;
    return -1;
}

std::ptrdiff_t read_some(int fd, char* into, std::size_t length)
{
    return _read(fd, into, windows_count(length));
}

std::ptrdiff_t write_some(int fd, const char* from, std::size_t length)
{
    return _write(fd, from, windows_count(length));
}

int close_file(int fd)
{
    return _close(fd);
}

int standard_output()
{
    return in_binary_mode(1);
}

int standard_error()
{
    return in_binary_mode(2);
}

bool is_terminal(int fd)
{
    return _isatty(fd) != 0;
}

std::tm local_time(std::time_t seconds)
{
    std::tm now {};
    localtime_s(&now, &seconds);
    return now;
}

void list_current_directory(void (*)(const char*, void*), void*)
{
}

#else

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int open_for_reading(const char* name)
{
    int fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

std::ptrdiff_t read_some(int fd, char* into, std::size_t length)
{
    ssize_t got;
    do
        got = read(fd, into, length);
    while (got < 0 && errno == EINTR);
    return got;
}

std::ptrdiff_t write_some(int fd, const char* from, std::size_t length)
{
    ssize_t written;
    do
        written = write(fd, from, length);
    while (written < 0 && errno == EINTR);
    return written;
}

int close_file(int fd)
{
    return close(fd);
}

int standard_output()
{
    return STDOUT_FILENO;
}

int standard_error()
{
    return STDERR_FILENO;
}

bool is_terminal(int fd)
{
    return isatty(fd) == 1;
}

std::tm local_time(std::time_t seconds)
{
    std::tm now {};
    localtime_r(&seconds, &now);
    return now;
}

void list_current_directory(void (*each_entry)(const char* name, void* context), void* context)
{
    DIR* directory = opendir(".");
    if (directory == nullptr)
        return;
    while (const dirent* entry = readdir(directory))
        each_entry(entry->d_name, context);
    closedir(directory);
}

#endif
