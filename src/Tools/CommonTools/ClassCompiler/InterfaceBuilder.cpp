/*
 * Builds one interface: an item goes into its kind's list at the position of its index, with null
 * for positions not filled yet. The add methods take one path, in which admit checks index and
 * slot, the context finds or creates the descriptor, and enter stores it. The getter that waits
 * for its setter and the hard-wired ranges already taken are kept in the run's state, so they
 * reach across builders. The destructor numbers the items but does not check the ranges;
 * checkHardwiredRanges is a step of its own.
 */
#include "Tools/CommonTools/ClassCompiler/InterfaceBuilder.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/RangeMap.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

constexpr const char kSetterPrefix[] = "Set";
constexpr size_t kSetterPrefixLength = sizeof(kSetterPrefix) - 1;

InterfaceNumbering& numbering() { return ClassCompilerRun::current().interfaceNumbering; }

RangeMap& takenNumbers(int kind) { return numbering().taken[kind]; }

void clearPendingGetter() {
  InterfaceNumbering& state = numbering();
  state.pendingGetter = false;
  delete[] state.pendingGetterName;
  // The pointer has to be cleared, because the destructor of InterfaceNumbering deletes it too.
  state.pendingGetterName = nullptr;
}

struct KindTexts {
  const char* notBuiltin;
  const char* zero;
  const char* clash;
  const char* taken;
};

// The value of InterfaceKind is the row index, so the rows have to keep its order. Indexicals have
// a clash text only, since they cannot be given a start and the range check stops before them. A
// clash text takes two names, the number, the interface and the package, in that order.
const KindTexts kKindTexts[5] = {
    {"Not allowed to hardwire class numbers in a separate package",
     "Not allowed to hardwire class numbers to zero. Class numbers are one based.",
     "both classes %s and %s have the same number %d in interface %s in package %s",
     "attempting to define hardcoded number for classes in interface %s that has already been taken"},
    {"Not allowed to hardwire operation numbers in a separate package",
     "Not allowed to hardwire operation numbers to zero. Operation numbers are one based.",
     "both operations %s and %s have the same number %d in interface %s in package %s",
     "attempting to define hardcoded number for operations in interface %s that has already been taken"},
    {"Not allowed to hardwire class operation numbers in a separate package",
     "Not allowed to hardwire class operation numbers to zero. Class operation numbers are one based.",
     "both class operations %s and %s have the same number %d in interface %s in package %s",
     "attempting to define hardcoded number for class operations in interface %s that has already been taken"},
    {"Not allowed to hardwire intrinsic numbers in a separate package",
     "Not allowed to hardwire intrinsic numbers to zero. Intrinsic numbers are one based.",
     "both intrinsics %s and %s have the same number %d in interface %s in package %s",
     "attempting to define a hardcoded number for intrinsics in interface %s that has already been taken"},
    {nullptr, nullptr, "both indexicals %s and %s have the same number %d in interface %s in package %s", nullptr},
};

template <class T>
const char* slotName(List<T>& list, int32_t index) {
  // Null means that the slot is free; admit depends on this to tell a clash from an empty
  // position.
  T item = list.at(static_cast<uint32_t>(index));
  return item ? item->displayName() : nullptr;
}

template <class T>
void numberSlots(List<T>& list, uint32_t start) {
  // The counter also moves past empty slots, so a number follows from the position alone: with
  // start 10, the list A, null, B gives A 10 and B 12.
  uint32_t counter = start;
  ListIterator<T> each(list);
  while (!each.atEnd()) {
    if (T item = each.next()) item->setNumber(counter);
    ++counter;
  }
}

}  // namespace

InterfaceBuilder::InterfaceBuilder(ClassCompiler* context, const char* name, const char* messageText)
    : context(context), interface(new InterfaceDescriptor(name, messageText)) {
  // The interface is entered in segment and package while still empty; the items added later go
  // into the descriptor that both already hold.
  definition = new PackageEntry(context->ownPackage, kDefinesInterface, interface, nullptr);
  context->ownSegment->appendInterface(interface);
  context->ownPackage->addImport(definition);
  context->ownPackage->registerInterfaceMembers(definition);
}

