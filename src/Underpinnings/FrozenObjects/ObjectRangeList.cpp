/*
 * Keeps long sets of object references as a few runs, doing all storage through operations sent to
 * the list objects held in the fields of self. Objects, Ranges and Flags fetch those lists, and
 * RunAt puts one run together from the same index in two of them. Adding writes each parallel list
 * in turn, lookups and walks go over the runs in order, and Remove shrinks, drops or splits a run
 * in place. ObjectRangeList_Init has to run first, since it makes the lists that everything else
 * reads. The tables at the end expose these functions as system routines once
 * InstallObjectRangeListRoutines is called.
 */
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"

#include <algorithm>

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/FrozenObjects/FrozenObjectsCodeWords.h"

using namespace object_range_list_fields;

namespace {

// Bytes from one element of a run to the next: in a run starting at 0x1000 the third element is
// 0x1000 + 2 * 8 = 0x1010.
constexpr uint32_t kLocatorStride = 8;

// Dispatches one operation to a list and cuts the answer to 32 bits, which holds the counts,
// lengths, flag words and reference values wanted here.
uint32_t Send(RAMReference list, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(list.Value(), operation, arguments));
}

RAMReference Objects(RAMReference self) { return ReadReferenceField(self, kObjectList); }
RAMReference Ranges(RAMReference self) { return ReadReferenceField(self, kRangeList); }
// Meaningful only when IsFlagged holds, because Init fills this field for the flagged class alone.
RAMReference Flags(RAMReference self) { return ReadReferenceField(self, kFlagList); }
// Asks what the object implements rather than comparing class numbers, so a class derived from the
// flagged one is treated as flagged too.
bool IsFlagged(RAMReference self) { return Object_Implements(self, kObjectRangeListWithFlagsClass); }

// Makes an empty list of class k placed near the given object. The parameters lie on this
// function's stack and are passed by address, so they are valid only while the creation runs.
RAMReference NewListNear(ClassNumber k, RAMReference near) {
  NewFixedListParameters empty{0};
  return Object_NewNear(k, near, ArgumentWord(reinterpret_cast<uintptr_t>(&empty)));
}

// One run: its first reference, length and flags (0 on a plain list).
struct Run {
  RAMReference first;
  uint32_t length;
};

// The runs both lists hold; a list out of step with the other is read no
// further than the shorter.
uint32_t Runs(RAMReference self) {
  return std::min(Send(Objects(self), kCountOperation), Send(Ranges(self), kCountOperation));
}

// Index counts from 1 and has to lie within 1..Runs(self); nothing is checked here. Each call
// costs two dispatched sends, which is why loops keep the result in a local.
Run RunAt(RAMReference self, uint32_t index) {
  return {RAMReference(Send(Objects(self), kAtOperation, Arguments(index))),
          Send(Ranges(self), kIntegerAtOperation, Arguments(index))};
}

// For flagged lists only; index is the run's index, the same as for RunAt.
uint32_t FlagsAt(RAMReference self, uint32_t index) {
  return Send(Flags(self), kIntegerAtOperation, Arguments(index));
}

// Here k counts from 0, unlike the list indexes: k = 0 is the run's first reference. The caller
// keeps k below run.length.
RAMReference ElementOf(const Run& run, uint32_t k) { return RAMReference(run.first.Value() + kLocatorStride * k); }

// Adds to the two lists every variant has. A flagged list needs its flag word added as well, which
// is left to the caller. Between the two sends Runs still answers the old count, since it takes
// the shorter list.
void AddRun(RAMReference self, RAMReference first, uint32_t length) {
  Send(Objects(self), kAddLastOperation, Arguments(first.Value()));
  Send(Ranges(self), kAddIntegerLastOperation, Arguments(length));
}

}  // namespace

