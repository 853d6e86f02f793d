// The operation dispatcher: every call of an operation on an object, of an
// inherited or delegated operation, of a class operation and of an intrinsic
// passes here.
//
// Calling convention. The caller stores the operation selector (and, for
// inherited and delegated calls, the starting class) in the dispatcher
// record, then calls the entry with the receiver (or the class number, or an
// intrinsic's first argument) and the argument words (NativeCode.h); the
// entry finds the method and runs it with its cached register, handing the
// caller's arguments on untouched. The covers below (ObjectMethod, ...) do
// both steps.
//
// Object dispatch, in order: nil and objects without a class run DoNothing
// (answer 0); an indexical is followed to its target, which the method gets
// as receiver; the direct-dispatch list answers every operation that exactly
// one class of the system implements, whatever the receiver; then the
// object-method cache; then the method search over the class, its patches
// and its precedence list, whose result is cached. Class operations use the
// class-method cache; intrinsics go through their table by number.
//
// Dispatch vector block. The fixed entries that system and package code
// call, as code words in slots 1 to 22; object dispatch always goes through
// slot 9, which the kernel points at CheckRunSoon while work queued from
// interrupt level is pending (ChangeOperationVector) and back afterwards.
//
// Direct dispatch list (data of the DirectDispatchList object, class 1108):
// word 0 a header whose low 24 bits count the entries; entry n, 8 bytes at
// byte 4 + 8n, belongs to operation n and holds {code word, cached register}.
// Code word 0: more than one class implements the operation; the code word of
// MethodNotFound: none does; anything else is the only method. Entry 0 is
// never used.
//
// Intrinsic table (a nonrelocatable block): word 0 the count k, then entry n
// (1 to k, 8 bytes at byte 8n - 4) {code word, global pointer} for
// intrinsic n; entries without an intrinsic hold MethodNotFound. A number
// outside 1 to k (intrinsic numbers reach here from package constant pools)
// runs MethodNotFound.
//
// The tables that are native blocks of the main RAM heap (the caches, the
// global-pointer table, the intrinsic table and the patched-class-list
// headers) never survive a restart: InitializeDispatcher makes them anew at
// every boot.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/PinnedHostGlobals.h"
#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

// Dispatch kinds: bit 2 class operations, bit 0 inherited, bit 1 delegated.
enum DispatchKind : uint32_t {
  kObjectDispatch = 0,
  kInheritedObjectDispatch = 1,
  kDelegatedObjectDispatch = 2,
  kClassDispatch = 4,
  kInheritedClassDispatch = 5,
  kDelegatedClassDispatch = 6,
};

// The shared dispatcher record of a call.
struct DispatcherParameters {
  uint32_t operationSelector = 0;
  uint32_t startingClass = 0;
};
// The record lives in the system line of the pinned globals, so that it
// reads 0 at load and after every restart as a system global does.
#if TAVEL_SPACE_IN_ONE_RESERVATION
inline constexpr int32_t kDispatcherRecordPin = Board::kPinnedSystemGlobals;
// Named through a function for the reason the epoch is (DispatchEpoch.h).
[[gnu::always_inline]] inline DispatcherParameters& DispatcherRecord() {
  return *reinterpret_cast<DispatcherParameters*>(Board::PinnedGlobalAddress(kDispatcherRecordPin));
}
// A call site stores the selector and loads the epoch just after it: kept
// in lines of their own, the load never waits on the store's line.
static_assert(!Board::SharePinnedLine(kDispatcherRecordPin, kDispatchEpochPin) &&
                  !Board::SharePinnedLine(kDispatcherRecordPin + int32_t(sizeof(DispatcherParameters)) - 1,
                                          kDispatchEpochPin + int32_t(sizeof(uint64_t)) - 1),
              "the dispatcher record and the dispatch epoch in lines of their own");
#else
extern DispatcherParameters gDispatcherParameters;
[[gnu::always_inline]] inline DispatcherParameters& DispatcherRecord() { return gDispatcherParameters; }
#endif

