// The contacts as the linked image holds them: the built-in locale's name
// and postal formatters and the number checks' announcements bound at the
// boot, and full contacts, their address objects and simple contacts made
// of the image's classes and worked with only through dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/Contact.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/PostalAddressFormatter.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "SystemNumbers.h"

namespace {

// Fixture for the tests below. The simulated world is a member, so it is built with the fixture
// before SetUp powers the device on. The one global that the tests replace, the contacts list, is
// saved after the boot and put back in TearDown.
class LinkedImageContactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnSimulatedDevice();
    // The tests need the classes and globals that a full boot sets up. A fatal failure here keeps
    // the test body from running against a half-started system.
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    savedMasterList = iContactsMasterList;
  }
  void TearDown() override {
    iContactsMasterList = savedMasterList;
    // In these tests, each replacement of the contacts list is followed by this call, so that a
    // pair matched under the former list cannot answer a lookup under the new one. Keep the two
    // steps together and in this order.
    ClearMatchedContactPair();
  }

  static RAMReference Text(const std::u16string& characters) { return NewTextOfCharacters(characters); }
  // Sends through dispatch and hands back the raw answer word. The caller picks the reading: a
  // plain number as it is, an object through SendForObject, a truth value through Yes.
  static ArgumentWord Send(RAMReference receiver, OperationNumber operation,
                           const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(receiver.Value(), operation, arguments);
  }
  static RAMReference SendForObject(RAMReference receiver, OperationNumber operation,
                                    const ArgumentWords& arguments = kNoArguments) {
    // An object reference is 32 bits wide, so the answer word is cut down to that before it is
    // wrapped.
    return RAMReference(uint32_t(Send(receiver, operation, arguments)));
  }
  // The characters of the text an operation answers; "(nil)" for none.
  static std::u16string TextAnswer(RAMReference receiver, OperationNumber operation,
                                   const ArgumentWords& arguments = kNoArguments) {
    const RAMReference text = SendForObject(receiver, operation, arguments);
    // Nil is answered apart from an empty text, so a table can expect either one, and an
    // unexpected nil shows up as a readable mismatch instead of an attempt to read its characters.
    return text.IsNil() ? u"(nil)" : TextCharacters(text);
  }
  // Only the low byte carries the truth value: 0x100 reads as no, 0x101 as yes.
  static bool Yes(ArgumentWord answer) { return (answer & 0xFF) != 0; }

  static RAMReference NewContact() { return Object_NewTransient(kFullContactClass, 0); }
  // The name is given whole and not by its parts, so the given name and surname read later come
  // from the splitting of this one text.
  static RAMReference Person(const std::u16string& name) {
    const RAMReference contact = NewContact();
    Send(contact, kSetNameOperation, Arguments(Text(name).Value()));
    return contact;
  }
  // Address `index` of the contact, edited by `edit` and written back.
  template <typename Edit>
  static void EditAddress(RAMReference contact, uint32_t index, Edit edit) {
    // Indexes start at 1. The address object is separate from the contact: what `edit` sets stays
    // in that object until operation_ChangedAddress hands it back.
    const RAMReference address = SendForObject(contact, operation_AddressInfoNear, Arguments(contact.Value(), index));
    // A fatal assertion needs a function returning void, and its failure leaves only this helper;
    // the calling test goes on.
    ASSERT_FALSE(address.IsNil());
    edit(address);
    // This must come after the edit and before the destroying, since until now the address object
    // is the only holder of the new values.
    EXPECT_TRUE(Yes(Send(contact, operation_ChangedAddress, Arguments(address.Value()))));
    Object_Destroy(address);
  }

  RAMReference savedMasterList;
  SimulatorWorld world;
};

