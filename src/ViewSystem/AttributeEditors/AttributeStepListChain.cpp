/*
 * Holds the pairs of step list and edit target for one editing job and moves the job from pair to
 * pair. Reads and writes go through HasFields, ListIn, EntryAt and ReplaceEntryAt, so a reference
 * that is no chain, or an index outside the lists, gives nil, 0 or no change. SetUpNewChain
 * empties the old job and fills in the new one; SwitchBy then moves the index and hands the
 * editing over to the list it arrives at. The two parallel lists share one index and must be kept
 * in step. The tables at the end tie these functions to operation numbers, code words and names.
 */
#include "ViewSystem/AttributeEditors/AttributeStepListChain.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/AttributeEditors/AttributeEditorsCodeWords.h"
#include "ViewSystem/AttributeEditors/AttributeStepList.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "AttributeStepListChain.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AttributeStepListChain.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number written by hand in the header must agree with the generated one; a mismatch
// stops the build here.
static_assert(kAttributeStepListChainClass == AttributeStepListChain_);

// constinit fixes the starting value at compile time, so start-up code that runs early finds a
// formed reference, not raw memory.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAttributeStepListChain;

namespace {

using namespace windows_asking;

// The offset just past this class's last field. HasFields compares an object's fixed size with it.
constexpr uint32_t kChainFieldsEnd = _AttributeStepListChain_fixedOffset_ + _AttributeStepListChain_leafSize_;
constexpr uint32_t kListsOffset = _AttributeStepListChain_stepListChain_fixedOffset_;
constexpr uint32_t kTargetsOffset = _AttributeStepListChain_targetList_fixedOffset_;
constexpr uint32_t kDestroyableOffset = _AttributeStepListChain_destroyableTargets_fixedOffset_;
constexpr uint32_t kIndexOffset = _AttributeStepListChain_currentListIndex_fixedOffset_;

// Both tests matter: the class says what the offsets mean, and the size says that the object
// really reaches as far as the last field. Callers take false to mean that there is no chain.
bool HasFields(RAMReference chain) {
  return Is(chain, kAttributeStepListChainClass) && Object_FixedSize(Object_DirectID(chain)) >= kChainFieldsEnd;
}

// The list in the field, made (not owning its elements) the first time it
// is needed.
RAMReference ListIn(RAMReference chain, uint32_t offset, bool make) {
  // With make false this is a plain read that may answer nil, which CountOf takes as an empty
  // list.
  if (!HasFields(chain)) return nilObject;
  RAMReference list = ReadReferenceField(chain, offset);
  if (Exists(list) || !make) return list;
  list = Object_NewNear(kObjectListClass, chain, 0);
  Send(list, operation_SetOwnsElements, Arguments(ArgumentWord(0)));
  // Stored back so that the next call finds this list; otherwise entries added to it would be lost
  // with the local reference.
  WriteReferenceField(chain, offset, list);
  return list;
}

uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }

// Indexes run from 1. With three entries, 1 to 3 are looked up, while 0 and 4 answer nil without
// asking the list.
RAMReference EntryAt(RAMReference chain, uint32_t offset, uint32_t index) {
  const RAMReference list = ListIn(chain, offset, false);
  if (index < 1 || index > CountOf(list)) return nilObject;
  return Ask(list, operation_At, Arguments(index));
}
// Replaces an entry that is already there and does not lengthen the list: with two pairs and index
// 2, setting the next list does nothing.
void ReplaceEntryAt(RAMReference chain, uint32_t offset, uint32_t index, RAMReference value) {
  const RAMReference list = ListIn(chain, offset, false);
  if (index < 1 || index > CountOf(list)) return;
  Send(list, operation_ReplaceAt, Arguments(index, value.Value()));
}

uint32_t Index(RAMReference chain) { return AttributeStepListChain_CurrentListIndex(chain); }

// Adds a list's elements, or the object itself when it is no list.
void AppendTo(RAMReference list, RAMReference elements) {
  // An AttributeStepList is itself an object list, so the first test alone would add its steps one
  // by one. The second test keeps it whole, as a single entry.
  if (Is(elements, kObjectListClass) && !Is(elements, kAttributeStepListClass))
    Send(list, operation_AppendList, Arguments(elements.Value()));
  else
    Send(list, operation_AddLast, Arguments(elements.Value()));
}

