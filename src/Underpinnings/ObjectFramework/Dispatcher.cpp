/*
 * Turns a send (object, class or intrinsic) into a code word plus a cached register value and
 * calls it through the native code table. The cover functions store the operation and starting
 * class in the shared dispatcher record and jump through a slot of gDispatchVectorBlock; the
 * routine in that slot reads the record, finds the method and calls it. Objects are resolved to a
 * class number first, then looked up in caches, then in patched and ordinary method lists along a
 * precedence list. Swapping slots is how a debugger's watch or the run-soon check gets in between.
 * InitializeDispatcher must build the tables before sends can find methods, and changes to them
 * advance the dispatch epoch so that remembered results lapse.
 */
#include "Underpinnings/ObjectFramework/Dispatcher.h"

#include <algorithm>
#include <bitset>

#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/World.h"

// The dispatcher's state lives in RAM on the device and is made again by
// every boot, so it is kept as system globals; the routine tables below are
// code, which a restart does not change.
#if !TAVEL_SPACE_IN_ONE_RESERVATION
TAVEL_SYSTEM_GLOBAL constinit DispatcherParameters gDispatcherParameters;
#endif
// Each slot holds a code word, not a host pointer, and the covers read it at every call, so
// storing another word here reroutes all later sends through that slot at once.
TAVEL_SYSTEM_GLOBAL constinit CodeWord gDispatchVectorBlock[kDispatchVectorSlotCount];
TAVEL_SYSTEM_GLOBAL constinit Address directDispatchObjectListPtr;
// A copy of the element count in the list's header. SetDirectDispatchEntryCount writes both
// together; changing the header by itself would leave this one behind.
TAVEL_SYSTEM_GLOBAL constinit uint32_t directDispatchEntryCount = 0;
// The highest index the count allows, capped at 0xFFFF, or 0 for an empty list. It is derived from
// directDispatchEntryCount and must change with it.
TAVEL_SYSTEM_GLOBAL constinit uint32_t directDispatchInlineBound = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference directDispatchObjectList;
// The reference is the lasting name of the class list; classListPtr is the raw address worked out
// from it by SetupClassListPointer and has to be worked out again whenever that address may have
// changed.
TAVEL_SYSTEM_GLOBAL constinit RAMReference classList;
TAVEL_SYSTEM_GLOBAL constinit Address classesWithPatchedObjectMethods;
TAVEL_SYSTEM_GLOBAL constinit Address classesWithPatchedClassMethods;
TAVEL_SYSTEM_GLOBAL constinit Address intrinsicListPtr;

// Deliberately not a system global (DispatchEpoch.h).
#if TAVEL_SPACE_IN_ONE_RESERVATION
// The pinned line is mapped at load, holding 0: the first epoch is set
// just after, before any static initialiser can fill or read a site.
[[gnu::constructor(103)]] static void SetFirstDispatchEpoch() { DispatchEpoch() = kDispatchEpochStep; }
#else
// Starts one step above 0, since 0 marks an empty call site or remembered search; an epoch of 0
// would make empty entries look current.
constinit uint64_t gDispatchEpoch = kDispatchEpochStep;
#endif

namespace {

// Read only by the simulator's complaint about a nil receiver. It does not change the outcome: a
// send to nil ends in DoNothing whether its operation is marked or not.
std::bitset<0x10000> gHarmlessOnNil;
// The first index is 1 for mixin fields and 0 for others, the second is the code kind. A 0 means
// no routine has been entered, which GetAutoGetterOrSetterAddress turns into the unknown-type
// routine.
CodeWord gAutoAccessorRoutines[2][kFirstAccessorWithoutRoutineKind];

// Host state, not a system global: a debugger's watch outlives a restart.
MethodEntryHook gMethodEntryHook = nullptr;

// The slots that WatchDispatches changes besides slot 9, with their usual
// and watched routines.
struct WatchedSlot {
  DispatchVectorSlot slot;
  CodeWord usual, watched;
};
constexpr WatchedSlot kWatchedSlots[] = {
    {kDispatchInheritedClassMethodSlot, DispatcherCode::kDispatchInheritedClassMethod,
     DispatcherCode::kWatchedDispatchInheritedClassMethod},
    {kDispatchDelegatedClassMethodSlot, DispatcherCode::kDispatchDelegatedClassMethod,
     DispatcherCode::kWatchedDispatchDelegatedClassMethod},
    {kDispatchClassMethodSlot, DispatcherCode::kDispatchClassMethod, DispatcherCode::kWatchedDispatchClassMethod},
    {kDispatchInheritedObjectMethodSlot, DispatcherCode::kDispatchInheritedObjectMethod,
     DispatcherCode::kWatchedDispatchInheritedObjectMethod},
    {kDispatchDelegatedObjectMethodSlot, DispatcherCode::kDispatchDelegatedObjectMethod,
     DispatcherCode::kWatchedDispatchDelegatedObjectMethod},
    {kDispatchIntrinsicSlot, DispatcherCode::kDispatchIntrinsic, DispatcherCode::kWatchedDispatchIntrinsic},
};

// The slots as the watch asks; slot 9 only when it rests, since the
// run-soon check puts back ObjectDispatchAtRest when it is done.
void PlaceWatchedSlots() {
  const bool watched = gMethodEntryHook != nullptr;
  for (const WatchedSlot& entry : kWatchedSlots) gDispatchVectorBlock[entry.slot] = watched ? entry.watched : entry.usual;
  // While the run-soon check sits in slot 9 it must stay there, or the pending check would be
  // lost. The watch still takes effect, because CheckRunSoon asks DispatchesWatched before it
  // passes the send on.
  if (gDispatchVectorBlock[kDispatchObjectMethodSlot] != DispatcherCode::kCheckRunSoon)
    ChangeOperationVector(ObjectDispatchAtRest());
}

// Where every watched routine ends: the hook sees the method about to be
// entered and answers what to call. A function of its own, where a
// debugger can stop.
[[gnu::noinline]] ArgumentWord EndDispatcher(CodeWord code, ArgumentWord receiver, const ArgumentWords& arguments,
                           uint32_t cachedRegister) {
  // The hook is copied to a local first, so the pointer tested is the pointer called. Its answer
  // replaces the code word, so a hook that only observes must return the word it was given.
  if (MethodEntryHook hook = gMethodEntryHook) code = hook(code);
  return NativeCodeTable::Call(code, receiver, arguments, cachedRegister);
}

// The end of a routine: the watched one passes the hook.
template <bool kWatched>
[[gnu::always_inline]] inline ArgumentWord CallFound(CodeWord code, ArgumentWord receiver,
                                                     const ArgumentWords& arguments, uint32_t cachedRegister) {
  // Chosen at compile time: the unwatched instances contain no test of the hook, so usual dispatch
  // pays nothing for the watch. Switching between the two is done by changing slots, not here.
  if constexpr (kWatched) return EndDispatcher(code, receiver, arguments, cachedRegister);
  return NativeCodeTable::Call(code, receiver, arguments, cachedRegister);
}

}  // namespace

