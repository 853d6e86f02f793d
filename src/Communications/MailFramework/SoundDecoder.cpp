/*
 * Parses a RIFF/WAVE stream into a sound object and registers the decoder's methods. DecodePart
 * leaves the stream and the handling of failures to DecodeLosingOnlyAShortPart and supplies
 * ReadWaveSound as the parser. That function walks the chunks in order: ReadFormat checks the
 * format, ReadSamples builds the sound from it, and other chunks are skipped. Errors are raised
 * with Fail, and whoever holds a partly built sound destroys it before passing the failure on.
 */
#include "Communications/MailFramework/SoundDecoder.h"

#include <algorithm>
#include <cstring>

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Hardware/SoundObjects/SoundSamples.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

namespace {

// The samples' room grows with what arrives, never ahead of it by more
// than this or by what has come so far: a header cannot make the decoder
// ask for memory that the part does not hold.
constexpr uint32_t kFirstSampleRoom = 4096;

// Starts at the last byte, which is the most significant: 40 1F 00 00 gives 0x1F40, that is 8000.
// At most four bytes fit the result.
uint32_t Little(const uint8_t* at, uint32_t bytes) {
  uint32_t value = 0;
  for (uint32_t i = bytes; i > 0; --i) value = value << 8 | at[i - 1];
  return value;
}

void ReadExactly(RAMReference stream, uint8_t* bytes, uint32_t count) { ReadExactlyFrom(stream, bytes, count); }

uint32_t ReadLittle32(RAMReference stream) {
  uint8_t b[4];
  ReadExactly(stream, b, 4);
  return Little(b, 4);
}

// Compares exactly four bytes, as the tag read from the stream has no terminator. Letter case
// counts, and so does the space in "fmt ".
bool Is(const uint8_t* four, const char* tag) { return std::memcmp(four, tag, 4) == 0; }

// Reads and drops the bytes through a small buffer, so a huge declared size costs no memory and
// fails once the stream runs out.
void Skip(RAMReference stream, uint32_t count) {
  uint8_t scrap[256];
  while (count > 0) {
    const uint32_t n = std::min<uint32_t>(count, sizeof scrap);
    ReadExactly(stream, scrap, n);
    count -= n;
  }
}

PCMHeader ReadFormat(RAMReference stream, uint32_t chunkSize) {
  // Must come before the subtraction below, which would wrap to a huge count for a smaller chunk.
  if (chunkSize < 16) Fail(iStreamError);
  uint8_t b[16];
  ReadExactly(stream, b, 16);
  // Some writers append extra format bytes; a chunk of 18 has 2 to pass over before the next chunk
  // header.
  Skip(stream, chunkSize - 16);
  const PCMHeader format{uint16_t(Little(b, 2)),      uint16_t(Little(b + 2, 2)), Little(b + 4, 4),
                         Little(b + 8, 4),            uint16_t(Little(b + 12, 2)), uint16_t(Little(b + 14, 2))};
  // Only these three fields are tested. The sample rate is taken as it stands, and the byte rate
  // and block size are not compared with it.
  if (format.formatTag != 1 || format.nChannels != 1 || format.wBitsPerSample != 8) Fail(iStreamError);
  return format;
}

// The "data" chunk's samples into a new copy of the blank sound.
RAMReference ReadSamples(RAMReference stream, RAMReference near, const PCMHeader& format, uint32_t chunkSize) {
  const RAMReference sound = Object_CopyNear(iPrototypeSound, near.IsNil() ? iPrototypeSound : near);
  // The samples stored below are plain bytes, so the copy must not keep a transform that would be
  // asked to expand them.
  WriteReferenceField(sound, sound_fields::kTransform, nilObject);
  // The field holds a fixed-point rate; SoundEncoder_EncodePart turns it back into an integer.
  WriteWordField(sound, sound_fields::kSampleRate, uint32_t(math::IntToFixed(int32_t(format.nSamplesPerSec))));
  uint32_t got = 0, room = 0;
  uint8_t piece[kSoundReadBytes];
  const RAMReference failed = Try([&] {
    while (got < chunkSize) {
      const uint32_t want = std::min(chunkSize - got, kSoundReadBytes);
      const uint32_t n = uint32_t(ObjectMethod(stream.Value(), kStreamReadOperation, Arguments(HostWord(piece), want)));
      // Zero means that the stream ended before the chunk did. A count above the request cannot be
      // a number of bytes placed in the buffer.
      if (n == 0 || n > want) Fail(iStreamError);
      if (got + n > room) {
        // With full reads, a chunk of 10000 bytes gets room for 4096, then 8192, then 10000.
        // Doubling keeps the number of resizes small, and the outer min stops at the declared
        // size.
        room = std::min(chunkSize, std::max({got + n, kFirstSampleRoom, 2 * room}));
        Object_SetExtraSize(sound, room);
      }
      // The address is asked for anew in each round, after any resize, because growing the object
      // may move its data.
      const Address at = Object_BeginModifyExtra(sound);
      for (uint32_t i = 0; i < n; ++i) Board::Store8(at + (got + i), piece[i]);
      Object_EndModifyExtra(sound);
      got += n;
    }
  });
  // The unfinished copy is known only here, so it has to be destroyed before the failure leaves.
  if (!failed.IsNil()) {
    Object_Destroy(sound);
    Fail(failed);
  }
  if (room != got) Object_SetExtraSize(sound, got);
  // One byte is one sample in this format, so the byte count serves as the sample count.
  WriteWordField(sound, sound_fields::kSampleCount, got);
  return sound;
}

}  // namespace

