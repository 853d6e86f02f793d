/*
 * Pulls user bytes from the transmit data handler and turns them into line octets, either plain or
 * as dictionary codewords packed low bit first. V42bisEncoder asks for input in portions,
 * ProcessCharacter runs them through the string matching, and the octets reach SendByte through
 * the slot table. Octets beyond the caller's room wait in the pending area, which both entry
 * points drain before producing anything new, so the order holds. The dictionary is also fed in
 * transparent mode, and the compressibility test only records the wanted mode, which the next
 * V42bisEncoder call puts into effect.
 */
#include "softmodem/src/LinkLayer/V42bis/V42bisEncoder.h"

#include "softmodem/src/LinkLayer/V42bis/V42bis.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisDictionary.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace v42bis;

namespace {
constexpr uint32_t kRatioOne = 1000, kRatioRequestDivisor = 700;
constexpr int32_t kMaxCompressedRequest = 372;
constexpr uint32_t kTestInterval = 1024;
constexpr uint32_t kEstimatedCodewordBits = 11;

// The caller's buffer of the encoder call under way: it lives only for the
// call (as an argument would); SendByte writes there while there is room.
uint8_t* gCallOutput = nullptr;

// Saves the previous buffer pointer and restores it on every return path, so no later SendByte
// writes through a pointer whose call has ended.
class CallOutput {
 public:
  CallOutput(uint8_t* out, int32_t maxBytes) : saved_(gCallOutput) {
    gCallOutput = out;
    SetWord(kEncProduced, 0);
    SetWord(kEncLimit, uint32_t(maxBytes < 0 ? 0 : maxBytes));
  }
  ~CallOutput() { gCallOutput = saved_; }
  CallOutput(const CallOutput&) = delete;
  CallOutput& operator=(const CallOutput&) = delete;

 private:
  uint8_t* saved_;
};

using Codeword = void(uint32_t);
void Send(uint32_t w) { CallSlot<Codeword>(Slot::SendCodeword, w); }
void SendOctet(uint32_t o) { CallSlot<Codeword>(Slot::SendByte, o); }
void CheckSize(uint32_t w) { CallSlot<Codeword>(Slot::CheckCodewordSize, w); }
int32_t Match(int32_t count, const uint8_t* bytes) {
  return CallSlot<int32_t(int32_t, const uint8_t*, uint32_t, uint32_t)>(Slot::MatchString, count, bytes,
                                                                        kEncCodewords, kEncDictionary);
}
bool Compressed() { return Byte(kEncMode) != 0; }
uint32_t Produced() { return Word(kEncProduced); }

// The escape character moves on after each data byte equal to it.
void UpdateEscape(uint8_t b) {
  if (b == Byte(kEncEscape)) SetByte(kEncEscape, uint8_t(b + kEscapeStep));
}

// The comparison must come before UpdateEscape: a data byte equal to the escape character is
// followed by EID, and only then does the escape character move.
void SendTransparent(uint8_t b) {
  SendOctet(b);
  if (b == Byte(kEncEscape)) SendOctet(kEID);
  UpdateEscape(b);
}

// The partial octet, padded with zero bits.
void SendPartialOctet() {
  if (Byte(kEncBitCount) == 0) return;
  SendOctet(Word(kEncBits) & 0xFF);
  SetWord(kEncOutputCount, Word(kEncOutputCount) + 1);
  SetWord(kEncBits, 0);
  SetByte(kEncBitCount, 0);
}

// The string being matched, unless a flush or mode change ended it.
void SendPendingString() {
  // Without the ended flag, a flush followed by a mode change would send the same codeword twice.
  uint32_t s = Half(kEncDictionary + kDictString);
  if (s == 0 || Byte(kEncStringEnded)) return;
  CheckSize(s);
  Send(s);
}

// Gives out held output; false when it fills the caller's room.
bool DrainPending() {
  // Pending output is appended only after a full drain has put both positions back to 0, so the
  // area is reused from its start.
  uint32_t read = Half(kEncPendingRead), write = Half(kEncPendingWrite);
  uint32_t limit = Word(kEncLimit), produced = Produced();
  while (read < write && produced < limit) gCallOutput[produced++] = Byte(kEncPending + read++);
  SetWord(kEncProduced, produced);
  if (read < write) {
    SetHalf(kEncPendingRead, uint16_t(read));
    return false;
  }
  SetHalf(kEncPendingRead, 0);
  SetHalf(kEncPendingWrite, 0);
  return true;
}

void ChangeMode() {
  if (Byte(kEncTargetMode) == Byte(kEncMode)) return;
  if (Compressed()) {
    // ETM goes out at the current codeword size and is padded to a whole octet, because
    // transparent data starts on an octet boundary.
    SendPendingString();
    Send(kETM);
    SendPartialOctet();
    SetByte(kEncMode, 0);
    CallSlot<Codeword>(Slot::V42bisReportStatus, kStatusTransparent);
  } else {
    SendOctet(Byte(kEncEscape));
    SendOctet(kECM);
    SetByte(kEncMode, 1);
    SetWord(kEncBits, 0);
    SetByte(kEncBitCount, 0);
    CallSlot<Codeword>(Slot::V42bisReportStatus, kStatusCompressed);
  }
  // In either direction the old string's characters have already gone out. The next character may
  // still extend it in the dictionary, but starts a new string for sending.
  SetByte(kEncStringEnded, 1);
}

// After more than 1024 input octets: compress when it pays, and the
// smoothed ratio that sizes the compressed requests.
void TestCompressibility() {
  uint32_t in = Word(kEncInputCount), out = Word(kEncOutputCount);
  if (in <= kTestInterval) return;
  // In transparent mode the output count is an estimate of what codewords would have cost, so the
  // same comparison serves both modes.
  SetByte(kEncTargetMode, out < in ? 1 : 0);
  // The ratio is input per output times 1000, averaged with the old one: 1100 in, 550 out and an
  // old ratio of 1000 give (2000 + 1000) / 2 = 1500.
  uint32_t ratio = uint32_t((uint64_t(kRatioOne) * in / (out == 0 ? 1 : out) + Word(kEncRatio)) / 2);
  SetWord(kEncRatio, ratio);
  SetWord(kEncInputCount, 0);
  SetWord(kEncOutputCount, 0);
}

int32_t Request(uint32_t room) {
  uint64_t r = room;
  if (Compressed()) {
    // With a ratio of 2000, a room of 100 octets asks for 100 * 2000 / 700 = 285 bytes. The cap of
    // 372 holds even if every byte ends a string: 372 * 11 bits is just under 512 octets.
    r = r * Word(kEncRatio) / kRatioRequestDivisor;
    if (r > uint64_t(kMaxCompressedRequest)) r = kMaxCompressedRequest;
    if (r == 0) r = 1;  // a small room still moves the data on
  }
  if (r > kEncBufferBytes) r = kEncBufferBytes;
  return int32_t(r);
}
}  // namespace