void WatchDispatches(MethodEntryHook hook) {
  // The hook is stored before the slots are placed, because PlaceWatchedSlots and
  // ObjectDispatchAtRest both read it to decide which routines to install. Passing nullptr puts
  // the usual routines back.
  gMethodEntryHook = hook;
  PlaceWatchedSlots();
}

bool DispatchesWatched() { return gMethodEntryHook != nullptr; }

// What slot 9 should hold when no run-soon check is pending. Code that restores the slot must ask
// here instead of naming the usual routine, or it would switch off a running watch for object
// sends.
CodeWord ObjectDispatchAtRest() {
  return gMethodEntryHook != nullptr ? DispatcherCode::kWatchedDispatchObjectMethod
                                     : DispatcherCode::kDispatchObjectMethod;
}

// Routines ---------------------------------------------------------------------------------

ArgumentWord DoNothing(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }

// Answers 0 like DoNothing, so a caller cannot tell a missing method from one that returned 0;
// only the simulator reports it. It also serves as the fallback of the native code table.
ArgumentWord MethodNotFound(ArgumentWord, const ArgumentWords&, uint32_t) {
  if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "method not found");
  return 0;
}

ArgumentWord UnknownAutoGetterSetterType(ArgumentWord, const ArgumentWords&, uint32_t) {
  if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "unknown getter/setter type");
  return 0;
}

// The result can be called in every case: a kind beyond the table and a kind with no routine
// entered both give the unknown-type routine, never 0.
CodeWord GetAutoGetterOrSetterAddress(bool isMixin, uint8_t codeKind) {
  if (codeKind >= kFirstAccessorWithoutRoutineKind) return DispatcherCode::kUnknownAutoGetterSetterType;
  CodeWord routine = gAutoAccessorRoutines[isMixin ? 1 : 0][codeKind];
  return routine != 0 ? routine : DispatcherCode::kUnknownAutoGetterSetterType;
}

// Call sites and remembered searches may hold the accessor routine that was resolved earlier, so
// the epoch moves before the entry changes. A kind beyond the table is ignored.
void SetAutoGetterOrSetterAddress(bool isMixin, uint8_t codeKind, CodeWord routine) {
  AdvanceDispatchEpoch();
  if (codeKind < kFirstAccessorWithoutRoutineKind) gAutoAccessorRoutines[isMixin ? 1 : 0][codeKind] = routine;
}

// The set covers operations 0 to 0xFFFF; larger numbers are dropped here, and DispatchObjectMethod
// makes the same range test before it reads the set.
void MarkHarmlessOnNil(OperationNumber operation) {
  if (operation.Value() < gHarmlessOnNil.size()) gHarmlessOnNil.set(operation.Value());
}

// Bring-up ---------------------------------------------------------------------------------

void InstallDispatcherRoutines() {
  // Every boot passes here: what call sites cached before a restart is stale.
  AdvanceDispatchEpoch();
  using namespace DispatcherCode;
  // Binds the code words used in slots and method results to host functions. A new dispatcher
  // routine needs its line here as well as its slot, since calls go by code word.
  const struct {
    CodeWord code;
    NativeRoutine routine;
  } routines[] = {
      {kDoNothing, &DoNothing},
      {kMethodNotFound, &MethodNotFound},
      {kUnknownAutoGetterSetterType, &UnknownAutoGetterSetterType},
      {kDispatchIntrinsic, &__DispatchIntrinsic},
      {kDispatchObjectMethod, &__DispatchObjectMethod},
      {kDispatchInheritedObjectMethod, &__DispatchInheritedObjectMethod},
      {kDispatchDelegatedObjectMethod, &__DispatchDelegatedObjectMethod},
      {kDispatchClassMethod, &__DispatchClassMethod},
      {kDispatchInheritedClassMethod, &__DispatchInheritedClassMethod},
      {kDispatchDelegatedClassMethod, &__DispatchDelegatedClassMethod},
      {kCheckRunSoon, &CheckRunSoon},
      {kDispatchObjectMethodVector, &DispatchObjectMethodVector},
      {kWatchedDispatchInheritedClassMethod, &WatchedDispatchInheritedClassMethod},
      {kWatchedDispatchDelegatedClassMethod, &WatchedDispatchDelegatedClassMethod},
      {kWatchedDispatchClassMethod, &WatchedDispatchClassMethod},
      {kWatchedDispatchInheritedObjectMethod, &WatchedDispatchInheritedObjectMethod},
      {kWatchedDispatchDelegatedObjectMethod, &WatchedDispatchDelegatedObjectMethod},
      {kWatchedDispatchObjectMethod, &WatchedDispatchObjectMethod},
      {kWatchedDispatchIntrinsic, &WatchedDispatchIntrinsic},
  };
  for (const auto& entry : routines) NativeCodeTable::RegisterSystemRoutine(entry.code, entry.routine);
  NativeCodeTable::SetFallbackRoutine(&MethodNotFound);

  CodeWord* slots = gDispatchVectorBlock;
  slots[0] = 0;
  slots[kCPUStateSwitchSlot] = kCPUStateSwitch;
  slots[kRestoreCPUStateSlot] = kRestoreCPUState;
  slots[kRestoreSystemGlobalPointerSlot] = kRestoreSystemGlobalPointer;
  slots[kDispatchInheritedClassMethodSlot] = kDispatchInheritedClassMethod;
  slots[kDispatchDelegatedClassMethodSlot] = kDispatchDelegatedClassMethod;
  slots[kDispatchClassMethodSlot] = kDispatchClassMethod;
  slots[kDispatchInheritedObjectMethodSlot] = kDispatchInheritedObjectMethod;
  slots[kDispatchDelegatedObjectMethodSlot] = kDispatchDelegatedObjectMethod;
  slots[kDispatchIntrinsicSlot] = kDispatchIntrinsic;
  slots[kSearchForMethodSlot] = kSearchForMethod;
  slots[kSearchPatchedMethodListSlot] = kSearchPatchedMethodList;
  // The argument-array routines are C++ functions of this module; their
  // slots name no code word of the table.
  for (uint32_t slot = kCallIntrinsicMethodReturnIntegerSlot; slot < kDispatchVectorSlotCount; ++slot)
    slots[slot] = 0;
  // Slot 9 is not stored directly like the others: the inline class limit depends on it and
  // NoteObjectDispatchSlot has to hear of it. It is set to the usual routine before the watch is
  // looked at, so that PlaceWatchedSlots does not find a run-soon check left from before the
  // restart and leave the slot alone.
  SetObjectDispatchSlot(kDispatchObjectMethod);
  // A debugger's watch goes on across the restart.
  if (DispatchesWatched()) PlaceWatchedSlots();
}

