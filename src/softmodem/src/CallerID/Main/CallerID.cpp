/*
 * Decodes a caller ID message from the bytes of an FSK receiver and reports its fields.
 * CallerIDInit starts the pump with CallerIDDataHandler as its receiver; that passes each chunk to
 * the client and then to TakeByte, which steps through seizure, mark and message. In the message
 * state TakeBit assembles characters in the block's buffer, and TakeMessageByte checks length and
 * sum before CallerIDPartition reports the contents. One counter serves all states, counting bytes
 * in the first two and characters in the third, so it is zeroed at each change.
 */
#include "softmodem/src/CallerID/Main/CallerID.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace caller_id;

namespace {
using FskInitRoutine = void(uint32_t direction, uint32_t modulation, const uint8_t* capabilities, uint32_t rx,
                            uint32_t tx, uint32_t status, uint32_t fastLock);
constexpr uint32_t kBellChannel = 4;
constexpr uint32_t kChunk = 32;
// The index at which the buffer (78 bytes and the zero) is full.
constexpr uint32_t kFull = kCidMessageBytes + 1;

void Report(uint32_t code, uint32_t first = 0, uint32_t second = 0) {
  uint8_t record[20] = {};
  softmodem_record::SetWord(record, 0, uint32_t(kCallerIDStatus));
  softmodem_record::SetWord(record, 1, code);
  softmodem_record::SetWord(record, 2, first);
  softmodem_record::SetWord(record, 3, second);
  CallRoutine<StatusHandler>(Word(kCidStatusHandler), static_cast<const uint8_t*>(record));
}

// An error ends the decoding for good: in the done state TakeByte drops whatever arrives until
// CallerIDInit runs again.
void Fail(uint32_t error, uint32_t value = 0) {
  Report(kError, error, value);
  SetByte(kCidState, kDoneState);
}

void ReportText(uint32_t code, uint32_t length, uint32_t offset) { Report(code, length, offset); }
void ReportAbsence(uint32_t code, bool outOfArea) {
  if (outOfArea) {
    ReportText(code, sizeof kOutOfArea - 1, kCidOutOfAreaText);
  } else {
    ReportText(code, sizeof kPrivate - 1, kCidPrivateText);
  }
}

uint8_t MessageByte(uint32_t index) { return Byte(kCidMessage + index); }

// One line bit of a message character: the search for the start bit
// counts mark bits, then eight data bits fill the character. False once
// the decoder has stopped.
bool TakeBit(uint32_t bit) {
  uint32_t index = Word(kCidCounter);
  // The stop bit is not checked on its own. It is simply the first mark bit of the search for the
  // next character, so between characters the limit of 20 includes it.
  if (Byte(kCidSeeking) != 0) {
    if (bit != 0) {
      uint32_t marks = Word(kCidMarkBits) + 1;
      SetWord(kCidMarkBits, marks);
      if (marks >= kMarkBitsInMessage) {
        Fail(kMarksInMessage);
        return false;
      }
      return true;
    }
    SetByte(kCidSeeking, 0);
    SetByte(kCidMessage + index, 0);
    SetByte(kCidBits, 0);
    return true;
  }
  uint8_t count = Byte(kCidBits);
  SetByte(kCidMessage + index, uint8_t(MessageByte(index) | (bit << count)));
  SetByte(kCidBits, ++count);
  if (count == 8) {
    SetHalf(kCidSum, uint16_t(Half(kCidSum) + MessageByte(index)));
    SetWord(kCidCounter, index + 1);
    SetWord(kCidMarkBits, 0);
    SetByte(kCidSeeking, 1);
    // The buffer is full: nothing more may be written into it.
    if (index + 1 >= kFull) return false;
  }
  return true;
}

// Eight line bits complete one character at most, since each needs a start bit and eight data
// bits. The test for the exact end, made once per line byte, therefore cannot step over it.
void TakeMessageByte(uint8_t b) {
  for (uint32_t i = 0; i < 8; ++i) {
    if (!TakeBit((b >> i) & 1)) break;
  }
  if (Byte(kCidState) != kMessageState) return;
  uint32_t index = Word(kCidCounter);
  // The longest length that fits is 75, which ends at index 78. With 76 the index would have to
  // reach 79, and the message fails here before its end is tested.
  if (index >= kFull) {
    Fail(kBadLength);
    return;
  }
  // Type, length and sum add 3 to the payload, so a payload of 8 is complete at index 11.
  if (index < 3 || index != uint32_t(MessageByte(1)) + 3) return;
  uint16_t sum = Half(kCidSum);
  if ((sum & 0xFF) != 0) {
    Fail(kBadSum, sum);
    return;
  }
  // Bits left over in the same line byte may already have begun another character at this place;
  // the zero overwrites it.
  SetByte(kCidMessage + index, 0);
  SetByte(kCidState, kDoneState);
  CallSlot<void()>(Slot::CallerIDPartition);
}

void TakeByte(uint8_t b) {
  switch (Byte(kCidState)) {
    case kSeizureState:
      if (b == 0x55 || b == 0xAA) {
        SetWord(kCidCounter, Word(kCidCounter) + 1);
        return;
      }
      // The byte that breaks the seizure can hold both alternating and mark bits, so it counts for
      // neither. A run of fewer than 20 bytes just starts the count again, without an error.
      if (Word(kCidCounter) >= kSeizureBytes) {
        Report(kSeizure, Word(kCidCounter));
        SetByte(kCidState, kMarkState);
      }
      SetWord(kCidCounter, 0);
      return;
    case kMarkState:
      if (b == 0xFF) {
        SetWord(kCidCounter, Word(kCidCounter) + 1);
        return;
      }
      if (Word(kCidCounter) < kMarkBytes) {
        Fail(kShortMark);
        return;
      }
      Report(kMark, Word(kCidCounter));
      SetByte(kCidState, kMessageState);
      SetWord(kCidCounter, 0);
      SetWord(kCidMarkBits, 0);
      SetHalf(kCidSum, 0);
      SetByte(kCidSeeking, 1);
      SetByte(kCidMessage + 1, uint8_t(kCidMessageBytes));
      // The byte that ends the mark already holds a zero, the start bit, and perhaps data bits, so
      // it must be decoded too. 0x47, for one, is three marks, the start bit and the low four bits
      // of 0x04.
      TakeMessageByte(b);
      return;
    case kMessageState:
      TakeMessageByte(b);
      return;
    default:
      return;
  }
}

// A parameter walk of a multiple message: whether every parameter lies
// inside the message, before anything is reported.
bool ParametersFit(uint32_t end) {
  uint32_t at = 2;
  while (at < end) {
    // With length 10 the end is 12: a first parameter of size 8 ends exactly there and fits, one
    // of size 9 does not. A type without its size byte fails the first test.
    if (at + 2 > end || at + 2 + MessageByte(at + 1) > end) return false;
    at += 2 + MessageByte(at + 1);
  }
  return true;
}

void PartitionSingle(uint32_t length) {
  if (length < kTimeLength) {
    Fail(kBadLength);
    return;
  }
  Report(kTime, kCidMessage + 2);
  uint32_t number = 2 + kTimeLength;
  uint32_t numberLength = length - kTimeLength;
  // An empty number leaves this at 0 and is reported as a text of length 0; the byte at that place
  // would be the sum.
  char first = numberLength != 0 ? char(MessageByte(number)) : 0;
  if (first == 'P' || first == 'O') {
    ReportAbsence(kNumber, first == 'O');
  } else {
    ReportText(kNumber, numberLength, kCidMessage + number);
  }
  Report(kMessageDone);
}

void PartitionMultiple(uint32_t length) {
  uint32_t end = 2 + length;
  if (!ParametersFit(end)) {
    Fail(kBadLength);
    return;
  }
  for (uint32_t at = 2; at < end; at += 2 + MessageByte(at + 1)) {
    uint8_t type = MessageByte(at);
    uint32_t size = MessageByte(at + 1);
    uint32_t data = kCidMessage + at + 2;
    bool outOfArea = size != 0 && MessageByte(at + 2) == 'O';
    switch (type) {
      case 1:
        Report(kTime, data);
        break;
      case 3:
        ReportText(kNumber, size, data);
        break;
      case 4:
        ReportAbsence(kNumber, outOfArea);
        break;
      case 7:
        ReportText(kName, size, data);
        break;
      case 8:
        ReportAbsence(kName, outOfArea);
        break;
      default:
        break;
    }
  }
  Report(kMessageDone);
}

void WriteText(uint32_t offset, const char* text) {
  uint32_t i = 0;
  do {
    SetByte(offset + i, uint8_t(text[i]));
  } while (text[i++] != 0);
}
}  // namespace

