// The sound classes in the object world: Sound objects played, queued,
// compressed and stopped through the one speaker (an OstraSpeaker its class
// makes), the synthesizer's mix sent by the sound DMA through the I/O
// controller's command engine to the board's codec, the completions
// finished by the system's deferred work; Honk playing the error sound;
// the device speaker's battery rule; the sound's fields laid out as the
// instrument header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/UsesExtraPower.h"
#include "Hardware/Servers/Server.h"
#include "Hardware/Sound/Sound.h"
#include "Hardware/Sound/Speaker.h"
#include "Hardware/SoundObjects/ADPCM.h"
#include "Hardware/SoundObjects/CorraSoundIn.h"
#include "Hardware/SoundObjects/MIDISongClass.h"
#include "Hardware/SoundObjects/SoundClass.h"
#include "Hardware/SoundObjects/SoundCodeWords.h"
#include "Hardware/SoundObjects/SoundDMA.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Hardware/SoundObjects/SpeakerClasses.h"
#include "Hardware/SoundObjects/Synthesizer.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SibDmaEngines.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

using Samples = std::vector<int16_t>;

// Both are offsets from the system controller's register block, as Register takes them. Run ANDs
// the status word with the enable word, so an event that is raised but not enabled calls no
// handler.
constexpr uint32_t kInterrupt1 = 256;
constexpr uint32_t kInterrupt1Enable = 280;
// An announcement that counts its Announce calls.
constexpr ClassNumber kCountingAnnouncementClass{2321};
// Counted by the routine the fixture registers under kTestFirst. It is a global because that
// routine captures nothing, so each fixture sets it back to 0.
uint32_t gAnnounced = 0;

// Takes an offset within the block, not an address; the block's base is added here.
uint32_t Register(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }

// The fixture for the played sounds, and the base of the recording one. Much of what it sets up is
// global (the speaker, the error sound, the hooks, the device registers), so the destructor has to
// undo it or the next test would start with references into a world that is gone.
class SoundClassesTest : public ::testing::Test {
 protected:
  // The order matters: the board and its engine are reset first, then routines are registered and
  // bound, then the classes get their fixed sizes, and the speaker's class is reinitialised last,
  // since that makes an object that needs all of these.
  SoundClassesTest() {
    // The test serves the interrupts itself, in order: the processor takes
    // none on its own.
    Board::WriteStatus(savedStatus & ~Board::kStatusInterruptEnable);
    Board::ResetDeviceRegisters();
    Board::SetIoControllerId(0x1002);
    SibServer::ResetEngineState();
    ExceptionServer::Reset();
    // Handlers are kept as a code word and a parameter, and this turns such a pair into a native
    // call. Run depends on it for the two sound events, whose handlers it reaches through
    // ExceptionServer::CallHandler.
    ExceptionServer::SetHandlerCaller(
        [](uint32_t code, uint32_t parameter) { NativeCodeTable::Call(CodeWord(code), parameter, kNoArguments, 0); });
    SibServer::ForceReset(false);
    // The result is dropped on purpose: samples sent before this test must not show up in its own
    // Played().
    Board::TakeSibDmaOutput(Board::SibDmaDirection::kSoundOut);

    // The image's classes, their routines bound by name.
    InstallADPCMRoutines();
    speaker::InstallSpeakerRoutines();
    InstallUsesExtraPowerRoutines();
    InstallCanPreventSleepRoutines();
    InstallServerRoutines();
    // The code word registered here is the one the counting class names for its Announce operation
    // below, so announcing through an object of that class adds one to gAnnounced.
    NativeCodeTable::RegisterSystemRoutine(sound_code_words::kTestFirst, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      ++gAnnounced;
      return ArgumentWord(0);
    });
    world.classes.BindLateRoutines();
    world.classes.DefineClass(
        kCountingAnnouncementClass,
        {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), sound_code_words::kTestFirst)}});
    // Sizes are in words: 44 / 4 = 11 for a sound. What lies beyond the fixed words of an object
    // is its extra data, which for a sound is the samples, so a wrong count here would shift where
    // they begin.
    world.SetFixedWords(kSoundClass, sound_fields::kFixedBytes / 4);
    world.SetFixedWords(kSpeakerClass, 3);
    world.SetFixedWords(kOstraSpeakerClass, 8);
    cluster = world.NewCluster();
    // The world's cluster doubles as the transient one for the length of the test; the destructor
    // sets the global back to nil.
    transientCluster = cluster;
    gAnnounced = 0;

    iADPCM4bitCompression = world.AddObject(cluster, 16, kADPCM4bitCompressionClass);
    // The transform's first word is a sample rate in 16.16 fixed point, so 11025 goes into the
    // upper half, just as RawSound stores a sound's rate.
    WriteWordField(iADPCM4bitCompression, 0, 11025u << 16);
    // The boot's reinitialisation of the device speaker's class.
    ClassMethod(kOstraSpeakerClass, kReinitializeClassOperation);
  }
  // Runs before the members are destroyed, so the world's objects still exist while recording and
  // playing are brought to an end. The recording is aborted while its wait hook is still set, and
  // the synthesizer is finished only after the sounds are killed.
  ~SoundClassesTest() override {
    sound_input::AbortRecording();
    sound_input::SetWaitStep(nullptr);
    sound_input::SetTelephoneHoldsSoundHardware(nullptr);
    iMicrophone = nilObject;
    speaker::KillSounds();
    // Runs whatever work the calls above deferred now, while the objects it may refer to are still
    // there.
    Semaphore_CheckPendingRun(false);
    speaker::SetSoundAccess({});
    synthesizer::FinishGeneralSound();
    // These globals outlive the fixture, so they are cleared by hand.
    // HonkPlaysTheErrorSoundAndBeepsWithoutOne relies on this, as it needs iErrorSound to be nil
    // when it starts.
    iSpeaker = iErrorSound = iPowerLowSoundWillNotPlay = iADPCM4bitCompression = transientCluster = nilObject;
    ExceptionServer::SetHandlerCaller(nullptr);
    Board::SetIoControllerId(Board::kDefaultIoControllerId);
    Board::ResetDeviceRegisters();
    Board::WriteStatus(savedStatus);
  }

  // A raw sound of 8-bit samples at 11025 a second, base pitch 60.
  RAMReference RawSound(const std::vector<uint8_t>& samples) {
    // The size covers the 44 fixed bytes and one byte a sample. An empty vector gives a sound with
    // no extra data at all, which is what the recording tests start from.
    const RAMReference sound =
        world.AddObject(cluster, sound_fields::kFixedBytes + uint32_t(samples.size()), kSoundClass);
    WriteWordField(sound, sound_fields::kSampleCount, uint32_t(samples.size()));
    WriteHalfwordField(sound, sound_fields::kBaseMIDIPitch, 60);
    WriteWordField(sound, sound_fields::kSampleRate, 11025u << 16);
    // The address just past the fixed fields; the bytes are stored straight into the object, one
    // for each sample.
    const Address data = Object_PeekExtra(sound);
    for (size_t i = 0; i < samples.size(); ++i) Board::Store8(data + uint32_t(i), samples[i]);
    return sound;
  }
  // The samples are unsigned with their middle at 128, so a level above it comes out positive and
  // one below it negative. A constant level keeps the whole sound away from silence, which lets
  // Sounding see it as a single span.
  RAMReference FlatSound(uint32_t count, uint8_t level) { return RawSound(std::vector<uint8_t>(count, level)); }

  // A Boolean answer sits in the low byte of the result word, so the upper bits are masked off
  // before the comparison.
  static bool Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return (uint32_t(ObjectMethod(object.Value(), operation, arguments)) & 0xFF) != 0;
  }
  static uint32_t Volume() { return uint32_t(ObjectMethod(iSpeaker.Value(), OperationNumber(operation_Volume))); }

  // The board runs on for `ticks` in steps: the I/O controller's frame
  // handler and the sound events' handlers run as the exception entries
  // would run them, and the deferred work they leave runs as the next
  // dispatch would run it.
  static void Run(uint64_t ticks) {
    // The clock moves in whole steps, so a duration is rounded up: Run(500) advances 600 ticks,
    // and Run(0) does nothing.
    constexpr uint64_t kStep = 200;
    for (uint64_t done = 0; done < ticks; done += kStep) {
      Board::AdvanceClock(kStep);
      // Read once a step, after the clock has moved. An event that one of the handlers below
      // raises is therefore served in the next step, not in this one.
      const uint32_t pending = Register(kInterrupt1) & Register(kInterrupt1Enable);
      if (pending & 0x40) SibServer::SibExtInterruptHandler();
      if (pending & 0x100) SibServer::SibSf0InterruptHandler();
      // The half event is served before the full one, the order in which the DMA passes through
      // its buffer.
      if (pending & Board::kSibSoundHalfBit) ExceptionServer::CallHandler(ExceptionServer::InterruptVector(9));
      if (pending & Board::kSibSoundFullBit) ExceptionServer::CallHandler(ExceptionServer::InterruptVector(10));
      // Comes after the handlers, so that a completion one of them defers runs in the same step.
      // Without it a sound would stay active after its last sample.
      Semaphore_CheckPendingRun(false);
    }
  }
  // Tests that need both the samples and their spans take the output once and keep it in a local.
  static Samples Played() { return Board::TakeSibDmaOutput(Board::SibDmaDirection::kSoundOut); }

  // The runs of the output that are not silent (the level it ends at: the
  // mix of no voice), their first sample and length.
  struct Span {
    // An index into the samples given to Sounding, not a time.
    size_t first;
    // Counts from the first loud sample to the last one, including the short quiet stretches
    // bridged between them.
    size_t length;
  };
  // Takes the last sample as silence, so the output must have run on past the last sound; one cut
  // off while sounding would have its own level taken for silence. Empty output gives no spans.
  static std::vector<Span> Sounding(const Samples& out) { return Sounding(out, out.empty() ? 0 : out.back()); }
  // A sample counts as sounding when it is 64 or more away from `silence`, on either side. The
  // MIDI test passes the level itself, because there the output starts and ends at different ones.
  static std::vector<Span> Sounding(const Samples& out, int silence) {
    std::vector<Span> spans;
    for (size_t i = 0; i < out.size(); ++i) {
      if (std::abs(out[i] - silence) < 64) continue;
      // Up to 8 quiet samples are bridged, so a tone passing through the silent level stays one
      // span. With a span at 100 of length 50, a loud sample at 158 extends it to length 59, while
      // one at 159 starts a new span.
      if (!spans.empty() && spans.back().first + spans.back().length + 8 >= i)
        spans.back().length = i + 1 - spans.back().first;
      else
        spans.push_back({i, 1});
    }
    return spans;
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference cluster;
  // Initialised before the constructor's body clears the interrupt-enable bit, so it holds the
  // status the destructor has to put back.
  const uint32_t savedStatus = Board::ReadStatus();
};

// Sets distinct values in the fields and compares the raw bytes, so that a field moved or given
// another width shows up at its own byte.
TEST_F(SoundClassesTest, TheSoundsFieldsAreTheInstrumentHeader) {
  const RAMReference sound = RawSound(std::vector<uint8_t>(6, 128));
  WriteWordField(sound, sound_fields::kFlags, 0x10000000);
  WriteHalfwordField(sound, sound_fields::kFormatType, 0x0102);
  WriteWordField(sound, sound_fields::kLoopStart, 2);
  WriteWordField(sound, sound_fields::kLoopEnd, 5);
  // 700 is 0x02BC, which must appear big-endian as the bytes 0x02 and 0xBC at offsets 34 and 35.
  WriteWordField(sound, sound_fields::kDuration, 700);
  WriteHalfwordField(sound, sound_fields::kNoteDecayPref, 9);
  EXPECT_EQ(sound_fields::kFixedBytes, 44u);
  EXPECT_EQ(Object_FixedSize(sound), 44u);
  // The object's bytes as written out by hand from the header's table.
  const uint8_t expected[44] = {0x10, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,    0, 0, 0, 0,
                                0x01, 0x02, 0, 0, 0, 0, 0, 6,  0, 0, 0, 2,    0, 0, 0, 5,
                                0, 0, 0x02, 0xBC, 0, 60, 0, 9, 0x2B, 0x11, 0, 0};
  // The samples follow the fixed fields directly, so stepping back 44 bytes from the first sample
  // gives the first byte of the flags.
  const Address at = Object_PeekExtra(sound) - 44;
  for (uint32_t i = 0; i < 44; ++i) EXPECT_EQ(Board::Load8(at + i), expected[i]) << "byte " << i;
  EXPECT_EQ(uint32_t(ObjectMethod(sound.Value(), kSampleCountOperation)), 6u);
  EXPECT_EQ(uint32_t(ObjectMethod(sound.Value(), OperationNumber(operation_PlaybackPitch))), 60u);
}

