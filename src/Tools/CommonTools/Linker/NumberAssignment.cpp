/*
 * Hands out numbers to a package's items from the segment's running counters and records the
 * ranges they fill. numberPackage drives it: it refuses a separate package whose definitions
 * already have numbers, then numbers the interfaces the package defines, its remaining classes and
 * operations, and last the interfaces it imports. The order matters because 0 means unnumbered: a
 * class or operation that an interface has numbered keeps that number in the later steps. Counters
 * and claimed ranges live in the segment, so they carry on from one package to the next.
 */
#include "Tools/CommonTools/Linker/NumberAssignment.h"

#include <cstring>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// One list of an interface with the counter and the claimed ranges of its
// kind, and the kind's messages.
struct NumberedList {
  uint32_t& counter;
  RangeMap& claimed;
  const char* overlapMessage;
  const char* mixedMessage;
};

// False when the interface must stop: a hard-coded number after an
// unnumbered first item.
template <class T>
bool numberList(List<T*>& items, const NumberedList& kind, const char* interfaceName) {
  // The counter moves for empty slots too, so a number follows from its slot: with the counter at
  // 10 and slot 2 empty, the items in slots 1 and 3 get 11 and 13.
  uint32_t slots = items.count();
  bool firstSeen = false;
  for (uint32_t position = 1; position <= slots; ++position) {
    ++kind.counter;
    T* item = items.at(position);
    if (!item) continue;
    if (!firstSeen) {
      firstSeen = true;
      // The first item present decides whether the list is hard-coded. The claim starts at its
      // number and covers the slots left: with 5 slots and the first item in slot 3 numbered 40,
      // the count is 5 - 3 + 1 = 3, which is 40 to 42. An overlap is reported, and the range is
      // added all the same. Items after it are not looked at.
      if (item->getNumber() != 0) {
        uint32_t count = slots - position + 1;
        if (kind.claimed.TestRange(item->getNumber(), count)) reportError(kind.overlapMessage, interfaceName);
        kind.claimed.AddRange(item->getNumber(), count, 0);
        return true;
      }
    } else if (item->getNumber() != 0) {
      reportError(kind.mixedMessage, item->displayName(), interfaceName);
      return false;
    }
    item->setNumber(kind.counter);
  }
  return true;
}

bool isSystemPackage(const LinkedPackage& package) { return std::strcmp(package.displayName(), "System") == 0; }

// Whether the class is or inherits from the class of that name.
bool tracksMoves(DefinedClassDescriptor& definition) {
  return std::strcmp(definition.displayName(), "TracksMemoryManagerMoves") == 0 ||
         definition.inheritsFrom("TracksMemoryManagerMoves", false);
}

void numberClasses(LinkedPackage& package, LinkerSegment& segment) {
  bool system = isSystemPackage(package);
  for (LinkedClass* linked : package.classes) {
    // Classes that already have a number keep it; the others take the next one. In the System
    // package a missing number is an error, but the class is still given one.
    if (linked->getNumber() == 0) {
      if (system) reportError("System class %s does not have a preassigned number.", linked->displayName());
      linked->setNumber(++segment.maxClassNumber);
    }
    package.classRange.widen(linked->getNumber());
    if (tracksMoves(*linked)) linked->tracksMemoryManagerMoves = true;
  }
}

void numberOperations(LinkedPackage& package, LinkerSegment& segment) {
  bool system = isSystemPackage(package);
  // A getter numbered here keeps the next operation number for its setter.
  bool setterNumberKept = false;
  for (OperationDescriptor* operation : package.operations) {
    OperationNumberSpace space = numberSpaceOf(operation->operationKind);
    if (operation->getNumber() == 0) {
      if (system) reportError("System operation %s does not have a preassigned number.", operation->displayName());
      uint32_t* counter = &segment.maxOperationNumber;
      if (space == OperationNumberSpace::intrinsic) counter = &segment.maxIntrinsicNumber;
      if (space == OperationNumberSpace::classOperation) counter = &segment.maxClassOperationNumber;
      if (space == OperationNumberSpace::operation) {
        // With the counter at 10, a getter takes 11 and 12 is kept. If a setter is numbered next
        // it takes 12; any other operation of this space skips it and takes 13. Operations
        // numbered beforehand, or of another space, leave the kept number as it is.
        if (setterNumberKept && operation->operationKind != kAttributeSetter) ++*counter;
        setterNumberKept = operation->operationKind == kAttributeGetter;
      }
      operation->setNumber(++*counter);
    }
    NumberRange& range = space == OperationNumberSpace::intrinsic        ? package.intrinsicRange
                         : space == OperationNumberSpace::classOperation ? package.classOperationRange
                                                                          : package.operationRange;
    // Preassigned numbers widen the range just as new ones do.
    range.widen(operation->getNumber());
  }
}

// Widens the range by every number of the list's slots. The export table
// names an interface's range from its first slot, and activating the
// package renumbers each export through the package's ranges: a first
// slot below the lowest number the package declares would find no number
// and the export would be dropped.
template <class T>
void widenBySlots(NumberRange& range, const List<T*>& members) {
  // Four slots whose first member sits in slot 2 with number 21 give a first of 20, so the range
  // takes in 20 and 20 + 4 - 1 = 23. A list without members gives 0 and widens nothing.
  uint32_t first = firstNumberOf(members);
  if (first == 0) return;
  range.widen(first);
  range.widen(first + members.count() - 1);
}