void ObjectRangeList_Init(RAMReference self) {
  // The ancestors' Init first, down to the root class's, as every Init does.
  InheritedObjectMethod(kObjectRangeListClass, self.Value(), kInitOperation, Arguments(0));
  RAMReference objects = NewListNear(kObjectListClass, self);
  // The elements belong to someone else, so ownership is turned off while the list is still empty
  // and before it is stored in the field.
  Send(objects, kSetOwnsElementsOperation, Arguments(0));
  WriteReferenceField(self, kObjectList, objects);
  WriteReferenceField(self, kRangeList, NewListNear(kIntegerListClass, self));
  // A plain list gets no flag list, so each later use of Flags has to be behind IsFlagged or in a
  // function for flagged lists only.
  if (IsFlagged(self)) WriteReferenceField(self, kFlagList, NewListNear(kIntegerListClass, self));
}

// On a flagged list the call takes the other route so that a flag word goes in with the run;
// without it the flag list would fall behind and later runs would be paired with the wrong flags.
void ObjectRangeList_AddRangeLast(RAMReference self, RAMReference first, uint32_t length) {
  if (IsFlagged(self)) {
    ObjectRangeListWithFlags_AddRangeWithFlagsLast(self, first, length, 0);
    return;
  }
  AddRun(self, first, length);
}

// Makes a run of length 1, even when the object lies directly after the last run.
void ObjectRangeList_AddOneLast(RAMReference self, RAMReference object) {
  ObjectRangeList_AddRangeLast(self, object, 1);
}

// Grows the last run in place of adding one. With a last run at 0x1000 of length 3, the next
// locator is 0x1018; a first of 0x1018 with length 2 makes the run 5 long, while any other first
// answers false. An empty list also answers false, so the caller then adds a new run.
bool ObjectRangeList_JoinLastRange(RAMReference self, RAMReference first, uint32_t length) {
  uint32_t runs = Runs(self);
  if (runs == 0) return false;
  Run last = RunAt(self, runs);
  // Worked out in 64 bits, so a run ending at the very top of the 32-bit range gives 0x100000000
  // and not 0, and cannot match a low reference by wrapping round.
  if (uint64_t(last.first.Value()) + uint64_t(kLocatorStride) * last.length != first.Value()) return false;
  // Only the length changes: on a flagged list the joined elements take on the flags the last run
  // already has.
  Send(Ranges(self), kReplaceIntegerAtOperation, Arguments(runs, last.length + length));
  return true;
}

// Adds up the run lengths, so the cost grows with the number of runs and not with the number of
// elements. An empty list gives 0.
uint32_t ObjectRangeList_Count(RAMReference self) {
  uint32_t total = 0;
  for (uint32_t i = 1, runs = Runs(self); i <= runs; ++i) total += RunAt(self, i).length;
  return total;
}

uint32_t ObjectRangeList_RangeCount(RAMReference self) { return Runs(self); }

// Looks at the number of runs and not at their lengths, so it relies on runs being at least one
// long, as Remove leaves them.
bool ObjectRangeList_HasElements(RAMReference self) { return Runs(self) != 0; }

// Walks the runs with start as the index of each run's first element. With runs of 3 and 2, index
// 5 is past the first run (5 - 1 = 4), start becomes 4, and 5 - 4 = 1 picks the second element of
// the second run.
RAMReference ObjectRangeList_At(RAMReference self, uint32_t index) {
  if (index == 0) return nilObject;
  uint32_t start = 1;
  for (uint32_t i = 1, runs = Runs(self); i <= runs; ++i) {
    Run run = RunAt(self, i);
    // The unsigned difference cannot go below zero: index is at least 1, and it stays at or above
    // start because an earlier run would otherwise have answered.
    if (index - start < run.length) return ElementOf(run, index - start);
    start += run.length;
  }
  return nilObject;
}

uint32_t ObjectRangeList_Each(RAMReference self, RangeElementFunction function, void* parameter) {
  return ObjectRangeList_EachAfter(self, 0, function, parameter);
}

