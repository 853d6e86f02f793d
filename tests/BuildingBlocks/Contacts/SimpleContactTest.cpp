#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ContactWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// The names objects get from their clusters, stood in for by a table
// that the simple contacts' Name answers from.
std::map<uint32_t, RAMReference>& Names() {
  static std::map<uint32_t, RAMReference> names;
  return names;
}

class SimpleContactTest : public ContactWorld, public ::testing::Test {
 protected:
  static constexpr CodeWord kNameStandIn = SystemCode(13200);

  SimpleContactTest() {
    // The table is static and outlives the fixture, so names left by an earlier test could answer
    // for a new object with the same reference value.
    Names().clear();
    // The routine captures nothing and has to reach the table through Names(), with the object's
    // own reference as the key.
    NativeCodeTable::RegisterSystemRoutine(kNameStandIn, [](ArgumentWord self, const ArgumentWords&, uint32_t) {
      auto found = Names().find(uint32_t(self));
      return ArgumentWord(found == Names().end() ? 0 : found->second.Value());
    });
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : TextClassOperations()) operations.push_back(m.Entry());
    operations.push_back(NativeEntry(kNameOperation.Value(), kNameStandIn));
    // The Name entry was added at the end whatever its number, so the sort puts the whole list in
    // number order before the class is defined.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kSimpleContactClass, {.precedence = {kTextClass.Value(), 1}, .operations = operations});
    BindLocale();
  }
  static RAMReference Simple(const std::u16string& name) {
    RAMReference simple = NewSimpleContactNear(nilObject);
    Names()[simple.Value()] = Text(name);
    return simple;
  }
  static void MasterListOf(std::initializer_list<RAMReference> contacts) {
    // Each call replaces the shared master list with a new one, which is how a test makes a
    // contact disappear from later searches.
    iContactsMasterList = ObjectList_NewList();
    for (RAMReference contact : contacts)
      ObjectMethod(iContactsMasterList.Value(), kAddLastOperation, Arguments(contact.Value()));
  }
};

TEST_F(SimpleContactTest, ANewOneIsAPersonWithoutAnAddress) {
  RAMReference simple = Simple(u"John Smith");
  EXPECT_EQ(SimpleContact_Category(simple), 1u);
  EXPECT_EQ(SimpleContact_AddressType(simple), 0u);
  EXPECT_EQ(SimpleContact_AddressText(simple), nilObject);
  EXPECT_EQ(Of(SimpleContact_SortName(simple)), u"Smith\nJohn");
  // Both values are too wide for their fields and only the low bits remain: 0x15 reads back as 5
  // and 0x103 as 3.
  SimpleContact_SetCategory(simple, 0x15);
  SimpleContact_SetAddressType(simple, 0x103);
  EXPECT_EQ(SimpleContact_Category(simple), 5u);
  EXPECT_EQ(SimpleContact_AddressType(simple), 3u);
  EXPECT_EQ(SimpleContact_PhoneCount(simple), 0u);
}

TEST_F(SimpleContactTest, OnlyASortNameOtherThanTheDerivedOneIsStored) {
  RAMReference simple = Simple(u"John Smith");
  // "Smith", a line break and "John" is what the name gives anyway, so nothing is stored and the
  // text stays empty.
  SimpleContact_SetSimpleContactSortName(simple, Text(u"Smith\nJohn"));
  EXPECT_EQ(Of(simple), u"");
  SimpleContact_SetSimpleContactSortName(simple, Text(u"Jones"));
  // A separator character, 0x1E, comes before the stored sort name, so it can be told from an
  // address even when there is none. The escape ends at the "J" because that is not a hex digit; a
  // name starting with A to F would need the literal split.
  EXPECT_EQ(Of(simple), u"\x1EJones");
  EXPECT_EQ(Of(SimpleContact_SortName(simple)), u"Jones");
  SimpleContact_SetAddressText(simple, Text(u"+1\t555 0123"));
  SimpleContact_SetAddressType(simple, 1);
  // The address goes in front of the separator and the sort name behind it survives, whichever of
  // the two was set first.
  EXPECT_EQ(Of(simple), u"+1\t555 0123\x1EJones");
  EXPECT_EQ(Of(SimpleContact_AddressText(simple)), u"+1\t555 0123");
  EXPECT_EQ(SimpleContact_PhoneCount(simple), 0u);
}

TEST_F(SimpleContactTest, TheMatchingFullContactIsFoundOnceAndRemembered) {
  RAMReference john = Person(u"John", u"Smith"), jane = Person(u"Jane", u"Doe");
  MasterListOf({jane, john});
  RAMReference simple = Simple(u"john smith");
  EXPECT_EQ(SimpleContact_FullContact(simple), john);
  // The pair answers without a search: the list no longer holds John.
  MasterListOf({jane});
  EXPECT_EQ(SimpleContact_FullContact(simple), john);
  // A change of John's names makes the pair stale.
  FullContact_SetNamePart(john, contact_blocks::kRomanNickname, u"Jack");
  // The stale pair is dropped and a new search runs, but the list now holds only Jane, so there is
  // no match.
  EXPECT_EQ(SimpleContact_FullContact(simple), nilObject);
  MasterListOf({jane, john});
  // John is back in the list by now, and after Finalize the lookup has to search again and finds
  // him.
  SimpleContact_Finalize(simple);
  EXPECT_EQ(SimpleContact_FullContact(simple), john);
}

TEST_F(SimpleContactTest, AnAddressTextMustMatchOneOfTheFullContactsAddresses) {
  RAMReference john = Person(u"John", u"Smith");
  RAMReference mail = NewAddressInfoNear(kEMailAddressInfoClass, nilObject);
  AddressInfo_SetAddressType(mail, contact_blocks::kEMailAddressType);
  EMailAddressInfo_SetAddressText(mail, u"john@x.com");
  FullContact_AddAddress(john, mail);
  MasterListOf({john});
  RAMReference same = Simple(u"John Smith"), other = Simple(u"John Smith");
  // Both contacts have John's name and the e-mail type, so only the address decides: a difference
  // in case is accepted, a different domain is not.
  for (auto [simple, text] : {std::pair{same, u"JOHN@x.com"}, {other, u"john@y.com"}}) {
    SimpleContact_SetAddressType(simple, contact_blocks::kEMailAddressType);
    SimpleContact_SetAddressText(simple, Text(text));
  }
  EXPECT_EQ(SimpleContact_FullContact(same), john);
  EXPECT_EQ(SimpleContact_FullContact(other), nilObject);
}

}  // namespace
