/*
 * Runs the soft modem on the board: codec commands go through SibServer, samples sit in simulated
 * RAM, and interrupt handlers do the work. SoftModemSpawn allocates the buffers, registers the two
 * telecom handlers and starts the DMA; each handler then passes its half of the buffers to the
 * line handler and mixes the monitor's half. PhoneLineSignalMonitor plays that mix by taking over
 * the sound output's handlers, and gives them back when switched off.
 * InstallSoftModemOstraDriverRoutines must have bound the code words before an event arrives.
 */
#include "Hardware/Telephony/SoftModemOstraDrivers.h"

#include <array>

#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Telephony/SoftModemDrivers.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"

namespace ostra_drivers {
namespace {

namespace ES = ExceptionServer;
using telephony_code_words::kSoftModemDriversFirst;

// Handlers are registered by code word, not by address, so these five must stay distinct and each
// needs its routine in InstallSoftModemOstraDriverRoutines.
constexpr CodeWord kHalfHandlerCode = kSoftModemDriversFirst + 0;
constexpr CodeWord kFullHandlerCode = kSoftModemDriversFirst + 1;
constexpr CodeWord kMonitorHalfHandlerCode = kSoftModemDriversFirst + 2;
constexpr CodeWord kMonitorFullHandlerCode = kSoftModemDriversFirst + 3;
constexpr CodeWord kLineHandlerCode = kSoftModemDriversFirst + 4;
// The rate the codec is given: 7200.0 in 16.16 fixed point.
constexpr uint32_t kCodecRate = kTelecomRate << 16;

// The drivers' state: system globals, cleared by every boot. The buffers are
// one locked block of simulated RAM (receive, transmit, monitor).
TAVEL_SYSTEM_GLOBAL constinit Board::Address gTelecomBuffers;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gOffHook = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gCidRcv = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gTelecomDMARunning = 0;
// A one-shot request: switching the monitor on sets it, and the next full-buffer event
// synchronizes the sound DMA and clears it.
TAVEL_SYSTEM_GLOBAL constinit uint8_t gSyncSoundOutDma = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gLineMonitorActive = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gSoundOutDMARunning = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gSoundInDMARunning = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gLineHandler = kLineHandlerCode;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gGain = 0;
// The sound handlers that the monitor displaced, kept so that switching it off can register them
// again.
TAVEL_SYSTEM_GLOBAL constinit ExceptionServer::VectorEntry gSavedSoundHalf;
TAVEL_SYSTEM_GLOBAL constinit ExceptionServer::VectorEntry gSavedSoundFull;

void KillSounds() { IntrinsicIfEntered(memory_reports::kKillSoundsIntrinsic); }

Board::Address Half(Board::Address buffer, uint32_t half) { return buffer + 2 * kHalfSamples * half; }

void AcknowledgeInterrupt(uint32_t bit) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register, bit);
}

using Samples = std::array<int16_t, kHalfSamples>;

// Copies the samples out of simulated RAM, because the line handler works through ordinary host
// pointers.
Samples LoadHalf(Board::Address at) {
  Samples samples{};
  for (uint32_t i = 0; i < kHalfSamples; ++i) samples[i] = int16_t(Board::Load16(at + 2 * i));
  return samples;
}
void StoreHalf(Board::Address at, const Samples& samples) {
  for (uint32_t i = 0; i < kHalfSamples; ++i) Board::Store16(at + 2 * i, uint16_t(samples[i]));
}

// One half of the stream: the line handler on the received and transmit
// halves, then the monitor's mix of the two.
void RunHalf(uint32_t half) {
  if (gTelecomBuffers.Value() == 0) return;
  const Board::Address receive = Half(TelecomReceiveBuffer(), half);
  const Board::Address transmit = Half(TelecomTransmitBuffer(), half);
  Samples received = LoadHalf(receive);
  Samples transmitted = LoadHalf(transmit);
  // The call goes through the code word in gLineHandler, so SetLineHandlerCode takes effect at the
  // next half. Only the transmit half is written back; changes the handler makes to the received
  // samples reach the monitor mix but not the receive buffer.
  NativeCodeTable::Call(gLineHandler, kHalfSamples, Arguments(received.data(), transmitted.data()), 0);
  StoreHalf(transmit, transmitted);
  Samples monitor{};
  BlockShortAdd(kHalfSamples, received.data(), transmitted.data(), monitor.data());
  BlockShortScale(kHalfSamples, uint16_t(gGain), monitor.data(), monitor.data());
  StoreHalf(Half(TelecomMonitorBuffer(), half), monitor);
}

