/*
 * Lends the two codecs to sound objects as transformations. Beginning one allocates a locked
 * buffer, stores a fresh codec state in it and answers the code word of an encoder or a decoder.
 * The transfer routine behind that word loads the state, runs a block through the codec in small
 * pieces and stores the state again, so that the next call carries on where this one ended. Ending
 * the transformation frees the buffer, after which its state address must not be used. The code
 * words work once InstallADPCMRoutines has entered them.
 */
#include "Hardware/SoundObjects/ADPCM.h"

#include <algorithm>

#include "Hardware/SoundObjects/SoundSamples.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#define TAVEL_GENERATED_HEADER "SoundTransform.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iADPCM4bitCompression;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iADPCM4bitHQCompression;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iADPCM2bitCompression;

adpcm4::State LoadADPCM4bitState(Address at) {
  return {int16_t(Board::Load16(at)), int8_t(Board::Load8(at + 2))};
}

void StoreADPCM4bitState(Address at, const adpcm4::State& state) {
  Board::Store16(at, uint16_t(state.valprev));
  Board::Store8(at + 2, uint8_t(state.index));
  // The fourth byte holds no state; clearing it makes the stored word depend on the state alone.
  Board::Store8(at + 3, 0);
}

namespace {

// The 2-bit state's 16-bit fields in their stored order, yl apart.
template <class State, class Visit>
void EachHalf(State& s, Visit visit) {
  // Loading and storing both walk this list, so its order is the stored layout: a1 and a2 at 0 and
  // 2, b from 4, sr1 and sr2 at 16 and 18, dq from 20, then sez at 32 up to dml at 50. Moving a
  // field here makes states already stored unreadable.
  uint32_t at = 0;
  auto one = [&](auto& field) { visit(at, field), at += 2; };
  one(s.a1), one(s.a2);
  for (auto& v : s.b) one(v);
  one(s.sr1), one(s.sr2);
  for (auto& v : s.dq) one(v);
  one(s.sez), one(s.p0), one(s.p1), one(s.p2), one(s.y), one(s.yu), one(s.al), one(s.ap), one(s.dms), one(s.dml);
  // Steps over the four bytes of yl at 52 to 55. The seven table values then fill 56 to 69, which
  // ends the 70 bytes.
  at = 56;
  one(s.quanTab[0]);
  for (auto& v : s.invQuanTab) one(v);
  for (auto& v : s.w) one(v);
  for (auto& v : s.f) one(v);
}
constexpr uint32_t kYlOffset = 52;

}  // namespace

adpcm2::State LoadADPCM2bitState(Address at) {
  adpcm2::State s;
  EachHalf(s, [at](uint32_t offset, int16_t& field) { field = int16_t(Board::Load16(at + offset)); });
  s.yl = int32_t(Board::Load32(at + kYlOffset));
  return s;
}

void StoreADPCM2bitState(Address at, const adpcm2::State& state) {
  EachHalf(state, [at](uint32_t offset, const int16_t& field) { Board::Store16(at + offset, uint16_t(field)); });
  Board::Store32(at + kYlOffset, uint32_t(state.yl));
}

uint32_t SoundTransform_SampleRate(RAMReference self) {
  // The recorder takes the upper 16 bits of this word as whole samples a second.
  return ReadWordField(self, _SoundTransform_frameSize_fixedOffset_);
}

