// The post office's classes as the linked image holds them: a ticket's
// flags set through the image's own accessors and read by the post office,
// the office's operations and intrinsics reached by their numbers, the fax
// service answering through the image's classes, and the end-of-boot abort
// healing what the queues hold.
#include <gtest/gtest.h>

#include "Communications/MailFramework/FaxService.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

namespace tf = transfer_ticket_fields;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Count(RAMReference list) { return list_support::CountOf(list); }

class LinkedImagePostOfficeTest : public ::testing::Test {
 protected:
  LinkedImagePostOfficeTest() {
    PowerOnSimulatedDevice();
    office = PostOffice_New();
  }
  ~LinkedImagePostOfficeTest() override {
    iPostOffice = iTransferOutQueue = iCardOutQueue = iSentCardsQueue = nilObject;
  }
  SimulatorWorld world;
  RAMReference office;
};

TEST_F(LinkedImagePostOfficeTest, TheImagesTicketAccessorsAndThePostOfficeAgreeOnTheFlags) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  const RAMReference ticket = Object_NewTransient(kTransferTicketClass, kNoInitParameters);
  ObjectMethod(ticket.Value(), operation_SetTransferDone, Arguments(1u));
  EXPECT_TRUE(TransferTicket_TransferDone(ticket));
  EXPECT_EQ(ReadBitField(ticket, tf::kFlagsByte, tf::kTransferFailedBit), 0u);
  ObjectMethod(ticket.Value(), operation_SetTransferFailed, Arguments(1u));
  TransferTicket_SetTransferDone(ticket, false);
  EXPECT_EQ(ObjectMethod(ticket.Value(), operation_TransferDone) & 0xFF, 0u);
  EXPECT_EQ(ObjectMethod(ticket.Value(), operation_TransferFailed) & 0xFF, 1u);
  ObjectMethod(ticket.Value(), operation_SetLastAttempt, Arguments(0x89ABCDEFu));
  EXPECT_EQ(ReadWordField(ticket, tf::kLastAttempt), 0x89ABCDEFu);
  // A fax ticket is a ticket, with its index after the ticket's words.
  const RAMReference fax = Object_NewTransient(kFaxTransferTicketClass, kNoInitParameters);
  EXPECT_TRUE(Object_Implements(fax, kTransferTicketClass));
  ObjectMethod(fax.Value(), operation_SetDeliveryChoicesIndex, Arguments(3u));
  EXPECT_EQ(ReadWordField(fax, fax_transfer_ticket_fields::kDeliveryChoicesIndex), 3u);
}

TEST_F(LinkedImagePostOfficeTest, TheOfficeAndItsIntrinsicsAnswerByNumber) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  EXPECT_EQ(ObjectMethod(office.Value(), operation_Transferring) & 0xFF, 0u);
  const RAMReference list = RAMReference(uint32_t(ObjectMethod(office.Value(), operation_TransfersInProgress)));
  EXPECT_TRUE(Object_Implements(list, kObjectListClass));
  EXPECT_EQ(Count(list), 0u);

  // A collection ticket, queued by the intrinsic with a copy of its choice;
  // the service, as the system's services do, lies elsewhere and is not
  // copied with the choice.
  const RAMReference service = Object_NewSystemPersistent(kFaxServiceClass, kNoInitParameters);
  const RAMReference choice = Object_NewTransient(kServiceChoiceClass, kNoInitParameters);
  ObjectMethod(choice.Value(), operation_SetService, Arguments(service.Value()));
  const RAMReference collection = Object_NewTransient(kTransferTicketClass, kNoInitParameters);
  Intrinsic(IntrinsicNumber(intrinsic_QueueMessageToSend), collection.Value(), Arguments(choice.Value(), 0u));
  ASSERT_EQ(Count(iTransferOutQueue), 1u);
  const RAMReference copy = ReadReferenceField(collection, tf::kServiceChoice);
  ASSERT_TRUE(Exists(copy));
  EXPECT_NE(copy, choice);
  EXPECT_EQ(TransferTicket_Service(collection), service);
  // A collection ticket does not make the office busy.
  EXPECT_EQ(ObjectMethod(office.Value(), operation_Transferring) & 0xFF, 0u);
  // Zapping the service's tickets destroys a ticket without a card.
  Intrinsic(IntrinsicNumber(intrinsic_ZapAllForServiceChoice), choice.Value(), Arguments(1234u));

  EXPECT_EQ(Count(iTransferOutQueue), 0u);
  EXPECT_FALSE(Exists(collection));
}

