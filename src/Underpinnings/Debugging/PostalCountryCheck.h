// The simulator build's check of a postal country's knownToAllVersions flag:
// set exactly for the 27 countries every version of the system knows (their
// two-letter ISO 3166 codes, compared exactly). A disagreement is a debug
// note naming the country. The postal countries' class adds it to its
// Validate; the rule needs only the code, the flag and the name.
#pragma once

#include <cstdint>
#include <string_view>

// Whether every version knows the country of this code.
bool PostalCountryKnownToAllVersions(std::string_view code);
// Writes the note when the flag disagrees with the code; answers whether it
// agreed. `name` is the country's debug name.
bool CheckKnownToAllVersions(const char* name, std::string_view code, bool knownToAllVersions);
