#include "BuildingBlocks/Searching/CanBeSearchResult.h"

#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr CodeWord kDoneListingSearchResultCode = SystemCode(6294);

const SystemMethod kOperations[] = {
    {kDoneListingSearchResultOperation.Value(), kNativeMethodKind, kDoneListingSearchResultCode}};

}  // namespace

std::span<const SystemMethod> CanBeSearchResultOperations() { return kOperations; }

void InstallCanBeSearchResultRoutines() {
  // Nothing is held by the mixin itself.
  NativeCodeTable::RegisterSystemRoutine(kDoneListingSearchResultCode,
                                         [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
  NativeCodeTable::RegisterRoutineName("CanBeSearchResult_DoneListingSearchResult", kDoneListingSearchResultCode);
}
