// Test helpers: building segments item by item, writing them as compiled
// files and absorbing compiled files.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/MulticodeFile.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

using Bytes = std::vector<uint8_t>;

// Built on the first call and then shared by all callers, so tests can compare against the same
// path.
inline const FilePath& OutputPath() {
  static FilePath path("C:\\out\\x.mc", FilePath("\\"));
  return path;
}

inline Bytes Write(Segment& segment) { return WebBytes(*segment.buildMulticode(OutputPath())); }

// The file is parsed by the MulticodeFile constructor, then merged into the segment. The bytes
// must stay alive until both steps are done.
inline void Absorb(Segment& segment, const Bytes& bytes, const FilePath& path = OutputPath()) {
  MulticodeFile file(segment, bytes.data(), static_cast<uint32_t>(bytes.size()), path);
  segment.absorb(file);
}

inline PackageDescriptor* AddPackage(Segment& segment, const char* name) {
  auto* package = new PackageDescriptor(name);
  segment.appendPackage(package);
  return package;
}

// A class goes both into the segment's list and through addClass, which registers it. The item
// comes back in its own type, so a call such as setNumber can be chained.
template <class T>
T* AddClass(Segment& segment, T* item) {
  segment.classes.append(item);
  segment.addClass(item);
  return item;
}
