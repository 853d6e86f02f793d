#include "Communications/MailFramework/OrvikTavelObjectDecoder.h"

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/TextPartDecoder.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/StreamInput.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

RAMReference Answer(ArgumentWord word) { return RAMReference(uint32_t(word)); }

void Destroy(RAMReference object) {
  if (!object.IsNil()) Object_Destroy(object);
}

struct Repair {
  RAMReference view;
  bool claimedTwice = false;
};

uint32_t RepairOne(RAMReference subview, void* parameters) {
  auto& repair = *static_cast<Repair*>(parameters);
  if (subview.IsNil()) return 0;
  const RAMReference current = ReadReferenceField(subview, _Viewable_superview_fixedOffset_);
  // Written directly: the views are being put back as they were, no
  // container change is run.
  if (current.IsNil())
    WriteReferenceField(subview, _Viewable_superview_fixedOffset_, repair.view);
  else if (current != repair.view)
    repair.claimedTwice = true;
  return 0;
}

}  // namespace

bool OrvikTavelObjectDecoder_CanDecodePart(RAMReference label) {
  return SameToken(LabelType(label), "application") && SameToken(LabelSubtype(label), "x-orvik-tavel-extras");
}

RAMReference OutsideObjectsOfMessage(RAMReference mailDecoder) {
  const RAMReference outside = ObjectList_NewNonOwningList();
  const uint32_t count =
      mailDecoder.IsNil() ? 0 : uint32_t(ObjectMethod(mailDecoder.Value(), operation_DecodedPartCount));
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference label = Answer(ObjectMethod(mailDecoder.Value(), operation_DecodedPartLabel, Arguments(i)));
    if (label.IsNil()) continue;
    const RAMReference id = ContentTypeLabel_ContentTagValue(label, "Content-ID");
    const bool listed = !id.IsNil() && !CharactersOf(id).empty();
    Destroy(id);
    if (!listed) continue;
    const RAMReference decoded = FindClosestPartDecoder(label, false).IsNil()
                                     ? nilObject
                                     : Answer(ObjectMethod(mailDecoder.Value(), operation_DecodedPartAt, Arguments(i)));
    ObjectMethod(outside.Value(), kAddLastOperation, Arguments(decoded.Value()));
  }
  return outside;
}

bool RepairBackReferences(RAMReference list) {
  bool sound = true;
  const uint32_t count = list_support::CountOf(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference object = list_support::AtOf(list, i);
    if (object.IsNil() || !Object_Implements(object, kViewableClass)) continue;
    Repair repair{object};
    Viewable_ShallowEachSubview(object, RepairOne, &repair);
    sound = sound && !repair.claimedTwice;
  }
  return sound;
}

RAMReference OrvikTavelObjectDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                                RAMReference mailDecoder, RAMReference near) {
  bool complete = true, cut = true;
  const auto readList = [&](RAMReference stream) {
    const RAMReference outside = OutsideObjectsOfMessage(mailDecoder);
    RAMReference read = nilObject;
    const RAMReference failed = Try([&] {
      StreamInput input(stream);
      read = Flattener_ReadFrozenObjectListWithFailAnnouncements(
          input, near, {.withHeader = true, .outList = outside}, &complete,
          {.decodingError = iMailDecodingError, .otherFailure = iMailMemoryError, .raiseAgain = false});
    });
    Destroy(outside);
    if (!failed.IsNil()) Fail(failed);
    cut = false;
    for (uint32_t i = 1, n = read.IsNil() ? 0 : list_support::CountOf(read); i <= n; ++i)
      if (const RAMReference object = list_support::AtOf(read, i); !object.IsNil())
        ObjectMethod(object.Value(), operation_Acclimatize);
    return read;
  };
  const RAMReference list = DecodeLosingOnlyAShortPart(self, partStream, label, mailDecoder, readList);
  // A cut body has told the mail decoder already.
  if (cut) return nilObject;
  if (list.IsNil() || !RepairBackReferences(list)) complete = false;
  if (!complete) TellMissingParts(mailDecoder);
  const uint32_t count = list.IsNil() ? 0 : list_support::CountOf(list);
  return count == 0 ? nilObject : list_support::AtOf(list, 1);
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kMethods[] = {
    {kContentDecoderOperation.Value(), ContentDecoderInFirstField, nullptr},
    {kSetContentDecoderOperation.Value(), SetContentDecoderInFirstField, nullptr},
    {kDecodePartOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OrvikTavelObjectDecoder_DecodePart(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]),
                                                 Ref(a.words[3]))
           .Value();
     },
     "OrvikTavelObjectDecoder_DecodePart"},
    {kCanDecodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return OrvikTavelObjectDecoder_CanDecodePart(Ref(a.words[0])); },
     "OrvikTavelObjectDecoder_CanDecodePart"},
};
constexpr auto kEntries = MethodEntries(kMethods, kOrvikTavelObjectDecoderFirst);

}  // namespace

std::span<const SystemMethod> OrvikTavelObjectDecoderOperations() { return kEntries; }
void InstallOrvikTavelObjectDecoderRoutines() { InstallMethods(kMethods, kOrvikTavelObjectDecoderFirst); }