void V42bisEncoderInit(uint32_t n2, uint32_t n7, uint32_t txDataHandler) {
  // N2, N7 and the handler are not touched by the reset, so they outlast later resets too.
  SetHalf(kEncDictionary + kDictN2, uint16_t(n2));
  SetHalf(kEncDictionary + kDictN7, uint16_t(n7));
  SetWord(kEncTxDataHandler, txDataHandler);
  CallSlot<void()>(Slot::V42bisEncoderReset);
}

void V42bisEncoderReset() {
  CallSlot<void(uint32_t)>(Slot::InitDictionary, kEncDictionary);
  // C2 and C3 belong together: C3 is 2 to the power C2, the first codeword that no longer fits.
  SetByte(kEncC2, 9);
  SetHalf(kEncC3, 512);
  SetByte(kEncMode, 0);
  SetByte(kEncTargetMode, 0);
  SetWord(kEncBits, 0);
  SetByte(kEncBitCount, 0);
  SetWord(kEncInputCount, 0);
  SetWord(kEncOutputCount, 0);
  SetWord(kEncEstimateCarry, 0);
  SetHalf(kEncPendingRead, 0);
  SetHalf(kEncPendingWrite, 0);
  SetByte(kEncEscape, 0);
  SetByte(kEncStringEnded, 0);
  SetWord(kEncRatio, kRatioOne);
  CallSlot<Codeword>(Slot::V42bisReportStatus, kStatusTransparent);
}

void SendByte(uint32_t octet) {
  uint32_t produced = Produced();
  if (gCallOutput != nullptr && produced < Word(kEncLimit)) {
    gCallOutput[produced] = uint8_t(octet);
    SetWord(kEncProduced, produced + 1);
    return;
  }
  uint32_t write = Half(kEncPendingWrite);
  if (write >= kEncBufferBytes) return;  // the request limits keep it from filling
  SetByte(kEncPending + write, uint8_t(octet));
  SetHalf(kEncPendingWrite, uint16_t(write + 1));
}

