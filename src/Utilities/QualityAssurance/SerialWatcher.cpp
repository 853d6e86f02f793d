#include "Utilities/QualityAssurance/SerialWatcher.h"

#include <algorithm>
#include <array>

#include "Boot/DeviceIndependent/Boot.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Input/InputQueue.h"
#include "Input/RecordedInput.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/QualityAssurance/Monkey.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "Underpinnings/ObjectFramework/TestToolCodes.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t debuggingFlags = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference serialWatcherActor;
TAVEL_SYSTEM_GLOBAL constinit uint8_t debuggerIsActive = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSerialAServer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSerialBServer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iModem;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iServerAborted;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotEnoughPowerForComms;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPortIsInUse;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotOpenPort;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCommHardwareError;

namespace {

using namespace serial_services;

// The two buffers that only take memory away (nil: none).
TAVEL_SYSTEM_GLOBAL constinit RAMReference gMemoryBuffers[2];

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Field(RAMReference self, uint32_t offset) { return Board::Load32(Locator::Of(self).BlockPointer() + offset); }
void SetField(RAMReference self, uint32_t offset, uint32_t value) {
  Board::Store32(Locator::Of(self).BlockPointer() + offset, value);
}
void Destroy(RAMReference object) {
  if (Exists(object)) Intrinsic(kDestroyIntrinsic, object.Value());
}
void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }
bool IsFailure(RAMReference failure, RAMReference exception) { return !exception.IsNil() && failure == exception; }

Address Register(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }
uint32_t LoadRegister(uint32_t offset) { return Board::LoadRegister(Register(offset)); }
void StoreRegister(uint32_t offset, uint32_t value) { Board::StoreRegister(Register(offset), value); }
void SetRegisterBits(uint32_t offset, uint32_t bits) { StoreRegister(offset, LoadRegister(offset) | bits); }
void ClearRegisterBits(uint32_t offset, uint32_t bits) { StoreRegister(offset, LoadRegister(offset) & ~bits); }

// Supervisor mode with every interrupt masked, for the register changes.
class MaskedSupervisor {
 public:
  MaskedSupervisor() : previous_(SetSupervisorMode()) { MaskAllInterrupts(); }
  ~MaskedSupervisor() { RestoreMode(previous_); }
  MaskedSupervisor(const MaskedSupervisor&) = delete;
  MaskedSupervisor& operator=(const MaskedSupervisor&) = delete;

 private:
  ProcessorModeBits previous_;
};

std::optional<NumberFormatterSettings> Formatter() { return DefaultNumberFormatterSettings(); }
std::string Ascii(const std::u16string& characters) {
  std::string bytes;
  for (char16_t c : characters) bytes.push_back(char(uint8_t(c)));
  return bytes;
}
std::u16string Wide(const std::string& bytes) {
  std::u16string characters;
  for (char c : bytes) characters.push_back(char16_t(uint8_t(c)));
  return characters;
}
std::string PlainNumeral(int32_t n) {
  const std::optional<NumberFormatterSettings> f = Formatter();
  return Ascii(math::PlainNumeralFromSigned(f ? &*f : nullptr, n).value_or(u""));
}

// The line as the watcher sees it.
class Line {
 public:
  explicit Line(RAMReference server) : server_(server) {}
  uint32_t Pending() const { return uint32_t(ObjectMethod(server_.Value(), kCountReadPendingOperation)); }
  uint32_t Read(uint8_t* bytes, uint32_t count) const {
    return uint32_t(ObjectMethod(server_.Value(), kStreamReadOperation, Arguments(bytes, count)));
  }
  void Write(const std::string& bytes) const {
    if (!bytes.empty()) ObjectMethod(server_.Value(), kStreamWriteOperation, Arguments(bytes.data(), bytes.size()));
  }
  void WriteWithEndMarker(std::string bytes) const { Write(bytes.append(1, char(kEndMarker))); }
  void Discard() const { ObjectMethod(server_.Value(), kDiscardPendingDataOperation); }
  RAMReference Server() const { return server_; }