void DisableAndAcknowledge(uint32_t bit) {
  // The enable register is read first so that only this interrupt's bit is cleared and the others
  // keep their setting.
  const Board::Address enable =
      Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register + Board::kInterruptEnableDistance;
  Board::StoreRegister(enable, Board::LoadRegister(enable) & ~bit);
  AcknowledgeInterrupt(bit);
}

// The installed soft modem's line handler, as the default routine.
ArgumentWord EngineLineHandler(ArgumentWord count, const ArgumentWords& a, uint32_t) {
  // With no engine the transmit samples stay as loaded, and RunHalf writes the same values back.
  const telephony::SoftModemEngine* engine = telephony::InstalledSoftModemEngine();
  if (engine != nullptr && engine->lineHandler != nullptr)
    engine->lineHandler(uint32_t(count), reinterpret_cast<int16_t*>(a.words[0]), reinterpret_cast<int16_t*>(a.words[1]));
  return 0;
}

// Fits a handler without arguments to the signature the code table calls. Each handler gets its
// own instance, so no argument has to tell them apart.
template <void (*Handler)()>
ArgumentWord Entry(ArgumentWord, const ArgumentWords&, uint32_t) {
  Handler();
  return 0;
}

}  // namespace

int32_t DAAInit() { return 0; }

int32_t SoftModemDriversInit() {
  // One block holds all three buffers, at 0, 1 and 2 times kBufferBytes. The test keeps the first
  // block on later calls, so SoftModemSpawn can call this every time.
  if (gTelecomBuffers.Value() == 0) gTelecomBuffers = NewLockedBufferWithoutReferences(3 * kBufferBytes);
  return 0;
}

void DAAOffHook() {
  if (gOffHook != 0) return;
  SibServer::SibServerTelecomOffHook(SibServer::kNoCompletion, true);
  gOffHook = 1;
}
void DAAOnHook() {
  if (gOffHook == 0) return;
  SibServer::SibServerTelecomOffHook(SibServer::kNoCompletion, false);
  gOffHook = 0;
}
void DAAShutDown() { DAAOnHook(); }
void DAACidOn() {
  if (gCidRcv != 0) return;
  SibServer::SibServerTelecomCidRcv(SibServer::kNoCompletion, true);
  gCidRcv = 1;
}
void DAACidOff() {
  if (gCidRcv == 0) return;
  SibServer::SibServerTelecomCidRcv(SibServer::kNoCompletion, false);
  gCidRcv = 0;
}
uint32_t DAARingDetected() { return 0; }
bool DAAIsOffHook() { return gOffHook != 0; }
bool DAACidIsOn() { return gCidRcv != 0; }

int32_t SoftModemSpawn() {
  if (gTelecomDMARunning != 0) return kStreamAlreadyRunning;
  SoftModemDriversInit();
  KillSounds();
  // Marked running before the second handler is in and the DMA starts last,
  // so no event finds a handler missing.
  ES::RegisterHandler(kTelecomHalfEntry, kHalfHandlerCode, 0);
  gTelecomDMARunning = 1;
  // Drops a sync request left by an earlier stream, which would otherwise act at this stream's
  // first full event.
  gSyncSoundOutDma = 0;
  ES::RegisterHandler(kTelecomFullEntry, kFullHandlerCode, 0);
  SibServer::SibServerStartTelecom(SibServer::kNoCompletion, kCodecRate, TelecomReceiveBuffer().Value(),
                                   TelecomTransmitBuffer().Value(), kBufferBytes);
  return 0;
}

