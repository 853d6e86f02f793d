// POPMessageStream: one multi-line POP3 response (the body of TOP, RETR or
// UIDL) as a finite byte stream over the ticket's connection. A dot that
// starts a line is removed (so ".." arrives as "."), CR LF line ends stay,
// and the line of one dot ends the response; nothing after it is consumed.
//
// Each refill peeks at most 240 bytes, scans them through the end-of-
// response states below and consumes exactly what it scanned, so the
// terminator is found however the bytes are split between peeks.
//
// Class POPMessageStream (2489, provisional) is the same stream in the
// image: a reader whose target is the ticket's line reader, with one field
// after the reader's, scannerState.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Applications/InternetMail/InternetMailTransferTicket.h"
#include "Communications/Streams/Reader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "POPMessageStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace internet_mail {

// The scanner's states.
enum : uint32_t {
  kPOPLineStart = 0,
  kPOPInLine = 1,
  kPOPAfterCR = 2,
  kPOPAfterLeadingDot = 3,
  kPOPAfterDotCR = 4,
  kPOPResponseEnded = 5,
};

inline constexpr size_t kPOPWindowBytes = 240;

// Scans peeked bytes from `state` until they are used up or the response
// ends, appending what is data to `out` from `produced` on (room for one
// byte more than was peeked): answers the bytes scanned.
size_t ScanPOPResponse(uint32_t& state, const uint8_t* peek, size_t peeked, uint8_t* out, size_t& produced);

class POPMessageStream {
 public:
  explicit POPMessageStream(MailWire& target) : target_(target) {}

  // Up to `count` bytes of the response; 0 at its end.
  size_t Read(uint8_t* destination, size_t count);
  // The rest of the response.
  std::string ReadToEnd();
  // One line of the response with its CR LF (or what is left at its end);
  // false at the end.
  bool ReadLine(std::string& line);

  // Whether the terminating line was seen (false when the connection ended
  // first).
  bool Terminated() const { return scannerState_ == kPOPResponseEnded; }
  uint32_t ScannerState() const { return scannerState_; }

 private:
  // Refills the window: answers the bytes produced, 0 at the end.
  size_t DoSeekReader();

  MailWire& target_;
  uint32_t scannerState_ = kPOPLineStart;
  bool connectionEnded_ = false;
  std::array<uint8_t, kPOPWindowBytes> window_{};
  size_t windowPosition_ = 0, windowEnd_ = 0;
};

}  // namespace internet_mail

inline constexpr ClassNumber kPOPMessageStreamClass = POPMessageStream_;  // provisional

namespace pop_message_stream_fields {
inline constexpr uint32_t kScannerState = _POPMessageStream_scannerState_fixedOffset_;
inline constexpr uint32_t kFixedWords = reader_fields::kFixedWords + 1;
static_assert(kScannerState == 4 * reader_fields::kFixedWords);
static_assert(_POPMessageStream_fixedOffset_ + _POPMessageStream_leafSize_ == 4 * kFixedWords);
}  // namespace pop_message_stream_fields

// The refill: the window from `position` holds the next bytes of the
// response, peeked from the target (at most 240 at a time) and consumed
// there as far as they were scanned. Answers kReaderFilled, or
// kReaderEndOfData once the terminating line was seen or the target has
// nothing more.
uint32_t POPMessageStream_DoSeekReader(RAMReference self, uint32_t position);
uint32_t POPMessageStream_ScannerState(RAMReference self);

std::span<const SystemMethod> POPMessageStreamOperations();
void InstallPOPMessageStreamRoutines();