// Skips whole runs without touching their elements and enters the run where the skipped part ends.
// The number of runs is read once at the start, so runs that the function adds at the end are not
// visited in this walk.
uint32_t ObjectRangeList_EachAfter(RAMReference self, uint32_t after, RangeElementFunction function,
                                   void* parameter) {
  // Elements passed so far, kept in 64 bits so that adding the lengths does not wrap.
  uint64_t position = 0;
  for (uint32_t i = 1, runs = Runs(self); i <= runs; ++i) {
    Run run = RunAt(self, i);
    if (after < position + run.length) {
      // Only the first run entered can start in its middle. With runs of 3 and 4 and after = 4,
      // the first run is skipped (4 < 3 fails), the second begins at position 3, and k starts at
      // 1, the fifth element. Later runs start at k = 0.
      for (uint32_t k = after > position ? uint32_t(after - position) : 0; k < run.length; ++k)
        if (uint32_t answer = function(ElementOf(run, k), parameter)) return answer;
    }
    position += run.length;
  }
  return 0;
}

// Hands over each run whole, in the order of the list, so the function is called once for a run
// however long it is. Answers 0 when no call stopped the walk, also for an empty list.
uint32_t ObjectRangeList_EachObjectRange(RAMReference self, ObjectRangeFunction function, void* parameter) {
  for (uint32_t i = 1, runs = Runs(self); i <= runs; ++i) {
    Run run = RunAt(self, i);
    if (uint32_t answer = function(run.first, run.length, parameter)) return answer;
  }
  return 0;
}

void ObjectRangeList_RemoveObjectRange(RAMReference self, RAMReference first) {
  // Compared by identity: the references are never sent anything, so a run
  // whose objects are not filled in yet can be removed.
  for (uint32_t i = 1, runs = Runs(self); i <= runs; ++i) {
    // Only a run's first reference matches; a reference further inside a run is passed over. The
    // search ends at the first match, so a second run with the same start stays.
    if (RunAt(self, i).first != first) continue;
    Send(Objects(self), kRemoveAtOperation, Arguments(i));
    Send(Ranges(self), kRemoveAtOperation, Arguments(i));
    return;
  }
}

// Finds the first run whose span holds the object by arithmetic on the reference value alone, then
// edits the lists at that index. Each case returns straight away, since the indexes after i may
// have moved.
void ObjectRangeList_Remove(RAMReference self, RAMReference object) {
  for (uint32_t i = 1, runs = Runs(self); i <= runs; ++i) {
    Run run = RunAt(self, i);
    // For an object below the run this wraps to a huge value, which the first test on the next
    // line rules out before the offset is used.
    uint64_t offset = uint64_t(object.Value()) - run.first.Value();
    // Skips the run when the object lies before it, between two slots, or at or past its end. For
    // a run at 0x1000 of length 3, 0x1010 passes (offset 16, slot 2) and 0x1018 does not (slot 3).
    if (object.Value() < run.first.Value() || offset % kLocatorStride != 0 || offset / kLocatorStride >= run.length)
      continue;
    uint32_t k = uint32_t(offset / kLocatorStride);
    // The last element of its run: the entry goes from all the parallel lists, so that no run of
    // length 0 is left and the later indexes stay matched.
    if (run.length == 1) {
      Send(Objects(self), kRemoveAtOperation, Arguments(i));
      Send(Ranges(self), kRemoveAtOperation, Arguments(i));
      if (IsFlagged(self)) Send(Flags(self), kRemoveAtOperation, Arguments(i));
    } else if (k == 0) {
      // The first element goes by moving the start one locator on: 0x1000 with length 4 becomes
      // 0x1008 with length 3.
      Send(Objects(self), kReplaceAtOperation, Arguments(i, ElementOf(run, 1).Value()));
      Send(Ranges(self), kReplaceIntegerAtOperation, Arguments(i, run.length - 1));
    } else if (k == run.length - 1) {
      Send(Ranges(self), kReplaceIntegerAtOperation, Arguments(i, run.length - 1));
    } else {
      // The run splits around the element; the part after it keeps the
      // run's flags.
      Send(Ranges(self), kReplaceIntegerAtOperation, Arguments(i, k));
      // The rear part goes in right behind at i + 1, which keeps the order of the elements. Taking
      // 0x1010 out of a run at 0x1000 of length 5 gives k = 2: the front keeps 2 elements, and the
      // new run starts at 0x1018 with 5 - 2 - 1 = 2.
      Send(Objects(self), kAddAtOperation, Arguments(i + 1, ElementOf(run, k + 1).Value()));
      Send(Ranges(self), kAddIntegerAtOperation, Arguments(i + 1, run.length - k - 1));
      // Index i has not moved, so it still gives the flags of the run that was split.
      if (IsFlagged(self)) Send(Flags(self), kAddIntegerAtOperation, Arguments(i + 1, FlagsAt(self, i)));
    }
    return;
  }
}

