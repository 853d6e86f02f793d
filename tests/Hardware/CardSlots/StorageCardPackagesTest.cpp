#include "Hardware/CardSlots/StorageCardPackages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using CardSlots::PreflightRefusal;

// Packages named by letters: each may need another to be open first, may
// never open ('!'), or be skipped ('-', active already or not separate).
class Packages : public CardSlots::CardPackages {
 public:
  // `needs[i]`: the letter package i needs, '.' none, '!' never opens, '-' skipped.
  explicit Packages(std::string needs) : needs_(std::move(needs)), open_(needs_.size(), false) {}
  uint32_t Count() override { return static_cast<uint32_t>(needs_.size()); }
  bool Skipped(uint32_t i) override { return needs_[i] == '-'; }
  bool TryToActivate(uint32_t i) override {
    tries += static_cast<char>('A' + i);
    const char need = needs_[i];
    if (need == '!') return false;
    if (need != '.' && !open_[need - 'A']) return false;
    open_[i] = true;
    return true;
  }
  std::string tries;

 private:
  std::string needs_;
  std::vector<bool> open_;
};

TEST(StorageCardPackages, PassesGoOnWhileTheyOpenSomethingAndAProblemIsAnnouncedOnce) {
  const struct {
    const char* needs;
    const char* tries;
    bool problem;
  } cases[] = {
      {"B.", "ABA", false},     // A needs B: open in the second pass
      {"..", "AB", false},      // all at once
      {"CB.", "ABCABB", true},  // A opens once C has; B needs itself and never opens
      {"!.", "ABA", true},      // one never opens: announced after the pass that opened none
      {"-!", "BB", true},       // the skipped one is never tried
      {"", "", false},
      {"CA.", "ABCAB", false},  // a chain: C opens, then A, then B in A's pass
  };
  for (const auto& c : cases) {
    Packages packages(c.needs);
    EXPECT_EQ(CardSlots::ActivatePackagesOnCard(packages), c.problem) << c.needs;
    EXPECT_EQ(packages.tries, c.tries) << c.needs;
  }
}

TEST(StorageCardPackages, PreflightKeepsTheReserveFree) {
  const struct {
    bool writeProtected, inSlot, low;
    uint32_t free, needed;
    PreflightRefusal refusal;
  } cases[] = {
      {false, true, false, 1000 + 20480, 1000, PreflightRefusal::kNone},
      {false, true, false, 1000 + 20479, 1000, PreflightRefusal::kOutOfMemory},
      {false, true, true, 1u << 30, 0, PreflightRefusal::kOutOfMemory},
      {true, true, false, 1u << 30, 0, PreflightRefusal::kWriteProtected},
      {true, false, false, 1u << 30, 0, PreflightRefusal::kCantChangeROMShelf},
      {false, true, false, 0xFFFFFFFF, 0xFFFFF000, PreflightRefusal::kOutOfMemory},  // no wrap of the sum
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CardSlots::StorageCardPreflight(c.writeProtected, c.inSlot, c.low, c.free, c.needed), c.refusal)
        << c.free << " " << c.needed;
  }
}

}  // namespace