// Code words of the dispatcher's own routines (system code).
namespace DispatcherCode {
inline constexpr CodeWord kDoNothing = SystemCode(1);
inline constexpr CodeWord kMethodNotFound = SystemCode(2);
inline constexpr CodeWord kUnknownAutoGetterSetterType = SystemCode(3);
inline constexpr CodeWord kDispatchIntrinsic = SystemCode(4);
inline constexpr CodeWord kDispatchObjectMethod = SystemCode(5);
inline constexpr CodeWord kDispatchInheritedObjectMethod = SystemCode(6);
inline constexpr CodeWord kDispatchDelegatedObjectMethod = SystemCode(7);
inline constexpr CodeWord kDispatchClassMethod = SystemCode(8);
inline constexpr CodeWord kDispatchInheritedClassMethod = SystemCode(9);
inline constexpr CodeWord kDispatchDelegatedClassMethod = SystemCode(10);
inline constexpr CodeWord kCheckRunSoon = SystemCode(11);
inline constexpr CodeWord kSearchForMethod = SystemCode(12);
// The patched-method search of the store, entered by it (Packages).
inline constexpr CodeWord kSearchPatchedMethodList = SystemCode(13);
// The script interpreter's entry, entered by the script machine.
inline constexpr CodeWord kScriptedMethod_InterpretScript = SystemCode(14);
// The kernel's switch routine and the exception machinery's restore.
inline constexpr CodeWord kCPUStateSwitch = SystemCode(15);
inline constexpr CodeWord kRestoreCPUState = SystemCode(16);
inline constexpr CodeWord kRestoreSystemGlobalPointer = SystemCode(17);
// The fixed entry of object dispatch that code calls: it runs whatever slot 9
// holds, so that the run-soon hook takes effect for every caller.
inline constexpr CodeWord kDispatchObjectMethodVector = SystemCode(18);
inline constexpr CodeWord kFirstUnusedDispatcherCode = SystemCode(32);
// The watched routines of the dispatch slots (WatchDispatches below), in
// slot order: inherited class, delegated class, class, inherited object,
// delegated object, object, intrinsic.
inline constexpr CodeWord kWatchedDispatchInheritedClassMethod = SystemCode(37900);
inline constexpr CodeWord kWatchedDispatchDelegatedClassMethod = SystemCode(37901);
inline constexpr CodeWord kWatchedDispatchClassMethod = SystemCode(37902);
inline constexpr CodeWord kWatchedDispatchInheritedObjectMethod = SystemCode(37903);
inline constexpr CodeWord kWatchedDispatchDelegatedObjectMethod = SystemCode(37904);
inline constexpr CodeWord kWatchedDispatchObjectMethod = SystemCode(37905);
inline constexpr CodeWord kWatchedDispatchIntrinsic = SystemCode(37906);
}  // namespace DispatcherCode

// Slots of the dispatch vector block.
enum DispatchVectorSlot : uint32_t {
  kCPUStateSwitchSlot = 1,
  kRestoreCPUStateSlot = 2,
  kRestoreSystemGlobalPointerSlot = 3,
  kDispatchInheritedClassMethodSlot = 4,
  kDispatchDelegatedClassMethodSlot = 5,
  kDispatchClassMethodSlot = 6,
  kDispatchInheritedObjectMethodSlot = 7,
  kDispatchDelegatedObjectMethodSlot = 8,
  kDispatchObjectMethodSlot = 9,
  kDispatchIntrinsicSlot = 10,
  kSearchForMethodSlot = 11,
  kSearchPatchedMethodListSlot = 12,
  kCallIntrinsicMethodReturnIntegerSlot = 13,
  kCallIntrinsicMethodReturnPointerSlot = 14,
  kCallInheritedClassMethodReturnIntegerSlot = 15,
  kCallInheritedClassMethodReturnPointerSlot = 16,
  kCallClassMethodReturnIntegerSlot = 17,
  kCallClassMethodReturnPointerSlot = 18,
  kCallInheritedObjectMethodReturnIntegerSlot = 19,
  kCallInheritedObjectMethodReturnPointerSlot = 20,
  kCallObjectMethodReturnIntegerSlot = 21,
  kCallObjectMethodReturnPointerSlot = 22,
  kDispatchVectorSlotCount = 23,
};
extern CodeWord gDispatchVectorBlock[kDispatchVectorSlotCount];

// The dispatcher's end, watched. While a debugger follows the dispatches,
// the dispatch slots (4 to 10) hold watched routines: each finds the method
// exactly as the usual routine does, then hands the method's code word to
// the hook, and calls the code word the hook answers. The usual routines
// and the inline paths know nothing of it: a slot other than the usual one
// already sends every dispatch of its kind through the slot, as the
// run-soon check does for slot 9. Null stops watching. The hook is host
// state: it outlives a restart, whose bring-up puts the watched slots back.
using MethodEntryHook = CodeWord (*)(CodeWord entry);
void WatchDispatches(MethodEntryHook hook);
bool DispatchesWatched();
// What slot 9 holds while no work queued from interrupt level waits: the
// watched object dispatch while dispatches are watched, else the usual one.
// The kernel puts it back after the run-soon check.
CodeWord ObjectDispatchAtRest();