// Follows one sound the whole way. PlaySound fills the buffer at once, but the command to the
// codec needs the clock to move, so the state is checked before and after Run.
TEST_F(SoundClassesTest, ASoundPlaysThroughTheSpeakerToTheCodecAndCompletes) {
  ASSERT_FALSE(iSpeaker.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(iSpeaker), kOstraSpeakerClass);
  // Longer than the first fill of the buffer (2048 samples).
  const RAMReference sound = FlatSound(6000, 200);
  EXPECT_TRUE(Ask(sound, OperationNumber(operation_PlaySound)));
  EXPECT_TRUE(Ask(sound, OperationNumber(operation_IsThisPlaying)));
  EXPECT_TRUE((uint32_t(ClassMethod(kSoundClass, ClassOperationNumber(operation_IsPlaying))) & 0xFF) != 0);
  EXPECT_TRUE(sound_dma::SoundOutDMARunning());
  EXPECT_EQ(Register(Board::kSibDmaRegister) & Board::kSibSoundOutDmaBit, 0u) << "the command is not sent yet";

  // 6000 samples at 11025 a second last about 0.54 seconds, so one second covers the sound and
  // leaves silence at the end for Sounding to measure against.
  Run(Board::kClockTicksPerSecond);
  EXPECT_FALSE(Ask(sound, OperationNumber(operation_IsThisPlaying))) << "its completion ran as deferred work";
  EXPECT_EQ(speaker::ActiveSoundCount(), 0u);
  const std::vector<Span> spans = Sounding(Played());
  ASSERT_EQ(spans.size(), 1u);
  // At key 60 a sample of 11025 a second steps 1.0107 samples an output.
  EXPECT_NEAR(double(spans[0].length), 6000 / 1.0107, 4.0);
  EXPECT_EQ(Board::SibDmaMissedEvents(Board::SibDmaDirection::kSoundOut), 0u);

  // 64 silent slices later the output stops itself, and the codec with it.
  Run(Board::kClockTicksPerSecond);
  EXPECT_FALSE(sound_dma::SoundOutDMARunning());
  EXPECT_EQ(Register(Board::kSibDmaRegister) & Board::kSibSoundOutDmaBit, 0u);
}

// The first sound is still playing when the others are asked for, so they go into the queue, and
// each one starts when the sound before it completes.
TEST_F(SoundClassesTest, QueuedSoundsPlayInOrderOneAfterEachCompletion) {
  const RAMReference first = FlatSound(5000, 220);
  EXPECT_TRUE(Ask(first, OperationNumber(operation_PlaySound)));
  const uint8_t levels[] = {40, 180, 90};
  for (uint8_t level : levels) EXPECT_TRUE(Ask(FlatSound(1000, level), OperationNumber(operation_QueueSound)));
  EXPECT_EQ(speaker::QueuedSoundCount(), 3u);
  EXPECT_EQ(speaker::ActiveSoundCount(), 1u) << "one at a time";

  Run(3 * Board::kClockTicksPerSecond);
  const Samples out = Played();
  const std::vector<Span> spans = Sounding(out);
  ASSERT_EQ(spans.size(), 4u);
  // The levels 220, 40, 180 and 90 lie by turns above and below the middle of 128, so the signs
  // tell which sound a span belongs to.
  const int expectedSigns[] = {1, -1, 1, -1};
  for (size_t i = 0; i < spans.size(); ++i) {
    // Looks at the middle of the span, well away from its edges.
    EXPECT_EQ(out[spans[i].first + spans[i].length / 2] > 0 ? 1 : -1, expectedSigns[i]) << "sound " << i;
    if (i > 0) {
      EXPECT_GT(spans[i].first, spans[i - 1].first + spans[i - 1].length) << "silence between";
    }
  }
  EXPECT_GT(out[spans[0].first + 100], out[spans[2].first + 100]) << "220 louder than 180";
  EXPECT_EQ(speaker::QueuedSoundCount(), 0u);
}

TEST_F(SoundClassesTest, NotesStopsAndTheVolume) {
  const RAMReference sound = FlatSound(3000, 200);
  const RAMReference waiting = FlatSound(100, 200);
  EXPECT_TRUE(Ask(sound, OperationNumber(operation_NoteOn), Arguments(60u)));
  // Held: the slices of 32767 ms, less the 16 the first fill rendered.
  EXPECT_EQ(synthesizer::VoiceAt(synthesizer::MaxNotes()).dur, 32767 * 500 / 5805 - 16);
  // The held note keeps the speaker busy, so this sound has to wait and is still in the queue when
  // NoteOff reaches it.
  EXPECT_TRUE(Ask(waiting, OperationNumber(operation_QueueSound)));
  ObjectMethod(waiting.Value(), OperationNumber(operation_NoteOff));
  EXPECT_EQ(speaker::QueuedSoundCount(), 0u) << "a sound not playing only leaves the queue";
  EXPECT_TRUE(Ask(sound, OperationNumber(operation_IsThisPlaying)));
  // Stop takes effect inside the call. The clock is not run before the next line, unlike for a
  // sound that plays to its end and completes as deferred work.
  ObjectMethod(sound.Value(), OperationNumber(operation_Stop));
  EXPECT_FALSE(Ask(sound, OperationNumber(operation_IsThisPlaying)));

  ObjectMethod(iSpeaker.Value(), OperationNumber(operation_SetVolume), Arguments(50u));
  EXPECT_EQ(Volume(), 50u);
  // The speaker's volume and the synthesizer's master volume are on different scales: 50 here is
  // 382 there.
  EXPECT_EQ(synthesizer::MasterVolume(), 382u);
  EXPECT_EQ(ReadWordField(iSpeaker, _Speaker_volume_fixedOffset_), 50u) << "the object's own record";
  ObjectMethod(iSpeaker.Value(), OperationNumber(operation_SetVolume), Arguments(0u));
  EXPECT_FALSE(Ask(sound, OperationNumber(operation_PlaySound))) << "silently not played";
  EXPECT_EQ(speaker::ActiveSoundCount(), 0u);
}

