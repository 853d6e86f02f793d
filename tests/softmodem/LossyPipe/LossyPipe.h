// One direction of a byte line that damages what it carries, as a noisy
// carrier would: seeded bit errors, bytes dropped and bytes inserted, and a
// fixed delay. Bytes are line bytes (least significant bit first).
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

struct LossySettings {
  double bitErrorRate = 0.0;
  uint32_t dropOneIn = 0;    // 0: none
  uint32_t insertOneIn = 0;  // 0: none
  uint32_t delayBytes = 0;
  uint32_t seed = 1;
};

class LossyPipe {
 public:
  explicit LossyPipe(const LossySettings& s);
  // What comes out at the far end for the bytes put in now.
  std::vector<uint8_t> Pass(const std::vector<uint8_t>& in);
  uint64_t BitErrors() const { return bitErrors_; }
  uint64_t Dropped() const { return dropped_; }
  uint64_t Inserted() const { return inserted_; }

 private:
  LossySettings s_;
  std::mt19937 rng_;
  std::deque<uint8_t> line_;
  uint64_t bitErrors_ = 0, dropped_ = 0, inserted_ = 0;
};
