/*
 * Generates made-up service directories whose members, questionnaire and registration log agree
 * with one another. Each of the two entry points starts its own generator from the fixed seed and
 * hands it by reference from writer to writer, so what a later writer draws depends on how much
 * the earlier ones drew. A questionnaire, fixed or drawn, goes both to the writer of the member
 * records and to the writer of the question files, which keeps answers within the choices offered.
 * The directory must exist already, as none is created here.
 */
#include "service_files.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A small fast generator with a fixed seed, so that runs compare.
class Random {
public:
    // SplitMix64: the state advances by an odd constant, so it passes through all 64-bit values
    // before repeating, and the shifts and multiplications mix each state into the number
    // returned. Unsigned arithmetic wraps, which the algorithm relies on.
    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1; bound must not be 0, as it is a divisor.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    // Uses up one draw whatever the outcome; 0 is never true and 100 always is.
    bool chance(unsigned percent) { return below(100) < percent; }

private:
    std::uint64_t state_ = 1993;
};

// Owns one stdio stream for its lifetime. Copying is deleted because two owners would close the
// same stream twice.
class File {
public:
    explicit File(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb"))
    {
        // Throwing here means that the destructor never runs, so fclose() is not given a null
        // pointer.
        if (file_ == nullptr)
            throw std::runtime_error("cannot write " + path.string());
    }
    ~File() { std::fclose(file_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), file_); }
    // Ends the line in CR LF; the binary mode of the stream keeps both bytes as written.
    void line(const std::string& text) { write(text + "\r\n"); }

private:
    std::FILE* file_;
};

// How many choices each slot of a part offers, part by part; slots beyond a
// part's list are not used.
using Questionnaire = std::array<std::vector<int>, 5>;

// The usual shape: 49 of the 150 slots used.
const Questionnaire few_slots = {{
    {4, 4, 5, 5, 5, 3, 2, 2, 6, 4, 4, 3},
    {4, 2, 4, 4, 3, 3, 5, 2, 2, 4},
    {4, 3, 2, 2, 5, 6, 4, 3, 3, 2, 2, 4, 4, 5},
    {4, 3, 3, 2, 5},
    {4, 4, 4, 3, 2, 2, 5, 5},
}};

// Every slot used, each with 2 to 9 choices.
Questionnaire every_slot(Random& random)
{
    Questionnaire questionnaire;
    // Takes 150 draws, 30 for each part; below(8) gives 0 to 7, so a slot has 2 to 9 choices.
    for (std::vector<int>& choices : questionnaire)
        for (int slot = 0; slot < 30; ++slot)
            choices.push_back(2 + static_cast<int>(random.below(8)));
    return questionnaire;
}

const char* const first_names[] = {"ALAN", "BETTY", "CARL", "DORA", "EMIL", "FRAN", "GUS",  "HELGA",
                                   "IVAN", "JUNE",  "KURT", "LENA", "MILO", "NORA", "OTTO", "PAULA"};
const char* const last_names[] = {"ASHFORD", "BRANDT", "CORLISS", "DUNMORE", "ELLERY", "FAIRBANK",
                                  "GODWIN",  "HOLLIS", "INGRAM",  "JESSOP",  "KEMBLE", "LORIMER"};
const char* const cities[] = {"HARBOR CITY", "MILLTOWN", "EAST RIDGE", "LAKESIDE", "NORTH FORK"};

std::string name(Random& random)
{
    return std::string(first_names[random.below(16)]) + " " + last_names[random.below(12)];
}

void write_members(const std::filesystem::path& directory, std::uint64_t members, const Questionnaire& questionnaire,
                   Random& random)
{
    File file(directory / "MEMBERS");
    std::string record;
    for (std::uint64_t member = 0; member < members; ++member) {
        // 254 characters and the CR LF make 256 bytes a member. The replacements below put in as
        // many characters as they take out, so later offsets stay put.
        record.assign(254, ' ');
        std::string who = name(random);
        record.replace(0, who.size(), who);
        std::string city = cities[random.below(5)];
        record.replace(26, city.size(), city);
        // The second draw happens only when the first fails: about 46% M, 46% F and 8% X.
        record[52] = random.chance(46) ? 'M' : random.chance(85) ? 'F' : 'X';
        record[54] = random.chance(80) ? 'T' : random.chance(50) ? 'F' : ' ';
        // The number stays at four digits: member 8999 gets 555-9999 and member 9000 starts again
        // at 555-1000.
        std::string phone = "555-" + std::to_string(1000 + member % 9000);
        record.replace(60, phone.size(), phone);
        for (std::size_t part = 0; part < 5; ++part) {
            const std::vector<int>& choices = questionnaire[part];
            for (std::size_t slot = 0; slot < choices.size(); ++slot) {
                if (random.chance(90)) {
                    // Earlier choices are the popular ones.
                    std::size_t choice = random.below(static_cast<std::size_t>(choices[slot]));
                    // Halving half of the draws favours the low letters: of four choices, A and B
                    // come up 37.5% of the time each, C and D 12.5% each.
                    choice = random.chance(50) ? choice / 2 : choice;
                    // Each part has 30 columns from 104 on, so part 1, slot 0 is at 134, and part
                    // 4, slot 29 at 253, the record's last character. A questionnaire with more
                    // than 30 slots in a part would run into the next one. Slots that are unused
                    // or skipped keep their blank.
                    record[104 + 30 * part + slot] = static_cast<char>('A' + choice);
                }
            }
        }
        file.line(record);
    }
}

