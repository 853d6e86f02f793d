#include "Underpinnings/ObjectFramework/ExtraListFormat.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

using L = ObjectExtraListFormat;

constexpr uint32_t Pack(const L& format) {
  return (format.classSpecificBits & L::classSpecificBitsMask) << L::classSpecificBitsPos |
         (format.wordsFormat & L::wordsFormatMask) << L::wordsFormatPos | (format.numElements & L::numElementsMask);
}

// The extra-list header lies just before what PeekExtraList answers.
constexpr uint32_t kHeaderSize = 4;

}  // namespace

void Object_ExtraListFormat(RAMReference object, ObjectExtraListFormat& format) {
  Address list = Object_PeekExtraList(object);
  format = list.IsNil() ? L() : L::Unpack(Board::Load32(list - kHeaderSize));
}

void Object_SetExtraListFormat(RAMReference object, const ObjectExtraListFormat& format) {
  bool isList = !Object_PeekExtraList(object).IsNil();
  TAVEL_CHECK_TEXT(isList, "ExtraIsList(self)");
  if (!isList) return;
  TAVEL_CHECK_TEXT(format.wordsFormat <= L::wordsFormatMask, "format->wordsFormat <= extraListWordsFormatMask");
  TAVEL_CHECK_TEXT(format.classSpecificBits <= L::classSpecificBitsMask,
                   "format->classSpecificBits <= extraListClassSpecificBitsMask");
  if constexpr (kSimulatorBuild) {
    uint64_t extra = Object_ExtraSize(object);
    switch (ExtraListElementSize(format.wordsFormat)) {
      case 2: TAVEL_CHECK_TEXT(extra >= uint64_t(format.numElements) * 2, "ExtraSize(self) >= format->numElements * 2"); break;
      case 4: TAVEL_CHECK_TEXT(extra >= uint64_t(format.numElements) * 4, "ExtraSize(self) >= format->numElements * 4"); break;
      case 8: TAVEL_CHECK_TEXT(extra >= uint64_t(format.numElements) * 8, "ExtraSize(self) >= format->numElements * 8"); break;
      default: ReportFailedCheck(__FILE__, __LINE__, "illegal word format in SetExtraListFormat");
    }
  }
  Address list = Object_BeginModifyExtra(object);
  Board::Store32(list - kHeaderSize, Pack(format));
  Object_EndModifyExtra(object);
}

bool Object_ObjectFormat(RAMReference object, ObjectWordsFormat& format) {
  Object_FixedFormat(Object_ClassNumberOfObject(object), format.fixedFormat);
  return Object_ExtraFormat(object, format.extraFormat);
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {SystemRoutineCode::kObject_ExtraListFormat,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       Object_ExtraListFormat(Ref(object), *reinterpret_cast<ObjectExtraListFormat*>(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kObject_SetExtraListFormat,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       Object_SetExtraListFormat(Ref(object), *reinterpret_cast<const ObjectExtraListFormat*>(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kObject_ObjectFormat,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       return Object_ObjectFormat(Ref(object), *reinterpret_cast<ObjectWordsFormat*>(a.words[0]));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_ExtraListFormat", SystemRoutineCode::kObject_ExtraListFormat},
    {"Object_SetExtraListFormat", SystemRoutineCode::kObject_SetExtraListFormat},
    {"Object_ObjectFormat", SystemRoutineCode::kObject_ObjectFormat},
};

}  // namespace

void InstallExtraListFormatRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