// Checks the globals left by the boot itself; nothing is created here. The expected texts come
// from the built-in locale's own functions, so the formatters are compared with their source and
// not with a second copy of the strings.
TEST_F(LinkedImageContactsTest, TheBootBindsTheLocalesFormattersAndTheNumberChecksAnnouncements) {
  ASSERT_FALSE(iDefaultNameFormatter.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(iDefaultNameFormatter), kSystemNameFormatterClass);
  EXPECT_EQ(ReadWordField(iDefaultNameFormatter, kNameFormatterFlagsOffset), 0x003030A3u);
  EXPECT_EQ(TextCharacters(ReadReferenceField(iDefaultNameFormatter, kNameFormatTextsOffset)),
            BuiltInNameFormatTexts());
  EXPECT_EQ(TextAnswer(iDefaultNameFormatter, operation_LocaleCode), u"en_US");

  ASSERT_FALSE(iDefaultPostalAddressFormatter.IsNil());
  // The locale's formatter: the US one, a postal address formatter.
  EXPECT_EQ(Object_ClassNumberOfObject(iDefaultPostalAddressFormatter), ClassNumber(USPostalAddressFormatter_));
  // The check above pins the exact class, while this one shows that the object also answers as the
  // general postal formatter.
  EXPECT_TRUE(Object_Implements(iDefaultPostalAddressFormatter, kPostalAddressFormatterClass));
  // Layouts are numbered from 1, and the last one is included.
  for (uint32_t layout = 1; layout <= kLastPostalLayout; ++layout)
    EXPECT_EQ(PostalAddressFormatter_Separators(iDefaultPostalAddressFormatter, layout),
              BuiltInPostalSeparators(layout))
        << "layout " << layout;

  const RAMReference announcements[] = {iPhoneNumberTooLongAnnouncement, iInvalidPhoneNumber,
                                        iPhoneNumberTooShortAnnouncement};
  for (RAMReference announcement : announcements) {
    ASSERT_FALSE(announcement.IsNil());
    EXPECT_EQ(Object_ClassNumberOfObject(announcement), Announcement_);
  }
  // All three pairs are compared because inequality does not carry over: the first could differ
  // from the second, and the second from the third, with the first and third still the same
  // object.
  EXPECT_NE(announcements[0], announcements[1]);
  EXPECT_NE(announcements[1], announcements[2]);
  EXPECT_NE(announcements[0], announcements[2]);
}

TEST_F(LinkedImageContactsTest, ANewContactOfTheImagesClassIsAnEmptyPersonWithTheOneWordNameBlock) {
  const RAMReference contact = NewContact();
  // Fatal, because the next line reads a whole 32-bit word from the extra data. The four bytes are
  // also the baseline for the size checks at the end of the test.
  ASSERT_EQ(Object_ExtraSize(contact), 4u);
  EXPECT_EQ(Board::Load32(Object_PeekExtra(contact)), 0x007FFFFFu);
  EXPECT_EQ(Send(contact, operation_Category), 1u);
  EXPECT_TRUE(Yes(Send(contact, operation_Empty)));
  EXPECT_EQ(Send(contact, kCountOperation), 0u);
  EXPECT_EQ(Send(contact, operation_PhoneCount), 0u);
  // A full contact answers itself to both questions. A simple contact has to look for its full
  // contact, and there the two operations can differ.
  EXPECT_EQ(SendForObject(contact, operation_FullContact), contact);
  EXPECT_EQ(SendForObject(contact, operation_FullContactIfAny), contact);
  // Runs one past each end of the parts that can be stored, which are 1 to 15, so the out-of-range
  // numbers 0 and 16 must answer nil just as unset parts do.
  for (uint32_t part = 0; part <= 16; ++part)
    EXPECT_TRUE(SendForObject(contact, operation_NamePart, Arguments(part)).IsNil()) << "part " << part;
  // Part 0 and part 16 store nothing.
  for (uint32_t part : {0u, 16u}) {
    Send(contact, operation_SetNamePart, Arguments(part, Text(u"Nobody").Value()));
    // Had the text been stored, the extra data would have grown beyond its single word.
    EXPECT_EQ(Object_ExtraSize(contact), 4u) << "part " << part;
  }
}

