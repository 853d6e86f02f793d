/*
 * Runs one bus command at a time on the controller's registers. SetOBusCommandTypeAndSpeed gives a
 * command its type and rates, which IssueOrvikBusCommand needs when it sends the frame, sets the
 * dispatch mode and enables the interrupt that will end the command. HandlerOrvikBusCommandDone
 * then collects received data, acknowledges, completes the command and calls the dispatcher.
 * Receive errors and timeouts lead to OrvikBusError, which shuts the module down and fails the
 * outstanding commands. Handlers and issuing code share the current command and the dispatch mode
 * through Globals().
 */
#include "Hardware/OrvikBus/OrvikBusOstra.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/OrvikBus/OrvikBusCodeWords.h"
#include "Hardware/OrvikBus/OrvikBusProtocol.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/OrvikBusInterface.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"

namespace orvik_bus {

namespace {

namespace reg = Board::obus_register;
namespace cw = orvik_bus_code_words;

constexpr uint32_t kInterrupt2 = Board::kInterrupt2Register;
constexpr uint32_t kInterrupt2Enable = OstraRegister::kInterrupt2Enable;

constexpr uint32_t kSendFrame = 0x8A1;
constexpr uint32_t kSendWideFrame = 0x8A3;
constexpr uint32_t kReceiveShort = 0x8A9;
constexpr uint32_t kReceiveWord = 0x8AB;
constexpr uint32_t kReceiveDMA = 0x108AB;
constexpr uint32_t kSendDataWord = 0xAA3;
constexpr uint32_t kAcknowledgeRate = 0x01010000;

constexpr uint32_t kBusClockBit = 1u << 17;
constexpr uint32_t kRequestLineBits = 0xC;
constexpr uint32_t kBusyBit = 1u << 31;
constexpr uint32_t kEnableBit = 1u << 0;
constexpr uint32_t kFrameReadyBit = 1u << 11;
constexpr uint32_t kDMADoneBit = 1u << 5;
constexpr uint32_t kReceiveErrorBit = 1u << 7;
constexpr uint32_t kWordDoneBit = 1u << 9;
constexpr uint32_t kReceiveBits = (1u << 6) | kReceiveErrorBit;
constexpr uint32_t kStartTransmitDMABit = 1u << 15;
constexpr uint32_t kUartEnableBit = 1u << 0;
constexpr uint32_t kUartReleasePinsBit = 1u << 6;

Board::Address At(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }
uint32_t Get(uint32_t offset) { return Board::LoadRegister(At(offset)); }
void Put(uint32_t offset, uint32_t value) { Board::StoreRegister(At(offset), value); }
// Clears before it sets, so a bit named in both masks ends up set: 0x0F with set 0x10 and clear
// 0x03 becomes 0x1C.
void Change(uint32_t offset, uint32_t set, uint32_t clear) { Put(offset, (Get(offset) & ~clear) | set); }

// Reads until the bits of the register are as wanted, at most `reads`
// times; the answer says whether they got there.
bool WaitFor(uint32_t offset, uint32_t bits, bool set, uint32_t reads) {
  // The limit counts register reads, not time, so the loop ends even if the hardware never
  // responds. Of the callers here, only the send path of HandlerOrvikBusCommandDone looks at the
  // answer.
  for (uint32_t i = 0; i < reads; ++i)
    if (((Get(offset) & bits) != 0) == set) return true;
  return false;
}

// Runs the body with the processor in supervisor mode.
template <class Body>
auto Supervised(Body body) {
  // The destructor restores the former mode on every return from the body, early ones included.
  struct Bracket {
    ProcessorModeBits mode = SetSupervisorMode();
    ~Bracket() { RestoreMode(mode); }
  } bracket;
  return body();
}

void SetDMA(CommandView c) {
  Put(reg::kDMAStartAddr, c.Buffer().Value());
  // The length register takes the count less 4, rounded down to a multiple of 4: 64 bytes are
  // written as 60. Callers come here only with 5 bytes or more, so the subtraction cannot wrap.
  Put(reg::kDMALength, (c.TotalCount() - 4) & 0xFFFFC);
}

void SendAcknowledgement(uint8_t periph) {
  // This mask has the frame-ready, word-done and DMA-done bits but not kReceiveErrorBit, so the
  // done handler can still test for a receive error after the acknowledgement.
  Put(kInterrupt2, 0xB70);
  DisableOrvikBus();
  // Written while the module is disabled; the acknowledgement goes at this fixed rate, not at that
  // of the command just ended.
  Put(reg::kControl2, kAcknowledgeRate);
  SendOrvikBusCommand(OrvikBusFrame(periph, kAcknowledgeCommand), kSendFrame);
}

}  // namespace

uint16_t OrvikBusFrame(uint8_t periph, uint8_t command) {
  // The peripheral number wraps at 8, but the command indexes its table directly and must be a
  // number the table holds.
  return uint16_t(kAddressAndParityTable[periph & 7] ^ kOrvikBusCommandTable[command]);
}

void RegisterOrvikBusInterruptHandlers() {
  for (uint32_t entry : kRequestLineEntries) ExceptionServer::RegisterHandler(entry, cw::kHandlerOrvikBusOBReqLine, 0);
  for (uint32_t entry : kErrorEntries) ExceptionServer::RegisterHandler(entry, cw::kHandlerOrvikBusTxRxError, 0);
  for (uint32_t entry : kDoneEntries) ExceptionServer::RegisterHandler(entry, cw::kHandlerOrvikBusCommandDone, 0);
}

void DisableOrvikBusInterruptsAndModule() {
  Supervised([] {
    // 0xFFC includes the request line's bits (0xC), so after this call a peripheral's request
    // raises no interrupt until EnableOBReqLineInterrupts. The clock is cut last, after the module
    // has been stopped.
    Change(kInterrupt2Enable, 0, 0xFFC);
    Put(reg::kControl1, 0);
    Change(OstraRegister::kMasterClock, 0, kBusClockBit);
  });
}

void EnableOBReqLineInterrupts() { Supervised([] { Change(kInterrupt2Enable, kRequestLineBits, 0); }); }
void DisableOBReqLineInterrupts() { Supervised([] { Change(kInterrupt2Enable, 0, kRequestLineBits); }); }
void DisableAndClearOBReqLineInterrupts() {
  Supervised([] {
    // Disabled first and cleared second, so a request arriving between the two steps cannot raise
    // an interrupt.
    Change(kInterrupt2Enable, 0, kRequestLineBits);
    Put(kInterrupt2, kRequestLineBits);
  });
}

uint32_t TestOBReqLine() {
  return Supervised([] { return (Get(reg::kControl1) >> 29) & 1; });
}

bool DisableUartAForOrvikBusPowerOff() {
  return Supervised([] {
    // Read before the change, because the answer tells the caller whether the UART was in use;
    // ReEnableUartAForOrvikBusPowerOn does not check and enables it regardless.
    const bool enabled = (Get(OstraRegister::kUartAControl1) & kUartEnableBit) != 0;
    Change(OstraRegister::kUartAControl1, kUartReleasePinsBit, kUartEnableBit);
    WaitFor(OstraRegister::kUartAControl1, kBusyBit, false, 200000);
    return enabled;
  });
}

void ReEnableUartAForOrvikBusPowerOn() {
  Supervised([] { Change(OstraRegister::kUartAControl1, kUartEnableBit, kUartReleasePinsBit); });
}

void SetOBusCommandTypeAndSpeed(CommandView c) {
  const uint8_t command = c.Command();
  const uint8_t periph = c.PeriphNumber();
  // The range test comes first, so PInfo is asked only for a number below kPeripheralCount.
  const bool valid = periph < kPeripheralCount && Globals().PInfo(periph).ValidInfo();
  const PInfoView p = valid ? Globals().PInfo(periph) : PInfoView();
  // Commands 0 to 4 get data, 5 to 8 send data, 9 to 20 are control commands, and from 21 up no
  // response is expected.
  if (command >= 21) {
    c.SetCmdType(kNoResponse);
    c.SetCmdDelayAndRate(0x01010000);
  } else if (command < 5) {
    c.SetCmdType(kGetData);
    // Without valid information the divisor falls back to 0x48, which gives 0x01480000. No data
    // rate is set for a get, since only the send path of IssueOrvikBusCommand reads one.
    const uint32_t divisor = valid ? p.Get(PInfoView::kMaxSendCmdBitRateHW) : 0x48;
    c.SetCmdDelayAndRate(0x01000000 | (divisor << 16));
  } else {
    c.SetCmdType(command < 9 ? kSendData : kControl);
    if (!valid) {
      c.SetCmdDelayAndRate(0x0A480000);
      c.SetDataDelayAndRate(0x0A480000);
    } else {
      // The delay fills the top byte and the divisor the byte below: 2 and 0x10 give 0x02100000. A
      // divisor above 0xFF would spill into the delay.
      c.SetCmdDelayAndRate((p.Get(PInfoView::kMinSendCmdDelayHW) << 24) | (p.Get(PInfoView::kMaxSendCmdBitRateHW) << 16));
      c.SetDataDelayAndRate((p.Get(PInfoView::kMinSendDataDelayHW) << 24) |
                            (p.Get(PInfoView::kMaxSendDataBitRateHW) << 16));
    }
  }
}

void SendOrvikBusCommand(uint16_t frame, uint32_t control) {
  Put(reg::kControl1, 0);
  WaitFor(reg::kControl1, kBusyBit, false, 10000);
  // Clears an old frame-ready state, without which the wait below could end before the module is
  // ready for this frame.
  Put(kInterrupt2, kFrameReadyBit);
  Put(reg::kControl1, control);
  WaitFor(kInterrupt2, kFrameReadyBit, true, 100);
  // The mask includes the word-done bit, so a word-done seen later belongs to the frame written
  // next.
  Put(kInterrupt2, 0xB40);
  Put(reg::kCommand, frame);
}

void DisableOrvikBus() {
  Change(reg::kControl1, 0, kEnableBit);
  WaitFor(reg::kControl1, kBusyBit, false, 10000);
}

bool IssueOrvikBusCommand() {
  const GlobalsView g = Globals();
  const CommandView c = g.Current();
  const uint16_t frame = OrvikBusFrame(c.PeriphNumber(), c.Command());
  const uint32_t count = c.TotalCount();
  const uint8_t type = c.CmdType();
  // The interrupt enables are written last, after the mode bracket's
  // bookkeeping, so that a phase that is already done is taken at once.
  uint32_t enable = 0;
  // True only for a command without response, which is finished on the spot; the other types
  // return false and are ended by an interrupt or the timer.
  const bool complete = Supervised([&] {
    // The bus clock may have been cut by DisableOrvikBusInterruptsAndModule, so it is turned on
    // before the module is used.
    Change(OstraRegister::kMasterClock, kBusClockBit, 0);
    DisableOrvikBus();
    // Drops leftover transfer events but leaves the request line's bits (0xC) alone.
    Put(kInterrupt2, 0xFF0);
    Put(reg::kControl2, c.CmdDelayAndRate());
    switch (type) {
      case kGetData:
        if (count >= 5) {
          // Address and length are in place before the frame goes out, because the peripheral's
          // data follows it.
          SetDMA(c);
          SendOrvikBusCommand(frame, kSendWideFrame);
          Put(reg::kControl1, kReceiveDMA);
        } else if (count == 4) {
          SendOrvikBusCommand(frame, kSendWideFrame);
          Put(reg::kControl1, kReceiveWord);
        } else {
          SendOrvikBusCommand(frame, kSendFrame);
          Put(reg::kControl1, kReceiveShort);
        }
        g.SetDispatchMode(kGetRunning);
        // Among the types here only a get starts the timer: its end depends on the peripheral
        // answering. The done handler stops it again.
        StartBusTimer(c.Timeout(), cw::kOrvikBusGetCommandTimeout, 0);
        enable = kReceiveBits;
        return false;
      case kSendData:
        SendOrvikBusCommand(frame, kSendFrame);
        g.SetDispatchMode(kSendRunning);
        // The module is stopped between command and data, because the data phase has its own rate
        // and mode.
        DisableOrvikBus();
        Put(reg::kControl2, c.DataDelayAndRate());
        Put(kInterrupt2, kFrameReadyBit);
        Put(reg::kControl1, kSendDataWord);
        WaitFor(kInterrupt2, kFrameReadyBit, true, 10000);
        // Clears the word-done left by the command frame; otherwise it would pass for the end of
        // the data.
        Put(kInterrupt2, 0xA00);
        if (count >= 5) {
          SetDMA(c);
          enable = kDMADoneBit;
          Put(reg::kControl1, Get(reg::kControl1) | kStartTransmitDMABit);
        } else {
          enable = kWordDoneBit;
          Put(reg::kData, Board::Load32(c.Buffer()));
        }
        return false;
      case kControl:
        SendOrvikBusCommand(frame, kSendFrame);
        g.SetDispatchMode(kControlRunning);
        // A control command has no data phase, so the word-done of its own frame ends it.
        enable = kWordDoneBit;
        return false;
      default:
        SendOrvikBusCommand(frame, kSendFrame);
        g.SetDispatchMode(kIdle);
        DisableOrvikBus();
        return true;
    }
  });
  if (complete) {
    // Called after the bracket has closed, so the completion runs in the caller's processor mode.
    CompleteCommand(c, kStatusDone);
    return true;
  }
  Supervised([&] { Change(kInterrupt2Enable, enable, 0); });
  return false;
}

void HandlerOrvikBusCommandDone(uint32_t) {
  const GlobalsView g = Globals();
  const CommandView c = g.Current();
  const uint8_t type = c.CmdType();
  bool failed = false, later = false;
  Supervised([&] {
    // Turns off the transfer interrupts but keeps those of the request line, which lie outside
    // 0xFF0.
    Change(kInterrupt2Enable, 0, 0xFF0);
    if (type == kGetData) {
      StopBusTimer();
      const uint32_t total = c.TotalCount();
      uint32_t received = total;
      if (total >= 5) {
        // Adds back the 4 bytes SetDMA took off, but only if the DMA finished: a count register of
        // 60 gives 64. It has to be read before the acknowledgement clears the DMA-done bit.
        received = (Get(reg::kDMACount) & 0xFFFFC) + ((Get(kInterrupt2) & kDMADoneBit) != 0 ? 4 : 0);
      } else if (total >= 3) {
        Board::Store32(c.Buffer(), Get(reg::kData));
      } else {
        Board::Store16(c.Buffer(), uint16_t(Get(reg::kData)));
      }
      // The count pointer is optional. Below 5 bytes the value stored is simply the count asked
      // for.
      if (!c.FinalCountPointer().IsNil()) Board::Store32(c.FinalCountPointer(), received);
    }
    if (type == kSendData) {
      // Cleared before the busy test, so that the interrupt enabled below waits for a new
      // word-done.
      Put(kInterrupt2, kWordDoneBit);
      Change(reg::kControl1, 0, kEnableBit);
      // Six reads keep the handler short. If the module is still busy, the command stays current
      // and in its running mode, and the handler runs again from the start.
      if (!WaitFor(reg::kControl1, kBusyBit, false, 6)) {
        // Still sending: the next word-done interrupt finishes.
        Change(kInterrupt2Enable, kWordDoneBit, 0);
        later = true;
        return;
      }
    }
    // Control commands get no acknowledgement.
    if (type == kGetData || type == kSendData) {
      SendAcknowledgement(c.PeriphNumber());
      if (type == kGetData && (Get(kInterrupt2) & kReceiveErrorBit) != 0) {
        failed = true;
        return;
      }
    }
    DisableOrvikBus();
  });
  if (failed) return OrvikBusError();
  if (later) return;
  // Completion comes first, then the idle mode, and the dispatcher last, so that it is called with
  // no command marked as running.
  CompleteCommand(c, kStatusDone);
  g.SetDispatchMode(kIdle);
  CallBusDispatchProc();
}

void HandlerOrvikBusTxRxError(uint32_t) { OrvikBusError(); }

uint32_t OrvikBusGetCommandTimeout(uint32_t) {
  // A get left unanswered until its time runs out is handled exactly like a receive error.
  OrvikBusError();
  return 0;
}

void OrvikBusError() {
  // The hardware is silenced first, so no transfer interrupt arrives while the commands are being
  // failed. The error flag is set before the completions run, and the semaphore is released last,
  // when flag and idle mode are already in place for whoever wakes.
  DisableOrvikBusInterruptsAndModule();
  const GlobalsView g = Globals();
  g.SetBits(kBusError);
  CompleteAllOBCommandsWithError();
  g.SetDispatchMode(kIdle);
  ReleaseBusSemaphoreSoon();
}

}  // namespace orvik_bus
