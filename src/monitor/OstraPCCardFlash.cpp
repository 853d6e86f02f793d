#include "monitor/OstraPCCardFlash.h"

#include <cstring>

#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/OstraFlashProg.h"
#include "monitor/OstraMiscellaneous.h"
#include "monitor/istdio.h"

namespace Monitor {

namespace {

constexpr uint16_t kSlot1DetectLines = 0x400 | 0x800;
constexpr uint32_t kPowerSettleMs = 50;

// A word of the card's window; 0 where nothing answers (an empty slot, or
// past the card's end), so a missing card reads as no update.
uint32_t CardWord(uint32_t offset) {
  const Board::DecodedAddress at = Board::DecodeDeviceAddress(kUpdateCardWindow + offset, 4);
  return at.bus == Board::DeviceBus::kRAM ? Board::Load32(at.at) : 0;
}

bool HasSignature() {
  constexpr uint32_t length = sizeof kUpdateCardSignature - 1;
  char head[length + 3] = {};
  for (uint32_t at = 0; at < length; at += 4) {
    const uint32_t word = CardWord(at);
    for (uint32_t i = 0; i < 4; ++i) head[at + i] = char(word >> (24 - 8 * i));
  }
  return std::memcmp(head, kUpdateCardSignature, length) == 0;
}

// Copies the card's words to RAM at `destination`, as far as both the card
// and the RAM reach: a count from the card is not trusted to fit.
void CopyToTestingRAM(uint32_t destination, uint32_t count) {
  for (uint32_t at = 0; at + 4 <= count; at += 4) {
    const Board::DecodedAddress from = Board::DecodeDeviceAddress(kUpdateCardWindow + at, 4);
    const Board::DecodedAddress to = Board::DecodeDeviceAddress(destination + at, 4);
    if (from.bus != Board::DeviceBus::kRAM || to.bus != Board::DeviceBus::kRAM) return;
    Board::Store32(to.at, Board::Load32(from.at));
  }
}

}  // namespace

bool FlashCardInSlot() {
  if ((Board::LoadRegister16(Board::kCardSlotModule1 + Board::kCardSlotIoDataIn) & kSlot1DetectLines) != 0) return false;
  const bool wasPowered = CheckCardPower(1);
  SetCardPower(1, true);
  DelayMilliseconds(kPowerSettleMs);
  if (HasSignature()) return true;
  // Any other card is left as it was found.
  if (!wasPowered) SetCardPower(1, false);
  return false;
}

int32_t FlashFromCard() {
  const uint32_t destination = CardWord(kUpdateCardDestination);
  const uint32_t count = CardWord(kUpdateCardCount);
  if (destination == kTestingRAM) {
    printf("\t*** copying card stuff into testing RAM at %lx\n", destination);
    CopyToTestingRAM(destination, count);
    printf("\t*** finished copying card stuff into testing RAM\n");
    return 1;
  }
  printf("*** FlashFromCard: Downloading new flash ROM image to %lx\n", destination);
  FlashProgram(kUpdateCardWindow, destination, count, 0, 1);
  return 0;
}

}  // namespace Monitor
