// The post office's classes as the linked image holds them: a ticket's
// flags set through the image's own accessors and read by the post office,
// the office's operations and intrinsics reached by their numbers, the fax
// service answering through the image's classes, and the end-of-boot abort
// healing what the queues hold.
#include <gtest/gtest.h>

#include "ObjectWorldFixture/KeptAcrossBoots.h"

#include "BuildingBlocks/Text/Text.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/FaxService.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/MailHandler.h"
#include "Communications/MailFramework/Means.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Communications/PPP/PPPServer.h"
#include "Underpinnings/Kernel/Semaphore/FailsafeSemaphore.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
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
  // The boot's locator compaction may renumber what the test made, as it
  // renumbers the system's own references: the test keeps its references
  // where the boot renumbers them.
  KeptReferences kept;
  RAMReference& service = kept.Keep(Object_NewSystemPersistent(kFaxServiceClass, kNoInitParameters));
  const RAMReference choice = Object_NewSystemPersistent(kServiceChoiceClass, kNoInitParameters);
  ObjectMethod(choice.Value(), operation_SetService, Arguments(service.Value()));
  RAMReference& card = kept.Keep(Object_NewSystemPersistent(ClassNumber(1), kNoInitParameters));
  RAMReference& processed = kept.Keep(ProcessedCard_NewNear(card, iCardOutQueue));
  RAMReference& ticket = kept.Keep(Object_NewNear(kFaxTransferTicketClass, processed, kNoInitParameters));
  PostOffice_QueueMessageToSend(ticket, choice, processed);
  list_support::Send(iCardOutQueue, kAddLastOperation, Arguments(processed.Value()));
  // A collection ticket does not outlive the boot's healing.
  RAMReference& collection = kept.Keep(Object_NewNear(kTransferTicketClass, iTransferOutQueue, kNoInitParameters));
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
  EXPECT_TRUE(Exists(service)) << "the healing destroyed the shared service";
  EXPECT_FALSE(Exists(collection));
}

RAMReference TextOf(const std::u16string& characters) {
  return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
}
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// A dial-up means as the image's classes make it: the number kept without
// its pauses and tone characters, complete only with a digit and a driver,
// and a data link that is a PPP server carrying the means' account.
TEST_F(LinkedImagePostOfficeTest, TheImagesDialupMeansKeepsItsNumberAndMakesItsPPPLink) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  const RAMReference means = Object_NewSystemPersistent(kDialupPPPMeansClass, kNoInitParameters);
  EXPECT_TRUE(Object_Implements(means, kMeansClass));
  const RAMReference driver = Object_NewTransient(ClassNumber(1), kNoInitParameters);
  struct Case {
    const char16_t* entered;
    bool withDriver;
    const char16_t* kept;
    bool complete;
  };
  const Case cases[] = {
      {u"9,,555-1234#", true, u"9555-1234", true},
      {u"*70,,#", true, u"70", true},
      {u",#*", true, u"", false},
      {u"555 1234", false, u"555 1234", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entered, c.entered + std::char_traits<char16_t>::length(c.entered)));
    Ask(means, operation_SetDriver, Arguments((c.withDriver ? driver : nilObject).Value()));
    const RAMReference entered = TextOf(c.entered);
    const RAMReference before = RAMReference(Ask(means, operation_PhoneNumber));
    Ask(means, operation_SetDomesticNumber, Arguments(entered.Value()));
    const RAMReference kept = RAMReference(Ask(means, operation_PhoneNumber));
    ASSERT_TRUE(Exists(kept));
    EXPECT_NE(kept, entered);
    EXPECT_TRUE(Exists(entered));
    // The number held before is the means' own and goes.
    if (!before.IsNil()) {
      EXPECT_FALSE(Exists(before));
    }
    EXPECT_EQ(CharactersOf(kept), std::u16string(c.kept));
    EXPECT_EQ(Ask(means, operation_IsComplete) & 0xFF, c.complete ? 1u : 0u);
  }
  // A plain means is complete with its driver alone, and offers its own
  // edit steps as its option steps.
  const RAMReference plain = Object_NewTransient(kMeansClass, kNoInitParameters);
  EXPECT_EQ(Ask(plain, operation_IsComplete) & 0xFF, 0u);
  Ask(plain, operation_SetDriver, Arguments(driver.Value()));
  EXPECT_EQ(Ask(plain, operation_IsComplete) & 0xFF, 1u);
  EXPECT_EQ(Ask(plain, operation_OptionEditSteps), 0u);

  Ask(means, operation_SetDriver, Arguments(driver.Value()));
  const RAMReference name = TextOf(u"pat");
  Ask(means, operation_SetAccountName, Arguments(name.Value()));
  Ask(means, operation_SetPromptForPassword, Arguments(1u));
  Ask(means, operation_SetLocalIPAddress, Arguments(0x0A000002u));
  Ask(means, operation_SetUseTerminalWindow, Arguments(1u));
  EXPECT_EQ(Ask(means, operation_UseTerminalWindow) & 0xFF, 1u);
  const RAMReference link = RAMReference(Ask(means, operation_NewDataLink));
  ASSERT_TRUE(Exists(link));
  EXPECT_EQ(Object_ClassNumberOfObject(link), kPPPServerClass);
  EXPECT_EQ(RAMReference(Ask(link, operation_Driver)), driver);
  EXPECT_EQ(CharactersOf(RAMReference(Ask(link, operation_AccountName))), u"pat");
  EXPECT_EQ(Ask(link, operation_PromptForPassword) & 0xFF, 1u);
  EXPECT_EQ(Ask(link, operation_LocalIPAddress), 0x0A000002u);
}

