/*
 * Sends and receives fax data through a modem in fax class 1, where each transmission or reception
 * starts with an AT command and the data is framed by DLE bytes. InitFax must succeed first: it
 * sets fax mode, and without that mode the other fax operations return at once. Senders double
 * each DLE and close with DLE ETX, and the frame receiver reverses this. Commands and result codes
 * go through the helpers of HardwareModem, whose shared state tells the receiver when dialing has
 * already opened the first frame.
 */
#include "Environments/Windows/HardwareModemFax.h"

#include <algorithm>

#include "Communications/Modems/Modem.h"
#include "Environments/Windows/HardwareModem.h"
#include "Environments/Windows/HostLinePoll.h"
#include "Environments/Windows/WindowsCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "SystemNumbers.h"

namespace {

constexpr uint32_t kResultWait = 2000;
constexpr uint32_t kFrameConnectWait = 4000;
constexpr uint32_t kFirstFrameByteWait = 3000;
constexpr uint32_t kFrameByteWait = 500;
constexpr uint32_t kFrameEndWait = 1000;
constexpr uint32_t kCancelWait = 500;
constexpr int16_t kOK = 0;
constexpr int16_t kConnect = 1;
constexpr int16_t kError = 4;

bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
bool InFaxMode(RAMReference self) { return B(Send(self, operation_FaxMode)); }
void SetFlowControl(RAMReference self, uint32_t value) { Send(self, operation_SetFlowControl, Arguments(value)); }

void WriteBytes(RAMReference self, const uint8_t* bytes, uint32_t count) {
  // An empty piece is not sent to the target at all, so callers need not test for one.
  if (count == 0) return;
  Send(HardwareModem_Target(self), operation_Write, Arguments(HostWord(bytes), count));
}

// Each piece ends with a DLE and the next begins with it again, so every
// DLE goes out twice without copying the data.
void WriteDoubled(RAMReference self, const uint8_t* bytes, uint32_t count) {
  uint32_t start = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (bytes[i] != kFaxDLE) continue;
    // For the bytes A, DLE, B this writes "A DLE", and the last write below sends "DLE B", so the
    // line carries A, DLE, DLE, B. The piece includes the DLE, and setting start to i rather than
    // i + 1 makes the next piece repeat it.
    WriteBytes(self, bytes + start, i + 1 - start);
    start = i;
  }
  WriteBytes(self, bytes + start, count - start);
}

// A single DLE followed by ETX marks the end of the data. It can't be mistaken for content,
// because WriteDoubled never lets a DLE of the data go out alone.
void WriteEnd(RAMReference self) {
  const uint8_t end[2] = {kFaxDLE, kFaxETX};
  WriteBytes(self, end, 2);
}

// The result, noted when it is not the one expected.
bool Expect(RAMReference self, uint32_t timeout, int16_t expected) {
  const int16_t result = HardwareModem_Result(self, timeout);
  if (result == expected) return true;
  DebugWarning("Bad Hayes result: got %d, expected %d.", int(result), int(expected));
  return false;
}

}  // namespace

// The number after "=" selects the modulation and speed of the page data. Any code not listed, 0
// included, falls back to the slowest, 24.
const char* FaxTransmitCommand(uint32_t rateCode) {
  switch (rateCode) {
    case 0x40000: return "AT+FTM=96\r";
    case 0x80000: return "AT+FTM=48\r";
    case 0xC0000: return "AT+FTM=72\r";
    default: return "AT+FTM=24\r";
  }
}

bool HardwareModem_InitFax(RAMReference self, const std::string& classCommand) {
  // Asked first, so a modem without fax leaves the port's settings untouched. A later refusal of
  // the class command returns false with the new rate and format still set.
  if (!B(Send(self, operation_FaxCapable))) return false;
  Send(self, operation_SetBitRate, Arguments(19200u));
  Send(self, operation_SetSerialDataFormat, Arguments(0x218u));
  SetFlowControl(self, 0);
  Send(self, operation_EnterCommandMode);
  Send(self, operation_SetSaneState);
  HardwareModem_Command(self, classCommand);
  if (HardwareModem_Result(self, kResultWait) != kOK) return false;
  // Set only after the modem has accepted the class command, since this mode is what opens the
  // other fax operations.
  Send(self, operation_SetFaxMode, Arguments(1u));
  return true;
}

