#include "Underpinnings/Packages/MethodPatch.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/MethodList.h"

Address RealSearchPatchedMethodList(ClassNumber classNumber, uint32_t operation, bool isClassOperation) {
  PatchedClassList list = isClassOperation ? PatchedClassMethods() : PatchedObjectMethods();
  if (list.IsNil() || list.Count() == 0 || list.ClassEntry().IsNil()) return kNilAddress;
  // The scan stops at the sentinel, and in any case after count entries.
  uint32_t count = list.Count();
  Address classEntry = list.ClassEntry();
  for (uint32_t i = 0; i < count; ++i) {
    Address entry = classEntry + kPatchedClassEntrySize * i;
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
