// The message model and the message card as the linked image holds them:
// their classes with the routines the boot binds by name, the mail text and
// the check texts bound as the card's indexicals, and a message card of the
// image's class addressed to a name card of the image's class, worked with
// only through dispatch.
#include <gtest/gtest.h>

#include <string>

#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Corvane/Darezevor/DeliveryChoice.h"
#include "Corvane/Darezevor/Message.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/Cards/Card.h"

namespace {

class LinkedImageMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  }

  static ArgumentWord Send(RAMReference receiver, OperationNumber operation,
                           const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(receiver.Value(), operation, arguments);
  }
  static RAMReference SendForObject(RAMReference receiver, OperationNumber operation,
                                    const ArgumentWords& arguments = kNoArguments) {
    return RAMReference(uint32_t(Send(receiver, operation, arguments)));
  }
  static std::u16string Characters(RAMReference text) { return text.IsNil() ? u"(nil)" : TextCharacters(text); }

  SimulatorWorld world;
};

TEST_F(LinkedImageMessageTest, TheClassesAreTheImagesWithTheirMixins) {
  for (ClassNumber number : {kHasMailAddressingClass, kMessageClass, kPersonalMessageClass, kDeliveryChoiceClass,
                             kMessageCardClass})
    EXPECT_FALSE(Object_ClassFromNumber(number).IsNil()) << number.Value();
  EXPECT_TRUE(Object_ClassImplements(kPersonalMessageClass, kMessageClass));
  EXPECT_TRUE(Object_ClassImplements(kMessageClass, ClassNumber(20)));  // an object list
  EXPECT_TRUE(Object_ClassImplements(kMessageClass, kHasMailAddressingClass));
  EXPECT_TRUE(Object_ClassImplements(kDeliveryChoiceClass, kHasMailAddressingClass));
  EXPECT_TRUE(Object_ClassImplements(kMessageCardClass, kCardClass));
  EXPECT_TRUE(Object_ClassImplements(kMessageCardClass, kHasMailAddressingClass));
  EXPECT_TRUE(Object_ClassImplements(kMessageCardClass, ClassNumber(626)));
  // The card's texts are the image's.
  EXPECT_EQ(Characters(CopyLine(iMailText, 25)), u"Re: /1/");
  EXPECT_EQ(Characters(CopyLine(iMailText, 12)), u"Postcard");
  EXPECT_FALSE(iReplyCheckTexts.IsNil());
  EXPECT_FALSE(iSalutationWithOthersTemplate.IsNil());
}

TEST_F(LinkedImageMessageTest, ACardOfTheImagesClassIsAddressedAndNamedThroughDispatch) {
  const RAMReference ann = Object_NewTransient(kFullContactClass, 0);
  Send(ann, kSetNameOperation, Arguments(NewTextOfCharacters(u"Ann Ash").Value()));
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  Send(card, operation_AddRecipient, Arguments(ann.Value()));
  const RAMReference message = SendForObject(card, operation_Message);
  ASSERT_FALSE(message.IsNil());
  EXPECT_TRUE(Object_Implements(message, kPersonalMessageClass));
  const RAMReference to = SendForObject(message, operation_ToRecipients);
  ASSERT_EQ(list_support::CountOf(to), 1u);
  EXPECT_TRUE(Object_Implements(list_support::AtOf(to, 1), kSimpleContactClass));
  EXPECT_EQ(Send(message, operation_MapListToIndex, Arguments(uint32_t(kReplyToList), 1u)), 2u);
  EXPECT_EQ(Characters(SendForObject(card, operation_RecipientName)), u"Ann Ash");
  EXPECT_EQ(Characters(SendForObject(card, operation_Label)), u"To Ann");
  EXPECT_EQ(Characters(SendForObject(card, operation_TypeDescription)), u"Letter to Ann");
  const std::u16string id = Characters(SendForObject(message, operation_FindOrMakeMessageID));
  EXPECT_EQ(id.size(), 16u);
  Send(card, operation_SetModifiedSubject, Arguments(NewTextOfCharacters(u"Lunch").Value(), 1u));
  EXPECT_EQ(Characters(SendForObject(card, operation_Subject)), u"Re: Lunch");
  // No delivery choice yet: not ready, and quietly so.
  EXPECT_FALSE((Send(card, operation_IsReadyToSend, Arguments(0u)) & 0xFF) != 0);
}

// The image's standard mapping speaks of a message card's parties by the
// operations the card and its message answer: the recipient's name and the
// salutation's names come from them.
TEST_F(LinkedImageMessageTest, TheStandardMappingNamesTheCardsRecipient) {
  const RAMReference ann = Object_NewTransient(kFullContactClass, 0);
  Send(ann, kSetNameOperation, Arguments(NewTextOfCharacters(u"Ann Ash").Value()));
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  Send(card, operation_AddRecipient, Arguments(ann.Value()));
  const RAMReference mapping = IndexicalByName("iStandardTextMapping");
  ASSERT_FALSE(mapping.IsNil());
  const RAMReference text = NewTextOfCharacters(u"Dear /name/");
  ASSERT_TRUE(TextMapping_MapText(mapping, text, card));
  EXPECT_EQ(Characters(text), u"Dear Ann Ash");
  const RAMReference salutation = NewTextOfCharacters(u"/salutation name/");
  TextMapping_MapText(mapping, salutation, card);
  EXPECT_NE(Characters(salutation), u"/salutation name/");
  EXPECT_NE(Characters(salutation), u"");
}

}  // namespace
