/*
 * Lays out a package's cluster in two passes and then links it up. allocatePackageLocators gives
 * out locators for the cluster, classes, objects, patches and indexicals; emitPackageBlocks writes
 * their contents; patchPackageReferences fills in the references between them. Gaps in the class
 * numbers and empty indexical slots still take locators, so positions keep matching numbers. The
 * passes share state through the package (first locator, locator count) and the indexicals' placed
 * flags. If a debug package is attached, it receives matching entries along the way.
 */
#include "Tools/CommonTools/Linker/PackageClusterLayout.h"

#include <cstdio>
#include <map>

#include "Tools/CommonTools/Linker/DebugContentsObject.h"
#include "Tools/CommonTools/Linker/DebugPackage.h"
#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/LinkClock.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkedPatch.h"
#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/SpecialObject.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The package's classes by number.
std::map<uint32_t, LinkedClass*> classesByNumber(const LinkedPackage& package) {
  // If two classes have the same number, the later one in the package's list stays in the map.
  std::map<uint32_t, LinkedClass*> byNumber;
  for (LinkedClass* linked : package.classes) byNumber[linked->getNumber()] = linked;
  return byNumber;
}

LinkedClass* classNumbered(const std::map<uint32_t, LinkedClass*>& byNumber, uint32_t number) {
  auto found = byNumber.find(number);
  return found == byNumber.end() ? nullptr : found->second;
}

void takeFirstCompiled(LinkedPackage& package, HeapLocatorDescriptor* item) {
  // The first item offered wins. The addressing runs of the frozen form count their addends from
  // it, so callers offer items in locator order.
  if (!package.firstCompiledLocator) package.firstCompiledLocator = item;
}

void padBlock(ByteWeb& web) {
  // Blocks end on a doubleword in a system build and on a word otherwise.
  if (linkSettings().buildingSystem)
    web.alignDoubleword();
  else
    web.alignWord();
}

// The pair of words at the byte offset, in the object's byte order.
uint32_t wordAt(const DefinedObjectDescriptor& object, uint32_t offset) {
  // Reads a single word of four bytes. The bytes 0, 0, 1, 2 give 0x0102 in big-endian order and
  // 0x02010000 in little-endian order. Nothing here checks the offset, so the caller must know
  // that four bytes follow it.
  const uint8_t* bytes = object.data + offset;
  if (object.objectFlags & kDataIsBigEndian)
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  return uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
}

void setWordAt(DefinedObjectDescriptor& object, uint32_t offset, uint32_t value) {
  uint8_t* bytes = object.data + offset;
  // The inverse of wordAt: the shifts run 24, 16, 8, 0 for big-endian data and 0, 8, 16, 24 for
  // little-endian data.
  for (int i = 0; i < 4; ++i) {
    int shift = (object.objectFlags & kDataIsBigEndian) ? 24 - 8 * i : 8 * i;
    bytes[i] = static_cast<uint8_t>(value >> shift);
  }
}

DebugContentsObject* debugContentsOf(const LinkedPackage& package) {
  return package.debugPackage ? package.debugPackage->contents : nullptr;
}

void addToDebugPackage(const LinkedPackage& package, const char* kind, const char* name) {
  DebugContentsObject* debug = debugContentsOf(package);
  if (!debug) return;
  // A null name is passed on as well: it stands for an empty slot and keeps the debug package's
  // entries in step with the locators. Only the progress line needs a real name.
  debug->addItemName(name);
  if (name && *name && toolRun().progressEnabled) std::printf("%s: %s\n", kind, name);
}

}  // namespace

// The counter belongs to the current linker run, so numbering starts at its count plus 1 and goes
// on across the run's packages.
uint32_t nextClusterNumber() { return ++LinkerRun::current().clustersNumbered; }

