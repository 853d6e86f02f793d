/*
 * Gives the mixin's default answers from one method table. The same table and first slot number
 * feed both the entries handed out and the routines installed, so a row added or moved changes
 * both together.
 */
#include "Applications/Storeroom/PurgeableItemsProxy.h"

#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "SystemNumbers.h"

using namespace low_memory_code_words;

// Goes through the dispatcher, so an IsEqual of the proxy's own class decides. The low byte alone
// carries the answer: 0x100 would count as no.
bool PurgeableItemsProxy_RepresentsSameContents(RAMReference self, RAMReference other) {
  return (ObjectMethod(self.Value(), operation_IsEqual, Arguments(other.Value())) & 0xFF) != 0;
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_BelongsToPackage.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PurgeableItemsProxy_BelongsToPackage"},
    {operation_PristineOnly.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PurgeableItemsProxy_PristineOnly"},
    {operation_RepresentsSameContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PurgeableItemsProxy_RepresentsSameContents(Ref(s), Ref(a.words[0]));
     },
     "PurgeableItemsProxy_RepresentsSameContents"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPurgeableItemsProxyFirst);

}  // namespace

std::span<const SystemMethod> PurgeableItemsProxyOperations() { return kEntries; }
void InstallPurgeableItemsProxyRoutines() { InstallMethods(kMethods, kPurgeableItemsProxyFirst); }
