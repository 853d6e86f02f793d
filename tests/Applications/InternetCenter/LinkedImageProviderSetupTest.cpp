// The default provider set-up as the booted image has it: its steps in the
// order they are asked, and editing a new provider copies the image's
// prototypes into it and shows the mail host derived from the address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/InternetCenter/DefaultProviderSetup.h"
#include "Applications/InternetCenter/GeneralMappingAnnouncement.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/Means.h"
#include "Communications/MailFramework/POPServiceInfo.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/AttributeEditors/AttributeStep.h"
#include "ViewSystem/AttributeEditors/AttributeStepList.h"

namespace {

// The nil test comes first, so a nil reference answers false without a lookup of object 0.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Sends the operation through the dispatcher and keeps the low 32 bits of the answer. Those bits
// may be a number, a flag or an object's number, so callers wrap the word in RAMReference when
// they go on to use it as an object.
uint32_t Call(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// A word that names no object gives the marker "<nil>", which keeps a missing text apart from an
// empty one in a comparison.
std::u16string Of(uint32_t text) { return Exists(RAMReference(text)) ? TextCharacters(RAMReference(text)) : u"<nil>"; }

// Each test starts from its own freshly powered-on device, so edits made to the image's set-up
// object in one test do not reach the next. A failed ASSERT in SetUp keeps the test body from
// running on a device that is not fully up.
class LinkedImageProviderSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  }
  SimulatorWorld world;
};

TEST_F(LinkedImageProviderSetupTest, TheStepsAskInOrderAndEditingCopiesThePrototypes) {
  ASSERT_TRUE(Exists(ipDefaultProviderSetup));
  EXPECT_TRUE(Object_Implements(ipDefaultProviderSetup, kDefaultProviderSetupClass));
  const RAMReference steps(Call(ipDefaultProviderSetup, operation_EditSteps));
  const OperationNumber order[] = {
      operation_ProviderName,      operation_EmailAddress,   operation_POPAccountName,   operation_POPHiddenPassword,
      operation_POPHostName,       operation_SMTPHostName,   operation_DNSHostName,      operation_DialingCountry,
      operation_DomesticNumber,    operation_MeansAccountName, operation_MeansHiddenPassword};
  // A wrong count has to end the test here, because the loop below asks for a step at each
  // position of the order.
  ASSERT_EQ(list_support::CountOf(steps), std::size(order));
  for (uint32_t i = 0; i < std::size(order); ++i)
    EXPECT_EQ(AttributeStep_TargetAttribute(AttributeStepList_StepAt(steps, i + 1)), order[i].Value()) << i;
  EXPECT_TRUE(Exists(ipSetupPromptForPasswordSwitch));

  // The set-up edits whatever its target is, so the target is set before StartEditing, which fills
  // the provider's empty lists of services and means.
  const RAMReference provider = Object_NewTransient(kInternetProviderClass, kNoInitParameters);
  Call(ipDefaultProviderSetup, operation_SetEditStepsTarget, Arguments(provider.Value()));
  Call(ipDefaultProviderSetup, operation_StartEditing);
  const RAMReference services = InternetProvider_ServiceInfoList(provider);
  ASSERT_EQ(list_support::CountOf(services), 3u);
  std::vector<uint32_t> types;
  for (uint32_t i = 1; i <= 3; ++i) types.push_back(Call(list_support::AtOf(services, i), operation_ServiceType));
  // The order in the list matters here, not just the three types: the service of type 110 comes
  // first, and the next check finds it to be of the POP class.
  EXPECT_EQ(types, (std::vector<uint32_t>{110, 25, 53}));
  EXPECT_TRUE(Object_Implements(list_support::AtOf(services, 1), kPOPServiceInfoClass));
  ASSERT_EQ(list_support::CountOf(InternetProvider_MeansList(provider)), 1u);
  EXPECT_TRUE(Object_Implements(list_support::AtOf(InternetProvider_MeansList(provider), 1), kDialupPPPMeansClass));

  Call(ipDefaultProviderSetup, operation_SetEmailAddress,
       Arguments(NewTextOfCharacters(u"u@mail.test").Value()));
  EXPECT_EQ(Of(Call(ipDefaultProviderSetup, operation_POPHostName)), u"mail.test");
  EXPECT_EQ(Of(Call(ipDefaultProviderSetup, operation_MeansAccountName)), u"u");
  Call(ipDefaultProviderSetup, operation_StopEditing);
  // A target of 0 is nil, so the set-up no longer refers to the provider. Editing is stopped
  // first, while the target is still there.
  Call(ipDefaultProviderSetup, operation_SetEditStepsTarget, Arguments(0u));
}

TEST_F(LinkedImageProviderSetupTest, TheSmallClassesAnswerAsTheImageBindsThem) {
  // The announcement maps its text through the general mapping.
  const RAMReference announcement = Object_NewTransient(kGeneralMappingAnnouncementClass, kNoInitParameters);
  // Without this check the next comparison could pass with nil on both sides.
  ASSERT_TRUE(Exists(iGeneralTextMapping));
  EXPECT_EQ(Call(announcement, operation_TextMapping), iGeneralTextMapping.Value());
  // A location's means reference keeps the means it is given.
  const RAMReference reference = Object_NewTransient(ClassNumber(MeansReference_), kNoInitParameters);
  const RAMReference means = Object_NewTransient(kDialupPPPMeansClass, kNoInitParameters);
  // Starting from 0 shows that the later answer comes from SetMeans and not from a value already
  // there.
  EXPECT_EQ(Call(reference, operation_Means), 0u);
  Call(reference, operation_SetMeans, Arguments(means.Value()));
  EXPECT_EQ(Call(reference, operation_Means), means.Value());
}

}  // namespace