 private:
  RAMReference server_;
};

void NakToServer(const Line& line) {
  Honk();
  line.Discard();
  line.Write("NAK");
}

void DestroyMemoryBuffers() {
  for (RAMReference& buffer : gMemoryBuffers) {
    Destroy(buffer);
    buffer = nilObject;
  }
}

void AllocateMemoryBuffers() {
  DestroyMemoryBuffers();
  const RAMReference failure = Try([] {
    gMemoryBuffers[0] = Buffer_NewBufferNear(kBufferClass, systemCluster, kMemoryBufferSize);
    gMemoryBuffers[1] = Buffer_NewBufferNear(kBufferClass, transientCluster, kMemoryBufferSize);
  });
  if (failure.IsNil()) return;
  if (!IsFailure(failure, iCannotAllocateMemory)) Fail(failure);
  DestroyMemoryBuffers();
  Honk();
}

void SetMemoryFlags(uint32_t bits) {
  SetDebuggingFlags((debuggingFlags & ~(kDebuggingMemory20 | kDebuggingMemory40)) | bits);
}

bool CheckCommWait() {
  if ((debuggingFlags & kDebuggingCommWait) == 0) return false;
  if (Exists(iPostOffice) && ObjectMethod(iPostOffice.Value(), kTransferringOperation) != 0) return true;
  return Exists(iModem) && ObjectMethod(iModem.Value(), kPortInUseOperation) != 0;
}

void SendTime(const Line& line) {
  const uint32_t kept = debuggingFlags;
  SetDebuggingFlags(0);  // the clock read unfrozen
  const uint32_t time = uint32_t(Intrinsic(system_services::kLocalTimeIntrinsic));
  SetDebuggingFlags(kept);
  line.WriteWithEndMarker(TimeReply(time));
}

void PowerCommand(RAMReference self, const Line& line) {
  if (Exists(iPower) && ObjectMethod(iPower.Value(), kTotalSleepCountOperation) >= 2) {
    Honk();
    line.Write("PWR");
    return;
  }
  DestroyMemoryBuffers();
  ObjectMethod(line.Server().Value(), kCloseSerialPortOperation);
  const bool sleep = (debuggingFlags & kDebuggingSleepForPower) != 0;
  if (sleep) {
    SetShutdownReason(FourCharacterCode("SLEE"));
    if (Exists(iPower)) ObjectMethod(iPower.Value(), kSetGarbageCollectIntervalOperation, Arguments(1000));
  }
  SetField(self, SerialWatcherFields::powerDownModeOffset, Field(self, SerialWatcherFields::powerDownModeOffset) | kPowerDownModeBit);
  if (Exists(iPower)) ObjectMethod(iPower.Value(), kTryToSleepOperation, Arguments(sleep ? 0 : 1));
}

void RunForUserSoon(CodeWord code) { Semaphore_RunSoon(true, TransitionVector{code, 0}, 0); }

uint32_t UpdateTimeDateDisplays(RAMReference view, void*) {
  if (Object_Implements(view, kClockIconClass)) {
    const RAMReference failure = Try([&] { ObjectMethod(view.Value(), kIdleOperation); });
    if (!failure.IsNil() && !IsFailure(failure, iCannotContinueProcessing)) Fail(failure);
  } else if (Object_Implements(view, kDatebookIconClass)) {
    ObjectMethod(view.Value(), kSetDateWordOperation, Arguments(Intrinsic(system_services::kLocalDateIntrinsic)));
    ObjectMethod(view.Value(), system_services::kDirtyContentOperation);
  }
  return 0;
}

void ForceTimeChange() {
  const RAMReference scene = CurrentScene();
  if (Exists(scene))
    ObjectMethod(scene.Value(), system_services::kEachSubviewOperation,
                 Arguments(&UpdateTimeDateDisplays, static_cast<void*>(nullptr)));
  IntrinsicIfEntered(system_services::kDirtyAllIntrinsic);
  IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
}

