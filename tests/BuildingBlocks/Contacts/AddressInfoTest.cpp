#include <gtest/gtest.h>

#include "ContactWorld.h"

using namespace contact_blocks;

namespace {

class AddressInfoTest : public ContactWorld, public ::testing::Test {
 protected:
  // The position in the list is the part number: {u"Fax", u"555 0100", u"007", u"+1"} gives
  // description, telephone, extension and country code. A part in the middle that is not wanted
  // must be passed as u"", or the later ones land on the wrong lines.
  static RAMReference NewAddress(ClassNumber number, uint32_t type, std::initializer_list<std::u16string> lines) {
    RAMReference address = NewAddressInfoNear(number, nilObject);
    AddressInfo_SetAddressType(address, type);
    uint32_t line = 1;
    for (const std::u16string& text : lines) AddressInfo_SetAddressPart(address, line++, text);
    return address;
  }
};

// An extension alone makes the telephone non-empty, yet the full address stays blank. It joins
// country code and telephone with a tab and leaves the extension 12 out.
TEST_F(AddressInfoTest, ATelephoneWithOnlyADescriptionIsEmpty) {
  RAMReference phone = NewAddress(kTelephoneAddressInfoClass, kTelephoneAddressType, {u"Home"});
  EXPECT_TRUE(AddressInfo_Empty(phone));
  TelephoneAddressInfo_SetExtension(phone, u"12");
  EXPECT_FALSE(AddressInfo_Empty(phone));
  EXPECT_EQ(AddressInfo_FullAddress(phone), u"");
  TelephoneAddressInfo_SetCountryCode(phone, u"+1");
  TelephoneAddressInfo_SetTelephone(phone, u"415 5550123");
  EXPECT_EQ(AddressInfo_FullAddress(phone), u"+1\t415 5550123");
}

// Lines separate parts, so a line break inside a part would shift the parts after it. It is stored
// as character 0 and turned back into a line break when the part is read.
TEST_F(AddressInfoTest, AMultiLinePartKeepsCharacter0InTheObjectsText) {
  RAMReference postal = NewAddress(kPostalAddressInfoClass, kPostalAddressType, {u"Work"});
  PostalAddressInfo_SetPart(postal, kStreetLine, u"1 Main St\nSuite 5");
  PostalAddressInfo_SetPart(postal, kCityLine, u"Springfield");
  EXPECT_EQ(PostalAddressInfo_Part(postal, kStreetLine), u"1 Main St\nSuite 5");
  // The length is explicit because a plain literal would end at the character 0: 4 + 1 + 9 + 1 + 7
  // + 1 + 11 = 34 characters.
  EXPECT_EQ(Of(postal), std::u16string(u"Work\n1 Main St\0Suite 5\nSpringfield", 34));
}

TEST_F(AddressInfoTest, ThePostalLayoutIsThePostalFormattersOwn) {
  RAMReference postal =
      NewAddress(kPostalAddressInfoClass, kPostalAddressType, {u"Home", u"12 Main", u"Springfield", u"OR", u"97403"});
  // No formatter has been bound by this test yet, so this is the layout used without one: a comma
  // and a space between city and region, the postal code on its own line.
  EXPECT_EQ(Of(NewTextOfCharacters(AddressInfo_FullAddress(postal))), u"12 Main\nSpringfield, OR\n97403");
  // A formatter whose first layout puts the region after a dash.
  world.classes.DefineClass(kPostalAddressFormatterClass, {.precedence = {1}});
  // The class needs its fixed words before Object_New, since field 0 of the new formatter is
  // written just below.
  world.SetFixedWords(kPostalAddressFormatterClass, kPostalAddressFormatterFixedWords);
  RAMReference formatter = Object_New(kPostalAddressFormatterClass, 0);
  WriteReferenceField(formatter, 0, CopyTextNear(Text(u"\n\r\n - \n\r"), formatter));
  iDefaultPostalAddressFormatter = formatter;
  EXPECT_EQ(Of(NewTextOfCharacters(AddressInfo_FullAddress(postal))), u"12 Main\nSpringfield - OR\n97403");
  // With false the postal code is left out along with the country, so 97403 is missing here.
  EXPECT_EQ(PostalAddressInfo_AddressExceptCountry(postal, false), u"12 Main\nSpringfield - OR");
  // The binding is global while the formatter belongs to this test's world, so it must not stay
  // bound after the test.
  iDefaultPostalAddressFormatter = nilObject;
}

TEST_F(AddressInfoTest, AFullAddressNamesTheCountryOnlyAbroad) {
  RAMReference postal = NewAddress(kPostalAddressInfoClass, kPostalAddressType,
                                   {u"Work", u"1 Main St", u"Springfield", u"OR", u"97403", u"Canada"});
  EXPECT_EQ(AddressInfo_FullAddress(postal), u"1 Main St\nSpringfield, OR\n97403\nCanada");
  PostalAddressInfo_SetPart(postal, kCompanyLine, u"Acme");
  // The company is set last but comes first in the full address, ahead of the street.
  EXPECT_EQ(AddressInfo_FullAddress(postal), u"Acme\n1 Main St\nSpringfield, OR\n97403\nCanada");
  // With the web subtype the street line alone is the full address; company, city, region, postal
  // code and country stay stored but are not shown.
  AddressInfo_SetAddressSubtype(postal, kWebSubtype);
  EXPECT_EQ(AddressInfo_FullAddress(postal), u"1 Main St");
}

TEST_F(AddressInfoTest, SettingAnAddressTextSplitsAtTheAtSign) {
  RAMReference mail = NewAddress(kEMailAddressInfoClass, kEMailAddressType, {u"Internet"});
  // The line break is dropped instead of being kept as in a postal part, so the user name reads
  // john.
  EMailAddressInfo_SetAddressText(mail, u"jo\nhn@example.com");
  EXPECT_EQ(AddressInfo_AddressPart(mail, 2), u"john");
  EXPECT_EQ(AddressInfo_AddressPart(mail, 3), u"example.com");
  EMailAddressInfo_SetAddressText(mail, u"jane@");
  EXPECT_EQ(EMailAddressInfo_AddressText(mail), u"jane@example.com");
  EXPECT_FALSE(AddressInfo_Empty(mail));
}

TEST_F(AddressInfoTest, AddressesGoIntoBlocksAndComeBack) {
  RAMReference contact = NewContact();
  // The leading zeros of the extension 007 have to survive the trip through the block.
  RAMReference phone = NewAddress(kTelephoneAddressInfoClass, kTelephoneAddressType, {u"Fax", u"555 0100", u"007", u"+1"});
  AddressInfo_SetAddressSubtype(phone, kFaxSubtype);
  AddressInfo_SetUnlisted(phone, true);
  // This one covers a line break inside the street, an empty country between filled lines, and a
  // last line after the company.
  RAMReference postal = NewAddress(kPostalAddressInfoClass, kPostalAddressType,
                                   {u"Home", u"12 Main\nBack door", u"Springfield", u"OR", u"97403", u"", u"Acme", u"Boss"});
  RAMReference mail = NewAddress(kEMailAddressInfoClass, kEMailAddressType, {u"Internet", u"jane", u"x.com"});
  RAMReference data = NewAddress(kDataAddressInfoClass, kBinaryAddressType, {u"Key"});
  DataAddressInfo_SetDataKind(data, 0x42);
  // Five bytes do not fill whole words, so the exact length has to come back and not a padded one.
  DataAddressInfo_SetAddressData(data, {9, 8, 7, 6, 5});
  for (RAMReference address : {phone, postal, mail, data}) FullContact_AddAddress(contact, address);
  EXPECT_EQ(FullContact_InternalCount(contact), 4u);
  EXPECT_FALSE(FullContact_Empty(contact));
  // The telephone was made with the telephone type and given the fax subtype; counting by type
  // finds it as a fax.
  EXPECT_EQ(FullContact_CountByType(contact, kFaxAddressType), 1u);
  for (uint32_t n = 1; n <= 4; ++n) {
    RAMReference original = std::array{phone, postal, mail, data}[n - 1];
    // This builds a new object from the block, so comparing it with the original tests what was
    // stored, not the object that was added.
    RAMReference built = FullContact_AddressInfoNear(contact, nilObject, n);
    ASSERT_FALSE(built.IsNil()) << n;
    EXPECT_EQ(Of(built), Of(original)) << n;
    EXPECT_EQ(AddressInfo_AddressType(built), AddressInfo_AddressType(original));
    EXPECT_EQ(AddressInfo_AddressSubtype(built), AddressInfo_AddressSubtype(original));
    EXPECT_EQ(AddressInfo_Unlisted(built), AddressInfo_Unlisted(original));
    EXPECT_EQ(AddressInfo_Index(built), n);
    EXPECT_EQ(AddressInfo_Entity(built), contact);
  }
  RAMReference key = FullContact_AddressInfoNear(contact, nilObject, 4);
  EXPECT_EQ(DataAddressInfo_AddressData(key), (std::vector<uint8_t>{9, 8, 7, 6, 5}));
  EXPECT_EQ(DataAddressInfo_DataKind(key), 0x42u);
  // The unlisted mark is character 0 before the stored description.
  EXPECT_EQ(FetchTextPart(contact, 1, kTelephoneDescription), std::u16string(u"\0Fax", 4));
  // Addresses are numbered from 1 to the count. Both 5, one past the end, and 0 give nil instead
  // of failing.
  EXPECT_EQ(FullContact_AddressInfoNear(contact, nilObject, 5), nilObject);
  EXPECT_EQ(FullContact_AddressInfoNear(contact, nilObject, 0), nilObject);
}

// The object was built as number 2, and removing number 1 moves its block down. The update has to
// find the block at its new place, write there and correct the object's index to 1.
TEST_F(AddressInfoTest, AChangedAddressRewritesItsBlockWhereverItMoved) {
  RAMReference contact = NewContact();
  for (const char16_t* user : {u"a", u"b"}) {
    FullContact_AddAddress(contact, NewAddress(kEMailAddressInfoClass, kEMailAddressType, {u"Internet", user, u"x.com"}));
  }
  RAMReference second = FullContact_AddressInfoNear(contact, nilObject, 2);
  FullContact_RemoveAddress(contact, 1);
  // Must be on before the next call, because it is what carries the new text into the contact
  // without a call to FullContact_ChangedAddress.
  AddressInfo_SetAutoUpdate(second, true);
  EMailAddressInfo_SetAddressText(second, u"c@y.org");
  EXPECT_EQ(FetchTextPart(contact, 1, kEMailUserName), u"c");
  EXPECT_EQ(FetchTextPart(contact, 1, kEMailDomain), u"y.org");
  EXPECT_EQ(AddressInfo_Index(second), 1u);
  EXPECT_NE(FullContact_Flags(contact) & kFullContactUserEditedBit, 0u);
  // Emptying it empties the contact; an object of no block changes nothing.
  AddressInfo_SetAddressPart(second, 2, u"");
  // Clearing the user name is enough: the test never clears the domain y.org, and the contact
  // still counts as empty.
  EXPECT_TRUE(FullContact_ChangedAddress(contact, second));
  EXPECT_TRUE(FullContact_Empty(contact));
  RAMReference stray = NewAddress(kEMailAddressInfoClass, kEMailAddressType, {u"Other", u"z"});
  EXPECT_FALSE(FullContact_ChangedAddress(contact, stray));
}

TEST_F(AddressInfoTest, AnAddressOfAnotherClassIsNotAdded) {
  RAMReference contact = NewContact();
  // A plain text has lines like an address but not the class of one, so it is ignored and the
  // contact keeps its single word of extra data.
  FullContact_AddAddress(contact, Text(u"Home\n555 0123"));
  EXPECT_EQ(FullContact_InternalCount(contact), 0u);
  EXPECT_EQ(Words(contact), std::vector<uint32_t>{0x007FFFFF});
}

TEST_F(AddressInfoTest, AContactWithoutANameIsKnownByItsFirstAddress) {
  BindLocale();
  RAMReference contact = NewContact();
  FullContact_AddAddress(contact, NewAddress(kEMailAddressInfoClass, kEMailAddressType, {u"Internet", u"jane_doe", u"x.com"}));
  // The name is made from the user name: the underscore becomes a space and each word gets a
  // capital. The display name shows the whole address unchanged.
  EXPECT_EQ(Of(FullContact_IdentifyingName(contact)), u"Jane Doe");
  EXPECT_EQ(Of(FullContact_DisplayName(contact)), u"jane_doe@x.com");
  RAMReference digits = NewContact();
  // A user name that starts with a digit is taken as it stands, underscore included.
  FullContact_AddAddress(digits, NewAddress(kEMailAddressInfoClass, kEMailAddressType, {u"Internet", u"4u_me", u"x.com"}));
  EXPECT_EQ(Of(FullContact_IdentifyingName(digits)), u"4u_me");
  RAMReference named = Person(u"John", u"Smith");
  FullContact_AddAddress(named, NewAddress(kEMailAddressInfoClass, kEMailAddressType, {u"Internet", u"js", u"x.com"}));
  EXPECT_EQ(Of(FullContact_DisplayName(named)), u"John Smith");
}

// After the call the blocks are Home with a, Work with c, Home 2 with b. The count stays 3, so the
// block moved and was not copied.
TEST_F(AddressInfoTest, AUniqueDescriptionRenamesTheSecondOfTwoAlikeAndMovesItLast) {
  RAMReference contact = NewContact();
  for (auto [description, user] : {std::pair{u"Home", u"a"}, {u"Home", u"b"}, {u"Work", u"c"}})
    FullContact_AddAddress(contact, NewAddress(kEMailAddressInfoClass, kEMailAddressType, {description, user}));
  RAMReference second = FullContact_AddressInfoNear(contact, nilObject, 2);
  EXPECT_TRUE(AddressInfo_MakeUniqueDescription(second, contact));
  EXPECT_EQ(AddressInfo_Description(second), u"Home 2");
  EXPECT_EQ(FullContact_InternalCount(contact), 3u);
  EXPECT_EQ(FetchTextPart(contact, 3, kEMailDescription), u"Home 2");
  EXPECT_EQ(FetchTextPart(contact, 3, kEMailUserName), u"b");
  EXPECT_EQ(FetchTextPart(contact, 1, kEMailDescription), u"Home");
  EXPECT_EQ(AddressInfo_Index(second), 3u);
  // Unique already, or not the contact's: false.
  RAMReference work = FullContact_AddressInfoNear(contact, nilObject, 2);
  // Work slid from number 3 to 2 when the renamed block went to the end.
  EXPECT_FALSE(AddressInfo_MakeUniqueDescription(work, contact));
  RAMReference stray = NewAddress(kEMailAddressInfoClass, kEMailAddressType, {u"Home", u"z"});
  // The description equals that of block 1, but the object has no block in this contact, so
  // nothing is renamed or added.
  EXPECT_FALSE(AddressInfo_MakeUniqueDescription(stray, contact));
  EXPECT_EQ(FullContact_InternalCount(contact), 3u);
  // The numbers count on, with carry.
  RAMReference nine = NewContact();
  for (const char16_t* description : {u"Home 9", u"Home 9"})
    FullContact_AddAddress(nine, NewAddress(kEMailAddressInfoClass, kEMailAddressType, {description, u"x"}));
  RAMReference last = FullContact_AddressInfoNear(nine, nilObject, 2);
  // A number already at the end is raised, not followed by a second one: Home 9 becomes Home 10,
  // not Home 9 2.
  EXPECT_TRUE(AddressInfo_MakeUniqueDescription(last, nine));
  EXPECT_EQ(AddressInfo_Description(last), u"Home 10");
}

}  // namespace
