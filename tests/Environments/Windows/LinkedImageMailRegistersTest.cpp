// The mail's three registers as the linked image holds them: bound at the
// boot, empty until the mail package fills them, and the two of coders kept
// in ascending signed order of their precedences; the image's sound
// coders, which send a copy of the image's blank sound and read it back
// through the image's own classes; and the image's ink, package and
// extras coders and storage boxes, bound to their routines and accessors.
#include <gtest/gtest.h>

#include "Applications/Storeroom/StorageBoxes.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/OrvikTavelObjectDecoder.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "Communications/MailFramework/SoundDecoder.h"
#include "Communications/MailFramework/ScribbleDecoder.h"
#include "Communications/MailFramework/ScribbleEncoder.h"
#include "Communications/MailFramework/SoundEncoder.h"
#include "Communications/Streams/MemoryStream.h"
#include "Hardware/SoundObjects/SoundSamples.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "SystemNumbers.h"

namespace {

// The registers are read straight after power-on, with nothing inserted first, so both the binding
// and the emptiness come from the boot itself. The kinds differ: the transfer decoders sit in a
// plain object list, while the part encoders and part decoders sit in numerical lists that order
// themselves by a key asked of each member.
TEST(LinkedImageMailRegistersTest, TheBootBindsTheThreeEmptyRegistersOfTheMail) {
  SimulatorWorld world;
  PowerOnSimulatedDevice();
  // A boot that stops at an earlier stage ends the test here, before the registers are used as
  // lists.
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  for (RAMReference list : {iMIMEPartEncoders, iMIMEPartDecoders, iMIMETransferDecoders}) {
    ASSERT_FALSE(list.IsNil());
    EXPECT_EQ(list_support::CountOf(list), 0u);
  }
  EXPECT_EQ(Object_ClassNumberOfObject(iMIMETransferDecoders), kObjectListClass);
  // Each sorted register is paired with the operation its members must answer to give their place,
  // since encoders and decoders report their precedence through different operations.
  const struct {
    RAMReference list;
    OperationNumber key;
  } sorted[] = {{iMIMEPartEncoders, kEncoderPrecedenceOperation}, {iMIMEPartDecoders, kDecoderPrecedenceOperation}};
  for (const auto& s : sorted) {
    EXPECT_EQ(Object_ClassNumberOfObject(s.list), kNumericalListClass);
    // The sort key is itself an operation number, so the list's answer is compared with the number
    // and not with a precedence.
    EXPECT_EQ(uint32_t(ObjectMethod(s.list.Value(), operation_SortKey)), s.key.Value());
    // Only the low byte of a yes-or-no answer counts, hence the mask. Signed order matters for
    // negative precedences: -1 goes before 0, whereas compared unsigned it would be 0xFFFFFFFF and
    // go last.
    EXPECT_NE(ObjectMethod(s.list.Value(), operation_SignedCompare) & 0xFF, 0) << "precedences are signed";
    EXPECT_EQ(ObjectMethod(s.list.Value(), operation_ReverseOrder) & 0xFF, 0) << "lower first";
  }
}

TEST(LinkedImageMailRegistersTest, TheImagesSoundCodersSendTheBlankSoundsCopyAndReadItBack) {
  SimulatorWorld world;
  PowerOnSimulatedDevice();
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  ASSERT_FALSE(iPrototypeSound.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(iPrototypeSound), kSoundClass);
  // The prototype holds no samples, so whatever the copy below carries was put there by this test.
  EXPECT_EQ(uint32_t(ObjectMethod(iPrototypeSound.Value(), kSampleCountOperation)), 0u);

  // Five samples at 8,000 a second, set through the image's accessors.
  const RAMReference sound = Object_CopyNear(iPrototypeSound, iPrototypeSound);
  const uint8_t samples[] = {0x80, 0x10, 0xF0, 0x7F, 0x81};
  // The extra is sized before its address is taken, so the five stores land inside it; they must
  // also stay between the begin and end calls.
  Object_SetExtraSize(sound, sizeof samples);
  const Address at = Object_BeginModifyExtra(sound);
  for (uint32_t i = 0; i < sizeof samples; ++i) Board::Store8(at + i, samples[i]);
  Object_EndModifyExtra(sound);
  ObjectMethod(sound.Value(), kSetSampleCountOperation, Arguments(uint32_t(sizeof samples)));
  // The rate is fixed point with the whole part in the upper 16 bits: 8000 is 0x1F40, so the word
  // passed is 0x1F400000.
  ObjectMethod(sound.Value(), kSetSampleRateOperation, Arguments(8000u << 16));

  const RAMReference buffer = Buffer_NewBufferNear(kBufferClass, sound, 0);
  const RAMReference stream = Object_NewNear(kMemoryStreamClass, sound, 0);
  ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(buffer.Value()));
  MemoryStream_Open(stream, 0, true);
  const RAMReference encoder = Object_NewNear(kSoundEncoderClass, sound, 0);
  ASSERT_TRUE(CanEncodePart(encoder, sound));
  EncodePart(encoder, sound, stream);
  // Five samples take six bytes after the header, because a RIFF chunk of odd length is padded to
  // an even one.
  EXPECT_EQ(Object_ExtraSize(buffer), kWaveHeaderBytes + 6);