enum class State : uint8_t { kCommand, kTouch, kQuery };

// One watcher's conversation with its host.
class Conversation {
 public:
  Conversation(RAMReference self, RAMReference server, RAMReference semaphore, RAMReference transcoder)
      : self_(self), line_(server), semaphore_(semaphore), transcoder_(transcoder) {}

  [[noreturn]] void Run() {
    for (;;) {
      DelayMilliseconds(kWatcherRound);
      const uint32_t pending = line_.Pending();
      if (pending == 0) {
        if (++quietRounds_ >= kQuietRounds) Restart();
        continue;
      }
      quietRounds_ = 0;
      if (state_ != State::kCommand) {
        ReceiveLine();
      } else if (pending < kCommandLength) {
        WaitForCommand(pending);
      } else {
        stalledRounds_ = 0;
        std::array<uint8_t, kCommandLength> command{};
        line_.Read(command.data(), kCommandLength);
        Dispatch(SimpleHash(command.data(), kCommandLength));
      }
    }
  }

 private:
  void Restart() {
    state_ = State::kCommand;
    quietRounds_ = stalledRounds_ = 0;
    line_.Discard();
  }

  // A command that never completes would hold the line for ever: the same
  // few bytes pending for two minutes are dropped.
  void WaitForCommand(uint32_t pending) {
    if (pending != stalledPending_) {
      stalledPending_ = pending;
      stalledRounds_ = 0;
    } else if (++stalledRounds_ >= kQuietRounds) {
      Restart();
    }
  }

  void EnterData(State state) {
    line_.Write("ACK");
    state_ = state;
    received_.clear();
  }

  void Dispatch(uint32_t hash) {
    switch (hash) {
      case 0x8D2: SetMemoryFlags(0), DestroyMemoryBuffers(); break;
      case 0x8E2: SetMemoryFlags(kDebuggingMemory20), AllocateMemoryBuffers(); break;
      case 0x8F2: SetMemoryFlags(kDebuggingMemory40), DestroyMemoryBuffers(); break;
      case 0x902: SetMemoryFlags(kDebuggingMemory20 | kDebuggingMemory40), AllocateMemoryBuffers(); break;
      case 0x990: SetDebuggingFlags(debuggingFlags & ~kDebuggingTrackFrontWindow); break;
      case 0xA70: SetDebuggingFlags(debuggingFlags | kDebuggingTrackFrontWindow); break;
      case 0xA1B: SetDebuggingFlags(debuggingFlags & ~kDebuggingSleepForPower); break;
      case 0xA4B: SetDebuggingFlags(debuggingFlags | kDebuggingSleepForPower); break;
      case 0xA3D: SetDebuggingFlags(debuggingFlags & ~kDebuggingCommWait); break;
      case 0xB1D: SetDebuggingFlags(debuggingFlags | kDebuggingCommWait); break;
      case 0x9C9:
        if (CheckCommWait()) {
          line_.Write("CMW");
          DelayMilliseconds(5000);
          line_.Discard();
        } else {
          EnterData(State::kTouch);
        }
        break;
      case 0xB0C: EnterData(State::kQuery); break;
      case 0xA52: SendTime(line_); break;
      case 0xA83: PowerCommand(self_, line_); break;
      case 0xAEB:
        RunForUserSoon(test_tool_codes::kHideFromMainActor);
        SetDebuggingFlags(debuggingFlags | kDebuggingClockFrozen);
        RunForUserSoon(test_tool_codes::kForceTimeChange);
        break;
      case 0xB1B:
        SetDebuggingFlags(debuggingFlags & ~kDebuggingClockFrozen);
        RunForUserSoon(test_tool_codes::kForceTimeChange);
        break;
      default: NakToServer(line_);
    }
  }

