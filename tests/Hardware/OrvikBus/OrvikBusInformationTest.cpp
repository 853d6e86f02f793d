// The peripheral information record read from its big-endian bytes: a
// record written out by hand, and a table of records that are refused.
#include "Hardware/OrvikBus/OrvikBusInformation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace orvik_bus;

// Writes v with its high byte first. The vector is not grown, so at + 3 must lie inside it, and
// the checksum is stale until SealChecksum runs.
void PutWord(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

// Takes the length from bytes 2 and 3, so these must be set first. The sum covers 2 + length bytes
// from offset 0, the length field included, and is stored right behind them: with length 98 it
// covers bytes 0 to 99 and lands in 100 and 101.
void SealChecksum(std::vector<uint8_t>& b) {
  const uint32_t length = uint32_t(b[2] << 8 | b[3]);
  // Only grows the record. A case that lowers the length has to cut the vector itself, or old
  // bytes would stay behind the checksum.
  b.resize(std::max<size_t>(b.size(), length + 4));
  const uint16_t sum = OrvikBusChecksum(std::span<const uint8_t>(b).first(2 + length));
  b[2 + length] = uint8_t(sum >> 8);
  b[3 + length] = uint8_t(sum);
}

// A keyboard's record, byte by byte from the record's table: 98 bytes from
// offset 2 to the checksum.
std::vector<uint8_t> KeyboardRecord() {
  std::vector<uint8_t> b = {
      0x00, 0x00, 0x00, 0x62,                          // 0 aligned, 2 pInfoLength 98
      'A',  'T',  'K',  'B',                           // 4 peripheralID
      0x01, 0x02, 0x03, 0x00,                          // 8 versions and flags
      0x00, 0x01, 0x86, 0xA0,                          // 12 maxSendCmdFrequency 100000
      0x00, 0x00, 0x27, 0x10,                          // 16 minSendCmdDelay 10000
      0x00, 0x00, 0xC3, 0x50,                          // 20 maxSendDataFrequency 50000
      0x00, 0x00, 0x4E, 0x20,                          // 24 minSendDataDelay 20000
      0x00, 0x00, 0x61, 0xA8,                          // 28 maxGetDataFrequency 25000
      0x00, 0x00, 0x75, 0x30,                          // 32 minGetDataDelay 30000
      0x00, 0x4C, 0x4B, 0x40,                          // 36 maxOBReqLineLatency 5000000
      0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x06,  // 40 transaction time, interval
      0x00, 0x00, 0x00, 0x07,                          // 48 period
      0x00, 0x00, 0x4E, 0x20,                          // 52 maxCurrent 20000
      0x00, 0x00, 0x27, 0x10,                          // 56 typicalCurrent 10000
      0xFF, 0xFF, 0xFF, 0xFF,                          // 60 quiescentCurrent -1
      0x10,                                            // 64 maxRequestLength 16
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // 65 reserved
      0x02, 'K', 'B',                                  // 80 name
      0x03, 'A', 'T', '2',                             // 83 type
      0x01, 'Z',                                       // 87 manufacturer
      0x09, 0x02, 0x02, 0x01, 0x00, 0x00, 0x01, 0x00,  // 89 a client: type 2/2, version 1, 256 bytes,
      0x01, 'k',                                       //    named "k"
      0x00,                                            // 99 the list's end
  };
  // The list above fills offsets 0 to 99; the two checksum bytes bring the size to 98 + 4.
  b.resize(100 + 2);
  SealChecksum(b);
  return b;
}

TEST(OrvikBusInformationTest, ARecordWrittenByHandReadsFieldByField) {
  const std::vector<uint8_t> b = KeyboardRecord();
  ASSERT_EQ(b.size(), 102u);
  // Pins the offsets that the table of bad records patches by number: the name's count at 80, the
  // client's at 89 and the end of the list at 99.
  EXPECT_EQ(b[80], 2);
  EXPECT_EQ(b[89], 9);
  EXPECT_EQ(b[99], 0);
  // Adds the bytes up independently of OrvikBusChecksum, which SealChecksum used, so an error in
  // that function cannot confirm itself.
  uint16_t sum = 1;
  for (size_t i = 0; i < 100; ++i) sum = uint16_t(sum + b[i]);
  EXPECT_EQ(uint16_t(b[100] << 8 | b[101]), sum) << "the sum starts at 1";
  const std::optional<PeripheralInformation> info = ParsePeripheralInformation(b);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->infoLength, 98);
  // The four letters ATKB read as one big-endian word.
  EXPECT_EQ(info->peripheralID, 0x41544B42u);
  // In record order: limits[0] is the word at offset 12 and limits[9] the one at 48.
  const uint32_t limits[10] = {100000, 10000, 50000, 20000, 25000, 30000, 5000000, 5, 6, 7};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(info->limits[i], limits[i]) << i;
  EXPECT_EQ(info->maxCurrent, 20000);
  EXPECT_EQ(info->typicalCurrent, 10000);
  // Four bytes of 0xFF must come out as -1, so the field has to be read as signed.
  EXPECT_EQ(info->quiescentCurrent, -1);
  EXPECT_EQ(info->maxRequestLength, 16);
  EXPECT_EQ(info->name, "KB");
  EXPECT_EQ(info->type, "AT2");
  EXPECT_EQ(info->manufacturer, "Z");
  ASSERT_EQ(info->clients.size(), 1u);
  // The count byte 9 at offset 89 leaves itself out: offsets 90 to 98 hold type, subtype, version,
  // a four-byte size and the name with its own count, and the next entry would start at 99.
  EXPECT_EQ(info->clients[0].type, 2);
  EXPECT_EQ(info->clients[0].subtype, 2);
  EXPECT_EQ(info->clients[0].version, 1);
  EXPECT_EQ(info->clients[0].clientSize, 256u);
  EXPECT_EQ(info->clients[0].name, "k");
}

