#include "system.h"

#include <algorithm>
#include <bit>
#include <cerrno>

#if defined(_WIN32)

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <sys/stat.h>
#include <time.h>
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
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

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The C library reads TZ only in the form "CET-1CEST": three letters, an
// offset, perhaps a summer zone.  Anything else it takes for UTC, so a zone
// name such as Europe/Berlin, which some shells export, would put the
// heading in UTC.
bool library_reads(const char* zone)
{
    for (int i = 0; i < 3; ++i)
        if (!is_letter(zone[i]))
            return false;
    char after = zone[3];
    return after == '\0' || after == '+' || after == '-' || (after >= '0' && after <= '9');
}

}

int open_for_reading(const char* name)
{
    int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd >= 0 || errno != EACCES)
        return fd;
    // Windows will not open a directory and calls that access denied; the
    // programs report it as they do on other systems.
    struct _stat64 status = {};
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
    HANDLE handle = handle_of(fd);
    OVERLAPPED at{};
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
    struct _stat64 status = {};
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
        return -1;
    return status.st_size;
}

void wait_while(const std::atomic<int>& value, int old)
{
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "WaitOnAddress compares the int itself");
    while (value.load(std::memory_order_acquire) == old)
        WaitOnAddress(const_cast<std::atomic<int>*>(&value), &old, sizeof old, INFINITE);
}

void wake_all(std::atomic<int>& value)
{
    WakeByAddressAll(&value);
}

int cpu_quota_processors(const char*)
{
    return 0;
}

void keep_small_pages(void*, std::size_t) { }

int processor_count()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return 1;
    return std::popcount(static_cast<std::uint64_t>(process));
}

// Windows' C library has no aligned_alloc, and memory from _aligned_malloc
// goes back through _aligned_free alone.
void* allocate_aligned(std::size_t length, std::size_t alignment)
{
    return _aligned_malloc(length, alignment);
}

void free_aligned(void* memory)
{
    _aligned_free(memory);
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

// _isatty() holds for any character device, NUL and the printers too; a
// console is what takes a console mode.
bool is_terminal(int fd)
{
    DWORD mode;
    return GetConsoleMode(handle_of(fd), &mode) != 0;
}

Terminal terminal_of(int fd)
{
    if (!is_terminal(fd))
        return {};
    return {true, "UTF-8"};
}

bool convert_characters(const char*, EncodedCharacter*, std::size_t)
{
    return false;
}

int write_to_terminal(int fd, const char* text, std::size_t length)
{
    HANDLE console = handle_of(fd);
    // UTF-8 has at least as many bytes as UTF-16 has units.
    constexpr std::size_t piece_limit = 4096;
    wchar_t wide[piece_limit];
    while (length > 0) {
        std::size_t piece = std::min(length, piece_limit);
        while (piece < length && (static_cast<unsigned char>(text[piece]) & 0xC0) == 0x80)
            --piece;
        int units = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(piece), wide, piece_limit);
        if (units == 0)
            return EIO;
        for (DWORD at = 0, written = 0; at < static_cast<DWORD>(units); at += written)
            if (!WriteConsoleW(console, wide + at, static_cast<DWORD>(units) - at, &written, nullptr) || written == 0)
                return EIO;
        text += piece;
        length -= piece;
    }
    return 0;
}

std::tm local_time(std::time_t seconds)
{
    // A TZ the library cannot read is dropped: the system's own zone is
    // nearer the operator's than UTC.
    const char* zone = std::getenv("TZ");
    if (zone && *zone && !library_reads(zone)) {
        _putenv("TZ=");
        _tzset();
    }
    std::tm now{};
    localtime_s(&now, &seconds);
    return now;
}

void list_current_directory(void (*)(const char*, void*), void*) { }

#else

// Or the clock stops in January 2038: 32-bit systems build with
// _TIME_BITS=64.
static_assert(sizeof(std::time_t) >= 8, "time_t holds no date past 2038");

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int open_for_reading(const char* name)
{
    int fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status = {};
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
    struct stat status = {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return status.st_size;
}

void keep_small_pages(void* memory, std::size_t size)
{
#if defined(MADV_NOHUGEPAGE)
    // Only whole pages can be told so.
    auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    auto start = (reinterpret_cast<std::uintptr_t>(memory) + page - 1) / page * page;
    auto end = (reinterpret_cast<std::uintptr_t>(memory) + size) / page * page;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_NOHUGEPAGE);
#else
    (void)memory;
    (void)size;
#endif
}

void wait_while(const std::atomic<int>& value, int old)
{
    value.wait(old, std::memory_order_acquire);
}

void wake_all(std::atomic<int>& value)
{
    value.notify_all();
}