  void ReceiveLine() {
    while (line_.Pending() != 0) {
      uint8_t byte = 0;
      if (line_.Read(&byte, 1) == 0) return;
      if (byte != kEndMarker) {
        received_.push_back(char(byte));
        if (received_.size() < kMaximumLine) continue;
        quietRounds_ = 0;
        state_ = State::kCommand;
        received_.clear();
        NakToServer(line_);
        return;
      }
      const State mode = state_;
      state_ = State::kCommand;
      std::string text;
      text.swap(received_);
      if (mode == State::kQuery) {
        Answer(text);
      } else {
        Touch(text);
      }
      return;
    }
  }

  void Answer(const std::string& query) {
    const std::u16string answer = QueryAnswer(Wide(query));
    if (Exists(transcoder_)) {
      line_.WriteWithEndMarker(Transcoded(answer));
      return;
    }
    std::string bytes = Ascii(answer);
    if (bytes.size() > kMostAnswerBytes) bytes.resize(kMostAnswerBytes);
    line_.WriteWithEndMarker(bytes);
  }

  // The answer's first characters in the transcoder's target set.
  std::string Transcoded(const std::u16string& answer) const {
    std::array<char16_t, kMostTranscodedCharacters> characters{};
    uint32_t count = std::min<uint32_t>(uint32_t(answer.size()), kMostTranscodedCharacters);
    std::copy_n(answer.begin(), count, characters.begin());
    std::array<uint8_t, kMostTranscodedBytes> bytes{};
    uint32_t written = kMostTranscodedBytes;
    ObjectMethod(transcoder_.Value(), kTranscodeTextOperation,
                 Arguments(characters.data(), &count, nullptr, nullptr, bytes.data(), &written));
    if constexpr (kSimulatorBuild) {
      if (written >= kMostTranscodedBytes) DebugWarning("SerialWatcher trascode buf too small");
    }
    return std::string(reinterpret_cast<const char*>(bytes.data()), std::min(written, kMostTranscodedBytes));
  }

  // With front-window tracking, a new front window is reported instead of
  // playing the touch.
  bool ReportedNewFrontWindow() {
    if ((debuggingFlags & kDebuggingTrackFrontWindow) == 0 || !Exists(iQuality)) return false;
    const RAMReference front = GetFrontWindow();
    const RAMReference last(uint32_t(ObjectMethod(iQuality.Value(), kLastFrontWindowOperation)));
    if (front == last) return false;
    ObjectMethod(iQuality.Value(), kSetLastFrontWindowOperation, Arguments(front.Value()));
    if (front.IsNil()) return false;
    Box title{};
    ObjectMethod(front.Value(), quality_services::kTitleBoxOperation, Arguments(&title));
    line_.WriteWithEndMarker(WindowCoordinates(title));
    return true;
  }

  void Touch(const std::string& text) {
    if (ReportedNewFrontWindow()) return;
    const RAMReference touch = MakeTouchFromBuf(text, semaphore_);
    if (touch.IsNil()) {
      NakToServer(line_);
      return;
    }
    line_.WriteWithEndMarker(PlainNumeral(int32_t(GenerateScreenCRC())));  // the screen before the touch
    ObjectMethod(iInputQueue.Value(), kQueueInputOperation, Arguments(touch.Value()));
    Semaphore_Access(semaphore_);
  }

  RAMReference self_;
  Line line_;
  RAMReference semaphore_;
  RAMReference transcoder_;
  State state_ = State::kCommand;
  uint32_t quietRounds_ = 0;
  uint32_t stalledRounds_ = 0;
  uint32_t stalledPending_ = 0;
  std::string received_;
};

