#include "Platform/Host/Fonts/HostFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace Host {

namespace {

// fontconfig keeps its configuration until told to let it go: it is loaded
// once and let go when the program ends.
bool FontconfigReady() {
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ready;
}

// Whether the pattern names the family among its family values.
bool HasFamily(FcPattern* pattern, const char* faceName) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(faceName)) == 0) return true;
  return false;
}

}  // namespace

bool HostFontExists(uint32_t flags, const char* faceName) {
  if (flags & kKnownRomanFontFlag) return true;
  if (faceName == nullptr || *faceName == 0 || !FontconfigReady()) return false;
  FcPattern* wanted = FcPatternCreate();
  FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, wanted, &result);
  const bool exists = found != nullptr && result == FcResultMatch && HasFamily(found, faceName);
  if (found != nullptr) FcPatternDestroy(found);
  FcPatternDestroy(wanted);
  return exists;
}

std::string AnyHostFontFamily() {
  if (!FontconfigReady()) return {};
  FcPattern* all = FcPatternCreate();
  FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, all, families);
  std::string name;
  for (int i = 0; set != nullptr && i < set->nfont && name.empty(); ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
      // A face whose name holds a digit would end the name early in a
      // font description ("name size style"): such callers want another.
      std::string candidate(reinterpret_cast<const char*>(family));
      if (candidate.find_first_of("0123456789") == std::string::npos) name = candidate;
    }
  }
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(families);
  FcPatternDestroy(all);
  return name;
}

}  // namespace Host