namespace {

// Samples go through in pieces of this many, so that the buffers stay on
// the stack (no allocation: recording and playback call these at
// interrupt level).
constexpr uint32_t kPiece = 256;

// Silence is 0x80 in the narrow form: 0x80 gives 0, 0xFF gives 0x7F00 and 0 gives -32768.
int16_t FromNarrow(uint8_t u) { return int16_t(uint16_t(u ^ 0x80) << 8); }
// The low eight bits are dropped, not rounded: 0x7FFF gives 0xFF, and -1 gives 0x7F.
uint8_t ToNarrow(int16_t v) { return uint8_t((v >> 8) ^ 0x80); }

// A codec as the transfer routines see it: its bits a code, its block
// coders and its stored state.
struct FourBit {
  using State = adpcm4::State;
  // Must divide kPiece, since EncodeThrough works out a piece's place in the output by this
  // division.
  static constexpr uint32_t kCodesPerByte = 2;
  static constexpr auto Encode = adpcm4::Encode;
  static constexpr auto Decode = adpcm4::Decode;
  static constexpr auto Load = LoadADPCM4bitState;
  static constexpr auto Store = StoreADPCM4bitState;
};
struct TwoBit {
  using State = adpcm2::State;
  static constexpr uint32_t kCodesPerByte = 4;
  static constexpr auto Encode = adpcm2::Encode;
  static constexpr auto Decode = adpcm2::Decode;
  static constexpr auto Load = LoadADPCM2bitState;
  static constexpr auto Store = StoreADPCM2bitState;
};

// The samples go through piece by piece, the state loaded once and stored
// back once.
template <class Codec>
uint32_t EncodeThrough(uint32_t* source, void* destination, uint32_t count, uint32_t stateAt, uint32_t width) {
  // The codec works on a host copy of the state; the stored one stays as it was until the whole
  // block is done.
  typename Codec::State state = Codec::Load(Address(stateAt));
  uint8_t* out = static_cast<uint8_t*>(destination);
  int16_t samples[kPiece];
  Address from(*source);
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min(kPiece, count - done);
    for (uint32_t i = 0; i < n; ++i) {
      if (width == kSixteenBitWidth) {
        samples[i] = int16_t(Board::Load16(from));
        from += 2;
      } else {
        samples[i] = FromNarrow(Board::Load8(from));
        from += 1;
      }
    }
    // Pieces before the last are 256 samples, so done falls on a whole byte for both codecs. With
    // 300 samples of 4-bit codes the first piece fills bytes 0 to 127 and the other 44 samples
    // fill bytes 128 to 149.
    Codec::Encode(samples, n, out + done / Codec::kCodesPerByte, state);
    done += n;
  }
  *source = from.Value();
  // The state carries over to the next call but a half-filled byte does not: the next block starts
  // on a new byte. A block that ends inside a byte must therefore be decoded with the same count.
  Codec::Store(Address(stateAt), state);
  return count;
}

template <class Codec>
uint32_t DecodeThrough(uint32_t* source, void* destination, uint32_t count, uint32_t stateAt, uint32_t width) {
  typename Codec::State state = Codec::Load(Address(stateAt));
  // Sized for the denser case, two codes a byte; the 2-bit codec uses half of it.
  uint8_t codes[kPiece / 2];
  int16_t samples[kPiece];
  Address from(*source);
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min(kPiece, count - done);
    // Rounds up so that a partial last byte is read too: 5 samples take 3 bytes of 4-bit codes or
    // 2 bytes of 2-bit codes.
    const uint32_t bytes = (n + Codec::kCodesPerByte - 1) / Codec::kCodesPerByte;
    for (uint32_t i = 0; i < bytes; ++i) codes[i] = Board::Load8(from + i);
    from += bytes;
    Codec::Decode(codes, n, samples, state);
    if (width == kSixteenBitWidth)
      std::copy_n(samples, n, static_cast<int16_t*>(destination) + done);
    else
      for (uint32_t i = 0; i < n; ++i) static_cast<uint8_t*>(destination)[done + i] = ToNarrow(samples[i]);
    done += n;
  }
  *source = from.Value();
  Codec::Store(Address(stateAt), state);
  return count;
}

void Begin(RAMReference sound, bool compress, uint32_t* callback, uint32_t* state, uint32_t bytes, CodeWord encoder,
           CodeWord decoder, RAMReference self) {
  // The buffer's contents are left for the caller, which must store a fresh state before the
  // callback is first run. The callback handed out is a code word for NativeCodeTable::Call, not a
  // host function pointer.
  const Address at = NewLockedBuffer(bytes);
  *state = at.Value();
  *callback = uint32_t(compress ? encoder : decoder);
  // Encoding marks the sound with the codec that can read it back; decoding leaves the sound
  // alone. The reference written is the system object the caller passes in, not the object that
  // received the operation.
  if (compress && !sound.IsNil()) WriteReferenceField(sound, sound_fields::kTransform, self);
}

}  // namespace

uint32_t ADPCM4bitEncode(uint32_t* source, void* destination, uint32_t count, uint32_t state, uint32_t width) {
  return EncodeThrough<FourBit>(source, destination, count, state, width);
}
uint32_t ADPCM4bitDecode(uint32_t* source, void* destination, uint32_t count, uint32_t state, uint32_t width) {
  return DecodeThrough<FourBit>(source, destination, count, state, width);
}
uint32_t ADPCM2bitEncode(uint32_t* source, void* destination, uint32_t count, uint32_t state, uint32_t width) {
  return EncodeThrough<TwoBit>(source, destination, count, state, width);
}
uint32_t ADPCM2bitDecode(uint32_t* source, void* destination, uint32_t count, uint32_t state, uint32_t width) {
  return DecodeThrough<TwoBit>(source, destination, count, state, width);
}

