/*
 * Checks that a record class built on RecordView reads and writes its fields in board memory,
 * big-endian and at fixed offsets. A sample record wraps the protected accessors in named getters
 * and setters; one test compares the raw bytes it leaves, the other counts the stores it makes.
 */
#include "Platform/Board/RecordView.h"

#include <gtest/gtest.h>

#include <array>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/StoreHook.h"

namespace {

// A record of a word, a halfword, a byte and an address, laid out as
//   +0 word  +4 halfword  +6 byte  +8 address
class SampleRecord : public RecordView {
 public:
  using RecordView::RecordView;
  uint32_t First() const { return Word(0); }
  // Setters can be const because they change board memory, not the view, which holds just an
  // address.
  void SetFirst(uint32_t value) const { SetWord(0, value); }
  uint16_t Second() const { return Halfword(4); }
  void SetSecond(uint16_t value) const { SetHalfword(4, value); }
  uint8_t Third() const { return Byte(6); }
  void SetThird(uint8_t value) const { SetByte(6, value); }
  Address Next() const { return AddressAt(8); }
  void SetNext(Address next) const { SetAddressAt(8, next); }
};

// A view must stay as small as the address it wraps and be copyable as plain bytes, so a subclass
// may add no data members.
static_assert(sizeof(SampleRecord) == sizeof(Address) && std::is_trivially_copyable_v<SampleRecord>);

constexpr Address kRecord = Board::kMainRAM.base + 0x2000;

class RecordViewTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::AddressSpace::Clear(Board::kMainRAM); }
};

TEST_F(RecordViewTest, FieldsLieBigEndianAtTheirOffsets) {
  SampleRecord record(kRecord);
  record.SetFirst(0x01020304);
  record.SetSecond(0x0506);
  record.SetThird(0x07);
  record.SetNext(Address(0x08090A0B));
  std::array<uint8_t, 12> bytes{};
  Board::ReadBytes(kRecord, bytes.data(), bytes.size());
  // Offset 7 is the gap between the byte and the address; it reads 0x00 because SetUp cleared the
  // RAM and no setter touches it.
  EXPECT_EQ(bytes, (std::array<uint8_t, 12>{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x08, 0x09, 0x0A, 0x0B}));
  EXPECT_EQ(record.First(), 0x01020304u);
  EXPECT_EQ(record.Second(), 0x0506);
  EXPECT_EQ(record.Third(), 0x07);
  EXPECT_EQ(record.Next(), Address(0x08090A0B));
  EXPECT_EQ(record.GetAddress(), kRecord);
  EXPECT_FALSE(record.IsNil());
  EXPECT_TRUE(SampleRecord().IsNil());
}

TEST_F(RecordViewTest, EveryStorePassesTheStoreHook) {
  SampleRecord record(kRecord);
  Board::StartCountingStores();
  record.SetFirst(1);
  record.SetSecond(2);
  record.SetThird(3);
  record.SetNext(Address(4));
  // One store per setter, whatever the field's width: a word must not be split into four byte
  // stores.
  EXPECT_EQ(Board::StoresCounted(), 4u);
  Board::StopCountingStores();
}

}  // namespace
