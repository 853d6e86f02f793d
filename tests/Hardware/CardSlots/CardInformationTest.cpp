#include "Hardware/CardSlots/CardInformation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Hardware/CardSlots/TupleCard.h"

namespace {

using CardSlots::CardInformation;
using CardSlots::FoundTuple;
using CardSlots::TupleSearchInfo;

using CardSlotsTest::kAttribute;
using CardSlotsTest::kCommon;
using CardSlotsTest::kWindow;
using Card = CardSlotsTest::TupleCard;

// Attribute chains.
const std::vector<uint8_t> kDeviceThenEnd = {0x01, 0x03, 0x53, 0x52, 0xFF, 0xFF};
const std::vector<uint8_t> kNoLinkThenEnd = {0x14, 0x00, 0xFF};
const std::vector<uint8_t> kLinkToCommon10 = {0x12, 0x04, 0x10, 0x00, 0x00, 0x00, 0xFF};
// Common chains: a link target, then tuple 0x20 at offset 5 (body at 7).
const std::vector<uint8_t> kTargetThen20 = {0x13, 0x03, 0x43, 0x49, 0x53, 0x20, 0x02, 0xAA, 0xBB, 0xFF};

std::vector<uint8_t> At(uint32_t offset, const std::vector<uint8_t> &tail, uint8_t fill = 0xFF) {
  std::vector<uint8_t> bytes(offset, fill);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

struct WalkCase {
  const char *name;
  std::vector<uint8_t> attribute;
  std::vector<uint8_t> common;
  uint32_t start;
  uint8_t code;
  bool found;
  uint32_t body;  // when found
};

std::vector<WalkCase> WalkCases() {
  std::vector<uint8_t> nulls255(255, 0x00), nulls256(256, 0x00);
  nulls255.insert(nulls255.end(), {0x20, 0x00, 0xFF});
  nulls256.insert(nulls256.end(), {0x20, 0x00, 0xFF});
  // A tuple whose link byte is 0xFF, and where its step would land a 0x20.
  std::vector<uint8_t> afterFFLink = At(259, {0x20, 0x00, 0xFF});
  afterFFLink[0] = 0x14;
  afterFFLink[1] = 0x00;
  afterFFLink[2] = 0x01;
  afterFFLink[3] = 0xFF;
  // Common chain looping back to its own start through a long link.
  const std::vector<uint8_t> loop = {0x13, 0x03, 0x43, 0x49, 0x53, 0x12, 0x04, 0x00, 0x00, 0x00, 0x00, 0xFF};
  return {
      {"ImplicitLinkFindsCommonTuple", kDeviceThenEnd, kTargetThen20, kAttribute, 0x20, true, kCommon + 7},
      {"AttributeTupleFoundInPlace", kDeviceThenEnd, kTargetThen20, kAttribute, 0x01, true, kAttribute + 4},
      {"NoLinkHidesCommonMemory", kNoLinkThenEnd, kTargetThen20, kAttribute, 0x20, false, 0},
      {"ImplicitTargetWithoutLinkCode", kDeviceThenEnd, {0x20, 0x00, 0xFF}, kAttribute, 0x20, false, 0},
      {"LongLinkToTarget", kLinkToCommon10, At(0x10, kTargetThen20), kAttribute, 0x20, true, kCommon + 0x10 + 7},
      {"LongLinkTargetNot13", kLinkToCommon10, At(0x10, {0x20, 0x00, 0xFF}), kAttribute, 0x20, false, 0},
      {"LongLinkOutOfWindow", {0x12, 0x04, 0x00, 0x20, 0x00, 0x00, 0xFF}, kTargetThen20, kAttribute, 0x20, false, 0},
      {"LongLinkToAttributeReplacesImplicit",
       {0x11, 0x04, 0x10, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x13, 0x03, 0x43, 0x49, 0x53, 0x21, 0x00, 0xFF},
       kTargetThen20,
       kAttribute,
       0x21,
       true,
       kAttribute + 2 * 13 + 4},
      {"LongLinkToAttributeHidesCommon",
       {0x11, 0x04, 0x10, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x13, 0x03, 0x43, 0x49, 0x53, 0x21, 0x00, 0xFF},
       kTargetThen20,
       kAttribute,
       0x20,
       false,
       0},
      {"LinkByteFFEndsChain", afterFFLink, {}, kAttribute, 0x20, false, 0},
      {"LinkByteFFEndsBeforeImplicitLink", {0x01, 0xFF}, kTargetThen20, kAttribute, 0x20, true, kCommon + 7},
      {"LinkByteFFMatchesEndSearch", {0x01, 0xFF}, {}, kAttribute, 0xFF, true, kAttribute + 2 * (0xFF + 2) + 4},
      {"LoopGivesUp", kNoLinkThenEnd, loop, kCommon, 0x20, false, 0},
      {"StartOutsideWindows", kDeviceThenEnd, kTargetThen20, kCommon + kWindow, 0x20, false, 0},
      {"CommonNulls255Found", kNoLinkThenEnd, nulls255, kCommon, 0x20, true, kCommon + 255 + 2},
      {"CommonNulls256NotFound", kNoLinkThenEnd, nulls256, kCommon, 0x20, false, 0},
      {"AttributeNulls256EndChain", nulls256, kTargetThen20, kAttribute, 0x20, true, kCommon + 7},
      {"StepPastWindowEnd", {}, At(kWindow - 4, {0x20, 0x10}), kCommon + kWindow - 4, 0x30, false, 0},
  };
}

class CardInformationWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CardInformationWalk, FindsOrRefusesAsTheChainSays) {
  const WalkCase &c = GetParam();
  Card card(c.attribute, c.common);
  FoundTuple found;
  EXPECT_EQ(CardSlots::FindTuple(card, c.start, c.code, &found), c.found);
  if (c.found) {
    EXPECT_EQ(found.body, c.body) << std::hex << found.body;
  }
  EXPECT_LT(card.reads, 10000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardInformationWalk, ::testing::ValuesIn(WalkCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// The tuple limit: 1000 tuples are stepped over, the 1001st ends the search.
TEST(CardInformationLimits, AThousandTuplesAreWalkedAndNoMore) {
  for (uint32_t before : {1000u, 1001u}) {
    std::vector<uint8_t> common;
    for (uint32_t i = 0; i < before; ++i) common.insert(common.end(), {0x20, 0x00});
    common.insert(common.end(), {0x30, 0x00, 0xFF});
    Card card({0x14, 0x00, 0xFF}, common);
    FoundTuple found;
    EXPECT_EQ(CardSlots::FindTuple(card, kCommon, 0x30, &found), before == 1000) << before;
  }
}

// Damaged cards: whatever the bytes, every search ends and touches only the
// windows.
TEST(CardInformationLimits, RandomBytesNeverHangOrReadOutsideTheWindows) {
  std::mt19937 random(133);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> attribute(64), common(128);
    for (auto &b : attribute) b = static_cast<uint8_t>(random() % 24 == 0 ? 0xFF : random() % 0x16);
    for (auto &b : common) b = static_cast<uint8_t>(random() % 0x16);
    Card card(attribute, common);
    CardInformation info(card);
    info.CheckForValidCIS();
    for (uint8_t code : {0x00, 0x01, 0x13, 0x20, 0xFF}) {
      FoundTuple found;
      CardSlots::FindTuple(card, kAttribute, code, &found);
      CardSlots::FindTuple(card, kCommon, code, &found);
    }
    EXPECT_LT(card.reads, 200000u);
  }
}

struct ValidityCase {
  const char *name;
  std::vector<uint8_t> attribute;
  std::vector<uint8_t> common;
  bool valid;
};

class CardInformationValidity : public ::testing::TestWithParam<ValidityCase> {};

// A chain that runs into nulls and never reaches an end tuple.
std::vector<uint8_t> NullsAfterChain() {
  std::vector<uint8_t> bytes = {0x01, 0x00, 0x14, 0x00, 0x20, 0x00};
  bytes.resize(bytes.size() + 300, 0x00);
  return bytes;
}
const std::vector<uint8_t> nullsAfterChain = NullsAfterChain();

TEST_P(CardInformationValidity, MarksTheCardAndGatesTheSearches) {
  const ValidityCase &c = GetParam();
  Card card(c.attribute, c.common);
  CardInformation info(card);
  EXPECT_EQ(info.CheckForValidCIS(), c.valid);
  EXPECT_EQ(info.ValidCIS(), c.valid);
  TupleSearchInfo search{0xFF, nullptr, 0, 0};
  EXPECT_EQ(info.FirstTuple(search), c.valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardInformationValidity,
                         ::testing::ValuesIn(std::vector<ValidityCase>{
                             {"DeviceAndCommonTarget", kDeviceThenEnd, kTargetThen20, true},
                             {"NoLinkTargetAtAll", kNoLinkThenEnd, {}, false},  // first byte 0x14,
                                                                                // common blank
                             {"DeviceWithoutTarget", {0x01, 0x00, 0x14, 0x00, 0xFF}, {}, true},
                             {"TargetWithoutCIS", kDeviceThenEnd, {0x13, 0x03, 0x43, 0x49, 0x54, 0xFF}, false},
                             {"BlankCard", {}, {}, false},
                             {"ZeroedSRAM", std::vector<uint8_t>(512, 0x00), std::vector<uint8_t>(512, 0x00), false},
                             {"CommonStartsWithTarget", {0x00, 0xFF}, kTargetThen20, true},
                             {"NoEndTuple", nullsAfterChain, {}, false},
                         }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CardInformationSearch, NextTupleGoesOnAndTheCopyIsAlwaysBufferLength) {
  // Common memory: the link target, 0x20 with two body bytes, a tuple 0x15
  // stepping over 254 bytes, a second 0x20, the end.
  std::vector<uint8_t> common = {0x13, 0x03, 0x43, 0x49, 0x53, 0x20, 0x02, 0xAA, 0xBB, 0x15, 0xFE};
  common.resize(common.size() + 0xFE, 0x00);
  common.insert(common.end(), {0x20, 0x01, 0x5A, 0xFF});
  Card card(kDeviceThenEnd, common);
  CardInformation info(card);
  ASSERT_TRUE(info.CheckForValidCIS());

  uint8_t buffer[4] = {0, 0, 0, 0};
  TupleSearchInfo search{0x20, buffer, 4, 0};
  ASSERT_TRUE(info.FirstTuple(search));
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{0xAA, 0xBB, 0x15, 0xFE}));
  EXPECT_EQ(search.reserved, kCommon + 9);
  ASSERT_TRUE(info.NextTuple(search));
  EXPECT_EQ(buffer[0], 0x5A);
  EXPECT_FALSE(info.NextTuple(search));

  // A body at the window's end: the rest of the buffer reads 0xFF, and the
  // card is never read outside its window.
  Card edge(kNoLinkThenEnd, At(kWindow - 3, {0x20, 0x05, 0x77}, 0x00));
  CardInformation edgeInfo(edge);
  uint8_t out[4] = {0, 0, 0, 0};
  TupleSearchInfo atEdge{0x20, out, 4, 0};
  ASSERT_TRUE(edgeInfo.GetTuple(kCommon + kWindow - 3, atEdge));
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x77, 0xFF, 0xFF, 0xFF}));
}