void InterfaceBuilder::setStart(InterfaceKind kind, int32_t n) {
  int k = static_cast<int>(kind);
  if (!context->builtin) {
    reportError("%s", kKindTexts[k].notBuiltin);
    return;
  }
  // A start of 0 is how the builder marks a kind without a hard-wired base, so 0 cannot be
  // accepted as a value.
  if (n == 0) {
    reportError("%s", kKindTexts[k].zero);
    return;
  }
  start[k] = static_cast<uint32_t>(n);
}

bool InterfaceBuilder::admit(InterfaceKind kind, const char* name, int32_t index) {
  int k = static_cast<int>(kind);
  if (index <= 0) {
    reportError("illegal index %d", index);
    return false;
  }
  // Both marks move before the clash test, so a refused item still uses up its index: after index
  // 5, the next item without an index gets 6. Indexicals, kind 4, have no place in highest.
  next[k] = index + 1;
  if (k < 4 && index > highest[k]) highest[k] = index;
  const char* present = nullptr;
  switch (kind) {
    case InterfaceKind::classes: present = slotName(interface->classes, index); break;
    case InterfaceKind::operations: present = slotName(interface->operations, index); break;
    case InterfaceKind::classOperations: present = slotName(interface->classOperations, index); break;
    case InterfaceKind::intrinsics: present = slotName(interface->intrinsics, index); break;
    case InterfaceKind::indexicals: present = slotName(interface->indexicals, index); break;
  }
  // An occupied slot keeps its first item. The add methods call admit before they look up the
  // name, so a refused item creates no descriptor.
  if (present) {
    reportError(kKindTexts[k].clash, present, name, index, interface->displayName(),
                context->ownPackage->displayName());
    return false;
  }
  return true;
}

// Stores an item at its one-based position. With two items present, index 5 appends null for 3 and
// 4 and then the item; a later index 3 finds a count of 5 and takes the rebuilding path.
template <class T>
void InterfaceBuilder::enter(List<T>& list, int32_t index, T item) {
  uint32_t position = static_cast<uint32_t>(index);
  while (list.count() + 1 < position) list.append(nullptr);
  if (list.count() + 1 == position) {
    list.append(item);
    return;
  }
  // The slot is empty (admit checked it): the list is rebuilt with the item in it.
  List<T> rebuilt;
  ListIterator<T> each(list);
  while (!each.atEnd()) {
    // The position has to be read before next moves the iterator on.
    uint32_t at = each.position();
    T value = each.next();
    rebuilt.append(at == position ? item : value);
  }
  // The list is a member of the interface, so its contents are refilled in place from the copy.
  list.removeAll();
  ListIterator<T> copy(rebuilt);
  while (!copy.atEnd()) list.append(copy.next());
}

void InterfaceBuilder::addClass(const char* name, int32_t index) {
  if (!admit(InterfaceKind::classes, name, index)) return;
  enter(interface->classes, index, context->findOrCreateClass(name));
}

void InterfaceBuilder::addIndexical(const char* name, int32_t index) {
  if (!admit(InterfaceKind::indexicals, name, index)) return;
  enter(interface->indexicals, index, context->findOrCreateIndexical(name));
}

void InterfaceBuilder::addClassOperation(const char* name, int32_t index) {
  if (!admit(InterfaceKind::classOperations, name, index)) return;
  OperationDescriptor* operation = context->findOrCreateOperation(name, kClassOperation);
  // A name that is already known comes back with the kind it was defined with, not the kind asked
  // for.
  if (operation->operationKind != kClassOperation) {
    reportError("operation %s is already defined in package %s, but not as a class operation", name,
                context->ownPackage->displayName());
    return;
  }
  enter(interface->classOperations, index, operation);
}

void InterfaceBuilder::addIntrinsic(const char* name, int32_t index) {
  // Tested ahead of admit, so an intrinsic refused here does not use up an index.
  if (!context->allowIntrinsicExport) {
    reportError("exporting an intrinsic is illegal, use a class operation instead");
    return;
  }
  if (!admit(InterfaceKind::intrinsics, name, index)) return;
  OperationDescriptor* operation = context->findOrCreateOperation(name, kIntrinsicMember);
  // Number spaces are compared instead of kinds, since a known operation may be intrinsic without
  // being a kIntrinsicMember.
  if (numberSpaceOf(operation->operationKind) != OperationNumberSpace::intrinsic) {
    reportError("operation %s is already defined in package %s, but not as an intrinsic", name,
                context->ownPackage->displayName());
    return;
  }
  enter(interface->intrinsics, index, operation);
}

