// The companion package "DebugPackage." + name that carries what the
// object inspector shows of a package by name: its classes and fields, its
// operations, the names of its items. It is linked like any package (it
// has the special objects of one) but holds no classes and is never
// described by a debug package of its own.
#pragma once

#include <memory>
#include <vector>

#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"

class DebugContentsObject;
class LinkerSegment;

class DebugPackage : public LinkedPackage {
 public:
  DebugPackage(const char* name, LinkedPackage& described) : LinkedPackage(name), described(described) {}
  ~DebugPackage() override;

  bool isDebugPackage() const override { return true; }

  // Appends the object to the package's objects; the package keeps it.
  template <class T>
  T* keep(std::unique_ptr<T> object) {
    T* kept = object.get();
    objects.push_back(kept);
    made.push_back(std::move(object));
    return kept;
  }

  LinkedPackage& described;
  DebugContentsObject* contents = nullptr;

 private:
  std::vector<std::unique_ptr<LinkedObject>> made;
};

// The title of the package's debug package: "DebugPackage." followed by
// the tag of its contents object (the package's name when that has none),
// in UTF-16 with a terminating 0 unit.
std::vector<uint16_t> debugPackageTitle(LinkedPackage& package);
// Makes the debug package of the package named (of every package of the
// segment for none, the system, whose debug packages have no titles).
void makeDebugPackages(LinkerSegment& segment, const char* packageName);
// Makes the package's debug package and enters it in the segment.
DebugPackage* makeDebugPackage(LinkerSegment& segment, LinkedPackage& package);