void CreateDispatcherCaches(uint32_t systemGlobalPointer) {
  CreateMethodCaches();
  CreateGPTable(systemGlobalPointer);
}

void CreatePatchedClassLists() {
  for (Address* header : {&classesWithPatchedObjectMethods, &classesWithPatchedClassMethods}) {
    *header = Native::NewBlock(PatchedClassList::size, 0);
    // Starts the list with count 0, which SearchPatched takes as nothing patched and answers
    // without a call.
    PatchedClassList(*header).Set(0, kNilAddress);
  }
}

void InitializeDispatcher(RAMReference classListObject, RAMReference directDispatchListObject,
                          uint32_t intrinsicCount, uint32_t systemGlobalPointer) {
  // The routines are registered first because later steps store their code words; each intrinsic
  // entry, for one, begins as kMethodNotFound. The lists follow the caches, and each list sets its
  // reference before its raw pointer.
  InstallDispatcherRoutines();
  CreateDispatcherCaches(systemGlobalPointer);
  CreatePatchedClassLists();
  CreateClassList(classListObject);
  CreateDirectDispatchLists(directDispatchListObject);
  CreateIntrinsicDispatchList(intrinsicCount);
}

namespace {

void UpdateInlineDispatchClassLimit() {
  // Inline dispatch is allowed only while slot 9 holds the usual routine; with a watch or a
  // run-soon check there the limit becomes 0, which no real class number fits under, as 0 means no
  // class. With the usual routine and largest class number 300, the limit is 300, provided
  // kLargestInlineClassLimit is at least 300; beyond that constant it is 0 again, not the
  // constant.
  bool usualSlot = gDispatchVectorBlock[kDispatchObjectMethodSlot] == DispatcherCode::kDispatchObjectMethod;
  inlineDispatchClassLimit = usualSlot && largestClassNumber <= kLargestInlineClassLimit ? largestClassNumber : 0;
}

}  // namespace

// The inline limit is derived from this number, so the number must be changed through here and not
// stored directly.
void SetLargestClassNumber(uint32_t number) {
  largestClassNumber = number;
  UpdateInlineDispatchClassLimit();
}

// Keeps three things in step: the slot, the inline class limit computed from it, and whatever
// NoteObjectDispatchSlot keeps. A bare store into slot 9 would let the inline limit go on
// admitting classes while the slot asks for a detour.
void SetObjectDispatchSlot(CodeWord code) {
  gDispatchVectorBlock[kDispatchObjectMethodSlot] = code;
  UpdateInlineDispatchClassLimit();
  NoteObjectDispatchSlot(code);
}

// Drops the pointers without freeing the blocks or lists they name. The searches allow for this
// state: a nil patched list is skipped, a nil cache is neither read nor filled, and a nil
// intrinsic table answers method not found. The dispatch vector slots stay as they are.
void ForgetDispatcherTables() {
  AdvanceDispatchEpoch();
  SetObjectMethodCachePtr(kNilAddress);
  classMethodCachePtr = kNilAddress;
  gGPTablePtr = kNilAddress;
  intrinsicListPtr = kNilAddress;
  classesWithPatchedObjectMethods = kNilAddress;
  classesWithPatchedClassMethods = kNilAddress;
  classList = nilObject;
  classListPtr = kNilAddress;
  SetLargestClassNumber(0);
  directDispatchObjectList = nilObject;
  directDispatchObjectListPtr = kNilAddress;
  directDispatchEntryCount = 0;
  directDispatchInlineBound = 0;
}

// Must run after classList is set and again whenever the list's address changes, since the class
// lookups use the raw pointer. The epoch moves because a different list can give different
// methods.
void SetupClassListPointer() {
  AdvanceDispatchEpoch();
  classListPtr = Locator::Of(classList).DereferenceIfIndirect();
}

void SetupDirectDispatchObjectListPointer() {
  AdvanceDispatchEpoch();
  directDispatchObjectListPtr = Locator::Of(directDispatchObjectList).DereferenceIfIndirect();
}

void CreateClassList(RAMReference list) {
  classList = list;
  SetupClassListPointer();
  // Written through the pointer set just above, so the order matters. The class count is then
  // taken back to 0, which also sets the inline limit to 0 until classes are entered.
  Board::Store32(classListPtr, kClassListHeader);
  SetLargestClassNumber(0);
}

void SetDirectDispatchEntryCount(uint32_t count) {
  AdvanceDispatchEpoch();
  Address header = directDispatchObjectListPtr;
  // Only the count bits are replaced; the header's other bits are kept. The masked count then goes
  // into the copy, so both agree even when the argument is too large for the field.
  Board::Store32(header, (Board::Load32(header) & ~ObjectExtraListFormat::numElementsMask) | (count & ObjectExtraListFormat::numElementsMask));
  directDispatchEntryCount = count & ObjectExtraListFormat::numElementsMask;
  // A count of 5 gives bound 4, and any count of 0x10000 or more gives 0xFFFF. Zero is handled
  // apart because 0 - 1 would wrap to 0xFFFFFFFF and admit every index. A count of 1 also gives 0.
  directDispatchInlineBound = directDispatchEntryCount == 0 ? 0 : std::min(directDispatchEntryCount, 0x10000u) - 1;
}

