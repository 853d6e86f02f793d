/*
 * Keeps a locked two-half buffer supplied with synthesizer samples while the codec plays it.
 * Reinitialize allocates the buffer and registers the handlers, and must come first, because
 * EnableSoundOutHardware returns at once without a buffer. Enabling fills both halves and starts
 * the codec; after that the half and full interrupts refill one half apiece, soundOutBufferIndex
 * telling which. DisableSoundOutHardware merely leaves a request, which the next interrupt carries
 * out. Recording shares these interrupts, and its events go on to sound_input.
 */
#include "Hardware/SoundObjects/SoundDMA.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/SoundObjects/CorraSoundIn.h"
#include "Hardware/SoundObjects/Synthesizer.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace sound_dma {

namespace {

constexpr CodeWord kHalfHandler = SystemCode(39720);
constexpr CodeWord kFullHandler = SystemCode(39721);
constexpr CodeWord kFill = SystemCode(39722);
constexpr uint32_t kHalfBytes = kBufferBytes / 2;
constexpr uint32_t kSliceBytes = kSliceSamples * 2;

struct DMAState {
  uint32_t soundBase = 0;
  // The half to refill next, 0 or 1.
  uint32_t soundOutBufferIndex = 0;
  bool stopSoundOutRequest = false;
  bool soundOutDMARunning = false;
  bool soundInDMARunning = false;
  bool telecomDMARunning = false;
  Codec codec;
};
TAVEL_SYSTEM_GLOBAL constinit DMAState gDMA;

// A routine set by SetCodec takes the place of the sib server's; each one left null falls back on
// its own.
void StartCodec(uint32_t rate, uint32_t buffer, uint32_t size) {
  if (gDMA.codec.startSoundOut != nullptr) return gDMA.codec.startSoundOut(rate, buffer, size);
  SibServer::SibServerStartSoundOut(SibServer::kNoCompletion, rate, buffer, size);
}
void StopCodec() {
  if (gDMA.codec.stopSoundOut != nullptr) return gDMA.codec.stopSoundOut();
  SibServer::SibServerStopSoundOut(SibServer::kNoCompletion);
}
void Acknowledge(uint32_t bits) {
  if (gDMA.codec.acknowledge != nullptr) return gDMA.codec.acknowledge(bits);
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register, bits);
}

// The work both events share: a pending stop of the output, the input's
// half (or its pending stop) for the recorder, then the refill while the
// output runs.
void CommonInterruptWork(bool firstHalf) {
  // The stop comes before the refill, so output that ends here is not filled again. The request is
  // cleared even when nothing was running, so it cannot cut short a later start.
  if (gDMA.stopSoundOutRequest && gDMA.soundOutDMARunning) {
    StopCodec();
    gDMA.soundOutDMARunning = false;
  }
  gDMA.stopSoundOutRequest = false;
  if (gDMA.soundInDMARunning) sound_input::InputEvent(firstHalf);
  // The refill is software interrupt 0's handler, run here at its level.
  if (gDMA.soundOutDMARunning) FillOneMusicBuffer();
}

}  // namespace

void SetCodec(const Codec& codec) { gDMA.codec = codec; }

void Reinitialize() {
  // Allocated once and kept through later reinitializations.
  if (gDMA.soundBase == 0) gDMA.soundBase = NewLockedBuffer(kBufferBytes).Value();
  gDMA.soundOutBufferIndex = 0;
  gDMA.stopSoundOutRequest = false;
  gDMA.soundOutDMARunning = false;
  ExceptionServer::RegisterHandler(kHalfSource, kHalfHandler, 0);
  ExceptionServer::RegisterHandler(kFullSource, kFullHandler, 0);
  ExceptionServer::RegisterSWIntHandler(ExceptionServer::kSoftwareLowInterrupt, kFill, 0);
  synthesizer::SetOutputIdleRoutine(DisableSoundOutHardware);
}

void EnableSoundOutHardware() {
  // Cancels a pending stop even when output is already running; it then simply goes on, with no
  // restart.
  gDMA.stopSoundOutRequest = false;
  if (gDMA.soundOutDMARunning || gDMA.soundBase == 0) return;
  // Index 0 fits the first event: the first half has been played by then and is free, while the
  // codec reads the second.
  gDMA.soundOutBufferIndex = 0;
  for (uint32_t at = 0; at < kBufferBytes; at += kSliceBytes) synthesizer::ProcessMusic(Address(gDMA.soundBase + at));
  gDMA.soundOutDMARunning = true;
  StartCodec(kRateWord, gDMA.soundBase, kBufferBytes);
}

void DisableSoundOutHardware() { gDMA.stopSoundOutRequest = true; }

void FillOneMusicBuffer() {
  if (gDMA.soundBase == 0) return;
  const uint32_t half = gDMA.soundBase + gDMA.soundOutBufferIndex * kHalfBytes;
  for (uint32_t at = 0; at < kHalfBytes; at += kSliceBytes) synthesizer::ProcessMusic(Address(half + at));
  // The two halves take turns: 0, 1, 0.
  gDMA.soundOutBufferIndex ^= 1;
}

void SoundHalfInterrupt() {
  CommonInterruptWork(true);
  Acknowledge(kHalfAcknowledge);
}

void SoundFullInterrupt() {
  CommonInterruptWork(false);
  Acknowledge(kFullAcknowledge);
}

void StopSoundOut() {
  // Stops at once, where DisableSoundOutHardware waits for the next interrupt.
  StopCodec();
  MarkOutputStopped();
}

void MarkOutputStopped() {
  // Brings the flags in line with output that has stopped; the codec itself is not touched.
  gDMA.soundOutDMARunning = false;
  gDMA.stopSoundOutRequest = false;
}

void StartSoundIn(uint32_t rate, uint32_t buffer, uint32_t size) {
  // Set before the codec starts, so an event that arrives right away already reaches the recorder;
  // StopSoundIn clears it before stopping for the opposite reason.
  gDMA.soundInDMARunning = true;
  if (gDMA.codec.startSoundIn != nullptr) return gDMA.codec.startSoundIn(rate, buffer, size);
  SibServer::SibServerStartSoundIn(SibServer::kNoCompletion, rate, buffer, size);
}

void StopSoundIn() {
  gDMA.soundInDMARunning = false;
  if (gDMA.codec.stopSoundIn != nullptr) return gDMA.codec.stopSoundIn();
  SibServer::SibServerStopSoundIn(SibServer::kNoCompletion);
}

Address SoundBase() { return Address(gDMA.soundBase); }
uint32_t SoundOutBufferIndex() { return gDMA.soundOutBufferIndex; }
bool StopSoundOutRequest() { return gDMA.stopSoundOutRequest; }
bool SoundOutDMARunning() { return gDMA.soundOutDMARunning; }
bool SoundInDMARunning() { return gDMA.soundInDMARunning; }
bool TelecomDMARunning() { return gDMA.telecomDMARunning; }

uint32_t HalfHandlerCode() { return kHalfHandler; }
uint32_t FullHandlerCode() { return kFullHandler; }
uint32_t FillCode() { return kFill; }

void InstallSoundDMARoutines() {
  NativeCodeTable::RegisterSystemRoutine(kHalfHandler, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    SoundHalfInterrupt();
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kFullHandler, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    SoundFullInterrupt();
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kFill, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    FillOneMusicBuffer();
    return 0;
  });
}

}  // namespace sound_dma
