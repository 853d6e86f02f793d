/*
 * Checks a class that mixes in the phone label and contact operations by calling them through the
 * dispatcher. The fixture installs the native routines, then defines the class over both operation
 * lists. The test walks one card through a fixed sequence in which a label is set, renamed, lost
 * and cleared. Each stage starts from the state the one before it left, so the steps can't be
 * reordered.
 */
#include <gtest/gtest.h>

#include "../../BuildingBlocks/Contacts/ContactWorld.h"
#include "Applications/Phone/HasContact.h"
#include "Applications/Phone/HasPhoneLabel.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

class HasPhoneLabelTest : public ContactWorld, public ::testing::Test {
 protected:
  HasPhoneLabelTest() {
    InstallHasContactRoutines();
    InstallHasPhoneLabelRoutines();
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : HasPhoneLabelOperations()) operations.push_back(m.Entry());
    for (const SystemMethod& m : HasContactOperations()) operations.push_back(m.Entry());
    // The two mixins' lists are simply appended, so the joined entries are put in order of
    // operation number before the class is defined with them.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kHasPhoneLabelClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kHasPhoneLabelClass, kHasPhoneLabelFixedWords);
  }
  // The number goes into address part 2; the description is the text by which the label is later
  // known.
  static RAMReference Telephone(const std::u16string& description, const std::u16string& number) {
    RAMReference address = NewAddressInfoNear(kTelephoneAddressInfoClass, nilObject);
    AddressInfo_SetAddressType(address, contact_blocks::kTelephoneAddressType);
    AddressInfo_SetDescription(address, description);
    AddressInfo_SetAddressPart(address, 2, number);
    return address;
  }
  static std::u16string Field(RAMReference self, uint32_t offset) { return Of(ReadReferenceField(self, offset)); }
};

// The label is a copy kept near the object, and its description is what
// finds it again; without a label the description goes too.
TEST_F(HasPhoneLabelTest, TheLabelIsKeptWithItsDescription) {
  using namespace phone_label;
  RAMReference card = Object_New(kHasPhoneLabelClass, 0);
  RAMReference work = Telephone(u"Work", u"5550123");
  ObjectMethod(card.Value(), operation_SetPhoneLabel, Arguments(work.Value()));
  const RAMReference kept(uint32_t(ObjectMethod(card.Value(), operation_PhoneLabel)));
  ASSERT_FALSE(kept.IsNil());
  EXPECT_NE(kept, work);
  EXPECT_EQ(AddressInfo_Description(kept), u"Work");
  EXPECT_EQ(Field(card, kPhoneLabelDescription), u"Work");

  // A renamed entry refreshes the description kept.
  AddressInfo_SetDescription(kept, u"Office");
  // The rename changed only the address. The card holds a description of its own, which follows
  // once this call is made.
  ObjectMethod(card.Value(), operation_UpdateDescription);
  EXPECT_EQ(Field(card, kPhoneLabelDescription), u"Office");

  // Without a callee a lost label stays lost, its description kept.
  WriteReferenceField(card, kPhoneLabel, nilObject);
  EXPECT_EQ(ObjectMethod(card.Value(), operation_PhoneLabel), 0u);
  EXPECT_EQ(Field(card, kPhoneLabelDescription), u"Office");

  // Clearing through the operation differs from emptying the field directly as above: here the
  // description goes with the label, while there it stayed Office.
  ObjectMethod(card.Value(), operation_SetPhoneLabel, Arguments(0));
  EXPECT_EQ(Field(card, kPhoneLabelDescription), u"<nil>");
  ObjectMethod(card.Value(), operation_SetCallee, Arguments(0));
  EXPECT_EQ(Field(card, kCalleeName), u"<nil>");
  EXPECT_EQ(Field(card, kCallee), u"<nil>");
  // The contact mixin answers none.
  EXPECT_EQ(ObjectMethod(card.Value(), operation_ContactLocation), 0u);
  EXPECT_EQ(ObjectMethod(card.Value(), operation_ContactPhoneNumber), 0u);
}

}  // namespace