void SoftModemKill() {
  // The flag goes first and the handlers last, so an event that still arrives while the DMA is
  // being stopped finds its handler.
  gTelecomDMARunning = 0;
  SibServer::SibServerStopTelecom(SibServer::kNoCompletion);
  for (uint32_t entry : {kTelecomHalfEntry, kTelecomFullEntry}) {
    ES::VectorEntry registered;
    ES::RegisteredHandler(entry, registered);
    ES::UnregisterHandler(entry);
  }
}

bool TelecomDMARunning() { return gTelecomDMARunning != 0; }
bool SoundOutDMARunning() { return gSoundOutDMARunning != 0; }
bool SoundInDMARunning() { return gSoundInDMARunning != 0; }
// Sets the flags alone; no DMA starts or stops. With telecom true, SoftModemSpawn answers
// kStreamAlreadyRunning and the monitor can be switched on.
void SetStreamsRunning(bool telecom, bool soundOut, bool soundIn) {
  gTelecomDMARunning = telecom ? 1 : 0;
  gSoundOutDMARunning = soundOut ? 1 : 0;
  gSoundInDMARunning = soundIn ? 1 : 0;
}

// The half event serves the first half of each buffer and the full event the second, so the two
// handlers work on different samples.
void SoftModemHalfInterruptHandler() {
  RunHalf(0);
  AcknowledgeInterrupt(kTelecomHalfBit);
}

void SoftModemFullInterruptHandler() {
  // The sync waits for this event instead of happening when the monitor starts, and comes before
  // the half is processed.
  if (gSyncSoundOutDma != 0) {
    SibServer::SibServerSyncSoundOutDma();
    gSyncSoundOutDma = 0;
  }
  RunHalf(1);
  AcknowledgeInterrupt(kTelecomFullBit);
}

// The telecom handlers already fill the monitor buffer, so the sound events have no samples to
// supply. Each one just switches off its own interrupt and acknowledges it.
void TelecomMonitorHalfInterruptHandler() { DisableAndAcknowledge(kSoundHalfBit); }
void TelecomMonitorFullInterruptHandler() { DisableAndAcknowledge(kSoundFullBit); }

void PhoneLineSignalVolume(uint32_t volume) {
  if (volume == 0) {
    gGain = 0;
    return;
  }
  // For example, 30 gives 290 / 100 = 2. The new gain applies from the next half that RunHalf
  // mixes; samples already in the monitor buffer keep the old one.
  const uint32_t index = (8 * volume + 50) / 100;
  gGain = kSpeakerVolumeScale[index < 8 ? index : 8];
}
uint32_t PhoneLineSignalGain() { return gGain; }

void PhoneLineSignalMonitor(bool on) {
  if (on) {
    if (gTelecomDMARunning == 0) return;
    KillSounds();
    // Each entry is saved before it is unregistered, because afterwards the displaced handler
    // could no longer be read back.
    ES::RegisteredHandler(kSoundHalfEntry, gSavedSoundHalf);
    ES::UnregisterHandler(kSoundHalfEntry);
    ES::RegisteredHandler(kSoundFullEntry, gSavedSoundFull);
    ES::UnregisterHandler(kSoundFullEntry);
    ES::RegisterHandler(kSoundHalfEntry, kMonitorHalfHandlerCode, 0);
    ES::RegisterHandler(kSoundFullEntry, kMonitorFullHandlerCode, 0);
    gSoundOutDMARunning = 1;
    SibServer::SibServerStartSoundOut(SibServer::kNoCompletion, kCodecRate, TelecomMonitorBuffer().Value(),
                                      kBufferBytes);
    gSyncSoundOutDma = 1;
    gLineMonitorActive = 1;
    return;
  }
  KillSounds();
  gSoundOutDMARunning = 0;
  // Sounds are stopped either way, but the handlers are put back only if the monitor had taken
  // them; otherwise the saved entries could be empty or out of date.
  if (gLineMonitorActive == 0) return;
  gLineMonitorActive = 0;
  ES::RegisterHandler(kSoundHalfEntry, gSavedSoundHalf.code, gSavedSoundHalf.parameter);
  ES::RegisterHandler(kSoundFullEntry, gSavedSoundFull.code, gSavedSoundFull.parameter);
}

bool LineMonitorActive() { return gLineMonitorActive != 0; }

