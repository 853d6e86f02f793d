/*
 * Pins down the packed form of a full contact: a name block followed by address blocks, all held
 * in the object's extra data as big-endian 32-bit words. Most tests edit a contact through the
 * block calls, then compare the raw words or read the parts back. Addresses are numbered from 1,
 * with the name as block 0, and a block that grows or goes away moves those behind it, so several
 * tests also check that a walk over the blocks ends exactly at the size of the extra data. A
 * random run compares many edits with a plain model, and a last fixture reads bytes laid out by
 * hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "ContactWorld.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

using namespace contact_blocks;

namespace {

class FullContactBlocksTest : public ContactWorld, public ::testing::Test {};

TEST_F(FullContactBlocksTest, ANewContactIsOneNameWordAPersonEmptyWithoutAddresses) {
  RAMReference contact = NewContact();
  // The name word keeps the block's length in words from bit 22 up, here 1. Bit 21 is set while
  // there is no extension word, and the ones below it mark absent parts.
  EXPECT_EQ(Words(contact), std::vector<uint32_t>{0x007FFFFF});
  EXPECT_EQ(FullContact_Category(contact), kCategoryPerson);
  EXPECT_TRUE(FullContact_Empty(contact));
  EXPECT_EQ(FullContact_InternalCount(contact), 0u);
  for (uint32_t part = 0; part <= 16; ++part) EXPECT_FALSE(FullContact_NamePart(contact, part)) << part;
  // Part numbers 0 and 16 lie just outside the valid range of 1 to 15, so these writes must be
  // dropped without touching the block.
  FullContact_SetNamePart(contact, 0, u"zero");
  FullContact_SetNamePart(contact, 16, u"sixteen");
  EXPECT_EQ(Words(contact), std::vector<uint32_t>{0x007FFFFF});
}

TEST_F(FullContactBlocksTest, NewAddressBlocksHaveTheirWords) {
  struct Case {
    uint32_t type;
    std::vector<uint32_t> words;
    uint32_t storedType, subtype;
  };
  // In the blocks that start with C or D, bits 27-24 hold the type, bit 28 the fax subtype and
  // bits 23-16 the length in words: 0xD102FFFF is type 1, subtype 1, two words. The binary header
  // is laid out differently, with a byte count in its low 16 bits, and a fax is stored as a
  // telephone with a subtype rather than as a type of its own.
  const Case cases[] = {
      {kTelephoneAddressType, {0xC102FFFF, 0xFFFFFFFF}, 1, 0},
      {kFaxAddressType, {0xD102FFFF, 0xFFFFFFFF}, 1, 1},
      {kPostalAddressType, {0xC202FFFF, 0xFFFFFFFF}, 2, 0},
      {kEMailAddressType, {0xC301FFFF}, 3, 0},
      {kBinaryAddressType, {0xBF000000}, 4, 0},
      {kReservedAddressType, {0xC501FFFF}, 5, 0},
  };
  for (const Case& c : cases) {
    RAMReference contact = NewContact();
    EXPECT_EQ(FullContact_AddNewAddress(contact, c.type), 1u);
    std::vector<uint32_t> expected{0x007FFFFF};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(Words(contact), expected) << c.type;
    EXPECT_EQ(BlockType(contact, 1), c.storedType);
    EXPECT_EQ(BlockSubtype(contact, 1), c.subtype);
    EXPECT_TRUE(BlockIsEmpty(contact, 1));
  }
}

TEST_F(FullContactBlocksTest, ANicknameAddsTheExtensionWordAndAnEmptyOneChangesNothing) {
  RAMReference contact = NewContact();
  FullContact_SetNamePart(contact, kNativeNickname, u"");
  EXPECT_EQ(Words(contact), std::vector<uint32_t>{0x007FFFFF});
  FullContact_SetNamePart(contact, kNativeNickname, u"Bo");
  // Three words: bit 21 clear, part 15's field 0, then 2 'B' 'o' and a pad.
  EXPECT_EQ(Words(contact), (std::vector<uint32_t>{0x00DFFFFF, 0xE0FFFFFF, 0x02426F00}));
  EXPECT_EQ(FullContact_NamePart(contact, kNativeNickname), u"Bo");
  // A given name goes before the nickname; emptying both leaves the word.
  FullContact_SetNamePart(contact, kRomanGivenName, u"Al");
  // The length is now 4 words (0x011FFFE0 shifted right by 22). The texts stand in part order,
  // each after its count byte: 02 "Al", 02 "Bo", then padding. The nickname's field is still 0
  // although its text moved three bytes along, so a field says that a part is there, not where it
  // starts.
  EXPECT_EQ(Words(contact), (std::vector<uint32_t>{0x011FFFE0, 0xE0FFFFFF, 0x02416C02, 0x426F0000}));
  FullContact_SetNamePart(contact, kRomanGivenName, u"");
  FullContact_SetNamePart(contact, kNativeNickname, u"");
  EXPECT_EQ(Words(contact), (std::vector<uint32_t>{0x009FFFFF, 0xFFFFFFFF}));
}

TEST_F(FullContactBlocksTest, ALongPartKeepsWhatFitsIn255BytesOnACharacterBoundary) {
  RAMReference contact = NewContact();
  FullContact_SetNamePart(contact, kRomanSurname, std::u16string(300, u'a'));
  EXPECT_EQ(FullContact_NamePart(contact, kRomanSurname), std::u16string(255, u'a'));
  // 16-bit characters: three bytes of run header and two per character.
  FullContact_SetNamePart(contact, kRomanGivenName, std::u16string(200, u'\u3042'));
  // 126 characters take 3 + 2 * 126 = 255 bytes. One more would need 257, and cutting at the byte
  // limit instead would split a character.
  EXPECT_EQ(FullContact_NamePart(contact, kRomanGivenName), std::u16string(126, u'\u3042'));
  EXPECT_EQ(FullContact_NamePart(contact, kRomanSurname), std::u16string(255, u'a'));
}

TEST_F(FullContactBlocksTest, TheNameBlockNeverOutgrowsItsLengthField) {
  // Fifteen full parts would take 3,840 bytes; the length field says at
  // most 255 words, so later parts are cut and the walk stays whole.
  RAMReference contact = NewContact();
  // The e-mail block sits behind the name so that each growing name part has to push it along. Its
  // user name is read at the end to show that it arrived unharmed.
  FullContact_AddNewAddress(contact, kEMailAddressType);
  StoreTextPart(contact, 1, kEMailUserName, u"after");
  for (uint32_t part = 1; part <= kLastNamePart; ++part)
    FullContact_SetNamePart(contact, part, std::u16string(250, char16_t(u'a' + part)));
  // 255 words are 1,020 bytes. After the two header words 1,012 remain, enough for four parts of
  // 251 bytes (a count byte and 250 characters) and 8 bytes more, so not all fifteen can be kept
  // whole.
  EXPECT_LE(BlockLengthAt(contact, 0), 255u * 4);
  EXPECT_EQ(WalkEnd(contact), Object_ExtraSize(contact));
  EXPECT_EQ(FullContact_NamePart(contact, 1), std::u16string(250, u'b'));
  EXPECT_EQ(FetchTextPart(contact, 1, kEMailUserName), u"after");
}

TEST_F(FullContactBlocksTest, TelephonesKeepTheLocalNumberAsAnInteger) {
  struct Case {
    std::u16string area, local;
    std::vector<uint32_t> words;  // the block
    std::u16string reads;
  };
  // The low 24 bits of word 1 hold the local number, 0x54B02B for 5,550,123. Bits 30-28 say where
  // its digits begin in the stored text. For "30" and "0123" the text is "300", the start is 2 and
  // the integer is 123 (0x7B), so the "0" from index 2 goes in front of 123 and reads back as
  // "0123".
  const Case cases[] = {
      // "415", then start 3 and 5,550,123 in word 1, bit 6 clear.
      {u"415", u"5550123", {0xC103FF80, 0xBF54B02B, 0x03343135}, u"415 5550123"},
      // The local number's leading zero moves to the area code's end.
      {u"30", u"0123", {0xC103FF80, 0xAF00007B, 0x03333030}, u"30 0123"},
  };
  for (const Case& c : cases) {
    RAMReference contact = NewContact();
    FullContact_AddNewAddress(contact, kTelephoneAddressType);
    StoreTelephone(contact, 1, c.area + u" " + c.local, SplitTelephone(c.area, c.local));
    EXPECT_EQ(BlockWords(contact, 1), c.words) << std::string(c.area.begin(), c.area.end());
    EXPECT_EQ(GetTelephone(contact, 1), c.reads);
    EXPECT_FALSE(BlockIsEmpty(contact, 1));
  }
  // Above 24 bits, letters, a long area code: the whole text, bit 6 set.
  for (auto [area, local] : {std::pair<std::u16string, std::u16string>{u"415", u"16777216"},
                             {u"415", u"555ABCD"},
                             {u"12345678", u"5"}}) {
    EXPECT_FALSE(SplitTelephone(area, local));
    RAMReference contact = NewContact();
    FullContact_AddNewAddress(contact, kTelephoneAddressType);
    StoreTelephone(contact, 1, area + local, SplitTelephone(area, local));
    EXPECT_TRUE(TelephoneIsTextOnly(contact, 1));
    EXPECT_EQ(GetTelephone(contact, 1), area + local);
  }
}

TEST_F(FullContactBlocksTest, AnExtensionIsItsCountAndValueAndKeepsLeadingZeros) {
  RAMReference contact = NewContact();
  FullContact_AddNewAddress(contact, kTelephoneAddressType);
  EXPECT_FALSE(GetExtension(contact, 1));
  SetExtension(contact, 1, u"");
  EXPECT_EQ(BlockWords(contact, 1), (std::vector<uint32_t>{0xC102FFFF, 0xFFFFFFFF}));
  SetExtension(contact, 1, u"0042");
  // The clear bit 31 in the second word announces the extension word. Its top byte is the digit
  // count, 4, and the rest is the value, 0x2A for 42, so reading pads 42 with zeros to four
  // digits.
  EXPECT_EQ(BlockWords(contact, 1), (std::vector<uint32_t>{0xC103FFFF, 0x7FFFFFFF, 0x0400002A}));
  EXPECT_EQ(GetExtension(contact, 1), u"0042");
  EXPECT_FALSE(BlockIsEmpty(contact, 1));
  SetExtension(contact, 1, u"");
  // Clearing the extension leaves its word in place with a count of 0, and the block stays three
  // words long. Emptiness must therefore be judged by the count and not by the length of the
  // block.
  EXPECT_EQ(BlockWords(contact, 1), (std::vector<uint32_t>{0xC103FFFF, 0x7FFFFFFF, 0x00000000}));
  EXPECT_FALSE(GetExtension(contact, 1));
  EXPECT_TRUE(BlockIsEmpty(contact, 1));
}

TEST_F(FullContactBlocksTest, HouseNumbersAreKeptAsNumbers) {
  struct Case {
    std::u16string street;
    uint32_t number;
    std::u16string rest, reads;
  };
  // The number has 14 bits, and all ones (16383) stands for no number. So 16382 is the largest one
  // kept apart, while 16383 and 20000 stay in the street text. Leading zeros are not kept: "007 x"
  // reads back as "7 x".
  const Case cases[] = {
      {u"12 Main", 12, u"Main", u"12 Main"},
      {u"Main", kNoHouseNumber, u"Main", u"Main"},
      {u"20000 Main", kNoHouseNumber, u"20000 Main", u"20000 Main"},
      {u"16383 Main", kNoHouseNumber, u"16383 Main", u"16383 Main"},
      {u"16382 Main", 16382, u"Main", u"16382 Main"},
      {u"007 x", 7, u"x", u"7 x"},
  };
  for (const Case& c : cases) {
    RAMReference contact = NewContact();
    FullContact_AddNewAddress(contact, kPostalAddressType);
    SetStreetAddress(contact, 1, c.street, true);
    EXPECT_EQ(StoredHouseNumber(contact, 1), c.number);
    EXPECT_EQ(FetchTextPart(contact, 1, kStreetAddress), c.rest);
    EXPECT_EQ(GetStreetAddress(contact, 1), c.reads);
    EXPECT_TRUE(OptimizeForLocale(contact, 1));
  }
  // By hand: 12 in bits 29-16 with the flag, part 24's field 0, "Main".
  RAMReference contact = NewContact();
  FullContact_AddNewAddress(contact, kPostalAddressType);
  SetStreetAddress(contact, 1, u"12 Main", false);
  EXPECT_EQ(BlockWords(contact, 1), (std::vector<uint32_t>{0xC204FE07, 0x800CFFFF, 0x044D6169, 0x6E000000}));
}

TEST_F(FullContactBlocksTest, AUserNameWithAnAtSignGivesTheDomain) {
  RAMReference contact = NewContact();
  FullContact_AddNewAddress(contact, kEMailAddressType);
  SetUserName(contact, 1, u"name@domain");
  EXPECT_EQ(FetchTextPart(contact, 1, kEMailUserName), u"name");
  EXPECT_EQ(FetchTextPart(contact, 1, kEMailDomain), u"domain");
  // Nothing follows the at sign here, so the user name changes while the domain stored by the call
  // before stays.
  SetUserName(contact, 1, u"other@");
  EXPECT_EQ(FetchTextPart(contact, 1, kEMailUserName), u"other");
  EXPECT_EQ(FetchTextPart(contact, 1, kEMailDomain), u"domain");
  // Description, user name and domain by hand: fields 15-12, 8-6, 5-0.
  StoreTextPart(contact, 1, kEMailDescription, u"E");
  EXPECT_EQ(BlockWords(contact, 1),
            (std::vector<uint32_t>{0xC3050E00, 0x0145056F, 0x74686572, 0x06646F6D, 0x61696E00}));
}

TEST_F(FullContactBlocksTest, BinaryDataGrowingLeavesLaterBlocksReadable) {
  RAMReference contact = NewContact();
  FullContact_AddNewAddress(contact, kBinaryAddressType);
  FullContact_AddNewAddress(contact, kEMailAddressType);
  StoreTextPart(contact, 2, kEMailUserName, u"next");
  // The description is stored first because its text lies behind the data: when the data grows,
  // the description has to move before the new bytes are written, or it would be overwritten.
  StoreTextPart(contact, 1, kBinaryDescription, u"d");
  const uint8_t five[] = {1, 2, 3, 4, 5}, six[] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(StoreBinaryData(contact, 1, 0x42, five));
  // Header, five bytes, 1 'd', padding.
  EXPECT_EQ(BlockWords(contact, 1), (std::vector<uint32_t>{0x80420005, 0x01020304, 0x05016400}));
  ASSERT_TRUE(StoreBinaryData(contact, 1, 0x42, six));
  // Both versions fill three words. The header, five bytes and the two-byte description take 11
  // bytes plus one of padding; the sixth data byte uses up that padding, so the description shifts
  // by one and the next block keeps its place.
  EXPECT_EQ(BlockWords(contact, 1), (std::vector<uint32_t>{0x80420006, 0x01020304, 0x05060164}));
  EXPECT_EQ(BinaryData(contact, 1), std::vector<uint8_t>(std::begin(six), std::end(six)));
  EXPECT_EQ(BinaryDataKind(contact, 1), 0x42);
  EXPECT_EQ(FetchTextPart(contact, 1, kBinaryDescription), u"d");
  EXPECT_EQ(FetchTextPart(contact, 2, kEMailUserName), u"next");
  EXPECT_EQ(WalkEnd(contact), Object_ExtraSize(contact));
  // The header counts data bytes in 16 bits, so 0x10000 is the first size that does not fit, and
  // the store reports failure.
  EXPECT_FALSE(StoreBinaryData(contact, 1, 0, std::vector<uint8_t>(0x10000)));
}

TEST_F(FullContactBlocksTest, FaxesAreCountedAndWalkedAsType6) {
  RAMReference contact = NewContact();
  for (uint32_t type : {kTelephoneAddressType, kFaxAddressType, kEMailAddressType, kFaxAddressType})
    FullContact_AddNewAddress(contact, type);
  EXPECT_EQ(FullContact_CountByType(contact, 6), 2u);
  // Type 1 counts the plain telephone and both faxes, since faxes are stored as telephones, while
  // type 6 picks out the faxes alone.
  EXPECT_EQ(FullContact_CountByType(contact, 1), 3u);
  // A filter can name two types, one in each byte: 0x0603 takes the two faxes (6) and the one
  // e-mail address (3). A filter of 0 takes all addresses.
  EXPECT_EQ(FullContact_CountByType(contact, 0x0603), 3u);
  EXPECT_EQ(FullContact_CountByType(contact, 0), 4u);
  // The second fax is the fourth address. There is no third one, and 0 can report that because
  // addresses count from 1.
  EXPECT_EQ(FullContact_MapIndexWithFilter(contact, 2, 6), 4u);
  EXPECT_EQ(FullContact_MapIndexWithFilter(contact, 3, 6), 0u);
}

TEST_F(FullContactBlocksTest, IndexFromCRCFindsAnAddressAfterAnEarlierOneWentAway) {
  RAMReference contact = NewContact();
  for (const char16_t* name : {u"a", u"b", u"c"}) {
    uint32_t n = FullContact_AddNewAddress(contact, kEMailAddressType);
    StoreTextPart(contact, n, kEMailUserName, name);
  }
  uint32_t crc = CalcAddressCRC(contact, 3);
  EXPECT_EQ(crc >> 24, 3u);
  EXPECT_EQ(FullContact_IndexFromCRC(contact, crc), 3u);
  FullContact_RemoveAddress(contact, 1);
  EXPECT_EQ(FullContact_InternalCount(contact), 2u);
  // The CRC's top byte still says 3, but the address is now number 2. It is found by the CRC of
  // its bytes, so the number in the top byte cannot be relied on after a removal.
  EXPECT_EQ(FullContact_IndexFromCRC(contact, crc), 2u);
  StoreTextPart(contact, 2, kEMailUserName, u"changed");
  // Changing the text changes the block's bytes, so the old CRC no longer matches an address and
  // the answer is 0.
  EXPECT_EQ(FullContact_IndexFromCRC(contact, crc), 0u);
}

TEST_F(FullContactBlocksTest, RemovingTheLastFullAddressSetsTheEmptyFlag) {
  RAMReference contact = NewContact();
  FullContact_AddNewAddress(contact, kEMailAddressType);
  FullContact_AddNewAddress(contact, kEMailAddressType);
  StoreTextPart(contact, 2, kEMailUserName, u"x");
  // The flag is cleared by hand so that finding it set at the end can only come from the removals.
  FullContact_SetFlags(contact, FullContact_Flags(contact) & ~kFullContactEmptyBit);
  FullContact_RemoveAddress(contact, 1);
  EXPECT_FALSE(FullContact_Empty(contact));
  // The blank first address is gone, so the one with text has become number 1, and this call
  // removes the last address.
  FullContact_RemoveAddress(contact, 1);
  EXPECT_TRUE(FullContact_Empty(contact));
  EXPECT_EQ(Words(contact), std::vector<uint32_t>{0x007FFFFF});
}

TEST_F(FullContactBlocksTest, TheDisambiguatingIntegerStopsAt15) {
  RAMReference contact = NewContact();
  // Values above 15 are held at 15 rather than wrapped. In four bits 16 would become 0, which
  // means that the contact has no number.
  for (auto [set, reads] : {std::pair{2u, 2u}, {15u, 15u}, {16u, 15u}, {40u, 15u}, {0u, 0u}}) {
    FullContact_SetDisambiguatingInteger(contact, set);
    EXPECT_EQ(FullContact_DisambiguatingInteger(contact), reads) << set;
  }
  EXPECT_EQ(FullContact_Category(contact), kCategoryPerson);
  EXPECT_EQ(FullContact_InternalCount(contact), 0u);
}

TEST_F(FullContactBlocksTest, RandomEditsKeepEveryCRCAndTheWalkWhole) {
  // A model of each address block's parts, and the CRC last taken of each.
  struct Model {
    uint32_t type;
    std::map<uint32_t, std::u16string> parts;
    uint32_t crc;
  };
  // Indexed by address type: entry 0 is empty because types start at 1, and the random types run
  // from 1 to 4.
  const std::vector<std::vector<uint32_t>> partsOf = {
      {}, {16, 17, 18}, {19, 20, 21, 22, 23, 24, 26, 27}, {28, 29, 30}, {31}};
  // The seed is fixed, so each run makes the same edits and a failing step number can be
  // reproduced.
  std::mt19937 random(127);
  RAMReference contact = NewContact();
  std::vector<Model> blocks;
  for (uint32_t step = 0; step < 400; ++step) {
    uint32_t action = random() % 4;
    if (blocks.empty() || (action == 0 && blocks.size() < 12)) {
      uint32_t type = 1 + random() % 4;
      ASSERT_EQ(FullContact_AddNewAddress(contact, type), blocks.size() + 1);
      blocks.push_back({type, {}, 0});
    } else if (action == 1 && blocks.size() > 1) {
      uint32_t n = 1 + random() % uint32_t(blocks.size());
      FullContact_RemoveAddress(contact, n);
      blocks.erase(blocks.begin() + (n - 1));
    } else {
      uint32_t n = 1 + random() % uint32_t(blocks.size());
      const std::vector<uint32_t>& parts = partsOf[blocks[n - 1].type];
      uint32_t part = parts[random() % parts.size()];
      // Unique texts, so that no two blocks share a CRC; some empty.
      std::u16string text;
      if (random() % 5 != 0)
        for (uint32_t length = random() % 40, i = 0; i <= length; ++i) text.push_back(char16_t(u'a' + (step + i) % 26));
      // The ending spells out the step: step 30 adds "#E1", since 30 % 26 is 4 and 30 / 26 is 1.
      if (!text.empty()) text += u"#" + std::u16string(1, char16_t(u'A' + step % 26)) + char16_t(u'0' + step / 26 % 10);
      StoreTextPart(contact, n, part, text);
      blocks[n - 1].crc = 0;  // the block's bytes changed
      if (text.empty())
        blocks[n - 1].parts.erase(part);
      else
        blocks[n - 1].parts[part] = text;
    }
    for (uint32_t n = 1; n <= blocks.size(); ++n) {
      // A crc of 0 marks one that has to be taken again, which works because the address number in
      // a CRC's top byte keeps it from being 0. The other CRCs are renewed only one time in three,
      // so some date from before a removal and carry an old number, and the lookup below must
      // still find their block.
      if (blocks[n - 1].crc == 0 || random() % 3 == 0) blocks[n - 1].crc = CalcAddressCRC(contact, n);
    }
    ASSERT_EQ(WalkEnd(contact), Object_ExtraSize(contact)) << step;
    // The name block is counted too, hence one more than the addresses in the model.
    ASSERT_EQ(BlockCount(contact), blocks.size() + 1) << step;
    for (uint32_t n = 1; n <= blocks.size(); ++n) {
      ASSERT_EQ(BlockType(contact, n), blocks[n - 1].type);
      for (uint32_t part : partsOf[blocks[n - 1].type]) {
        auto expected = blocks[n - 1].parts.find(part);
        std::optional<std::u16string> stored = FetchTextPart(contact, n, part);
        if (expected == blocks[n - 1].parts.end()) {
          ASSERT_FALSE(stored) << step << " " << n << " " << part;
        } else {
          ASSERT_EQ(stored, expected->second) << step << " " << n << " " << part;
        }
      }
      // Only blocks with text are told apart by their bytes.
      if (!blocks[n - 1].parts.empty()) {
        // This also shows that edits to one block leave the bytes of the others alone, because
        // their older CRCs still match.
        ASSERT_EQ(FullContact_IndexFromCRC(contact, blocks[n - 1].crc), n) << step;
      }
    }
  }
}

}  // namespace

namespace {

class ObjectCompilerContactTest : public ContactWorld, public ::testing::Test {
 protected:
  // A contact whose extra data is the bytes, as the object compiler writes
  // a full contact, with the address count in its flags.
  static RAMReference Compiled(const std::vector<uint8_t>& bytes, uint32_t addresses) {
    RAMReference contact = NewContact();
    Object_SetExtraSize(contact, uint32_t(bytes.size()));
    Address extra = Object_BeginModifyExtra(contact);
    Board::WriteBytes(extra, bytes.data(), uint32_t(bytes.size()));
    Object_EndModifyExtra(contact);
    // The raw bytes carry no address count, so it goes into the low byte of the flags, and the
    // flag bits above are kept.
    FullContact_SetFlags(contact, (FullContact_Flags(contact) & ~0xFFu) | addresses);
    return contact;
  }
  static void Append(std::vector<uint8_t>& bytes, std::initializer_list<uint32_t> words) {
    // The highest byte goes first, so 0x044A6F68 becomes the count 4 followed by "Joh", just as
    // the text reads in memory.
    for (uint32_t word : words)
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(word >> shift));
  }
};

TEST_F(ObjectCompilerContactTest, AContactTheObjectCompilerWroteReadsBack) {
  // Written out by hand the way the object compiler lays out a name (given
  // "John", surname "Smith"), an e-mail address and a telephone whose
  // number it keeps as text with the text-only bit clear.
  std::vector<uint8_t> bytes;
  // The header gives four words and has bit 21 set, so the texts start in the second word: 04
  // "John", 05 "Smith" and one byte of padding.
  Append(bytes, {0x013FFE00, 0x044A6F68, 0x6E05536D, 0x69746800});
  Append(bytes, {0xC3060E00, 0x08496E74, 0x65726E65, 0x74046A6F, 0x686E0578, 0x2E636F6D});
  // Seven words: two of header, then 04 "Home", 02 "+1", 08 "555 0123" and three bytes of padding.
  // The low 24 bits of the second word are all ones, which means no integer.
  Append(bytes, {0xC1070F80, 0xB0FFFFFF, 0x04486F6D, 0x65022B31, 0x08353535, 0x20303132, 0x33000000});
  RAMReference contact = Compiled(bytes, 2);
  EXPECT_EQ(WalkEnd(contact), Object_ExtraSize(contact));
  EXPECT_EQ(FullContact_NamePart(contact, kRomanGivenName), u"John");
  EXPECT_EQ(FullContact_NamePart(contact, kRomanSurname), u"Smith");
  RAMReference mail = FullContact_AddressInfoNear(contact, nilObject, 1);
  EXPECT_EQ(Of(mail), u"Internet\njohn\nx.com");
  RAMReference phone = FullContact_AddressInfoNear(contact, nilObject, 2);
  EXPECT_EQ(Of(phone), u"Home\n555 0123\n\n+1");
  // What differs from what this side writes: the number is text while the
  // text-only bit is clear (so no integer stands for it).
  EXPECT_FALSE(TelephoneIsTextOnly(contact, 2));
  EXPECT_EQ(StoredLocalNumber(contact, 2), kNoLocalNumber);
}

}  // namespace
