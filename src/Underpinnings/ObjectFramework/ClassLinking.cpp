/*
 * Turns a class's unlinked form into the two objects the runtime looks up by class number: an
 * abbreviated class carrying its fixed format, and a class object carrying superclass lists, mixin
 * offsets, methods and scripts. Both creators find the unlinked class through a walk over the
 * clusters, read its records by operation, check the counts against the limits, and enter the
 * finished object in its list as the last step. For the class object the superclass walk must come
 * before the accessors are expanded, because the expansion looks up declaring classes in the
 * precedence list. The lookup and both creators are also registered as system routines.
 */
#include "Underpinnings/ObjectFramework/ClassLinking.h"

#include <algorithm>
#include <memory>

#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/Packages/CodePackageCluster.h"

namespace {

// A class beyond one of linking's limits is refused.
void Require(bool withinLimits) {
  if (!withinLimits) FailBadObjectFormat();
}

// The operation fills the caller's record through the pointer. The counts in it come from the
// class itself, so a caller has to check them before it walks the arrays.
template <class Record>
void Read(RAMReference unlinked, OperationNumber operation, Record& record) {
  ObjectMethod(unlinked.Value(), operation, Arguments(&record));
}

RAMReference RequireUnlinked(ClassNumber classNumber) {
  RAMReference unlinked = Object_UnlinkedClassFromNumber(classNumber);
  if (unlinked.IsNil()) FailClassNotInstalled();
  return unlinked;
}

void ReadSuperclasses(RAMReference unlinked, OperationNumber operation, ImmediateSuperclassList& list) {
  Read(unlinked, operation, list);
  Require(list.numClasses <= maxImmediateSuperclasses);
}

uint32_t FieldWords(RAMReference unlinked) {
  ObjectFixedFormat format;
  Read(unlinked, kFieldsFormatOperation, format);
  Require(format.numWords >= 0 && uint32_t(format.numWords) <= kMaxFixedFormatWords);
  return uint32_t(format.numWords);
}

// Checks the sum before copying, so a refused format leaves the record as it was: 60 words and 4
// more fit a limit of 64, 60 and 5 do not.
void AppendFormat(ObjectFixedFormat& format, const ObjectFixedFormat& more) {
  Require(more.numWords >= 0 && uint32_t(format.numWords) + uint32_t(more.numWords) <= kMaxFixedFormatWords);
  std::copy_n(more.wordFormats, more.numWords, format.wordFormats + format.numWords);
  format.numWords += more.numWords;
}

bool Contains(const SuperclassList& list, ClassNumber classNumber) {
  return std::find(list.classes, list.classes + list.numClasses, classNumber) != list.classes + list.numClasses;
}

void Append(SuperclassList& list, ClassNumber classNumber) {
  Require(list.numClasses < maxSuperclasses);
  list.classes[list.numClasses++] = classNumber;
}

// Answers whether the class has superclasses of its own. Every call below
// the first appends one class, so the list's limit also bounds the walk;
// the depth limit stops a superclass graph with a cycle, which would never
// append.
bool TraverseImplementationSuperclasses(RAMReference unlinked, LinkedSuperclasses& linked, uint32_t& fieldOffset,
                                        uint32_t depth) {
  // The class, up to 32 ancestors that need linking, and the root.
  Require(depth <= maxSuperclassChainLength + 1);
  // The list is built root side first, and fieldOffset runs along with it in bytes. For
  // superclasses {A, M}, where M is a mixin of 2 words and A descends from Object, M is entered
  // first with offset 0, the offset becomes 8, then Object and A follow. The caller's reversal
  // gives A, Object, M.
  ImmediateSuperclassList immediate;
  ReadSuperclasses(unlinked, kImplementationSuperclassesOperation, immediate);
  for (uint32_t i = immediate.numClasses; i-- > 0;) {
    ClassNumber superclass = immediate.classes[i];
    RAMReference superUnlinked = RequireUnlinked(superclass);
    bool hasSuperclasses = TraverseImplementationSuperclasses(superUnlinked, linked, fieldOffset, depth + 1);
    Append(linked.implementation, superclass);
    // Recorded before the class's own words are added below, so the entry holds the start of the
    // mixin's fields and not their end.
    if (!hasSuperclasses && superclass != kObjectClass) {
      MixinFieldOffsetsList& mixins = linked.mixinOffsets;
      Require(mixins.numOffsets < maxMixinOffsets);
      mixins.offsets[mixins.numOffsets++] = {superclass, fieldOffset};
    }
    fieldOffset += 4 * FieldWords(superUnlinked);
  }
  return immediate.numClasses != 0;
}

// The extra interface superclasses of the class, and theirs, depth first;
// a class is entered once (so that a cycle ends), and each entry bounds the
// walk through the list's limit.
void AddInterfaceSuperclasses(RAMReference unlinked, LinkedSuperclasses& linked) {
  ImmediateSuperclassList extras;
  ReadSuperclasses(unlinked, kExtraInterfaceSuperclassesOperation, extras);
  for (uint32_t i = 0; i < extras.numClasses; ++i) {
    ClassNumber extra = extras.classes[i];
    if (Contains(linked.implementation, extra) || Contains(linked.interfaces, extra)) continue;
    Append(linked.interfaces, extra);
    AddInterfaceSuperclasses(RequireUnlinked(extra), linked);
  }
}

}  // namespace

