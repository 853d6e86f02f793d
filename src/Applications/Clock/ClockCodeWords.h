// The code words of the world clock's native routines: one block of the
// system's index space (41700 to 41799), a range per class. Their routines
// are written in the contacts' table form.
#pragma once

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"

namespace clock_code_words {
using contact_code_words::ContactMethod;
using contact_code_words::InstallMethods;
using contact_code_words::MethodEntries;

inline constexpr CodeWord kCityFirst = SystemCode(41700);               // to 41719
inline constexpr CodeWord kCityListFirst = SystemCode(41720);           // to 41724
inline constexpr CodeWord kCityClockFirst = SystemCode(41725);          // to 41744
inline constexpr CodeWord kCityChooserWindowFirst = SystemCode(41745);  // to 41749
inline constexpr CodeWord kWorldClockMapFirst = SystemCode(41750);      // to 41779
inline constexpr CodeWord kClockIconFirst = SystemCode(41780);          // to 41799
}  // namespace clock_code_words