// Needs a list of the flagged class, since it writes the flag list without asking. The flag word
// goes in last, after the two lists that AddRun fills, and gets the same index as the run.
void ObjectRangeListWithFlags_AddRangeWithFlagsLast(RAMReference self, RAMReference first, uint32_t length,
                                                    uint32_t flags) {
  AddRun(self, first, length);
  Send(Flags(self), kAddIntegerLastOperation, Arguments(flags));
}

void ObjectRangeListWithFlags_AddOneWithFlagsLast(RAMReference self, RAMReference object, uint32_t flags) {
  ObjectRangeListWithFlags_AddRangeWithFlagsLast(self, object, 1, flags);
}

uint32_t ObjectRangeListWithFlags_EachObjectRangeWithFlags(RAMReference self, uint32_t mask,
                                                           FlaggedObjectRangeFunction function, void* parameter) {
  for (uint32_t i = 1, runs = Runs(self); i <= runs; ++i) {
    uint32_t flags = FlagsAt(self, i);
    // All the bits of mask must be set: with a mask of 3, a run flagged 1 is skipped and a run
    // flagged 7 is visited. The test comes before RunAt, so a skipped run costs only one send.
    if ((flags & mask) != mask) continue;
    Run run = RunAt(self, i);
    if (uint32_t answer = function(run.first, run.length, flags, parameter)) return answer;
  }
  return 0;
}