// While the battery is low the speaker takes no volume but 0. Each refusal goes through the
// announcement object, which counts it here.
TEST_F(SoundClassesTest, AWeakBatteryHoldsTheDeviceSpeakerSilent) {
  // The object the refusal announces. Its class has the counting routine as its Announce
  // operation.
  iPowerLowSoundWillNotPlay = world.AddObject(cluster, 4, kCountingAnnouncementClass);
  ObjectMethod(iSpeaker.Value(), OperationNumber(operation_MainBatteryIsLow));
  EXPECT_EQ(Volume(), 0u);
  ObjectMethod(iSpeaker.Value(), OperationNumber(operation_SetVolume), Arguments(70u));
  EXPECT_EQ(Volume(), 0u) << "refused";
  EXPECT_EQ(gAnnounced, 1u);
  ObjectMethod(iSpeaker.Value(), OperationNumber(operation_SetVolume), Arguments(0u));
  EXPECT_EQ(gAnnounced, 1u) << "0 is accepted";
  ObjectMethod(iSpeaker.Value(), OperationNumber(operation_MainBatteryIsGood));
  // The volume that comes back is neither the 0 the low battery forced nor the 70 refused in
  // between.
  EXPECT_EQ(Volume(), 100u) << "the master volume (no system object: 100)";
  EXPECT_EQ(ReadWordField(iSpeaker, _Speaker_volume_fixedOffset_), 100u);

  // Powering down stops every sound.
  const RAMReference sound = FlatSound(3000, 200);
  EXPECT_TRUE(Ask(sound, OperationNumber(operation_PlaySound)));
  // Ends the sounds and the output DMA within the call, without the 64 silent slices an idle
  // output otherwise plays before it stops.
  ObjectMethod(iSpeaker.Value(), OperationNumber(operation_PoweringDown));
  EXPECT_EQ(speaker::ActiveSoundCount(), 0u);
  EXPECT_FALSE(sound_dma::SoundOutDMARunning());
}

TEST_F(SoundClassesTest, HonkPlaysTheErrorSoundAndBeepsWithoutOne) {
  // The counters are not reset by the fixture, so the test compares them with what they were at
  // the start.
  const uint32_t honks = HonkCount();
  const uint32_t beeps = Speaker::BootBeepCount();
  Intrinsic(system_services::kHonkIntrinsic);
  EXPECT_EQ(HonkCount(), honks + 1);
  EXPECT_EQ(Speaker::BootBeepCount(), beeps + 1) << "no error sound yet: the beep";

  iErrorSound = FlatSound(800, 200);
  Intrinsic(system_services::kHonkIntrinsic);
  EXPECT_EQ(HonkCount(), honks + 2);
  EXPECT_EQ(Speaker::BootBeepCount(), beeps + 1) << "no beep";
  EXPECT_TRUE(speaker::IsSoundActive(iErrorSound.Value()));
  // 800 samples last about 0.07 seconds, so a quarter of a second also leaves silence after the
  // sound.
  Run(Board::kClockTicksPerSecond / 4);
  ASSERT_EQ(Sounding(Played()).size(), 1u);
}

TEST_F(SoundClassesTest, ACompressedSoundPlaysThroughItsTransform) {
  // 96 whole periods of the 64-sample tone, and three times the 2048 samples of the first fill, so
  // most of the sound has to be decoded while it plays.
  constexpr uint32_t kCount = 6144;
  std::vector<uint8_t> tone(kCount);
  // Swings between 28 and 228, so rounding never leaves the range of a byte.
  for (uint32_t i = 0; i < kCount; ++i) tone[i] = uint8_t(128 + std::lround(100 * std::sin(double(i) * 2 * M_PI / 64)));
  const RAMReference sound = RawSound(tone);
  // Works on the sound in place: the samples are replaced by codes and the extra data shrinks to
  // 3072 bytes, while the sample count still counts samples, not bytes.
  ObjectMethod(sound.Value(), OperationNumber(operation_Compress), Arguments(iADPCM4bitCompression.Value()));
  EXPECT_EQ(ReadReferenceField(sound, sound_fields::kTransform), iADPCM4bitCompression);
  EXPECT_EQ(Object_ExtraSize(sound), kCount / 2) << "two codes a byte";
  EXPECT_EQ(ReadWordField(sound, sound_fields::kSampleCount), kCount);

  EXPECT_TRUE(Ask(sound, OperationNumber(operation_PlaySound)));
  // A compressed sound goes through the buffered path of the synthesizer, where its codes are
  // decoded as it plays.
  EXPECT_TRUE(synthesizer::BufferedSoundPlaying());
  Run(Board::kClockTicksPerSecond);
  EXPECT_FALSE(Ask(sound, OperationNumber(operation_IsThisPlaying)));
  const Samples out = Played();
  const std::vector<Span> spans = Sounding(out);
  ASSERT_EQ(spans.size(), 1u);
  // One output sample for each sample. Stepping by 1.0107, as the raw sounds do, would give about
  // 6079, which is just outside the 64 allowed.
  EXPECT_NEAR(double(spans[0].length), kCount, 64.0);
  // The tone comes back: period 64, its peaks and troughs where the
  // samples' are.
  double agree = 0;
  const int silence = out.back();
  // Leaves out the last 64 samples of the span. It also keeps `i` inside `tone`: the longest span
  // accepted above is 6208, which makes the last index 6143.
  for (uint32_t i = 0; i + 64 < spans[0].length; ++i)
    agree += (out[spans[0].first + i] > silence) == (tone[i] > 128) ? 1 : 0;
  // The comparison is of signs, sample by sample. A span that starts s samples into the tone
  // disagrees in about 2s of every 64, so 0.9 leaves room for a shift of some 3 samples and a few
  // errors of the codec.
  EXPECT_GT(agree / (spans[0].length - 64), 0.9);
}

