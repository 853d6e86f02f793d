// A scripted chain of peripherals for the peripheral-bus connector.
//
// Each peripheral has an identifier, an information record and client
// images to answer, a queue of requests it raises and of data blocks it
// answers to a plain read, and keeps what was written to it. The chain
// decodes every frame into its address and command (with its own copy of
// the bus's frame tables, so that a wrong frame from the driver shows as an
// unknown command, -1) and records them, and drives the request line the way
// the peripherals do:
//   with the supply off, or just after it came on: every peripheral is
//     unaddressed; the line is low (0) while an unaddressed one is plugged
//     in, high otherwise;
//   31 to 7 (is someone unaddressed there?): high while one is;
//   24 to n: the first unaddressed peripheral takes address n;
//   21 to n: high while another unaddressed peripheral remains;
//   28 to 7: high while an addressed peripheral has a request or an
//     unaddressed one is plugged in;
//   28 to p: high while peripheral p has a request;
//   28 to 6: high while an unaddressed peripheral is plugged in;
//   27 to 0: low.
// Command 12 selects the identifier and 13 the information record for the
// next read (command 2); after the record the reads answer the first client
// image, and each 14 skips to the next; a read with nothing else to answer
// gives the next data block. Command 1 answers the next request.
// Told to, the next receive or transmit fails.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "Platform/Board/OrvikBusInterface.h"

namespace scripted_orvik_bus {

inline constexpr uint16_t kAddressAndParity[8] = {0x0C00, 0x0A00, 0x0804, 0x0600, 0x0404, 0x0204, 0x0000, 0x0E04};
inline constexpr uint16_t kCommands[33] = {
    0x0000, 0xC018, 0xC024, 0xC028, 0xC030, 0xC03C, 0xC044, 0xC048, 0xC050, 0xC000, 0xC00C,
    0xC014, 0xC05C, 0xC060, 0xC06C, 0xC074, 0xC078, 0xC084, 0xC088, 0xC090, 0xC09C, 0xD0E0,
    0xD0EC, 0xD0A4, 0xD0A8, 0xD0B0, 0xD0BC, 0xD0C4, 0xD0C8, 0xD0D0, 0xD0DC, 0xD0F4, 0xD0F8};

struct Frame {
  int address;
  int command;
  bool operator==(const Frame&) const = default;
};

inline Frame DecodeFrame(uint16_t frame) {
  for (int p = 0; p < 8; ++p)
    for (int c = 0; c < 33; ++c)
      if ((kAddressAndParity[p] ^ kCommands[c]) == frame) return {p, c};
  return {-1, -1};
}

struct Peripheral {
  uint32_t id = 0;
  std::vector<uint8_t> info;
  std::vector<std::vector<uint8_t>> clientImages;
  std::deque<std::vector<uint8_t>> requests;
  std::deque<std::vector<uint8_t>> data;
  std::vector<std::vector<uint8_t>> written;
  int address = -1;
  // What the next read answers: 0 data, 1 identifier, 2 record, 3 image.
  int selected = 0;
  uint32_t image = 0;
  uint32_t shutdowns = 0;
};

class Chain : public Board::OrvikBusChain {
 public:
  enum class Mode { kPresence, kQuery, kAssigned, kRequests, kPoll, kAttachCheck, kQuiet };

  std::vector<Peripheral> peripherals;
  std::vector<Frame> frames;
  bool failNextReceive = false;
  bool failNextTransmit = false;
  // No peripheral answers a receive phase.
  bool silentAnswers = false;
  bool supply = false;
  Mode mode = Mode::kPresence;
  int polled = -1;
  // The peripheral and command of the last frame other than the
  // acknowledgement (32), which a data phase belongs to.
  Frame current{-1, -1};