// The dispatcher's tables.
extern Address directDispatchObjectListPtr;
extern RAMReference directDispatchObjectList;
// The list's entry count as its header holds it, kept beside the list for
// the fast path (0 while there is no list); SetDirectDispatchEntryCount is
// the one writer of both.
extern uint32_t directDispatchEntryCount;
// The object entry's inline bound: the operations of 1 to this word lie
// below both the list's count and 0x10000 (0 while the list holds no entry
// beyond entry 0), so that one test stands for the operation's checks and
// the list's range. SetDirectDispatchEntryCount keeps it with the count.
extern uint32_t directDispatchInlineBound;
void SetDirectDispatchEntryCount(uint32_t count);
extern RAMReference classList;
class IntrinsicTable : public RecordView {
 public:
  static constexpr RecordField<uint32_t> countOffset{0};
  static constexpr RecordField<uint32_t, 2> firstEntryOffset{4};  // intrinsic 1: code word, global pointer
  static constexpr uint32_t SizeFor(uint32_t count) { return 4 + 8 * count; }
  static constexpr uint32_t EntryOffset(uint32_t number) { return 8 * number - 4; }

  using RecordView::RecordView;

  uint32_t Count() const { return Word(countOffset); }
  TransitionVector Entry(uint32_t number) const {
    return {Word(EntryOffset(number)), Word(EntryOffset(number) + 4)};
  }
  void SetEntry(uint32_t number, TransitionVector entry) const {
    SetWord(EntryOffset(number), entry.code);
    SetWord(EntryOffset(number) + 4, entry.globalPointer);
  }
  // A table of `count` entries, every one MethodNotFound, at the address.
  void Init(uint32_t count, uint32_t globalPointer) const;
};
static_assert(RecordFieldsFit(IntrinsicTable::SizeFor(1), IntrinsicTable::countOffset,
                              IntrinsicTable::firstEntryOffset) &&
              IntrinsicTable::EntryOffset(1) == IntrinsicTable::firstEntryOffset &&
              IntrinsicTable::EntryOffset(2) == IntrinsicTable::firstEntryOffset.End() &&
              IntrinsicTable::SizeFor(1) == IntrinsicTable::firstEntryOffset.End());
extern Address intrinsicListPtr;
inline IntrinsicTable IntrinsicList() { return IntrinsicTable(intrinsicListPtr); }

// The patched class lists of the store's method patches, one header per
// namespace (operations, class operations), each a nonrelocatable block:
//   +0 count       classes with patched methods (0: the search skips patches)
//   +4 classEntry  count + 1 entries {classNumber, methodDataPtr}, the last
//                  {0xFFFFFFFF, nil}
// The store keeps them; the method search only reads the counts.
class PatchedClassList : public RecordView {
 public:
  static constexpr RecordField<uint32_t> countOffset{0};
  static constexpr RecordField<Address> classEntryOffset{4};
  static constexpr uint32_t size = 8;

  using RecordView::RecordView;

  uint32_t Count() const { return Word(countOffset); }
  Address ClassEntry() const { return AddressAt(classEntryOffset); }
  // The store's patches changed: what a search finds may differ now.
  void Set(uint32_t count, Address classEntry) const {
    AdvanceDispatchEpoch();
    SetWord(countOffset, count);
    SetAddressAt(classEntryOffset, classEntry);
  }
};
static_assert(RecordFieldsFit(PatchedClassList::size, PatchedClassList::countOffset,
                              PatchedClassList::classEntryOffset) &&
              PatchedClassList::classEntryOffset.End() == PatchedClassList::size);
extern Address classesWithPatchedObjectMethods;
extern Address classesWithPatchedClassMethods;
inline PatchedClassList PatchedObjectMethods() { return PatchedClassList(classesWithPatchedObjectMethods); }
inline PatchedClassList PatchedClassMethods() { return PatchedClassList(classesWithPatchedClassMethods); }

// The kernel's flag: set while the scheduler switches actors; the run-soon
// check then leaves the queue to the switch.
extern bool waitingForSomeone;

// Bring-up, run by every boot: the dispatcher's routines and the vector
// block; the method caches (flushed) and the global-pointer table with {0,
// the system's global pointer}; the patched-class-list headers, empty; the
// class list and the direct dispatch list (from empty list objects of
// classes 1101 and 1108); an intrinsic table of `intrinsicCount` entries
// holding MethodNotFound. The class list's contents are entered afterwards.
// A heap without room for the tables fails with iCannotAllocateMemory.
void InitializeDispatcher(RAMReference classListObject, RAMReference directDispatchListObject,
                          uint32_t intrinsicCount, uint32_t systemGlobalPointer);