// Takes no random numbers, so calling it between other writers does not change what they produce.
// Choices are lettered from A as in the member records.
void write_questionnaire(const std::filesystem::path& directory, const Questionnaire& questionnaire)
{
    File menus(directory / "MENUS");
    menus.line("CALLER GROUPS");
    menus.line("MF");
    for (std::size_t part = 0; part < 5; ++part) {
        File file(directory / ("MULTIPLE." + std::to_string(part + 1)));
        const std::vector<int>& choices = questionnaire[part];
        for (std::size_t slot = 0; slot < choices.size(); ++slot) {
            file.line("1");
            file.line("Question " + std::to_string(slot + 1) + " of part " + std::to_string(part + 1) + "?");
            for (int choice = 0; choice < choices[slot]; ++choice)
                file.line(std::string("   ") + static_cast<char>('A' + choice) + ". Answer "
                          + std::to_string(choice + 1));
            file.line("&X");
        }
    }
}

void write_registrations(const std::filesystem::path& directory, std::uint64_t registrations, Random& random)
{
    static const char* const noise[] = {
        "Caller logged off normally",
        "Carrier lost at 14:22",
        "--- system maintenance ---",
        "File area rescanned, 3 new files",
        "",
        "Log rolled over",
    };
    File file(directory / "realname");
    for (std::uint64_t record = 0; record < registrations; ++record) {
        // Puts 0 to 3 unrelated lines, some of them empty, before each registration; the count is
        // drawn once, when the loop starts.
        for (std::size_t lines = random.below(4); lines > 0; --lines)
            file.line(noise[random.below(6)]);
        std::string caller = std::to_string(1 + random.below(32000));
        file.line("9");
        file.line("From: " + name(random) + " " + caller);
        file.line("To: SYSOP");
        // Days stop at 28 so that the date exists in every month; hours from 10 to 23 and minutes
        // from 10 to 59 need no leading zero.
        file.line("Date: " + std::to_string(1 + random.below(12)) + "/" + std::to_string(1 + random.below(28)) + "/93 "
                  + std::to_string(10 + random.below(14)) + ":" + std::to_string(10 + random.below(50)));
        file.line("Subject: New Caller/" + std::string(random.chance(50) ? "FIRST CALL" : "HELLO FROM ")
                  + cities[random.below(5)]);
        file.line("");
        file.line(std::string(cities[random.below(5)]) + ", " + std::to_string(10000 + random.below(90000)));
        file.line("Phone 555-" + std::to_string(1000 + random.below(9000)) + ", computer: home built");
        file.line("Heard about us "
                  + std::string(random.chance(30) ? "from a friend who runs a board nearby" : "in a magazine"));
        // One record in ten or so ends in a line of 120 asterisks, far longer than the others.
        file.line(random.chance(10) ? std::string(120, '*') : "Interests: games, programming");
    }
}

}

void write_service_files(const std::filesystem::path& directory, std::uint64_t members, std::uint64_t registrations)
{
    Random random;
    // The log is written with the generator as the members left it, so its contents vary with the
    // number of members too.
    write_members(directory, members, few_slots, random);
    write_questionnaire(directory, few_slots);
    write_registrations(directory, registrations, random);
}

void write_dense_questionnaire_files(const std::filesystem::path& directory, std::uint64_t members)
{
    Random random;
    // Drawn before any member, and used for both calls below: a second draw would give choices
    // that do not match the answers.
    Questionnaire questionnaire = every_slot(random);
    write_members(directory, members, questionnaire, random);
    write_questionnaire(directory, questionnaire);
}