TEST_F(LinkedImageContactsTest, TheNamesOfAContactComeFromTheImagesFormatter) {
  const RAMReference contact = Person(u"John Smith");
  // Each answer derives from the single text \"John Smith\". The sort name puts the surname first
  // with a line break between the two, whereas the identifying and salutation names use the given
  // name alone.
  const struct {
    OperationNumber operation;
    const char16_t* name;
  } names[] = {{kNameOperation, u"John Smith"},
               {operation_GivenName, u"John"},
               {operation_Surname, u"Smith"},
               {operation_SortName, u"Smith\nJohn"},
               {kDisplayNameOperation, u"John Smith"},
               {operation_IdentifyingName, u"John"},
               {operation_SalutationName, u"John"}};
  for (const auto& n : names) EXPECT_EQ(TextAnswer(contact, n.operation), n.name) << n.operation.Value();
  EXPECT_EQ(TextAnswer(contact, operation_NamePart, Arguments(1u)), u"John");
  EXPECT_EQ(TextAnswer(contact, operation_NamePart, Arguments(2u)), u"Smith");

  // The namesake's number shows in the display name; above 15 it stays 15.
  const struct {
    uint32_t given, kept;
    const char16_t* displayName;
  } numbers[] = {{2, 2, u"John Smith (2)"}, {0, 0, u"John Smith"}, {17, 15, u"John Smith (15)"}};
  for (const auto& n : numbers) {
    Send(contact, operation_SetDisambiguatingInteger, Arguments(n.given));
    EXPECT_EQ(Send(contact, operation_DisambiguatingInteger), n.kept) << n.given;
    EXPECT_EQ(TextAnswer(contact, kDisplayNameOperation), n.displayName) << n.given;
  }

  // The built-in locale has no script of its own: the nickname is stored
  // as the Roman one.
  Send(contact, operation_SetNickname, Arguments(Text(u"Jack").Value()));
  // The nickname can be read in two ways, by its part number 13 and by its own operation, and both
  // must lead to the same stored text.
  EXPECT_EQ(TextAnswer(contact, operation_NamePart, Arguments(13u)), u"Jack");
  EXPECT_EQ(TextAnswer(contact, operation_Nickname), u"Jack");
  EXPECT_FALSE(Yes(Send(contact, operation_IsCompany)));
  // Only the low bits of the category are kept: 0x12 is 0x10 + 2, and 2 remains. The same contact
  // was no company a line earlier, so the answer below follows from the category and not from the
  // name.
  Send(contact, operation_SetCategory, Arguments(0x12u));
  EXPECT_EQ(Send(contact, operation_Category), 2u);
  EXPECT_TRUE(Yes(Send(contact, operation_IsCompany)));
}

TEST_F(LinkedImageContactsTest, FindFullContactByNameFindsTheContactWhoseChecksumAndNameMatch) {
  const RAMReference list = ObjectList_NewList();
  // Jane is added first, so finding John means going past an entry that does not match. \"John
  // Smyth\" differs from a listed name by one letter and must find nothing, as must an empty name.
  const RAMReference jane = Person(u"Jane Doe"), john = Person(u"John Smith");
  for (RAMReference contact : {jane, john}) ObjectMethod(list.Value(), operation_AddLast, Arguments(contact.Value()));
  const struct {
    const char16_t* name;
    RAMReference found;
  } cases[] = {{u"John Smith", john}, {u"Jane Doe", jane}, {u"John Smyth", nilObject}, {u"", nilObject}};
  // The failure message narrows each 16-bit character to a char, which loses nothing because the
  // names in the table are plain ASCII.
  for (const auto& c : cases)
    EXPECT_EQ(RAMReference(uint32_t(Intrinsic(intrinsic_FindFullContactByName, list.Value(),
                                              Arguments(Text(c.name).Value())))),
              c.found)
        << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
}

