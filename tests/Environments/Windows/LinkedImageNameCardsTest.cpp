// The contacts master list as the linked image holds it: the boot binds
// iContactsMasterList to the image's list, whose sections, positions,
// groups and lookups are all reached through dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Applications/NameCards/PeopleList.h"
#include "BuildingBlocks/Contacts/Contact.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

namespace {

class LinkedImageNameCardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  }
  template <class... Values>
  static uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
    return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(values...)));
  }
  template <class... Values>
  static RAMReference SendForObject(RAMReference receiver, OperationNumber operation, Values... values) {
    return RAMReference(Send(receiver, operation, values...));
  }
  static RAMReference Person(const std::u16string& name, uint32_t category = kCategoryPerson) {
    const RAMReference contact = Object_NewNear(kFullContactClass, iContactsMasterList, 0);
    Send(contact, operation_SetCategory, category);
    Send(contact, kSetNameOperation, NewTextOfCharacters(name).Value());
    return contact;
  }
  // A group is named as a group, so that its members find it by its name.
  static RAMReference Group(const std::u16string& name) { return Person(name, kCategoryGroup); }

  SimulatorWorld world;
};

TEST_F(LinkedImageNameCardsTest, TheBootBindsTheImagesMasterListReachedThroughDispatch) {
  const RAMReference master = iContactsMasterList;
  ASSERT_TRUE(Object_HasObject(master.Value()));
  EXPECT_EQ(Object_ClassNumberOfObject(master), ClassNumber(ContactsMasterList_));
  EXPECT_EQ(SendForObject(master, operation_StorageInstallIndexical), master);
  EXPECT_EQ(Send(master, operation_Count), 0u);
  // One section until a sort order is installed into the list.
  const uint32_t sections = Send(master, operation_NumberOfComponentLists);
  EXPECT_GE(sections, 1u);

  const RAMReference zoe = Person(u"Zoe Young"), ann = Person(u"Ann Adams"), bob = Person(u"Bob Baker");
  for (RAMReference contact : {zoe, ann, bob}) Send(master, operation_AddToMasterList, contact.Value());
  // Added again, a contact stays where it is.
  Send(master, operation_AddToMasterList, ann.Value());
  EXPECT_EQ(Send(master, operation_Count), 3u);
  EXPECT_EQ(Send(master, operation_Search, ann.Value()), 1u);
  EXPECT_EQ(Send(master, operation_Search, bob.Value()), 2u);
  EXPECT_EQ(Send(master, operation_Search, zoe.Value()), 3u);
  uint32_t section = 0, index = 0;
  EXPECT_EQ(Send(master, operation_FindSectionAndCardIndex, zoe.Value(), &section, &index) & 0xFF, 1u);
  EXPECT_EQ(section, std::min(Send(zoe, operation_LetterIndex) & 0xFFFF, sections));
  EXPECT_EQ(index, sections == 1 ? 3u : 1u);

  // A group enters the image's groups list with it, and leaves it again.
  const RAMReference family = Person(u"Family");
  Send(family, operation_SetCategory, kCategoryGroup);
  const RAMReference groups = IndexicalByName("iGroups");
  ASSERT_TRUE(Object_HasObject(groups.Value()));
  Send(master, operation_AddToMasterList, family.Value());
  EXPECT_NE(Send(groups, operation_Search, family.Value()), 0u);
  Send(master, operation_RemoveFromMasterList, family.Value(), 1u);
  EXPECT_EQ(Send(groups, operation_Search, family.Value()), 0u);

  // A number without a name makes a contact of the image's unknown-person
  // text that stays out of the list.
  uint32_t out = 0;
  const RAMReference unknown =
      SendForObject(master, operation_FindOrCreateContact, nilObject.Value(), NewTextOfCharacters(u"555-1234").Value(), &out);
  ASSERT_TRUE(Object_HasObject(unknown.Value()));
  EXPECT_EQ(TextCharacters(SendForObject(unknown, kNameOperation)), u"Unknown person");
  EXPECT_EQ(out, 1u);
  EXPECT_EQ(Send(master, operation_Search, unknown.Value()), 0u);
  EXPECT_EQ(Send(master, operation_Count), 3u);
  for (RAMReference contact : {zoe, ann, bob}) Send(master, operation_RemoveFromMasterList, contact.Value(), 1u);
  EXPECT_EQ(Send(master, operation_Count), 0u);
}

