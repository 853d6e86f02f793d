/*
 * Keeps iMasterWasteLists in step with the life of the waste lists: Init adds the object and
 * Finalize takes it out. MemoryWindow.cpp walks that list to find waste for a cluster and to
 * suggest what can be destroyed.
 */
#include "Testing/MemoryWindow/MasterWasteList.h"

#include "Testing/MemoryWindow/MemoryWindow.h"
#include "Testing/MemoryWindow/MemoryWindowCodeWords.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

using namespace memory_window_code_words;

namespace {

using namespace native_routine_table;

constexpr ClassNumber kMasterWasteListClass = MasterWasteList_;

const NamedMethod kMethods[] = {
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited part is set up before other objects are handed a reference to this one.
       InheritedObjectMethod(kMasterWasteListClass, s, operation_Init, a);
       if (Exists(iMasterWasteLists)) Send(iMasterWasteLists, operation_AddLast, s);
       // Transient waste gets no reinstall entry; for the rest, one is made only if package
       // contents are found.
       if (!Object_NearTransient(Ref(s))) {
         const RAMReference contents = PackageContentsOf(Ref(s));
         if (Exists(contents)) Send(contents, operation_SetUpReinstallEntry, s, iMemoryWindow.Value());
       }
       return 0;
     },
     "MasterWasteList_Init"},
    {operation_Finalize.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Leaves the shared list before the inherited Finalize runs, while the object is still
       // whole.
       if (Exists(iMasterWasteLists)) Send(iMasterWasteLists, operation_Remove, s);
       return InheritedObjectMethod(kMasterWasteListClass, s, operation_Finalize, a);
     },
     "MasterWasteList_Finalize"},
};
constexpr auto kEntries = MethodEntries(kMethods, kMasterWasteListFirst);

}  // namespace

std::span<const SystemMethod> MasterWasteListOperations() { return kEntries; }
void InstallMasterWasteListRoutines() { InstallMethods(kMethods, kMasterWasteListFirst); }