TEST_F(LinkedImagePostOfficeTest, TheImagesMailHandlerRaisesItsFlagOnlyWhilePreflighting) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  const RAMReference handler = Object_NewTransient(kMailHandlerClass, kNoInitParameters);
  EXPECT_EQ(Ask(handler, operation_Preflighting) & 0xFF, 0u);
  Ask(handler, operation_StartPreflightingMessage);
  EXPECT_EQ(Ask(handler, operation_Preflighting) & 0xFF, 1u);
  Ask(handler, operation_FinishPreflightingMessage);
  EXPECT_EQ(Ask(handler, operation_Preflighting) & 0xFF, 0u);
}

// Every boot makes the post office anew, with its abort semaphore, and the
// send-and-collect command answers by its number in the booted image.
TEST_F(LinkedImagePostOfficeTest, EveryBootMakesAPostOfficeWithItsAbortSemaphore) {
  PowerOffSimulatedDevice();
  iPostOffice = postOfficeAbortSemaphore = nilObject;
  PowerOnSimulatedDevice();
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  ASSERT_TRUE(Exists(iPostOffice));
  EXPECT_EQ(Object_ClassNumberOfObject(iPostOffice), kPostOfficeClass);
  EXPECT_NE(iPostOffice, office);
  EXPECT_TRUE(Object_Implements(postOfficeAbortSemaphore, kFailsafeSemaphoreClass));
  EXPECT_EQ(Count(ReadReferenceField(iPostOffice, post_office_fields::kTransfersInProgress)), 0u);
  EXPECT_EQ(ReadWordField(iPostOffice, post_office_fields::kMinimumRetry), kMinimumRetryMilliseconds);
  EXPECT_TRUE(Exists(iCollectMailChoices));
  EXPECT_EQ(Ask(iPostOffice, operation_Transferring) & 0xFF, 0u);
  // Nothing to send and no choice to collect by: nothing is queued.
  Ask(iPostOffice, operation_InitiateMailServices, Arguments(3u));
  EXPECT_EQ(Count(iTransferOutQueue), 0u);
  EXPECT_EQ(Ask(iPostOffice, operation_CollectServiceChoicesForCollectingMail, Arguments(0u)), 0u);
}

