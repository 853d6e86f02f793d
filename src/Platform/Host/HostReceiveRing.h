// The receive ring of a host serial connection: 4096 bytes that the line's
// read thread puts and the operating system's reads take, one lock around
// every put and take.
//
// The ring never overwrites: a put stores what fits and answers how much,
// so a reader that finds it full leaves the rest in the host's queue.
// Taking more than is there takes what is there (and reports it as a
// failed expectation through the trace).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Host {

class ReceiveRing {
 public:
  static constexpr size_t kCapacity = 4096;

  // Stores up to `count` bytes; answers how many fitted.
  size_t Put(const uint8_t* bytes, size_t count);
  // Takes up to `count` bytes into `destination` (nullptr: drops them);
  // answers how many were taken. `overdrawn` is set when fewer were there.
  size_t Take(uint8_t* destination, size_t count, bool* overdrawn = nullptr);
  size_t Count() const;
  size_t Free() const;
  void Reset();

 private:
  mutable std::mutex lock_;
  uint8_t bytes_[kCapacity] = {};
  size_t count_ = 0;
  size_t writePosition_ = 0;
  size_t readPosition_ = 0;
};

}  // namespace Host