TEST_F(SoundClassesTest, AnotherReinitializationKeepsTheOneSpeaker) {
  const RAMReference made = iSpeaker;
  // The fixture has already done this once, so this is the second time for the same class; a new
  // speaker here would leave other holders with the old one.
  ClassMethod(kOstraSpeakerClass, kReinitializeClassOperation);
  EXPECT_EQ(iSpeaker, made);
  EXPECT_FALSE(Ask(iSpeaker, OperationNumber(operation_Busy)));
  EXPECT_EQ(uint32_t(Intrinsic(IntrinsicNumber(intrinsic_SoundsActive))) & 0xFF, 0u);
  EXPECT_TRUE(Ask(FlatSound(500, 200), OperationNumber(operation_PlaySound)));
  EXPECT_NE(uint32_t(Intrinsic(IntrinsicNumber(intrinsic_InterruptSafeSoundsActive))) & 0xFF, 0u);
  // The active count is 0 as soon as the intrinsic returns; no deferred work is needed for it.
  Intrinsic(IntrinsicNumber(intrinsic_KillSounds));
  EXPECT_EQ(speaker::ActiveSoundCount(), 0u);
  EXPECT_EQ(uint32_t(Intrinsic(IntrinsicNumber(intrinsic_InterruptSafeSoundsActive))) & 0xFF, 0u);
}

// A format-0 file at 96 ticks a quarter: program 1 on channel 0, then
// `notes` eighth notes of middle C, an eighth's rest after each.
std::vector<uint8_t> SongFile(uint32_t notes) {
  // The first event: after a delta of 0, a program change on channel 0 to program 1. No tempo
  // event follows, so the song plays at the sequencer's default tempo.
  std::vector<uint8_t> track = {0x00, 0xC0, 0x01};
  // Eight bytes a note: a delta, the note-on, a delta of 0x30 (48 of the 96 ticks, an eighth) and
  // the note-off. The first note's delta is 0, so that it starts with the song.
  for (uint32_t i = 0; i < notes; ++i)
    track.insert(track.end(), {uint8_t(i == 0 ? 0 : 0x30), 0x90, 0x3C, 0x40, 0x30, 0x80, 0x3C, 0x00});
  // The end of track comes an eighth after the last note-off, which gives the last note its rest
  // too.
  track.insert(track.end(), {0x30, 0xFF, 0x2F, 0x00});
  // Header of length 6, format 0, one track, 96 ticks a quarter. The track's length is written
  // into two bytes, so it must stay below 65536: it is 7 + 8 * notes, or 31 bytes for three notes,
  // which allows up to 8191 notes.
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k',
                               0, 0, uint8_t(track.size() >> 8), uint8_t(track.size())};
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

TEST_F(SoundClassesTest, AMIDISongPlaysWithItsInstrumentsAndKeepsTheTempoSetWhilePlaying) {
  // Nine words are the 36 bytes the song object is made with below, so all its fields are fixed
  // ones.
  world.SetFixedWords(kMIDISongClass, 9);
  const std::vector<uint8_t> file = SongFile(3);
  const RAMReference data = world.AddObject(cluster, uint32_t(file.size()), kCanAccessWhileMovingClass);
  // The bytes are written between the begin and end calls, while the tracker gives the address of
  // the data.
  const BlockTracker tracker = CanAccessWhileMoving_BeginReadTrackedBytes(data);
  for (size_t i = 0; i < file.size(); ++i) Board::Store8(tracker.OriginalLocation() + uint32_t(i), file[i]);
  CanAccessWhileMoving_EndReadTrackedBytes(data);
  const RAMReference instruments = ObjectList_NewList();
  // The file plays one program, so a list with one sound serves the whole song.
  ObjectMethod(instruments.Value(), kAddLastOperation, Arguments(FlatSound(4000, 200).Value()));
  const RAMReference song = world.AddObject(cluster, 36, kMIDISongClass);
  WriteReferenceField(song, midi_song_fields::kInstruments, instruments);
  WriteWordField(song, midi_song_fields::kTempoFactor, 0x10000);
  WriteWordField(song, midi_song_fields::kDuration, 2000000);
  WriteReferenceField(song, midi_song_fields::kMidiData, data);
  // Asks the class, not the song, whether a song is playing; IsThisPlaying is the question to one
  // song.
  const auto isPlaying = [] {
    return (uint32_t(ClassMethod(kMIDISongClass, ClassOperationNumber(operation_IsPlaying))) & 0xFF) != 0;
  };

  ObjectMethod(iSpeaker.Value(), OperationNumber(operation_SetVolume), Arguments(0u));
  EXPECT_FALSE(Ask(song, OperationNumber(operation_PlaySound))) << "a silent speaker";
  ObjectMethod(iSpeaker.Value(), OperationNumber(operation_SetVolume), Arguments(50u));
  ASSERT_TRUE(Ask(song, OperationNumber(operation_PlaySound)));
  EXPECT_EQ(iCurrentSong, song);
  EXPECT_TRUE(Ask(song, OperationNumber(operation_IsThisPlaying)));
  EXPECT_TRUE(isPlaying());
  // The song brings its own master volume while it plays. The speaker's 382 for volume 50 is back
  // once the song has ended, as checked below.
  EXPECT_EQ(synthesizer::MasterVolume(), 127u);
  EXPECT_FALSE(Ask(song, OperationNumber(operation_PlaySound))) << "one song at a time";

  // Sent after PlaySound but before the clock runs. What PlaySound has already rendered keeps the
  // old tempo, and the rest of the song plays twice as fast.
  ObjectMethod(song.Value(), OperationNumber(operation_SetTempo), Arguments(0x20000u));
  EXPECT_EQ(uint32_t(ObjectMethod(song.Value(), OperationNumber(operation_Tempo))), 0x20000u);
  EXPECT_EQ(ReadWordField(song, midi_song_fields::kTempoFactor), 0x10000u) << "the song's own, until it ends";
  Run(4 * Board::kClockTicksPerSecond);
  EXPECT_FALSE(isPlaying()) << "it ran to its end";
  EXPECT_TRUE(iCurrentSong.IsNil());
  EXPECT_EQ(ReadWordField(song, midi_song_fields::kTempoFactor), 0x20000u);
  EXPECT_EQ(synthesizer::MasterVolume(), 382u);
  // The song's silence is its own (the master volume is the song's): the
  // level it starts at.
  const Samples out = Played();
  // The silent level depends on the master volume, which changes when the song ends. Measured
  // against the first sample, the speaker's level after the song differs enough to count as a
  // fourth span.
  const std::vector<Span> notes = Sounding(out, out.front());
  // Must be fatal on failure, since the lines below index up to notes[2].
  ASSERT_GE(notes.size(), 3u);
  EXPECT_EQ(notes.size(), 4u) << "three notes, then the speaker's own silence";
  EXPECT_LT(notes[2].length, notes[1].length * 3 / 4) << "the tempo set while it played took at once";

  ASSERT_TRUE(Ask(song, OperationNumber(operation_PlaySound)));
  // No Run comes between this and the checks, so the song has to be ended by the time the call
  // returns.
  ClassMethod(kMIDISongClass, ClassOperationNumber(operation_StopMIDI));
  EXPECT_FALSE(isPlaying()) << "StopMIDI returns with the song ended";
  EXPECT_FALSE(Ask(song, OperationNumber(operation_IsThisPlaying)));
  // With no duration there is nothing to take a percentage of, and the answer must be 0, not a
  // division by zero.
  WriteWordField(song, midi_song_fields::kDuration, 0);
  EXPECT_EQ(uint32_t(ObjectMethod(song.Value(), OperationNumber(operation_PlaybackPercentage))), 0u);
}

