#include "Environments/Windows/SimulatorModem.h"

#include <cstring>

#include "BuildingBlocks/Text/HasText.h"
#include "Communications/Modems/Modem.h"
#include "Environments/Windows/HardwareModem.h"
#include "Environments/Windows/HardwareModemFax.h"
#include "Environments/Windows/HostLinePoll.h"
#include "Environments/Windows/WindowsCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Host/HayesResultLine.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "SystemNumbers.h"

namespace {

constexpr uint32_t kYieldingWait = 3000;
constexpr uint32_t kInitBitRate = 19200;
constexpr uint32_t kInitFormat = 0x218;
constexpr uint32_t kInitSettle = 100;
constexpr uint32_t kUserTextSize = 53;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
bool RepeatUntilOK(RAMReference self, const std::string& command) {
  return B(Send(self, operation_RepeatUntilOK, Arguments(HostWord(command.c_str()))));
}

// The user's own command number `index`, "" when there is none.
std::string UserCommand(RAMReference self, uint32_t index) {
  const RAMReference text{uint32_t(Send(self, operation_ModemInitializationString, Arguments(index)))};
  if (text.IsNil() || !Object_HasObject(text.Value())) return {};
  char buffer[kUserTextSize] = {};
  if (!CopyTextToLiteral(text, buffer, sizeof buffer)) return {};
  return buffer;
}

// The command, with the user's text in its place when there is one.
std::string UserOr(RAMReference self, uint32_t index, const char* standard) {
  const std::string own = UserCommand(self, index);
  return own.empty() ? standard : own + "\r";
}

constexpr Host::HayesRateCode kRates[] = {{0, 1},      {300, 1},    {1200, 5},   {2400, 10},  {4800, 11},
                                          {9600, 12},  {19200, 14}, {14400, 16}, {28800, 18}, {31200, 19},
                                          {33600, 20}, {16800, 24}, {21600, 25}, {24000, 26}, {26400, 27}};

uint32_t S11(uint32_t dialingSpeed) {
  if (dialingSpeed <= 1) return 200;
  return dialingSpeed == 2 ? 100 : 50;
}

}  // namespace

// A rate the table lacks is still a connection: 0.
int16_t SimulatorHayesCode(const std::string& line) { return Host::HayesResultCode(line, kRates, 0); }

std::string SimulatorSettingsCommand(uint32_t dialingSpeed, uint32_t volume, bool listenToConnect, bool blindDial) {
  return "ATS11=" + std::to_string(S11(dialingSpeed)) + "H0L" + std::to_string(ModemSpeakerLevel(volume)) + "M" +
         (listenToConnect ? '1' : '0') + "X" + (blindDial ? '3' : '4') + "S7=30&D2&C1+FCLASS=0 \r";
}

int16_t SimulatorModem_HayesResult(RAMReference self, uint32_t timeout) {
  const RAMReference target = HardwareModem_Target(self);
  const uint32_t start = Now();
  std::string line;
  bool started = false;
  bool ended = false;
  while (!ended && int32_t(Now() - (start + timeout)) < 0) {
    if ((uint32_t(Send(target, operation_CountReadPending)) & 0xFFFF) == 0) {
      if (timeout > kYieldingWait) {
        RunNext();
        Intrinsic(kDriveBusyCursorIntrinsic);
      }
      PassLineIdleTime();
      continue;
    }
    uint8_t byte = 0;
    Send(target, operation_Read, Arguments(HostWord(&byte), 1u));
    if (byte == kCarriageReturn) continue;
    if (byte == kLineFeed) {
      ended = started;
      started = true;
      continue;
    }
    if (!started) continue;
    if (line.size() == kSimulatorResultLength) break;
    line += char(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
  }
  return started ? SimulatorHayesCode(line) : -1;
}

bool SimulatorModem_SetSaneState(RAMReference self) {
  const uint32_t speed = uint32_t(Send(self, operation_DialingSpeed)) & 0xFFFF;
  const bool listen = B(Send(self, operation_ListenToConnect));
  const bool blind = B(Send(self, operation_BlindDial));
  const std::string own = UserCommand(self, 2);
  if (own.empty()) {
    const uint32_t volume = uint32_t(Send(self, operation_Volume));
    return RepeatUntilOK(self, SimulatorSettingsCommand(speed, volume, listen, blind));
  }
  RepeatUntilOK(self, own + "\r");
  return RepeatUntilOK(self, "ATS11=" + std::to_string(S11(speed)) + "X" + (blind ? '3' : '4') + "M" +
                                 (listen ? '1' : '0') + "\r");
}

bool SimulatorModem_InitHardware(RAMReference self) {
  Send(self, operation_SetBitRate, Arguments(kInitBitRate));
  Send(self, operation_SetSerialDataFormat, Arguments(kInitFormat));
  DelayMilliseconds(kInitSettle);
  HardwareModem_Command(self, "\r");
  RepeatUntilOK(self, "ATE0V1 \r");
  Send(self, operation_DiscardPendingData);
  Send(self, operation_SetSaneState);
  return true;
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ArgumentWord(uint32_t(int32_t(SimulatorModem_HayesResult(Ref(s), W(a.words[0])))));
     },
     "SimulatorModem_HayesResult"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Send(HardwareModem_Target(Ref(s)), operation_ReleaseHardware);
       return 0;
     },
     "SimulatorModem_ReleaseHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SimulatorModem_InitHardware(Ref(s)) ? 1 : 0; },
     "SimulatorModem_InitHardware"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const bool on = B(a.words[0]);
       Send(HardwareModem_Target(Ref(s)), operation_SetDtr, Arguments(on ? 1u : 0u));
       InheritedObjectMethod(kSimulatorModemClass, s, operation_SetModemPower, a);
       if (on) Send(Ref(s), operation_ClearAbort);
       return 0;
     },
     "SimulatorModem_SetModemPower"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SimulatorModem_SetSaneState(Ref(s)) ? 1 : 0; },
     "SimulatorModem_SetSaneState"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return HardwareModem_EnterCommandMode(Ref(s), UserOr(Ref(s), 1, "ATE0V1\r")) ? 1 : 0;
     },
     "SimulatorModem_EnterCommandMode"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return HardwareModem_InitFax(Ref(s), UserOr(Ref(s), 3, "AT+FCLASS=1\r")) ? 1 : 0;
     },
     "SimulatorModem_InitFax"},
    // The simulator's own modem has no command of the user's.
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "SimulatorModem_ModemInitializationString"},
};

}  // namespace

void InstallSimulatorModemRoutines() { InstallNamedRoutines(kRoutines, SystemRoutineCode::kSimulatorModemFirst); }
