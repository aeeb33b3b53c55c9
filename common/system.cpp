#include "system.h"

#include <algorithm>
#include <bit>
#include <cerrno>

#if defined(_WIN32)

#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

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

std::ptrdiff_t read_at(int fd, char* into, std::size_t length, std::uint64_t offset)
{
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (ReadFile(handle, into, static_cast<DWORD>(windows_count(length)), &got, &at))
        return got;
    if (GetLastError() == ERROR_HANDLE_EOF)
        return 0;
    errno = EIO;
    return -1;
}

std::int64_t regular_file_size(int fd)
{
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
        return -1;
    return status.st_size;
}

int processor_count()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return 1;
    return std::popcount(static_cast<std::uint64_t>(process));
}

namespace {

struct Work {
    void (*work)(void*, int);
    void* context;
    int index;
};

DWORD WINAPI run_work(void* started)
{
    auto* work = static_cast<Work*>(started);
    work->work(work->context, work->index);
    return 0;
}

}

void run_together(int count, void (*work)(void* context, int index), void* context)
{
    constexpr int most = 64;
    Work works[most];
    HANDLE threads[most] = {};
    for (int i = 1; i < count && i < most; ++i) {
        works[i] = {work, context, i};
        threads[i] = CreateThread(nullptr, 0, run_work, &works[i], 0, nullptr);
    }
    work(context, 0);
    for (int i = 1; i < count; ++i) {
        if (i < most && threads[i] != nullptr) {
            WaitForSingleObject(threads[i], INFINITE);
            CloseHandle(threads[i]);
        } else {
            work(context, i);
        }
    }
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

#else

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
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

std::ptrdiff_t read_at(int fd, char* into, std::size_t length, std::uint64_t offset)
{
    ssize_t got;
    do
        got = pread(fd, into, length, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    return got;
}

std::int64_t regular_file_size(int fd)
{
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return status.st_size;
}

int processor_count()
{
#if defined(__linux__)
    // The processors taskset or a container leaves us, not all there are.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
#endif
    return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

namespace {

struct Work {
    void (*work)(void*, int);
    void* context;
    int index;
};

void* run_work(void* started)
{
    auto* work = static_cast<Work*>(started);
    work->work(work->context, work->index);
    return nullptr;
}

}

void run_together(int count, void (*work)(void* context, int index), void* context)
{
    constexpr int most = 64;
    Work works[most];
    pthread_t threads[most];
    bool started[most] = {};
    for (int i = 1; i < count && i < most; ++i) {
        works[i] = {work, context, i};
        started[i] = pthread_create(&threads[i], nullptr, run_work, &works[i]) == 0;
    }
    work(context, 0);
    for (int i = 1; i < count; ++i) {
        if (i < most && started[i])
            pthread_join(threads[i], nullptr);
        else
            work(context, i);
    }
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

#endif
