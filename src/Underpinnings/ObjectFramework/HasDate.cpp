#include "Underpinnings/ObjectFramework/HasDate.h"

#include "Underpinnings/ObjectFramework/ClassObject.h"  // kInitOperation
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

template <class... Values>
uint32_t Send(RAMReference object, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(values...)));
}

int32_t ReadDate() { return int32_t(uint32_t(Intrinsic(kUniversalDateClockIntrinsic))); }

}  // namespace

UniversalStamp ReadUniversalStamp() {
  UniversalStamp stamp;
  int32_t after = ReadDate();
  do {
    stamp.date = after;
    stamp.time = uint32_t(Intrinsic(kUniversalTimeClockIntrinsic));
    after = ReadDate();
  } while (after != stamp.date);
  return stamp;
}

void HasDate_Timestamp(RAMReference self) {
  const UniversalStamp stamp = ReadUniversalStamp();
  if (Send(self, kDateCreatedOperation) == 0) {
    Send(self, kSetDateCreatedOperation, uint32_t(stamp.date));
    Send(self, kSetTimeCreatedOperation, stamp.time);
  }
  Send(self, kSetDateModifiedOperation, uint32_t(stamp.date));
  Send(self, kSetTimeModifiedOperation, stamp.time);
}

void HasDate_Init(RAMReference self) {
  // The parameters were meant for the class that mixes the dates in.
  InheritedObjectMethod(kHasDateClass, self.Value(), kInitOperation, Arguments(0));
  Send(self, kTimestampOperation);
}

void StampHasDateWordsAtFieldStart(RAMReference object) {
  if (!Object_HasObject(object.Value())) return;
  // Read before the object is opened: the clock may dispatch.
  const UniversalStamp stamp = ReadUniversalStamp();
  const HasDateFields fields(BeginModifyFlavor(object));
  fields.SetModified(stamp.date, stamp.time);
  if (fields.DateCreated() == 0) fields.SetCreated(stamp.date, stamp.time);
  Object_EndModifyFields(object);
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {SystemRoutineCode::kHasDate_Timestamp,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       HasDate_Timestamp(Ref(self));
       return 0;
     }},
    {SystemRoutineCode::kHasDate_Init,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       HasDate_Init(Ref(self));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"HasDate_Timestamp", SystemRoutineCode::kHasDate_Timestamp},
    {"HasDate_Init", SystemRoutineCode::kHasDate_Init},
};

}  // namespace

void InstallHasDateRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
