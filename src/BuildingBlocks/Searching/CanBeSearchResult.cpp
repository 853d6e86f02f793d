/*
 * Gives the search result mixin its two default operations, both doing nothing and returning 0.
 * The operation table and the registered routines meet only through the shared code words, so each
 * pair must use the same constant.
 */
#include "BuildingBlocks/Searching/CanBeSearchResult.h"

#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// CanBeSearched's code words begin at 6290, which leaves it 6290 to 6293 before this one.
constexpr CodeWord kDoneListingSearchResultCode = SystemCode(6294);
constexpr CodeWord kDisplaySearchResultCode = SystemCode(43704);

// The entries stand in ascending operation number, 0xc25 before 0xc26, though the routines are
// registered in the other order.
const SystemMethod kOperations[] = {
    {kDisplaySearchResultOperation.Value(), kNativeMethodKind, kDisplaySearchResultCode},
    {kDoneListingSearchResultOperation.Value(), kNativeMethodKind, kDoneListingSearchResultCode}};

}  // namespace

std::span<const SystemMethod> CanBeSearchResultOperations() { return kOperations; }

void InstallCanBeSearchResultRoutines() {
  // Nothing is held by the mixin itself.
  NativeCodeTable::RegisterSystemRoutine(kDoneListingSearchResultCode,
                                         [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
  NativeCodeTable::RegisterRoutineName("CanBeSearchResult_DoneListingSearchResult", kDoneListingSearchResultCode);
  NativeCodeTable::RegisterSystemRoutine(kDisplaySearchResultCode,
                                         [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
  NativeCodeTable::RegisterRoutineName("CanBeSearchResult_DisplaySearchResult", kDisplaySearchResultCode);
}