const char* clusterClassCondition(RequiredClass cluster) {
  switch (cluster) {
    case RequiredClass::systemPackageCluster:
      return "systemPackageClusterClass";
    case RequiredClass::patchPackageCluster:
      return "patchPackageClusterClass";
    case RequiredClass::codePackageCluster:
      return "codePackageClusterClass";
    default:
      return "packageClusterClass";
  }
}

void emitIndexicalLocators(PackageEntry& link, ByteWeb& web, bool frozen, const LinkedPackage* described) {
  // Imported interfaces place nothing; their indexicals belong to the package that defines them.
  if (link.imports() || !link.interface) return;
  List<IndexicalDescriptor*>& slots = link.interface->indexicals;
  for (uint32_t position = 1; position <= slots.count(); ++position) {
    IndexicalDescriptor* item = slots.at(position);
    LinkedIndexical* indexical = item ? item->asLinkedIndexical() : nullptr;
    if (indexical) {
      if (frozen)
        indexical->emitFrozenEntry(web);
      else
        indexical->allocateLocator(web);
      // The flag tells the caller which indexicals an interface has covered, so that its own loop
      // places just the rest.
      indexical->placed = true;
      if (described) addToDebugPackage(*described, "indexical", indexical->getName());
    } else if (frozen) {
      // An empty slot still gets an entry, in either form, so the indexicals after it keep their
      // position.
      writeFrozenDeletedLocator(web);
    } else {
      if (described) addToDebugPackage(*described, "indexical", nullptr);
      writeEmptyLocator(web);
    }
  }
}

void allocatePackageLocators(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web) {
  uint32_t first = nextLocatorIndex();
  // A package must start on a page boundary, because the page directory lists whole pages. To keep
  // this true for the next package, the end of this function fills the last page with empty
  // locators; locatorCount is taken before that and leaves them out.
  if (first % kLocatorsPerPage != 0)
    fatalError("internal error: %s", "!(firstLocatorIndex%NumLocatorsInLocatorPage)");
  package.firstLocatorIndex = first;
  package.firstCompiledLocator = nullptr;
  // The special objects join the package's object list once. The flag keeps a second layout from
  // adding them again.
  if (package.specialObjects && !package.specialObjectsListed) {
    for (auto& special : package.specialObjects->all) package.objects.push_back(special.get());
    package.specialObjectsListed = true;
  }
  package.allocateLocator(web);

  DebugContentsObject* debug = debugContentsOf(package);
  std::map<uint32_t, LinkedClass*> byNumber = classesByNumber(package);
  if (package.classRange.first != 0) {
    // The walk goes by number, not by the order of the class list, so a class's locator lies at
    // its number minus the range's first, counted from the cluster's successor.
    for (uint32_t number = package.classRange.first; number <= package.classRange.last; ++number) {
      if (LinkedClass* linked = classNumbered(byNumber, number)) {
        linked->allocateLocator(web);
        takeFirstCompiled(package, linked);
        if (debug) debug->addClass(linked);
      } else {
        // An empty locator in front of the first class would leave firstCompiledLocator pointing
        // past the true start, and the addressing runs counted from it would be shifted.
        if (!package.firstCompiledLocator) reportError("the first locator of package %s is an empty one",
                                                       package.displayName());
        if (debug) debug->addClass(nullptr);
        writeEmptyLocator(web);
      }
    }
  }
  if (linkSettings().buildingSystem) {
    // The pre-linked classes, then (System) the abbreviated class of every
    // number of the segment: the debug package keeps one class entry per
    // class locator.
    if (package.classRange.first != 0) {
      // The pre-linked classes repeat the class range, gaps included, in a second row of locators.
      for (uint32_t number = package.classRange.first; number <= package.classRange.last; ++number) {
        if (LinkedClass* linked = classNumbered(byNumber, number))
          linked->allocatePreLinkedLocator(web);
        else
          writeEmptyLocator(web);
        if (debug) debug->addClass(nullptr);
      }
    }
    if (package.isSystemPackage()) {
      // These run from 1 to the segment's highest class number, not just over the package's own
      // range, and numbers without a linked class get an empty locator.
      for (uint32_t number = 1; number <= segment.maxClassNumber; ++number) {
        DefinedClassDescriptor* definition = segment.classByNumber(number);
        if (LinkedClass* linked = definition ? definition->asLinkedClass() : nullptr)
          linked->allocateAbbreviatedLocator(web);
        else
          writeEmptyLocator(web);
        if (debug) debug->addClass(nullptr);
      }
    }
  }
  // A debug package's objects grow while the package it describes is laid
  // out, never while its own locators are placed.
  for (LinkedObject* object : package.objects) {
    object->allocateLocator(web);
    // This takes effect only in a package that has no classes; the same goes for the patches and
    // indexicals once an earlier item has been taken.
    takeFirstCompiled(package, object);
    addToDebugPackage(package, "object", object->getName());
  }
  for (LinkedPatch* patch : package.patches) {
    patch->allocateLocator(web);
    takeFirstCompiled(package, patch);
    addToDebugPackage(package, "object", patch->getName());
  }
  if (!package.indexicals.empty()) takeFirstCompiled(package, package.indexicals.front());
  // The flags are cleared first because an earlier pass may have set them. The interfaces then
  // place their indexicals in slot order, and the loop after them places those that no interface
  // of the package holds.
  for (LinkedIndexical* indexical : package.indexicals) indexical->placed = false;
  forEachItem(package.entries, [&](PackageEntry* link) { emitIndexicalLocators(*link, web, false, &package); });
  for (LinkedIndexical* indexical : package.indexicals)
    if (!indexical->placed) {
      indexical->allocateLocator(web);
      indexical->placed = true;
      addToDebugPackage(package, "indexical", indexical->getName());
    }

  package.locatorCount = nextLocatorIndex() - first;
  while (nextLocatorIndex() % kLocatorsPerPage != 0) writeEmptyLocator(web);
}