void TraverseSuperclasses(RAMReference unlinked, LinkedSuperclasses& linked) {
  linked.implementation.numClasses = 0;
  linked.interfaces.numClasses = 0;
  linked.mixinOffsets.numOffsets = 0;
  uint32_t fieldOffset = 0;
  TraverseImplementationSuperclasses(unlinked, linked, fieldOffset, 0);
  // The mixin offsets need no such turn: each entry carries its class number, not a position in
  // this list.
  std::reverse(linked.implementation.classes, linked.implementation.classes + linked.implementation.numClasses);
  // Needs the complete implementation list, since an extra that is already an implementation
  // superclass is left out. The class's own extras come first, then those of its ancestors,
  // nearest first.
  AddInterfaceSuperclasses(unlinked, linked);
  for (uint32_t i = 0; i < linked.implementation.numClasses; ++i)
    AddInterfaceSuperclasses(RequireUnlinked(linked.implementation.classes[i]), linked);
}

void ExpandAccessorEntries(MethodList& methods, ClassNumber self, const SuperclassList& precedence) {
  uint32_t count = precedence.numClasses;
  if (count == 0) return;
  // Words of each class of the list, and of those after each position.
  uint32_t after[maxSuperclasses + 1] = {};
  // Filled from the back, so that after[i] counts the words of classes i to the end. Sizes of 2, 1
  // and 3 words give after = {6, 4, 3, 0}; after[0] is the whole list.
  for (uint32_t i = count; i-- > 0;) after[i] = after[i + 1] + FieldWords(RequireUnlinked(precedence.classes[i]));
  ClassNumber last = precedence.classes[count - 1];
  uint32_t lastBits = last == kObjectClass ? 0 : last.Value() << kSizeInBitsOfFieldOffset;
  constexpr uint32_t offsetMask = (1u << kSizeInBitsOfFieldOffset) - 1;
  for (uint32_t m = 0; m < methods.numMethods; ++m) {
    MethodEntry& entry = methods.methods[m];
    ClassNumber declaring(entry.codeAddress >> kSizeInBitsOfFieldOffset);
    // Code words of these kinds, and those with no class in their upper bits, are left as they
    // are.
    if (entry.CodeKind() >= kFirstAccessorWithoutRoutineKind || declaring.IsZero()) continue;
    uint32_t delta;
    // The precedence list does not contain the class itself, so its own fields follow those of
    // every class in the list.
    if (declaring == self) {
      delta = after[0];
    } else {
      const ClassNumber* found = std::find(precedence.classes, precedence.classes + count, declaring);
      // An accessor of a class this one does not inherit names no field.
      Require(found != precedence.classes + count);
      // One past the position found, which leaves out the declaring class's own words: its offset
      // already counts from the start of them.
      delta = after[found - precedence.classes + 1];
    }
    // With the sizes 2, 1 and 3, offset 4 in the first class becomes 4 + 4 * 4 = 20. The sum is
    // formed in 64 bits and checked before it is stored, because a larger offset would run into
    // the class number above the low 12 bits.
    uint64_t offset = uint64_t(entry.codeAddress & offsetMask) + 4 * uint64_t(delta);
    Require(offset < (1u << kSizeInBitsOfFieldOffset));
    entry.codeAddress = uint32_t(offset) | lastBits;
  }
}