void CreateDirectDispatchLists(RAMReference list) {
  directDispatchObjectList = list;
  SetupDirectDispatchObjectListPointer();
  Board::Store32(directDispatchObjectListPtr + 4, 0);
  Board::Store32(directDispatchObjectListPtr + 8, 0);
  // The whole header is cleared before the count is set, because SetDirectDispatchEntryCount
  // preserves the bits outside the count and would otherwise carry over whatever the memory held.
  Board::Store32(directDispatchObjectListPtr, 0);
  SetDirectDispatchEntryCount(1);
}

void IntrinsicTable::Init(uint32_t count, uint32_t globalPointer) const {
  SetWord(countOffset, count);
  // Entries are numbered from 1; 0 is not a valid intrinsic and IntrinsicDispatch turns it away.
  // Filling each entry with kMethodNotFound means an intrinsic that nobody installs answers 0
  // instead of calling an undefined code word.
  for (uint32_t number = 1; number <= count; ++number)
    SetEntry(number, TransitionVector{DispatcherCode::kMethodNotFound, globalPointer});
}

void CreateIntrinsicDispatchList(uint32_t intrinsicCount) {
  // Code words and data pointers only, no references.
  const Address block = Native::NewBlock(IntrinsicTable::SizeFor(intrinsicCount), 0);
  // A count no heap can hold (a damaged image's) ends the boot, as a class
  // list without room does, rather than writing through a nil block.
  if (block.IsNil()) TAVEL_FAIL_BOOT("intrinsicListPtr != nil", "no room for the intrinsic dispatch list");
  IntrinsicTable table(block);
  // The table is filled before intrinsicListPtr names it, so a dispatch never sees entries that
  // are not yet set.
  table.Init(intrinsicCount, gSystemGlobalPointer);
  intrinsicListPtr = table.GetAddress();
}

// Method search ----------------------------------------------------------------------------

namespace {

Address SearchPatched(ClassNumber classNumber, uint32_t operation, bool classOperations) {
  PatchedClassList patched = classOperations ? PatchedClassMethods() : PatchedObjectMethods();
  // With nothing patched, the usual state, this spares every step of a precedence-list search a
  // call through the vector.
  if (patched.IsNil() || patched.Count() == 0) return kNilAddress;
  // The search routine is called like a method: the class number takes the receiver's place,
  // followed by the operation and 1 for class operations or 0 for object operations. Its result is
  // the address of a method entry, nil when there is none.
  ArgumentWord entry = NativeCodeTable::Call(gDispatchVectorBlock[kSearchPatchedMethodListSlot], classNumber.Value(),
                                             Arguments(operation, classOperations ? 1 : 0), gSystemGlobalPointer);
  return Address(uint32_t(entry));
}

// Patched methods first, then the class's own list of the namespace.
Address SearchOneClass(ClassNumber classNumber, uint32_t operation, bool classOperations) {
  ClassObject classObject = ClassPointerFromClassList(classNumber);
  // Object and class operations are separate namespaces with their own list offset in the class
  // object. An offset of 0 ends the search for this class before the patched list is asked; a nil
  // list behind a nonzero offset ends it only after.
  uint32_t offset = classOperations ? classObject.ClassMethodOffset() : classObject.ObjectMethodOffset();
  if (offset == 0) return kNilAddress;
  Address patched = SearchPatched(classNumber, operation, classOperations);
  if (!patched.IsNil()) return patched;
  Address list = classObject.MethodListAt(offset);
  if (list.IsNil()) return kNilAddress;
  return SearchMethodList(MethodData(list), operation);
}

}  // namespace

// Finds the method entry, or nil. Bit 2 of the kind chooses class operations, bit 0 leaves out the
// starting class itself, and any of the low two bits makes the search go on along the receiver's
// precedence list. Say the receiver's class C lists B, M, A. A plain send tries C, B, M, A; an
// inherited one starting at B tries M, A; a kind with only bit 1 set, starting at M, tries M, A.
Address RealSearchForMethod(ClassNumber receiverClass, uint32_t operation, DispatchKind kind,
                            ClassNumber startingClass) {
  // Operation 0 and class 0 mean none. Without this a zero starting class would be looked up in
  // the class list as if it were a real class.
  if (operation == 0 || startingClass.IsZero()) {
    if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "bad parameter passed to SearchForMethod");
    return kNilAddress;
  }
  bool classOperations = (kind & 4) != 0;
  bool inherited = (kind & 1) != 0;
  if (!inherited) {
    Address found = SearchOneClass(startingClass, operation, classOperations);
    if (!found.IsNil()) return found;
  }
  // The classes to search next, from a precedence list.
  ClassObject listOwner;
  uint32_t first = 0;
  // When the send starts somewhere other than the receiver's own class, the classes after it are
  // taken from the receiver's list, not from the starting class's. The same class can have
  // different successors under different receivers, which is what lets mixins be reached.
  if (startingClass != receiverClass && (kind & 3) != 0) {
    TAVEL_CHECK_TEXT(!receiverClass.IsZero(), "baseClassNumber != 0");
    listOwner = ClassPointerFromClassList(receiverClass);
    uint32_t offset = listOwner.ImplementationSuperOffset();
    TAVEL_CHECK_TEXT(offset != 0, "classPtr->implementationSuperOffset != 0");
    uint32_t count = listOwner.SuperclassCount(offset);
    TAVEL_CHECK_TEXT(count != 0, "superClassCount != 0");
    while (first < count && listOwner.SuperclassAt(offset, first) != startingClass) ++first;
    if (first == count) return kNilAddress;  // the starting class is not in the receiver's precedence list
    // The starting class was searched above, or left out on purpose, so the loop begins with its
    // successor.
    ++first;
  } else {
    listOwner = ClassPointerFromClassList(startingClass);
  }
  uint32_t offset = listOwner.ImplementationSuperOffset();
  uint32_t count = listOwner.SuperclassCount(offset);
  // The superclasses' own lists are not followed, so this one list must name every class to be
  // searched, in order. The first match wins, which is how a nearer class overrides a farther one.
  for (uint32_t i = first; i < count; ++i) {
    Address found = SearchOneClass(listOwner.SuperclassAt(offset, i), operation, classOperations);
    if (!found.IsNil()) return found;
  }
  return kNilAddress;
}