// Shared by both switching directions; step is +1 or -1. Answers what the list switched to
// answers, or nil when there is no chain or nothing before the current pair.
RAMReference SwitchBy(RAMReference chain, int32_t step) {
  if (!HasFields(chain)) return nilObject;
  // Taken before the index moves, because the current list is looked up by the index.
  const RAMReference from = AttributeStepListChain_CurrentStepList(chain);
  const uint32_t index = Index(chain);
  // Going back from index 1 would give 0, which names no pair, so the chain is left as it stands.
  if (step < 0 && index < 2) return nilObject;
  // The sum is signed so that -1 works: index 3 becomes 2. The index must be set before the list
  // and target are looked up, so that both come from the new pair.
  AttributeStepListChain_SetCurrentListIndex(chain, uint32_t(int32_t(index) + step));
  const RAMReference list = AttributeStepListChain_CurrentStepList(chain);
  // The message goes to the list being entered, with the list being left and the new pair's target
  // as arguments.
  return Ask(list, operation_SwitchToStepList,
             Arguments(from.Value(), AttributeStepListChain_CurrentEditTarget(chain).Value()));
}

}  // namespace

RAMReference AttributeStepListChain_New(RAMReference near) {
  const RAMReference chain = near.IsNil() ? Object_NewTransient(kAttributeStepListChainClass, 0)
                                          : Object_NewNear(kAttributeStepListChainClass, near, 0);
  // The three lists are made now because the getters below look them up with make false and would
  // otherwise answer nil.
  for (uint32_t offset : {kListsOffset, kTargetsOffset, kDestroyableOffset}) ListIn(chain, offset, true);
  // The index is 1 even while the lists are empty; the current pair then reads as nil until
  // SetUpNewChain adds one.
  AttributeStepListChain_SetCurrentListIndex(chain, 1);
  return chain;
}

// 0 is no valid index, so it serves as the answer for a reference that is no chain.
uint32_t AttributeStepListChain_CurrentListIndex(RAMReference chain) {
  return HasFields(chain) ? ReadWordField(chain, kIndexOffset) : 0;
}
// The index is stored without a range check; one that names no pair is caught when EntryAt looks
// it up.
void AttributeStepListChain_SetCurrentListIndex(RAMReference chain, uint32_t index) {
  if (HasFields(chain)) WriteWordField(chain, kIndexOffset, index);
}
// Counts the step lists, not the targets; the two agree as long as the lists are kept parallel.
uint32_t AttributeStepListChain_Count(RAMReference chain) { return CountOf(ListIn(chain, kListsOffset, false)); }
RAMReference AttributeStepListChain_StepLists(RAMReference chain) { return ListIn(chain, kListsOffset, false); }
RAMReference AttributeStepListChain_Targets(RAMReference chain) { return ListIn(chain, kTargetsOffset, false); }
RAMReference AttributeStepListChain_DestroyableTargets(RAMReference chain) {
  return ListIn(chain, kDestroyableOffset, false);
}

RAMReference AttributeStepListChain_CurrentStepList(RAMReference chain) {
  return EntryAt(chain, kListsOffset, Index(chain));
}
RAMReference AttributeStepListChain_CurrentEditTarget(RAMReference chain) {
  return EntryAt(chain, kTargetsOffset, Index(chain));
}
// No test for the last pair is needed here: index + 1 past the end makes EntryAt answer nil.
RAMReference AttributeStepListChain_NextList(RAMReference chain) {
  return EntryAt(chain, kListsOffset, Index(chain) + 1);
}
RAMReference AttributeStepListChain_NextTarget(RAMReference chain) {
  return EntryAt(chain, kTargetsOffset, Index(chain) + 1);
}
// The index is unsigned, so testing it first keeps 0 - 1 from wrapping round to a huge number.
RAMReference AttributeStepListChain_PreviousList(RAMReference chain) {
  return Index(chain) < 2 ? nilObject : EntryAt(chain, kListsOffset, Index(chain) - 1);
}
RAMReference AttributeStepListChain_PreviousTarget(RAMReference chain) {
  return Index(chain) < 2 ? nilObject : EntryAt(chain, kTargetsOffset, Index(chain) - 1);
}
void AttributeStepListChain_SetCurrentStepList(RAMReference chain, RAMReference list) {
  ReplaceEntryAt(chain, kListsOffset, Index(chain), list);
}
// Changes the target of the current pair in the chain alone; the attribute window keeps its own
// target field.
void AttributeStepListChain_SetCurrentEditTarget(RAMReference chain, RAMReference target) {
  ReplaceEntryAt(chain, kTargetsOffset, Index(chain), target);
}
void AttributeStepListChain_SetNextList(RAMReference chain, RAMReference list) {
  ReplaceEntryAt(chain, kListsOffset, Index(chain) + 1, list);
}
void AttributeStepListChain_SetNextTarget(RAMReference chain, RAMReference target) {
  ReplaceEntryAt(chain, kTargetsOffset, Index(chain) + 1, target);
}
void AttributeStepListChain_SetPreviousList(RAMReference chain, RAMReference list) {
  if (Index(chain) >= 2) ReplaceEntryAt(chain, kListsOffset, Index(chain) - 1, list);
}
void AttributeStepListChain_SetPreviousTarget(RAMReference chain, RAMReference target) {
  if (Index(chain) >= 2) ReplaceEntryAt(chain, kTargetsOffset, Index(chain) - 1, target);
}