void InstallDispatcherRoutines();
void CreateDispatcherCaches(uint32_t systemGlobalPointer);
void CreatePatchedClassLists();
void CreateClassList(RAMReference list);
void CreateDirectDispatchLists(RAMReference list);
void CreateIntrinsicDispatchList(uint32_t intrinsicCount);
// Every table pointer nil again (the tables' heap is gone).
void ForgetDispatcherTables();
// The data addresses of the two lists, taken again after their blocks moved.
void SetupClassListPointer();
void SetupDirectDispatchObjectListPointer();

// Entries of the dispatch vector block (NativeRoutine signature).
ArgumentWord __DispatchObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t);
ArgumentWord __DispatchInheritedObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t);
ArgumentWord __DispatchDelegatedObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t);
ArgumentWord __DispatchClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t);
ArgumentWord __DispatchInheritedClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t);
ArgumentWord __DispatchDelegatedClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t);
ArgumentWord __DispatchIntrinsic(ArgumentWord first, const ArgumentWords& arguments, uint32_t);
ArgumentWord DispatchObjectMethodVector(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t);
ArgumentWord CheckRunSoon(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t);
// The watched routines (WatchDispatches).
ArgumentWord WatchedDispatchObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t);
ArgumentWord WatchedDispatchInheritedObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t);
ArgumentWord WatchedDispatchDelegatedObjectMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t);
ArgumentWord WatchedDispatchClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t);
ArgumentWord WatchedDispatchInheritedClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t);
ArgumentWord WatchedDispatchDelegatedClassMethod(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t);
ArgumentWord WatchedDispatchIntrinsic(ArgumentWord first, const ArgumentWords& arguments, uint32_t);
ArgumentWord DoNothing(ArgumentWord, const ArgumentWords&, uint32_t);
ArgumentWord MethodNotFound(ArgumentWord, const ArgumentWords&, uint32_t);
ArgumentWord UnknownAutoGetterSetterType(ArgumentWord, const ArgumentWords&, uint32_t);

// The fast path of object dispatch, inline in every caller: the receiver's
// flags word (indexicals followed), the direct dispatch list, then the
// object-method cache; anything else goes to the slow path.
extern uint32_t largestClassNumber;
// The class range that the inline paths of ObjectMethod and of the object
// entry dispatch themselves: largestClassNumber while slot 9 holds the usual
// routine and every key of the object-method cache fits in a word
// (largestClassNumber at most kLargestInlineClassLimit), 0 otherwise. One
// test of the receiver's class against it stands for the slot's test, the
// range test and the key's overflow test. Only the two setters below write
// largestClassNumber and slot 9, and they keep it.
extern uint32_t inlineDispatchClassLimit;
inline constexpr uint32_t kLargestInlineClassLimit = 0xFFFF;
void SetLargestClassNumber(uint32_t number);
void SetObjectDispatchSlot(CodeWord code);
ArgumentWord ObjectDispatchSlowPath(ArgumentWord receiver, uint32_t operation, const ArgumentWords& arguments);

// Whether CheckOperationNumber has nothing to report.
inline bool OperationNumberPassesChecks(uint32_t operation) {
  return !kSimulatorBuild || (operation != 0 && (operation >> 16) == 0);
}
inline void CheckOperationNumber(uint32_t operation) {
  if constexpr (kSimulatorBuild) {
    if (!OperationNumberPassesChecks(operation)) [[unlikely]] {
      TAVEL_CHECK_TEXT(operation != 0, "operationNumber != 0");
      TAVEL_CHECK_TEXT((operation >> 16) == 0, "(operationNumber >> 16) == 0");
    }
  }
}

// The key of an (operation, class) pair, 0 when the pair is not cached: a
// class outside 1 to largestClassNumber (a damaged object, or a ROM class
// ID, which the slow path makes a number first) or an operation of 17 bits
// or more could give a key that another pair has.
// A product beyond 32 bits is not cached either: wrapped, it could equal
// another pair's key.
inline uint32_t ObjectCacheKey(uint32_t operation, uint32_t classNumber) {
  if (classNumber - 1 >= largestClassNumber || operation > 0xFFFF) return 0;
  uint64_t key = uint64_t(operation) * largestClassNumber + classNumber;
  return key > 0xFFFFFFFF ? 0 : uint32_t(key);
}


// Step 4 of the fast path: the direct dispatch list. True with the only
// method's code word and cached register when one class alone implements
// the operation. kCachePathStraight lays the probe out so that an operation
// within the list that it does not answer runs straight on to the cache with
// no taken branch out and back; a direct hit then takes one branch.
template <bool kCachePathStraight = false>
[[gnu::always_inline]] inline bool FindInDirectList(uint32_t operation, CodeWord& code, uint32_t& cachedRegister) {
  if (operation < directDispatchEntryCount) {
    int32_t offset = int32_t(4 + 8 * operation);
    code = Board::Load32(directDispatchObjectListPtr, offset);
    if (kCachePathStraight ? __builtin_expect(code != 0, 0) : code != 0) {
      cachedRegister = Board::Load32(directDispatchObjectListPtr, offset + 4);
      return true;
    }
  }
  return false;
}