TEST_F(LinkedImageContactsTest, AddressObjectsOfTheImagesClassesWriteTheirBlocksBack) {
  const RAMReference contact = Person(u"John Smith");
  // The argument is the address type, and the answer is the index of the new address. Both happen
  // to be 1 here; the e-mail test adds type 3 to a contact without addresses and gets 1.
  ASSERT_EQ(Send(contact, operation_AddNewAddress, Arguments(1u)), 1u);
  const RAMReference made = SendForObject(contact, operation_AddressInfoNear, Arguments(contact.Value(), 1u));
  EXPECT_EQ(Object_ClassNumberOfObject(made), kTelephoneAddressInfoClass);
  // Only a description: still empty.
  Send(made, operation_SetDescription, Arguments(Text(u"Work").Value()));
  EXPECT_TRUE(Yes(Send(made, operation_Empty)));
  // Destroyed without operation_ChangedAddress, so this description is never handed back to the
  // contact. The edit that follows starts from a new address object and sets it again.
  Object_Destroy(made);
  EditAddress(contact, 1, [](RAMReference address) {
    Send(address, operation_SetDescription, Arguments(Text(u"Work").Value()));
    Send(address, operation_SetTelephone, Arguments(Text(u"5550123").Value()));
    // The leading zero must survive, which it does only if the extension is kept as text and not
    // as a number.
    Send(address, operation_SetExtension, Arguments(Text(u"042").Value()));
    Send(address, operation_SetCountryCode, Arguments(Text(u"+1").Value()));
  });
  EXPECT_FALSE(Yes(Send(contact, operation_Empty)));

  ASSERT_EQ(Send(contact, operation_AddNewAddress, Arguments(2u)), 2u);
  EditAddress(contact, 2, [](RAMReference address) {
    Send(address, operation_SetStreetAddress, Arguments(Text(u"1 Main St\nSuite 2").Value()));
    Send(address, operation_SetCity, Arguments(Text(u"Springfield").Value()));
    Send(address, operation_SetPostalRegion, Arguments(Text(u"IL").Value()));
    Send(address, operation_SetPostalCode, Arguments(Text(u"62701").Value()));
  });
  // The counts look at the same two addresses in different ways: two in all, one that is a
  // telephone, and one that is of type 2, the postal type.
  EXPECT_EQ(Send(contact, kCountOperation), 2u);
  EXPECT_EQ(Send(contact, operation_PhoneCount), 1u);
  EXPECT_EQ(Send(contact, operation_AddressCount), 1u);
  EXPECT_EQ(Send(contact, operation_CountByType, Arguments(2u)), 1u);

  const RAMReference telephone = SendForObject(contact, operation_AddressInfoByTypeNear, Arguments(contact.Value(), 1u, 1u));
  // The arguments after the contact are the position among addresses of one type and then the
  // type. The postal address is the first of its type, although its index in the whole contact is
  // 2.
  const RAMReference postal = SendForObject(contact, operation_AddressInfoByTypeNear, Arguments(contact.Value(), 1u, 2u));
  ASSERT_FALSE(telephone.IsNil());
  ASSERT_FALSE(postal.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(postal), kPostalAddressInfoClass);
  // Both objects were fetched anew after the edits, so these reads prove that the values reached
  // the contact. The full telephone address is the country code, a tab and the number, and leaves
  // out the extension.
  const struct {
    RAMReference address;
    OperationNumber operation;
    const char16_t* text;
  } reads[] = {{telephone, operation_Description, u"Work"},
               {telephone, operation_Telephone, u"5550123"},
               {telephone, operation_Extension, u"042"},
               {telephone, operation_CountryCode, u"+1"},
               {telephone, operation_FullAddress, u"+1\t5550123"},
               {postal, operation_StreetAddress, u"1 Main St\nSuite 2"},
               {postal, operation_City, u"Springfield"},
               {postal, operation_PostalRegion, u"IL"},
               {postal, operation_PostalCode, u"62701"}};
  for (const auto& r : reads) EXPECT_EQ(TextAnswer(r.address, r.operation), r.text) << r.operation.Value();
  // The text keeps each part on one line.
  EXPECT_EQ(TextAnswer(postal, operation_AddressPart, Arguments(2u)), std::u16string(u"1 Main St\0Suite 2", 17));
  EXPECT_EQ(Send(contact, operation_AddressIndex, Arguments(postal.Value())), 2u);
  EXPECT_EQ(Send(postal, operation_Index), 2u);

  // The layout of the image's postal formatter, with and without the code.
  EXPECT_EQ(TextAnswer(iDefaultPostalAddressFormatter, operation_FormatPostalAddress, Arguments(postal.Value(), 1u)),
            u"1 Main St\nSuite 2\nSpringfield, IL\n62701");
  // With 0 as the last argument the line \"62701\" goes away together with the line break before
  // it, so the text does not end in an empty line.
  EXPECT_EQ(TextAnswer(iDefaultPostalAddressFormatter, operation_FormatPostalAddress, Arguments(postal.Value(), 0u)),
            u"1 Main St\nSuite 2\nSpringfield, IL");
  Send(iDefaultPostalAddressFormatter, operation_EnterPostalAddressPart,
       Arguments(postal.Value(), 3u, Text(u"North\nTown").Value()));
  // A part entered through the formatter gets the same treatment as one set directly: the line
  // break becomes a zero character, hence the explicit length 5 + 1 + 4 = 10.
  EXPECT_EQ(TextAnswer(postal, operation_AddressPart, Arguments(3u)), std::u16string(u"North\0Town", 10));

  // Removing the telephone leaves the postal address findable by its CRC.
  Send(contact, operation_RemoveAddressInfo, Arguments(telephone.Value()));
  EXPECT_EQ(Send(contact, kCountOperation), 1u);
  // With the first address gone, the postal address moves from index 2 to 1. The removed one
  // answers 0, which is free to mean \"not in this contact\" because indexes start at 1.
  EXPECT_EQ(Send(contact, operation_AddressIndex, Arguments(postal.Value())), 1u);
  EXPECT_EQ(Send(contact, operation_AddressIndex, Arguments(telephone.Value())), 0u);
}

