#pragma once

#include <cstdint>
#include <filesystem>

// Writes a made-up service directory of the given size: MEMBERS with members
// member records, MENUS, MULTIPLE.1 to MULTIPLE.5 (a questionnaire of 49 of
// the 150 answer slots) and a registration log "realname" with
// registrations new-caller records among other lines.  The same sizes always
// give the same bytes.
void write_service_files(const std::filesystem::path& directory, std::uint64_t members, std::uint64_t registrations);

// Writes MEMBERS, MENUS and MULTIPLE.1 to MULTIPLE.5 for a questionnaire
// that uses every slot.  Each member answers each slot with a probability of
// 90%, the choice drawn at random; the same size gives the same bytes.
void write_dense_questionnaire_files(const std::filesystem::path& directory, std::uint64_t members);