bool SoundDecoder_CanDecodePart(RAMReference label) {
  const std::u16string subtype = LabelSubtype(label);
  return SameToken(LabelType(label), "audio") && (SameToken(subtype, "x-wav") || SameToken(subtype, "wav"));
}

RAMReference ReadWaveSound(RAMReference stream, RAMReference near) {
  uint8_t tag[4];
  ReadExactly(stream, tag, 4);
  if (!Is(tag, "RIFF")) Fail(iStreamError);
  const uint32_t riffSize = ReadLittle32(stream);
  ReadExactly(stream, tag, 4);
  // A size below 4 cannot even hold "WAVE".
  if (!Is(tag, "WAVE") || riffSize < 4) Fail(iStreamError);
  // Counts what the RIFF size still covers; the four bytes of "WAVE" are already read.
  uint32_t remaining = riffSize - 4;
  bool haveFormat = false;
  PCMHeader format{};
  RAMReference sound = nilObject;
  const RAMReference failed = Try([&] {
    while (remaining > 0) {
      // Fewer bytes than a chunk header: a pad the sender counted, or
      // nothing more to read.
      if (remaining < 8) break;
      ReadExactly(stream, tag, 4);
      const uint32_t size = ReadLittle32(stream);
      if (Is(tag, "fmt ")) {
        format = ReadFormat(stream, size);
        haveFormat = true;
      } else if (Is(tag, "data")) {
        // The samples need the rate from the format chunk, so that must come first. A second data
        // chunk fails as well, and the sound already made is destroyed below.
        if (!haveFormat || !sound.IsNil()) Fail(iStreamError);
        sound = ReadSamples(stream, near, format, size);
      } else {
        Skip(stream, size);
      }
      // The 8 bytes are the chunk's own header. A chunk that claims more than is left sets the
      // rest to 0 instead of wrapping, which ends the loop.
      remaining = size > remaining - 8 ? 0 : remaining - 8 - size;
      // Chunks are padded to an even length. The pad byte is read only if the RIFF size still
      // covers it, so a last chunk whose pad was not counted does not fail.
      if ((size & 1) && remaining > 0) {
        ReadExactly(stream, tag, 1);
        --remaining;
      }
    }
  });
  if (!failed.IsNil()) {
    // Reached when a chunk after the samples fails. If ReadSamples itself failed, it has destroyed
    // its copy and this reference is still nil, so nothing is destroyed twice.
    if (!sound.IsNil()) Object_Destroy(sound);
    Fail(failed);
  }
  return sound;
}

RAMReference SoundDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                     RAMReference mailDecoder, RAMReference near) {
  return DecodeLosingOnlyAShortPart(self, partStream, label, mailDecoder,
                                    [&](RAMReference stream) { return ReadWaveSound(stream, near); });
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
#define kCameFromOrvikTavel _SoundDecoder_messageCameFromOrvikTavel_fixedOffset_

// The field accessors are the class world's (the image makes its own).
constexpr NamedMethod kMethods[] = {
    {kMessageCameFromOrvikTavelOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadBitField(Ref(s), TAVEL_BIT_FIELD(kCameFromOrvikTavel));
     },
     nullptr},
    {kSetMessageCameFromOrvikTavelOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument decides, so 0x100 clears the flag.
       WriteBitField(Ref(s), TAVEL_BIT_FIELD(kCameFromOrvikTavel),
                     uint8_t(a.words[0]) != 0);
       return 0;
     },
     nullptr},
    {kContentDecoderOperation.Value(), ContentDecoderInFirstField, nullptr},
    {kSetContentDecoderOperation.Value(), SetContentDecoderInFirstField, nullptr},
    {kDecodePartOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SoundDecoder_DecodePart(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]), Ref(a.words[3])).Value();
     },
     "SoundDecoder_DecodePart"},
    {kCanDecodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return SoundDecoder_CanDecodePart(Ref(a.words[0])); },
     "SoundDecoder_CanDecodePart"},
};
constexpr auto kEntries = MethodEntries(kMethods, kSoundDecoderFirst);

}  // namespace

std::span<const SystemMethod> SoundDecoderOperations() { return kEntries; }
void InstallSoundDecoderRoutines() { InstallMethods(kMethods, kSoundDecoderFirst); }