// Marks a target to be destroyed with the job; it does not become part of a pair. AddUnique keeps
// a target that is handed in twice from being listed twice.
void AttributeStepListChain_AddDestroyableTarget(RAMReference chain, RAMReference target) {
  if (!Exists(target)) return;
  const RAMReference list = ListIn(chain, kDestroyableOffset, true);
  if (Exists(list)) Send(list, operation_AddUnique, Arguments(target.Value()));
}

// Leaves currentListIndex alone, so a caller that refills the lists has to set it again, as
// SetUpNewChain does.
void AttributeStepListChain_ClearLists(RAMReference chain) {
  for (uint32_t offset : {kListsOffset, kTargetsOffset}) {
    const RAMReference list = ListIn(chain, offset, false);
    // The count is read once, before the popping starts to shrink the list. This drops entries
    // only; step lists and targets themselves live on, since these lists do not own them.
    for (uint32_t n = CountOf(list); n > 0; --n) Send(list, operation_Pop);
  }
  // The targets go one by one, so that one that went already (or that
  // destroying another took with it) is passed over.
  const RAMReference destroyable = ListIn(chain, kDestroyableOffset, false);
  // Each target is taken off the list before it is destroyed, so the list does not keep a
  // reference to it.
  for (uint32_t n = CountOf(destroyable); n > 0; --n) {
    const RAMReference target = Ask(destroyable, operation_Pop);
    if (Exists(target)) Object_Destroy(target);
  }
}

// Clearing comes first and destroys what the previous job marked destroyable. A target for the new
// job must therefore be passed to AddDestroyableTarget after this call, or it would be destroyed
// here.
void AttributeStepListChain_SetUpNewChain(RAMReference chain, RAMReference lists, RAMReference targets) {
  if (!HasFields(chain)) return;
  AttributeStepListChain_ClearLists(chain);
  const RAMReference stepLists = ListIn(chain, kListsOffset, true), targetList = ListIn(chain, kTargetsOffset, true);
  // A single step list takes its target as one entry, even when that target is an object list,
  // which AppendTo would spread into several.
  if (Is(lists, kAttributeStepListClass)) {
    Send(stepLists, operation_AddLast, Arguments(lists.Value()));
    Send(targetList, operation_AddLast, Arguments(targets.Value()));
  } else {
    // Two lists are spread in order: lists A, B with targets x, y give the pairs A with x and B
    // with y. Their lengths should match, since a list without a partner reads its target as nil.
    AppendTo(stepLists, lists);
    AppendTo(targetList, targets);
  }
  AttributeStepListChain_SetCurrentListIndex(chain, 1);
}

RAMReference AttributeStepListChain_SwitchToNextList(RAMReference chain) { return SwitchBy(chain, +1); }
RAMReference AttributeStepListChain_SwitchToPreviousList(RAMReference chain) { return SwitchBy(chain, -1); }

