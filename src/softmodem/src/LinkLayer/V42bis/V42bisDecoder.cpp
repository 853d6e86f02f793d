#include "softmodem/src/LinkLayer/V42bis/V42bisDecoder.h"

#include "softmodem/src/LinkLayer/V42bis/V42bis.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisDictionary.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

#include <cstring>

using namespace softmodem_block;
using namespace v42bis;

namespace {
constexpr uint32_t kLargestCodewordBits = 11;

void Report(uint32_t code) { CallSlot<void(uint32_t)>(Slot::V42bisReportStatus, code); }
void Error(uint32_t e) { CallSlot<void(uint32_t)>(Slot::V42bisReportError, e); }
void Match(uint8_t c, uint32_t dictionary = kDecDictionary) {
  CallSlot<int32_t(int32_t, const uint8_t*, uint32_t, uint32_t)>(
      Slot::MatchString, 1, static_cast<const uint8_t*>(&c), kDecCodeword, dictionary);
}
uint32_t N7() { return Half(kDecDictionary + kDictN7); }

void UpdateEscape(uint8_t c) {
  if (c == Byte(kDecEscape)) SetByte(kDecEscape, uint8_t(c + kEscapeStep));
}

// A transparent data octet: output, and the same matching as the encoder's.
void DataOctet(uint8_t c) {
  uint32_t write = Half(kDecOutWrite);
  SetByte(kDecOutput + write, c);
  SetHalf(kDecOutWrite, uint16_t(write + 1));
  Match(c);
  if (Byte(kDecRestart)) {
    SetHalf(kDecDictionary + kDictString, uint16_t(kFirstCharacter + c));
    SetHalf(kDecDictionary + kDictLength, 1);
    SetByte(kDecRestart, 0);
  }
  UpdateEscape(c);
}

void TransparentOctet(uint8_t o) {
  if (Byte(kDecEscapePending)) {
    SetByte(kDecEscapePending, 0);
    if (o == kECM) {
      SetByte(kDecMode, 1);
      SetWord(kDecBits, 0);
      SetByte(kDecBitCount, 0);
      Report(kStatusDecoderCompressed);
    } else if (o == kEID) {
      DataOctet(Byte(kDecEscape));
    } else if (o == kRESET) {
      // The peer's reset restarts the coding, not the user's bytes already
      // decoded: they stay for the receive data handler.
      uint16_t read = Half(kDecOutRead), write = Half(kDecOutWrite);
      CallSlot<void()>(Slot::V42bisDecoderReset);
      SetHalf(kDecOutRead, read);
      SetHalf(kDecOutWrite, write);
    } else {
      Error(kErrorEscape);
    }
    return;
  }
  if (o == Byte(kDecEscape))
    SetByte(kDecEscapePending, 1);
  else
    DataOctet(o);
}

void Codeword(uint32_t w) {
  uint32_t write = Half(kDecOutWrite);
  uint16_t codeword = uint16_t(w);
  int32_t n = CallSlot<int32_t(int32_t, const uint16_t*, uint8_t*, uint32_t)>(
      Slot::DecodeString, 1, static_cast<const uint16_t*>(&codeword), Bytes(kDecOutput + write), kDecDictionary);
  for (int32_t i = 0; i < n; ++i) UpdateEscape(Byte(kDecOutput + write + uint32_t(i)));
  SetHalf(kDecOutWrite, uint16_t(write + uint32_t(n)));
  SetByte(kDecRestart, 0);
}

void CompressedOctet(uint8_t o) {
  uint32_t bits = Word(kDecBits) | uint32_t(o) << Byte(kDecBitCount);
  uint32_t count = Byte(kDecBitCount) + 8u;
  while (count >= Byte(kDecC2)) {
    uint32_t c2 = Byte(kDecC2);
    uint32_t w = bits & ((1u << c2) - 1);
    bits >>= c2;
    count -= c2;
    if (w == kETM) {
      SetByte(kDecMode, 0);
      SetByte(kDecRestart, 1);
      bits = 0;
      count = 0;
      Report(kStatusDecoderTransparent);
      break;
    }
    if (w == kFLUSH) {
      bits = 0;
      count = 0;
      break;
    }
    if (w == kSTEPUP) {
      if (c2 + 1 > kLargestCodewordBits) {
        Error(kErrorStepup);  // the size stays at 11 bits
      } else {
        SetByte(kDecC2, uint8_t(c2 + 1));
        SetHalf(kDecC3, uint16_t(Half(kDecC3) * 2));
      }
      continue;
    }
    Codeword(w);
  }
  SetWord(kDecBits, bits);
  SetByte(kDecBitCount, uint8_t(count));
}

// Offers the buffered output to the receive data handler; false when it
// leaves some, which then moves to the buffer's start.
bool Deliver() {
  uint32_t read = Half(kDecOutRead), write = Half(kDecOutWrite);
  if (read < write) {
    int32_t taken = CallRoutine<DataHandler>(Word(kDecRxDataHandler), int32_t(write - read), Bytes(kDecOutput + read));
    if (taken > 0) read += uint32_t(taken) < write - read ? uint32_t(taken) : write - read;
  }
  if (read >= write) {
    SetHalf(kDecOutRead, 0);
    SetHalf(kDecOutWrite, 0);
    return true;
  }
  std::memmove(Bytes(kDecOutput), Bytes(kDecOutput + read), write - read);
  SetHalf(kDecOutRead, 0);
  SetHalf(kDecOutWrite, uint16_t(write - read));
  return false;
}
}  // namespace