TEST_F(LinkedImageContactsTest, AContactWithoutANameIsNamedAfterItsEMailAddress) {
  const RAMReference contact = NewContact();
  ASSERT_EQ(Send(contact, operation_AddNewAddress, Arguments(3u)), 1u);
  EditAddress(contact, 1, [](RAMReference address) {
    EXPECT_EQ(Object_ClassNumberOfObject(address), kEMailAddressInfoClass);
    Send(address, operation_SetAddressText, Arguments(Text(u"jane_doe@x.com").Value()));
    // The address is split at the @ sign, and neither half keeps it.
    EXPECT_EQ(TextAnswer(address, operation_UserName), u"jane_doe");
    EXPECT_EQ(TextAnswer(address, operation_DomainName), u"x.com");
  });
  // The identifying name is made from the user part: the underscore becomes a space and each word
  // gets a capital, so \"jane_doe\" turns into \"Jane Doe\". The display name is the untouched
  // address.
  EXPECT_EQ(TextAnswer(contact, operation_IdentifyingName), u"Jane Doe");
  EXPECT_EQ(TextAnswer(contact, kDisplayNameOperation), u"jane_doe@x.com");

  // An address object of no address class adds nothing.
  Send(contact, operation_AddAddress, Arguments(Text(u"not an address").Value()));
  // A text object was passed in place of an address object; the count stays at the one e-mail
  // address.
  EXPECT_EQ(Send(contact, kCountOperation), 1u);
}

// Asks the same simple contact the same questions twice, first with no contacts list and then with
// a list holding a matching full contact, so the different answers come from the list alone.
TEST_F(LinkedImageContactsTest, AnIncomingSimpleContactFindsItsFullContactInTheContactsList) {
  const RAMReference near = NewContact();
  // The receiver is the object to create near; the arguments are the name, the address text and
  // the address type, with 3 for e-mail.
  const RAMReference simple = RAMReference(uint32_t(
      Intrinsic(intrinsic_MakeIncomingSimpleContactNear, near.Value(),
                Arguments(Text(u"Jane Doe").Value(), Text(u"jane@x.com").Value(), 3u))));
  ASSERT_FALSE(simple.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(simple), kSimpleContactClass);
  EXPECT_EQ(Send(simple, operation_Category), 1u);
  EXPECT_EQ(Send(simple, operation_AddressType), 3u);
  EXPECT_EQ(TextAnswer(simple, operation_AddressText), u"jane@x.com");
  EXPECT_EQ(Send(simple, operation_PhoneCount), 0u);
  // Without a contacts list: its own name, parsed by the formatter.
  iContactsMasterList = nilObject;
  ClearMatchedContactPair();
  EXPECT_TRUE(SendForObject(simple, operation_FullContact).IsNil());
  // This is where the two operations part: without a match, operation_FullContact answers nil, but
  // operation_FullContactIfAny falls back to the simple contact, so its caller still has an object
  // to ask.
  EXPECT_EQ(SendForObject(simple, operation_FullContactIfAny), simple);
  EXPECT_EQ(TextAnswer(simple, operation_GivenName), u"Jane");
  EXPECT_EQ(TextAnswer(simple, operation_Surname), u"Doe");

  // A full contact of the name with the address: the simple contact's.
  const RAMReference full = Person(u"Jane Doe");
  Send(full, operation_AddNewAddress, Arguments(3u));
  EditAddress(full, 1, [](RAMReference address) {
    Send(address, operation_SetAddressText, Arguments(Text(u"jane@x.com").Value()));
  });
  const RAMReference list = ObjectList_NewList();
  ObjectMethod(list.Value(), operation_AddLast, Arguments(full.Value()));
  iContactsMasterList = list;
  // The lookups above ran without a list and found nothing; clearing again makes the next one
  // search the new list.
  ClearMatchedContactPair();
  EXPECT_EQ(SendForObject(simple, operation_FullContact), full);
  EXPECT_EQ(SendForObject(simple, operation_FullContactIfAny), full);
  EXPECT_EQ(TextAnswer(simple, operation_IdentifyingName), u"Jane");

}