namespace {

// The whole of a small file below root, or an empty text.
std::string small_file(const char* root, const std::string& path)
{
    std::string text;
    int fd = open((std::string(root) + path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char block[512];
    std::ptrdiff_t got;
    while (text.size() < 4096 && (got = read_some(fd, block, sizeof block)) > 0)
        text.append(block, static_cast<std::size_t>(got));
    close(fd);
    return text;
}

// "QUOTA PERIOD" in microseconds, or "max PERIOD": the processors' worth
// of the quota rounded up, or 0 for no limit and for what is no quota.
int processors_of_quota(const std::string& cpu_max)
{
    const char* end = cpu_max.data() + cpu_max.size();
    std::uint64_t quota = 0;
    std::uint64_t period = 0;
    auto [quota_end, quota_error] = std::from_chars(cpu_max.data(), end, quota);
    if (quota_error != std::errc() || quota_end == end || *quota_end != ' ')
        return 0;
    auto [period_end, period_error] = std::from_chars(quota_end + 1, end, period);
    if (period_error != std::errc() || (period_end != end && *period_end != '\n') || quota == 0 || period == 0)
        return 0;
    std::uint64_t processors = quota / period + (quota % period != 0 ? 1 : 0);
    return static_cast<int>(std::min<std::uint64_t>(processors, INT_MAX));
}

}

int cpu_quota_processors(const char* root)
{
    // The cgroup v2 line of /proc/self/cgroup is "0::PATH".
    std::string cgroups = small_file(root, "/proc/self/cgroup");
    std::size_t line = cgroups.starts_with("0::") ? 0 : cgroups.find("\n0::");
    if (line == std::string::npos)
        return 0;
    std::size_t start = cgroups.find("::", line) + 2;
    std::string path = cgroups.substr(start, cgroups.find('\n', start) - start);
    if (!path.starts_with('/'))
        return 0;
    int least = 0;
    for (;;) {
        int processors = processors_of_quota(small_file(root, "/sys/fs/cgroup" + path + "/cpu.max"));
        if (processors > 0 && (least == 0 || processors < least))
            least = processors;
        if (path == "/")
            return least;
        path.erase(std::max<std::size_t>(path.rfind('/'), 1));
    }
}

int processor_count()
{
    int processors = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
#if defined(__linux__)
    // The processors taskset or a container leaves us, not all there are,
    // and no more than the container's share of time keeps busy: with a
    // quota of 0.2 processors, twelve threads took longer than one.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        processors = std::max(1, CPU_COUNT(&allowed));
    if (int quota = cpu_quota_processors("/"); quota > 0)
        processors = std::min(processors, quota);
#endif
    return processors;
}

void* allocate_aligned(std::size_t length, std::size_t alignment)
{
    return std::aligned_alloc(alignment, length);
}

void free_aligned(void* memory)
{
    std::free(memory);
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

// The locale is set only to read its character set: nothing else the
// programs do may depend on it.
Terminal terminal_of(int fd)
{
    Terminal terminal;
    if (!is_terminal(fd))
        return terminal;
    terminal.present = true;
    if (std::setlocale(LC_CTYPE, "")) {
        const char* set = nl_langinfo(CODESET);
        std::size_t length = std::strlen(set);
        if (length < sizeof terminal.character_set)
            std::memcpy(terminal.character_set, set, length + 1);
        std::setlocale(LC_CTYPE, "C");
    }
    return terminal;
}

bool convert_characters(const char* set, EncodedCharacter* characters, std::size_t count)
{
    // iconv takes "" for the locale's own set, which is C's again by now.
    if (*set == '\0')
        return false;
    iconv_t conversion = iconv_open(set, "UTF-8");
    // iconv_open fails with (iconv_t)-1, an integer made a pointer by its API.
    if (conversion == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        EncodedCharacter utf8 = characters[i];
        EncodedCharacter& converted = characters[i];
        char* from = utf8.bytes;
        std::size_t from_left = utf8.length;
        char* to = converted.bytes;
        std::size_t to_left = sizeof converted.bytes;
        // A conversion may write another character for one that the set
        // lacks, and say so only in the count it returns.  The call
        // without input ends a set's shift state, where it has one.
        bool whole = iconv(conversion, &from, &from_left, &to, &to_left) == 0 && from_left == 0
            && iconv(conversion, nullptr, nullptr, &to, &to_left) == 0;
        converted.length = whole ? static_cast<unsigned char>(sizeof converted.bytes - to_left) : 0;
        iconv(conversion, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(conversion);
    return true;
}

// A terminal here takes the bytes of its character set as any file does.
int write_to_terminal(int fd, const char* text, std::size_t length)
{
    return write_all(fd, text, length);
}

std::tm local_time(std::time_t seconds)
{
    std::tm now{};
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

int write_all(int fd, const char* from, std::size_t length)
{
    while (length > 0) {
        std::ptrdiff_t written = write_some(fd, from, length);
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        from += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}