TEST(OrvikBusInformationTest, BadRecordsAreRefused) {
  struct Case {
    const char* what;
    // Gets a fresh good record. Apart from the wrong checksum and the dropped byte, each change
    // seals the record again, so that a refusal comes from the changed field and not from the sum.
    std::function<void(std::vector<uint8_t>&)> change;
    bool good;
  };
  // Sets the length field alone; resizing and sealing are left to the caller, in that order.
  const auto length = [](std::vector<uint8_t>& b, uint32_t n) {
    b[2] = uint8_t(n >> 8);
    b[3] = uint8_t(n);
  };
  const Case cases[] = {
      {"as written", [](std::vector<uint8_t>&) {}, true},
      {"a wrong checksum", [](std::vector<uint8_t>& b) { b[101] ^= 1; }, false},
      {"pInfoLength 2100 with every byte",
       [&](std::vector<uint8_t>& b) {
         // The largest length accepted. The bytes added after the end of the client list do no
         // harm, which shows that the list's end byte stops the parsing, not the record's end.
         length(b, 2100);
         b.resize(2104);
         SealChecksum(b);
       },
       true},
      {"pInfoLength 2101",
       [&](std::vector<uint8_t>& b) {
         // One more than the limit, with size and checksum both right, so only the limit can
         // refuse it.
         length(b, 2101);
         b.resize(2105);
         SealChecksum(b);
       },
       false},
      {"fewer bytes than pInfoLength + 4", [](std::vector<uint8_t>& b) { b.pop_back(); }, false},
      {"a list without its end",
       [&](std::vector<uint8_t>& b) {
         // The sum now covers offsets 0 to 98 and is stored at 99 and 100, so the client's last
         // byte is the last one of the data.
         length(b, 97);  // the end byte now lies under the checksum
         b.resize(101);
         SealChecksum(b);
       },
       false},
      {"a client description past the end",
       [&](std::vector<uint8_t>& b) {
         // The client would reach from 90 to 129, while the data stops at 99.
         b[89] = 40;
         SealChecksum(b);
       },
       false},
      {"too short for its strings",
       [&](std::vector<uint8_t>& b) {
         // The data now stops at offset 81 and the checksum takes 82 and 83, so the name's second
         // letter, at 82, is cut off.
         length(b, 80);
         b.resize(84);
         SealChecksum(b);
       },
       false},
      {"a name longer than the record",
       [&](std::vector<uint8_t>& b) {
         // A name starting at 81 would need bytes up to 280 in a record of 102.
         b[80] = 200;
         SealChecksum(b);
       },
       false},
      {"a get-data frequency of 0",
       [&](std::vector<uint8_t>& b) {
         // Zero is tried in each of the three frequency words, at offsets 28, 12 and 20; the
         // delays between them are not tried.
         PutWord(b, 28, 0);
         SealChecksum(b);
       },
       false},
      {"a command frequency of 0",
       [&](std::vector<uint8_t>& b) {
         PutWord(b, 12, 0);
         SealChecksum(b);
       },
       false},
      {"a send-data frequency of 0",
       [&](std::vector<uint8_t>& b) {
         PutWord(b, 20, 0);
         SealChecksum(b);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = KeyboardRecord();
    c.change(b);
    // The first row, unchanged, has to parse; without it a fault in KeyboardRecord could make
    // every refusal below it pass.
    EXPECT_EQ(ParsePeripheralInformation(b).has_value(), c.good);
  }
}

}  // namespace
