// The desktop link's stream over memory: what the handheld sends is fed in,
// what the desktop writes is collected. A read that finds nothing fails at
// once and moves the stream's clock on by a second, so the patience loops
// end without waiting. Used by the unit tests and the fuzz target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "desktop/Dockhand/EscapedLinkStream.h"

namespace dockhand::test {

class MemoryLinkStream : public EscapedLinkStream {
 public:
  MemoryLinkStream() {
    SetSecondsClock([this] { return seconds_; });
    SetReadPatience(1);
  }

  void Feed(const std::string& bytes) { input_ += bytes; }
  size_t Unread() const { return input_.size() - at_; }
  const std::string& Output() const { return output_; }
  std::string TakeOutput() {
    std::string out;
    out.swap(output_);
    return out;
  }
  int64_t Clock() const { return seconds_; }
  void RefuseWrites(bool refuse) { refuseWrites_ = refuse; }
  // The line goes away, as when the handheld hangs up.
  void LoseLine() { lineLost_ = true; }
  bool LineLost() const override { return lineLost_; }

  uint8_t ReadRawByte() override {
    ClearError();
    if (error_ != kNoError) return 0;
    if (at_ < input_.size()) return static_cast<uint8_t>(input_[at_++]);
    Fail(kReadFailed);
    return 0;
  }
  void WriteRawByte(uint8_t byte) override {
    ClearError();
    if (error_ != kNoError) return;
    if (refuseWrites_) return Fail(kWriteFailed);
    output_ += static_cast<char>(byte);
  }
  void ReadBlock(void* buffer, size_t count) override {
    if (count == 0) return;
    if (!buffer) return Fail(kReadFailed);
    ClearError();
    if (error_ != kNoError) return;
    const size_t take = std::min(count, Unread());
    std::memcpy(buffer, input_.data() + at_, take);
    at_ += take;
    if (take < count) Fail(kReadFailed);
  }
  void WriteBlock(const void* data, size_t count) override {
    if (count == 0) return;
    if (!data) return Fail(kWriteFailed);
    ClearError();
    if (error_ != kNoError) return;
    if (refuseWrites_) return Fail(kWriteFailed);
    output_.append(static_cast<const char*>(data), count);
  }

 private:
  void Fail(StreamError error) {
    error_ = error;
    ++seconds_;
  }

  std::string input_;
  size_t at_ = 0;
  std::string output_;
  int64_t seconds_ = 0;
  bool refuseWrites_ = false;
  bool lineLost_ = false;
};

}  // namespace dockhand::test