Board::Address TelecomReceiveBuffer() { return gTelecomBuffers; }
Board::Address TelecomTransmitBuffer() {
  // Before allocation this gives the zero address itself, not an offset from it, so a caller can
  // still test for zero.
  return gTelecomBuffers.Value() == 0 ? gTelecomBuffers : gTelecomBuffers + kBufferBytes;
}
Board::Address TelecomMonitorBuffer() {
  return gTelecomBuffers.Value() == 0 ? gTelecomBuffers : gTelecomBuffers + 2 * kBufferBytes;
}

uint32_t LineHandlerCode() { return gLineHandler; }
void SetLineHandlerCode(uint32_t code) { gLineHandler = code; }
uint32_t DefaultLineHandlerCode() { return kLineHandlerCode; }

uint32_t HandlerCode(uint32_t entry) {
  switch (entry) {
    case kTelecomHalfEntry: return kHalfHandlerCode;
    case kTelecomFullEntry: return kFullHandlerCode;
    case kSoundHalfEntry: return kMonitorHalfHandlerCode;
    case kSoundFullEntry: return kMonitorFullHandlerCode;
    default: return 0;
  }
}

void BlockShortClear(uint32_t count, int16_t* out) {
  for (uint32_t i = 0; i < count; ++i) out[i] = 0;
}

void BlockShortAdd(uint32_t count, const int16_t* a, const int16_t* b, int16_t* out) {
  // The sum is made in 32 bits and then halved, so it fits again: 30000 and 20000 give 25000. The
  // shift rounds down, so -1 and 0 give -1.
  for (uint32_t i = 0; i < count; ++i) out[i] = int16_t(uint16_t(uint32_t((int32_t(a[i]) + int32_t(b[i])) >> 1)));
}

// With gain 2048, a sample of 1000 gives 2048000 >> 10 = 2000, while 20000 gives 40960000, whose
// top seven bits are 1, and becomes 32767. Even 65535 times -32768 fits in 32 bits. Each output
// depends on the input at the same index alone, so both pointers may name one array, as in
// RunHalf.
void BlockShortScale(uint32_t count, uint16_t gain, const int16_t* in, int16_t* out) {
  if (gain == 0) return BlockShortClear(count, out);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t p = int32_t(gain) * int32_t(in[i]);
    // The product fits when its top seven bits are all 0 or all 1.
    const uint32_t top = uint32_t(p) >> 25;
    if (top == 0 || top == 0x7F)
      out[i] = int16_t(p >> 10);
    else
      out[i] = p > 0 ? int16_t(32767) : int16_t(-32767);
  }
}

void ResetSoftModemDrivers() {
  // The old block is only forgotten here, so the next SoftModemDriversInit allocates a new one.
  // Nothing but variables changes: the codec, the DMA and the registered handlers get no command.
  gTelecomBuffers = Board::Address();
  gOffHook = gCidRcv = gTelecomDMARunning = gSyncSoundOutDma = gLineMonitorActive = gSoundOutDMARunning = 0;
  gSoundInDMARunning = 0;
  // Back to the default code word, not zero, so a stream spawned after a reset calls the installed
  // engine again.
  gLineHandler = kLineHandlerCode;
  gGain = 0;
  gSavedSoundHalf = {};
  gSavedSoundFull = {};
}

void InstallSoftModemOstraDriverRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kHalfHandlerCode, &Entry<SoftModemHalfInterruptHandler>);
  NativeCodeTable::RegisterSystemRoutine(kFullHandlerCode, &Entry<SoftModemFullInterruptHandler>);
  NativeCodeTable::RegisterSystemRoutine(kMonitorHalfHandlerCode, &Entry<TelecomMonitorHalfInterruptHandler>);
  NativeCodeTable::RegisterSystemRoutine(kMonitorFullHandlerCode, &Entry<TelecomMonitorFullInterruptHandler>);
  // Registered without the Entry wrapper, because this routine needs the count and the two sample
  // pointers that RunHalf passes.
  NativeCodeTable::RegisterSystemRoutine(kLineHandlerCode, &EngineLineHandler);
}

}  // namespace ostra_drivers
