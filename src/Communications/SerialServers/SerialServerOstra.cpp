/*
 * Drives the two UARTs of the system controller for the serial servers: it sets up and releases a
 * port, programs rate and format, and moves single bytes between the hold registers and the device
 * level. The port methods work from the server object, while the interrupt handlers have no object
 * and reach the device level's shared storage by port number. Set-up therefore installs handlers
 * before the device level makes its storage, and release silences the port before that storage
 * goes. After the first byte of a write, each transmit interrupt fetches the next one until the
 * device level has no more.
 */
#include "Communications/SerialServers/SerialServerOstra.h"

#include "Communications/SerialServers/SerialServersCodeWords.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace uart_registers;
namespace words = serial_server_code_words;

// These five words follow the order of kHandlers, which is installed from the same first word;
// moving an entry there would connect an interrupt to the wrong routine.
constexpr CodeWord kUartARxCode = words::kSerialInterruptHandlersFirst;
constexpr CodeWord kUartATxCode = words::kSerialInterruptHandlersFirst + 1;
constexpr CodeWord kUartBRxCode = words::kSerialInterruptHandlersFirst + 2;
constexpr CodeWord kUartBTxCode = words::kSerialInterruptHandlersFirst + 3;
constexpr CodeWord kNilHandlerCode = words::kSerialInterruptHandlersFirst + 4;

// 0 for UART A, 1 for UART B: the index into the bit tables.
uint32_t Side(RAMReference self) { return SerialField(self, serial_server_fields::kPortIndex) == 0 ? 0 : 1; }

// A read-modify-write of a register, in supervisor mode.
void Modify(uint32_t offset, uint32_t clear, uint32_t set) {
  // Clearing comes before setting, so a bit named in both masks ends up set. The mode is not
  // switched here: the port methods hold a Supervisor around the call.
  WriteUartRegister(offset, (ReadUartRegister(offset) & ~clear) | set);
}

// Holds supervisor mode for a scope and puts back the mode found on entry, also on an early
// return.
struct Supervisor {
  Supervisor() : mode(SetSupervisorMode()) {}
  ~Supervisor() { RestoreMode(mode); }
  ProcessorModeBits mode;
};

void Install(uint32_t interrupt, CodeWord code) { ExceptionServer::RegisterHandler(interrupt, code, 0); }

// `side` picks the register bits, `port` the storage record. SerialTxByte answers a signed word,
// so a data byte 0xFF (255) stays distinct from the end mark -1.
void ServeTransmit(uint32_t side, uint32_t port) {
  // The pending bit goes before the next byte is stored; cleared afterwards, it could wipe out the
  // interrupt of that very byte and the write would stall.
  WriteUartRegister(kInterrupt2, kTransmitBit[side]);
  const int32_t byte = SerialTxByte(port);
  if (byte >= 0)
    WriteUartRegister((side == 0 ? kUartA : kUartB) + kHold, uint32_t(byte));
  else
    Modify(kInterrupt2Enable, kTransmitBit[side], 0);
}

// Takes one byte per interrupt; reading the hold register gives the received byte, writing it
// sends one.
void ServeReceive(uint32_t side, uint32_t port) {
  WriteUartRegister(kInterrupt2, kReceiveBit[side]);
  const uint8_t byte = uint8_t(ReadUartRegister((side == 0 ? kUartA : kUartB) + kHold));
  const FlowControlAction action = SerialRxData(port, &byte, 1);
  // An XOFF only masks the transmit interrupt, so a write under way keeps its request and goes on
  // after XON. Unlike EnableTransmitter, this leaves the pending bit alone, so an interrupt
  // latched in the meantime can restart the sending.
  if (action == kEnableTransmitter) Modify(kInterrupt2Enable, 0, kTransmitBit[side]);
  if (action == kDisableTransmitter) Modify(kInterrupt2Enable, kTransmitBit[side], 0);
}

}  // namespace

namespace serial_handler_codes {
CodeWord UartARx() { return kUartARxCode; }
CodeWord UartATx() { return kUartATxCode; }
CodeWord UartBRx() { return kUartBRxCode; }
CodeWord UartBTx() { return kUartBTxCode; }
CodeWord Nil() { return kNilHandlerCode; }
}  // namespace serial_handler_codes