void widenByOwnInterfaces(LinkedPackage& package) {
  // Imported interfaces must not widen these ranges, which stand for what the package itself
  // defines.
  forEachItem(package.entries, [&](PackageEntry* link) {
    InterfaceDescriptor* interface = link->interface;
    if (link->imports() || !interface) return;
    widenBySlots(package.operationRange, interface->operations);
    widenBySlots(package.classOperationRange, interface->classOperations);
    widenBySlots(package.intrinsicRange, interface->intrinsics);
  });
}

}  // namespace

void assignInterfaceNumbers(PackageEntry& link, LinkerSegment& segment) {
  // A system build leaves imported interfaces unnumbered here.
  if (linkSettings().buildingSystem && link.imports()) return;
  InterfaceDescriptor* interface = link.interface;
  if (!interface) return;
  const char* name = link.interfaceName();
  NumberedList classes{segment.maxClassNumber, segment.classNumberRanges,
                       "Interface %s contains hard-coded class numbers which overlap with a previous range",
                       "Class %s within interface %s has a hardcoded number while the first class in the interface "
                       "did not"};
  NumberedList operations{
      segment.maxOperationNumber, segment.operationNumberRanges,
      "Interface %s contains hard-coded operation numbers which overlap with a previous range",
      "Operation %s within interface %s has a hardcoded number while the first operation in the interface did not"};
  NumberedList classOperations{segment.maxClassOperationNumber, segment.classOperationNumberRanges,
                               "Interface %s contains hard-coded class operation numbers which overlap with a "
                               "previous range",
                               "Class operation %s within interface %s has a hardcoded number while the first class "
                               "operation in the interface did not"};
  NumberedList intrinsics{
      segment.maxIntrinsicNumber, segment.intrinsicNumberRanges,
      "Interface %s contains hard-coded intrinsic numbers which overlap with a previous range",
      "Intrinsic %s within interface %s has a hardcoded number while the first intrinsic in the interface did not"};
  // The lists are numbered in this order and the first failure ends the work: the lists after it,
  // and the indexicals, stay as they were.
  if (!numberList(interface->classes, classes, name) || !numberList(interface->operations, operations, name) ||
      !numberList(interface->classOperations, classOperations, name) ||
      !numberList(interface->intrinsics, intrinsics, name))
    return;
  // Only an imported interface has its indexicals numbered here.
  if (!link.imports()) return;
  uint32_t slots = interface->indexicals.count();
  for (uint32_t position = 1; position <= slots; ++position) {
    // An empty slot uses up an indexical number as well. Unlike in the other lists, a number that
    // is already there is an internal error, not a hard-coded one to keep.
    ++segment.maxIndexicalNumber;
    IndexicalDescriptor* indexical = interface->indexicals.at(position);
    if (!indexical) continue;
    if (indexical->getNumber() != 0) fatalError("internal error: %s", "indexical->getNumber() == 0");
    indexical->setNumber(segment.maxIndexicalNumber);
  }
}

// A separate package cannot give its classes and operations numbers of its
// own: one that has a number before numbering took it from the system's
// definitions (compiled with -builtin), and the package's defined component
// table would then claim the system's numbers, which installing the package
// renumbers as its own.
bool claimsNoSystemNumbers(LinkedPackage& package) {
  // A system build and the packages named System and Wildcard are exempt from the check.
  if (linkSettings().buildingSystem || isSystemPackage(package) || std::strcmp(package.displayName(), "Wildcard") == 0)
    return true;
  bool clean = true;
  // Refusing does not end the walk, so one run reports all the offending classes and operations.
  auto refuse = [&](const char* kind, const char* name, uint32_t number) {
    reportError("package %s defines %s %s, which has the system's number %u (0x%x): compile the package's "
                "definitions without -builtin, which is for the system's own package",
                package.displayName(), kind, name, number, number);
    clean = false;
  };
  for (LinkedClass* linked : package.classes)
    if (linked->getNumber() != 0) refuse("class", linked->displayName(), linked->getNumber());
  for (OperationDescriptor* operation : package.operations)
    if (operation->getNumber() != 0) refuse("operation", operation->displayName(), operation->getNumber());
  return clean;
}

void numberPackage(LinkedPackage& package, LinkerSegment& segment) {
  // The test must come before any numbering, since afterwards the package's own new numbers would
  // look like the system's. A refused package gets no numbers at all.
  if (!claimsNoSystemNumbers(package)) return;
  forEachItem(package.entries, [&](PackageEntry* link) {
    if (!link->imports()) assignInterfaceNumbers(*link, segment);
  });
  // Classes and operations that no interface of the package has numbered get theirs here, after
  // the interfaces' slots.
  numberClasses(package, segment);
  numberOperations(package, segment);
  widenByOwnInterfaces(package);
  forEachItem(package.entries, [&](PackageEntry* link) {
    if (link->imports()) assignInterfaceNumbers(*link, segment);
  });
}
