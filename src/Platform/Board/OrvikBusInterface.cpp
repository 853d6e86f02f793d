/*
 * Turns the driver's register writes into calls on the plugged-in chain and latches the outcome in
 * interrupt2. A control write starts a receive or a DMA send by itself, while a command or data
 * write acts only if the control word already held names the matching phase. Each phase finishes
 * inside the write that starts it. Every path that calls into the chain then compares its request
 * line with the one remembered level, so an edge latches once.
 */
#include "Platform/Board/OrvikBusInterface.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SimulatedMemory.h"

namespace Board {

namespace {

using namespace obus_bits;
namespace reg = obus_register;

constexpr uint32_t kSendFrame = 0x8A1;
constexpr uint32_t kSendWideFrame = 0x8A3;
constexpr uint32_t kReceiveShort = 0x8A9;
constexpr uint32_t kReceiveWord = 0x8AB;
constexpr uint32_t kReceiveDMA = 0x108AB;
constexpr uint32_t kSendData = 0xAA3;

struct Interface {
  OrvikBusChain* chain = nullptr;
  // The request line's level as last looked at, for its edges.
  bool line = false;
};
Interface gInterface;

uint32_t Held(uint32_t offset) { return HeldControllerWord(offset); }

void Latch(uint32_t bits) { LatchInterrupt(kInterrupt2Register, bits); }

// With nothing on the connector nothing drives the line or holds it up.
bool LineLevel() { return gInterface.chain != nullptr && gInterface.chain->RequestLine(); }

void Receive(uint32_t control) {
  OrvikBusChain* chain = gInterface.chain;
  // Returning here latches nothing, so the driver sees no end of the phase. An empty connector
  // does go on: it counts as a good receive of no bytes.
  if (chain != nullptr && !chain->Answers()) return;
  std::vector<uint8_t> bytes;
  if (control == kReceiveDMA) {
    const uint32_t length = Held(reg::kDMALength) & 0xFFFFC;
    const bool good = chain == nullptr || chain->Answer(length + 4, bytes);
    if (bytes.size() > length + 4) bytes.resize(length + 4);
    const Address start(Held(reg::kDMAStartAddr));
    for (uint32_t i = 0; i < bytes.size(); ++i) Store8(start + i, bytes[i]);
    const bool full = bytes.size() == length + 4;
    // With 12 in the length register 16 bytes are asked for: all 16 leave a count of 12 without
    // the DMA-done bit being missed, while 10 leave 8 and latch only receive done.
    HoldControllerWord(reg::kDMACount, full ? length : uint32_t(bytes.size()) & 0xFFFFC);
    Latch((full ? kDMADone : 0) | kReceiveDone | (good ? 0 : kReceiveError));
  } else {
    const bool good = chain == nullptr || chain->Answer(4, bytes);
    if (bytes.size() > 4) bytes.resize(4);
    uint32_t word = 0;
    // Two bytes 0x12, 0x34 give 0x00001234; no bytes give 0.
    for (uint8_t b : bytes) word = word << 8 | b;
    HoldControllerWord(reg::kData, word);
    Latch(kReceiveDone | (good ? 0 : kReceiveError));
  }
  OrvikBusRequestLineMayHaveChanged();
}

void Transmit(std::span<const uint8_t> bytes, uint32_t doneBit) {
  const bool good = gInterface.chain == nullptr || gInterface.chain->Take(bytes);
  // A failed send latches the error alone, never the done bit with it.
  Latch(good ? doneBit : kTransmitError);
  OrvikBusRequestLineMayHaveChanged();
}

void TransmitDMA() {
  const uint32_t count = (Held(reg::kDMALength) & 0xFFFFC) + 4;
  const Address start(Held(reg::kDMAStartAddr));
  std::vector<uint8_t> bytes(count);
  for (uint32_t i = 0; i < count; ++i) bytes[i] = Load8(start + i);
  Transmit(bytes, kDMADone);
}

}  // namespace

void AttachOrvikBusChain(OrvikBusChain* chain) {
  gInterface.chain = chain;
  // The supply state goes first, since it may move the request line sampled next.
  if (chain != nullptr) chain->Supply(OrvikBusSupplyOn());
  OrvikBusRequestLineMayHaveChanged();
}

OrvikBusChain* AttachedOrvikBusChain() { return gInterface.chain; }

void OrvikBusRequestLineMayHaveChanged() {
  const bool level = LineLevel();
  // Calls without a change of level latch nothing, so callers may call this freely.
  if (level == gInterface.line) return;
  gInterface.line = level;
  Latch(level ? kRequestLineRising : kRequestLineFalling);
}

bool OrvikBusSupplyOn() { return (Held(OstraRegister::kMfioDataOutput) & kSupplyOff) == 0; }

bool IsOrvikBusRegister(uint32_t offset) { return offset >= reg::kControl1 && offset <= reg::kData; }

uint32_t OrvikBusControl1Read(uint32_t held) {
  return (held & ~(kRequestLine | kBusy)) | (LineLevel() ? kRequestLine : 0);
}

void NoticeOrvikBusWrite(uint32_t offset, uint32_t before, uint32_t after) {
  if (offset == reg::kControl1) {
    if (after == kSendFrame || after == kSendWideFrame || after == kSendData) Latch(kFrameReady);
    if (after == kReceiveShort || after == kReceiveWord || after == kReceiveDMA) Receive(after);
    // Only the bit's 0 to 1 change starts the send: writing 0x8AA3 over 0x8AA3 does not send the
    // buffer again.
    if ((after & kStartTransmitDMA) != 0 && (before & kStartTransmitDMA) == 0 &&
        (after & ~kStartTransmitDMA) == kSendData)
      TransmitDMA();
    return;
  }
  if (offset == reg::kCommand) {
    const uint32_t control = Held(reg::kControl1);
    if (control != kSendFrame && control != kSendWideFrame) return;
    if (gInterface.chain != nullptr) gInterface.chain->SendFrame(uint16_t(after));
    Latch(kWordDone);
    OrvikBusRequestLineMayHaveChanged();
    return;
  }
  if (offset == reg::kData && Held(reg::kControl1) == kSendData) {
    const uint8_t bytes[4] = {uint8_t(after >> 24), uint8_t(after >> 16), uint8_t(after >> 8), uint8_t(after)};
    Transmit(bytes, kWordDone);
  }
}

void NoticeSupplyWrite(uint32_t before, uint32_t after) {
  if (((before ^ after) & kSupplyOff) == 0) return;
  if (gInterface.chain != nullptr) gInterface.chain->Supply((after & kSupplyOff) == 0);
  OrvikBusRequestLineMayHaveChanged();
}

// Takes the present level as the starting point without latching, so a reset makes no edge.
void ResetOrvikBusInterface() { gInterface.line = LineLevel(); }

}  // namespace Board
