/*
 * Totals the byte counts of the writes it receives: the native routine registered here takes the
 * count from a Write call and adds it to the object's length field, the only state it touches.
 */
#include "Communications/Streams/CountStream.h"

#include "Communications/Streams/StreamCodeWords.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace count_stream_fields;

void CountStream_Write(RAMReference self, uint32_t count) {
  WriteWordField(self, kLength, ReadWordField(self, kLength) + count);
}

namespace {

using namespace native_routine_table;
using stream_code_words::kCountStreamFirst;

// The count is the second argument word; the first, where a stream write passes its bytes, is
// never looked at.
const Routine kRoutines[] = {
    {kCountStreamFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CountStream_Write(Ref(s), W(a.words[1])), 0; }},
};
const RoutineName kRoutineNames[] = {
    {"CountStream_Write", kCountStreamFirst + 0},
};
constexpr SystemMethod kOperations[] = {
    {kStreamWriteOperation.Value(), kNativeMethodKind, kCountStreamFirst + 0},
};

}  // namespace

std::span<const SystemMethod> CountStreamOperations() { return kOperations; }

void InstallCountStreamRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