void SendCodeword(uint32_t codeword) {
  uint32_t bits = Word(kEncBits), count = Byte(kEncBitCount);
  // Fewer than 8 bits are left over between calls. Codeword 259 at 9 bits on an empty register
  // gives octet 0x03 and leaves a single 1 bit.
  bits |= codeword << count;
  count += Byte(kEncC2);
  while (count >= 8) {
    SendOctet(bits & 0xFF);
    bits >>= 8;
    count -= 8;
    SetWord(kEncOutputCount, Word(kEncOutputCount) + 1);
  }
  SetWord(kEncBits, bits);
  SetByte(kEncBitCount, uint8_t(count));
}

void CheckCodewordSize(uint32_t codeword) {
  // STEPUP is sent at the old size, before C2 grows. Codeword 600 at 9 bits causes one step, to C2
  // = 10 and C3 = 1024; 11 bits cover the 2048 entries.
  while (codeword >= Half(kEncC3) && Byte(kEncC2) < 11) {
    Send(kSTEPUP);
    SetByte(kEncC2, uint8_t(Byte(kEncC2) + 1));
    SetHalf(kEncC3, uint16_t(Half(kEncC3) * 2));
  }
}

void ProcessCharacter(int32_t count, const uint8_t* bytes) {
  if (count <= 0) return;
  int32_t first = 0;
  if (Byte(kEncStringEnded)) {
    // The codeword returned here is dropped, as that string was already sent. The string and
    // length are then overwritten, since the match may have extended the old string.
    Match(1, bytes);  // only the ended string's entry counts
    SetHalf(kEncDictionary + kDictString, uint16_t(kFirstCharacter + bytes[0]));
    SetHalf(kEncDictionary + kDictLength, 1);
    SetByte(kEncStringEnded, 0);
    if (Compressed())
      UpdateEscape(bytes[0]);
    else
      SendTransparent(bytes[0]);
    first = 1;
  }
  int32_t n = Match(count - first, bytes + first);
  if (Compressed()) {
    for (int32_t i = 0; i < n; ++i) {
      uint32_t w = Half(kEncCodewords + 2 * uint32_t(i));
      CheckSize(w);
      Send(w);
    }
    for (int32_t i = first; i < count; ++i) UpdateEscape(bytes[i]);
    return;
  }
  for (int32_t i = first; i < count; ++i) SendTransparent(bytes[i]);
  // Bits below an octet are carried to the next portion: 3 codewords make 33 bits, counted as 4
  // octets with 1 bit kept.
  uint32_t bits = Word(kEncEstimateCarry) + kEstimatedCodewordBits * uint32_t(n);
  SetWord(kEncOutputCount, Word(kEncOutputCount) + bits / 8);
  SetWord(kEncEstimateCarry, bits % 8);
}

int32_t V42bisEncoder(int32_t maxBytes, uint8_t* out) {
  CallOutput call(out, maxBytes);
  if (!DrainPending()) return int32_t(Produced());
  ChangeMode();
  uint32_t limit = Word(kEncLimit);
  // A portion may yield more than the room left; the excess goes to the pending area and ends the
  // loop.
  while (Produced() < limit) {
    int32_t r = Request(limit - Produced());
    int32_t got = CallRoutine<DataHandler>(Word(kEncTxDataHandler), r, Bytes(kEncInput));
    if (got <= 0) break;
    // Keeps the count within what was asked for, on which the input buffer and pending area sizes
    // rely.
    if (got > r) got = r;
    SetWord(kEncInputCount, Word(kEncInputCount) + uint32_t(got));
    CallSlot<void(int32_t, const uint8_t*)>(Slot::ProcessCharacter, got,
                                            static_cast<const uint8_t*>(Bytes(kEncInput)));
    TestCompressibility();
  }
  return int32_t(Produced());
}

int32_t V42bisEncoderFlush(int32_t maxBytes, uint8_t* out) {
  CallOutput call(out, maxBytes);
  if (!DrainPending()) return int32_t(Produced());
  // In transparent mode every byte is out already; ending the string there
  // would part the dictionaries, as the decoder cannot see a flush.
  if (Compressed()) {
    SendPendingString();
    // With no bits left over, the last codeword is already out whole and FLUSH is not needed. A
    // second flush without new input therefore adds nothing.
    if (Byte(kEncBitCount) != 0) {
      Send(kFLUSH);
      SendPartialOctet();
    }
    SetByte(kEncStringEnded, 1);
  }
  return int32_t(Produced());
}
