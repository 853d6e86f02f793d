// A card for the walk's tests: small windows, attribute bytes at even
// addresses (odd ones read 0), common bytes one per address, the rest of
// each window 0xFF. It counts reads, so a search that runs away shows, and
// fails a test that reads outside both windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Hardware/CardSlots/CardInformation.h"

namespace CardSlotsTest {

inline constexpr uint32_t kCommon = 0x24000000;
inline constexpr uint32_t kAttribute = 0xA8000000;
inline constexpr uint32_t kWindow = 0x1000;

class TupleCard : public CardSlots::CardSpace {
 public:
  TupleCard(std::vector<uint8_t> attribute, std::vector<uint8_t> common)
      : attribute_(std::move(attribute)), common_(std::move(common)) {}

  uint32_t CommonAddress() const override { return kCommon; }
  uint32_t AttributeAddress() const override { return kAttribute; }
  uint32_t WindowSize() const override { return kWindow; }
  uint8_t ReadByte(uint32_t address) override {
    ++reads;
    EXPECT_TRUE(InCommonWindow(address) || InAttributeWindow(address)) << std::hex << address;
    if (InAttributeWindow(address)) {
      const uint32_t offset = address - kAttribute;
      if (offset % 2 != 0) return 0;
      return offset / 2 < attribute_.size() ? attribute_[offset / 2] : 0xFF;
    }
    if (InCommonWindow(address)) {
      const uint32_t offset = address - kCommon;
      return offset < common_.size() ? common_[offset] : 0xFF;
    }
    return 0xFF;
  }

  uint32_t reads = 0;

 private:
  std::vector<uint8_t> attribute_;
  std::vector<uint8_t> common_;
};

}  // namespace CardSlotsTest
