// Writes a made-up service directory for comparing the programs built for
// two machines: every file the programs read, of regular records and of odd
// ones, with high bytes, tabs, lone CR and LF, NUL, short and long lines,
// odd part-file headers and caller numbers that do not fit 16 bits.
//   generate_service_files DIRECTORY SEED
// The same seed gives the same files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Every helper below draws from this one generator, so the files depend on the order of all draws.
// One draw more or less changes everything written after it.
std::mt19937_64 random_bits;

// Gives 0 to bound - 1. A bound of 0 would divide by zero, so callers with a variable bound must
// rule that out first.
std::size_t below(std::size_t bound)
{
    return static_cast<std::size_t>(random_bits() % bound);
}

bool chance(unsigned percent)
{
    return below(100) < percent;
}

// N is deduced from the array or the braced list, and repeated entries weigh more: "1" stands
// three times among the 15 part headers. The result refers into the choices, and a braced list
// lasts only to the end of the full expression, so copy the value there.
template <typename T, std::size_t N>
const T& one_of(const T (&choices)[N])
{
    return choices[below(N)];
}

// Mostly plain text; now and then any byte but 1Ah, CR and LF.
std::string text(std::size_t length)
{
    static const char plain[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 ./,-";
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) {
        // About one byte in 25 is drawn from all 256 values. The three that end a line or a file
        // are drawn again, while NUL and tab may stay.
        if (chance(4)) {
            char byte;
            do
                byte = static_cast<char>(below(256));
            while (byte == '\x1a' || byte == '\r' || byte == '\n');
            bytes += byte;
        } else {
            // The - 1 leaves out the NUL that ends the literal.
            bytes += plain[below(sizeof plain - 1)];
        }
    }
    return bytes;
}

class TextFile {
public:
    // Binary mode keeps line ends as given on systems that would otherwise translate LF. A file
    // that cannot be opened ends the program with status 1.
    TextFile(const std::filesystem::path& directory, const char* name) : file_(directory / name, std::ios::binary)
    {
        if (!file_) {
            std::fprintf(stderr, "generate_service_files: %s: cannot write\n", name);
            std::exit(1);
        }
    }
    void line(const std::string& text, const char* end = "\r\n") { file_ << text << end; }
    void write(const std::string& bytes) { file_ << bytes; }

private:
    std::ofstream file_;
};

void write_members(const std::filesystem::path& directory)
{
    TextFile file(directory, "MEMBERS");
    std::size_t members = 2000 + below(3000);
    for (std::size_t member = 0; member < members; ++member) {
        // The record starts at its full 254 characters, so the fixed places 52, 54 and 104 to 253
        // exist. Lengths may change only after they are set.
        std::string record = text(254);
        record[52] = chance(90) ? one_of({'M', 'F', 'X'}) : text(1)[0];
        record[54] = chance(85) ? 'T' : one_of({'F', ' ', 't'});
        for (std::size_t slot = 104; slot < 254; ++slot)
            record[slot] = chance(70) ? static_cast<char>('A' + below(25)) : chance(70) ? ' ' : text(1)[0];
        // The new length is 0 to 299: below 254 it cuts the record, above that it pads it with
        // NULs.
        if (chance(5))
            record.resize(below(300));
        else if (chance(3))
            record += text(below(200));
        // An empty record has no place to damage, and below(0) must not be called.
        if (chance(2) && !record.empty())
            record[below(record.size())] = one_of({'\r', '\n', '\0'});
        file.line(record);
    }
}

void write_menus(const std::filesystem::path& directory)
{
    TextFile file(directory, "MENUS");
    file.line(text(below(90)));
    file.line(chance(80) ? "MF" + text(below(40)) : text(below(3)));
    file.line(text(20));
}

void write_part(const std::filesystem::path& directory, int part)
{
    static const char* const headers[] = {"1",  "1",    "1",   "2",  "3A", "2n", "0",   "1a",
                                          "-1", "16#2", " 2 ", "+1", "31", "5N", "2#11"};
    std::string name = "MULTIPLE.0";
    // Replaces the last character, so part 3 gives MULTIPLE.3. This works for one digit only.
    name.back() = static_cast<char>('0' + part);
    TextFile file(directory, name.c_str());
    for (std::size_t block = 4 + below(12); block > 0; --block) {
        file.line(chance(98) ? one_of(headers) : text(3));
        for (std::size_t line = below(3); line > 0; --line)
            file.line(text(below(chance(10) ? 120 : 60)));
        for (std::size_t answer = 0, answers = 1 + below(7); answer < answers; ++answer) {
            char letter = chance(95) ? static_cast<char>('A' + answer) : one_of({'Z', 'a', '@'});
            file.line(std::string("   ") + letter + ". " + text(below(chance(5) ? 100 : 40)));
        }
        // One block in 20 lacks its closing line and runs straight into the next header.
        if (chance(95))
            file.line(one_of({"&X", "&x", "&X end of question"}));
    }
}

void write_log(const std::filesystem::path& directory)
{
    static const char* const dates[] = {"Date: 03/15/93 14:05", "Date: 12/01/94", "Date:", "Date: 07/04/95 "};
    TextFile file(directory, "realname");
    for (std::size_t record = 1000 + below(2000); record > 0; --record) {
        // Lines of a log end in LF, with or without a CR before it.
        const char* end = chance(80) ? "\r\n" : "\n";
        // A fifth of these lines are bare numbers from 0 to 19, so a "9" can also turn up ahead of
        // the one that follows.
        for (std::size_t line = below(4); line > 0; --line)
            file.line(chance(20) ? std::to_string(below(20)) : text(below(100)), end);
        file.line(chance(95) ? "9" : " 9", end);
        // Numbers run to 69999, and those from 65536 on do not fit 16 bits. Of the remaining
        // tenth, about half are empty and half two random characters.
        std::string number = chance(90) ? std::to_string(below(70000)) : chance(50) ? "" : text(2);
        file.line("From: " + text(1 + below(30)) + " " + number, end);
        file.line("To: SYSOP", end);
        file.line(one_of(dates), end);
        file.line(chance(90) ? "Subject: New Caller/" + text(below(70)) : "Subject: " + text(below(30)), end);
        file.line(text(below(40)), end);
        for (int detail = 0; detail < 4; ++detail)
            file.line(text(below(chance(15) ? 150 : 60)) + (chance(5) ? "\t/" + text(5) : ""), end);
    }
    // A record cut short by the end of the log.
    file.write("9\r\nFrom: " + text(10) + " 5\r\nTo:");
}

}

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate_service_files DIRECTORY SEED\n");
        return 2;
    }
    std::filesystem::path directory = argv[1];
    random_bits.seed(std::strtoull(argv[2], nullptr, 10));
    // The writers open files but make no directories, so this comes first. A directory that
    // already exists is accepted.
    std::filesystem::create_directories(directory);
    // The writers share the generator, so their order is part of what a seed means.
    write_members(directory);
    write_menus(directory);
    for (int part = 1; part <= 5; ++part)
        write_part(directory, part);
    write_log(directory);
    return 0;
}