  // Encoding leaves the stream at the end of what it wrote, so it is wound back for the decoder to
  // begin at the header.
  MemoryStream_SetPosition(stream, 0);
  const RAMReference decoder = Object_NewNear(kSoundDecoderClass, sound, 0);
  // The label comes from the encoder, not from a literal, so the two coders must agree on the
  // content type.
  const RAMReference label = ContentTypeForPart(encoder, sound);
  ASSERT_TRUE(CanDecodePart(decoder, label));
  const RAMReference back = DecodePart(decoder, stream, label, nilObject, sound);
  ASSERT_FALSE(back.IsNil());
  // Were the same object handed back, the checks below would compare the sound with itself.
  EXPECT_NE(back, sound);
  EXPECT_EQ(Object_ClassNumberOfObject(back), kSoundClass);
  EXPECT_EQ(uint32_t(ObjectMethod(back.Value(), kSampleCountOperation)), sizeof samples);
  EXPECT_EQ(uint32_t(ObjectMethod(back.Value(), kSampleRateOperation)), 8000u << 16);
  // Five again, not six: the pad byte must not come back as a sample. A wrong size stops the test
  // before the loop reads past the extra.
  ASSERT_EQ(Object_ExtraSize(back), sizeof samples);
  for (uint32_t i = 0; i < sizeof samples; ++i) EXPECT_EQ(Board::Load8(Object_PeekExtra(back) + i), samples[i]) << i;
}

TEST(LinkedImageMailRegistersTest, TheImagesInkPackageAndExtrasCodersAndBoxesAnswerThroughTheImagesClasses) {
  SimulatorWorld world;
  PowerOnSimulatedDevice();
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  // This register only says where the new objects are to be created; nothing is inserted into it.
  const RAMReference near = iMIMEPartDecoders;
  // The spellings mix upper and lower case because MIME types and subtypes match without regard to
  // case.
  const struct {
    ClassNumber decoder;
    const char* type;
    const char* subtype;
  } decoders[] = {
      {kScribbleDecoderClass, "IMAGE", "x-orvik-tavel-scribble"},
      {kPackageDecoderClass, "Application", "X-ORVIK-TAVEL-PACKAGE-2.0"},
      {kOrvikTavelObjectDecoderClass, "application", "X-Orvik-Tavel-Extras"},
  };
  // One label that all three decoders must refuse, so that a decoder accepting everything fails
  // too.
  const RAMReference text = NewContentTypeLabel("text", "plain", nullptr);
  for (const auto& d : decoders) {
    const RAMReference decoder = Object_NewNear(d.decoder, near, 0);
    ASSERT_TRUE(Object_Implements(decoder, kPartDecoderClass)) << d.subtype;
    EXPECT_TRUE(CanDecodePart(decoder, NewContentTypeLabel(d.type, d.subtype, nullptr))) << d.subtype;
    EXPECT_FALSE(CanDecodePart(decoder, text)) << d.subtype;
  }
  // A box for sending holding an adaptor, through the accessors the image
  // made for their fields, is the package encoder's; its content type is
  // the package's.
  const RAMReference box = Object_NewNear(kStorageBoxForSendingClass, near, 0);
  const RAMReference adaptor = Object_NewNear(kStoreroomPackageAdaptorClass, near, 0);
  ASSERT_TRUE(Object_Implements(box, kStorageBoxClass));
  // No package is built here: the register serves as the adapted object as well.
  ObjectMethod(adaptor.Value(), operation_SetAdaptedPackage, Arguments(near.Value()));
  ObjectMethod(box.Value(), operation_SetContent, Arguments(adaptor.Value()));
  ObjectMethod(box.Value(), operation_SetShouldSendChanges, Arguments(1u));
  EXPECT_EQ(uint32_t(ObjectMethod(box.Value(), operation_Content)), adaptor.Value());
  EXPECT_NE(ObjectMethod(box.Value(), operation_ShouldSendChanges) & 0xFF, 0);
  const RAMReference packages = Object_NewNear(kPackageEncoderClass, near, 0);
  EXPECT_TRUE(CanEncodePart(packages, box));
  // The adaptor alone is refused although it is the box's content; the encoder takes the box
  // around it.
  EXPECT_FALSE(CanEncodePart(packages, adaptor));
  // Unlike the decoders' matching above, this comparison is exact, so the encoder's own capitals
  // are checked as well.
  EXPECT_EQ(LabelSubtype(ContentTypeForPart(packages, box)), u"X-Orvik-Tavel-Package-2.0");
  const RAMReference ink = Object_NewNear(kScribbleEncoderClass, near, 0);
  // The ink encoder must turn down what the package encoder accepts, or the choice between them
  // would hang on their order.
  EXPECT_FALSE(CanEncodePart(ink, box));
}

}  // namespace