// The image's provider classes: a provider list finds a provider by the
// name the image's objects keep, and a provider's name servers are the
// addresses among its type-53 descriptions.
TEST_F(LinkedImagePostOfficeTest, TheImagesProvidersAreFoundByNameAndListTheirNameServers) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  const RAMReference list = Object_NewTransient(kInternetProviderListClass, kNoInitParameters);
  EXPECT_TRUE(Object_Implements(list, kDenseObjectListClass));
  const RAMReference first = Object_NewTransient(kInternetProviderClass, kNoInitParameters);
  const RAMReference second = Object_NewTransient(kInternetProviderClass, kNoInitParameters);
  Ask(first, operation_SetName, Arguments(TextOf(u"Example").Value()));
  Ask(second, operation_SetName, Arguments(TextOf(u"Example Online").Value()));
  for (RAMReference p : {first, second}) list_support::Send(list, kAddLastOperation, Arguments(p.Value()));
  struct Case {
    const char16_t* name;
    RAMReference found;
  } const cases[] = {{u"example", first}, {u"Online", second}, {u"Example Online Services", second}, {u"Other", nilObject}};
  for (const Case& c : cases)
    EXPECT_EQ(RAMReference(Ask(list, operation_FindMatchingProvider, Arguments(TextOf(c.name).Value()))), c.found);

  const RAMReference server = Object_NewTransient(kDNSServiceInfoClass, kNoInitParameters);
  EXPECT_TRUE(Object_Implements(server, kInternetServiceInfoClass));
  Ask(server, operation_SetServiceType, Arguments(kDNSServiceType));
  Ask(server, operation_SetHostName, Arguments(TextOf(u"192.168.1.1").Value()));
  const RAMReference infos = RAMReference(Ask(first, operation_ServiceInfoList));
  ASSERT_TRUE(Exists(infos));
  EXPECT_EQ(RAMReference(Ask(first, operation_ServiceInfoList)), infos);
  list_support::Send(infos, kAddLastOperation, Arguments(server.Value()));
  EXPECT_EQ(InternetProvider_NameServerAddresses(first), std::vector<uint32_t>{0xC0A80101u});
  EXPECT_EQ(RAMReference(Ask(first, operation_PreferredServiceInfo, Arguments(kDNSServiceType))), server);
  EXPECT_EQ(CharactersOf(RAMReference(Ask(server, operation_ContentDescription))), u"192.168.1.1");
  EXPECT_TRUE(Ask(first, operation_PreferredMeans) == 0);
}

// A provider's choices for a service: one per description of the types
// asked for, named after the provider alone when there is one, else after
// the description's host and the provider; each with its own copies of the
// provider's name, the description and the preferred means.
TEST_F(LinkedImagePostOfficeTest, TheImagesProviderMakesOneChoicePerDescriptionNamedAfterIt) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  const RAMReference provider = Object_NewTransient(kInternetProviderClass, kNoInitParameters);
  Ask(provider, operation_SetName, Arguments(TextOf(u"Example").Value()));
  const RAMReference means = Object_NewTransient(kDialupPPPMeansClass, kNoInitParameters);
  list_support::Send(RAMReference(Ask(provider, operation_MeansList)), kAddLastOperation, Arguments(means.Value()));
  const RAMReference service = Object_NewTransient(kFaxServiceClass, kNoInitParameters);
  auto addInfo = [&](uint32_t type, const char16_t* host) {
    const RAMReference info = Object_NewTransient(kInternetServiceInfoClass, kNoInitParameters);
    Ask(info, operation_SetServiceType, Arguments(type));
    Ask(info, operation_SetHostName, Arguments(TextOf(host).Value()));
    list_support::Send(RAMReference(Ask(provider, operation_ServiceInfoList)), kAddLastOperation,
                       Arguments(info.Value()));
    return info;
  };
  auto names = [&](const std::vector<uint32_t>* types, uint32_t* count) {
    const RAMReference choices = ObjectList_NewList();
    *count = InternetProvider_CollectInternetServiceChoices(provider, types, service, choices);
    std::vector<std::u16string> made;
    for (uint32_t i = 1; i <= Count(choices); ++i) {
      const RAMReference choice = list_support::AtOf(choices, i);
      EXPECT_EQ(Object_ClassNumberOfObject(choice), kInternetServiceChoiceClass);
      EXPECT_EQ(ReadReferenceField(choice, service_choice_fields::kService), service);
      const RAMReference own = ReadReferenceField(choice, service_choice_fields::kMeans);
      EXPECT_TRUE(Exists(own) && own != means && Object_Implements(own, kDialupPPPMeansClass));
      EXPECT_EQ(CharactersOf(ReadReferenceField(choice, internet_service_choice_fields::kInternetProviderName)),
                u"Example");
      made.push_back(CharactersOf(RAMReference(Ask(choice, operation_Name))));
    }
    return made;
  };
  const RAMReference pop = addInfo(110, u"pop.example.net");
  addInfo(kDNSServiceType, u"10.0.0.53");
  const std::vector<uint32_t> mailboxes{110};
  uint32_t count = 0;
  EXPECT_EQ(names(&mailboxes, &count), std::vector<std::u16string>{u"Example"});
  EXPECT_EQ(count, 1u);
  addInfo(110, u"mail2.example.net");
  EXPECT_EQ(names(&mailboxes, &count),
            (std::vector<std::u16string>{u"pop.example.net @ Example", u"mail2.example.net @ Example"}));
  EXPECT_EQ(count, 2u);
  // Without a type list there is one choice and no description; without a
  // choice list only the count.
  EXPECT_EQ(names(nullptr, &count), std::vector<std::u16string>{u"Example"});
  EXPECT_EQ(InternetProvider_CollectInternetServiceChoices(provider, &mailboxes, service, nilObject), 2u);
  // The choice's description is its own copy, the same choice as the
  // provider's.
  const RAMReference choices = ObjectList_NewList();
  InternetProvider_CollectInternetServiceChoices(provider, &mailboxes, service, choices);
  const RAMReference copy =
      ReadReferenceField(list_support::AtOf(choices, 1), internet_service_choice_fields::kInternetServiceInfo);
  EXPECT_NE(copy, pop);
  EXPECT_EQ(Ask(copy, operation_IsSameChoice, Arguments(pop.Value())) & 0xFF, 1u);
}

