// The test data of a call: a 2^9 - 1 pseudo-random bit source (x^9 + x^5
// + 1), bytes least significant bit first, and a self-synchronising checker
// that predicts every bit from the nine before it. The checker counts from
// its first 32 correct predictions in a row; one line error makes up to
// three wrong predictions, so the rate it reports is at most three times
// the line's bit error rate.
#pragma once

#include <cstdint>

class PrbsSource {
 public:
  uint8_t NextByte();
  uint32_t NextBit();

 private:
  uint32_t state_ = 0x1FF;
};

class PrbsChecker {
 public:
  void TakeByte(uint8_t byte);
  bool Synchronised() const { return synchronised_; }
  uint64_t Bits() const { return bits_; }
  uint64_t Errors() const { return errors_; }
  double ErrorRate() const { return bits_ == 0 ? 1.0 : double(errors_) / double(bits_); }
  void TakeBit(uint32_t bit);

 private:
  uint32_t history_ = 0;
  uint32_t seen_ = 0;
  uint32_t run_ = 0;
  bool synchronised_ = false;
  uint64_t bits_ = 0, errors_ = 0;
};