// Object dispatch --------------------------------------------------------------------------

namespace {

// Follows indexicals and makes a ROM class ID a number; 0 for nil, for a
// value that is not a reference and for a locator without a class.
uint32_t ResolveReceiver(ArgumentWord& receiver) {
  // On return the receiver is the last reference reached, also when the answer is 0, so the method
  // is called with the object itself and not with the indexical that led to it.
  uint32_t reference = uint32_t(receiver);
  // The hop limit ends a chain of indexicals that leads back to itself; such a receiver then
  // counts as having no class.
  for (uint32_t hops = 0; IsUsableReference(reference) && hops <= kMaxIndexicalChain; ++hops) {
    Locator locator = Locator::Of(RAMReference(reference));
    uint32_t flags = locator.FlagsAndClass();
    int32_t selector = Locator::ClassSelectorOf(flags);
    // A positive selector is the class number itself and a negative one is a class ID that still
    // has to be made into a number. Zero means no class, and only an indirect locator then leads
    // on to another reference.
    if (selector > 0) {
      receiver = reference;
      return uint32_t(selector);
    }
    if (selector < 0) {
      receiver = reference;
      return MakeClassIDUsable(locator.GetAddress(), ClassID(uint32_t(selector))).Value();
    }
    if (Locator::KindOf(flags) != Locator::kIndirect) break;
    reference = locator.Data();
  }
  receiver = reference;
  return 0;
}

// The script of a scripted entry: element (index - 1) of the class object's
// script list, a ROM-relative reference made usable; 0 when the class
// object has no such script.
uint32_t ScriptOfEntry(ClassObject classObject, uint32_t index) {
  Address data = classObject.Data();
  // The script list is optional, so its presence is proved before it is read: the object must have
  // room for the list's header word past the fixed part, and its extra part must be marked as a
  // list block.
  if (index == 0 || classObject.Size() < kClassObjectFixedSize + 4 ||
      !CommonHeader::OfData(data).ExtraIsListBlock())
    return 0;
  uint32_t header = Board::Load32(data + kClassObjectFixedSize);
  // Element 1 lies directly after the header word, so index 3 is read 12 bytes past the fixed part
  // and needs 16 bytes there. The product is taken in 64 bits because an index of 0x40000000 times
  // 4 would wrap to 0 in 32 bits and pass the size test.
  if (index > (header & ObjectExtraListFormat::numElementsMask) || kClassObjectFixedSize + 4 + 4 * uint64_t(index) > classObject.Size())
    return 0;
  uint32_t script = Board::Load32(data + kClassObjectFixedSize + 4 * index);
  if (ROMReference(script).IsROMRelative()) return MakeROMReferenceUsable(data, ROMReference(script)).Value();
  return script;
}

}  // namespace

// Gives an entry's codeAddress the meaning its kind calls for: a field description for an
// accessor, a script index for a scripted method, a code word for a native one. What the called
// routine needs besides its arguments travels in cachedRegister. The class object is read only for
// scripted entries, so callers may pass an empty one otherwise.
CodeWord ResolveMethodEntry(ClassObject classObject, MethodEntry entry, uint32_t& cachedRegister) {
  uint8_t codeKind = entry.CodeKind();
  if (codeKind < kScriptedMethodKind) {
    cachedRegister = entry.codeAddress;
    // Bits 12 and up tell mixin fields from others: 0x0034 picks the ordinary routines, 0x2034 the
    // mixin ones. The routine gets the full word in cachedRegister.
    return GetAutoGetterOrSetterAddress((entry.codeAddress >> 12) != 0, codeKind);
  }
  if (codeKind == kScriptedMethodKind) {
    cachedRegister = ScriptOfEntry(classObject, entry.codeAddress);
    return cachedRegister == 0 ? DispatcherCode::kMethodNotFound : DispatcherCode::kScriptedMethod_InterpretScript;
  }
  cachedRegister = CachedRegisterForCodeMethod(entry.codeAddress);
  return entry.codeAddress;
}

namespace {

// Inherited and delegated sends bypass the object-method cache, so each one
// searched the precedence list again. The host remembers what a search found
// for (kind, receiver class, starting class, operation) until the dispatch
// epoch moves, the same rule by which call-site caches are believed.
struct StartedSearch {
  uint64_t epoch = 0;  // 0: empty (no epoch is 0)
  uint32_t classNumber = 0, startingClass = 0, operation = 0, kind = 0;
  CodeWord code = 0;
  uint32_t cachedRegister = 0;

  bool Matches(DispatchKind k, uint32_t c, uint32_t s, uint32_t o) const {
    // Comparing the epoch first makes every entry from before a change stale at once, so the table
    // is never cleared. All four parts of the key are compared because different sends can share
    // an entry.
    return epoch == DispatchEpoch() && classNumber == c && startingClass == s && operation == o && kind == uint32_t(k);
  }
  void Remember(DispatchKind k, uint32_t c, uint32_t s, uint32_t o, CodeWord found, uint32_t r) {
    epoch = DispatchEpoch();
    kind = uint32_t(k);
    classNumber = c;
    startingClass = s;
    operation = o;
    code = found;
    cachedRegister = r;
  }
};
// Each send has exactly one possible entry, and a new result overwrites what was there. A
// collision costs a repeated search, never a wrong method.
StartedSearch gStartedSearches[256];

StartedSearch& StartedSearchOf(DispatchKind kind, uint32_t classNumber, uint32_t startingClass, uint32_t operation) {
  // The low 8 bits of a product depend only on the low 8 bits of its factors, so the upper half is
  // folded down before the index is cut to 0 to 255.
  uint32_t h = (classNumber * 0x9E3779B1u) ^ (startingClass * 0x85EBCA77u) ^ (operation * 0xC2B2AE3Du) ^ uint32_t(kind);
  return gStartedSearches[(h ^ (h >> 16)) & 255];
}

}  // namespace