// Recording through the device's microphone: the input DMA fills the raw
// buffer from the samples the test gives the board, each half is encoded
// into the sound through its tracker, and the completion runs as deferred
// work.
class SoundInputTest : public SoundClassesTest {
 protected:
  // Runs after the base constructor, so the world, the 4-bit transform and the speaker are already
  // there.
  SoundInputTest() {
    world.SetFixedWords(kCorraSoundInClass, 8);
    iADPCM2bitCompression = world.AddObject(cluster, 16, kADPCM2bitCompressionClass);
    WriteWordField(iADPCM2bitCompression, 0, 11025u << 16);
    ClassMethod(kCorraSoundInClass, kReinitializeClassOperation);
    // A wait for the DMA runs the board on.
    sound_input::SetWaitStep([] { Run(200); });
  }
  // Runs before the base destructor, which is the one that aborts a recording still under way.
  ~SoundInputTest() override { iADPCM2bitCompression = nilObject; }

  RAMReference EmptySound() { return RawSound({}); }
  // Starts a recording and runs the board until the codec's input has
  // settled and its DMA runs (the harness passes one frame a step, so the
  // settling takes long on the board's clock).
  void Start(RAMReference sound, uint32_t maximum, RAMReference transform) {
    // The maximum is in milliseconds, and the recording is sized by the whole seconds in it: 1500
    // gives one second, 999 gives none.
    ObjectMethod(iMicrophone.Value(), OperationNumber(operation_StartRecording),
                 Arguments(sound.Value(), maximum, transform.Value()));
    // A recording that did not start is no failure here; the tests check Recording() themselves
    // where they need it.
    if (!Recording()) return;
    for (int i = 0; i < 20000 && (Register(Board::kSibDmaRegister) & Board::kSibSoundInDmaBit) == 0; ++i) Run(200);
    // A fatal failure in a helper leaves the helper, not the test that called it.
    ASSERT_NE(Register(Board::kSibDmaRegister) & Board::kSibSoundInDmaBit, 0u);
  }
  static bool Recording() { return Ask(iMicrophone, OperationNumber(operation_Recording)); }
  // The gain is the five bits from bit 7 up, so it ranges from 0 to 31, the limits the gain test
  // clamps to.
  static uint32_t ReceiveGain() { return (Board::IoControllerRegister(7) >> 7) & 0x1F; }
  // Speech-like input: a few tones of changing loudness.
  static Samples Voice(size_t count, double loudness) {
    // The three weights add up to 1, so no sample exceeds `loudness`, which must itself fit in 16
    // bits. The samples depend only on the index, so a test can encode the same input again and
    // compare.
    Samples samples(count);
    for (size_t i = 0; i < count; ++i)
      samples[i] = int16_t(loudness * (0.6 * std::sin(i * 0.071) + 0.3 * std::sin(i * 0.23) + 0.1 * std::sin(i * 0.9)));
    return samples;
  }
  static std::vector<uint8_t> Data(RAMReference sound) {
    std::vector<uint8_t> bytes(Object_ExtraSize(sound));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(Object_PeekExtra(sound) + uint32_t(i));
    return bytes;
  }
};

