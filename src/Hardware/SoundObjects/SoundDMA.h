// The sound output DMA: a 4096-byte buffer of 2048 signed 16-bit samples
// in two halves, which the I/O controller's codec plays at 11025 samples a
// second. The codec's half and full events (interrupt sources 9 and 10)
// raise the refill, which renders the next half through the synthesizer
// (four slices of 256). Everything here but Reinitialize runs at interrupt
// level or is safe there: no allocation, no actor switch.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

namespace sound_dma {

inline constexpr uint32_t kBufferBytes = 4096;
inline constexpr uint32_t kSliceSamples = 256;
inline constexpr uint32_t kRateWord = 11025u << 16;
inline constexpr uint32_t kHalfSource = 9;
inline constexpr uint32_t kFullSource = 10;
inline constexpr uint32_t kHalfAcknowledge = 0x00400000;
inline constexpr uint32_t kFullAcknowledge = 0x00200000;

// The codec's side: how the output is started and stopped, and how an
// event is acknowledged. Nil members: the I/O controller's own.
struct Codec {
  void (*startSoundOut)(uint32_t rate, uint32_t buffer, uint32_t size) = nullptr;
  void (*stopSoundOut)() = nullptr;
  void (*acknowledge)(uint32_t bits) = nullptr;
  void (*startSoundIn)(uint32_t rate, uint32_t buffer, uint32_t size) = nullptr;
  void (*stopSoundIn)() = nullptr;
};
void SetCodec(const Codec& codec);

// The buffer (made once), the two handlers on their sources and the refill
// as software interrupt 0; the output marked stopped.
void Reinitialize();
void EnableSoundOutHardware();
// Only asks for a stop: the next event stops the output.
void DisableSoundOutHardware();
void FillOneMusicBuffer();
void SoundHalfInterrupt();
void SoundFullInterrupt();
// Tells the codec to stop the output at once, and marks it stopped.
void StopSoundOut();
// Marks the output stopped without telling the codec (a reset).
void MarkOutputStopped();

// The input side: the recorder starts and stops the codec's input here;
// while it runs, each event hands the recorder the half just filled.
void StartSoundIn(uint32_t rate, uint32_t buffer, uint32_t size);
void StopSoundIn();

Address SoundBase();
uint32_t SoundOutBufferIndex();
bool StopSoundOutRequest();
bool SoundOutDMARunning();
bool SoundInDMARunning();
bool TelecomDMARunning();

// The code words of the two handlers and of the refill.
uint32_t HalfHandlerCode();
uint32_t FullHandlerCode();
uint32_t FillCode();
void InstallSoundDMARoutines();

}  // namespace sound_dma