// A settings package's means or description goes into the provider its
// install receiver names; without that provider it is destroyed and the
// installing fails with iCannotReinstall; anything else is left alone.
TEST_F(LinkedImagePostOfficeTest, TheImagesInstallReceiverInstallsIntoTheProviderItNames) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  iInternetProviders = Object_NewTransient(kInternetProviderListClass, kNoInitParameters);
  const RAMReference provider = Object_NewTransient(kInternetProviderClass, kNoInitParameters);
  Ask(provider, operation_SetName, Arguments(TextOf(u"Example").Value()));
  list_support::Send(iInternetProviders, kAddLastOperation, Arguments(provider.Value()));
  const RAMReference receiver = Object_NewTransient(kInternetInstallReceiverClass, kNoInitParameters);
  Ask(receiver, operation_SetName, Arguments(TextOf(u"Example").Value()));
  const RAMReference means = Object_NewTransient(kDialupPPPMeansClass, kNoInitParameters);
  const RAMReference server = Object_NewTransient(kSMTPServiceInfoClass, kNoInitParameters);
  const RAMReference other = Object_NewTransient(ClassNumber(1), kNoInitParameters);
  for (RAMReference installee : {means, server, other}) Ask(receiver, operation_InstallInto, Arguments(installee.Value()));
  const RAMReference meansList = RAMReference(Ask(provider, operation_MeansList));
  const RAMReference infos = RAMReference(Ask(provider, operation_ServiceInfoList));
  ASSERT_EQ(Count(meansList), 1u);
  EXPECT_EQ(list_support::AtOf(meansList, 1), means);
  ASSERT_EQ(Count(infos), 1u);
  EXPECT_EQ(list_support::AtOf(infos, 1), server);
  EXPECT_TRUE(Exists(other));

  // The image does not bind the exception yet: the test gives it one.
  const RAMReference unbound = iCannotReinstall;
  if (iCannotReinstall.IsNil()) iCannotReinstall = Object_NewTransient(ClassNumber(1), kNoInitParameters);
  Ask(receiver, operation_SetName, Arguments(TextOf(u"Nowhere").Value()));
  const RAMReference lost = Object_NewTransient(kMeansClass, kNoInitParameters);
  EXPECT_EQ(Try([&] { Ask(receiver, operation_InstallInto, Arguments(lost.Value())); }), iCannotReinstall);
  EXPECT_FALSE(Exists(lost));
  EXPECT_EQ(Count(meansList), 1u);
  iCannotReinstall = unbound;
  iInternetProviders = nilObject;
}

}  // namespace