// The port the watcher talks through, or nil when it cannot have one.
RAMReference ConfigureSerialServer() {
  RAMReference server;
  const RAMReference failure = Try([&] {
    debuggerIsActive = 0;
    if (WhichPlatform() == 2) {
      server = iSerialBServer;
      ObjectMethod(server.Value(), kOpenSerialPortOperation);
      ObjectMethod(server.Value(), kSetPulsedModeOperation, Arguments(0));
    } else {
      server = iSerialAServer;
      debuggerIsActive = (LoadRegister(OstraRegister::kInterrupt6Enable) & kDebuggerOwnsPort) != 0;
      ObjectMethod(server.Value(), kOpenSerialPortOperation);
      if (debuggerIsActive != 0) {
        ExceptionServer::RegisterHandler(kUartABreakException, kUartABreakInterruptCode, 0);
        MaskedSupervisor masked;
        ClearRegisterBits(OstraRegister::kInterrupt6Enable, kDebuggerOwnsPort);
        StoreRegister(Board::kInterrupt2Register, kUartABreak);
        SetRegisterBits(OstraRegister::kInterrupt2Enable, kUartABreak);
      }
    }
    ObjectMethod(server.Value(), kSetBitRateOperation, Arguments(kWatcherBitRate));
    ObjectMethod(server.Value(), kDiscardPendingDataOperation);
  });
  if (failure.IsNil()) return server;
  if (IsFailure(failure, iNotEnoughPowerForComms) || IsFailure(failure, iPortIsInUse)) return nilObject;
  if (IsFailure(failure, iCannotOpenPort)) {
    if (Exists(iCommHardwareError)) ObjectMethod(iCommHardwareError.Value(), kAnnounceOperation);
    return nilObject;
  }
  Fail(failure);
}

// iServerAborted: the port goes back to whoever had it.
void ReleasePort(RAMReference server) {
  TheVault().SetDebuggingFlags(0);
  DestroyMemoryBuffers();
  if (WhichPlatform() == 2) {
    ObjectMethod(server.Value(), kDiscardPendingDataOperation);
    ObjectMethod(server.Value(), kSetPulsedModeOperation, Arguments(1));
    ObjectMethod(server.Value(), kCloseSerialPortOperation);
    return;
  }
  ObjectMethod(server.Value(), kCloseSerialPortOperation);
  if (debuggerIsActive == 0) return;
  ExceptionServer::UnregisterHandler(kUartABreakException);
  MaskedSupervisor masked;
  ClearRegisterBits(OstraRegister::kInterrupt2Enable, kUartABreak);
  StoreRegister(Board::kInterrupt2Register, kUartABreak);
  SetRegisterBits(OstraRegister::kUartAControl1, 0x1);
  SetRegisterBits(OstraRegister::kInterrupt6Enable, kDebuggerOwnsPort);
}

// A transcoder near the system cluster for the query answers, or nil when
// the system has none for the watcher's target or making it failed.
RAMReference MakeWatcherTranscoder() {
  RAMReference transcoder;
  Try([&] {
    if (!IntrinsicEntered(kNewTranscoderIntrinsic)) return;
    const RAMReference made(uint32_t(Intrinsic(kNewTranscoderIntrinsic, kWatcherSourceEncoding,
                                               Arguments(kWatcherTargetEncoding, kWatcherTranscoderFlags))));
    if (!Exists(made)) return;
    transcoder = Object_CopyNear(made, systemCluster);
    Destroy(made);
  });
  return transcoder;
}

void EndWatcher(RAMReference semaphore) {
  SetDebuggingFlags(debuggingFlags & ~kDebuggingWatcherExists);
  Destroy(semaphore);
  serialWatcherActor = nilObject;
}

}  // namespace

void SetDebuggingFlags(uint32_t flags) {
  debuggingFlags = flags;
  const VaultRecord vault = TheVault();
  vault.SetDebuggingFlags(uint8_t((vault.DebuggingFlags() & kDebuggingRestartWatcher) |
                                  (flags & ~uint32_t(kDebuggingRestartWatcher) & 0xFF)));
}

