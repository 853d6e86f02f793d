// The desktop link's command layer: synchronising on the handheld's sync
// word, the command records (a four-character code, a 32-bit length, at
// most 1028 payload bytes), and the package description that goes before
// package data the desktop sends. All numbers are big-endian on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "desktop/Dockhand/EscapedLinkStream.h"

namespace dockhand {

// What ReceiveCommand found.
enum CommandResult : int {
  kSynchronised = 0,   // the sync word was just recognised
  kPackageHeader = 1,  // "OPkg" or "SPkg"
  kConnect = 2,        // "Cnct" or "Cntd"
  kBaud = 3,
  kPing = 4,
  kPong = 5,
  kFlushOrFree = 6,
  kAddPackage = 8,     // "APkg"
  kAbort = 9,          // "Abrt"
  kGoodbye = 10,       // "GBye"
  kNothingUsable = 11,
};

// A command code as the 32-bit big-endian number of its four characters.
constexpr uint32_t CommandCode(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 | static_cast<uint8_t>(text[3]);
}

inline constexpr uint32_t kSyncWord = CommandCode("QvRt");
inline constexpr size_t kPayloadCapacity = 1028;
inline constexpr size_t kPackageHeaderRest = 524;  // a package header after its code
inline constexpr size_t kNameLimit = 255;          // characters of a name the desktop sends

uint32_t LoadBigEndian32(const uint8_t* bytes);
void StoreBigEndian32(uint8_t* bytes, uint32_t value);

class LinkProtocol {
 public:
  explicit LinkProtocol(EscapedLinkStream* stream) : stream_(stream) {}

  // One step of the dialogue. Before the sync word it takes one raw byte;
  // afterwards one command with its payload (copied to `payload`, which
  // must hold 1028 bytes, when given) and answers "Cnct" and "Ping".
  CommandResult ReceiveCommand(uint8_t* payload, uint32_t* length);
  // Sends a command without payload in a frame of its own (with whatever
  // was waiting in the output frame in front of it), then drains. Answers
  // true when the stream is in error afterwards.
  bool SendCommand(uint32_t code);
  // "SPkg", the length 1028 and the description of a package file of
  // `size` bytes named `name` (its base name), then a drain. True on error.
  bool SendPackageHeader(uint32_t size, std::string_view name);
  uint32_t ReadWord();
  // Sends "Abrt" when synchronised, then drops both frames' contents.
  void AbortLink();

  bool Synchronised() const { return synchronised_; }
  void ClearSynchronised() { synchronised_ = false; }
  CommandResult LastResult() const { return lastResult_; }

  // While a sending is under way the answers of ReceiveCommand would land
  // inside the package stream; they wait and go out at ReleaseAnswers.
  void HoldAnswers() { holding_ = true; }
  void ReleaseAnswers();
  void DropAnswers();

 private:
  void Answer(uint32_t code);

  EscapedLinkStream* stream_;
  bool synchronised_ = false;
  CommandResult lastResult_ = kNothingUsable;
  uint32_t accumulator_ = 0;
  bool holding_ = false;
  std::vector<uint32_t> heldAnswers_;
};

}  // namespace dockhand
