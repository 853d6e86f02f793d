// The ROM update from a card in slot 1: the signature, the testing-RAM load,
// and a flash update that ends in the programmer's pattern on the screen.
#include "monitor/OstraPCCardFlash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/FlashChips.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "monitor/ConsoleLines.h"
#include "monitor/OstraFlashProg.h"
#include "monitor/OstraMiscellaneous.h"

namespace {

using namespace monitortest;

constexpr uint32_t kFlashBase = Board::kFlashUncachedBase.Value();
// Where the space keeps the monitor's testing RAM and its progress frame.
constexpr Address kTestingRAM = Board::RAMAddressOfPhysical(Board::PhysicalAddress(Monitor::kTestingRAM));
constexpr Address kFrameBuffer = Board::RAMAddressOfPhysical(Board::PhysicalAddress(Monitor::kProgressFrameBuffer));
constexpr uint32_t kFrameBytes = 38400;

void PutWord(std::vector<uint8_t>& bytes, uint32_t at, uint32_t word) {
  for (uint32_t i = 0; i < 4; ++i) bytes[at + i] = uint8_t(word >> (24 - 8 * i));
}

// A card of `bytes` bytes: the signature (or another text), the header's
// destination and count, the rest a pattern of its offsets.
std::vector<uint8_t> UpdateCard(const char* signature, uint32_t destination, uint32_t count,
                                uint32_t bytes = 0x100000) {
  std::vector<uint8_t> card(bytes);
  for (uint32_t at = 0; at < bytes; at += 4) PutWord(card, at, 0xC0000000 | at);
  for (uint32_t i = 0; signature[i] != '\0'; ++i) card[i] = uint8_t(signature[i]);
  PutWord(card, Monitor::kUpdateCardDestination, destination);
  PutWord(card, Monitor::kUpdateCardCount, count);
  return card;
}

std::vector<uint8_t> Bytes(Address at, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  Board::ReadBytes(at, bytes.data(), count);
  return bytes;
}

// What the screen showed at each look while the board waited for its
// reset: the frame buffer's first word, whenever it changed. The look that
// has seen enough ends the wait.
struct Screen {
  std::vector<uint32_t> shown;
  size_t enough = 0;
};
Screen gScreen;
struct ResetTaken {};

void LookAtTheScreen() {
  const uint32_t word = Board::Load32(kFrameBuffer);
  if (gScreen.shown.empty() || gScreen.shown.back() != word) gScreen.shown.push_back(word);
  if (gScreen.shown.size() >= gScreen.enough) throw ResetTaken{};
  // A second of the clock at every look: the pattern's periods pass quickly.
  Board::AdvanceClock(Board::kClockTicksPerSecond);
}

class OstraPCCardFlashTest : public ::testing::Test, public ConsoleFixture {
 protected:
  OstraPCCardFlashTest() {
    // The card's power and the screen wait by the clock.
    Board::DriveClockFromHost(true);
    Monitor::platform_type = 5;
    Board::SetFlashBankType(Board::PageBufferBankType(0x89898989, 0xA0A0A0A0));
    Board::SetFlashContents(std::vector<uint8_t>(Board::kFlashSize, 0x00));
    Board::WriteBytes(kFrameBuffer, std::vector<uint8_t>(kFrameBytes, 0).data(), kFrameBytes);
    gScreen = {};
    Monitor::SetResetWait(LookAtTheScreen);
  }
  ~OstraPCCardFlashTest() override {
    Monitor::SetResetWait(nullptr);
    Board::RemoveAllCards();
    Board::EraseFlashContents();
    Board::DriveClockFromHost(false);
  }
  static void Insert(const std::vector<uint8_t>& card) {
    std::string error;
    ASSERT_TRUE(Board::InsertCard(1, card, error)) << error;
    SetCardDetectLines(1, true);
  }
  static std::vector<uint8_t> Flash(uint32_t address, uint32_t count) {
    const std::vector<uint8_t> flash = Board::FlashContents();
    const auto first = flash.begin() + (address - kFlashBase);
    return {first, first + count};
  }
  // The update until the screen has shown `looks` different words.
  int32_t Update(size_t looks) {
    gScreen.enough = looks;
    try {
      return Monitor::FlashFromCard();
    } catch (const ResetTaken&) {
      return -1;
    }
  }
};

TEST_F(OstraPCCardFlashTest, OnlyACardFullyInWithTheSignatureIsAnUpdate) {
  struct Case {
    const char* what;
    const char* signature;
    bool detected;
    bool update;
  };
  const Case cases[] = {
      {"the signature", "DuruzaDeded", true, true},
      {"another text", "DuruzaDedeX", true, false},
      {"a blank card", "", true, false},
      {"detect lines high", "DuruzaDeded", false, false},
  };
  for (const Case& c : cases) {
    Monitor::SetCardPower(1, false);
    Insert(UpdateCard(c.signature, 0xBFC40000, 0x100));
    SetCardDetectLines(1, c.detected);
    EXPECT_EQ(Monitor::FlashCardInSlot(), c.update) << c.what;
    EXPECT_EQ(Monitor::CheckCardPower(1), c.update) << c.what << ": only an update keeps the slot powered";
    EXPECT_EQ(a.TakeSent(), "") << c.what;
  }
  // Detect lines that say a card is in before the board has one: nothing
  // answers in the window, and nothing is an update.
  Board::RemoveAllCards();
  SetCardDetectLines(1, true);
  EXPECT_FALSE(Monitor::FlashCardInSlot());
  // A slot powered before stays powered.
  Insert(UpdateCard("", 0, 0));
  Monitor::SetCardPower(1, true);
  EXPECT_FALSE(Monitor::FlashCardInSlot());
  EXPECT_TRUE(Monitor::CheckCardPower(1));
}

TEST_F(OstraPCCardFlashTest, TheTestingRAMDestinationLoadsTheCardIntoRAMAndReturns) {
  const std::vector<uint8_t> card = UpdateCard("DuruzaDeded", Monitor::kTestingRAM, 0x1003);
  Insert(card);
  Board::WriteBytes(kTestingRAM + 0x1000, std::vector<uint8_t>(8, 0xEE).data(), 8);
  EXPECT_EQ(Update(1), 1);
  EXPECT_EQ(a.TakeSent(), Console("\t*** copying card stuff into testing RAM at 80140000\n"
                                  "\t*** finished copying card stuff into testing RAM\n"));
  const std::vector<uint8_t> head(card.begin(), card.begin() + 0x1000);
  EXPECT_EQ(Bytes(kTestingRAM, 0x1000), head) << "the header too";
  EXPECT_EQ(Bytes(kTestingRAM + 0x1000, 4), std::vector<uint8_t>(4, 0xEE)) << "whole words only";
  EXPECT_EQ(Flash(0xBFC40000, 4), std::vector<uint8_t>(4, 0x00));

  // A count past the card and the RAM: the copy stops where either ends.
  struct Case {
    uint32_t cardBytes;
    uint32_t lastWord;  // the offset of the last word copied
  };
  for (const Case& c : {Case{0x100000, 0xFFFFC}, Case{0x400000, 0x2BFFFC}}) {
    Board::RemoveAllCards();
    Insert(UpdateCard("DuruzaDeded", Monitor::kTestingRAM, 0xFFFFFFF0, c.cardBytes));
    EXPECT_EQ(Update(1), 1);
    a.TakeSent();
    EXPECT_EQ(Board::Load32(kTestingRAM + c.lastWord), 0xC0000000u | c.lastWord) << c.cardBytes;
  }
}

TEST_F(OstraPCCardFlashTest, AnotherDestinationIsProgrammedWholeAndTheScreenBlinks) {
  const std::vector<uint8_t> card = UpdateCard("DuruzaDeded", 0xBFC40000, 0x50000);
  Insert(card);
  EXPECT_EQ(Update(3), -1) << "the update does not return";
  EXPECT_EQ(a.TakeSent(), Console("*** FlashFromCard: Downloading new flash ROM image to bfc40000\n"))
      << "the programmer itself stays silent";
  // Two blocks of 256 KB from the card's first byte, the header included.
  const std::vector<uint8_t> image(card.begin(), card.begin() + 0x80000);
  EXPECT_EQ(Flash(0xBFC40000, 0x80000), image);
  EXPECT_EQ(Flash(0xBFCC0000, 4), std::vector<uint8_t>(4, 0x00));
  // The success pattern: the shade and black in turn over the whole frame.
  EXPECT_EQ(gScreen.shown, (std::vector<uint32_t>{0x11111111, 0xFFFFFFFF, 0x11111111}));
  EXPECT_EQ(Monitor::gVideoBuffer, 0xA0160000u);
  EXPECT_EQ(Bytes(kFrameBuffer + kFrameBytes - 4, 4), std::vector<uint8_t>(4, 0x11)) << "the frame's last word";
  const Address controller = Board::kSystemControllerRegisterBlock;
  EXPECT_EQ(Board::LoadRegister(controller + 48), 0x160000u) << "videoHighBuffer";
  EXPECT_EQ(Board::LoadRegister(controller + 52), 0x169600u) << "videoLowBufferAndDf";
  EXPECT_EQ(Board::LoadRegister(controller + 44), 0x3347713Fu) << "videoRateAndScreen";
  EXPECT_EQ(Board::LoadRegister(controller + 40) & 0x1F0003, 0x30003u) << "videoControl: depth 3, on, output on";
  EXPECT_NE(Board::LoadRegister(controller + 448) & 0x40000, 0u) << "the video clock";
  EXPECT_NE(Board::LoadRegister(controller + 388) & 0x20000, 0u) << "the panel's power";
}

// Five looks that all find the error pattern: it never changes.
int gLooks = 0;
void LookFiveTimes() {
  EXPECT_EQ(Board::Load32(kFrameBuffer + 4 * gLooks), 0xFFFFFFFFu) << gLooks;
  if (++gLooks == 5) throw ResetTaken{};
  Board::AdvanceClock(Board::kClockTicksPerSecond);
}

TEST_F(OstraPCCardFlashTest, AFailedUpdateShowsTheSteadyErrorPattern) {
  struct Case {
    const char* what;
    Board::FlashBankType bank;
    uint32_t count;
  };
  const Case cases[] = {
      {"unknown chips",
       {Board::FlashFamily::kPageBuffer, 4, 4, 0x12121212, 0x34343434, 1, 0x40000, true, true, 2, 4, false},
       0x40000},
      {"an image past the card's end", Board::PageBufferBankType(0x89898989, 0xA0A0A0A0), 0x200000},
  };
  Monitor::SetResetWait(LookFiveTimes);
  for (const Case& c : cases) {
    Board::RemoveAllCards();
    Board::SetFlashBankType(c.bank);
    Insert(UpdateCard("DuruzaDeded", 0xBFC40000, c.count));
    gLooks = 0;
    EXPECT_THROW(Monitor::FlashFromCard(), ResetTaken) << c.what << ": the update does not return";
    EXPECT_EQ(Bytes(kFrameBuffer, kFrameBytes), std::vector<uint8_t>(kFrameBytes, 0xFF)) << c.what;
    EXPECT_EQ(Flash(0xBFC40000, 4), std::vector<uint8_t>(4, 0x00)) << c.what << ": the flash untouched";
    a.TakeSent();
  }
}

// A count of 0 is refused before anything starts: the monitor goes on.
TEST_F(OstraPCCardFlashTest, ARequestTheProgrammerRefusesReturnsToTheMonitor) {
  Insert(UpdateCard("DuruzaDeded", 0xBFC40000, 0));
  EXPECT_EQ(Update(1), 0);
  Board::RemoveAllCards();
  Insert(UpdateCard("DuruzaDeded", 0xBFC40100, 0x100));
  EXPECT_EQ(Update(1), 0);
  EXPECT_EQ(Board::Load32(kFrameBuffer), 0u) << "no pattern";
  a.TakeSent();
}

}  // namespace
