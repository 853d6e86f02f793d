// The lowest layer of the desktop link: a byte stream with an error state,
// a read and a write patience, and the frames that carry everything after
// the sync word: a 16-bit big-endian count (1 to 256), the data, and the
// data's LinkCrc32, big-endian.
//
// The raw byte operations do nothing here; a derived stream puts them on a
// port (SerialLinkStream) or, in tests, on memory. Failures are error states,
// never exceptions; the few that the user must hear of go to the link-error
// hook with their link error code. Time is read from an injectable clock of
// whole seconds, so that a stream over memory can run its patience loops
// without waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dockhand {

// The error state of a LinkStream.
enum StreamError : int32_t {
  kNoError = 0,
  kBroken = 1,        // a frame failed; survives ClearError
  kBufferError = 2,   // a frame count out of range, a full output frame, no buffer
  kPortError = 3,     // the port is not open, or opening or setting it up failed
  kReadFailed = 5,    // a read timed out or failed
  kWriteFailed = 6,   // a write timed out or failed
};

inline constexpr int kFrameCapacity = 256;

struct FrameBuffer {
  int16_t count = 0;
  int16_t position = 0;  // next byte to hand out (input only)
  uint8_t data[kFrameCapacity] = {};
  uint32_t crc = 0;      // of the frame last sent or received
};

class LinkStream {
 public:
  using SecondsClock = std::function<int64_t()>;
  using LinkErrorHook = std::function<void(int code)>;

  LinkStream();
  virtual ~LinkStream() = default;
  LinkStream(const LinkStream&) = delete;
  LinkStream& operator=(const LinkStream&) = delete;

  virtual uint8_t ReadRawByte() { return 0; }
  virtual void WriteRawByte(uint8_t) {}
  // The raw operation retried under the read (write) patience: below 0
  // without limit, 0 once, above 0 for that many seconds.
  virtual uint8_t ReadTimedByte();
  virtual void WriteTimedByte(uint8_t byte);
  virtual void ReadBlock(void* buffer, size_t count);
  virtual void WriteBlock(const void* data, size_t count);
  virtual void SetWritePatience(int16_t seconds) { writePatience_ = seconds; }
  virtual void SetReadPatience(int16_t seconds) { readPatience_ = seconds; }
  virtual int32_t WritePatience() const { return writePatience_; }
  virtual int32_t ReadPatience() const { return readPatience_; }
  // Whether the raw operations failed for good (the line is gone), so that
  // no patience retries them.
  virtual bool LineLost() const { return false; }

  int32_t Error() const { return error_; }
  // Clears every error but a broken link.
  void ClearError() {
    if (error_ != kBroken) error_ = kNoError;
  }
  // The explicit reset that also ends a broken link.
  void SetError(int32_t error) { error_ = error; }

  // The next data byte of the received frames (0 with an error set).
  uint8_t GetByte();
  // Adds a byte to the output frame, which goes out once it holds 256.
  void PutByte(uint8_t byte);
  // Sends the output frame; on an error its bytes stay buffered.
  void FlushFrame();
  void ResetFrameBuffer(FrameBuffer* buffer);
  FrameBuffer& InputFrame() { return input_; }
  FrameBuffer& OutputFrame() { return output_; }

  // Numbers below the frame layer, most significant byte first, through the
  // timed operations; a failed read gives 0.
  uint16_t ReadBigEndian16();
  uint32_t ReadBigEndian32();
  void WriteBigEndian16(uint16_t value);
  void WriteBigEndian32(uint32_t value);

  void SetSecondsClock(SecondsClock clock) { clock_ = std::move(clock); }
  void SetLinkErrorHook(LinkErrorHook hook) { hook_ = std::move(hook); }
  // Hands a link error to the hook; the protocol above reports through it too.
  void ReportLinkError(int code) {
    if (hook_) hook_(code);
  }

 protected:
  int64_t Seconds() const { return clock_(); }

  int32_t error_ = kNoError;

 private:
  // Reads the rest of a frame whose count is known; answers false after an
  // error (reported, the link broken).
  bool ReadFrameBody(uint16_t count, int32_t patience);
  // The timed operations: `attempt` once with patience 0, else again while
  // it fails with `failure` (without limit, or for `patience` seconds).
  template <typename Attempt>
  void Retried(int32_t patience, StreamError failure, Attempt attempt);
  void BreakFrame(int linkError, int32_t patience);

  int32_t readPatience_ = -1;
  int32_t writePatience_ = -1;
  FrameBuffer input_;
  FrameBuffer output_;
  SecondsClock clock_;
  LinkErrorHook hook_;
};

}  // namespace dockhand