TEST_F(LinkedImagePostOfficeTest, TheImagesFaxServiceNeverWarnsBeforeSleep) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  const RAMReference fax = Object_NewTransient(kFaxServiceClass, kNoInitParameters);
  EXPECT_TRUE(Object_Implements(fax, kElectronicMailServiceClass));
  EXPECT_EQ(ObjectMethod(fax.Value(), operation_WarnServiceWithPowerDownPrompt) & 0xFF, 0u);
  EXPECT_EQ(ObjectMethod(fax.Value(), operation_SameConnection, Arguments(0u, 0u)) & 0xFF, 0u);
}

TEST_F(LinkedImagePostOfficeTest, TheEndOfBootAbortHealsTheQueues) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  // A processed card whose only ticket is no longer queued, and a ticket
  // that is gone.
  const RAMReference processed = ProcessedCard_NewNear(nilObject, iCardOutQueue);
  const RAMReference lost = Object_NewNear(kTransferTicketClass, processed, kNoInitParameters);
  list_support::Send(ReadReferenceField(processed, processed_card_fields::kMessageList), kAddLastOperation,
                     Arguments(lost.Value()));
  list_support::Send(iCardOutQueue, kAddLastOperation, Arguments(processed.Value()));
  Intrinsic(IntrinsicNumber(intrinsic_AbortAll));
  EXPECT_EQ(Count(iCardOutQueue), 0u);
  EXPECT_FALSE(Exists(processed));
  EXPECT_FALSE(Exists(lost));
}

TEST_F(LinkedImagePostOfficeTest, TheQueuesAreTheImagesAndWhatTheyHoldOutlivesAReboot) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  for (RAMReference queue : {iTransferOutQueue, iCardOutQueue, iSentCardsQueue}) {
    ASSERT_TRUE(Exists(queue));
    EXPECT_EQ(Object_ClassNumberOfObject(queue), kObjectListClass);
    EXPECT_EQ(Count(queue), 0u);
  }
  const RAMReference service = Object_NewSystemPersistent(kFaxServiceClass, kNoInitParameters);
  const RAMReference choice = Object_NewSystemPersistent(kServiceChoiceClass, kNoInitParameters);
  ObjectMethod(choice.Value(), operation_SetService, Arguments(service.Value()));
  const RAMReference card = Object_NewSystemPersistent(ClassNumber(1), kNoInitParameters);
  const RAMReference processed = ProcessedCard_NewNear(card, iCardOutQueue);
  const RAMReference ticket = Object_NewNear(kFaxTransferTicketClass, processed, kNoInitParameters);
  PostOffice_QueueMessageToSend(ticket, choice, processed);
  list_support::Send(iCardOutQueue, kAddLastOperation, Arguments(processed.Value()));
  // A collection ticket does not outlive the boot's healing.
  const RAMReference collection = Object_NewNear(kTransferTicketClass, iTransferOutQueue, kNoInitParameters);
  PostOffice_QueueMessageToSend(collection, choice, nilObject);
  ASSERT_EQ(Count(iTransferOutQueue), 2u);

  PowerOffSimulatedDevice();
  iTransferOutQueue = iCardOutQueue = iSentCardsQueue = nilObject;
  PowerOnSimulatedDevice();
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  ASSERT_TRUE(Exists(iTransferOutQueue));
  ASSERT_EQ(Count(iTransferOutQueue), 1u);
  EXPECT_EQ(list_support::AtOf(iTransferOutQueue, 1), ticket);
  ASSERT_EQ(Count(iCardOutQueue), 1u);
  EXPECT_EQ(list_support::AtOf(iCardOutQueue, 1), processed);
  EXPECT_EQ(ReadReferenceField(processed, processed_card_fields::kCard), card);
  EXPECT_EQ(TransferTicket_Service(ticket), service);
  EXPECT_FALSE(Exists(collection));
}

}  // namespace