void V42bisDecoderInit(uint32_t n2, uint32_t n7, uint32_t rxDataHandler) {
  SetHalf(kDecDictionary + kDictN2, uint16_t(n2));
  SetHalf(kDecDictionary + kDictN7, uint16_t(n7));
  SetWord(kDecRxDataHandler, rxDataHandler);
  CallSlot<void()>(Slot::V42bisDecoderReset);
}

void V42bisDecoderReset() {
  CallSlot<void(uint32_t)>(Slot::InitDictionary, kDecDictionary);
  SetByte(kDecC2, 9);
  SetHalf(kDecC3, 512);
  SetByte(kDecMode, 0);
  SetWord(kDecBits, 0);
  SetByte(kDecBitCount, 0);
  Report(kStatusDecoderTransparent);
  SetByte(kDecEscape, 0);
  SetHalf(kDecOutRead, 0);
  SetHalf(kDecOutWrite, 0);
  SetByte(kDecEscapePending, 0);
  SetByte(kDecRestart, 0);
}

int32_t V42bisDecoder(int32_t count, uint8_t* in) {
  for (int32_t i = 0; i < count; ++i) {
    // Room for the longest string one octet can finish.
    if (kDecOutputBytes - Half(kDecOutWrite) <= N7() && !Deliver()) return i;
    if (Byte(kDecMode))
      CompressedOctet(in[i]);
    else
      TransparentOctet(in[i]);
  }
  Deliver();
  return count < 0 ? 0 : count;
}

int32_t V42bisDecoderFlush() { return Deliver() ? 1 : 0; }

int32_t DecodeString(int32_t count, const uint16_t* codewords, uint8_t* out, uint32_t d) {
  using namespace v42bis_dictionary;
  uint32_t n2 = Half(d + kDictN2), n7 = Half(d + kDictN7);
  int32_t written = 0;
  for (int32_t k = 0; k < count; ++k) {
    uint32_t w = codewords[k], j = w, length = 0;
    // Collect the characters backwards, from the entry to its root.
    bool named = w >= kFirstCharacter && w < n2;
    while (named && j >= kN5) {
      uint32_t e = Entry(d, j);
      if (e == 0 || length + 1 >= n7 || length + 1 >= kDecStringBytes) {
        named = false;
        break;
      }
      SetByte(kDecString + length++, Character(e));
      j = Parent(d, j);
      if (j < kFirstCharacter) named = false;
    }
    if (!named) {
      Error(kErrorCodeword);
      SetHalf(d + kDictString, 0);  // the next string starts afresh
      continue;
    }
    SetByte(kDecString + length++, uint8_t(j - kFirstCharacter));
    for (uint32_t i = 0; i < length; ++i) out[written + int32_t(i)] = Byte(kDecString + length - 1 - i);
    Match(out[written], d);
    SetHalf(d + kDictString, uint16_t(w));
    SetHalf(d + kDictLength, uint16_t(length));
    written += int32_t(length);
  }
  return written;
}
