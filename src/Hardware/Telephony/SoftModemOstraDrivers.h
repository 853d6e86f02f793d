// The device's drivers under the soft modem: the line interface's hook and
// caller-ID mode, the telecom sample stream that runs the line handler at
// each half-buffer interrupt, and the line signal monitor that plays a mix
// of the line's two directions through the sound output.
//
// Three buffers of 96 samples (receive, transmit, monitor), each used as two
// halves of 48, in simulated RAM: SoftModemDriversInit makes them once (a
// locked block), and they keep their place for the life of the system. The
// stream runs at 7200 samples a second; the half interrupt (entry 11) takes
// samples 0-47, the full one (entry 12) samples 48-95: the line handler
// reads the received half and writes the transmit half in place, then the
// monitor half becomes the halved sum of the two scaled by the monitor
// gain. The line handler is a native routine's code word (kLineHandlerCode,
// the installed soft modem's), which a patch may replace.
//
// The hook and the caller-ID mode are latches: a command reaches the I/O
// controller only on a change. The monitor takes the sound output's
// entries 9 and 10 while it is on and gives the ones it found back when it
// goes off; it can come on only while the stream runs.
//
// The block operations here are the monitor's, apart from the soft
// modem's own of the same names: BlockShortAdd halves the 32-bit sum and
// keeps its low 16 bits; BlockShortScale multiplies by an unsigned gain in
// 1/1024 (0 clears) and saturates a product beyond 25 bits to +-32767.
#pragma once

#include <cstdint>

#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/Address.h"

namespace ostra_drivers {

inline constexpr uint32_t kTelecomRate = 7200;
inline constexpr uint32_t kBufferSamples = 96;
inline constexpr uint32_t kHalfSamples = 48;
inline constexpr uint32_t kBufferBytes = 2 * kBufferSamples;  // 192
inline constexpr int32_t kStreamAlreadyRunning = -12;

// The exception server's entries the drivers take.
inline constexpr uint32_t kSoundHalfEntry = 9;
inline constexpr uint32_t kSoundFullEntry = 10;
inline constexpr uint32_t kTelecomHalfEntry = 11;
inline constexpr uint32_t kTelecomFullEntry = 12;
// Their bits of interrupt1 (the board's DMA engines latch them).
inline constexpr uint32_t kSoundHalfBit = 1u << 22;
inline constexpr uint32_t kSoundFullBit = 1u << 21;
inline constexpr uint32_t kTelecomHalfBit = 1u << 20;
inline constexpr uint32_t kTelecomFullBit = 1u << 19;

// The monitor's gains by volume step, 1024 = unity.
inline constexpr uint16_t kSpeakerVolumeScale[9] = {363, 471, 610, 790, 1024, 1327, 1719, 2227, 2886};

int32_t DAAInit();
// Makes the three buffers when they are not there yet; 0.
int32_t SoftModemDriversInit();
void DAAOffHook();
void DAAOnHook();
void DAAShutDown();
void DAACidOn();
void DAACidOff();
// Always 0: rings come from the land line's ring interrupt.
uint32_t DAARingDetected();
bool DAAIsOffHook();
bool DAACidIsOn();

// 0, or kStreamAlreadyRunning with nothing changed.
int32_t SoftModemSpawn();
void SoftModemKill();
bool TelecomDMARunning();
bool SoundOutDMARunning();
bool SoundInDMARunning();
// The three running flags together, for a driver that takes all three
// streams (the speakerphone).
void SetStreamsRunning(bool telecom, bool soundOut, bool soundIn);

void PhoneLineSignalVolume(uint32_t volume);
uint32_t PhoneLineSignalGain();
void PhoneLineSignalMonitor(bool on);
bool LineMonitorActive();

// Where the buffers are (nil before SoftModemDriversInit).
Board::Address TelecomReceiveBuffer();
Board::Address TelecomTransmitBuffer();
Board::Address TelecomMonitorBuffer();

// The line handler's code word; its routine takes (count, received,
// transmitted) with host pointers to the samples in host order.
uint32_t LineHandlerCode();
void SetLineHandlerCode(uint32_t code);
uint32_t DefaultLineHandlerCode();

// The interrupt handlers (the exception server's entries run them by their
// code words; the parameter is ignored).
void SoftModemHalfInterruptHandler();
void SoftModemFullInterruptHandler();
void TelecomMonitorHalfInterruptHandler();
void TelecomMonitorFullInterruptHandler();
// Their code words.
uint32_t HandlerCode(uint32_t entry);

void BlockShortClear(uint32_t count, int16_t* out);
void BlockShortAdd(uint32_t count, const int16_t* a, const int16_t* b, int16_t* out);
void BlockShortScale(uint32_t count, uint16_t gain, const int16_t* in, int16_t* out);

// Forgets every latch and registration (a fresh boot's state); the buffers
// are made again by the next SoftModemDriversInit.
void ResetSoftModemDrivers();

void InstallSoftModemOstraDriverRoutines();

}  // namespace ostra_drivers