void HardwareModem_SendFaxImageData(RAMReference self, const uint8_t* data, uint32_t count, uint32_t flags,
                                    uint32_t rateCode) {
  if (!InFaxMode(self)) return;
  // A page may come in several calls: the first block starts the transmission, the last one ends
  // it, and blocks between them carry only data. One block can have both flags.
  if ((flags & kFaxFirstBlock) != 0) {
    HardwareModem_Command(self, FaxTransmitCommand(rateCode));
    Expect(self, kResultWait, kConnect);
    // Flow control is on only while page data streams. It goes off again after the last block, so
    // that commands and replies pass without it.
    SetFlowControl(self, 1);
  }
  WriteDoubled(self, data, count);
  if ((flags & kFaxLastBlock) != 0) {
    WriteEnd(self);
    Expect(self, kResultWait, kOK);
    SetFlowControl(self, 0);
  }
}

// Returns 0 when the frame went out and 1 on failure, the reverse of the usual truth value.
// Outside fax mode it reports failure without sending anything.
uint8_t HardwareModem_SendFaxHDLCFrame(RAMReference self, const uint8_t* frame, uint32_t count, uint32_t flags) {
  if (!InFaxMode(self)) return 1;
  if ((flags & kFaxFirstBlock) != 0) {
    SetFlowControl(self, 0);
    HardwareModem_Command(self, "AT+FTH=3\r");
  }
  // Every frame waits for its own CONNECT, but only the first block sends the command for it.
  int16_t result = HardwareModem_Result(self, kFrameConnectWait);
  // An OK may still be waiting ahead of the CONNECT, so one is passed over and the next result
  // read; a second OK counts as a failure.
  if (result == kOK) result = HardwareModem_Result(self, kResultWait);
  if (result != kConnect) {
    DebugWarning("Bad Hayes result: got %d, expected %d.", int(result), int(kConnect));
    return 1;
  }
  WriteDoubled(self, frame, count);
  WriteEnd(self);
  // An OK is expected only after the last frame; after an earlier one the next call reads the
  // modem's answer.
  if ((flags & kFaxLastBlock) != 0 && !Expect(self, kResultWait, kOK)) return 1;
  return 0;
}

// Gives 0 to 255 for a byte and -1 when the time runs out; the 16-bit result keeps a received 0xFF
// apart from that. Pending input is looked at before the clock, so a wait of 0 still returns a
// byte that is already there.
int16_t HardwareModem_ReadModemByte(RAMReference self, uint32_t milliseconds) {
  const RAMReference target = HardwareModem_Target(self);
  const uint32_t start = Now();
  while ((uint32_t(Send(target, operation_CountReadPending)) & 0xFFFF) == 0) {
    if (Now() - start >= milliseconds) return -1;
    // Lets the host line advance while waiting, instead of spinning on the count alone.
    PassLineIdleTime();
  }
  uint8_t byte = 0;
  Send(target, operation_Read, Arguments(HostWord(&byte), 1u));
  return byte;
}

