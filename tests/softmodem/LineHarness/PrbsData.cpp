/*
 * Source and checker share one recurrence, so the checker needs no link to the source's state.
 */
#include "softmodem/LineHarness/PrbsData.h"

uint32_t PrbsSource::NextBit() {
  // From all ones the first eight bits are 0, 0, 0, 0, 0, 1, 1, 1, which NextByte packs as 0xE0.
  uint32_t bit = ((state_ >> 8) ^ (state_ >> 4)) & 1;
  state_ = ((state_ << 1) | bit) & 0x1FF;
  return bit;
}

uint8_t PrbsSource::NextByte() {
  uint8_t byte = 0;
  for (int i = 0; i < 8; ++i) byte = uint8_t(byte | (NextBit() << i));
  return byte;
}

void PrbsChecker::TakeByte(uint8_t byte) {
  for (int i = 0; i < 8; ++i) TakeBit((byte >> i) & 1);
}

void PrbsChecker::TakeBit(uint32_t bit) {
  if (seen_ >= 9) {
    uint32_t predicted = ((history_ >> 8) ^ (history_ >> 4)) & 1;
    bool right = predicted == bit;
    if (synchronised_) {
      ++bits_;
      if (!right) ++errors_;
    } else {
      run_ = right ? run_ + 1 : 0;
      // Constant marks also satisfy the recurrence: only a run that has
      // seen both values counts toward synchronisation.
      if (run_ >= 32 && (history_ & 0x1FF) != 0x1FF && (history_ & 0x1FF) != 0) synchronised_ = true;
    }
  } else {
    ++seen_;
  }
  // The received bit goes in, not the predicted one, so an error leaves the history after nine
  // bits.
  history_ = ((history_ << 1) | bit) & 0x1FF;
}