namespace {

using namespace graphics_routines;
using attribute_editors_code_words::AttributeStepListChainCode;

using Getter = RAMReference (*)(RAMReference);
using Setter = void (*)(RAMReference, RAMReference);
// Turns a getter into the routine form the table needs: the receiver arrives as a word and the
// reference goes back as its value.
template <Getter get>
ArgumentWord GetRoutine(ArgumentWord s, A, uint32_t) {
  return get(Ref(s)).Value();
}
template <Setter set>
ArgumentWord SetRoutine(ArgumentWord s, A a, uint32_t) {
  set(Ref(s), Ref(a.words[0]));
  // Setters have no answer, so the routine gives 0.
  return 0;
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_AddDestroyableTarget.Value(), AttributeStepListChainCode(0),
     SetRoutine<AttributeStepListChain_AddDestroyableTarget>},
    {operation_NextList.Value(), AttributeStepListChainCode(1), GetRoutine<AttributeStepListChain_NextList>},
    {operation_SetNextList.Value(), AttributeStepListChainCode(2), SetRoutine<AttributeStepListChain_SetNextList>},
    {operation_PreviousList.Value(), AttributeStepListChainCode(3), GetRoutine<AttributeStepListChain_PreviousList>},
    {operation_SetPreviousList.Value(), AttributeStepListChainCode(4),
     SetRoutine<AttributeStepListChain_SetPreviousList>},
    {operation_CurrentStepList.Value(), AttributeStepListChainCode(5),
     GetRoutine<AttributeStepListChain_CurrentStepList>},
    {operation_SetCurrentStepList.Value(), AttributeStepListChainCode(6),
     SetRoutine<AttributeStepListChain_SetCurrentStepList>},
    {operation_CurrentEditTarget.Value(), AttributeStepListChainCode(7),
     GetRoutine<AttributeStepListChain_CurrentEditTarget>},
    {operation_SetCurrentEditTarget.Value(), AttributeStepListChainCode(8),
     SetRoutine<AttributeStepListChain_SetCurrentEditTarget>},
    {operation_SwitchToNextList.Value(), AttributeStepListChainCode(9),
     GetRoutine<AttributeStepListChain_SwitchToNextList>},
    {operation_SwitchToPreviousList.Value(), AttributeStepListChainCode(10),
     GetRoutine<AttributeStepListChain_SwitchToPreviousList>},
    {operation_NextTarget.Value(), AttributeStepListChainCode(11), GetRoutine<AttributeStepListChain_NextTarget>},
    {operation_SetNextTarget.Value(), AttributeStepListChainCode(12),
     SetRoutine<AttributeStepListChain_SetNextTarget>},
    {operation_ClearLists.Value(), AttributeStepListChainCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeStepListChain_ClearLists(Ref(s));
       return 0;
     }},
    {operation_PreviousTarget.Value(), AttributeStepListChainCode(14),
     GetRoutine<AttributeStepListChain_PreviousTarget>},
    {operation_SetPreviousTarget.Value(), AttributeStepListChainCode(15),
     SetRoutine<AttributeStepListChain_SetPreviousTarget>},
    {operation_SetUpNewChain.Value(), AttributeStepListChainCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeStepListChain_SetUpNewChain(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
};

// Derived from kOperations, so the order of that table decides the order of the methods.
constexpr auto kMethods = MethodsOf(kOperations);

// Pairs each code word with a readable name. The numbers have to match those in kOperations, so an
// entry added there needs its line here.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"AttributeStepListChain_AddDestroyableTarget", AttributeStepListChainCode(0)},
    {"AttributeStepListChain_NextList", AttributeStepListChainCode(1)},
    {"AttributeStepListChain_SetNextList", AttributeStepListChainCode(2)},
    {"AttributeStepListChain_PreviousList", AttributeStepListChainCode(3)},
    {"AttributeStepListChain_SetPreviousList", AttributeStepListChainCode(4)},
    {"AttributeStepListChain_CurrentStepList", AttributeStepListChainCode(5)},
    {"AttributeStepListChain_SetCurrentStepList", AttributeStepListChainCode(6)},
    {"AttributeStepListChain_CurrentEditTarget", AttributeStepListChainCode(7)},
    {"AttributeStepListChain_SetCurrentEditTarget", AttributeStepListChainCode(8)},
    {"AttributeStepListChain_SwitchToNextList", AttributeStepListChainCode(9)},
    {"AttributeStepListChain_SwitchToPreviousList", AttributeStepListChainCode(10)},
    {"AttributeStepListChain_NextTarget", AttributeStepListChainCode(11)},
    {"AttributeStepListChain_SetNextTarget", AttributeStepListChainCode(12)},
    {"AttributeStepListChain_ClearLists", AttributeStepListChainCode(13)},
    {"AttributeStepListChain_PreviousTarget", AttributeStepListChainCode(14)},
    {"AttributeStepListChain_SetPreviousTarget", AttributeStepListChainCode(15)},
    {"AttributeStepListChain_SetUpNewChain", AttributeStepListChainCode(16)},
};

// Publishes the global under its name, tied to the address of the variable itself.
const ImageIndexical kIndexicals[] = {
    {"iAttributeStepListChain", &iAttributeStepListChain},
};

}  // namespace

std::span<const SystemMethod> AttributeStepListChainOperations() { return kMethods; }

// Registers the routines, their names and the indexical; the chain's operations rely on this
// having run.
void EnterAttributeStepListChainRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