uint32_t HardwareModem_ReceiveFaxHDLCFrame(RAMReference self, uint8_t* buffer, uint32_t timeout) {
  if (!InFaxMode(self)) return 0;
  HardwareModemState& state = TheHardwareModemState();
  // The flag holds for one frame: it is cleared on use, and the next call asks for its frame with
  // the command again.
  if (state.faxFrameConnected) {
    state.faxFrameConnected = false;
  } else {
    HardwareModem_Command(self, "AT+FRH=3\r");
    // The wait is a 16-bit count of milliseconds: a longer one is the
    // longest it can be, never its low half.
    const uint32_t wait = std::min<uint32_t>(timeout, 0xFFFF);
    int16_t result = HardwareModem_Result(self, wait);
    // Each of the two reads has the full wait, so a call can take up to twice the timeout before
    // it gives up.
    if (result == kOK) result = HardwareModem_Result(self, wait);
    if (result != kConnect) {
      DebugWarning("Bad Hayes result: got %d, expected %d.", int(result), int(kConnect));
      // A character sent during reception makes a class 1 modem abandon it. The reply is read and
      // dropped so that it does not answer the next command.
      const uint8_t cr = 13;
      WriteBytes(self, &cr, 1);
      HardwareModem_Result(self, kCancelWait);
      return 0;
    }
  }
  uint32_t length = 0;
  const int16_t first = HardwareModem_ReadModemByte(self, kFirstFrameByteWait);
  buffer[length++] = uint8_t(first);
  if (first >= 0) {
    // The buffer must have room for kFaxFrameCapacity bytes, whatever the frame's real length;
    // reading stops there, at DLE ETX, or when a byte is late.
    while (length < kFaxFrameCapacity) {
      const int16_t byte = HardwareModem_ReadModemByte(self, kFrameByteWait);
      if (byte < 0) break;
      if (byte != kFaxDLE) {
        buffer[length++] = uint8_t(byte);
        continue;
      }
      const int16_t next = HardwareModem_ReadModemByte(self, kFrameByteWait);
      if (next < 0 || next == kFaxETX) break;
      // After a DLE, a second one stands for a single DLE of data, so DLE DLE stores one byte. Any
      // other byte but ETX is kept together with its DLE, if there is still room for both.
      buffer[length++] = kFaxDLE;
      if (next != kFaxDLE && length < kFaxFrameCapacity) buffer[length++] = uint8_t(next);
    }
  }
  const int16_t result = HardwareModem_Result(self, kFrameEndWait);
  if (result == kOK) return length;
  // The modem's ERROR is only logged, and the bytes read so far are still returned. Any other
  // result, a timeout included, discards the frame by returning 0.
  if (result == kError) {
    DebugWarning("Warning: hdlc error. Supra?");
    return length;
  }
  DebugWarning("Error, unable to read HDLC frame (%d)", int(result));
  return 0;
}

void HardwareModem_WaitForSilence(RAMReference self, uint32_t milliseconds) {
  if (!InFaxMode(self)) return;
  // The command counts in units of 10 ms and takes one digit here, so the argument must lie
  // between 10 and 99. The remainder is dropped: 75 ms becomes "AT+FTS=7\r".
  const uint32_t time = milliseconds / 10;
  TAVEL_CHECK_TEXT(time > 0 && time < 10, "((time > 0) && (time < 10))");
  HardwareModem_Command(self, "AT+FTS=" + std::to_string(time) + "\r");
  Expect(self, kResultWait, kOK);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

uint8_t* Bytes(ArgumentWord word) { return reinterpret_cast<uint8_t*>(word); }
ArgumentWord Nothing(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }

// The wrappers pass buffers as host addresses and counts as plain words. The two image reception
// entries do nothing and answer 0.
const NamedRoutine kRoutines[] = {
    {&Nothing, "HardwareModem_StartFaxReceiveImage"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Besides choosing class 1, this has the modem hang up when DTR drops (&D2) and sets the S7
       // wait for a carrier to 60 seconds.
       return HardwareModem_InitFax(Ref(s), "AT&D2S7=60S17=250+FCLASS=1\r") ? 1 : 0;
     },
     "HardwareModem_InitFax"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HardwareModem_SendFaxImageData(Ref(s), Bytes(a.words[0]), W(a.words[1]), W(a.words[2]), W(a.words[3]));
       return 0;
     },
     "HardwareModem_SendFaxImageData"},
    {&Nothing, "HardwareModem_ReceiveFaxImageData"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HardwareModem_SendFaxHDLCFrame(Ref(s), Bytes(a.words[0]), W(a.words[1]), W(a.words[2]));
     },
     "HardwareModem_SendFaxHDLCFrame"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HardwareModem_ReceiveFaxHDLCFrame(Ref(s), Bytes(a.words[0]), W(a.words[1]));
     },
     "HardwareModem_ReceiveFaxHDLCFrame"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HardwareModem_WaitForSilence(Ref(s), W(a.words[0]));
       return 0;
     },
     "HardwareModem_WaitForSilence"},
};

}  // namespace

void InstallHardwareModemFaxRoutines() {
  InstallNamedRoutines(kRoutines, SystemRoutineCode::kHardwareModemFaxFirst);
}
