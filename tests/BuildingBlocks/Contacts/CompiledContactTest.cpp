// The object compiler writes full contacts too: the name record and the
// address records of its pseudo-fields. Its bytes for a contact with a
// name, two telephones, an e-mail address and a postal address (as its own
// tests pin them) read back here through the contact's blocks.
#include <gtest/gtest.h>

#include "ContactWorld.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

using namespace contact_blocks;

namespace {

// Puts the bytes straight into a contact's extra data, going round FullContact_AddAddress and
// FullContact_SetNamePart, so the tests exercise the reading side against blocks that these
// routines did not write.
class CompiledContactTest : public ContactWorld, public ::testing::Test {
 protected:
  // Writes one length byte and then one byte per character, so a text may have at most 255
  // characters. It does not pad; the caller adds zeros to reach a whole word.
  static void AppendText(std::vector<uint8_t>& bytes, const std::string& text) {
    bytes.push_back(uint8_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  // The extra data the compiler writes for the contact, after its first
  // field (the number of addresses, 4).
  static std::vector<uint8_t> CompiledExtraData() {
    // Each record ends on a word boundary. This one has 8 + 4 + 4 + 2 = 18 bytes and gets two
    // zeros, making 20.
    std::vector<uint8_t> bytes = {0x01, 0x5F, 0xFE, 0x00, 0xFF, 0xFF, 0xFF, 0xF8};
    AppendText(bytes, "Ann");
    AppendText(bytes, "Lee");
    AppendText(bytes, "x");
    bytes.insert(bytes.end(), {0, 0});
    // No text is appended for the extension, which reads back as 12 from the last four bytes here.
    // The second telephone has no such bytes and its extension reads back empty.
    bytes.insert(bytes.end(), {0xC1, 0x08, 0x0F, 0x80, 0x30, 0xFF, 0xFF, 0xFF, 0, 0, 0, 12});
    AppendText(bytes, "Home");
    AppendText(bytes, "+1");
    AppendText(bytes, "555 1234");
    bytes.insert(bytes.end(), {0, 0, 0});
    bytes.insert(bytes.end(), {0xC1, 0x07, 0x0F, 0x80, 0xB0, 0xFF, 0xFF, 0xFF});
    AppendText(bytes, "Work");
    AppendText(bytes, "+44");
    AppendText(bytes, "20 7946");
    bytes.insert(bytes.end(), {0, 0, 0});
    bytes.insert(bytes.end(), {0xC3, 0x06, 0x0E, 0x00});
    AppendText(bytes, "Mail");
    AppendText(bytes, "ann");
    AppendText(bytes, "host.org");
    bytes.insert(bytes.end(), {0, 0});
    // Three texts are appended for this address; the street, region, postal code and country take
    // no bytes and read back as empty lines.
    bytes.insert(bytes.end(), {0xF2, 0x08, 0x0F, 0xFF, 0x3F, 0xFF, 0xFF, 0xE0, 0xFF, 0xFF, 0xF0, 0x3F});
    AppendText(bytes, "Office");
    AppendText(bytes, "Oslo");
    AppendText(bytes, "Acme");
    bytes.insert(bytes.end(), {0, 0, 0});
    return bytes;
  }
  static RAMReference CompiledContact() {
    RAMReference contact = NewContact();
    const std::vector<uint8_t> bytes = CompiledExtraData();
    // The size must be set first, so that the write between begin and end has room for all the
    // bytes.
    Object_SetExtraSize(contact, uint32_t(bytes.size()));
    Address extra = Object_BeginModifyExtra(contact);
    Board::WriteBytes(extra, bytes.data(), uint32_t(bytes.size()));
    Object_EndModifyExtra(contact);
    // The raw write leaves the fixed fields alone, so the low byte gets the address count 4 and
    // the empty bit is cleared here. The other flags are kept.
    FullContact_SetFlags(contact, (FullContact_Flags(contact) & ~0xFFu & ~kFullContactEmptyBit) | 4);
    return contact;
  }
};

TEST_F(CompiledContactTest, TheCompilersBlocksWalkToTheEndOfTheExtraData) {
  RAMReference contact = CompiledContact();
  // The records take 20 + 32 + 28 + 24 + 32 = 136 bytes. One wrong block length would end the walk
  // elsewhere.
  EXPECT_EQ(WalkEnd(contact), Object_ExtraSize(contact));
  EXPECT_EQ(FullContact_CountByType(contact, kTelephoneAddressType), 2u);
  EXPECT_EQ(FullContact_CountByType(contact, kEMailAddressType), 1u);
  EXPECT_EQ(FullContact_CountByType(contact, kPostalAddressType), 1u);
}

TEST_F(CompiledContactTest, TheCompilersNamePartsReadBack) {
  RAMReference contact = CompiledContact();
  const struct {
    uint32_t part;
    const char16_t* text;
  } parts[] = {{kRomanGivenName, u"Ann"}, {kRomanSurname, u"Lee"}, {7, u"x"}};
  for (const auto& p : parts) EXPECT_EQ(FullContact_NamePart(contact, p.part).value_or(u"(none)"), p.text) << p.part;
  for (uint32_t part : {3u, 4u, 5u, 6u, 8u, 12u, 13u, 14u, 15u})
    EXPECT_EQ(FullContact_NamePart(contact, part).value_or(u""), u"") << part;
}

TEST_F(CompiledContactTest, TheCompilersAddressesReadBack) {
  RAMReference contact = CompiledContact();
  const struct {
    uint32_t index;
    ClassNumber addressClass;
    std::vector<std::u16string> lines;
  } addresses[] = {
      {1, kTelephoneAddressInfoClass, {u"Home", u"555 1234", u"12", u"+1"}},
      {2, kTelephoneAddressInfoClass, {u"Work", u"20 7946", u"", u"+44"}},
      {3, kEMailAddressInfoClass, {u"Mail", u"ann", u"host.org"}},
      {4, kPostalAddressInfoClass, {u"Office", u"", u"Oslo", u"", u"", u"", u"Acme"}},
  };
  for (const auto& a : addresses) {
    RAMReference address = FullContact_AddressInfoNear(contact, nilObject, a.index);
    ASSERT_FALSE(address.IsNil()) << a.index;
    EXPECT_EQ(Object_ClassNumberOfObject(address), a.addressClass) << a.index;
    // Lines are numbered from 1 and the vector from 0. Lines past the end of a list are not
    // compared.
    for (uint32_t line = 1; line <= a.lines.size(); ++line)
      EXPECT_EQ(AddressInfo_AddressPart(address, line), a.lines[line - 1]) << a.index << " line " << line;
  }
}

}  // namespace