uint32_t ReadUartRegister(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void WriteUartRegister(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}

uint32_t UartOf(RAMReference self) { return Side(self) == 0 ? kUartA : kUartB; }

void UartARxInterruptHandler(uint32_t) { ServeReceive(0, 0); }
void UartATxInterruptHandler(uint32_t) { ServeTransmit(0, 0); }
// Port B uses 1 for the bit tables but kInfraredPortIndex for the storage; the handler's parameter
// is ignored, and Install registers it as 0.
void UartBRxInterruptHandler(uint32_t) { ServeReceive(1, kInfraredPortIndex); }
void UartBTxInterruptHandler(uint32_t) { ServeTransmit(1, kInfraredPortIndex); }
// Takes the place of a released port's handlers, so a late interrupt does not go looking for
// storage.
void NilHandler(uint32_t) {}

// Neither interrupt is enabled here; that is left to EnableReceiver and EnableTransmitter. The
// answer is the device level's.
bool SerialServerOstra_InitHardware(RAMReference self) {
  {
    const Supervisor supervisor;
    if (Side(self) == 0) {
      Install(kUartAReceiveInterrupt, kUartARxCode);
      Install(kUartATransmitInterrupt, kUartATxCode);
      // The low byte 0x2F of the mask keeps the enable and format bits (1, 2, 4, 8, 0x20); the
      // pulsed bits 0x1C0 are dropped.
      WriteUartRegister(kUartA + kControl1, ReadUartRegister(kUartA + kControl1) & 0xFFFF2C2F);
      Modify(kUartA + kControl1, 0, kEnable);
      // 0x84000000 is port A's receive bit 0x80000000 plus its transmit bit 0x04000000: anything
      // pending from before is discarded.
      WriteUartRegister(kInterrupt2, 0x84000000);
      Modify(kInterrupt6Enable, kMonitorOwnsPortA, 0);
    } else {
      Install(kUartBReceiveInterrupt, kUartBRxCode);
      Install(kUartBTransmitInterrupt, kUartBTxCode);
      // A whole write, not a modify: port B starts with 8 data bits, no parity and 1 stop bit,
      // whatever format it had.
      WriteUartRegister(kUartB + kControl1, 0x40);
      Modify(kUartB + kControl1, 0, kEnable);
      WriteUartRegister(kInterrupt2, 0x00210000);
    }
  }
  return SerialServerDevice_InitHardware(self);
}

void SerialServerOstra_ReleaseHardware(RAMReference self) {
  {
    const Supervisor supervisor;
    if (Side(self) == 0) {
      // The mask clears both of port A's enable bits (0x80000000 and 0x04000000) first, so its
      // interrupts are quiet while UART and handlers are taken down.
      WriteUartRegister(kInterrupt2Enable, ReadUartRegister(kInterrupt2Enable) & 0x7BFFFFFF);
      Modify(kUartA + kControl1, kEnable, 0);
      Install(kUartAReceiveInterrupt, kNilHandlerCode);
      Install(kUartATransmitInterrupt, kNilHandlerCode);
      WriteUartRegister(kInterrupt2, 0x90000000);
      Modify(kInterrupt6Enable, 0, kMonitorOwnsPortA);
    } else {
      WriteUartRegister(kInterrupt2Enable, ReadUartRegister(kInterrupt2Enable) & 0xFFDEFFFF);
      Modify(kUartB + kControl1, kEnable, 0);
      Install(kUartBReceiveInterrupt, kNilHandlerCode);
      Install(kUartBTransmitInterrupt, kNilHandlerCode);
    }
  }
  // Last, because the real handlers use the storage the device level gives up.
  SerialServerDevice_ReleaseHardware(self);
}

void SerialServerOstra_SetBitRate(RAMReference self, uint32_t rate) {
  // 0 would divide by zero and a rate above the highest one wraps to
  // 0xFFFFFFFF: neither is a rate the UART can run at.
  if (rate == 0 || rate > kHighestRate) return;
  {
    const Supervisor supervisor;
    // 9600 gives 230400 / 9600 - 1 = 23, and 230400 gives 0. The division truncates: 100000 gives
    // 1, the same divisor as 115200, yet the rate stored below is the one asked for.
    WriteUartRegister(UartOf(self) + kControl2, kHighestRate / rate - 1);
  }
  SerialServerDevice_SetBitRate(self, rate);
}

uint32_t SerialServerOstra_SerialDataFormat(RAMReference self) {
  const uint32_t control = ReadUartRegister(UartOf(self) + kControl1);
  uint32_t format = (control & kSevenDataBits) != 0 ? kSerial7DataBits : kSerial8DataBits;
  if ((control & kParityOn) == 0)
    format |= kSerialNoParity;
  else
    format |= (control & kEvenParity) != 0 ? kSerialEvenParity : kSerialOddParity;
  format |= (control & kTwoStopBits) != 0 ? kSerial2StopBits : kSerial1StopBit;
  return format;
}

void SerialServerOstra_SetSerialDataFormat(RAMReference self, uint32_t format) {
  const Supervisor supervisor;
  const uint32_t offset = UartOf(self) + kControl1;
  // Only the four format bits are replaced, in one write at the end, so enable and pulsed bits
  // survive. Seven data bits, even parity and two stop bits add 8 + 2 + 4 + 0x20 = 0x2E.
  uint32_t control = ReadUartRegister(offset) & ~(kSevenDataBits | kParityOn | kEvenParity | kTwoStopBits);
  if ((format & kSerial7DataBits) != 0) control |= kSevenDataBits;
  // Parity is on unless the format says no parity, and odd unless it says even; a format of 0 thus
  // means odd parity.
  if ((format & kSerialNoParity) == 0) {
    control |= kParityOn;
    if ((format & kSerialEvenParity) != 0) control |= kEvenParity;
  }
  if ((format & kSerial2StopBits) != 0) control |= kTwoStopBits;
  WriteUartRegister(offset, control);
}

void SerialServerOstra_EnableTransmitter(RAMReference self, bool on) {
  const Supervisor supervisor;
  const uint32_t side = Side(self);
  // In pulsed mode port B works one way at a time: switching the transmitter on swaps the receive
  // bit 0x40 for the transmit bit 0x80, and switching it off swaps them back.
  if (side == 1 && (ReadUartRegister(kUartB + kControl1) & 0x300) != 0) {
    if (on)
      Modify(kUartB + kControl1, kPulsedReceive, kPulsedTransmit);
    else
      Modify(kUartB + kControl1, kPulsedTransmit, kPulsedReceive);
  }
  // A leftover transmit interrupt would otherwise fire at once and ask for a byte too early.
  WriteUartRegister(kInterrupt2, kTransmitBit[side]);
  Modify(kInterrupt2Enable, on ? 0 : kTransmitBit[side], on ? kTransmitBit[side] : 0);
}

void SerialServerOstra_EnableReceiver(RAMReference self, bool on) {
  const Supervisor supervisor;
  const uint32_t bit = kReceiveBit[Side(self)];
  // The pending bit is not cleared, so a byte that arrived while the receiver was off can still
  // raise its interrupt.
  Modify(kInterrupt2Enable, on ? 0 : bit, on ? bit : 0);
}

void SerialServerOstra_WriteFirstChar(RAMReference self, uint8_t byte) {
  const Supervisor supervisor;
  WriteUartRegister(UartOf(self) + kHold, byte);
}

bool SerialServerOstra_PulsedMode(RAMReference self) {
  return (ReadUartRegister(UartOf(self) + kControl1) & kPulsedReadBack) != 0;
}

void SerialServerOstra_SetPulsedMode(RAMReference self, bool on) {
  const Supervisor supervisor;
  // Switching on sets both direction bits as well; EnableTransmitter later leaves just one of
  // them.
  Modify(UartOf(self) + kControl1, on ? 0 : kPulsedBits, on ? kPulsedBits : 0);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Only the low byte of the word counts as the boolean: 0x100 is false, 0x101 true.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }

// Fits a handler to the native routine signature; the handler's parameter arrives where the other
// routines take the object.
template <void (*F)(uint32_t)>
ArgumentWord Handler(ArgumentWord parameter, A, uint32_t) {
  F(uint32_t(parameter));
  return 0;
}

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SerialServerOstra_ReleaseHardware(Ref(s));
       return 0;
     },
     "SerialServerOstra_ReleaseHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SerialServerOstra_InitHardware(Ref(s)) ? 1 : 0; },
     "SerialServerOstra_InitHardware"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerOstra_SetBitRate(Ref(s), W(a.words[0]));
       return 0;
     },
     "SerialServerOstra_SetBitRate"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SerialServerOstra_SerialDataFormat(Ref(s)); },
     "SerialServerOstra_SerialDataFormat"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerOstra_SetSerialDataFormat(Ref(s), W(a.words[0]));
       return 0;
     },
     "SerialServerOstra_SetSerialDataFormat"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "SerialServerOstra_SendBreak"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerOstra_EnableTransmitter(Ref(s), B(a.words[0]));
       return 0;
     },
     "SerialServerOstra_EnableTransmitter"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerOstra_EnableReceiver(Ref(s), B(a.words[0]));
       return 0;
     },
     "SerialServerOstra_EnableReceiver"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerOstra_WriteFirstChar(Ref(s), uint8_t(a.words[0]));
       return 0;
     },
     "SerialServerOstra_WriteFirstChar"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SerialServerOstra_PulsedMode(Ref(s)) ? 1 : 0; },
     "SerialServerOstra_PulsedMode"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerOstra_SetPulsedMode(Ref(s), B(a.words[0]));
       return 0;
     },
     "SerialServerOstra_SetPulsedMode"},
};

const NamedRoutine kHandlers[] = {
    {&Handler<UartARxInterruptHandler>, "UartARxInterruptHandler"},
    {&Handler<UartATxInterruptHandler>, "UartATxInterruptHandler"},
    {&Handler<UartBRxInterruptHandler>, "UartBRxInterruptHandler"},
    {&Handler<UartBTxInterruptHandler>, "UartBTxInterruptHandler"},
    {&Handler<NilHandler>, "NilHandler"},
};

}  // namespace

void InstallSerialServerOstraRoutines() {
  InstallNamedRoutines(kRoutines, words::kSerialServerOstraFirst);
  InstallNamedRoutines(kHandlers, words::kSerialInterruptHandlersFirst);
}
