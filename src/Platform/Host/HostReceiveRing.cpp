/*
 * Keeps bytes in a circular buffer described by a fill count and two positions, all changed under
 * one lock. The count tells a full ring from an empty one, since the positions are equal in both
 * cases.
 */
#include "Platform/Host/HostReceiveRing.h"

#include <algorithm>
#include <cstring>

namespace Host {

size_t ReceiveRing::Put(const uint8_t* bytes, size_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  const size_t n = std::min(count, kCapacity - count_);
  // At most one wrap: the part up to the end, then the rest from the start.
  const size_t first = std::min(n, kCapacity - writePosition_);
  // With the write position at 4090 and n = 10, six bytes go to the end and four to the start.
  std::memcpy(bytes_ + writePosition_, bytes, first);
  std::memcpy(bytes_, bytes + first, n - first);
  writePosition_ = (writePosition_ + n) % kCapacity;
  count_ += n;
  return n;
}

size_t ReceiveRing::Take(uint8_t* destination, size_t count, bool* overdrawn) {
  std::lock_guard<std::mutex> hold(lock_);
  if (overdrawn != nullptr) *overdrawn = count > count_;
  const size_t n = std::min(count, count_);
  const size_t first = std::min(n, kCapacity - readPosition_);
  // Without a destination the position and count below still move, which is how bytes are dropped.
  if (destination != nullptr) {
    std::memcpy(destination, bytes_ + readPosition_, first);
    std::memcpy(destination + first, bytes_, n - first);
  }
  readPosition_ = (readPosition_ + n) % kCapacity;
  count_ -= n;
  return n;
}

size_t ReceiveRing::Count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return count_;
}

size_t ReceiveRing::Free() const {
  std::lock_guard<std::mutex> hold(lock_);
  return kCapacity - count_;
}

void ReceiveRing::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  count_ = writePosition_ = readPosition_ = 0;
}

}  // namespace Host
