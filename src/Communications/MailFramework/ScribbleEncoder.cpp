/*
 * Writes a scribble out as a mail part and registers the three encoder methods involved.
 * ContentTypeForPart builds the label, and EncodePart sends a fixed header followed by up to two
 * blocks whose sizes that header has already announced. Both ask CardOf whether the ink lies on a
 * card: the answer picks the location parameter in the one and the shift of the origin in the
 * other. The blocks pass through a locked buffer in simulated memory and from there in small
 * pieces to the stream.
 */
#include "Communications/MailFramework/ScribbleEncoder.h"

#include <algorithm>

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/ScribbleImage.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "SystemNumbers.h"

namespace {

RAMReference Answer(ArgumentWord word) { return RAMReference(uint32_t(word)); }

// The bytes stand in host memory and their pointer travels as an argument word; data at a
// simulated address goes through WriteFrom instead.
void Write(RAMReference stream, const uint8_t* bytes, uint32_t count) {
  ObjectMethod(stream.Value(), kStreamWriteOperation, Arguments(HostWord(bytes), count));
}

// Writes `count` bytes that stand at a simulated address.
void WriteFrom(RAMReference stream, Address from, uint32_t count) {
  // Simulated memory is read a byte at a time into this host buffer, so a block of 600 bytes
  // leaves as writes of 256, 256 and 88. A count of zero writes nothing.
  uint8_t piece[256];
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min<uint32_t>(count - done, sizeof piece);
    for (uint32_t i = 0; i < n; ++i) piece[i] = Board::Load8(from + (done + i));
    Write(stream, piece, n);
    done += n;
  }
}

// The card the scribble lies on, or nil.
RAMReference CardOf(RAMReference scribble) {
  // Only the direct superview counts: ink inside another view that itself lies on a card is taken
  // as not on a card.
  const RAMReference superview = Answer(ObjectMethod(scribble.Value(), operation_Superview));
  return !superview.IsNil() && Object_Implements(superview, kTelecardClass) ? superview : nilObject;
}

// A locked buffer for the time of one write; destroyed whatever happens.
template <typename Fill>
void WriteThroughLockedBuffer(RAMReference stream, uint32_t size, Fill&& fill) {
  const Address buffer = NewLockedBuffer(size);
  // Try hands the failure back instead of letting it pass, so the buffer is released first and the
  // same failure then goes on to the caller. Nil means that both the fill and the write succeeded.
  const RAMReference failed = Try([&] {
    fill(buffer);
    WriteFrom(stream, buffer, size);
  });
  DestroyLockedBuffer(buffer);
  if (!failed.IsNil()) Fail(failed);
}

}  // namespace

bool ScribbleEncoder_CanEncodePart(RAMReference part) {
  // The class number must be equal, so an object whose class has another number is refused even if
  // it is derived from the scribble class.
  return !part.IsNil() && Object_ClassNumberOfObject(part) == kScribbleClass;
}

RAMReference ScribbleEncoder_ContentTypeForPart(RAMReference scribble) {
  // EncodePart repeats this CardOf test for the origin, so the scribble must not change its
  // superview between the two calls, or label and origin would disagree.
  return NewContentTypeLabel("image", "X-Orvik-Tavel-Scribble",
                             CardOf(scribble).IsNil() ? "location = other" : "location = telecard");
}

void ScribbleEncoder_EncodePart(RAMReference scribble, RAMReference stream) {
  ScribbleImageHeader header;
  ObjectMethod(scribble.Value(), operation_RelativeOrigin, Arguments(HostWord(&header.origin)));
  if (const RAMReference card = CardOf(scribble); !card.IsNil()) {
    Dot size;
    ObjectMethod(card.Value(), operation_ContentSize, Arguments(HostWord(&size)));
    // Ink off a card keeps its relative origin unchanged. On a card 301 wide, an h of 10 is sent
    // as 10 + 150 = 160.
    header.origin = ShiftedByHalf(header.origin, size, +1);
  }
  const RAMReference style = Answer(ObjectMethod(scribble.Value(), operation_LineStyle));
  // Both sizes are settled before anything is written, because the header goes first and the
  // blocks after it must have exactly these lengths.
  header.scribbleDataSize = uint32_t(ObjectMethod(scribble.Value(), operation_ScribbleDataSize));
  // A scribble without a line style announces an empty nib, which also keeps the nib copy below
  // from touching a nil style.
  header.nibDataSize = style.IsNil() ? 0 : Object_ExtraSize(style);
  header.color = uint32_t(ObjectMethod(scribble.Value(), operation_PartColor, Arguments(kLinePartColor)));
  header.lineWidth = int32_t(uint32_t(ObjectMethod(scribble.Value(), operation_LineWidth)));
  header.lineHeight = int32_t(uint32_t(ObjectMethod(scribble.Value(), operation_LineHeight)));
  const auto bytes = header.Bytes();
  Write(stream, bytes.data(), ScribbleImageHeader::kBytes);
  // An empty block is left out altogether, so no buffer of size zero is requested.
  if (header.scribbleDataSize != 0)
    WriteThroughLockedBuffer(stream, header.scribbleDataSize, [&](Address buffer) {
      ObjectMethod(scribble.Value(), operation_ConvertToScribbleData, Arguments(buffer.Value()));
    });
  if (header.nibDataSize != 0)
    WriteThroughLockedBuffer(stream, header.nibDataSize, [&](Address buffer) {
      // The address is taken inside the fill, after the buffer has been allocated, so that this
      // allocation does not come between taking the address and using it.
      const Address nib = Object_PeekExtra(style);
      for (uint32_t i = 0; i < header.nibDataSize; ++i) Board::Store8(buffer + i, Board::Load8(nib + i));
    });
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kMethods[] = {
    {kEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // EncodePart has no result, so the comma expression answers 0 for it.
       return ScribbleEncoder_EncodePart(Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "ScribbleEncoder_EncodePart"},
    {kContentTypeForPartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return ScribbleEncoder_ContentTypeForPart(Ref(a.words[0])).Value();
     },
     "ScribbleEncoder_ContentTypeForPart"},
    {kCanEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ScribbleEncoder_CanEncodePart(Ref(a.words[0])); },
     "ScribbleEncoder_CanEncodePart"},
};
// The table and first number used here must be the ones given to InstallMethods below, so that the
// entries and the installed routines describe the same methods.
constexpr auto kEntries = MethodEntries(kMethods, kScribbleEncoderFirst);

}  // namespace

std::span<const SystemMethod> ScribbleEncoderOperations() { return kEntries; }
void InstallScribbleEncoderRoutines() { InstallMethods(kMethods, kScribbleEncoderFirst); }
