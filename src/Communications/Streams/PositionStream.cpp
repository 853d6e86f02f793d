/*
 * Counts bytes as they pass to or from a target stream, and forwards opening, closing and flushing
 * to it. Calls to the target go through the object dispatcher. Truncation and the length check are
 * dispatched on the stream itself, so a subclass's own SetLength and Length take part.
 */
#include "Communications/Streams/PositionStream.h"

#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

using namespace position_stream_fields;

namespace {

RAMReference Target(RAMReference self) { return ReadReferenceField(self, kTarget); }

}  // namespace

uint32_t PositionStream_Read(RAMReference self, uint8_t* bytes, uint32_t count) {
  const RAMReference target = Target(self);
  const uint32_t n = target.IsNil() ? count
                                    : uint32_t(ObjectMethod(target.Value(), kStreamReadOperation,
                                                            Arguments(HostWord(bytes), count)));
  // The answered count moves the position, not the count asked for: 100 asked and 30 answered adds
  // 30. The length is left alone.
  WriteWordField(self, kPosition, ReadWordField(self, kPosition) + n);
  return n;
}

void PositionStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count) {
  const RAMReference target = Target(self);
  if (!target.IsNil()) ObjectMethod(target.Value(), kStreamWriteOperation, Arguments(HostWord(bytes), count));
  // Writing inside the stream leaves the length: 5 bytes at position 10 of 50 give position 15,
  // and 50 stays.
  const uint32_t position = ReadWordField(self, kPosition) + count;
  WriteWordField(self, kPosition, position);
  if (position > ReadWordField(self, kLength)) WriteWordField(self, kLength, position);
}

void PositionStream_Open(RAMReference self, uint32_t parameter, bool truncate) {
  // This comes before the position is reset and the target opened. The length field is not written
  // here but left to SetLength.
  if (truncate) ObjectMethod(self.Value(), kStreamSetLengthOperation, Arguments(0u));
  WriteWordField(self, kPosition, 0);
  const RAMReference target = Target(self);
  if (!target.IsNil()) ObjectMethod(target.Value(), kStreamOpenOperation, Arguments(parameter, truncate ? 1u : 0u));
}

void PositionStream_SetPosition(RAMReference self, uint32_t position) {
  if (position > uint32_t(ObjectMethod(self.Value(), kStreamLengthOperation))) Fail(iStreamError);
  WriteWordField(self, kPosition, position);
}

void Stream_Close(RAMReference self) {
  const RAMReference target = Target(self);
  if (!target.IsNil()) ObjectMethod(target.Value(), kStreamCloseOperation);
}

void Stream_Flush(RAMReference self) {
  const RAMReference target = Target(self);
  if (!target.IsNil()) ObjectMethod(target.Value(), kStreamFlushOperation);
}
