/*
 * Presents a range of the board's memory as a stream for a reader. The object holds only the
 * address and length of the range; each call of DoSeekReader copies the next piece into the
 * reader's window, either going on from the window's end or after a jump to another position. The
 * source bytes are read at refill time, so the range must keep its contents until it has been
 * read.
 */
#include "Communications/Streams/MemoryReader.h"

#include <algorithm>

#include "Communications/Streams/StreamCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

using namespace memory_reader_fields;

RAMReference NewMemoryReader(Board::Address address, uint32_t count, RAMReference near) {
  const RAMReference reader =
      near.IsNil() ? Object_NewTransient(kMemoryReaderClass, 0) : Object_NewNear(kMemoryReaderClass, near, 0);
  WriteWordField(reader, kSourceAddress, address.Value());
  WriteWordField(reader, kSourceCount, count);
  return reader;
}

uint32_t MemoryReader_DoSeekReader(RAMReference self, uint32_t position) {
  const uint32_t sourceCount = ReadWordField(self, kSourceCount);
  // A position equal to the window's end is ordinary reading on; any other is a seek, which only a
  // seekable reader allows. A seek past the end is clamped: 600 in a source of 500 becomes 500 and
  // reports the end of data.
  if (position != ReadWordField(self, reader_fields::kHighPosition)) {
    if (ReadBitField(self, reader_fields::kFlags, reader_fields::kSeekableBit) == 0) Fail(iStreamError);
    position = std::min(position, sourceCount);
    WriteWordField(self, reader_fields::kHighPosition, position);
  }
  // All three positions are now equal, so the window is empty if the end is reported next.
  WriteWordField(self, reader_fields::kCurrentPosition, position);
  WriteWordField(self, reader_fields::kLowPosition, position);
  if (position >= sourceCount) return kReaderEndOfData;
  // The test above keeps this subtraction from wrapping. With 500 source bytes and a 240-byte
  // buffer, positions 0, 240 and 480 get 240, 240 and 20 bytes.
  const uint32_t count = std::min(sourceCount - position, kReaderBufferBytes);
  uint8_t bytes[kReaderBufferBytes];
  Board::ReadBytes(Board::Address(ReadWordField(self, kSourceAddress)) + position, bytes, count);
  Reader_SetWindow(self, position, bytes, count);
  return kReaderFilled;
}

namespace {

using namespace native_routine_table;
using stream_code_words::kMemoryReaderFirst;

const Routine kRoutines[] = {
    {kMemoryReaderFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MemoryReader_DoSeekReader(Ref(s), W(a.words[0])); }},
    {kMemoryReaderFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Reader_Init(Ref(s), a.words[0]);
       // Without this flag DoSeekReader would fail for any position other than the window's end.
       Reader_SetSeekable(Ref(s), true);
       return 0;
     }},
    {kMemoryReaderFirst + 2,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return NewMemoryReader(Board::Address(W(a.words[0])), W(a.words[1]), Ref(a.words[2])).Value();
     }},
};
const RoutineName kRoutineNames[] = {
    {"MemoryReader_DoSeekReader", kMemoryReaderFirst + 0},
    {"MemoryReader_Init", kMemoryReaderFirst + 1},
    {"MemoryReader_NewMemoryReader", kMemoryReaderFirst + 2},
};
constexpr SystemMethod kOperations[] = {
    {kDoSeekReaderOperation.Value(), kNativeMethodKind, kMemoryReaderFirst + 0},
    {kInitOperation.Value(), kNativeMethodKind, kMemoryReaderFirst + 1},
};

}  // namespace

std::span<const SystemMethod> MemoryReaderOperations() { return kOperations; }

void InstallMemoryReaderRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
