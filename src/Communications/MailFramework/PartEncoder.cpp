/*
 * Chooses the encoder for an outgoing part and supplies the default way of writing one.
 * PartEncoderForPart tries the registered encoders in list order and then weighs the winner
 * against the part itself, which may be an encoder too. The default EncodePart gathers the part
 * and what it owns, filters out the excluded objects and writes the rest as a frozen list. One
 * list of outside objects serves both the filter and the writer, so an object left out can still
 * be referred to by its place.
 */
#include "Communications/MailFramework/PartEncoder.h"

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iMIMEPartEncoders;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBase64Encoder;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iQuotedPrintableEncoder;

int32_t EncoderPrecedence(RAMReference encoder) {
  return int32_t(uint32_t(ObjectMethod(encoder.Value(), kEncoderPrecedenceOperation)));
}

void EncodePart(RAMReference encoder, RAMReference part, RAMReference stream, RAMReference excluded) {
  ObjectMethod(encoder.Value(), kEncodePartOperation, Arguments(part.Value(), stream.Value(), excluded.Value()));
}

RAMReference PreferredTransferEncoder(RAMReference encoder, RAMReference part) {
  return RAMReference(uint32_t(ObjectMethod(encoder.Value(), kPreferredTransferEncoderOperation, Arguments(part.Value()))));
}

bool CanEncodePart(RAMReference encoder, RAMReference part) {
  return uint8_t(ObjectMethod(encoder.Value(), kCanEncodePartOperation, Arguments(part.Value()))) != 0;
}

RAMReference ContentTypeForPart(RAMReference encoder, RAMReference part) {
  return RAMReference(uint32_t(ObjectMethod(encoder.Value(), kContentTypeForPartOperation, Arguments(part.Value()))));
}

namespace {

// Handed to the filter as an untyped pointer. It lives on the stack of PartEncoder_EncodePart,
// which also creates and destroys the outside list.
struct Exclusion {
  RAMReference part;
  RAMReference outside;
};

// An excluded object is left out, and with it what only it leads to.
RAMReference KeepUnlessExcluded(RAMReference candidate, void* parameters) {
  const auto& exclusion = *static_cast<const Exclusion*>(parameters);
  if (candidate == exclusion.part) return candidate;
  // The search answers a position, with 0 for not found. Answering nil drops the candidate.
  return ObjectList_FindAfter(exclusion.outside, candidate, 0) != 0 ? nilObject : candidate;
}

// The excluded objects but the part, in their order: the writer's list of
// objects referred to from outside.
RAMReference OutsideList(RAMReference excluded, RAMReference part) {
  // The list must not own its members: it is destroyed after the writing, and the excluded objects
  // have to survive that.
  const RAMReference outside = ObjectList_NewNonOwningList();
  const uint32_t count = excluded.IsNil() ? 0 : list_support::CountOf(excluded);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference object = list_support::AtOf(excluded, i);
    // Leaving the part out closes the gap: excluded objects A, part, B give A, B, so B is written
    // as place 2, not 3.
    if (object != part) ObjectMethod(outside.Value(), kAddLastOperation, Arguments(object.Value()));
  }
  return outside;
}

}  // namespace

void PartEncoder_EncodePart(RAMReference part, RAMReference stream, RAMReference excluded) {
  Exclusion exclusion{part, OutsideList(excluded, part)};
  const RAMReference objects = Object_OwnedObjectsWithFilter(part, &KeepUnlessExcluded, &exclusion, false);
  // A failure is held until both temporary lists are destroyed and is then raised again for the
  // caller. Bytes already written to the stream are not taken back here.
  const RAMReference failed = Try([&] { Flattener_WriteFrozenObjectList(stream, objects, exclusion.outside); });
  DestroyFlattenerTransient(objects);
  Object_Destroy(exclusion.outside);
  if (!failed.IsNil()) Fail(failed);
}

RAMReference PartEncoderForPart(RAMReference part) {
  RAMReference found;
  const uint32_t count = iMIMEPartEncoders.IsNil() ? 0 : list_support::CountOf(iMIMEPartEncoders);
  for (uint32_t i = 1; i <= count && found.IsNil(); ++i) {
    const RAMReference encoder = list_support::AtOf(iMIMEPartEncoders, i);
    if (CanEncodePart(encoder, part)) found = encoder;
  }
  // The class test comes first because an ordinary part need not answer CanEncodePart. The
  // comparison is strict, so a tie goes to the registered encoder: with both at 0 a copy of that
  // one is returned, with the part at -1 the part itself, uncopied.
  if (Object_Implements(part, kPartEncoderClass) && CanEncodePart(part, part) &&
      (found.IsNil() || EncoderPrecedence(part) < EncoderPrecedence(found)))
    return part;
  return found.IsNil() ? nilObject : Object_CopyTransient(found);
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kMethods[] = {
    {kEncoderPrecedenceOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PartEncoder_EncoderPrecedence"},
    {kPreferredTransferEncoderOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iBase64Encoder.Value(); },
     "PartEncoder_PreferredTransferEncoder"},
    {kEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       PartEncoder_EncodePart(Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
       return 0;
     },
     "PartEncoder_EncodePart"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPartEncoderFirst);

}  // namespace

std::span<const SystemMethod> PartEncoderOperations() { return kEntries; }
void InstallPartEncoderRoutines() {
  InstallMethods(kMethods, kPartEncoderFirst);
  // Registered apart from the table because it is not a method: the first word is ignored and the
  // part is argument 0. The routine and its name must carry the same number.
  NativeCodeTable::RegisterSystemRoutine(kPartEncoderFirst + 9, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
    return PartEncoderForPart(Ref(a.words[0])).Value();
  });
  NativeCodeTable::RegisterRoutineName("PartEncoder_PartEncoderForPart", kPartEncoderFirst + 9);
}