// The address type and the category share one word, so each is set to an oversized value after the
// other has been set, and the other is read back to show that nothing spilled over.
TEST_F(LinkedImageContactsTest, ASimpleContactsSettersEachKeepTheirOwnFieldOfTheWord) {
  NewTextParameters empty;
  // The parameters are passed by address, so they must stay alive during the creation. Left at
  // their defaults, they give category 1, address type 0 and no address text.
  const RAMReference simple = Object_NewTransient(kSimpleContactClass, HostWord(&empty));
  EXPECT_EQ(Send(simple, operation_Category), 1u);
  EXPECT_EQ(Send(simple, operation_AddressType), 0u);
  EXPECT_TRUE(SendForObject(simple, operation_AddressText).IsNil());
  Send(simple, operation_SetAddressType, Arguments(3u));
  Send(simple, operation_SetCategory, Arguments(0x15u));
  // 0x15 is 0x10 + 5: the upper bit is dropped and 5 remains, and the address type set before it
  // is still 3.
  EXPECT_EQ(Send(simple, operation_Category), 5u);
  EXPECT_EQ(Send(simple, operation_AddressType), 3u);
  Send(simple, operation_SetAddressType, Arguments(0x104u));
  // 0x104 is 0x100 + 4, so 4 remains, and the category set before it is still 5.
  EXPECT_EQ(Send(simple, operation_AddressType), 4u);
  EXPECT_EQ(Send(simple, operation_Category), 5u);
  // A sort name of its own, on a contact without an address: the
  // separator and the name.
  Send(simple, kSetNameOperation, Arguments(Text(u"Jane Doe").Value()));
  Send(simple, operation_SetSimpleContactSortName, Arguments(Text(u"Doe").Value()));
  // The simple contact is itself read as a text here. \"Jane Doe\" is not among its characters, so
  // the name is held elsewhere. The literal is in two pieces because D is a hexadecimal digit:
  // written as one, the escape would run on and swallow it.
  EXPECT_EQ(TextCharacters(simple), u"\x1E" u"Doe");
  EXPECT_EQ(TextAnswer(simple, operation_SortName), u"Doe");
}

}  // namespace