// Returns a code word that can be called in every case: DoNothing for a receiver without a class,
// MethodNotFound when the search fails. The receiver is replaced by the resolved object, and
// callers must pass that on. The starting class matters only for inherited and delegated kinds.
CodeWord DispatchObjectMethod(ArgumentWord& receiver, uint32_t operation, DispatchKind kind, uint32_t startingClass,
                              uint32_t& cachedRegister) {
  // Set before anything can return, so the early exits hand on 0 and not an uninitialised value.
  cachedRegister = 0;
  // Taken before ResolveReceiver rewrites the receiver. An indexical that leads to nil therefore
  // ends in DoNothing without the complaint.
  bool wasNil = uint32_t(receiver) == 0;
  uint32_t classNumber = ResolveReceiver(receiver);
  if (classNumber == 0) {
    if constexpr (kSimulatorBuild) {
      if (wasNil && !(operation < gHarmlessOnNil.size() && gHarmlessOnNil.test(operation)))
        ReportComplaint(__FILE__, __LINE__, "dispatched against nil");
    }
    return DispatcherCode::kDoNothing;
  }
  bool caching = (kind & 3) == 0;
  ClassNumber start = caching ? ClassNumber(classNumber) : ClassNumber(startingClass);
  StartedSearch* remembered = caching ? nullptr : &StartedSearchOf(kind, classNumber, startingClass, operation);
  if (remembered != nullptr && remembered->Matches(kind, classNumber, startingClass, operation)) {
    cachedRegister = remembered->cachedRegister;
    return remembered->code;
  }
  Address found = RealSearchForMethod(ClassNumber(classNumber), operation, kind, start);
  // A miss is not stored anywhere, so each further send of the same operation searches again.
  if (found.IsNil()) return DispatcherCode::kMethodNotFound;
  MethodEntry entry = MethodEntry::Load(found);
  // Only a scripted entry needs the class object (for its script list).
  bool scripted = entry.CodeKind() == kScriptedMethodKind;
  ClassObject classObject = scripted ? ClassPointerFromClassList(ClassNumber(classNumber)) : ClassObject();
  CodeWord code = ResolveMethodEntry(classObject, entry, cachedRegister);
  if (caching && !objectMethodCachePtr.IsNil()) {
    uint32_t key = ObjectCacheKey(operation, classNumber);
    // A key of 0 marks a pair that cannot be cached; the send still works and is searched each
    // time.
    if (key != 0) InsertIntoCacheBlock(ObjectCacheBlockOf(key), key, code, cachedRegister);
  }
  // A script's translation is looked up afresh each time, as before.
  if (remembered != nullptr && !scripted) remembered->Remember(kind, classNumber, startingClass, operation, code, cachedRegister);
  return code;
}

CodeWord ResolveObjectMethod(ArgumentWord& receiver, uint32_t operation, uint32_t& cachedRegister) {
  uint32_t reference = uint32_t(receiver);
  CodeWord code;
  // The fast path works on a copy, and the receiver changes only on a hit, so after a miss the
  // full search starts from the reference the caller passed.
  if (FindByFastPath(reference, operation, code, cachedRegister)) {
    receiver = reference;
    return code;
  }
  return DispatchObjectMethod(receiver, operation, kObjectDispatch, 0, cachedRegister);
}

ArgumentWord ObjectDispatchOutOfLine(ArgumentWord receiver, uint32_t operation, const ArgumentWords& arguments) {
  uint32_t cachedRegister;
  CodeWord code = ResolveObjectMethod(receiver, operation, cachedRegister);
  return NativeCodeTable::Call(code, receiver, arguments, cachedRegister);
}

// Goes straight to the full search, for callers that have already tried the fast path;
// ObjectDispatchOutOfLine tries it first.
ArgumentWord ObjectDispatchSlowPath(ArgumentWord receiver, uint32_t operation, const ArgumentWords& arguments) {
  uint32_t cachedRegister;
  CodeWord code = DispatchObjectMethod(receiver, operation, kObjectDispatch, 0, cachedRegister);
  return NativeCodeTable::Call(code, receiver, arguments, cachedRegister);
}

ArgumentWord ObjectMethodOutOfLine(ArgumentWord receiver, uint32_t operation, const ArgumentWords& arguments) {
  CodeWord slot = gDispatchVectorBlock[kDispatchObjectMethodSlot];
  // The routines behind the slot take the operation from the dispatcher record and not from this
  // parameter, so the record must already hold it when a watch or run-soon check is in place.
  if (slot != DispatcherCode::kDispatchObjectMethod) return NativeCodeTable::Call(slot, receiver, arguments, 0);
  return ObjectDispatchFastPath(receiver, operation, arguments);
}

ArgumentWord DispatchObjectMethodVectorOutOfLine(ArgumentWord receiver, uint32_t operation,
                                                 const ArgumentWords& arguments) {
  CodeWord slot = gDispatchVectorBlock[kDispatchObjectMethodSlot];
  if (slot != DispatcherCode::kDispatchObjectMethod) return NativeCodeTable::Call(slot, receiver, arguments, 0);
  return ObjectDispatchOutOfLine(receiver, operation, arguments);
}

ArgumentWord __DispatchObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  return ObjectDispatchFastPath(receiver, DispatcherRecord().operationSelector, arguments);
}

// The inherited and delegated calls in progress (see NestedInheritedCall).
TAVEL_SYSTEM_GLOBAL constinit uint32_t gNestedInheritedCalls = 0;

namespace {

// Inherited and delegated calls in progress. A method reaches its
// inherited one through a number of classes the precedence lists bound, so
// a chain far deeper than any class's comes from a damaged class table (a
// method entry that leads back to itself) and would run the actor's stack
// out: it ends with the stack-overflow exception instead.
constexpr uint32_t kMaxNestedInheritedCalls = 512;
struct NestedInheritedCall {
  NestedInheritedCall() {
    // The test comes before the increment: a refused call never counts itself, and its destructor
    // does not run because the object was not constructed. With 512 calls in progress, the next
    // one fails.
    if (gNestedInheritedCalls >= kMaxNestedInheritedCalls) Fail(iExceptionStackOverflow);
    ++gNestedInheritedCalls;
  }
  ~NestedInheritedCall() { --gNestedInheritedCalls; }
  NestedInheritedCall(const NestedInheritedCall&) = delete;
  NestedInheritedCall& operator=(const NestedInheritedCall&) = delete;
};

template <bool kWatched = false>
ArgumentWord SlowObjectDispatch(ArgumentWord receiver, const ArgumentWords& arguments, DispatchKind kind) {
  // The record is read before the method is called, because the sends that method makes store
  // their own operation and starting class in it.
  uint32_t operation = DispatcherRecord().operationSelector;
  CheckOperationNumber(operation);
  uint32_t cachedRegister;
  CodeWord code =
      DispatchObjectMethod(receiver, operation, kind, DispatcherRecord().startingClass, cachedRegister);
  // Declared after the search, so that only the call itself is counted; it lives until the method
  // returns.
  NestedInheritedCall nested;
  return CallFound<kWatched>(code, receiver, arguments, cachedRegister);
}

}  // namespace