namespace {

// Called for each cluster visited. A cluster without the class has to answer zero, as the first
// non-zero answer ends the walk and becomes its result.
uint32_t AnswerUnlinkedClass(RAMReference cluster, void* raw) {
  ClassNumber classNumber = *static_cast<ClassNumber*>(raw);
  return uint32_t(
      ObjectMethod(cluster.Value(), kUnlinkedClassInClusterByNumberOperation, Arguments(classNumber.Value())));
}

bool HasAbbreviatedClass(ClassNumber classNumber) { return !Object_AbbreviatedClassFromNumber(classNumber).IsNil(); }

// The abbreviated class of a class whose superclasses all have theirs.
void MakeAbbreviatedClass(ClassNumber classNumber, RAMReference unlinked, const ImmediateSuperclassList& immediate) {
  auto format = std::make_unique<ObjectFixedFormat>();
  auto part = std::make_unique<ObjectFixedFormat>();
  // Only the immediate superclasses are needed, since their formats already include their
  // ancestors. Going from last to first gives the fields the same order as the offsets computed in
  // TraverseImplementationSuperclasses.
  for (uint32_t i = immediate.numClasses; i-- > 0;) {
    Object_FixedFormat(immediate.classes[i], *part);
    AppendFormat(*format, *part);
  }
  Read(unlinked, kFieldsFormatOperation, *part);
  AppendFormat(*format, *part);
  NewAbbreviatedClassParameters parameters{format.get()};
  RAMReference abbreviated = Object_NewTransient(kAbbreviatedClassClass, reinterpret_cast<ArgumentWord>(&parameters));
  if (AddAbbreviatedClassesToAbbreviatedClassList(classNumber, LocatorAddressOf(abbreviated), 1) >= kFailedToAddClasses)
    Fail(iSystemUnknownException);
}

}  // namespace

RAMReference Object_UnlinkedClassFromNumber(ClassNumber classNumber) {
  return RAMReference(ObjectCluster_EachCluster(kObjectClusterClass, &AnswerUnlinkedClass, &classNumber));
}

// Works with a stack of waiting classes instead of recursion. For C with superclasses {A, B},
// neither made yet, C waits while B is made, is looked at again, waits while A is made, and is
// then made itself.
void CreateAbbreviatedClassForMainList(ClassNumber classNumber) {
  if (HasAbbreviatedClass(classNumber)) return;
  ClassNumber pending[maxSuperclassChainLength];
  uint32_t depth = 0;
  ClassNumber current = classNumber;
  for (;;) {
    RAMReference unlinked = RequireUnlinked(current);
    ImmediateSuperclassList immediate;
    ReadSuperclasses(unlinked, kImplementationSuperclassesOperation, immediate);
    // Superclasses come first: the last one still without an abbreviated
    // class is made before this class is looked at again.
    ClassNumber missing;
    for (uint32_t i = immediate.numClasses; i-- > 0 && missing.IsZero();)
      if (!HasAbbreviatedClass(immediate.classes[i])) missing = immediate.classes[i];
    if (!missing.IsZero()) {
      // Also ends a cycle: classes that wait for each other would be pushed again and again until
      // the stack is full, and are refused then.
      Require(depth < maxSuperclassChainLength);
      pending[depth++] = current;
      current = missing;
      continue;
    }
    if (!HasAbbreviatedClass(current)) MakeAbbreviatedClass(current, unlinked, immediate);
    if (depth == 0) return;
    // The class is read anew on the next round, since another of its superclasses may still be
    // missing.
    current = pending[--depth];
  }
}

