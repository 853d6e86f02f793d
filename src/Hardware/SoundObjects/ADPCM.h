// The two ADPCM sound transformations as objects (iADPCM4bitCompression,
// iADPCM4bitHQCompression, iADPCM2bitCompression): CompressionRatio 4 or 8,
// BeginTransformation allocating the codec's state in a locked buffer and
// handing out the encoder (compress, which also makes the sound's transform
// this codec's system object) or the decoder, EndTransformation freeing
// the state.
//
// A transfer routine is called with (source slot, destination, count,
// state, width) and answers the samples it handled: the source slot is a
// host pointer to the simulated address it reads from, which it advances
// past what it used; the destination is a host pointer it writes to.
// Width 4 is signed 16-bit samples (big-endian in simulated memory, host
// order at the destination); any other width is unsigned 8-bit samples,
// u standing for (u XOR 0x80) << 8. The encoder reads count samples and
// writes the codes, a partial last byte with its low bits 0; the decoder
// reads the codes of count samples and writes the samples.
#pragma once

#include <cstdint>

#include "Hardware/Sound/ADPCM2bitCompression.h"
#include "Hardware/Sound/ADPCM4bitCompression.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "ADPCM4bitCompression.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ADPCM2bitCompression.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kADPCM4bitCompressionClass = ADPCM4bitCompression_;
inline constexpr ClassNumber kADPCM2bitCompressionClass = ADPCM2bitCompression_;
inline constexpr OperationNumber kCompressionRatioOperation = operation_CompressionRatio;

extern RAMReference iADPCM4bitCompression;
extern RAMReference iADPCM4bitHQCompression;
extern RAMReference iADPCM2bitCompression;

// The width word of 16-bit samples.
inline constexpr uint32_t kSixteenBitWidth = 4;

namespace adpcm_code_words {
inline constexpr CodeWord kFirst = SystemCode(39700);  // to 39719
inline constexpr CodeWord kEncode4 = kFirst + 10;
inline constexpr CodeWord kDecode4 = kFirst + 11;
inline constexpr CodeWord kEncode2 = kFirst + 12;
inline constexpr CodeWord kDecode2 = kFirst + 13;
}  // namespace adpcm_code_words

// The states as stored: the 4-bit one in 4 bytes (valprev, index), the
// 2-bit one in 70 (its fields in order, 16-bit but yl, 32-bit at 52).
inline constexpr uint32_t kADPCM4bitStateBytes = 4;
inline constexpr uint32_t kADPCM2bitStateBytes = 70;
adpcm4::State LoadADPCM4bitState(Address at);
void StoreADPCM4bitState(Address at, const adpcm4::State& state);
adpcm2::State LoadADPCM2bitState(Address at);
void StoreADPCM2bitState(Address at, const adpcm2::State& state);

uint32_t SoundTransform_SampleRate(RAMReference self);
// (compress, callback slot, state slot) as BeginTransformation takes them.
void ADPCM4bitCompression_BeginTransformation(RAMReference sound, bool compress, uint32_t* callback, uint32_t* state);
void ADPCM2bitCompression_BeginTransformation(RAMReference sound, bool compress, uint32_t* callback, uint32_t* state);
void ADPCM_EndTransformation(uint32_t state);

// The transfer routines, as their code words run them.
uint32_t ADPCM4bitEncode(uint32_t* source, void* destination, uint32_t count, uint32_t state, uint32_t width);
uint32_t ADPCM4bitDecode(uint32_t* source, void* destination, uint32_t count, uint32_t state, uint32_t width);
uint32_t ADPCM2bitEncode(uint32_t* source, void* destination, uint32_t count, uint32_t state, uint32_t width);
uint32_t ADPCM2bitDecode(uint32_t* source, void* destination, uint32_t count, uint32_t state, uint32_t width);

void InstallADPCMRoutines();