// The code word of the direct list's entry of an operation of 1 to below the
// list's count, for a caller whose operation is not known when it is built,
// given the operation less one, as the caller's test of the operation made
// it. Where the space is one reservation, the entry's host address is one
// scaled add in host width folded into the read (the entry lies within the
// list, so no sum wraps), and the index is that test's value: a 32-bit
// result, already zero-extended in its register, where the operation itself
// would need a move to widen it. Otherwise one scaled add forms its address.
[[gnu::always_inline]] inline CodeWord DirectListEntryCode(uint32_t operationLessOne) {
#if TAVEL_SPACE_IN_ONE_RESERVATION
  return Board::TranslatedRecord(Board::HostAddress(directDispatchObjectListPtr) + uintptr_t(operationLessOne) * 8)
      .Load32(12);
#else
  return Board::Load32(directDispatchObjectListPtr + 8 * operationLessOne, 12);
#endif
}

// Step 5: the object-method cache, for the pair's key (ObjectCacheKey) made;
// a hit marks its slot. With kMarkHits false a hit whose slot is not marked
// yet answers false, for a caller that leaves the mark to the full path;
// kKeyNeverZero for a caller whose key cannot be 0. kTranslatedBlock reads
// the block through the cache's host address (TranslatedCacheBlock), where
// the space is one reservation.
template <bool kMarkHits = true, bool kKeyNeverZero = false, bool kTranslatedBlock = false>
[[gnu::always_inline]] inline bool FindInObjectCache(uint32_t key, CodeWord& code, uint32_t& cachedRegister) {
  if (!kKeyNeverZero && key == 0) [[unlikely]]
    return false;
#if TAVEL_SPACE_IN_ONE_RESERVATION
  auto block = [key] {
    if constexpr (kTranslatedBlock) return TranslatedCacheBlockOf(key);
    else return ObjectCacheBlockOf(key);
  }();
#else
  CacheBlock block = ObjectCacheBlockOf(key);
#endif
  // Way 0 first and laid out straight on, as the commonest hit.
  TransitionVector hit;
  auto take = [&](uint32_t way) {
    if constexpr (kMarkHits) {
      hit = block.Hit(way);
      return true;
    } else {
      if constexpr (kTranslatedBlock) {
#if TAVEL_SPACE_IN_ONE_RESERVATION
        if (!block.HitMarkedReadFirst(way)) return false;
#else
        if (!block.HitMarked(way)) return false;  // no translated block here
#endif
      } else {
        if (!block.HitMarked(way)) return false;
      }
      hit = {block.CodeAddress(way), block.CachedRegister(way)};
      return true;
    }
  };
  if (block.HoldsKey(0, key)) [[likely]] {
    if (!take(0)) [[unlikely]]
      return false;
  } else {
    uint32_t way = 1;
    while (way < kCacheWays && !block.HoldsKey(way, key)) ++way;
    if (way == kCacheWays || !take(way)) return false;
  }
  code = hit.code;
  cachedRegister = hit.globalPointer;
  return true;
}

// Steps 4 and 5 for a receiver whose class number is known. True with the
// method's code word and cached register. FindForKey does the same with the
// pair's key already made; kCachePathStraight as for FindInDirectList,
// kTranslatedBlock as for FindInObjectCache.
template <bool kMarkHits = true, bool kKeyNeverZero = false, bool kCachePathStraight = false,
          bool kTranslatedBlock = false>
[[gnu::always_inline]] inline bool FindForKey(uint32_t key, uint32_t operation, CodeWord& code,
                                              uint32_t& cachedRegister) {
  if (FindInDirectList<kCachePathStraight>(operation, code, cachedRegister)) [[unlikely]]
    return true;
  return FindInObjectCache<kMarkHits, kKeyNeverZero, kTranslatedBlock>(key, code, cachedRegister);
}
template <bool kMarkHits = true>
[[gnu::always_inline]] inline bool FindForClass(uint32_t classNumber, uint32_t operation, CodeWord& code,
                                                uint32_t& cachedRegister) {
  return FindForKey<kMarkHits>(ObjectCacheKey(operation, classNumber), operation, code, cachedRegister);
}

