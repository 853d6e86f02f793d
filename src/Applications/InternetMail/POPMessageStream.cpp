/*
 * Turns a dot-terminated POP3 response into plain bytes. ScanPOPResponse is a state machine whose
 * state outlives the call, so a line end or the terminator may be split anywhere between peeks.
 * Two refills drive it: the class's DoSeekReader, behind its read methods, and
 * POPMessageStream_DoSeekReader, which keeps the state in a field of the image's object. Both look
 * ahead first and then consume just the bytes scanned, so the reply that follows stays on the
 * connection.
 */
#include "Applications/InternetMail/POPMessageStream.h"

#include <algorithm>
#include <cstring>

#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace internet_mail {

// From kPOPLineStart, the nine bytes a CR LF . CR LF +OK give the output a CR LF, the state
// kPOPResponseEnded and the result 6; the +OK is left for the next reader.
size_t ScanPOPResponse(uint32_t& state, const uint8_t* peek, size_t peeked, uint8_t* out, size_t& produced) {
  size_t scanned = 0;
  while (scanned < peeked && state != kPOPResponseEnded) {
    if (state == kPOPInLine) {
      // Inside a line only a dot that starts a later line matters: the
      // run up to it (or to the end of the peek) is copied at once.
      size_t lineDot = peeked;
      for (size_t from = scanned; from < peeked;) {
        const auto* dot = static_cast<const uint8_t*>(std::memchr(peek + from, '.', peeked - from));
        if (dot == nullptr) break;
        const size_t at = size_t(dot - peek);
        // The CR LF has to lie inside this run: bytes before `scanned` were handled in an earlier
        // state or, at the start of the peek, do not exist. A dot elsewhere in a line is data, and
        // the search goes on behind it.
        if (at >= scanned + 2 && peek[at - 2] == '\r' && peek[at - 1] == '\n') {
          lineDot = at;
          break;
        }
        from = at + 1;
      }
      std::memcpy(out + produced, peek + scanned, lineDot - scanned);
      produced += lineDot - scanned;
      const size_t runStart = scanned;
      scanned = lineDot;
      if (lineDot < peeked) {
        state = kPOPLineStart;
        continue;
      }
      // The run used up the peek, so its last bytes decide where the next peek begins: after a CR,
      // at a line start after CR LF, or still inside the line. A bare LF starts no new line.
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
          // Only the first dot is dropped: ..x arrives as .x, since the second dot is copied as an
          // ordinary byte.
          state = kPOPInLine;
        }
        break;
      case kPOPAfterDotCR:
        if (byte == '\n') {
          state = kPOPResponseEnded;
          copy = false;
        } else {
          // The dot line went on: its CR was data after all.
          out[produced++] = '\r';
          state = byte == '\r' ? kPOPAfterCR : kPOPInLine;
        }
        break;
    }
    if (copy) out[produced++] = byte;
  }
  return scanned;
}

// To be called only when the window is used up, because it writes over window_ from the start. At
// the end it leaves the two positions equal, so later reads get 0 again.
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
    uint32_t state = scannerState_;
    const size_t scanned = ScanPOPResponse(state, peek, peeked, window_.data(), produced);
    // Consumes what was scanned, not what was peeked. The state is stored after it, so a Consume
    // that throws does not leave scannerState_ ahead of the connection.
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

// An LF ends the line with or without a CR before it. A last line that has none is still returned
// with true; the call after it gives false.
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

uint32_t POPMessageStream_ScannerState(RAMReference self) {
  return ReadWordField(self, pop_message_stream_fields::kScannerState);
}

uint32_t POPMessageStream_DoSeekReader(RAMReference self, uint32_t position) {
  using namespace internet_mail;
  WriteWordField(self, reader_fields::kLowPosition, position);
  const RAMReference target = ReadReferenceField(self, reader_fields::kTarget);
  uint32_t state = POPMessageStream_ScannerState(self);
  uint8_t peek[kPOPWindowBytes];
  // One byte larger than the peek: when the last refill ended after a dot and its CR, and the line
  // goes on, 240 peeked bytes give 241.
  uint8_t produced[kPOPWindowBytes + 1];
  size_t count = 0;
  // A peek may produce nothing (a leading dot alone, say): peek again
  // until bytes come or the response ends.
  while (count == 0 && state != kPOPResponseEnded) {
    const uint32_t peeked = target.IsNil() ? 0 : Reader_LookAhead(target, peek, kPOPWindowBytes);
    if (peeked == 0) break;
    const size_t scanned = ScanPOPResponse(state, peek, peeked, produced, count);
    Reader_GetBytes(target, nullptr, uint32_t(scanned));
    // Stored in each round, right after the scanned bytes are taken from the target, so that a
    // later refill resumes in the state that belongs to the next byte.
    WriteWordField(self, pop_message_stream_fields::kScannerState, state);
  }
  if (count == 0) {
    Reader_SetWindow(self, position, produced, 0);
    return kReaderEndOfData;
  }
  Reader_SetWindow(self, position, produced, uint32_t(count));
  return kReaderFilled;
}

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;

constexpr NamedMethod kMethods[] = {
    {kDoSeekReaderOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return POPMessageStream_DoSeekReader(Ref(s), W(a.words[0])); },
     "POPMessageStream_DoSeekReader"},
};
// The entries and the installed routines come from the same table and the same first number, so a
// method is added in kMethods alone.
constexpr auto kEntries = MethodEntries(kMethods, kPOPMessageStreamFirst);

}  // namespace

std::span<const SystemMethod> POPMessageStreamOperations() { return kEntries; }
void InstallPOPMessageStreamRoutines() { InstallMethods(kMethods, kPOPMessageStreamFirst); }
