/*
 * Builds a companion debug package for one linked package, or for each in a segment that is not
 * itself a debug package. makeDebugPackages picks the packages and hands them to makeDebugPackage,
 * which makes the special objects, ties the two packages together, enters the new one in the
 * segment and then adds the contents object. The tables are completed last, once the contents
 * object stands in the dictionary.
 */
#include "Tools/CommonTools/Linker/DebugPackage.h"

#include <cstring>
#include <string>

#include "Tools/CommonTools/Linker/DebugContentsObject.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr char kDebugPackagePrefix[] = "DebugPackage.";

}  // namespace

DebugPackage::~DebugPackage() = default;

std::vector<uint16_t> debugPackageTitle(LinkedPackage& package) {
  std::vector<uint16_t> title(kDebugPackagePrefix, kDebugPackagePrefix + std::strlen(kDebugPackagePrefix));
  LinkedObject* contents = package.packageContents();
  size_t before = title.size();
  if (contents && contents->text && contents->text[0]) {
    for (const uint16_t* unit = contents->text; *unit; ++unit) title.push_back(*unit);
  } else {
    // The cast keeps a byte above 0x7F from being sign-extended where char is signed: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* c = package.displayName(); *c; ++c) title.push_back(static_cast<uint8_t>(*c));
  }
  // The prefix is 13 units, so a size still at 13 means that tag and name were both empty, which
  // is fatal. The check has to precede the terminating 0, which would hide this.
  if (title.size() == before) fatalError("internal error: %s", "nameLength != 0");
  title.push_back(0);
  return title;
}

DebugPackage* makeDebugPackage(LinkerSegment& segment, LinkedPackage& package) {
  std::string name = std::string(kDebugPackagePrefix) + package.displayName();
  bool system = linkSettings().buildingSystem;
  std::vector<uint16_t> title;
  if (!system) title = debugPackageTitle(package);
  auto* debug = new DebugPackage(name.c_str(), package);
  makeSpecialObjects(*debug, segment.patches.count() != 0);
  package.debugPackage = debug;
  segment.appendPackage(debug);
  debug->keep(std::make_unique<ObjectListObject>(debug, RequiredClass::objectList, nullptr));
  auto contents = std::make_unique<DebugContentsObject>(*debug, system ? nullptr : title.data(), package);
  debug->contents = debug->keep(std::move(contents));
  debug->objectDictionary.add(debug->contents->displayName(), debug->contents);
  debug->completeTables();
  return debug;
}

void makeDebugPackages(LinkerSegment& segment, const char* packageName) {
  // The walk passes over the debug packages it appends.
  ListIterator<PackageDescriptor*> walk(segment.packages);
  while (!walk.atEnd()) {
    LinkedPackage* package = walk.next()->asLinkedPackage();
    if (!package || package->isDebugPackage()) continue;
    if (packageName && std::strcmp(package->displayName(), packageName) != 0) continue;
    makeDebugPackage(segment, *package);
  }
}