// Groups keep their members as simple contacts of their own, found by
// correspondent; the master list takes a removed contact out of every group
// and a rename keeps the memberships.
TEST_F(LinkedImageNameCardsTest, GroupsKeepTheirMembersByCorrespondentThroughRemovalsAndRenames) {
  const RAMReference master = iContactsMasterList;
  const RAMReference ann = Person(u"Ann Adams"), bob = Person(u"Bob Baker"), cy = Person(u"Cy Clark");
  const RAMReference family = Person(u"Family"), friends = Person(u"Friends");
  for (RAMReference group : {family, friends}) Send(group, operation_SetCategory, kCategoryGroup);
  for (RAMReference contact : {ann, bob, cy, family, friends}) Send(master, operation_AddToMasterList, contact.Value());
  auto has = [](RAMReference group, RAMReference contact) {
    return (Send(group, operation_HasCorrespondent, contact.Value()) & 0xFF) != 0;
  };
  auto members = [](RAMReference group) { return Send(SendForObject(group, operation_MemberList), operation_Count); };

  EXPECT_EQ(Send(family, operation_AddMember, ann.Value()), 1u);
  EXPECT_EQ(Send(family, operation_AddMember, bob.Value()), 2u);
  EXPECT_EQ(Send(family, operation_AddMember, ann.Value()), 1u) << "the same correspondent is the member already there";
  EXPECT_EQ(members(family), 2u);
  const RAMReference first = SendForObject(SendForObject(family, operation_MemberList), operation_At, 1u);
  EXPECT_EQ(Object_ClassNumberOfObject(first), ClassNumber(SimpleContact_));
  EXPECT_TRUE(has(family, ann));
  EXPECT_FALSE(has(family, cy));
  // A contact that is not a group has no members.
  EXPECT_TRUE(SendForObject(ann, operation_MemberList).IsNil());
  EXPECT_EQ(Send(ann, operation_AddMember, bob.Value()), 0u);

  // A rename keeps the memberships.
  Send(friends, operation_AddMember, ann.Value());
  const RAMReference held = SendForObject(master, operation_BeginContactNameChange, ann.Value());
  ASSERT_TRUE(Object_HasObject(held.Value()));
  EXPECT_EQ(Send(held, operation_Count), 2u);
  Send(master, operation_RemoveFromMasterList, ann.Value(), 1u);
  Send(ann, kSetNameOperation, NewTextOfCharacters(u"Ann Zimmer").Value());
  Send(master, operation_AddToMasterList, ann.Value());
  Send(master, operation_EndContactNameChange, ann.Value(), held.Value());
  EXPECT_TRUE(has(family, ann));
  EXPECT_TRUE(has(friends, ann));
  EXPECT_EQ(members(family), 2u);

  // Removed from the list, a contact leaves every group.
  Send(master, operation_RemoveFromMasterList, bob.Value(), 1u);
  EXPECT_FALSE(has(family, bob));
  EXPECT_EQ(members(family), 1u);
  Send(family, operation_RemoveMember, ann.Value());
  EXPECT_EQ(members(family), 0u);
  for (RAMReference contact : {ann, cy, family, friends}) Send(master, operation_RemoveFromMasterList, contact.Value(), 1u);
}

// A group is checked through the groups it holds, each walked once though
// they hold each other; a member whose contact is gone is found in the
// nested group that holds it and taken out of that group.
TEST_F(LinkedImageNameCardsTest, AMissingMemberIsFoundInTheNestedGroupThatHoldsIt) {
  const RAMReference master = iContactsMasterList;
  const RAMReference ann = Person(u"Ann Adams"), family = Group(u"Family"), friends = Group(u"Friends");
  for (RAMReference contact : {ann, family, friends}) Send(master, operation_AddToMasterList, contact.Value());
  Send(family, operation_AddMember, ann.Value());
  Send(family, operation_AddMember, friends.Value());
  Send(friends, operation_AddMember, family.Value());
  MissingGroupMember found = FindMissingGroupMember(friends);
  EXPECT_TRUE(found.member.IsNil()) << "every member has its contact";
  EXPECT_FALSE(RemoveMissingGroupMember(friends));

  // A member made from a contact that is not listed has none.
  Send(family, operation_AddMember, Person(u"Nils Nobody").Value());
  ASSERT_EQ(Send(SendForObject(family, operation_MemberList), operation_Count), 3u);
  found = FindMissingGroupMember(friends);
  ASSERT_FALSE(found.member.IsNil());
  EXPECT_EQ(found.holder, family);
  EXPECT_TRUE(RemoveMissingGroupMember(friends));
  EXPECT_FALSE(Object_HasObject(found.member.Value()));
  EXPECT_EQ(Send(SendForObject(family, operation_MemberList), operation_Count), 2u);
  EXPECT_TRUE(FindMissingGroupMember(friends).member.IsNil());
  EXPECT_TRUE(FindMissingGroupMember(ann).member.IsNil()) << "a person is no group";
  for (RAMReference contact : {ann, family, friends}) Send(master, operation_RemoveFromMasterList, contact.Value(), 1u);
}

// The buttons that act on the card shown tell a name card by the image's own
// class: a card of it showing a named contact makes the name-card button
// usable, another card with the same contact leaves it dimmed.
TEST_F(LinkedImageNameCardsTest, TheNameCardButtonKnowsTheImagesNameCard) {
  const RAMReference contact = Person(u"Ann Adams");
  const RAMReference card = Object_NewNear(ClassNumber(NameCard_), iContactsMasterList, 0);
  Send(card, operation_SetContact, contact.Value());
  ASSERT_EQ(SendForObject(card, operation_Contact), contact);
  const RAMReference button = Object_NewNear(ClassNumber(SpecialButton_), iContactsMasterList, 0);
  const auto disabled = [&] { return (Viewable_ViewFlags(button) & view_flags::kDisabled) != 0; };

  UpdateNameCardButton(button, card, true);
  EXPECT_FALSE(disabled()) << "a name card of the image showing a named contact";
  const RAMReference other = Object_NewNear(ClassNumber(FullContact_), iContactsMasterList, 0);
  UpdateNameCardButton(button, other, true);
  EXPECT_TRUE(disabled()) << "not a name card";
}

}  // namespace