// The pairing rule: an attribute's getter and setter are exported as
// consecutive operations, getter first.
bool InterfaceBuilder::pairsWithPendingGetter(OperationDescriptor* operation) {
  const char* name = operation->displayName();
  InterfaceNumbering& state = numbering();
  if (state.pendingGetter) {
    // Only an operation with a definition is held to the rule; another one ends the wait without a
    // report.
    if (operation->asDefinedOperationDescriptor()) {
      // After the getter Color, the setter has to be SetColor: the prefix matches and the rest
      // equals the stored name. The length test rules out the bare name Set.
      bool matches = std::strncmp(name, kSetterPrefix, kSetterPrefixLength) == 0 &&
                     std::strlen(name) > kSetterPrefixLength &&
                     std::strcmp(name + kSetterPrefixLength, state.pendingGetterName) == 0 &&
                     operation->operationKind == kAttributeSetter;
      if (!matches)
        reportError("expected a setter operation for %s, but read %s instead in the interface %s",
                    state.pendingGetterName, name, interface->displayName());
    }
    // Cleared after a mismatch as well, so one missing setter is reported once. The operation read
    // instead is still accepted, and if it is a getter it starts a new wait below.
    clearPendingGetter();
  } else if (operation->operationKind == kAttributeSetter) {
    reportError("setter operation for %s is not preceeded by its corresponding getter operation in interface %s",
                name, interface->displayName());
    // The caller then leaves the setter out of the interface, though its index is already used up.
    return false;
  }
  if (operation->operationKind == kAttributeGetter) {
    state.pendingGetter = true;
    // The copy belongs to the run's state; clearPendingGetter or the state's destructor frees it.
    state.pendingGetterName = copyString(name);
  }
  return true;
}

void InterfaceBuilder::addOperation(const char* name, int32_t index) {
  if (!admit(InterfaceKind::operations, name, index)) return;
  OperationDescriptor* operation = context->findOrCreateOperation(name, kOperation);
  const char* package = context->ownPackage->displayName();
  if (operation->operationKind == kClassOperation) {
    reportError("operation %s is already defined in package %s, but as a class operation", name, package);
    return;
  }
  if (numberSpaceOf(operation->operationKind) == OperationNumberSpace::intrinsic) {
    reportError("operation %s is already defined in package %s, but as an intrinsic", name, package);
    return;
  }
  if (!pairsWithPendingGetter(operation)) return;
  enter(interface->operations, index, operation);
}

// Each kind's range runs up to the highest index written, so that two
// interfaces that hand out one number are told apart even when the items
// were not written in ascending order.
void InterfaceBuilder::checkHardwiredRanges() {
  for (int k = 0; k < 4; ++k) {
    // A kind takes part only with a hard-wired start and at least one item.
    if (!start[k] || highest[k] <= 0) continue;
    uint32_t count = static_cast<uint32_t>(highest[k]);
    RangeMap& taken = takenNumbers(k);
    // With start 100 and highest index 5, five numbers from 100 on are claimed, gaps included,
    // just as numberSlots hands them out.
    if (taken.TestRange(start[k], count)) {
      reportError(kKindTexts[k].taken, interface->displayName());
      // A range that clashes is not added, and the remaining kinds are still checked.
      continue;
    }
    taken.AddRange(start[k], count, 0);
  }
}

InterfaceBuilder::~InterfaceBuilder() {
  if (abandoned) return;
  // A getter at the very end of an interface has no following operation to reveal the missing
  // setter, so the wait is ended here and does not carry over into the next interface.
  if (numbering().pendingGetter) {
    reportError("expected a setter operation for %s, but reached the end of interface %s",
                numbering().pendingGetterName, interface->displayName());
    clearPendingGetter();
  }
  // Numbering waits until the declaration ends, because items may be written in any order and
  // their slots filled late. Kinds without a start get no numbers here.
  if (start[0]) numberSlots(interface->classes, start[0]);
  if (start[1]) numberSlots(interface->operations, start[1]);
  if (start[2]) numberSlots(interface->classOperations, start[2]);
  if (start[3]) numberSlots(interface->intrinsics, start[3]);
}