  // Plugs a peripheral in at the end of the chain.
  Peripheral& Plug(Peripheral p) {
    p.address = -1;
    peripherals.push_back(std::move(p));
    Board::OrvikBusRequestLineMayHaveChanged();
    return peripherals.back();
  }
  void Unplug(size_t index) {
    peripherals.erase(peripherals.begin() + long(index));
    Board::OrvikBusRequestLineMayHaveChanged();
  }
  // Peripheral `index` (chain order) raises a request.
  void Request(size_t index, std::vector<uint8_t> bytes) {
    peripherals[index].requests.push_back(std::move(bytes));
    Board::OrvikBusRequestLineMayHaveChanged();
  }
  Peripheral* At(int address) {
    for (Peripheral& p : peripherals)
      if (p.address == address) return &p;
    return nullptr;
  }
  std::vector<Frame> TakeFrames() { return std::exchange(frames, {}); }

  void SendFrame(uint16_t raw) override {
    const scripted_orvik_bus::Frame f = DecodeFrame(raw);
    frames.push_back(f);
    if (f.command != 32) current = f;
    Peripheral* p = At(f.address);
    switch (f.command) {
      case 31:
        if (f.address == 7) mode = Mode::kQuery;
        break;
      case 24:
        for (Peripheral& q : peripherals)
          if (q.address < 0) {
            q.address = f.address;
            break;
          }
        mode = Mode::kAssigned;
        break;
      case 21:
        mode = Mode::kAssigned;
        break;
      case 28:
        if (f.address == 7) mode = Mode::kRequests;
        else if (f.address == 6) mode = Mode::kAttachCheck;
        else mode = Mode::kPoll, polled = f.address;
        break;
      case 27:
        mode = Mode::kQuiet;
        break;
      case 12:
        if (p) p->selected = 1;
        break;
      case 13:
        if (p) p->selected = 2;
        break;
      case 14:
        if (p) p->selected = 3, ++p->image;
        break;
      case 9:
        if (p) ++p->shutdowns;
        break;
      default:
        break;
    }
  }

  bool Answer(uint32_t most, std::vector<uint8_t>& bytes) override {
    Peripheral* p = At(current.address);
    if (p != nullptr && current.command == 1 && !p->requests.empty()) {
      bytes = p->requests.front();
      p->requests.pop_front();
    } else if (p != nullptr && current.command == 2) {
      if (p->selected == 1) {
        bytes = {uint8_t(p->id >> 24), uint8_t(p->id >> 16), uint8_t(p->id >> 8), uint8_t(p->id)};
        p->selected = 0;
      } else if (p->selected == 2) {
        bytes = p->info;
        p->selected = 3;  // the client images follow the record
      } else if (p->selected == 3 && p->image < p->clientImages.size()) {
        bytes = p->clientImages[p->image];
      } else if (!p->data.empty()) {
        bytes = p->data.front();
        p->data.pop_front();
      }
    }
    if (bytes.size() > most) bytes.resize(most);
    return !std::exchange(failNextReceive, false);
  }

  bool Answers() const override { return !silentAnswers; }

  bool Take(std::span<const uint8_t> bytes) override {
    if (Peripheral* p = At(current.address)) p->written.emplace_back(bytes.begin(), bytes.end());
    return !std::exchange(failNextTransmit, false);
  }

  bool RequestLine() const override {
    if (!supply) return true;
    bool unaddressed = false, requesting = false;
    for (const Peripheral& p : peripherals) {
      if (p.address < 0) unaddressed = true;
      else if (!p.requests.empty()) requesting = true;
    }
    switch (mode) {
      case Mode::kPresence:
        return !unaddressed;
      case Mode::kQuery:
      case Mode::kAssigned:
      case Mode::kAttachCheck:
        return unaddressed;
      case Mode::kRequests:
        return unaddressed || requesting;
      case Mode::kPoll:
        for (const Peripheral& p : peripherals)
          if (p.address == polled) return !p.requests.empty();
        return false;
      case Mode::kQuiet:
        return false;
    }
    return true;
  }

  void Supply(bool on) override {
    supply = on;
    mode = Mode::kPresence;
    for (Peripheral& p : peripherals) {
      p.address = -1;
      p.selected = 0;
      p.image = 0;
    }
  }
};

}  // namespace scripted_orvik_bus
