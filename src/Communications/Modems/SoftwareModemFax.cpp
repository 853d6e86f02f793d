#include "Communications/Modems/SoftwareModemFax.h"

#include "Communications/Modems/Modem.h"
#include "Communications/Modems/ModemsCodeWords.h"
#include "Communications/Modems/SoftwareModem.h"
#include "Communications/Modems/SoftwareModemCalls.h"
#include "Communications/Modems/SoftwareModemStatus.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

#define TAVEL_GENERATED_HEADER "SoftwareModem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

extern RAMReference iDestinationNotResponding;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iQuietCommError;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gFaxReceiveImageActive = 0;
TAVEL_SYSTEM_GLOBAL constinit uint16_t gFaxTimeout = 0;

namespace {

using namespace softmodem_status;

constexpr uint32_t kCommandStartFax = 1;
constexpr uint32_t kCommandStartData = 2;
constexpr uint32_t kCommandTone = 4;
constexpr uint32_t kCommandLinkLayer = 6;
constexpr uint32_t kLinkLayerTransparent = 1;
constexpr uint32_t kLinkLayerHDLC = 3;
constexpr uint32_t kHDLCSetup = 37;
constexpr uint32_t kV21Modulation = 16;
constexpr uint32_t kV21SymbolRates = 0xFFFF;
constexpr uint32_t kV21DataRates = 4;
constexpr uint32_t kV21Features = 0xFFFFFFFE;
constexpr uint32_t kDemodCapabilities = 0xFFFF;
constexpr uint32_t kOriginate = 0, kAnswer = 1;
constexpr uint32_t kFirstBlock = 0x1, kLastBlock = 0x2;
constexpr uint32_t kFaxOption = 0x1;
constexpr uint32_t kFrameLimit = 128;
constexpr uint32_t kMillisecondsPerV21Byte = 26;
constexpr uint32_t kFrameOverhead = 5;
constexpr uint32_t kAfterImage = 100;
constexpr uint32_t kAnswerToneTime = 4000, kAnswerToneHz = 2100, kAnswerToneLevel = 4096;
constexpr uint32_t kAnswerToneWait = 3300, kAfterV21Start = 70;
constexpr uint32_t kAnswerTimeout = 60000;
constexpr uint32_t kConnected = 2;
constexpr uint32_t kDataSymbolRates = 0xFFFF;

// The deferred work of the fax handler and the time-outs, by code word.
constexpr CodeWord kFailReadCode = modem_code_words::kSoftwareModemFaxFirst;
constexpr CodeWord kStartV21RcvCode = kFailReadCode + 1;
constexpr CodeWord kAnswerTimeoutCode = kFailReadCode + 2;
constexpr CodeWord kFirstNamedCode = kFailReadCode + 4;

struct RatePump {
  uint32_t code;
  FaxPump pump;
};
constexpr RatePump kRatePumps[] = {
    {0, {0x1000, 1, 0x20}},
    {0x80000, {0x1000, 2, 0x40}},
    {0xC0000, {0x2000, 4, 0x80}},
    {0x40000, {0x2000, 4, 0x100}},
};

ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
bool FaxMode(RAMReference self) { return B(Send(self, operation_FaxMode)); }
uint32_t Field(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
uint32_t Threshold() {
  const RAMReference self = iSoftwareModem;
  return self.IsNil() ? 0 : Field(self, _SoftwareModem_rateThresholdAdjustment_fixedOffset_);
}

void StartV21(uint32_t direction) {
  SoftModemCommandWords({kCommandLinkLayer, kLinkLayerHDLC, kHDLCSetup});
  SoftModemCommandWords({kCommandStartFax, direction, kV21Modulation, kV21SymbolRates, kV21DataRates, kV21Features,
                         kDemodCapabilities, Threshold()});
  gFaxReceiveImageActive = 0;
}

void StartV21Xmt() { StartV21(kOriginate); }

FaxPump PumpOf(uint32_t rateCode) {
  FaxPump pump{};
  if (!SoftModemFaxPump(rateCode, &pump)) Fail(iCommHardwareError);
  return pump;
}

// Drains the transmitted signals kept from before, then waits until the
// engine has nothing left to send.
void WaitTransmitted() {
  while (!Semaphore_Accessed(gWriteDoneSemaphore)) TimeoutSemaphore_Access(gWriteDoneSemaphore);
  while (SoftModemQueues().countWritePending() != 0) SoftModemAwait(gWriteDoneSemaphore);
  TimeoutSemaphore_ClearFail(gWriteDoneSemaphore);
}

void FailReadSemaphore() { TimeoutSemaphore_ReleaseAndFail(gReadSemaphore, iQuietCommError); }

}  // namespace

bool SoftModemFaxPump(uint32_t rateCode, FaxPump* pump) {
  for (const RatePump& row : kRatePumps)
    if (row.code == rateCode) {
      *pump = row.pump;
      return true;
    }
  return false;
}

void SoftwareModemStartFaxV21Rcv() {
  SoftModemQueues().readFlush();
  SoftModemInstallStatusHandler(&SoftwareModemFaxStatus);
  StartV21(kAnswer);
}

void SoftwareModemFaxStatus(const uint8_t* record) {
  const auto word = [record](uint32_t i) {
    const uint8_t* p = record + 4 * i;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  };
  const uint32_t code = word(0), value = word(1);
  switch (code) {
    case kCallProgress:
      if ((value & kBusyBit) != 0) SoftModemFailConnectBusySoon();
      break;
    case kModemSignal:
      if (!SoftModemTakeModemStarted()) break;
      Semaphore_RunSoon(false, TransitionVector{kStartV21RcvCode, 0}, 0);
      Semaphore_ReleaseSoon(gConnectSemaphore);
      break;
    case kCallCleared:
    case kCallClearedToo:
      Semaphore_RunSoon(false, TransitionVector{kFailReadCode, 0}, 0);
      break;
    case kIOStatus:
      if (value == 0) Semaphore_ReleaseSoon(gReadSemaphore);
      else if (value == 2) Semaphore_ReleaseSoon(gWriteSemaphore);
      else if (value == 3) Semaphore_ReleaseSoon(gWriteDoneSemaphore);
      break;
    default:
      break;
  }
}

bool SoftwareModem_InitFax(RAMReference self) {
  Send(self, operation_SetFaxMode, Arguments(1u));
  return true;
}

void SoftwareModem_SendFaxImageData(RAMReference self, const uint8_t* bytes, uint32_t count, uint32_t flags,
                                    uint32_t rateCode) {
  if (!FaxMode(self)) return;
  if ((flags & kFirstBlock) != 0) {
    const FaxPump pump = PumpOf(rateCode);
    SoftModemCommandWords({kCommandLinkLayer, kLinkLayerTransparent, 0});
    SoftModemCommandWords({kCommandStartFax, kOriginate, pump.modulations, pump.symbolRates, pump.dataRates,
                           Field(self, _SoftwareModem_faxConnectionFeatures_fixedOffset_), kDemodCapabilities,
                           Threshold()});
    gFaxReceiveImageActive = 0;
  }
  SoftwareModem_Write(self, bytes, count);
  if ((flags & kLastBlock) != 0) {
    WaitTransmitted();
    DelayMilliseconds(kAfterImage);
    SoftwareModemStartFaxV21Rcv();
  }
}

void SoftwareModem_StartFaxReceiveImage(RAMReference self, uint32_t rateCode, uint32_t timeout) {
  if (!FaxMode(self)) return;
  const FaxPump pump = PumpOf(rateCode);
  gFaxTimeout = uint16_t(timeout);
  SoftModemInstallStatusHandler(&SoftwareModemFaxStatus);
  SoftModemCommandWords({kCommandLinkLayer, kLinkLayerTransparent, 0});
  SoftModemCommandWords({kCommandStartFax, kAnswer, pump.modulations, pump.symbolRates, pump.dataRates,
                         Field(self, _SoftwareModem_faxConnectionFeatures_fixedOffset_), kDemodCapabilities,
                         Threshold()});
  TimeoutSemaphore_ClearFail(gReadSemaphore);
  gFaxReceiveImageActive = 1;
}

uint32_t SoftwareModem_ReceiveFaxImageData(RAMReference self, uint8_t* buffer, uint32_t count) {
  if (!FaxMode(self) || gFaxReceiveImageActive == 0) return 0;
  SoftModemRunConnectTimer(gFaxTimeout, kFailReadCode, 0);
  uint32_t have = 0;
  const RAMReference failure = Try([&] {
    while (have < count) {
      SoftModemAwait(gReadSemaphore);
      const int32_t got = SoftModemQueues().read(int32_t(count - have), buffer + have);
      if (got < 0) Fail(iCommHardwareError);
      have += uint32_t(got);
    }
    Semaphore_Release(gReadSemaphore);
  });
  SoftModemStopConnectTimer();
  if (failure.IsNil()) return count;
  if (failure != iQuietCommError) Fail(failure);
  TimeoutSemaphore_ClearFail(gReadSemaphore);
  const int32_t rest = SoftModemQueues().read(int32_t(count - have), buffer + have);
  if (rest > 0) have += uint32_t(rest);
  SoftwareModemStartFaxV21Rcv();
  return have;
}

uint32_t SoftwareModem_SendFaxHDLCFrame(RAMReference self, const uint8_t* frame, uint32_t length, uint32_t flags) {
  if (!FaxMode(self)) return 1;
  if ((flags & kFirstBlock) != 0) StartV21Xmt();
  SoftwareModem_WriteFrame(self, frame, length);
  if ((flags & kLastBlock) != 0) {
    WaitTransmitted();
    DelayMilliseconds(kMillisecondsPerV21Byte * (length + kFrameOverhead));
    SoftwareModemStartFaxV21Rcv();
  }
  return 0;
}

uint32_t SoftwareModem_ReceiveFaxHDLCFrame(RAMReference self, uint8_t* buffer, uint32_t timeout) {
  if (!FaxMode(self)) return 0;
  if (gFaxReceiveImageActive != 0) SoftwareModemStartFaxV21Rcv();
  SoftModemRunConnectTimer(timeout, kFailReadCode, 0);
  uint32_t length = 0;
  const RAMReference failure = Try([&] { length = SoftwareModem_ReadFrame(self, buffer, kFrameLimit); });
  SoftModemStopConnectTimer();
  if (failure.IsNil()) return length;
  if (failure != iQuietCommError) Fail(failure);
  TimeoutSemaphore_ClearFail(gReadSemaphore);
  return 0;
}

void SoftwareModem_WaitForSilence(RAMReference self, uint32_t milliseconds) {
  if (FaxMode(self)) DelayMilliseconds(milliseconds);
}

void SoftwareModem_AnswerModem(RAMReference self, uint32_t options) {
  const bool fax = (options & kFaxOption) != 0;
  SoftwareModemOpenAnnounced(self);
  SoftwareModemSimpleCommand(0);
  if (B(Send(self, operation_ListenToConnect))) Send(self, operation_SetPhoneLineMonitor, Arguments(1u));
  SoftwareModem_HookControl(self, true);
  if (fax) {
    Send(self, operation_SetFaxMode, Arguments(1u));
    SoftModemCommandWords({kCommandTone, kAnswerToneTime, kAnswerToneHz, 0, kAnswerToneLevel, 0});
    DelayMilliseconds(kAnswerToneWait);
    SoftModemSetModemStarted(true);
    SoftwareModemStartFaxV21Rcv();
    DelayMilliseconds(kAfterV21Start);
    Semaphore_Release(gConnectSemaphore);
  } else {
    SoftModemSetModemStarted(false);
    SoftModemRunConnectTimer(kAnswerTimeout, kAnswerTimeoutCode, 0);
    SoftModemInstallStatusHandler(&SoftwareModemDataStatus);
    const uint32_t type = Field(self, _SoftwareModem_dataLinkLayerType_fixedOffset_);
    uint32_t features = Field(self, _SoftwareModem_dataLinkLayerFeatures_fixedOffset_);
    SoftwareModemSetWaitForLAPM(type == kLinkLayerLAPM);
    if (type == kLinkLayerLAPM) features |= 1;
    SoftModemCommandWords({kCommandLinkLayer, type, features});
    SoftModemCommandWords({kCommandStartData, kAnswer, Field(self, _SoftwareModem_dataModulations_fixedOffset_),
                           kDataSymbolRates, Field(self, _SoftwareModem_dataRates_fixedOffset_),
                           Field(self, _SoftwareModem_dataConnectionFeatures_fixedOffset_), kDemodCapabilities,
                           Threshold()});
  }
  const RAMReference failure = Try([] { SoftModemAwait(gConnectSemaphore); });
  SoftModemStopConnectTimer();
  Send(self, operation_SetPhoneLineMonitor, Arguments(0u));
  if (failure.IsNil()) {
    Send(self, operation_SetState, Arguments(kConnected));
    return;
  }
  if (failure == iDestinationNotResponding) {
    Send(self, operation_SetState, Arguments(0u));
    SoftwareModem_CloseModemPort(self);
  }
  Fail(failure);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

uint8_t* Bytes(ArgumentWord word) { return reinterpret_cast<uint8_t*>(word); }

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoftwareModem_InitFax(Ref(s)) ? 1 : 0; },
     "SoftwareModem_InitFax"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_SendFaxImageData(Ref(s), Bytes(a.words[0]), W(a.words[1]), W(a.words[2]), W(a.words[3]));
       return 0;
     },
     "SoftwareModem_SendFaxImageData"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_StartFaxReceiveImage(Ref(s), W(a.words[0]), W(a.words[2]));
       return 0;
     },
     "SoftwareModem_StartFaxReceiveImage"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SoftwareModem_ReceiveFaxImageData(Ref(s), Bytes(a.words[0]), W(a.words[1]));
     },
     "SoftwareModem_ReceiveFaxImageData"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SoftwareModem_SendFaxHDLCFrame(Ref(s), Bytes(a.words[0]), W(a.words[1]), W(a.words[2]));
     },
     "SoftwareModem_SendFaxHDLCFrame"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SoftwareModem_ReceiveFaxHDLCFrame(Ref(s), Bytes(a.words[0]), W(a.words[1]));
     },
     "SoftwareModem_ReceiveFaxHDLCFrame"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_WaitForSilence(Ref(s), W(a.words[0]));
       return 0;
     },
     "SoftwareModem_WaitForSilence"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_AnswerModem(Ref(s), W(a.words[0]));
       return 0;
     },
     "SoftwareModem_AnswerModem"},
};

}  // namespace

void InstallSoftwareModemFaxRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kFailReadCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    FailReadSemaphore();
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kStartV21RcvCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    SoftwareModemStartFaxV21Rcv();
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kAnswerTimeoutCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    TimeoutSemaphore_ReleaseAndFail(gConnectSemaphore, iDestinationNotResponding);
    return 0;
  });
  InstallNamedRoutines(kRoutines, kFirstNamedCode);
}
