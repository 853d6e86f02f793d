// Full contacts: their pseudo-fields checked for order and encoded into a
// name record and one record per address, against bytes written out by
// hand from the record formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectCompilerHarness.h"

namespace {

using namespace objectcompilertest;
using Bytes = std::vector<uint8_t>;

// Each test compiles one contact in its own directory; the result is either read back as bytes or
// judged by its error text.
class FullContactTest : public ::testing::Test {
 protected:
  RunOutcome compileContact(const std::string& body) {
    here.write("c.odef", std::string(kReadClasses) + "instance FullContact c;\n  addresses: 0;\n" + body +
                             "end instance;\n");
    return here.compile({"c.odef"});
  }
  // Any failure gives empty data, so the caller's comparison fails instead of reading a missing
  // object. The segment lasts for the whole test and each compilation defines the same Main.c, so
  // call this once per test.
  Bytes contactData(const std::string& body) {
    RunOutcome r = compileContact(body);
    EXPECT_EQ(r.status, 0) << r.err;
    if (r.status != 0 || !loadCompiled(segment, here.path("c.odef.x"))) return {};
    DefinedObjectDescriptor* c = objectTagged(segment, "Main.c");
    return c ? dataOf(c) : Bytes{};
  }

  InDirectory here;
  Segment segment;
};

// Writes a length byte and then the characters, with no terminator: 'Ann' becomes 3, A, n, n.
// Texts must stay within 255 characters to fit the length.
void appendText(Bytes& bytes, const std::string& text) {
  bytes.push_back(static_cast<uint8_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

TEST_F(FullContactTest, AGivenNameAloneIsANameRecordOfTwoWords) {
  // The first four bytes are the address count, zero here. One header word and the four bytes of
  // the text follow, so no padding is needed.
  EXPECT_EQ(contactData("  romanGivenName: 'Ann';\n"), (Bytes{0, 0, 0, 0, 0x00, 0xBF, 0xFF, 0xE0, 3, 'A', 'n', 'n'}));
}

TEST_F(FullContactTest, EachAddressIsARecordOnAWord) {
  Bytes data = contactData(
      "  romanGivenName: 'Ann';\n"
      "  romanSurname: 'Lee';\n"
      "  sortOrder: 'x';\n"
      "  description: 'Home';\n"
      "  phone: '555 1234';\n"
      "  extension: '12';\n"
      "  description: 'Work';\n"
      "  phone2: '+44 20 7946';\n"
      "  description: 'Mail';\n"
      "  email: 'ann@host.org';\n"
      "  description: 'Office';\n"
      "  company: 'Acme';\n"
      "  city: 'Oslo';\n");
  // The source says "addresses: 0"; the compiler puts in the number of addresses it found.
  Bytes expected = {0, 0, 0, 4};
  // The name: two parts of the first word's kind and one of the second's.
  expected.insert(expected.end(), {0x01, 0x5F, 0xFE, 0x00, 0xFF, 0xFF, 0xFF, 0xF8});
  appendText(expected, "Ann");
  appendText(expected, "Lee");
  appendText(expected, "x");
  // The three texts take 4 + 4 + 2 = 10 bytes, so two zeros bring the next record to a word
  // boundary.
  expected.insert(expected.end(), {0, 0});
  // A telephone number without a country code gets "+1"; its extension
  // is a word of its own.
  expected.insert(expected.end(), {0xC1, 0x08, 0x0F, 0x80, 0x30, 0xFF, 0xFF, 0xFF, 0, 0, 0, 12});
  appendText(expected, "Home");
  appendText(expected, "+1");
  appendText(expected, "555 1234");
  // 5 + 3 + 9 = 17 bytes of text are filled up to 20.
  expected.insert(expected.end(), {0, 0, 0});
  expected.insert(expected.end(), {0xC1, 0x07, 0x0F, 0x80, 0xB0, 0xFF, 0xFF, 0xFF});
  appendText(expected, "Work");
  // The number is split at its first blank: '+44 20 7946' gives the country code and the rest.
  // With no extension given, the extension word is left out of the record.
  appendText(expected, "+44");
  appendText(expected, "20 7946");
  expected.insert(expected.end(), {0, 0, 0});
  // E-mail: one header word; the user and the host.
  expected.insert(expected.end(), {0xC3, 0x06, 0x0E, 0x00});
  appendText(expected, "Mail");
  // The address is split at the @ sign, which is itself not stored.
  appendText(expected, "ann");
  appendText(expected, "host.org");
  expected.insert(expected.end(), {0, 0});
  // Postal: three header words, the description, then the parts by slot.
  expected.insert(expected.end(), {0xF2, 0x08, 0x0F, 0xFF, 0x3F, 0xFF, 0xFF, 0xE0, 0xFF, 0xFF, 0xF0, 0x3F});
  appendText(expected, "Office");
  // The city comes before the company here although the source gives them the other way round: the
  // slot decides the order in the record.
  appendText(expected, "Oslo");
  appendText(expected, "Acme");
  expected.insert(expected.end(), {0, 0, 0});
  EXPECT_EQ(data, expected);
}

TEST_F(FullContactTest, OutOfOrderPseudoFieldsAreReported) {
  // The line is counted in the whole source file. A mistake known only once the contact is
  // complete falls on the "end instance" line: a two-line body takes 6 and 7, so a description
  // left without an address is reported on 8.
  struct Case {
    const char* body;
    int line;
    const char* message;
  } cases[] = {
      {"  romanSurname: 'Lee';\n  romanGivenName: 'Ann';\n", 7,
       "saw romanSurname before romanGivenName, which must come first"},
      {"  romanGivenName: 'Ann';\n  romanGivenName: 'Bo';\n", 7, "saw romanGivenName twice"},
      {"  description: 'Home';\n  phone: '1';\n", 6, "name missing from full contact"},
      {"  romanGivenName: 'Ann';\n  description: 'Mail';\n  email: 'a@b';\n  extension: '1';\n", 9,
       "extension without a preceding phone number"},
      {"  romanGivenName: 'Ann';\n  description: 'Home';\n  description: 'Work';\n  phone: '1';\n", 8,
       "description with no address in full contact"},
      {"  romanGivenName: 'Ann';\n  phone: '1';\n", 7, "address type without a description in full contact"},
      {"  romanGivenName: 'Ann';\n  city: 'Oslo';\n", 7, "saw city before any address descriptions"},
      {"  romanGivenName: 'Ann';\n  description: 'Home';\n  city: 'Oslo';\n  company: 'Acme';\n", 9,
       "saw city before company, which must come first"},
      {"  romanGivenName: 'Ann';\n  description: 'Home';\n  phone: '1';\n  romanSurname: 'Lee';\n", 9,
       "saw romanSurname after an address description"},
      {"  romanGivenName: 'Ann';\n  shoeSize: '9';\n", 7, "field name shoeSize not allowed in a full contact"},
      {"  romanGivenName: 'Ann';\n  description: 'Home';\n  phone: '1';\n  extension: '4294967296';\n", 10,
       "extension '4294967296' is not a decimal number of 32 bits"},
      {"  romanGivenName: 'Ann';\n  description: 'Home';\n", 8, "description with no address in full contact"},
  };
  for (const Case& c : cases) {
    RunOutcome r = compileContact(c.body);
    EXPECT_EQ(r.status, 1) << c.message;
    // Compares the complete error output, so a second message caused by the first mistake would
    // fail too.
    EXPECT_EQ(r.err, here.line("c.odef", c.line, c.message));
    EXPECT_FALSE(fs::exists(here.path("c.odef.x"))) << c.message;
  }
}

TEST_F(FullContactTest, ExtraFirstMakesThePseudoFieldsPlainData) {
  // The values are joined in the order written, straight after the address count, with no headers
  // or length bytes.
  EXPECT_EQ(contactData("  extra: $ 0102;\n  more: $ 0304;\n"), (Bytes{0, 0, 0, 0, 1, 2, 3, 4}));
}

TEST_F(FullContactTest, AnExtensionOfTheLargestWordIsKept) {
  Bytes data = contactData("  romanGivenName: 'A';\n  description: 'H';\n  phone: '1';\n  extension: 4294967295;\n");
  // The count takes 4 bytes and the name 8: a header word, then 'A' with its length and two zeros.
  // The telephone record takes 20: two header words, the extension, then 2 + 3 + 2 bytes of text
  // and one zero.
  ASSERT_EQ(data.size(), 4u + 8 + 20);
  // The extension starts at 4 + 8 + 8 = 20, after the telephone record's two header words.
  // 4294967295 fills all 32 bits; one more is rejected in the cases above.
  EXPECT_EQ(Bytes(data.begin() + 20, data.begin() + 24), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(data[3], 1) << "one address";
}

}  // namespace
