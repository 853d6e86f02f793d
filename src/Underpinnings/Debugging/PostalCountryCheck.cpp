/*
 * Looks a two-letter code up in a fixed list and compares the result with a country's flag,
 * writing a debug note when they differ.
 */
#include "Underpinnings/Debugging/PostalCountryCheck.h"

#include "Underpinnings/Debugging/DebugLog.h"

namespace {

constexpr std::string_view kKnownEverywhere[] = {"AU", "BE", "BR", "CA", "CN", "FR", "DE", "HK", "IE",
                                                 "IL", "IT", "JP", "KR", "LU", "MY", "MX", "NL", "PH",
                                                 "SA", "SG", "ES", "SE", "CH", "TW", "GB", "US", "VE"};

}  // namespace

bool PostalCountryKnownToAllVersions(std::string_view code) {
  if (code.size() != 2) return false;
  for (std::string_view known : kKnownEverywhere)
    if (known == code) return true;
  return false;
}

// For "US" with the flag false, listed is true, so the "should have" note is written and the
// answer is false; "ZZ" with the flag false agrees and writes nothing.
bool CheckKnownToAllVersions(const char* name, std::string_view code, bool knownToAllVersions) {
  const bool listed = PostalCountryKnownToAllVersions(code);
  if (listed == knownToAllVersions) return true;
  if (listed)
    DebugNote("%s should have knownToAllVersions set to true, but doesn't", name);
  else
    DebugNote("%s has knownToAllVersions set to true, but shouldn't", name);
  return false;
}