void CreateSerialWatcher() {
  if ((debuggingFlags & kDebuggingWatcherExists) != 0) {
    Honk();
    return;
  }
  SetDebuggingFlags(debuggingFlags | kDebuggingWatcherExists);
  serialWatcherActor = Object_NewTransient(kSerialWatcherClass, 0);
}

RAMReference MakeTouchFromBuf(const std::string& line, RAMReference semaphore) {
  std::vector<std::u16string> fields(1);
  for (char c : line) {
    if (c == '|') {
      fields.emplace_back();
    } else {
      fields.back().push_back(char16_t(uint8_t(c)));
    }
  }
  const std::optional<NumberFormatterSettings> f = Formatter();
  int32_t optionKey = 0, duration = 0;
  Dot start, stop;
  uint32_t slot = 0;
  for (const std::u16string& field : fields) {
    bool read = false;
    switch (slot) {
      case 0: read = math::SignedFromNumeral(f ? &*f : nullptr, field, optionKey) != 0; break;
      case 1: read = TextToDot(field, &start); break;
      case 2: read = TextToDot(field, &stop); break;
      case 3: read = math::SignedFromNumeral(f ? &*f : nullptr, field, duration) != 0; break;
      default: break;
    }
    if (read) ++slot;
  }
  if (slot < 4) return nilObject;
  RecordedInputParameters parameters{.nextInputSemaphore = semaphore,
                                     .startTime = Now(),
                                     .startPoint = start,
                                     .startOptionKey = uint8_t(optionKey),
                                     .duration = uint32_t(duration),
                                     .stopPoint = stop,
                                     .stopOptionKey = uint8_t(optionKey)};
  return Object_NewTransient(kRecordedInputClass, ArgumentWord(&parameters));
}

std::string TimeReply(uint32_t milliseconds) {
  const uint32_t seconds = milliseconds / 1000;
  const uint32_t hour = seconds / 3600 % 24, minute = seconds / 60 % 60, second = seconds % 60;
  const uint32_t shown = hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour);
  const std::optional<NumberFormatterSettings> f = Formatter();
  auto two = [&](uint32_t n) { return Ascii(math::NumberTo2Text(f ? &*f : nullptr, n).value_or(u"")); };
  return two(shown) + ":" + two(minute) + ":" + two(second) + (hour >= 12 ? " p.m." : " a.m.");
}

std::string WindowCoordinates(const Box& box) {
  // Four signed numerals and three commas always fit in 48 bytes.
  return PlainNumeral(box.left) + "," + PlainNumeral(box.top) + "," + PlainNumeral(box.right) + "," +
         PlainNumeral(box.bottom);
}

void SerialWatcher_Init(RAMReference self) {
  SetField(self, SerialWatcherFields::powerDownModeOffset, 0);
  SetField(self, SerialWatcherFields::touchSemaphoreOffset, 0);
  NewActorParameters parameters{kSerialWatcherStackSize, kSerialWatcherPriority, 0};
  InheritedObjectMethod(kSerialWatcherClass, self.Value(), kActorInitOperation, Arguments(&parameters));
}

void SerialWatcher_Main(RAMReference self) {
  RAMReference semaphore;
  if (!Try([&] { semaphore = Object_NewTransient(kSemaphoreClass, 0); }).IsNil()) {
    EndWatcher(semaphore);
    return;
  }
  SetField(self, SerialWatcherFields::touchSemaphoreOffset, semaphore.Value());
  const RAMReference server = ConfigureSerialServer();
  if (server.IsNil()) {
    EndWatcher(semaphore);
    return;
  }
  RAMReference transcoder;
  const RAMReference failure = Try([&] {
    transcoder = MakeWatcherTranscoder();
    const VaultRecord vault = TheVault();
    vault.SetDebuggingFlags(uint8_t(debuggingFlags | kDebuggingRestartWatcher));
    if (Exists(iPower))
      ObjectMethod(iPower.Value(), kSetGarbageCollectIntervalOperation, Arguments(604800000));
    Semaphore_Access(semaphore);  // the next access waits
    Conversation(self, server, semaphore, transcoder).Run();
  });
  if (IsFailure(failure, iServerAborted)) ReleasePort(server);
  // Kept near the system cluster while the watcher runs; a later watcher
  // makes its own.
  Destroy(transcoder);
  EndWatcher(semaphore);
  if (!IsFailure(failure, iServerAborted)) Fail(failure);
}

