#include "Hardware/CardSlots/CardMemoryProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kCommon = 0x24000000;
constexpr uint32_t kAttribute = 0xA8000000;

// A card of `size` bytes behind a window of `window` bytes: its address
// lines repeat it through the window. Its attribute memory is either its
// own or, for a card without one, its common memory again.
class MirroringCard : public CardSlots::CardSpace, public CardSlots::CardMemoryAccess {
 public:
  MirroringCard(uint32_t size, uint32_t window, bool attributeIsCommon = false)
      : bytes_(size, 0), attribute_(16, 0), window_(window), attributeIsCommon_(attributeIsCommon) {}

  uint32_t CommonAddress() const override { return kCommon; }
  uint32_t AttributeAddress() const override { return kAttribute; }
  uint32_t WindowSize() const override { return window_; }
  uint8_t ReadByte(uint32_t address) override { return Load8(address); }

  uint8_t &At(uint32_t address) {
    EXPECT_TRUE(InCommonWindow(address) || InAttributeWindow(address)) << std::hex << address;
    if (InAttributeWindow(address)) {
      return attributeIsCommon_ ? bytes_[(address - kAttribute) % bytes_.size()]
                                : attribute_[(address - kAttribute) % attribute_.size()];
    }
    return bytes_[(address - kCommon) % bytes_.size()];
  }
  uint32_t Load32(uint32_t address) override {
    return uint32_t{At(address)} << 24 | uint32_t{At(address + 1)} << 16 | uint32_t{At(address + 2)} << 8 |
           At(address + 3);
  }
  void Store32(uint32_t address, uint32_t value) override {
    for (uint32_t i = 0; i < 4; ++i) At(address + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
  uint8_t Load8(uint32_t address) override { return At(address); }
  void Store8(uint32_t address, uint8_t value) override { At(address) = value; }
  void FlushDataCache() override { ++flushes; }

  int flushes = 0;

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> attribute_;
  uint32_t window_;
  bool attributeIsCommon_;
};

TEST(CardMemoryProbe, ACardsSizeIsWhereItsImagesStop) {
  const struct {
    uint32_t card, window;
  } cases[] = {{2u << 20, 64u << 20}, {1u << 20, 64u << 20}, {65536, 1u << 20}, {4u << 20, 4u << 20}};
  for (const auto &c : cases) {
    MirroringCard card(c.card, c.window);
    EXPECT_EQ(CardSlots::CalculateCardSize(card, kCommon, c.window), c.card) << c.card << " in " << c.window;
    EXPECT_GT(card.flushes, 0);
  }
}

TEST(CardMemoryProbe, AttributeMemoryThatIsCommonMemoryShowsTheWrites) {
  for (bool same : {false, true}) {
    MirroringCard card(65536, 65536, same);
    EXPECT_EQ(CardSlots::CardHasNoSeparateAttribute(card, kAttribute, kCommon), same);
    EXPECT_EQ(card.Load8(kCommon), 0);
  }
  // First bytes that differ: separate, and nothing is written.
  MirroringCard card(65536, 65536, false);
  card.Store8(kCommon, 0x13);
  EXPECT_FALSE(CardSlots::CardHasNoSeparateAttribute(card, kAttribute, kCommon));
  EXPECT_EQ(card.Load8(kCommon), 0x13);
}

TEST(CardMemoryProbe, OnlyTheRecordedCardMatchesAndADamagedRecordMatchesNone) {
  constexpr uint32_t kWindow = 0x10000;
  constexpr uint32_t kHeader = kCommon + 88;
  const struct {
    const char *name;
    CardSlots::CardEmergencyInfo info;
    bool matches;
  } cases[] = {
      {"Recorded", {kHeader, 0x1234ABCD, 0x00012345}, true},
      {"OtherID", {kHeader, 0x1234ABCE, 0x00012345}, false},
      {"OtherTime", {kHeader, 0x1234ABCD, 0x00012346}, false},
      {"AddressInRAM", {0x00001000, 0x1234ABCD, 0x00012345}, false},
      {"AddressInAttributeWindow", {kAttribute, 0, 0}, false},
      {"TimePastWindowEnd", {kCommon + kWindow - 24, 0, 0}, false},
      {"AddressWrapsAround", {0xFFFFFFF8, 0, 0}, false},
  };
  for (const auto &c : cases) {
    MirroringCard card(kWindow, kWindow);
    card.Store32(kHeader + 16, 0x1234ABCD);
    card.Store32(kHeader + 24, 0x00012345);
    EXPECT_EQ(CardSlots::EmergencyCardMatch(c.info, card), c.matches) << c.name;
  }
  // A record whose last byte is the window's last byte still matches.
  MirroringCard edge(kWindow, kWindow);
  edge.Store32(kCommon + kWindow - 12, 7);
  edge.Store32(kCommon + kWindow - 4, 9);
  EXPECT_TRUE(CardSlots::EmergencyCardMatch({kCommon + kWindow - 28, 7, 9}, edge));
}

}  // namespace