// The key of an operation of 1 to 0xFFFF and a class that passed the test
// against `limit`, inlineDispatchClassLimit as read for that test: the
// product fits and the class makes it nonzero, so ObjectCacheKey's tests are
// answered already.
[[gnu::always_inline]] inline uint32_t InlineObjectCacheKey(uint32_t operation, uint32_t classNumber,
                                                            uint32_t limit) {
  return operation * limit + classNumber;
}
static_assert(uint64_t(0xFFFF) * kLargestInlineClassLimit + kLargestInlineClassLimit <= 0xFFFFFFFF);

// Steps 4 and 5 for the object entry, whose operation passed the test
// against directDispatchInlineBound and whose class passed the test against
// `limit`: the list's entry is read without a test of the count, the key is
// made only once the list has not answered, so that a direct hit does not
// pay for it, and the cache path runs straight on.
template <bool kMarkHits>
[[gnu::always_inline]] inline bool FindForEntryClass(uint32_t classNumber, uint32_t limit, uint32_t operation,
                                                     CodeWord& code, uint32_t& cachedRegister) {
  code = DirectListEntryCode(operation - 1);
  if (__builtin_expect(code != 0, 0)) {
    // Formed apart from the code word's read, which then stays one
    // instruction on the usual path.
    cachedRegister = Board::Load32(directDispatchObjectListPtr + 8 * operation, 8);
    return true;
  }
  return FindInObjectCache<kMarkHits, true, true>(InlineObjectCacheKey(operation, classNumber, limit), code,
                                                  cachedRegister);
}

// The fast path's search: the receiver's flags word (indexicals followed),
// then FindForClass. True with the method's code word and cached register,
// and the reference the method gets; false when the slow path must find it.
[[gnu::always_inline]] inline bool FindByFastPath(uint32_t& reference, uint32_t operation, CodeWord& code,
                                                  uint32_t& cachedRegister) {
  CheckOperationNumber(operation);
  uint32_t hops = 0;
  while (IsUsableReference(reference)) {
    uint32_t flags = Board::Load32(Address(reference), -int32_t(kLocatorReferenceOffset));
    uint32_t classNumber = flags & 0x001FFFFF;
    if (classNumber == 0) {
      if (((flags >> 24) & 7) != 1 || ++hops > kMaxIndexicalChain) return false;  // not an indexical, or a loop
      reference = Board::Load32(Address(reference));
      continue;
    }
    return FindForClass(classNumber, operation, code, cachedRegister);
  }
  return false;
}

// The fast path inline for a receiver that is an object of a class the
// object-method cache can key; an indexical (class 0), nil, a class outside
// 1 to largestClassNumber or anything else is left to
// ObjectDispatchOutOfLine, which runs the whole of FindByFastPath before the
// slow path, so that what is found is the same.
// Never inline: the object entry ends in it as a tail call.
[[gnu::noinline]] ArgumentWord ObjectDispatchOutOfLine(ArgumentWord receiver, uint32_t operation,
                                                       const ArgumentWords& arguments);

[[gnu::always_inline]] inline ArgumentWord ObjectDispatchFastPath(ArgumentWord receiver, uint32_t operation,
                                                                  const ArgumentWords& arguments) {
  CheckOperationNumber(operation);
  uint32_t reference = uint32_t(receiver);
  // The flags word lies just before what a usable reference points at: one
  // subtraction gives its address and, with one test, the usable reference
  // test (References.h).
  uint32_t locator = reference - kLocatorReferenceOffset;
  if ((locator & kUsableReferenceMask) == 0) [[likely]] {
    uint32_t classNumber = Board::Load32(Address(locator)) & 0x001FFFFF;
    // One test leaves out class 0 and every class the cache cannot key; the
    // same test in ObjectCacheKey then folds away.
    if (classNumber - 1 < largestClassNumber) [[likely]] {
      CodeWord code;
      uint32_t cachedRegister;
      if (FindForClass(classNumber, operation, code, cachedRegister)) [[likely]]
        return NativeCodeTable::Call(code, reference, arguments, cachedRegister);
      return ObjectDispatchSlowPath(receiver, operation, arguments);
    }
  }
  return ObjectDispatchOutOfLine(receiver, operation, arguments);
}

// What the full path of object dispatch (the fast path, then the slow path)
// finds for the receiver and operation, with the same effects on the
// object-method cache: the method's code word and cached register, and in
// `receiver` what the method gets (indexicals followed).
CodeWord ResolveObjectMethod(ArgumentWord& receiver, uint32_t operation, uint32_t& cachedRegister);

// What ObjectMethod and the object entry do when their inline test fails:
// slot 9's routine when it holds another, else the fast path (and the slow
// path) in full, which makes every test again.
[[gnu::noinline]] ArgumentWord ObjectMethodOutOfLine(ArgumentWord receiver, uint32_t operation,
                                                     const ArgumentWords& arguments);