void SerialWatcher_PoweringDown(RAMReference self) {
  if ((Field(self, SerialWatcherFields::powerDownModeOffset) & kPowerDownModeBit) == 0) {
    TheVault().SetDebuggingFlags(0);  // an ordinary power-down: no watcher at the next boot
    return;
  }
  if (Exists(iPower))
    ObjectMethod(iPower.Value(), kSetWakeUpTimeOperation, Arguments(Now() + 20000, 0));
}

void SerialWatcher_ResetClass() {
  const uint8_t kept = TheVault().DebuggingFlags();
  debuggingFlags = kept & ~kDebuggingWatcherExists;
  if ((kept & kDebuggingRestartWatcher) != 0) CreateSerialWatcher();
}

void UartABreakInterruptHandler(uint32_t) {
  ClearRegisterBits(OstraRegister::kInterrupt2Enable, kUartABreak);
  StoreRegister(Board::kInterrupt2Register, kUartABreak);
  if ((LoadRegister(Board::kInterrupt2Register) & Board::kUartATransmittedBit) == 0) {
    StoreRegister(kUartAControl2, 0);
    SetRegisterBits(OstraRegister::kUartAControl1, kUartABreakBits);
    StoreRegister(Board::kUartAHoldRegister, 0);
    while ((LoadRegister(Board::kInterrupt2Register) & Board::kUartATransmittedBit) == 0) {
    }
    ClearRegisterBits(OstraRegister::kUartAControl1, kUartABreakBits);
  }
  SetRegisterBits(OstraRegister::kInterrupt6Enable, kDebuggerOwnsPort);
  // Last: the watcher may run at once, and its release of the port must
  // follow these writes.
  if (Exists(serialWatcherActor) && !iServerAborted.IsNil()) Actor_FailSoon(serialWatcherActor, iServerAborted);
}

void InstallSerialWatcherRoutines() {
  using namespace test_tool_codes;
  using native_routine_table::A;
  using native_routine_table::Ref;
  static const native_routine_table::Routine routines[] = {
      {kCreateSerialWatcher,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         CreateSerialWatcher();
         return 0;
       }},
      {kSerialWatcherMain,
       [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
         SerialWatcher_Main(Ref(self));
         return 0;
       }},
      {kSerialWatcherPoweringDown,
       [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
         SerialWatcher_PoweringDown(Ref(self));
         return 0;
       }},
      {kSerialWatcherInit,
       [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
         SerialWatcher_Init(Ref(self));
         return 0;
       }},
      {kSerialWatcherResetClass,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         SerialWatcher_ResetClass();
         return 0;
       }},
      {kHideFromMainActor,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         HideInfoWindows();
         return 0;
       }},
      {kForceTimeChange,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         ForceTimeChange();
         return 0;
       }},
      {kUartABreakInterruptCode,  // the exception server's entry: its parameter as the receiver
       [](ArgumentWord parameter, A, uint32_t) -> ArgumentWord {
         UartABreakInterruptHandler(uint32_t(parameter));
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  // The names the system image binds these routines by.
  static const native_routine_table::RoutineName names[] = {
      {"SerialWatcher_CreateSerialWatcher", kCreateSerialWatcher}, {"SerialWatcher_Main", kSerialWatcherMain},
      {"SerialWatcher_PoweringDown", kSerialWatcherPoweringDown}, {"SerialWatcher_Init", kSerialWatcherInit},
      {"SerialWatcher_ResetClass", kSerialWatcherResetClass},
  };
  native_routine_table::RegisterRoutineNames(names);
}
