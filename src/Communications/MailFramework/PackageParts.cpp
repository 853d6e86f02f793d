#include "Communications/MailFramework/PackageParts.h"

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/TextPartDecoder.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTransferAborted;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMailModifiedWhileEncodingError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMailSendingROMPackageError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMailDecodingError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMailMemoryError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeStorageBoxForReceiving;

namespace {

RAMReference Answer(ArgumentWord word) { return RAMReference(uint32_t(word)); }

RAMReference ContentOf(RAMReference box) { return Answer(ObjectMethod(box.Value(), operation_Content)); }

}  // namespace

bool PackageEncoder_CanEncodePart(RAMReference part) {
  if (part.IsNil() || !Object_Implements(part, StorageBox_)) return false;
  const RAMReference content = ContentOf(part);
  // An adaptor that presents no package leaves nothing to send.
  return !content.IsNil() && Object_Implements(content, StoreroomPackageAdaptor_) &&
         ObjectMethod(content.Value(), operation_AdaptedPackage) != 0;
}

void PackageEncoder_EncodePart(RAMReference box, RAMReference stream) {
  const bool sendChanges = Object_Implements(box, StorageBoxForSending_) &&
                           uint8_t(ObjectMethod(box.Value(), operation_ShouldSendChanges)) != 0;
  const RAMReference package = Answer(ObjectMethod(ContentOf(box).Value(), operation_AdaptedPackage));
  RAMReference fromROM = nilObject;
  const RAMReference modified = CatchException(iModifiedWhileEncodingError, [&] {
    fromROM = CatchException(iSendingROMPackageError,
                             [&] { Flattener_WriteFrozenPackage(stream, package, sendChanges); });
  });
  if (modified.IsNil() && fromROM.IsNil()) return;
  const RAMReference announcement = modified.IsNil() ? iMailSendingROMPackageError : iMailModifiedWhileEncodingError;
  if (!announcement.IsNil()) ObjectMethod(announcement.Value(), kAnnounceOperation);
  // Without the image's exception the failure itself stops the transfer.
  Fail(!iTransferAborted.IsNil() ? iTransferAborted : modified.IsNil() ? fromROM : modified);
}

bool PackageDecoder_CanDecodePart(RAMReference label) {
  return SameToken(LabelType(label), "application") && SameToken(LabelSubtype(label), "x-orvik-tavel-package-2.0");
}

RAMReference PackageDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                       RAMReference mailDecoder, RAMReference near) {
  const RAMReference container = Answer(ObjectMethod(iNewItemsGoHere.Value(), operation_ShadowContainer));
  const FrozenFailAnnouncements announcements{
      .decodingError = iMailDecodingError, .otherFailure = iMailMemoryError, .raiseAgain = false};
  const auto readPackage = [&](RAMReference stream) {
    return Flattener_ReadFrozenPackageWithFailAnnouncements(stream, container, announcements);
  };
  const RAMReference package = DecodeLosingOnlyAShortPart(self, partStream, label, mailDecoder, readPackage);
  if (package.IsNil()) return nilObject;
  const RAMReference box = Object_CopyNear(iPrototypeStorageBoxForReceiving, near.IsNil() ? package : near);
  const RAMReference adaptor = Object_NewNear(StoreroomPackageAdaptor_, box, 0);
  ObjectMethod(adaptor.Value(), operation_SetAdaptedPackage, Arguments(package.Value()));
  ObjectMethod(box.Value(), operation_SetContent, Arguments(adaptor.Value()));
  Object_CopyName(box, package);
  return box;
}

void PackageDecoder_ApplyPartToTelecard(RAMReference box, RAMReference card) {
  if (box.IsNil() || card.IsNil()) return;
  Dot position;
  ObjectMethod(card.Value(), operation_AttachmentPosition, Arguments(box.Value(), HostWord(&position), 0u));
  ObjectMethod(box.Value(), operation_SwitchContainer, Arguments(card.Value()));
  ObjectMethod(box.Value(), operation_SetOrigin, Arguments(HostWord(&position)));
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kEncoderMethods[] = {
    {kEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return PackageEncoder_EncodePart(Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "PackageEncoder_EncodePart"},
    {kContentTypeForPartOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       return NewContentTypeLabel("application", "X-Orvik-Tavel-Package-2.0", nullptr).Value();
     },
     "PackageEncoder_ContentTypeForPart"},
    {kCanEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return PackageEncoder_CanEncodePart(Ref(a.words[0])); },
     "PackageEncoder_CanEncodePart"},
};
constexpr NamedMethod kDecoderMethods[] = {
    {kContentDecoderOperation.Value(), ContentDecoderInFirstField, nullptr},
    {kSetContentDecoderOperation.Value(), SetContentDecoderInFirstField, nullptr},
    {kDecodePartOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PackageDecoder_DecodePart(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]), Ref(a.words[3]))
           .Value();
     },
     "PackageDecoder_DecodePart"},
    {kApplyPartToTelecardOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return PackageDecoder_ApplyPartToTelecard(Ref(a.words[0]), Ref(a.words[2])), 0;
     },
     "PackageDecoder_ApplyPartToTelecard"},
    {kCanDecodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return PackageDecoder_CanDecodePart(Ref(a.words[0])); },
     "PackageDecoder_CanDecodePart"},
};
constexpr auto kEncoderEntries = MethodEntries(kEncoderMethods, kPackageEncoderFirst);
constexpr auto kDecoderEntries = MethodEntries(kDecoderMethods, kPackageDecoderFirst);

}  // namespace

std::span<const SystemMethod> PackageEncoderOperations() { return kEncoderEntries; }
std::span<const SystemMethod> PackageDecoderOperations() { return kDecoderEntries; }
void InstallPackagePartRoutines() {
  InstallMethods(kEncoderMethods, kPackageEncoderFirst);
  InstallMethods(kDecoderMethods, kPackageDecoderFirst);
}
