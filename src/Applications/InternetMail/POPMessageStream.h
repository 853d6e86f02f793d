// POPMessageStream: one multi-line POP3 response (the body of TOP, RETR or
// UIDL) as a finite byte stream over the ticket's connection. A dot that
// starts a line is removed (so ".." arrives as "."), CR LF line ends stay,
// and the line of one dot ends the response; nothing after it is consumed.
//
// Each refill peeks at most 240 bytes, scans them through the end-of-
// response states below and consumes exactly what it scanned, so the
// terminator is found however the bytes are split between peeks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Applications/InternetMail/InternetMailTransferTicket.h"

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
