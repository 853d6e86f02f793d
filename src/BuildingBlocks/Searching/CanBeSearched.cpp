/*
 * Walks the subviews of a viewable and reports to the searching window what it finds there.
 * SearchSubviews puts window and criteria in one record, and the view system's shallow walk calls
 * SearchSubview with that record for each direct subview. SearchSubview starts a further shallow
 * walk for the subviews below, so the two helpers recurse through the dispatcher. The operation
 * and the intrinsic are two entrances to the same walk.
 */
#include "BuildingBlocks/Searching/CanBeSearched.h"

#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using SubviewFunction = uint32_t (*)(RAMReference view, void* parameter);

// The searching module's code words: CanBeSearched's from 6290,
// CanBeSearchResult's from 6294.
constexpr CodeWord CanBeSearchedCode(uint32_t slot) { return SystemCode(6290) + slot; }

// Declared ahead because EachDirectSubview passes this function as the callback, and the function
// itself calls EachDirectSubview.
uint32_t SearchSubview(RAMReference view, void* parameter);

uint32_t EachDirectSubview(RAMReference viewable, SearchSubviewParameters* parameters) {
  return uint32_t(ObjectMethod(viewable.Value(), kShallowEachSubviewOperation,
                               Arguments(HostWord(SubviewFunction(SearchSubview)), parameters)));
}

uint32_t SearchSubview(RAMReference view, void* parameter) {
  auto* p = static_cast<SearchSubviewParameters*>(parameter);
  // This test must come before the match: a searchable subview is handed over once, as a
  // candidate, and is not also added as a result.
  if (Object_Implements(view, kCanBeSearchedClass)) {
    ObjectMethod(p->searchingWindow.Value(), kAddSearchCandidateOperation, Arguments(view.Value()));
    return 0;
  }
  // Only the low byte of the answer is the boolean; an answer of 0x100 counts as no match.
  if ((ObjectMethod(view.Value(), kMatchTextOrImageOperation, Arguments(p->searchCriteria.Value())) & 0xFF) != 0)
    ObjectMethod(p->searchingWindow.Value(), kAddSearchResultOperation, Arguments(view.Value()));
  // The nested walk's answer is dropped and 0 returned, so the walk goes on to the next sibling.
  EachDirectSubview(view, p);
  return 0;
}

}  // namespace

void SearchSubviews(RAMReference viewable, RAMReference criteria, RAMReference window) {
  // The record lives in this frame and is passed by pointer through the whole recursion, so it is
  // valid only until this function returns.
  SearchSubviewParameters parameters{window, criteria};
  const uint32_t stopped = EachDirectSubview(viewable, &parameters);
  if constexpr (kSimulatorBuild) {
    if (stopped != 0) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugWarning("((ShallowEachSubview(viewable, SearchSubview, &parameters))) == (0)");
    }
  }
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

const NativeRoutine kSearchForObject = [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
  SearchSubviews(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
  return 0;
};
const NativeRoutine kSearchSubviews = [](ArgumentWord viewable, A a, uint32_t) -> ArgumentWord {
  SearchSubviews(Ref(viewable), Ref(a.words[0]), Ref(a.words[1]));
  return 0;
};

const SystemMethod kOperations[] = {{kSearchForObjectOperation.Value(), kNativeMethodKind, CanBeSearchedCode(0)}};
// Slot 1 here and slot 0 above must agree with the slots used when the routines are registered.
const SearchingIntrinsic kIntrinsics[] = {{kSearchSubviewsIntrinsic.Value(), CanBeSearchedCode(1)}};

}  // namespace

std::span<const SystemMethod> CanBeSearchedOperations() { return kOperations; }
std::span<const SearchingIntrinsic> CanBeSearchedIntrinsics() { return kIntrinsics; }

void InstallCanBeSearchedRoutines() {
  NativeCodeTable::RegisterSystemRoutine(CanBeSearchedCode(0), kSearchForObject);
  NativeCodeTable::RegisterSystemRoutine(CanBeSearchedCode(1), kSearchSubviews);
  NativeCodeTable::RegisterRoutineName("CanBeSearched_SearchForObject", CanBeSearchedCode(0));
}
