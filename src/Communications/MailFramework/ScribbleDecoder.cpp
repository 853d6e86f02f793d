/*
 * Turns a mail body part labelled image/x-orvik-tavel-scribble into a scribble object, and can
 * then place that object on a card. Decoding reads a fixed-size header, the stroke bytes and the
 * nib bytes, in that order, and only then copies the prototype scribble and gives it strokes,
 * origin, pen and color. Placing is a separate step that works on the finished scribble and the
 * part's label. The table at the end binds these functions to operations, and the same table
 * serves both the method entries and the installation of the routines.
 */
#include "Communications/MailFramework/ScribbleDecoder.h"

#include <vector>

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/ScribbleImage.h"
#include "Communications/MailFramework/TextPartDecoder.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "SystemNumbers.h"

// Both objects serve as patterns: decoding changes copies of them, and fails with iStreamError
// while either is nil.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeScribble;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLineStyleBlack1;

namespace {

// Hands the strokes to the scribble, which checks them; false when it
// refuses them.
bool GiveStrokes(RAMReference scribble, const std::vector<uint8_t>& strokes) {
  // The strokes are copied byte by byte out of the host vector because the scribble takes them by
  // an Address on the board.
  const uint32_t size = uint32_t(strokes.size());
  const Address buffer = NewLockedBufferWithoutReferences(size);
  for (uint32_t i = 0; i < size; ++i) Board::Store8(buffer + i, strokes[i]);
  bool taken = false;
  // A failure is caught here so that the locked buffer is destroyed on every path; it is raised
  // again afterwards. A refusal is no failure and comes back as false.
  const RAMReference failed = Try([&] { taken = Scribble_TakeScribbleData(scribble, buffer, size); });
  DestroyLockedBuffer(buffer);
  if (!failed.IsNil()) Fail(failed);
  return taken;
}

// The caller owns the returned style and has to destroy it. With an empty nib, the copy keeps the
// extra data it got from iLineStyleBlack1.
RAMReference NewPen(const ScribbleImageHeader& header, const std::vector<uint8_t>& nib, RAMReference near) {
  const RAMReference style = Object_CopyNear(iLineStyleBlack1, near);
  ObjectMethod(style.Value(), operation_SetLineWidth, Arguments(uint32_t(header.lineWidth)));
  ObjectMethod(style.Value(), operation_SetLineHeight, Arguments(uint32_t(header.lineHeight)));
  if (!nib.empty()) {
    // The extra part is sized first, so the loop has exactly nib.size() bytes to fill between the
    // begin and end calls.
    Object_SetExtraSize(style, uint32_t(nib.size()));
    const Address at = Object_BeginModifyExtra(style);
    for (uint32_t i = 0; i < nib.size(); ++i) Board::Store8(at + i, nib[i]);
    Object_EndModifyExtra(style);
  }
  return style;
}

}  // namespace

// Type and subtype must both match; the label's parameters play no part.
bool ScribbleDecoder_CanDecodePart(RAMReference label) {
  return SameToken(LabelType(label), "image") && SameToken(LabelSubtype(label), "x-orvik-tavel-scribble");
}

RAMReference ReadScribbleImage(RAMReference stream, RAMReference near) {
  uint8_t bytes[ScribbleImageHeader::kBytes];
  ReadExactlyFrom(stream, bytes, ScribbleImageHeader::kBytes);
  const ScribbleImageHeader header = ScribbleImageHeader::From(bytes);
  // The whole body is read before anything is made of it: a short one
  // leaves nothing behind.
  const std::vector<uint8_t> strokes = ReadDeclaredBytes(stream, header.scribbleDataSize);
  const std::vector<uint8_t> nib = ReadDeclaredBytes(stream, header.nibDataSize);
  // Checked after the reads, so the header and both blocks are already consumed from the stream
  // when this fails.
  if (iPrototypeScribble.IsNil() || iLineStyleBlack1.IsNil()) Fail(iStreamError);
  const RAMReference nearby = near.IsNil() ? iPrototypeScribble : near;
  const RAMReference scribble = Object_CopyNear(iPrototypeScribble, nearby);
  // From here on a half-built scribble exists, so any failure is held until the scribble has been
  // destroyed, then passed on.
  const RAMReference failed = Try([&] {
    // A part with no stroke bytes is accepted and leaves the copy's own strokes alone; refused
    // strokes end the decoding with iStreamError.
    if (!strokes.empty() && !GiveStrokes(scribble, strokes)) Fail(iStreamError);
    ObjectMethod(scribble.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&header.origin)));
    const RAMReference style = NewPen(header, nib, nearby);
    ObjectMethod(scribble.Value(), operation_SetLineStyle, Arguments(style.Value()));
    Object_Destroy(style);
    ObjectMethod(scribble.Value(), operation_SetPartColor, Arguments(header.color, kLinePartColor));
  });
  if (!failed.IsNil()) {
    Object_Destroy(scribble);
    Fail(failed);
  }
  return scribble;
}

RAMReference ScribbleDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                        RAMReference mailDecoder, RAMReference near) {
  // The reader works on the stream handed to the lambda, which need not be partStream itself; near
  // reaches it by capture.
  return DecodeLosingOnlyAShortPart(self, partStream, label, mailDecoder,
                                    [&](RAMReference stream) { return ReadScribbleImage(stream, near); });
}

void ScribbleDecoder_ApplyPartToTelecard(RAMReference scribble, RAMReference label, RAMReference card) {
  if (scribble.IsNil()) return;
  Dot origin;
  // Read before the container is switched, so the position written back at the end starts from the
  // decoded one. Without a card, or with another location, it is written back unchanged.
  ObjectMethod(scribble.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
  if (!card.IsNil() && SameToken(LabelParameter(label, "location"), "telecard")) {
    ObjectMethod(scribble.Value(), operation_SwitchContainer, Arguments(card.Value()));
    Dot size;
    ObjectMethod(card.Value(), operation_ContentSize, Arguments(HostWord(&size)));
    origin = ShiftedByHalf(origin, size, -1);
  }
  ObjectMethod(scribble.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kMethods[] = {
    {kContentDecoderOperation.Value(), ContentDecoderInFirstField, nullptr},
    {kSetContentDecoderOperation.Value(), SetContentDecoderInFirstField, nullptr},
    {kDecodePartOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The receiver arrives apart from the arguments: words 0 to 3 are the part stream, label,
       // mail decoder and near object.
       return ScribbleDecoder_DecodePart(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]), Ref(a.words[3]))
           .Value();
     },
     "ScribbleDecoder_DecodePart"},
    {kApplyPartToTelecardOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The function returns nothing, so the comma expression supplies 0 as the answer word.
       return ScribbleDecoder_ApplyPartToTelecard(Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2])), 0;
     },
     "ScribbleDecoder_ApplyPartToTelecard"},
    {kCanDecodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ScribbleDecoder_CanDecodePart(Ref(a.words[0])); },
     "ScribbleDecoder_CanDecodePart"},
};
constexpr auto kEntries = MethodEntries(kMethods, kScribbleDecoderFirst);

}  // namespace

std::span<const SystemMethod> ScribbleDecoderOperations() { return kEntries; }
// Must use the same table and first number as kEntries, or entries and installed routines would no
// longer correspond.
void InstallScribbleDecoderRoutines() { InstallMethods(kMethods, kScribbleDecoderFirst); }