TEST_F(SoundInputTest, ARecordingHoldsTheEncodedInputAndCountsItsSamples) {
  struct Case {
    const char* name;
    RAMReference* transform;
    uint32_t samplesPerByte;
  };
  // Each case points at the global holding its transform and says how many codes that packs into a
  // byte.
  for (const Case& c : {Case{"4-bit", &iADPCM4bitCompression, 2}, Case{"2-bit", &iADPCM2bitCompression, 4}}) {
    SCOPED_TRACE(c.name);
    const Samples input = Voice(20000, 9000);
    // More than the 11025 samples the recording can take, so its length is what stops it and not
    // the end of the input.
    Board::SetSibDmaInput(Board::SibDmaDirection::kSoundIn, input);
    const RAMReference sound = EmptySound();
    Start(sound, 1500, *c.transform);
    ASSERT_TRUE(Recording());
    EXPECT_EQ(ReadWordField(iMicrophone, _SoundInputDevice_sound_fixedOffset_), sound.Value());
    // One whole second: 11025 samples' worth of codes at most.
    EXPECT_EQ(sound_input::SizeLimit(), 11025 / c.samplesPerByte);
    EXPECT_TRUE(sound_dma::SoundInDMARunning());
    Run(2 * Board::kClockTicksPerSecond);
    EXPECT_FALSE(Recording()) << "it stopped at its length";
    EXPECT_FALSE(sound_dma::SoundInDMARunning());
    EXPECT_EQ(ReadWordField(iMicrophone, _SoundInputDevice_sound_fixedOffset_), 0u);

    // Whole halves of 512 samples, as many as fit the second.
    const uint32_t halves = 11025 / 512;
    const std::vector<uint8_t> data = Data(sound);
    ASSERT_EQ(data.size(), halves * 512 / c.samplesPerByte);
    EXPECT_EQ(ReadWordField(sound, sound_fields::kSampleCount), data.size() * c.samplesPerByte);
    EXPECT_EQ(ReadWordField(sound, sound_fields::kSampleRate), 11025u << 16);
    EXPECT_EQ(ReadReferenceField(sound, sound_fields::kTransform), *c.transform);
    // The codes are the codec's own for the samples in the order they came.
    std::vector<uint8_t> expected(data.size());
    // One call over the whole stretch gives the same codes as the recording only if the codec's
    // state is carried from each half to the next, so this checks that as well as the order.
    if (c.samplesPerByte == 2) {
      adpcm4::State state{};
      adpcm4::Encode(input.data(), halves * 512, expected.data(), state);
    } else {
      adpcm2::State state{};
      adpcm2::Encode(input.data(), halves * 512, expected.data(), state);
    }
    EXPECT_EQ(data, expected);
  }
}

TEST_F(SoundInputTest, LoudHalvesLowerTheGainByTwoAndQuietOnesRaiseItByOne) {
  Samples input = Voice(3 * 512, 20000);  // peaks of 12288 and more
  const Samples middle = Voice(4 * 512, 6000);
  const Samples quiet = Voice(10 * 512, 1000);
  input.insert(input.end(), middle.begin(), middle.end());
  input.insert(input.end(), quiet.begin(), quiet.end());
  Board::SetSibDmaInput(Board::SibDmaDirection::kSoundIn, input);
  Start(EmptySound(), 1000, iADPCM4bitCompression);
  // About 110 samples, fewer than the 512 of a half, so the gain read next has not yet been
  // changed by any peak.
  Run(Board::kClockTicksPerSecond / 100);
  const uint32_t start = ReceiveGain();
  // Three loud halves take off 2 each, so from 6 upwards the gain falls by the full 6 without
  // meeting the clamp at 0.
  ASSERT_GE(start, 6u);
  struct Step {
    uint32_t halves;
    int32_t change;
  };
  int32_t expected = int32_t(start);
  uint32_t seen = 0;
  // From a gain of 10 the values expected are 8, 6, 4, then 4 for four halves, then 5, 6 and 7.
  // The input holds more quiet halves than are checked, so it does not run out first.
  for (const Step& s : {Step{3, -2}, Step{4, 0}, Step{3, 1}}) {
    for (uint32_t h = 0; h < s.halves; ++h) {
      // The next half's event, and the gain its peak chose.
      const uint32_t before = sound_input::ByteCount();
      while (sound_input::ByteCount() == before) Run(200);
      Run(600);  // the engine sends the new gain in its next frames
      expected = std::clamp(expected + s.change, 0, 31);
      ++seen;
      EXPECT_EQ(int32_t(ReceiveGain()), expected) << "after half " << seen;
    }
  }
  EXPECT_GT(sound_input::Level(), 0u);
  EXPECT_LT(uint32_t(ObjectMethod(iMicrophone.Value(), OperationNumber(operation_InputLevel))), 5u);
}

TEST_F(SoundInputTest, UnderASecondTheSoundStaysEmptyAndNothingLandsPastIt) {
  Board::SetSibDmaInput(Board::SibDmaDirection::kSoundIn, Voice(8000, 9000));
  const RAMReference sound = EmptySound();
  // The object after the sound's block, which an overrun would write into.
  const RAMReference guard = world.AddObject(cluster, 64, kCanAccessWhileMovingClass);
  // A different value in each byte, so that even a short or shifted write would be seen.
  for (uint32_t i = 0; i < 64; ++i) Board::Store8(Object_PeekExtra(guard) + i, uint8_t(0xA5 ^ i));
  Start(sound, 999, iADPCM4bitCompression);
  // 999 ms hold no whole second. The limit is 0 bytes, so not even the first half may be stored.
  EXPECT_EQ(sound_input::SizeLimit(), 0u);
  ASSERT_TRUE(Recording());
  // The first half asks for the stop; the second event stops the input.
  while (!sound_input::StopRequested()) Run(200);
  EXPECT_EQ(sound_input::ByteCount(), 0u);
  Run(Board::kClockTicksPerSecond / 2);
  EXPECT_FALSE(Recording());
  EXPECT_EQ(Object_ExtraSize(sound), 0u);
  EXPECT_EQ(ReadWordField(sound, sound_fields::kSampleCount), 0u);
  for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(Board::Load8(Object_PeekExtra(guard) + i), uint8_t(0xA5 ^ i)) << i;
}

