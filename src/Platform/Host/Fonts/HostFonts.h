// The host's fonts, as far as the simulator asks about them: whether a face
// of a given name is installed. Faces are looked up through fontconfig; a
// name only counts when one of the matched font's family names is that name
// (fontconfig otherwise answers its nearest substitute for anything).
#pragma once

#include <cstdint>
#include <string>

namespace Host {

// Callers that already know the font is roman set this flag and skip the
// lookup.
inline constexpr uint32_t kKnownRomanFontFlag = 0x10;

// True when the flag is set; otherwise whether the host can make a font of
// that face name (compared without regard to case, as the desktop does).
bool HostFontExists(uint32_t flags, const char* faceName);

// The family name of some installed face, empty when the host has none
// (for callers that need a face that is surely there).
std::string AnyHostFontFamily();

}  // namespace Host