int32_t CallerIDInit(uint32_t direction, uint32_t rxDataHandler, uint32_t txDataHandler, uint32_t statusHandler) {
  CallSlot<FskInitRoutine>(Slot::FskDataPumpInit, direction, kBellChannel, static_cast<const uint8_t*>(nullptr),
                           SlotWord(Slot::CallerIDDataHandler), txDataHandler, statusHandler, 1u);
  SetWord(kCidRxDataHandler, rxDataHandler);
  SetWord(kCidTxDataHandler, txDataHandler);
  SetWord(kCidStatusHandler, statusHandler);
  SetByte(kCidState, kSeizureState);
  SetWord(kCidCounter, 0);
  SetWord(kCidMarkBits, 0);
  SetHalf(kCidSum, 0);
  SetByte(kCidBits, 0);
  SetByte(kCidSeeking, 0);
  for (uint32_t i = 0; i < kCidMessageBytes + 1; ++i) SetByte(kCidMessage + i, 0);
  // Reports name a text by its block offset, so the two fixed texts are copied into the block as
  // well.
  WriteText(kCidPrivateText, kPrivate);
  WriteText(kCidOutOfAreaText, kOutOfArea);
  return 1;
}

int32_t CallerIDDataHandler(int32_t count, uint8_t* bytes) {
  for (int32_t done = 0; done < count;) {
    // The decoder reads its own copy, whatever the client does with them.
    uint8_t copy[kChunk];
    uint32_t n = uint32_t(count - done) < kChunk ? uint32_t(count - done) : kChunk;
    for (uint32_t i = 0; i < n; ++i) copy[i] = bytes[done + i];
    CallRoutine<DataHandler>(Word(kCidRxDataHandler), int32_t(n), bytes + done);
    for (uint32_t i = 0; i < n; ++i) TakeByte(copy[i]);
    done += int32_t(n);
  }
  return count;
}

void CallerIDPartition() {
  uint8_t type = MessageByte(0);
  uint32_t length = MessageByte(1);
  if (type == kSingleMessage) {
    PartitionSingle(length);
  } else if (type == kMultipleMessage) {
    PartitionMultiple(length);
  } else {
    Fail(kBadType, type);
  }
}