[[gnu::noinline]] ArgumentWord DispatchObjectMethodVectorOutOfLine(ArgumentWord receiver, uint32_t operation,
                                                                   const ArgumentWords& arguments);

// The usable-reference mask widened with its sign to a host word: a word
// that passes is a usable reference with the high half clear, so it is the
// reference the method gets as it stands (a word with a high half set is
// left to the out-of-line path, which takes the low half). The widened mask
// is the same 4-byte immediate.
inline constexpr ArgumentWord kUsableReferenceWordMask = ArgumentWord(intptr_t(int32_t(kUsableReferenceMask)));

// The object entry that code calls through its code word. Its usual path
// (slot 9 as usual, an object of a class the cache keys, a cache hit whose
// slot is marked) tests the class against inlineDispatchClassLimit in place
// of slot 9 and ends in a tail call, so the entry keeps nothing in saved
// registers; the rest is DispatchObjectMethodVectorOutOfLine's, which
// reports and marks as the full path does and finds the same method.
// ObjectEntryPath is that routine for a caller that holds the selector
// already; the entry is its one caller (a library's send jumps to the
// entry through the code table).
[[gnu::always_inline]] inline ArgumentWord ObjectEntryPath(ArgumentWord receiver, uint32_t operation,
                                                           const ArgumentWords& arguments) {
  ArgumentWord locatorWord = receiver - kLocatorReferenceOffset;
  // Operations of 1 to the inline bound, in one compare: they pass the
  // checks, their keys are made inline and their list entries exist; every
  // other goes out of line. The receiver word is tested whole, so that one
  // that passes goes on to the method as it stands.
  if (operation - 1 < directDispatchInlineBound && (locatorWord & kUsableReferenceWordMask) == 0) [[likely]] {
    uint32_t classNumber = Board::Load32(Address(uint32_t(locatorWord))) & 0x001FFFFF;
    uint32_t limit = inlineDispatchClassLimit;
    if (classNumber - 1 < limit) [[likely]] {
      CodeWord code;
      uint32_t cachedRegister;
      // The routine's read after its test: the entry ends in the jump, and
      // a read before the test only lengthens its path here.
      if (FindForEntryClass<false>(classNumber, limit, operation, code, cachedRegister)) [[likely]]
        return NativeCodeTable::Call<false>(code, receiver, arguments, cachedRegister);
    }
  }
  return DispatchObjectMethodVectorOutOfLine(receiver, operation, arguments);
}
// Aligned to a fetch line, a measured choice: its usual path (about 160
// bytes, straight through) then takes three lines wherever it is linked.
[[gnu::aligned(64)]] inline ArgumentWord DispatchObjectMethodVector(ArgumentWord receiver,
                                                                    const ArgumentWords& arguments, uint32_t) {
  return ObjectEntryPath(receiver, DispatcherRecord().operationSelector, arguments);
}

// Covers: store the selector (and starting class) and call the entry.
// ObjectMethod runs the entry's routine inline: its class test against
// inlineDispatchClassLimit answers for slot 9 as well. Its hit reads the
// block through the cache's host address: in every send of the system's
// own, so the shorter reads count many times over.
[[gnu::always_inline]] inline ArgumentWord ObjectMethod(ArgumentWord receiver, OperationNumber operation,
                                 const ArgumentWords& arguments = kNoArguments) {
  DispatcherRecord().operationSelector = operation.Value();
  // The selector goes on in a register as well as in the record, so that the
  // fast path does not wait for the record.
  uint32_t op = operation.Value();
  ArgumentWord locatorWord = receiver - kLocatorReferenceOffset;
  if (op <= 0xFFFF && (locatorWord & kUsableReferenceWordMask) == 0) [[likely]] {
    uint32_t locator = uint32_t(locatorWord);
    uint32_t classNumber = Board::Load32(Address(locator)) & 0x001FFFFF;
    uint32_t limit = inlineDispatchClassLimit;
    if (classNumber - 1 < limit) [[likely]] {
      CheckOperationNumber(op);
      CodeWord code;
      uint32_t cachedRegister;
      // The key before the direct list's test here: made after it, the
      // 4-class site measured slower (3.80 to 4.21 ns).
      if (FindForKey<true, true, true, true>(InlineObjectCacheKey(op, classNumber, limit), op, code,
                                             cachedRegister))
          [[likely]]
        return NativeCodeTable::Call(code, receiver, arguments, cachedRegister);
      return ObjectDispatchSlowPath(receiver, op, arguments);
    }
  }
  return ObjectMethodOutOfLine(receiver, op, arguments);
}
ArgumentWord InheritedObjectMethod(ClassNumber startingClass, ArgumentWord receiver, OperationNumber operation,
                                   const ArgumentWords& arguments = kNoArguments);