void emitPackageBlocks(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web, BlockContext& context) {
  bool system = linkSettings().buildingSystem;
  context.package = &package;
  package.emitBlock(segment, web, context);
  padBlock(web);
  // The dates must be stamped before the objects' blocks are written below, or the contents object
  // would go out with its old words.
  if (!system && !package.isDebugPackage()) stampPackageContentsDates(package);

  std::map<uint32_t, LinkedClass*> byNumber = classesByNumber(package);
  if (package.classRange.first != 0) {
    for (uint32_t number = package.classRange.first; number <= package.classRange.last; ++number) {
      LinkedClass* linked = classNumbered(byNumber, number);
      if (linked) {
        // In a system build the pre-linked form is written just before its class, though the two
        // locators lie in separate rows.
        if (system) {
          linked->emitPreLinkedClass(segment, web, context);
          padBlock(web);
        }
        linked->emitBlock(segment, web, context);
        padBlock(web);
      } else if (!system) {
        // Outside a system build, a gap in the numbers is written as a deleted locator in the
        // place of a block, with an empty name for the debug package. A system build writes
        // nothing here.
        if (DebugContentsObject* debug = debugContentsOf(package)) debug->addItemName(nullptr);
        writeFrozenDeletedLocator(web);
      }
    }
  }
  for (LinkedObject* object : package.objects) {
    object->emitBlock(segment, web, context);
    padBlock(web);
  }
  for (LinkedPatch* patch : package.patches) {
    patch->emitBlock(segment, web, context);
    padBlock(web);
  }
  // The abbreviated classes come after the patches here, although their locators were given out
  // before those of the objects.
  if (system && package.isSystemPackage()) {
    for (uint32_t number = 1; number <= segment.maxClassNumber; ++number) {
      DefinedClassDescriptor* definition = segment.classByNumber(number);
      if (LinkedClass* linked = definition ? definition->asLinkedClass() : nullptr) {
        linked->emitAbbreviatedClass(segment, web, context);
        padBlock(web);
      }
    }
  }
  // The frozen form carries its indexical entries after the blocks, in the order in which their
  // locators were given out. No package to describe is passed, so the debug package does not get
  // the names twice.
  if (!system) {
    for (LinkedIndexical* indexical : package.indexicals) indexical->placed = false;
    forEachItem(package.entries, [&](PackageEntry* link) { emitIndexicalLocators(*link, web, true); });
    for (LinkedIndexical* indexical : package.indexicals)
      if (!indexical->placed) {
        indexical->emitFrozenEntry(web);
        indexical->placed = true;
      }
  }
}

