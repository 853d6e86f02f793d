// The AT keyboard's scan-code decoding: prefixes, releases, modifiers, the
// three locks and the pause sequence are state, followed byte by byte; the
// characters come from the tables as the keys and modifiers choose them.
#include "Hardware/OrvikBus/OrvikBusATKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = at_keyboard;

// What one run of scan codes leaves behind: the characters in order, as raw bytes, and the
// modifier word.
struct Result {
  std::string keys;
  uint32_t modifiers;
};

// Starts from the modifier word `m`, which DispatchATKeys changes in place through the reference,
// while the callback collects each character it gives out.
Result Dispatch(const std::vector<uint8_t>& codes, uint32_t m = 0) {
  Result r{{}, m};
  K::DispatchATKeys(codes, r.modifiers, [&](uint8_t c) { r.keys.push_back(char(c)); });
  return r;
}

TEST(OrvikBusATKeyboardTest, ScanCodeSequencesGiveKeysAndModifiers) {
  struct Case {
    const char* what;
    std::vector<uint8_t> codes;
    // A lock that is already on is handed in here, so a case need not type the lock key first.
    uint32_t before;
    std::string keys;
    // Holds bits for the single keys beside the combined flags. After 0x12, 0x59 and the release
    // of 0x12, bit 0x100 is gone but 0x200 and kShift stay, so the next 0x1C still gives A. Bit
    // 0x40000 is set while caps lock is down and gone after its release; three presses before one
    // release toggle the lock once.
    uint32_t after;  // the modifier word afterwards
  };
  // The pause sequence E1 14 77 sets 0x20000 just as a pressed key would, yet leaves kNumLock
  // clear, whereas a plain 77 with its release turns kNumLock on. The prefix E0 likewise changes a
  // key's meaning: 6B with num lock gives 4, but E0 6B gives the arrow's 0x1C.
  const Case cases[] = {
      {"shift, a, release a, release shift", {0x12, 0x1C, 0xF0, 0x1C, 0xF0, 0x12}, 0, "A", 0},
      {"a release gives nothing", {0xF0, 0x1C}, 0, "", 0},
      {"caps lock toggles on its press", {0x58}, 0, "", K::kCapsLock | 0x40000},
      {"its release does not toggle", {0x58, 0xF0, 0x58}, 0, "", K::kCapsLock},
      {"a repeated press toggles once", {0x58, 0x58, 0x58, 0xF0, 0x58}, 0, "", K::kCapsLock},
      {"a second press toggles back", {0x58, 0xF0, 0x58, 0x58, 0xF0, 0x58}, 0, "", 0},
      {"a release alone does not toggle", {0xF0, 0x58}, 0, "", 0},
      {"the pause sequence leaves num lock", {0xE1, 0x14, 0x77}, 0, "", 0x800 | K::kControl | 0x20000},
      {"num lock toggles", {0x77, 0xF0, 0x77}, 0, "", K::kNumLock},
      {"extended keypad star gives nothing", {0xE0, 0x7C}, 0, "", 0},
      {"keypad star", {0x7C}, 0, "*", 0},
      {"keypad 4 without num lock", {0x6B}, 0, "\x1C", 0},
      {"keypad 4 with num lock", {0x6B}, K::kNumLock, "4", K::kNumLock},
      {"extended left arrow", {0xE0, 0x6B}, K::kNumLock, "\x1C", K::kNumLock},
      {"caps lock with shift gives lower case", {0x12, 0x1C}, K::kCapsLock, "a", K::kCapsLock | 0x100 | K::kShift},
      {"caps lock alone upper case", {0x1C, 0x15}, K::kCapsLock, "AQ", K::kCapsLock},
      {"both shifts: one up keeps shift", {0x12, 0x59, 0xF0, 0x12, 0x1C}, 0, "A", 0x200 | K::kShift},
      {"right control is the extended one", {0xE0, 0x14, 0x1C}, 0, "\x01", 0x800 | K::kControl},
      {"its release clears control", {0xE0, 0x14, 0xE0, 0xF0, 0x14}, 0, "", 0},
      {"F8 counts as a release", {0x12, 0xF8, 0x12, 0x1C}, 0, "a", 0},
      {"alt a", {0x11, 0x1C}, 0, "\xE5", 0x1000 | K::kAlt},
      {"shift alt a", {0x11, 0x12, 0x1C}, 0, "\xC5", 0x1000 | K::kAlt | 0x100 | K::kShift},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Dispatch(c.codes, c.before);
    EXPECT_EQ(r.keys, c.keys);
    EXPECT_EQ(r.modifiers, c.after);
  }
}

TEST(OrvikBusATKeyboardTest, TheTablesAreChosenByTheModifiers) {
  struct Case {
    uint8_t scan;
    uint32_t m;
    uint8_t c;
  };
  // Num lock gives 0x3A the character 0x30, and shift added to it gives 0x4D. Scan codes without a
  // character give 0, and the row with 0xFF checks that the highest byte value can be looked up
  // too.
  const Case cases[] = {
      {0x0E, 0, 0x60},        {0x0E, K::kShift, 0x7E},           {0x1E, K::kControl, 0x00},
      {0x66, 0, 0x08},        {0x5A, K::kControl, 0x0D},         {0x55, K::kShift | K::kAlt, 0x00},
      {0x4E, K::kAlt, 0xFD},  {0x3A, K::kNumLock, 0x30},         {0x3A, K::kNumLock | K::kShift, 0x4D},
      {0x7E, 0, 0x00},        {0x7F, 0, 0x00},                   {0xFF, K::kShift, 0x00},
      {0x69, K::kNumLock, '1'}, {0x69, 0, 0x0B},                 {0x7D, K::kNumLock, '9'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(K::ConvertScanToOrvik8Bit(c.scan, c.m), c.c) << std::hex << int(c.scan) << " " << c.m;
}

TEST(OrvikBusATKeyboardTest, CommandBlocksAreEightBytes) {
  const uint8_t leds[] = {0xED, 4};
  // The second byte counts the command's own bytes, 2 here and 1 for the reset below. Comparing
  // the whole array also checks that the unused rest is zero.
  EXPECT_EQ(K::CommandBlock(leds), (std::array<uint8_t, 8>{0x4B, 2, 0xED, 4, 0, 0, 0, 0}));
  const uint8_t reset[] = {0xFF};
  EXPECT_EQ(K::CommandBlock(reset), (std::array<uint8_t, 8>{0x4B, 1, 0xFF, 0, 0, 0, 0, 0}));
}

}  // namespace
