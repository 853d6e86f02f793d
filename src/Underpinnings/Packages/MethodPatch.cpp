#include "Underpinnings/Packages/MethodPatch.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/MethodList.h"

Address RealSearchPatchedMethodList(ClassNumber classNumber, uint32_t operation, bool isClassOperation) {
  const PatchedClassList& list = isClassOperation ? classesWithPatchedClassMethods : classesWithPatchedObjectMethods;
  if (list.count == 0 || list.classEntry.IsNil()) return kNilAddress;
  // The scan stops at the sentinel, and in any case after count entries.
  for (uint32_t i = 0; i < list.count; ++i) {
    Address entry = list.classEntry + kPatchedClassEntrySize * i;
    uint32_t patchedClass = Board::Load32(entry);
    if (patchedClass < classNumber.Value()) continue;
    if (patchedClass != classNumber.Value()) return kNilAddress;
    Address methods(Board::Load32(entry + 4));
    if (methods.IsNil()) return kNilAddress;
    return SearchMethodList(MethodData(methods), operation);
  }
  return kNilAddress;
}

ArgumentWord SearchPatchedMethodListRoutine(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t) {
  return RealSearchPatchedMethodList(ClassNumber(uint32_t(classNumber)), uint32_t(arguments.words[0]),
                                     arguments.words[1] != 0)
      .Value();
}

void InstallPatchedMethodSearch() {
  NativeCodeTable::RegisterSystemRoutine(DispatcherCode::kSearchPatchedMethodList, &SearchPatchedMethodListRoutine);
}
