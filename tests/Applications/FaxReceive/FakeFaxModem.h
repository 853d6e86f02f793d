// A calling fax machine as the receiver's modem sees it: it replays a
// script of control frames and of image data on a virtual clock of
// milliseconds, and records what the receiver sent and when.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Applications/FaxReceive/ReceiveFaxProtocol.h"
#include "Applications/FaxReceive/FaxTestBits.h"

namespace faxtest {

class FakeFaxModem : public FaxReceiveModem {
 public:
  struct Sent {
    std::vector<uint8_t> bytes;
    uint32_t flags;
    uint64_t at;
  };
  struct Start {
    uint32_t mode;
    uint32_t training;
    uint32_t timeout;
    uint64_t at;
  };

  // The frames the caller sends, in order; an empty one is silence until
  // the time-out. When they run out, the line is silent.
  std::deque<std::vector<uint8_t>> frames;
  // The image data, chunk by chunk; an empty chunk is the end of the data.
  std::deque<std::vector<uint8_t>> image;
  bool answers = true;

  uint64_t now = 0;
  std::vector<Sent> sent;
  std::vector<uint64_t> receivedAt;  // when each frame of the script arrived
  std::vector<uint32_t> frameTimeouts;
  std::vector<Start> starts;
  std::vector<uint64_t> imageEndedAt;
  uint32_t imageReads = 0;

  bool AnswerModem(uint32_t) override { return answers; }
  int32_t SendFaxHDLCFrame(const uint8_t* frame, uint32_t length, uint32_t flags) override {
    sent.push_back({std::vector<uint8_t>(frame, frame + length), flags, now});
    return 0;
  }
  uint32_t ReceiveFaxHDLCFrame(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) override {
    frameTimeouts.push_back(timeoutMs);
    if (frames.empty() || frames.front().empty()) {
      if (!frames.empty()) frames.pop_front();
      now += timeoutMs;
      return 0;
    }
    std::vector<uint8_t> frame = std::move(frames.front());
    frames.pop_front();
    receivedAt.push_back(now);
    const uint32_t length = std::min<uint32_t>(uint32_t(frame.size()), size);
    std::copy(frame.begin(), frame.begin() + length, buffer);
    return length;
  }
  void StartFaxReceiveImage(uint32_t mode, uint32_t training, uint32_t timeoutMs) override {
    starts.push_back({mode, training, timeoutMs, now});
  }
  uint32_t ReceiveFaxImageData(uint8_t* buffer, uint32_t size) override {
    ++imageReads;
    if (image.empty() || image.front().empty()) {
      if (!image.empty()) image.pop_front();
      imageEndedAt.push_back(now);
      return 0;
    }
    std::vector<uint8_t>& chunk = image.front();
    const uint32_t length = std::min<uint32_t>(uint32_t(chunk.size()), size);
    std::copy(chunk.begin(), chunk.begin() + length, buffer);
    chunk.erase(chunk.begin(), chunk.begin() + length);
    if (chunk.empty()) image.pop_front();
    return length;
  }

  // The frames of the fax sent, without the address and control bytes'
  // check: the control field of each.
  std::vector<uint8_t> SentFields() const {
    std::vector<uint8_t> fields;
    for (const Sent& s : sent) fields.push_back(s.bytes.size() >= 3 ? s.bytes[2] : 0);
    return fields;
  }
};

// Frames as a caller sends them.
inline std::vector<uint8_t> Frame(uint8_t fcf, bool final = true, std::vector<uint8_t> info = {}) {
  std::vector<uint8_t> frame;
  frame.reserve(3 + info.size());
  frame.push_back(0xFF);
  frame.push_back(final ? 0x13 : 0x03);
  frame.push_back(fcf);
  for (uint8_t octet : info) frame.push_back(octet);
  return frame;
}
// A DCS choosing the rate of T.30 bits 11 to 14 (bit 11 lowest).
inline std::vector<uint8_t> DCSFrame(uint32_t rateBits, uint8_t fcf = FaxFrame::DCS) {
  return Frame(fcf, true, {0x00, uint8_t(0x40 | (rateBits << 2)), 0x80, 0x00});
}
inline std::vector<uint8_t> TSIFrame(const std::string& reversedField) {
  std::vector<uint8_t> info(reversedField.begin(), reversedField.end());
  return Frame(FaxFrame::TSI, false, info);
}

// The image data of a page of `lines` lines, each white 3, black 5,
// white 1720 (or all white), as the modem delivers it: six octets before
// the first end of line, each octet's first bit in bit 0, six ends of line
// at the end.
inline std::vector<uint8_t> PageData(uint32_t lines, bool white = false) {
  const std::string eol = "000000000001";
  std::string bits = eol;
  for (uint32_t k = 0; k < lines; ++k) bits += (white ? "010011011 00110101" : "1000 0011 011000 01011001") + eol;
  for (int k = 0; k < 5; ++k) bits += eol;
  std::vector<uint8_t> data = {0xFF, 0xFF, 0x00, 0x7E, 0x7E, 0x00};
  for (uint8_t byte : Pack(bits)) data.push_back(Reversed(byte));
  return data;
}

}  // namespace faxtest