ArgumentWord __DispatchInheritedObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  return SlowObjectDispatch(receiver, arguments, kInheritedObjectDispatch);
}

ArgumentWord __DispatchDelegatedObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  return SlowObjectDispatch(receiver, arguments, kDelegatedObjectDispatch);
}

// The full path, as the usual routine and the inline paths find the method.
ArgumentWord WatchedDispatchObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  uint32_t cachedRegister;
  CodeWord code = ResolveObjectMethod(receiver, DispatcherRecord().operationSelector, cachedRegister);
  return EndDispatcher(code, receiver, arguments, cachedRegister);
}
ArgumentWord WatchedDispatchInheritedObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  return SlowObjectDispatch<true>(receiver, arguments, kInheritedObjectDispatch);
}
ArgumentWord WatchedDispatchDelegatedObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  return SlowObjectDispatch<true>(receiver, arguments, kDelegatedObjectDispatch);
}

// Class dispatch ---------------------------------------------------------------------------

CodeWord DispatchClassMethod(uint32_t classNumber, uint32_t operation, DispatchKind kind, uint32_t startingClass,
                             uint32_t& cachedRegister) {
  // Only plain class sends use the cache, as its key has no starting class. Both numbers must be
  // nonzero and fit the entry's 16-bit fields; a larger one would be cut short and match some
  // other class or operation.
  bool caching = kind == kClassDispatch && classNumber != 0 && operation != 0 && classNumber <= 0xFFFF &&
                 operation <= 0xFFFF && !classMethodCachePtr.IsNil();
  ClassMethodCacheEntry slot;
  if (caching) {
    slot = ClassMethodCacheEntryAt(ClassMethodCacheIndex(operation, classNumber));
    if (slot.ClassOperationNumber() == operation && slot.ClassNumberField() == classNumber) {
      cachedRegister = slot.CachedRegister();
      return slot.CodeAddress();
    }
  }
  // A plain send starts at the class itself and ignores the starting class in the record, which
  // ClassMethod sets to 0.
  ClassNumber start(kind == kClassDispatch ? classNumber : startingClass);
  Address found = RealSearchForMethod(ClassNumber(classNumber), operation, kind, start);
  cachedRegister = 0;
  if (found.IsNil()) return DispatcherCode::kMethodNotFound;
  MethodEntry entry = MethodEntry::Load(found);
  // Class-operation lists hold native entries only; anything else in one
  // comes from a damaged class object.
  if (entry.CodeKind() < kNativeMethodKind) return DispatcherCode::kMethodNotFound;
  cachedRegister = CachedRegisterForCodeMethod(entry.codeAddress);
  // The entry is nil unless the send could be cached, so this one test repeats all the conditions
  // above. Storing replaces whichever pair shared the index.
  if (!slot.IsNil()) {
    TAVEL_CHECK_TEXT((operation & 0xFFFF0000) == 0, "((ulong)classOperationNumber & 0xFFFF0000) == 0");
    TAVEL_CHECK_TEXT((classNumber & 0xFFFF0000) == 0, "((ulong)classNumber & 0xFFFF0000) == 0");
    slot.Set(uint16_t(operation), uint16_t(classNumber), entry.codeAddress, cachedRegister);
  }
  return entry.codeAddress;
}

namespace {

template <bool kWatched = false>
ArgumentWord ClassDispatch(ArgumentWord classNumber, const ArgumentWords& arguments, DispatchKind kind) {
  uint32_t operation = DispatcherRecord().operationSelector;
  CheckOperationNumber(operation);
  uint32_t cachedRegister;
  // The class number stands in the receiver's place and is not resolved through a locator; the
  // method gets it as its first word.
  CodeWord code = DispatchClassMethod(uint32_t(classNumber), operation, kind, DispatcherRecord().startingClass,
                                      cachedRegister);
  return CallFound<kWatched>(code, classNumber, arguments, cachedRegister);
}

}  // namespace

ArgumentWord __DispatchClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t) {
  return ClassDispatch(classNumber, arguments, kClassDispatch);
}
ArgumentWord __DispatchInheritedClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t) {
  return ClassDispatch(classNumber, arguments, kInheritedClassDispatch);
}
ArgumentWord __DispatchDelegatedClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t) {
  return ClassDispatch(classNumber, arguments, kDelegatedClassDispatch);
}
ArgumentWord WatchedDispatchClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t) {
  return ClassDispatch<true>(classNumber, arguments, kClassDispatch);
}
ArgumentWord WatchedDispatchInheritedClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments,
                                                 uint32_t) {
  return ClassDispatch<true>(classNumber, arguments, kInheritedClassDispatch);
}
ArgumentWord WatchedDispatchDelegatedClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments,
                                                 uint32_t) {
  return ClassDispatch<true>(classNumber, arguments, kDelegatedClassDispatch);
}

// Intrinsics and the run-soon check --------------------------------------------------------

namespace {

template <bool kWatched = false>
ArgumentWord IntrinsicDispatch(ArgumentWord first, const ArgumentWords& arguments) {
  uint32_t number = DispatcherRecord().operationSelector;
  IntrinsicTable table = IntrinsicList();
  // Covers number 0, a table not yet made or already forgotten, and numbers past the last entry.
  // The watched form sends the miss through the hook as well, so a debugger sees it.
  if (number == 0 || table.IsNil() || number > table.Count()) {
    if constexpr (kWatched) return EndDispatcher(DispatcherCode::kMethodNotFound, first, arguments, 0);
    return MethodNotFound(first, arguments, 0);
  }
  TransitionVector entry = table.Entry(number);
  // Each entry carries its own global pointer, which takes the place of the cached register that
  // methods get.
  return CallFound<kWatched>(entry.code, first, arguments, entry.globalPointer);
}

}  // namespace