TEST_F(SoundInputTest, ARecordingAskedForWhileOneStopsDoesNothingAndTheNextOneWorks) {
  Board::SetSibDmaInput(Board::SibDmaDirection::kSoundIn, Voice(40000, 9000));
  const RAMReference first = EmptySound();
  const RAMReference second = EmptySound();
  Start(first, 1000, iADPCM4bitCompression);
  while (!sound_input::StopRequested()) Run(200);
  ASSERT_TRUE(Recording()) << "stopping, not yet stopped";
  // The microphone still reports recording and the input DMA still runs, so Start does not wait
  // here and the request goes in while the first recording is stopping.
  Start(second, 3000, iADPCM4bitCompression);
  EXPECT_EQ(ReadWordField(iMicrophone, _SoundInputDevice_sound_fixedOffset_), first.Value());
  EXPECT_EQ(Object_ExtraSize(second), 0u);
  Run(Board::kClockTicksPerSecond / 2);
  ASSERT_FALSE(Recording());
  EXPECT_GT(Object_ExtraSize(first), 0u);

  // With the first one done, its stop is behind it too.
  Start(second, 1000, iADPCM4bitCompression);
  // A stop request left over from the first recording would end this one early.
  EXPECT_TRUE(Recording());
  EXPECT_EQ(ReadWordField(iMicrophone, _SoundInputDevice_sound_fixedOffset_), second.Value());
}

TEST_F(SoundInputTest, StoppingWaitsForTheCompletionAndAbortingEndsAtOnce) {
  Board::SetSibDmaInput(Board::SibDmaDirection::kSoundIn, Voice(60000, 9000));
  const RAMReference sound = EmptySound();
  Start(sound, 5000, iADPCM4bitCompression);
  Run(Board::kClockTicksPerSecond / 4);
  // Sent to the sound, not the microphone. The call steps the board through the wait hook until
  // the completion has run.
  ObjectMethod(sound.Value(), OperationNumber(operation_StopRecordingSound));
  EXPECT_FALSE(Recording()) << "it returned with the recording ended";
  EXPECT_FALSE(sound_dma::SoundInDMARunning());
  const uint32_t kept = Object_ExtraSize(sound);
  EXPECT_GT(kept, 0u);
  // Five seconds at two codes a byte would be 27562 bytes; a quarter of a second fills only a few
  // halves of 256 bytes, and the sound is cut to what was written.
  EXPECT_LT(kept, 5u * 11025 / 2) << "less than it was sized for";
  EXPECT_EQ(ReadWordField(sound, sound_fields::kSampleCount), kept * 2);

  const RAMReference aborted = EmptySound();
  Start(aborted, 5000, iADPCM4bitCompression);
  Run(Board::kClockTicksPerSecond / 4);
  // Read just before the abort with no clock step in between, so it is exactly what the aborted
  // sound must keep.
  const uint32_t count = uint32_t(ObjectMethod(iMicrophone.Value(), OperationNumber(operation_Count)));
  EXPECT_GT(count, 0u);
  ObjectMethod(iMicrophone.Value(), OperationNumber(operation_Abort));
  EXPECT_FALSE(Recording());
  EXPECT_FALSE(sound_dma::SoundInDMARunning()) << "no DMA into the freed buffer";
  EXPECT_EQ(Object_ExtraSize(aborted), count);
  Run(Board::kClockTicksPerSecond / 4);
  EXPECT_EQ(Object_ExtraSize(aborted), count) << "nothing more written";
}

TEST_F(SoundInputTest, ASoundPlayedStopsTheRecordingAndTheTelephoneHoldsTheHardware) {
  Board::SetSibDmaInput(Board::SibDmaDirection::kSoundIn, Voice(60000, 9000));
  const RAMReference sound = EmptySound();
  Start(sound, 5000, iADPCM4bitCompression);
  Run(Board::kClockTicksPerSecond / 4);
  // Playing takes the sound hardware from the recording: within this one call the input DMA stops
  // and the output DMA starts.
  EXPECT_TRUE(Ask(FlatSound(1000, 200), OperationNumber(operation_PlaySound)));
  EXPECT_FALSE(Recording());
  EXPECT_FALSE(sound_dma::SoundInDMARunning());
  EXPECT_TRUE(sound_dma::SoundOutDMARunning());

  EXPECT_TRUE(Ask(iMicrophone, OperationNumber(operation_RecordingResourceIsAvailable)));
  // Static so that the hook, a lambda without captures, can read it.
  static bool holds = true;
  sound_input::SetTelephoneHoldsSoundHardware([] { return holds; });
  EXPECT_FALSE(Ask(iMicrophone, OperationNumber(operation_RecordingResourceIsAvailable)));
  holds = false;
  EXPECT_TRUE(Ask(iMicrophone, OperationNumber(operation_RecordingResourceIsAvailable)));
}

TEST_F(SoundInputTest, ASoundRecordsItselfThroughTheMicrophoneWithTheTwoBitCodecByDefault) {
  Board::SetSibDmaInput(Board::SibDmaDirection::kSoundIn, Voice(20000, 9000));
  const RAMReference sound = EmptySound();
  // The second argument is the transform; 0 names none, and the sound is then recorded with the
  // 2-bit codec.
  ObjectMethod(sound.Value(), OperationNumber(operation_StartRecordingSound), Arguments(1000u, 0u));
  ASSERT_TRUE(Recording());
  EXPECT_EQ(sound_input::SizeLimit(), 11025u / 4);
  EXPECT_EQ(ReadReferenceField(sound, sound_fields::kTransform), iADPCM2bitCompression);
  // The input's settling, then a second of it.
  Run(60 * Board::kClockTicksPerSecond);
  EXPECT_FALSE(Recording());
  // Four codes a byte, so the count of samples is four times the bytes kept.
  EXPECT_EQ(ReadWordField(sound, sound_fields::kSampleCount), Object_ExtraSize(sound) * 4);
}

TEST_F(SoundInputTest, TheDeviceSpeakersBootBeepIntrinsicBeepsForItsDuration) {
  const uint32_t before = Speaker::BootBeepCount();
  // The argument must arrive unchanged as the duration of the last beep, and the call must count
  // as one beep.
  Intrinsic(IntrinsicNumber(intrinsic_BootBeep), 60u);
  EXPECT_EQ(Speaker::BootBeepCount(), before + 1);
  EXPECT_EQ(Speaker::LastBootBeep(), 60u);
}

}  // namespace