// Same choice of runs as the walk by ranges, but the function is called for each element, with the
// flag word of its run read once beforehand. A non-zero answer ends both loops.
uint32_t ObjectRangeListWithFlags_EachWithFlags(RAMReference self, uint32_t mask, FlaggedElementFunction function,
                                                void* parameter) {
  for (uint32_t i = 1, runs = Runs(self); i <= runs; ++i) {
    uint32_t flags = FlagsAt(self, i);
    if ((flags & mask) != mask) continue;
    Run run = RunAt(self, i);
    for (uint32_t k = 0; k < run.length; ++k)
      if (uint32_t answer = function(ElementOf(run, k), flags, parameter)) return answer;
  }
  return 0;
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Adapters from dispatched calls to the functions above: s carries the receiver, a.words the
// remaining arguments in order. Callbacks and their parameters arrive as words and are turned back
// into host pointers. Routines without a result answer 0.
const Routine kRoutines[] = {
    {ObjectRangeListCode(kObjectRangeListCountSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectRangeList_Count(Ref(s)); }},
    {ObjectRangeListCode(kObjectRangeListAtSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectRangeList_At(Ref(s), W(a.words[0])).Value(); }},
    {ObjectRangeListCode(kObjectRangeListAddOneLastSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ObjectRangeList_AddOneLast(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {ObjectRangeListCode(kObjectRangeListEachSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ObjectRangeList_Each(Ref(s), HostPointer<RangeElementFunction>(a.words[0]),
                                   HostPointer<void*>(a.words[1]));
     }},
    {ObjectRangeListCode(kObjectRangeListInitSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ObjectRangeList_Init(Ref(s));
       return 0;
     }},
    {ObjectRangeListCode(kObjectRangeListEachObjectRangeSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ObjectRangeList_EachObjectRange(Ref(s), HostPointer<ObjectRangeFunction>(a.words[0]),
                                              HostPointer<void*>(a.words[1]));
     }},
    {ObjectRangeListCode(kObjectRangeListAddRangeLastSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ObjectRangeList_AddRangeLast(Ref(s), Ref(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {ObjectRangeListCode(kObjectRangeListRangeCountSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectRangeList_RangeCount(Ref(s)); }},
    {ObjectRangeListCode(kObjectRangeListRemoveObjectRangeSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ObjectRangeList_RemoveObjectRange(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {ObjectRangeListCode(kObjectRangeListWithFlagsEachObjectRangeWithFlagsSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ObjectRangeListWithFlags_EachObjectRangeWithFlags(Ref(s), W(a.words[0]),
                                                                HostPointer<FlaggedObjectRangeFunction>(a.words[1]),
                                                                HostPointer<void*>(a.words[2]));
     }},
    {ObjectRangeListCode(kObjectRangeListWithFlagsAddRangeWithFlagsLastSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ObjectRangeListWithFlags_AddRangeWithFlagsLast(Ref(s), Ref(a.words[0]), W(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {ObjectRangeListCode(kObjectRangeListWithFlagsEachWithFlagsSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ObjectRangeListWithFlags_EachWithFlags(
           Ref(s), W(a.words[0]), HostPointer<FlaggedElementFunction>(a.words[1]), HostPointer<void*>(a.words[2]));
     }},
    {ObjectRangeListCode(kObjectRangeListWithFlagsAddOneWithFlagsLastSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ObjectRangeListWithFlags_AddOneWithFlagsLast(Ref(s), Ref(a.words[0]), W(a.words[1]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"ObjectRangeList_Count", ObjectRangeListCode(kObjectRangeListCountSlot)},
    {"ObjectRangeList_At", ObjectRangeListCode(kObjectRangeListAtSlot)},
    {"ObjectRangeList_Each", ObjectRangeListCode(kObjectRangeListEachSlot)},
    {"ObjectRangeList_Init", ObjectRangeListCode(kObjectRangeListInitSlot)},
    {"ObjectRangeList_AddOneLast", ObjectRangeListCode(kObjectRangeListAddOneLastSlot)},
    {"ObjectRangeList_EachObjectRange", ObjectRangeListCode(kObjectRangeListEachObjectRangeSlot)},
    {"ObjectRangeList_AddRangeLast", ObjectRangeListCode(kObjectRangeListAddRangeLastSlot)},
    {"ObjectRangeList_RangeCount", ObjectRangeListCode(kObjectRangeListRangeCountSlot)},
    {"ObjectRangeList_RemoveObjectRange", ObjectRangeListCode(kObjectRangeListRemoveObjectRangeSlot)},
    {"ObjectRangeList_Remove", kObjectRangeList_Remove},
    {"ObjectRangeListWithFlags_EachObjectRangeWithFlags",
     ObjectRangeListCode(kObjectRangeListWithFlagsEachObjectRangeWithFlagsSlot)},
    {"ObjectRangeListWithFlags_AddRangeWithFlagsLast",
     ObjectRangeListCode(kObjectRangeListWithFlagsAddRangeWithFlagsLastSlot)},
    {"ObjectRangeListWithFlags_EachWithFlags", ObjectRangeListCode(kObjectRangeListWithFlagsEachWithFlagsSlot)},
    {"ObjectRangeListWithFlags_AddOneWithFlagsLast",
     ObjectRangeListCode(kObjectRangeListWithFlagsAddOneWithFlagsLastSlot)},
};

}  // namespace

// The slot-coded routines are registered from the table; Remove has a code word of its own outside
// the slots and is registered singly. The names then tie both kinds to the same code words.
void InstallObjectRangeListRoutines() {
  RegisterSystemRoutines(kRoutines);
  NativeCodeTable::RegisterSystemRoutine(kObjectRangeList_Remove, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
    ObjectRangeList_Remove(Ref(s), Ref(a.words[0]));
    return 0;
  });
  RegisterRoutineNames(kRoutineNames);
}