void CreateLinkedClassForMainList(ClassNumber classNumber) {
  if (!Object_ClassFromNumber(classNumber).IsNil()) return;
  RAMReference unlinked = RequireUnlinked(classNumber);
  // The transfer records are large; they live on the heap, not the stack.
  auto linked = std::make_unique<LinkedSuperclasses>();
  auto methods = std::make_unique<MethodList>();
  auto classMethods = std::make_unique<MethodList>();
  auto scripts = std::make_unique<ScriptList>();
  TraverseSuperclasses(unlinked, *linked);
  Read(unlinked, kObjectMethodsOperation, *methods);
  Require(methods->numMethods <= maxTransferMethods);
  // The method count has to be checked by now, because the expansion walks that many entries, and
  // the precedence list has to be in its final order. Class methods are not expanded.
  ExpandAccessorEntries(*methods, classNumber, linked->implementation);
  Read(unlinked, kMethodScriptsOperation, *scripts);
  Read(unlinked, kClassMethodsOperation, *classMethods);
  Require(scripts->numScripts <= maxScripts && classMethods->numMethods <= maxTransferMethods);
  // Holds only pointers to the records, which must therefore stay alive until the object has been
  // created.
  NewClassWithInstancesParameters parameters{&linked->implementation, &linked->interfaces, methods.get(),
                                             scripts.get(),           classMethods.get(),  &linked->mixinOffsets};
  ClassNumber classOfClass =
      Object_Implements(unlinked, kUnlinkedScriptClassClass) ? kScriptClassClass : kClassWithInstancesClass;
  RAMReference classObject = Object_NewTransient(classOfClass, reinterpret_cast<ArgumentWord>(&parameters));
  // A damaged class may leave no class object: there is no locator to enter.
  Require(!classObject.IsNil());
  AddLinkedClassesToClassList(classNumber, LocatorAddressOf(classObject), 1);
}

namespace {

using namespace native_routine_table;
ClassNumber Cls(ArgumentWord word) { return ClassNumber(uint32_t(word)); }

// Adapters from the argument words of a system call to the typed functions. The creators have no
// result and answer 0.
const Routine kRoutines[] = {
    {SystemRoutineCode::kObject_UnlinkedClassFromNumber,
     [](ArgumentWord k, A, uint32_t) -> ArgumentWord { return Object_UnlinkedClassFromNumber(Cls(k)).Value(); }},
    {SystemRoutineCode::kObject_CreateAbbreviatedClassForMainList,
     [](ArgumentWord k, A, uint32_t) -> ArgumentWord {
       CreateAbbreviatedClassForMainList(Cls(k));
       return 0;
     }},
    {SystemRoutineCode::kObject_CreateLinkedClassForMainList,
     [](ArgumentWord k, A, uint32_t) -> ArgumentWord {
       CreateLinkedClassForMainList(Cls(k));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_UnlinkedClassFromNumber", SystemRoutineCode::kObject_UnlinkedClassFromNumber},
    {"Object_CreateAbbreviatedClassForMainList", SystemRoutineCode::kObject_CreateAbbreviatedClassForMainList},
    {"Object_CreateLinkedClassForMainList", SystemRoutineCode::kObject_CreateLinkedClassForMainList},
};

}  // namespace

void InstallClassLinkingRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
