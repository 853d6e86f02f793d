/*
 * Moves a writer's buffered bytes to the end of a text object. Writer does the buffering and calls
 * DoSeekWriter when the buffer is full and DoFlushWriter on a flush or close; both arrive at
 * TextWriter_Drain, which appends what is held and empties the buffer. The text is kept in a field
 * of this class, apart from the stream's own target.
 */
#include "Communications/Streams/TextWriter.h"

#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "Communications/Streams/StreamCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The creation parameter is the text's reference word itself, not the address of a record as for
// the text reader.
RAMReference NewTextWriter(RAMReference text) { return Object_NewTransient(kTextWriterClass, text.Value()); }

void TextWriter_Drain(RAMReference self) {
  // A host copy, so no pointer into the buffer object is held while the text grows.
  const std::vector<uint8_t> bytes = Writer_PendingBytes(self);
  const RAMReference text = ReadReferenceField(self, kTextWriterTargetText);
  if (!bytes.empty() && !text.IsNil()) {
    // The bytes are unsigned, so widening keeps the value: 0xE9 becomes 0x00E9.
    const std::u16string characters(bytes.begin(), bytes.end());
    AppendCharacters(text, characters.data(), uint32_t(characters.size()));
  }
  // Keeping from current keeps nothing and makes the whole buffer free: low 0, current 240 becomes
  // low 240, high 480. It runs for a nil text too; the bytes are then discarded, but the writer
  // still finds room.
  Writer_KeepFrom(self, ReadWordField(self, writer_fields::kCurrent));
}

namespace {

using namespace native_routine_table;
using stream_code_words::kTextWriterFirst;

const Routine kRoutines[] = {
    {kTextWriterFirst + 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextWriter_Drain(Ref(s)), 0; }},
    {kTextWriterFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Writer_Init(Ref(s), a.words[0]);
       // Writer_Init has already opened the writer by now, but no byte has been put, so no drain
       // has needed this field yet.
       WriteReferenceField(Ref(s), kTextWriterTargetText, Ref(a.words[0]));
       return 0;
     }},
};
// Seek and flush share a code word because the drain ignores the position it is given: text is
// only ever appended.
const RoutineName kRoutineNames[] = {
    {"TextWriter_DoSeekWriter", kTextWriterFirst + 0},
    {"TextWriter_DoFlushWriter", kTextWriterFirst + 0},
    {"TextWriter_Init", kTextWriterFirst + 1},
};
constexpr SystemMethod kOperations[] = {
    {kInitOperation.Value(), kNativeMethodKind, kTextWriterFirst + 1},
    {kDoFlushWriterOperation.Value(), kNativeMethodKind, kTextWriterFirst + 0},
    {kDoSeekWriterOperation.Value(), kNativeMethodKind, kTextWriterFirst + 0},
};

}  // namespace

std::span<const SystemMethod> TextWriterOperations() { return kOperations; }

void InstallTextWriterRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