struct SpeedCase {
  const char *name;
  std::vector<uint8_t> attribute;
  bool option;
  uint32_t ns;
};

class CardInformationSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(CardInformationSpeed, TheSmallestSpeedCodeOfTheDeviceTupleWins) {
  const SpeedCase &c = GetParam();
  Card card(c.attribute, kTargetThen20);
  CardInformation info(card);
  info.CheckForValidCIS();
  EXPECT_EQ(info.SlotSpeed(c.option), c.ns);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardInformationSpeed,
                         ::testing::ValuesIn(std::vector<SpeedCase>{
                             {"Codes3And2", {0x01, 0x03, 0x53, 0x52, 0xFF, 0xFF}, false, 200},
                             {"Code3", {0x01, 0x02, 0x53, 0xFF, 0xFF}, false, 150},
                             {"Code4", {0x01, 0x02, 0x0C, 0xFF, 0xFF}, false, 100},
                             {"Code1", {0x01, 0x02, 0x51, 0xFF, 0xFF}, false, 250},
                             {"CodesAfterFFIgnored", {0x01, 0x03, 0x53, 0xFF, 0x52, 0xFF}, false, 150},
                             {"NoDeviceTuple", {0x13, 0x03, 0x43, 0x49, 0x53, 0xFF}, false, 250},
                             {"OptionHeld", {0x01, 0x03, 0x53, 0x52, 0xFF, 0xFF}, true, 250},
                         }),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