namespace {

TEST_F(LinkedImageContactsTest, SameCorrespondentsAreFoundByNameAndAddressOrByTheirFullContacts) {
  const RAMReference near = NewContact();
  auto incoming = [&](const char16_t* name, const char16_t* address) {
    return RAMReference(uint32_t(Intrinsic(intrinsic_MakeIncomingSimpleContactNear, near.Value(),
                                           Arguments(Text(name).Value(), Text(address).Value(), 3u))));
  };
  // Makes a full contact with a single e-mail address, which is therefore at index 1.
  auto withEMail = [&](const char16_t* name, const char16_t* address) {
    const RAMReference full = Person(name);
    Send(full, operation_AddNewAddress, Arguments(3u));
    EditAddress(full, 1, [&](RAMReference a) { Send(a, operation_SetAddressText, Arguments(Text(address).Value())); });
    return full;
  };
  const RAMReference jane = withEMail(u"Jane Doe", u"jane@x.com");
  const RAMReference otherJane = withEMail(u"Jane Doe", u"other@x.com");
  const RAMReference outside = withEMail(u"Jane Doe", u"jane@y.com");
  const RAMReference list = ObjectList_NewList();
  // `outside` is deliberately left off the list: it has the same name but another address, so it
  // can match only if the comparison looks at the name alone.
  for (RAMReference held : {jane, otherJane}) ObjectMethod(list.Value(), operation_AddLast, Arguments(held.Value()));
  iContactsMasterList = list;
  ClearMatchedContactPair();
  const RAMReference simple = incoming(u"Jane Doe", u"jane@x.com");
  // The message goes to `a` with `b` as its argument, so swapping the pair tries the question from
  // a full contact as well as from a simple one. The last row differs from the first simple
  // contact only in upper and lower case and must still count as the same correspondent.
  const struct {
    const char* what;
    RAMReference a, b;
    bool same;
  } cases[] = {
      {"the same object", simple, simple, true},
      {"a listed contact with the name and the address", simple, jane, true},
      {"either way round", jane, simple, true},
      {"a listed contact with the name but another address", simple, otherJane, false},
      {"an unlisted contact: the full contacts compared", simple, outside, false},
      {"two full contacts", jane, otherJane, false},
      {"two simple contacts of one full contact", simple, incoming(u"jane doe", u"JANE@x.com"), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Yes(Send(c.a, operation_IsSameCorrespondent, Arguments(c.b.Value()))), c.same) << c.what;
}

}  // namespace

namespace {

TEST_F(LinkedImageContactsTest, TheNameSettersStoreTheirPartsDirectlyOrThroughTheFormatter) {
  // Each row names a setter, the category given to the contact first, and the part in which the
  // text must then be found. The surname setters appear twice because the category steers them:
  // part 2 for a person, part 5 for a company.
  const struct {
    const char* what;
    OperationNumber setter;
    uint32_t category;
    uint32_t part;
  } setters[] = {
      {"Roman given name", operation_SetRomanGivenName, 1, 1},
      {"Roman surname", operation_SetRomanSurname, 1, 2},
      {"a company's Roman name", operation_SetRomanSurname, 2, 5},
      // The built-in locale has no script of its own: native parts are
      // stored as the Roman ones.
      {"native given name", operation_SetNativeGivenName, 1, 1},
      {"native surname", operation_SetNativeSurname, 1, 2},
      {"a company's native name", operation_SetNativeSurname, 2, 5},
      {"sort-name given name", operation_SetSortNameGivenName, 1, 12},
      {"sort-name surname", operation_SetSortNameSurname, 1, 6},
  };
  for (const auto& s : setters) {
    // A new contact for each row, so a part left by an earlier setter cannot pass for the result
    // of this one.
    const RAMReference contact = NewContact();
    // The category has to be set before the name, because the surname setters choose their part by
    // it.
    Send(contact, operation_SetCategory, Arguments(s.category));
    Send(contact, s.setter, Arguments(Text(u"Lee").Value()));
    EXPECT_EQ(TextAnswer(contact, operation_NamePart, Arguments(s.part)), u"Lee") << s.what;
  }
  const RAMReference contact = Person(u"Ann Lee");
  EXPECT_EQ(TextAnswer(contact, operation_RomanGivenName), u"Ann");
  EXPECT_EQ(TextAnswer(contact, operation_RomanSurname), u"Lee");
  EXPECT_EQ(TextAnswer(contact, operation_RomanName), u"Ann Lee");
  // The sort surname is separate from the surname itself: the copy made below still reads \"Ann
  // Lee\" after this change.
  Send(contact, operation_SetSortNameSurname, Arguments(Text(u"Li").Value()));
  EXPECT_EQ(TextAnswer(contact, operation_SortNameSurname), u"Li");
  // The sort name is kept with the locale of the sort order it is for.
  ASSERT_FALSE(iDefaultSortOrder.IsNil());
  const std::u16string localeCode = TextAnswer(iDefaultSortOrder, operation_LocaleCode);
  // Without this check, two nil answers would both read \"(nil)\" and the comparison below would
  // pass without proving anything.
  EXPECT_NE(localeCode, u"(nil)");
  EXPECT_EQ(TextAnswer(contact, operation_NamePart, Arguments(7u)), localeCode);

  // All the parts, one a line, and back into another contact.
  const std::u16string all = TextAnswer(contact, operation_AllNameParts);
  // Fifteen parts on separate lines have 14 line breaks between them. Unset parts keep their empty
  // lines, so a part's line number is its part number when the text is read back.
  EXPECT_EQ(std::count(all.begin(), all.end(), u'\n'), 14);
  const RAMReference copy = NewContact();
  Send(copy, operation_SetAllNameParts, Arguments(Text(all).Value()));
  EXPECT_EQ(TextAnswer(copy, operation_AllNameParts), all);
  EXPECT_EQ(TextAnswer(copy, kNameOperation), u"Ann Lee");
  EXPECT_EQ(Board::Load32(Object_PeekExtra(copy)) & 0xC0000000u, 0u) << "the name block";
}

}  // namespace

namespace {

TEST_F(LinkedImageContactsTest, SimpleContactsAreMadeFromAFullContactAndFromEachOther) {
  const RAMReference full = Person(u"Jane Doe");
  Send(full, operation_AddNewAddress, Arguments(1u));
  EditAddress(full, 1, [&](RAMReference a) {
    Send(a, operation_SetTelephone, Arguments(Text(u"5550123").Value()));
    Send(a, operation_SetCountryCode, Arguments(Text(u"+1").Value()));
  });
  Send(full, operation_AddNewAddress, Arguments(3u));
  EditAddress(full, 2, [&](RAMReference a) { Send(a, operation_SetAddressText, Arguments(Text(u"jane@x.com").Value())); });
  const RAMReference near = NewContact();
  // The simple contacts are made while the table is built, before any check runs. The telephone is
  // address 1 and the e-mail address 2, so the first row shows that e-mail is chosen even when it
  // is not first, and index 9 falls back to the same choice.
  const struct {
    const char* what;
    RAMReference made;
    uint32_t type;
    const char16_t* addressText;
  } cases[] = {
      {"the first e-mail address by choice", SendForObject(full, operation_MakeSimpleContactNear, Arguments(near.Value())),
       3, u"jane@x.com"},
      {"the address asked for",
       SendForObject(full, operation_MakeSimpleContactWithAddressNear, Arguments(near.Value(), 1u)), 1,
       u"+1\t5550123"},
      {"an index beyond the addresses: the choice",
       SendForObject(full, operation_MakeSimpleContactWithAddressNear, Arguments(near.Value(), 9u)), 3,
       u"jane@x.com"},
      {"no address", SendForObject(full, operation_MakeSimpleContactWithNoAddressNear, Arguments(near.Value())), 0,
       u"(nil)"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.made.IsNil()) << c.what;
    EXPECT_EQ(Object_ClassNumberOfObject(c.made), kSimpleContactClass) << c.what;
    EXPECT_EQ(TextAnswer(c.made, kNameOperation), u"Jane Doe") << c.what;
    EXPECT_EQ(TextAnswer(c.made, operation_SortName), u"Doe\nJane") << c.what;
    EXPECT_EQ(Send(c.made, operation_Category), 1u) << c.what;
    EXPECT_EQ(Send(c.made, operation_AddressType), c.type) << c.what;
    EXPECT_EQ(TextAnswer(c.made, operation_AddressText), c.addressText) << c.what;
  }
  const RAMReference simple = cases[0].made;
  const RAMReference copy = SendForObject(simple, operation_MakeSimpleContactNear, Arguments(near.Value()));
  // A shared copy of a shared object is the object itself, one more owner.
  EXPECT_EQ(copy, simple);
  EXPECT_EQ(TextAnswer(copy, operation_AddressText), u"jane@x.com");
  // Dropping the address must not disturb the rest: the type goes to 0 and the address text to
  // nil, while the name and the sort name stay as they were.
  const RAMReference bare = SendForObject(simple, operation_MakeSimpleContactWithNoAddressNear, Arguments(near.Value()));
  EXPECT_EQ(TextAnswer(bare, kNameOperation), u"Jane Doe");
  EXPECT_EQ(Send(bare, operation_AddressType), 0u);
  EXPECT_TRUE(SendForObject(bare, operation_AddressText).IsNil());
  EXPECT_EQ(TextAnswer(bare, operation_SortName), u"Doe\nJane");
}

}  // namespace

namespace {

TEST_F(LinkedImageContactsTest, AFullContactIsMadeFromASimpleContactsNameAndAddress) {
  const RAMReference near = NewContact();
  // `lines` holds the expected address parts in order, starting with part 1. A global number is
  // taken apart at its tabs and reordered: \"+44\", \"20 7946\", \"12\" end up as number in part
  // 2, extension in part 3 and country code in part 4. A number without tabs goes whole into part
  // 2.
  const struct {
    const char* what;
    const char16_t* addressText;
    uint32_t type;
    uint32_t addresses;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"a global telephone number", u"+44\t20 7946\t12", 1, 1, {u"", u"20 7946", u"12", u"+44"}},
      {"a domestic telephone number", u"555 0123", 1, 1, {u"", u"555 0123", u""}},
      {"a fax: its domestic part", u"+44\t20 7946", 6, 1, {u"", u"20 7946", u"", u"+44"}},
      {"an e-mail address", u"jane@x.com", 3, 1, {u"", u"jane", u"x.com"}},
      {"no address type", u"jane@x.com", 0, 0, {}},
      {"no address text", u"", 3, 0, {}},
  };
  for (const auto& c : cases) {
    const RAMReference simple = RAMReference(uint32_t(Intrinsic(
        intrinsic_MakeIncomingSimpleContactNear, near.Value(),
        Arguments(Text(u"Jane Doe").Value(), Text(c.addressText).Value(), c.type))));
    const RAMReference full =
        RAMReference(uint32_t(Intrinsic(intrinsic_MakeFullContactFromSimpleContactNear, simple.Value(),
                                        Arguments(near.Value()))));
    ASSERT_FALSE(full.IsNil()) << c.what;
    EXPECT_EQ(Object_ClassNumberOfObject(full), kFullContactClass) << c.what;
    EXPECT_EQ(TextAnswer(full, kNameOperation), u"Jane Doe") << c.what;
    EXPECT_EQ(Send(full, operation_Category), 1u) << c.what;
    // Filling in the name and address while making the contact must not count as an edit by the
    // user.
    EXPECT_FALSE(Yes(Send(full, operation_UserEdited))) << c.what;
    // Fatal, because the address at index 1 is fetched next. A missing type or an empty address
    // text gives a contact with a name but no address, and such rows end here.
    ASSERT_EQ(Send(full, kCountOperation), c.addresses) << c.what;
    if (c.addresses == 0) continue;
    const RAMReference address = SendForObject(full, operation_AddressInfoNear, Arguments(full.Value(), 1u));
    // Parts count from 1 and the vector from 0, hence the minus one. Part 1 is not compared; its
    // entry only keeps the others in place.
    for (uint32_t line = 2; line <= c.lines.size(); ++line)
      EXPECT_EQ(TextAnswer(address, operation_AddressPart, Arguments(line)), c.lines[line - 1])
          << c.what << " line " << line;
  }
}

}  // namespace