ArgumentWord __DispatchIntrinsic(ArgumentWord first, const ArgumentWords& arguments, uint32_t) {
  return IntrinsicDispatch(first, arguments);
}
ArgumentWord WatchedDispatchIntrinsic(ArgumentWord first, const ArgumentWords& arguments, uint32_t) {
  return IntrinsicDispatch<true>(first, arguments);
}

ArgumentWord CheckRunSoon(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  // The slot also leads here when the clock latched an interrupt while it
  // caught up with the host: dispatch entry is where it is taken then.
  DispatcherParameters saved = DispatcherRecord();
  // Both this and the intrinsic call below may dispatch and so overwrite the record; Intrinsic
  // itself stores its number there. Without the copy taken above, the interrupted send would go on
  // with the intrinsic's number as its operation.
  Board::TakeAdmittedInterrupts();
  if (!waitingForSomeone) Intrinsic(kCheckPendingRunIntrinsic, 0);
  DispatcherRecord() = saved;
  // The dispatch that led here goes on as slot 9 goes on at rest.
  if (DispatchesWatched()) return WatchedDispatchObjectMethod(receiver, arguments, 0);
  // Called directly and not through slot 9, which may still name this routine and would lead
  // straight back here.
  return __DispatchObjectMethod(receiver, arguments, 0);
}

// Covers -----------------------------------------------------------------------------------

namespace {

// Stores the record as the last thing before the call. By then the caller's arguments have been
// evaluated, so a send made while computing them cannot disturb the values. Going through the
// slot, not to the routine, is what lets a watch see these calls.
ArgumentWord CallSlot(DispatchVectorSlot slot, uint32_t selector, uint32_t startingClass, ArgumentWord receiver,
                      const ArgumentWords& arguments) {
  DispatcherRecord().operationSelector = selector;
  DispatcherRecord().startingClass = startingClass;
  return NativeCodeTable::Call(gDispatchVectorBlock[slot], receiver, arguments, 0);
}

}  // namespace

ArgumentWord InheritedObjectMethod(ClassNumber startingClass, ArgumentWord receiver, OperationNumber operation,
                                   const ArgumentWords& arguments) {
  return CallSlot(kDispatchInheritedObjectMethodSlot, operation.Value(), startingClass.Value(), receiver, arguments);
}
ArgumentWord DelegatedObjectMethod(ClassNumber startingClass, ArgumentWord receiver, OperationNumber operation,
                                   const ArgumentWords& arguments) {
  return CallSlot(kDispatchDelegatedObjectMethodSlot, operation.Value(), startingClass.Value(), receiver, arguments);
}
ArgumentWord ClassMethod(ClassNumber classNumber, ClassOperationNumber operation, const ArgumentWords& arguments) {
  return CallSlot(kDispatchClassMethodSlot, operation.Value(), 0, classNumber.Value(), arguments);
}
ArgumentWord InheritedClassMethod(ClassNumber startingClass, ClassNumber classNumber, ClassOperationNumber operation,
                                  const ArgumentWords& arguments) {
  return CallSlot(kDispatchInheritedClassMethodSlot, operation.Value(), startingClass.Value(), classNumber.Value(),
                  arguments);
}
ArgumentWord DelegatedClassMethod(ClassNumber startingClass, ClassNumber classNumber, ClassOperationNumber operation,
                                  const ArgumentWords& arguments) {
  return CallSlot(kDispatchDelegatedClassMethodSlot, operation.Value(), startingClass.Value(), classNumber.Value(),
                  arguments);
}
ArgumentWord Intrinsic(IntrinsicNumber intrinsic, ArgumentWord first, const ArgumentWords& arguments) {
  return CallSlot(kDispatchIntrinsicSlot, intrinsic.Value(), 0, first, arguments);
}

// Argument-array calls ---------------------------------------------------------------------

namespace {

// Word 0 of the array is the receiver, class number or first intrinsic argument and is not
// counted: a count of 2 reads words 1 and 2, so the array holds three. A count above the limit is
// cut, which keeps the copy inside the fixed argument block if the check lets execution go on.
ArgumentWords ArgumentsFromArray(const ArgumentWord* array, uint32_t count) {
  ArgumentWords arguments;
  TAVEL_CHECK_TEXT(count <= kMaxCallArguments, "argumentCount <= 10");
  if (count > kMaxCallArguments) count = kMaxCallArguments;
  for (uint32_t i = 0; i < count; ++i) arguments.words[i] = array[1 + i];
  return arguments;
}

}  // namespace

// Word 0 is read whatever the count, so the array needs its receiver even for an operation without
// arguments.
ArgumentWord CallObjectMethodReturnInteger(OperationNumber operation, const ArgumentWord* arguments, uint32_t count,
                                           const void*) {
  return ObjectMethod(arguments[0], operation, ArgumentsFromArray(arguments, count));
}
ArgumentWord CallInheritedObjectMethodReturnInteger(OperationNumber operation, const ArgumentWord* arguments,
                                                    uint32_t count, const void*, ClassNumber startingClass) {
  return InheritedObjectMethod(startingClass, arguments[0], operation, ArgumentsFromArray(arguments, count));
}
// Word 0 is the class number here, cut to 32 bits, and must be present even when the count is 0.
ArgumentWord CallClassMethodReturnInteger(ClassOperationNumber operation, const ArgumentWord* arguments,
                                          uint32_t count, const void*) {
  return ClassMethod(ClassNumber(uint32_t(arguments[0])), operation, ArgumentsFromArray(arguments, count));
}
ArgumentWord CallInheritedClassMethodReturnInteger(ClassOperationNumber operation, const ArgumentWord* arguments,
                                                   uint32_t count, const void*, ClassNumber startingClass) {
  return InheritedClassMethod(startingClass, ClassNumber(uint32_t(arguments[0])), operation,
                              ArgumentsFromArray(arguments, count));
}
ArgumentWord CallIntrinsicMethodReturnInteger(IntrinsicNumber intrinsic, const ArgumentWord* arguments,
                                              uint32_t count, const void*) {
  // With no arguments nothing is loaded, not even the first.
  if (count == 0) return Intrinsic(intrinsic);
  return Intrinsic(intrinsic, arguments[0], ArgumentsFromArray(arguments, count));
}
