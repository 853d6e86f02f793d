// A host for the spelling engine alone: a byte space of its own, files held
// in memory, and a count of the memory blocks the engine holds, at most and
// now, so that tests can see what it takes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CountingHost {
 public:
  static CountingHost& Get() { return host_; }

  void Reset();
  void AddFile(std::string name, std::vector<uint8_t> bytes);
  // A zero-terminated copy of `text` in a block of its own.
  uint32_t Place(std::string_view text);
  std::string StringAt(uint32_t address) const;

  uint32_t LiveBytes() const { return live_; }
  uint32_t PeakBytes() const { return peak_; }
  // Blocks of the context's size are counted apart.
  uint32_t PeakBytesBesidesContexts() const { return peakOthers_; }
  uint32_t FileReads() const { return reads_; }
  uint32_t BytesRead() const { return bytesRead_; }
  int32_t OpenCount(std::string_view name) const;

  struct File {
    std::string name;
    std::vector<uint8_t> bytes;
    int32_t position = 0, openCount = 0, mode = 0;
  };
  File* FileNumbered(int32_t number);
  int32_t FileNamed(std::string_view name) const;

  uint8_t& At(uint32_t address);
  uint32_t Allocate(uint32_t size);
  void Release(uint32_t address);
  void CountRead(uint32_t bytes) {
    ++reads_;
    bytesRead_ += bytes;
  }

 private:
  static CountingHost host_;
  std::vector<uint8_t> memory_ = std::vector<uint8_t>(16u << 20);
  uint32_t next_ = 0x1000;
  std::map<uint32_t, uint32_t> blocks_;
  std::vector<File> files_;
  uint32_t live_ = 0, peak_ = 0, liveOthers_ = 0, peakOthers_ = 0, reads_ = 0, bytesRead_ = 0;
};
