#include "Underpinnings/Kernel/DataList.h"

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

void DataList_Init(RAMReference self, const NewDataListParameters* parameters) {
  uint32_t stride = parameters != nullptr ? parameters->stride : 1;
  if (stride == 0) Fail(iCannotUseParameters);
  // The stride is set before anything asks for it; a stale cache entry for
  // this reference would hide it.
  WriteWordField(self, kDataListStrideOffset, stride);
  ForgetFixedListStride(self);
  NewFixedListParameters inherited{parameters != nullptr ? parameters->initialEntries : 0};
  InheritedObjectMethod(kDataListClass, self.Value(), kInitOperation,
                        Arguments(parameters != nullptr ? &inherited : nullptr));
}

uint32_t EarlyDataListCount(EarlyVolumeProxy& volume, RAMReference list) {
  return EarlyFixedListCount(volume, list, kDataListFixedSize);
}

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"DataList_InitialListWordFormat", NumberListCode(kDataListRoutines, kListWordFormatSlot)},
    {"DataList_Init", NumberListCode(kDataListRoutines, kListOwnSlot)},
};

}  // namespace

void InstallDataListRoutines() {
  using namespace SystemRoutineCode;
  // Stride is the field's getter; only the format and Init are routines.
  NativeCodeTable::RegisterSystemRoutine(NumberListCode(kDataListRoutines, kListWordFormatSlot),
                                         &typed_list_detail::AnswerConstant<0>);
  NativeCodeTable::RegisterSystemRoutine(
      NumberListCode(kDataListRoutines, kListOwnSlot), [](ArgumentWord self, const ArgumentWords& a, uint32_t) {
        // -1 (a script's word or a native one) asks for no parameters.
        const auto* parameters = reinterpret_cast<const NewDataListParameters*>(a.words[0]);
        if (a.words[0] == ArgumentWord(-1) || a.words[0] == 0xFFFFFFFFu) parameters = nullptr;
        DataList_Init(RAMReference(uint32_t(self)), parameters);
        return ArgumentWord(0);
      });
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