ArgumentWord DelegatedObjectMethod(ClassNumber startingClass, ArgumentWord receiver, OperationNumber operation,
                                   const ArgumentWords& arguments = kNoArguments);
ArgumentWord ClassMethod(ClassNumber classNumber, ClassOperationNumber operation, const ArgumentWords& arguments = kNoArguments);
ArgumentWord InheritedClassMethod(ClassNumber startingClass, ClassNumber classNumber, ClassOperationNumber operation,
                                  const ArgumentWords& arguments = kNoArguments);
ArgumentWord DelegatedClassMethod(ClassNumber startingClass, ClassNumber classNumber, ClassOperationNumber operation,
                                  const ArgumentWords& arguments = kNoArguments);
ArgumentWord Intrinsic(IntrinsicNumber intrinsic, ArgumentWord first = 0, const ArgumentWords& arguments = kNoArguments);

// Argument words from values.
template <class... Values>
ArgumentWords Arguments(Values... values) {
  static_assert(sizeof...(Values) <= kMaxCallArguments);
  return ArgumentWords{{ArgumentWord(values)...}};
}

// The slow path of object dispatch: resolves the receiver (following
// indexicals, making a ROM class ID a number), finds the method and, for
// kind 0 with a cacheable class, enters it in the object-method cache.
// Answers the code word and its cached register.
CodeWord DispatchObjectMethod(ArgumentWord& receiver, uint32_t operation, DispatchKind kind, uint32_t startingClass,
                              uint32_t& cachedRegister);
CodeWord DispatchClassMethod(uint32_t classNumber, uint32_t operation, DispatchKind kind, uint32_t startingClass,
                             uint32_t& cachedRegister);
// What a found entry runs: an accessor routine with the entry's code word, the
// script interpreter with the script (from the class object's script list),
// or native code with its global data pointer. MethodNotFound when a scripted
// entry names no script of the class object.
CodeWord ResolveMethodEntry(ClassObject classObject, MethodEntry entry, uint32_t& cachedRegister);
// The method entry for the receiver class, operation number and kind,
// searching from the starting class; nil for none. Fails with
// iClassNotInstalled when a class it must search is not installed.
Address RealSearchForMethod(ClassNumber receiverClass, uint32_t operation, DispatchKind kind,
                            ClassNumber startingClass);
// The routine of an automatic getter or setter. The automatic accessors
// enter the routines of their field types (SetAutoGetterOrSetterAddress);
// a kind without one runs UnknownAutoGetterSetterType.
CodeWord GetAutoGetterOrSetterAddress(bool isMixin, uint8_t codeKind);
void SetAutoGetterOrSetterAddress(bool isMixin, uint8_t codeKind, CodeWord routine);

// Operations the simulator build does not report when sent to nil.
void MarkHarmlessOnNil(OperationNumber operation);

// Argument-array calls: element 0 is the receiver (or class number, or the
// intrinsic's first argument), elements 1 to count (at most 10) the
// arguments; the intrinsic form with count 0 loads nothing, not even
// element 0. The types are handed on, not read. The Integer and Pointer
// forms are one routine.
ArgumentWord CallObjectMethodReturnInteger(OperationNumber operation, const ArgumentWord* arguments, uint32_t count,
                                           const void* types);
ArgumentWord CallInheritedObjectMethodReturnInteger(OperationNumber operation, const ArgumentWord* arguments,
                                                    uint32_t count, const void* types, ClassNumber startingClass);
ArgumentWord CallClassMethodReturnInteger(ClassOperationNumber operation, const ArgumentWord* arguments,
                                          uint32_t count, const void* types);
ArgumentWord CallInheritedClassMethodReturnInteger(ClassOperationNumber operation, const ArgumentWord* arguments,
                                                   uint32_t count, const void* types, ClassNumber startingClass);
ArgumentWord CallIntrinsicMethodReturnInteger(IntrinsicNumber intrinsic, const ArgumentWord* arguments,
                                              uint32_t count, const void* types);
inline constexpr auto CallObjectMethodReturnPointer = CallObjectMethodReturnInteger;
inline constexpr auto CallInheritedObjectMethodReturnPointer = CallInheritedObjectMethodReturnInteger;
inline constexpr auto CallClassMethodReturnPointer = CallClassMethodReturnInteger;
inline constexpr auto CallInheritedClassMethodReturnPointer = CallInheritedClassMethodReturnInteger;
inline constexpr auto CallIntrinsicMethodReturnPointer = CallIntrinsicMethodReturnInteger;