void patchPackageReferences(LinkedPackage& package, LinkerSegment& segment, bool bigEndianIndexicals) {
  package.patchReferences(segment);
  // Run this after emitPackageBlocks, once the blocks that hold the references exist.
  for (LinkedClass* linked : package.classes) linked->patchReferences(segment);
  for (LinkedObject* object : package.objects) object->patchReferences(segment);
  for (LinkedPatch* patch : package.patches) patch->patchReferences(segment);
  // With the flag set, the web is switched to big-endian for the indexicals alone, and it stays so
  // on return.
  if (bigEndianIndexicals && segment.currentWeb) segment.currentWeb->setBigEndian(1);
  for (LinkedIndexical* indexical : package.indexicals) indexical->patchValue(segment);
}

void stampPackageContentsDates(LinkedPackage& package) {
  LinkedObject* contents = package.packageContents();
  // The two dates fill bytes 0 to 15, a day word and a milliseconds word each, so shorter contents
  // are left alone and the reads below stay within the data.
  if (!contents || contents->dataLength < 16 || !contents->data) return;
  LinkDate now = linkDateNow();
  for (uint32_t offset : {0u, 8u}) {
    // A date is filled in only if both its words are 0; one that is already set is kept. Both
    // dates take the same moment.
    if (wordAt(*contents, offset) != 0 || wordAt(*contents, offset + 4) != 0) continue;
    setWordAt(*contents, offset, now.day);
    setWordAt(*contents, offset + 4, now.milliseconds);
  }
}

void emitPageDirectoryEntries(LinkedPackage& package, ByteWeb& web) {
  package.pageDirectoryPositions.clear();
  // Without locators there are no pages, and the subtraction below would wrap.
  if (package.locatorCount == 0) return;
  uint32_t firstPage = package.firstLocatorIndex / kLocatorsPerPage;
  // A package that starts at page 2 and has one locator more than a page holds ends at page 3, so
  // it gets two entries.
  uint32_t lastPage = (package.firstLocatorIndex + package.locatorCount - 1) / kLocatorsPerPage;
  for (uint32_t page = firstPage; page <= lastPage; ++page) {
    package.pageDirectoryPositions.emplace_back();
    // The reserved word is the first of the entry's 16 bytes. Its position is kept in the package,
    // where patchPageDirectoryEntries finds it.
    web.reserveWord(package.pageDirectoryPositions.back());
    web.emitHalfword(page == lastPage ? kLastPageFlags : kPageFlags);
    web.emitByte(0);
    web.emitByte(0xFF);
    // The entries are chained by page number, next page first and then previous; kNoPage closes
    // the chain at either end, and a single page has it in both places.
    web.emitHalfword(page == lastPage ? kNoPage : static_cast<uint16_t>(page + 1));
    web.emitHalfword(page == firstPage ? kNoPage : static_cast<uint16_t>(page - 1));
    // 8 * page * kLocatorsPerPage is the byte offset of the page's first locator, at 8 bytes each;
    // the highest and lowest bits are then set.
    web.emitWord((8 * page * kLocatorsPerPage) | 0x80000001);
  }
}

void patchPageDirectoryEntries(LinkedPackage& package, LinkerSegment& segment) {
  // Works on the positions from the last emitPageDirectoryEntries call, so that must come first.
  // Each entry's reserved word becomes a reference to the package's cluster.
  for (const ByteWebPosition& position : package.pageDirectoryPositions)
    segment.writeHeapReference(position, &package, 0, 0);
}
