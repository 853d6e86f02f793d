/*
 * Sends a sound as a WAVE file of 8-bit mono samples and registers the encoder's methods.
 * EncodePart writes the header from the sound's count and rate, then draws the samples in pieces
 * from a SampleSource. That source hides whether they come from the sound's own data or from a
 * routine handed out by its transform. The transform is begun before the first write and ended
 * after the last one, also when a write fails.
 */
#include "Communications/MailFramework/SoundEncoder.h"

#include <algorithm>

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Hardware/SoundObjects/SoundSamples.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// The lowest byte goes first: 8000 in four bytes is 40 1F 00 00.
void PutLittle(uint8_t* at, uint32_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

void Write(RAMReference stream, const uint8_t* bytes, uint32_t count) {
  ObjectMethod(stream.Value(), kStreamWriteOperation, Arguments(HostWord(bytes), count));
}

// Where the samples come from: the transform's routine, or the sound's
// own extra data as it stands.
struct SampleSource {
  RAMReference sound;
  CodeWord callback = CodeWord(0);
  // Filled in by the transform when it begins, handed to its routine on each call and given back
  // when it ends.
  uint32_t state = 0;
  uint32_t position = 0;  // a simulated address: the routine's, or ours
  // The first address past the samples.
  uint32_t end = 0;       // of the plain samples only

  // Fills `piece` with the next samples; what the source cannot deliver
  // is silence, so that the part holds the count its header gives.
  void Next(uint8_t* piece, uint32_t count) {
    // Counts the bytes delivered so far; the fill at the end covers whatever lies between it and
    // the requested count.
    uint32_t got = 0;
    if (callback != CodeWord(0)) {
      while (got < count) {
        // The routine gets the host address of position, so its place can be kept there between
        // calls. It may deliver less than asked, and the loop then asks for the remainder.
        const uint32_t n = uint32_t(NativeCodeTable::Call(
            callback, 0, Arguments(HostWord(&position), HostWord(piece + got), count - got, state, 0u), 0));
        if (n == 0 || n > count - got) break;  // a routine that delivers nothing would never end
        got += n;
      }
    } else {
      // Once position reaches end this gives 0, and the whole piece becomes silence.
      got = std::min(count, end - position);
      for (uint32_t i = 0; i < got; ++i) piece[i] = Board::Load8(Address(position + i));
      position += got;
    }
    std::fill(piece + got, piece + count, kSilentSample);
  }
};

}  // namespace

std::array<uint8_t, kWaveHeaderBytes> WaveHeader(uint32_t count, uint32_t rate) {
  std::array<uint8_t, kWaveHeaderBytes> h{};
  auto tag = [&](uint32_t at, const char* four) { std::copy_n(four, 4, h.begin() + at); };
  tag(0, "RIFF");
  // The 36 are 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's header. With 5
  // samples the size is 5 + 1 + 36 = 42, as the pad byte is counted here but not in the data
  // chunk's own size.
  PutLittle(&h[4], count + (count & 1) + 36, 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  PutLittle(&h[16], 16, 4);
  PutLittle(&h[20], 1, 2);  // PCM
  PutLittle(&h[22], 1, 2);  // mono
  PutLittle(&h[24], rate, 4);
  PutLittle(&h[28], rate, 4);  // bytes a second: one byte a sample
  // The block size: one channel of one byte.
  PutLittle(&h[32], 1, 2);
  PutLittle(&h[34], 8, 2);
  tag(36, "data");
  PutLittle(&h[40], count, 4);
  return h;
}

bool SoundEncoder_CanEncodePart(RAMReference part) {
  return !part.IsNil() && Object_ClassNumberOfObject(part) == kSoundClass;
}

void SoundEncoder_EncodePart(RAMReference sound, RAMReference stream) {
  // This count, not the size of the extra data, sets the length of the part. The header promises
  // it before any sample is read.
  const uint32_t count = ReadWordField(sound, sound_fields::kSampleCount);
  // The header takes whole samples a second, so a fraction in the fixed-point rate is not sent.
  const uint32_t rate = uint32_t(math::FixedToInt(int32_t(ReadWordField(sound, sound_fields::kSampleRate))));
  const RAMReference transform = ReadReferenceField(sound, sound_fields::kTransform);
  SampleSource source{sound};
  source.position = Object_PeekExtra(sound).Value();
  // If the extra data is shorter than the sample count, the source runs dry here and the rest is
  // sent as silence.
  source.end = source.position + Object_ExtraSize(sound);
  uint32_t callback = 0;
  if (!transform.IsNil()) {
    // The transform answers through the two host addresses: its routine as a code word, and its
    // state.
    ObjectMethod(transform.Value(), kBeginTransformationOperation,
                 Arguments(sound.Value(), 0u, HostWord(&callback), HostWord(&source.state)));
    source.callback = CodeWord(callback);
    // A transform that hands out no routine leaves nothing to expand.
    if (callback == 0) source.end = source.position;
  }
  // Failures are caught so that the transform begun above is still ended; the failure is raised
  // again after that.
  const RAMReference failed = Try([&] {
    const auto header = WaveHeader(count, rate);
    Write(stream, header.data(), kWaveHeaderBytes);
    uint8_t piece[kSoundPieceSamples];
    // The pieces add up to exactly count samples, and a count of 0 leaves just the header.
    for (uint32_t left = count; left > 0;) {
      const uint32_t n = std::min(left, kSoundPieceSamples);
      source.Next(piece, n);
      Write(stream, piece, n);
      left -= n;
    }
    // An odd data chunk is followed by one zero byte, which the RIFF size in the header already
    // includes.
    if (count & 1) {
      const uint8_t pad = 0;
      Write(stream, &pad, 1);
    }
  });
  // Pairs with the begin above, so it runs even when the transform handed out no routine.
  if (!transform.IsNil()) ObjectMethod(transform.Value(), kEndTransformationOperation, Arguments(source.state));
  if (!failed.IsNil()) Fail(failed);
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kMethods[] = {
    {kEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return SoundEncoder_EncodePart(Ref(a.words[0]), Ref(a.words[1])), 0; },
     "SoundEncoder_EncodePart"},
    {kContentTypeForPartOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return NewContentTypeLabel("audio", "x-wav", nullptr).Value(); },
     "SoundEncoder_ContentTypeForPart"},
    {kCanEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return SoundEncoder_CanEncodePart(Ref(a.words[0])); },
     "SoundEncoder_CanEncodePart"},
};
// The same table and first number go to InstallMethods below; the two uses must stay in step.
constexpr auto kEntries = MethodEntries(kMethods, kSoundEncoderFirst);

}  // namespace

std::span<const SystemMethod> SoundEncoderOperations() { return kEntries; }
void InstallSoundEncoderRoutines() { InstallMethods(kMethods, kSoundEncoderFirst); }
