#include "Applications/InternetMail/POPMessageStream.h"

#include <algorithm>
#include <cstring>

namespace internet_mail {

size_t POPMessageStream::DoSeekReader() {
  size_t produced = 0;
  // A peek may produce nothing (a leading dot alone, say): peek again
  // until bytes come or the response ends.
  while (produced == 0) {
    if (scannerState_ == kPOPResponseEnded || connectionEnded_) return 0;
    // A restored CR can make the output longer than the peek: one more
    // byte than the window is kept free for it.
    uint8_t peek[kPOPWindowBytes - 1];
    const size_t peeked = target_.LookAhead(peek, sizeof peek);
    if (peeked == 0) {
      connectionEnded_ = true;
      return 0;
    }
    size_t scanned = 0;
    uint32_t state = scannerState_;
    while (scanned < peeked && state != kPOPResponseEnded) {
      if (state == kPOPInLine) {
        // Inside a line only a dot that starts a later line matters: the
        // run up to it (or to the end of the peek) is copied at once.
        size_t lineDot = peeked;
        for (size_t from = scanned; from < peeked;) {
          const auto* dot = static_cast<const uint8_t*>(std::memchr(peek + from, '.', peeked - from));
          if (dot == nullptr) break;
          const size_t at = size_t(dot - peek);
          if (at >= scanned + 2 && peek[at - 2] == '\r' && peek[at - 1] == '\n') {
            lineDot = at;
            break;
          }
          from = at + 1;
        }
        std::memcpy(window_.data() + produced, peek + scanned, lineDot - scanned);
        produced += lineDot - scanned;
        const size_t runStart = scanned;
        scanned = lineDot;
        if (lineDot < peeked) {
          state = kPOPLineStart;
          continue;
        }
        const uint8_t last = peek[peeked - 1];
        if (last == '\r') {
          state = kPOPAfterCR;
        } else if (last == '\n' && peeked - runStart >= 2 && peek[peeked - 2] == '\r') {
          state = kPOPLineStart;
        }
        break;
      }
      const uint8_t byte = peek[scanned++];
      bool copy = true;
      switch (state) {
        case kPOPLineStart:
          if (byte == '.') {
            state = kPOPAfterLeadingDot;
            copy = false;
          } else {
            state = byte == '\r' ? kPOPAfterCR : kPOPInLine;
          }
          break;
        case kPOPInLine:
          if (byte == '\r') state = kPOPAfterCR;
          break;
        case kPOPAfterCR:
          state = byte == '\n' ? kPOPLineStart : (byte == '\r' ? kPOPAfterCR : kPOPInLine);
          break;
        case kPOPAfterLeadingDot:
          if (byte == '\r') {
            state = kPOPAfterDotCR;
            copy = false;
          } else {
            state = kPOPInLine;
          }
          break;
        case kPOPAfterDotCR:
          if (byte == '\n') {
            state = kPOPResponseEnded;
            copy = false;
          } else {
            // The dot line went on: its CR was data after all.
            window_[produced++] = '\r';
            state = byte == '\r' ? kPOPAfterCR : kPOPInLine;
          }
          break;
      }
      if (copy) window_[produced++] = byte;
    }
    target_.Consume(scanned);
    scannerState_ = state;
  }
  windowPosition_ = 0;
  windowEnd_ = produced;
  return produced;
}

size_t POPMessageStream::Read(uint8_t* destination, size_t count) {
  size_t done = 0;
  while (done < count) {
    if (windowPosition_ == windowEnd_ && DoSeekReader() == 0) break;
    const size_t take = std::min(count - done, windowEnd_ - windowPosition_);
    std::memcpy(destination + done, window_.data() + windowPosition_, take);
    windowPosition_ += take;
    done += take;
  }
  return done;
}

std::string POPMessageStream::ReadToEnd() {
  std::string out;
  uint8_t chunk[512];
  for (size_t got; (got = Read(chunk, sizeof chunk)) != 0;) out.append(reinterpret_cast<char*>(chunk), got);
  return out;
}

bool POPMessageStream::ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    if (windowPosition_ == windowEnd_ && DoSeekReader() == 0) return !line.empty();
    const char c = char(window_[windowPosition_++]);
    line += c;
    if (c == '\n') return true;
  }
}

}  // namespace internet_mail