void ADPCM4bitCompression_BeginTransformation(RAMReference sound, bool compress, uint32_t* callback,
                                              uint32_t* state) {
  Begin(sound, compress, callback, state, kADPCM4bitStateBytes, adpcm_code_words::kEncode4,
        adpcm_code_words::kDecode4, iADPCM4bitCompression);
  // A fresh state predicts 0 and starts at the smallest step.
  StoreADPCM4bitState(Address(*state), adpcm4::State{});
}

void ADPCM2bitCompression_BeginTransformation(RAMReference sound, bool compress, uint32_t* callback,
                                              uint32_t* state) {
  Begin(sound, compress, callback, state, kADPCM2bitStateBytes, adpcm_code_words::kEncode2,
        adpcm_code_words::kDecode2, iADPCM2bitCompression);
  // The 2-bit state holds its quantizer tables besides its history, and the coder reads them from
  // there, so this store has to come before the first transfer.
  StoreADPCM2bitState(Address(*state), adpcm2::State{});
}

void ADPCM_EndTransformation(uint32_t state) {
  // A state of 0 means that nothing was allocated.
  if (state != 0) DestroyLockedBuffer(Address(state));
}

namespace {

using namespace native_routine_table;

// A boolean argument counts in its low byte alone: 0x100 is false.
bool On(ArgumentWord word) { return (word & 0xFF) != 0; }

// Unpacks the five argument words for a transfer routine: the first two are host pointers, the
// rest plain words, among them the state's simulated address.
template <uint32_t (*Transfer)(uint32_t*, void*, uint32_t, uint32_t, uint32_t)>
ArgumentWord TransferRoutine(ArgumentWord, A a, uint32_t) {
  return Transfer(HostPointer<uint32_t*>(a.words[0]), HostPointer<void*>(a.words[1]), W(a.words[2]), W(a.words[3]),
                  W(a.words[4]));
}

struct Named {
  NativeRoutine routine;
  const char* name;
};

// An entry's place decides its code word, kFirst plus its index, so a new entry belongs at the
// end. Ten fit before kEncode4.
const Named kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoundTransform_SampleRate(Ref(s)); },
     "SoundTransform_SampleRate"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 4; }, "ADPCM4bitCompression_CompressionRatio"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 8; }, "ADPCM2bitCompression_CompressionRatio"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       ADPCM4bitCompression_BeginTransformation(Ref(a.words[0]), On(a.words[1]), HostPointer<uint32_t*>(a.words[2]),
                                                HostPointer<uint32_t*>(a.words[3]));
       return 0;
     },
     "ADPCM4bitCompression_BeginTransformation"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       ADPCM2bitCompression_BeginTransformation(Ref(a.words[0]), On(a.words[1]), HostPointer<uint32_t*>(a.words[2]),
                                                HostPointer<uint32_t*>(a.words[3]));
       return 0;
     },
     "ADPCM2bitCompression_BeginTransformation"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ADPCM_EndTransformation(W(a.words[0])), 0; },
     "ADPCM4bitCompression_EndTransformation"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ADPCM_EndTransformation(W(a.words[0])), 0; },
     "ADPCM2bitCompression_EndTransformation"},
};

const ImageIndexical kIndexicals[] = {
    {"iADPCM4bitCompression", &iADPCM4bitCompression},
    {"iADPCM4bitHQCompression", &iADPCM4bitHQCompression},
    {"iADPCM2bitCompression", &iADPCM2bitCompression},
};

}  // namespace

void InstallADPCMRoutines() {
  for (uint32_t i = 0; i < std::size(kRoutines); ++i) {
    NativeCodeTable::RegisterSystemRoutine(adpcm_code_words::kFirst + i, kRoutines[i].routine);
    NativeCodeTable::RegisterRoutineName(kRoutines[i].name, adpcm_code_words::kFirst + i);
  }
  // The transfer routines get code words but no names; callers reach them through the callback
  // slot that BeginTransformation fills.
  NativeCodeTable::RegisterSystemRoutine(adpcm_code_words::kEncode4, TransferRoutine<ADPCM4bitEncode>);
  NativeCodeTable::RegisterSystemRoutine(adpcm_code_words::kDecode4, TransferRoutine<ADPCM4bitDecode>);
  NativeCodeTable::RegisterSystemRoutine(adpcm_code_words::kEncode2, TransferRoutine<ADPCM2bitEncode>);
  NativeCodeTable::RegisterSystemRoutine(adpcm_code_words::kDecode2, TransferRoutine<ADPCM2bitDecode>);
  RegisterImageIndexicals(kIndexicals);
}
