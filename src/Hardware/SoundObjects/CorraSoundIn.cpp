/*
 * Records from the sound codec into a sound object. StartRecording sizes the sound, opens the
 * transform, fills gIn and starts the input DMA on a raw buffer of two halves; InputEvent then
 * measures a filled half, encodes it into the scratch space behind the raw buffer and appends it
 * to the sound. A recording ends through stopRequest: the next event stops the DMA and queues
 * Complete as deferred work, while AbortRecording stops and completes at once. The state lives in
 * the single gIn, so one recording runs at a time.
 */
#include "Hardware/SoundObjects/CorraSoundIn.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/SoundObjects/ADPCM.h"
#include "Hardware/SoundObjects/MIDISong.h"
#include "Hardware/SoundObjects/SoundDMA.h"
#include "Hardware/SoundObjects/SoundSamples.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Hardware/SoundObjects/SpeakerClasses.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SoundCodec.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iMicrophone;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPowerLowCannotRecordSound;

namespace sound_input {

namespace {

constexpr CodeWord kRoutinesFirst = SystemCode(46200);
// The compile-time check in InstallSoundInputRoutines holds the table to this size, so that it
// cannot run into kCompletion.
constexpr uint32_t kRoutinesCount = 30;
constexpr CodeWord kCompletion = SystemCode(46230);
constexpr CodeWord kLetDoze = SystemCode(46231);
// The scratch buffer the codes of one half go through, after the raw one.
constexpr uint32_t kScratchBytes = kHalfSamples;

// The recording in progress (the system's globals of the input side).
struct Recorder {
  bool active = false;        // started and not yet completed
  bool stopRequest = false;   // stopSoundInRequest
  // Objects are kept as plain words, 0 for none. They can go away while the recording runs, so
  // Complete checks that they exist before it uses them.
  uint32_t microphone = 0;
  uint32_t sound = 0;
  uint32_t rawBuffer = 0;     // soundInRawBuffer; the scratch follows it
  uint32_t tracker = 0;       // soundInBuffer
  uint32_t offset = 0;        // soundInBufferOffset
  uint32_t byteCount = 0;     // soundInByteCount
  uint32_t size = 0;          // soundInBufferSize
  uint32_t transform = 0;
  uint32_t transfer = 0;      // soundTransformFunction (0: raw 8-bit samples)
  uint32_t transferState = 0; // soundTransferState
  uint32_t divisor = 1;       // samples per byte written
  uint16_t level = 0;         // soundInLevel
};
// Shared by the input event, the deferred completion and the class's operations.
TAVEL_SYSTEM_GLOBAL constinit Recorder gIn;

// Host-side wiring, set once by the program (listed as host state).
bool (*gTelephoneHolds)() = nullptr;
void (*gWaitStep)() = nullptr;

bool Exists(uint32_t object) { return object != 0 && Object_HasObject(object); }
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// A missing object answers 0, the same as an object that answers 0 or false, so callers need no
// check of their own.
uint32_t Ask(uint32_t object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return Exists(object) ? uint32_t(ObjectMethod(object, operation, arguments)) : 0;
}

void WaitStep() {
  if (gWaitStep != nullptr) return gWaitStep();
  ClassMethod(kSchedulerClass, kRunNextClassOperation);
}

// Runs steps until `done` or the wait limit of the clock passes: false
// when it gave up.
template <typename Done>
bool WaitUntil(Done done) {
  const uint64_t start = Board::ClockTicks();
  const uint64_t limit = Board::ClockTicksForMilliseconds(kWaitLimitMilliseconds);
  // The condition is tested before the clock, so one that already holds costs no step, and one
  // that comes true during the last step still counts.
  while (!done()) {
    if (Board::ClockTicks() - start >= limit) return false;
    WaitStep();
  }
  return true;
}

// Completing frees buffers, resizes the sound and calls objects, so the input event queues it
// instead of doing it on the spot.
void ScheduleCompletion() { Semaphore_RunSoon(false, TransitionVector{kCompletion, 0}, 0); }

// The half's loudest sample, as a 16-bit level.
uint16_t Peak(Address half) {
  // 32 bits wide because the magnitude of -32768 is 32768, one more than a signed 16-bit value
  // holds.
  int32_t peak = 0;
  for (uint32_t i = 0; i < kHalfSamples; ++i)
    peak = std::max(peak, std::abs(int32_t(int16_t(Board::Load16(half + 2 * i)))));
  return uint16_t(std::min(peak, 0xFFFF));
}

void SteerGain(int32_t peak) {
  // The gain falls by 2 but rises by 1, so it backs off from loud input faster than it climbs for
  // quiet input. Between the two limits it is left alone.
  if (peak >= kLoudPeak)
    SibServer::SibServerSoundAdjustReceiveGain(SibServer::kNoCompletion, -2);
  else if (peak < kQuietPeak)
    SibServer::SibServerSoundAdjustReceiveGain(SibServer::kNoCompletion, 1);
}

// The half's bytes in the scratch buffer: its codes through the transfer
// routine, or unsigned 8-bit samples without one.
uint32_t Encode(Address half) {
  const Address scratch(gIn.rawBuffer + kRawBufferBytes);
  // Has to agree with what the transfer routine writes: the divisor is 2 for 4-bit codes, 4 for
  // 2-bit codes and 1 for raw samples.
  const uint32_t bytes = kHalfSamples / gIn.divisor;
  if (gIn.transfer == 0) {
    // Keeps the upper byte and flips its top bit: silence becomes 0x80, and 0x1234 becomes 0x92.
    for (uint32_t i = 0; i < bytes; ++i)
      Board::Store8(scratch + i, uint8_t((Board::Load16(half + 2 * i) >> 8) ^ 0x80));
    return bytes;
  }
  // The transfer routine writes through a host pointer, while the tracker takes a simulated
  // address, so the codes land here first and are copied to the scratch space. One byte a sample
  // is enough for the largest case.
  uint8_t codes[kScratchBytes] = {};
  // A local slot: the routine advances it, and the advance is dropped because the next event works
  // out its own half.
  uint32_t source = half.Value();
  NativeCodeTable::Call(gIn.transfer, 0,
                        Arguments(HostWord(&source), HostWord(codes), kHalfSamples, gIn.transferState, kSixteenBitWidth),
                        0);
  for (uint32_t i = 0; i < bytes; ++i) Board::Store8(scratch + i, codes[i]);
  return bytes;
}

void StopInputNow() {
  // Does nothing when the input has already stopped, so both ways of ending may call it.
  if (sound_dma::SoundInDMARunning()) sound_dma::StopSoundIn();
}

// Closes the sound, sets its sizes, frees the buffers and lets the device
// doze: once per recording, however many ways its end arrives.
void Complete() {
  if (!gIn.active) return;
  // Cleared before the work below, so that a completion still queued, or one set off meanwhile,
  // finds nothing left to do.
  gIn.active = false;
  const RAMReference sound(gIn.sound);
  if (Exists(sound)) {
    CanAccessWhileMoving_EndModifyTrackedBytes(sound);
    Object_EndModifyMultiple(sound);
  }
  // The scratch space goes with the raw buffer. The DMA writes here, so the input must be stopped
  // before Complete runs; InputEvent and AbortRecording both do that first.
  DestroyLockedBuffer(Address(gIn.rawBuffer));
  if (gIn.transfer != 0) Ask(gIn.transform, kEndTransformationOperation, Arguments(gIn.transferState));
  if (Exists(sound)) {
    // StartRecording sized the sound for the maximum length; this cuts it to the bytes really
    // written. With 4-bit codes, 4000 bytes give a sample count of 8000.
    Object_SetExtraSize(sound, gIn.byteCount);
    ObjectMethod(sound.Value(), kSetSampleCountOperation, Arguments(gIn.byteCount * gIn.divisor));
  }
  gIn.level = 0;
  if (Exists(iSpeaker)) {
    const uint32_t volume = Ask(iSpeaker.Value(), OperationNumber(operation_Volume));
    Ask(iSpeaker.Value(), OperationNumber(operation_SetVolume), Arguments(volume));
  }
  const uint32_t microphone = gIn.microphone;
  // Balances the AccessDoze of StartRecording.
  Ask(microphone, OperationNumber(operation_ReleaseDoze));
  Ask(microphone, OperationNumber(operation_SetSound), Arguments(0u));
  // StopRecording waits for this flag to clear, so it is cleared after the sound has its final
  // sizes and the buffers are gone.
  Ask(microphone, OperationNumber(operation_SetRecording), Arguments(0u));
  const Recorder idle;
  // Also clears stopRequest, without which StartRecording would refuse the next recording.
  gIn = idle;
}

bool Recording(RAMReference self) { return (Ask(self.Value(), OperationNumber(operation_Recording)) & 0xFF) != 0; }

bool LowPowerMode() {
  // Without a power object the device counts as not in low power.
  return Exists(iPower) && (Ask(iPower.Value(), OperationNumber(operation_LowPowerMode)) & 0xFF) != 0;
}

}  // namespace

void SetTelephoneHoldsSoundHardware(bool (*holds)()) { gTelephoneHolds = holds; }
void SetWaitStep(void (*step)()) { gWaitStep = step; }

void InputEvent(bool firstHalf) {
  // A stop takes effect one event after it is asked for, and the half that arrives with that event
  // is dropped.
  if (gIn.stopRequest) {
    StopInputNow();
    ScheduleCompletion();
    return;
  }
  // An event that comes after the recording has completed has no buffer to read.
  if (!gIn.active) return;
  const Address half(gIn.rawBuffer + (firstHalf ? 0 : kRawBufferBytes / 2));
  gIn.level = Peak(half);
  // PermitIdle is run as deferred work, once for a half that is handled.
  Semaphore_RunSoon(false, TransitionVector{kLetDoze, 0}, 0);
  SteerGain(gIn.level);
  // A chunk is written only where it fits: a size smaller than one chunk
  // (a maximum under a second) stops at the first half with nothing in it.
  const uint32_t chunk = kHalfSamples / gIn.divisor;
  if (gIn.byteCount + chunk > gIn.size) {
    gIn.stopRequest = true;
    return;
  }
  const uint32_t bytes = Encode(half);
  // The offset skips the sound's fixed fields, so byteCount counts from the start of its extra
  // bytes. The sound already has its full size, so nothing is resized here.
  BlockTracker(Address(gIn.tracker))
      .WriteTrackedBytes(gIn.offset + gIn.byteCount, bytes, Address(gIn.rawBuffer + kRawBufferBytes));
  gIn.byteCount += bytes;
  // Asks for the stop as soon as another chunk would not fit. With a size of 1000 and chunks of
  // 300, the third chunk brings the count to 900 and sets the request; Complete later trims the
  // unused 100 bytes.
  if (gIn.byteCount + chunk > gIn.size) gIn.stopRequest = true;
}

void AbortRecording() {
  if (!gIn.active) return;
  // Set before the input is stopped, so that an event arriving in between takes the stop path
  // instead of writing to a buffer about to be freed.
  gIn.stopRequest = true;
  StopInputNow();
  Complete();
}

uint32_t ByteCount() { return gIn.byteCount; }
uint32_t SizeLimit() { return gIn.size; }
uint32_t Level() { return gIn.level; }
bool StopRequested() { return gIn.stopRequest; }

}  // namespace sound_input

using namespace sound_input;

bool SoundInputDevice_RecordingResourceIsAvailable(RAMReference) { return true; }

void SoundInputDevice_Stop(RAMReference self) {
  // Goes through the operation, so the device's own StopRecording runs, with the sound it now
  // holds.
  ObjectMethod(self.Value(), OperationNumber(operation_StopRecording),
               Arguments(ReadWordField(self, _SoundInputDevice_sound_fixedOffset_)));
}

bool SoundInputDevice_Recording(RAMReference self) {
  return (ReadWordField(self, _SoundInputDevice_flags_fixedOffset_) & kRecordingFlag) != 0;
}

void SoundInputDevice_SetRecording(RAMReference self, bool recording) {
  // The other flags in the word are kept.
  const uint32_t flags = ReadWordField(self, _SoundInputDevice_flags_fixedOffset_);
  WriteWordField(self, _SoundInputDevice_flags_fixedOffset_,
                 recording ? flags | kRecordingFlag : flags & ~kRecordingFlag);
}

uint32_t CorraSoundIn_Count(RAMReference) { return ByteCount(); }

bool CorraSoundIn_RecordingResourceIsAvailable(RAMReference) {
  // Without a query installed the hardware counts as free.
  return gTelephoneHolds == nullptr || !gTelephoneHolds();
}

void CorraSoundIn_StartRecording(RAMReference self, RAMReference sound, uint32_t maximum, RAMReference transform) {
  // A start is refused silently while a recording runs, while a stop is pending or while the input
  // DMA is still busy.
  if (Recording(self) || gIn.stopRequest || gIn.active || sound_dma::SoundInDMARunning()) return;
  if (!Exists(sound) || Object_ClassNumberOfObject(sound) != kSoundClass) return;
  if (LowPowerMode()) {
    if (Exists(iPowerLowCannotRecordSound))
      ObjectMethod(iPowerLowCannotRecordSound.Value(), OperationNumber(operation_Announce));
    return;
  }
  const bool transformed = Exists(transform);
  // The rate holds whole samples a second in its upper 16 bits, which is why the codec's own rate
  // is shifted up.
  const uint32_t rate = transformed ? Ask(transform.Value(), kSampleRateOperation) : Board::kSoundCodecRate << 16;
  const uint32_t ratio = transformed ? Ask(transform.Value(), kCompressionRatioOperation, Arguments(sound.Value())) : 2;
  // The ratio is measured against 16-bit samples, so half of it is the samples a byte: 2 gives 1,
  // 4 gives 2 and 8 gives 4. The lower limit keeps a ratio of 0 or 1 from making the divisor 0.
  const uint32_t divisor = std::max<uint32_t>(1, ratio / 2);
  if ((rate >> 16) == 0) return;

  midi_song::StopMIDI();
  speaker::EndInstrument(0);
  // The maximum is in milliseconds and is cut to whole seconds: 10500 at 8000 samples a second
  // with divisor 2 gives 10 * 8000 / 2 = 40000 bytes. Below 1000 the size is 0.
  const uint32_t size = (maximum / 1000) * (rate >> 16) / divisor;
  Object_SetExtraSize(sound, size);
  ObjectMethod(sound.Value(), kSetSampleRateOperation, Arguments(rate));

  uint32_t transfer = 0, state = 0;
  if (transformed) {
    // The 1 asks for the encoder. The transform fills both slots through the host pointers.
    ObjectMethod(transform.Value(), kBeginTransformationOperation,
                 Arguments(sound.Value(), 1u, HostWord(&transfer), HostWord(&state)));
    // Without an encoder there is nothing to record with; a state that was made all the same is
    // given back.
    if (transfer == 0) {
      if (state != 0) ObjectMethod(transform.Value(), kEndTransformationOperation, Arguments(state));
      return;
    }
  }
  uint32_t buffer = 0, tracker = 0;
  try {
    // One allocation holds the two raw halves and, behind them, the scratch space of one byte a
    // sample.
    buffer = NewLockedBufferWithoutReferences(kRawBufferBytes + kHalfSamples).Value();
    Object_BeginModifyMultiple(sound);
    tracker = CanAccessWhileMoving_BeginModifyTrackedBytes(sound).GetAddress().Value();
  } catch (...) {
    if (buffer != 0) Object_EndModifyMultiple(sound);
    DestroyLockedBuffer(Address(buffer));
    // The transform's state is given back before the exception goes on to the caller. gIn has not
    // been filled yet, so no recording is left half started.
    if (transfer != 0) ObjectMethod(transform.Value(), kEndTransformationOperation, Arguments(state));
    throw;
  }
  // Filled before the DMA starts, because the first event reads the buffer, the tracker and the
  // sizes from here.
  gIn = {.active = true,
         .stopRequest = false,
         .microphone = self.Value(),
         .sound = sound.Value(),
         .rawBuffer = buffer,
         .tracker = tracker,
         .offset = Object_FixedSize(sound),
         .byteCount = 0,
         .size = size,
         .transform = transformed ? transform.Value() : 0,
         .transfer = transfer,
         .transferState = state,
         .divisor = divisor,
         .level = 0};
  ObjectMethod(self.Value(), OperationNumber(operation_SetSound), Arguments(sound.Value()));
  ObjectMethod(self.Value(), OperationNumber(operation_SetRecording), Arguments(1u));
  ObjectMethod(self.Value(), OperationNumber(operation_AccessDoze));

  // The codec takes one direction of the sound channel at a time.
  if (sound_dma::SoundOutDMARunning()) {
    sound_dma::DisableSoundOutHardware();
    // Output gets a limited time to run dry after it is disabled, then is stopped by force, so a
    // stuck output cannot hold up the recording for good.
    if (!WaitUntil([] { return !sound_dma::SoundOutDMARunning(); })) sound_dma::StopSoundOut();
  }
  gIn.stopRequest = false;
  // Comes last, since events can arrive from here on.
  sound_dma::StartSoundIn(rate, buffer, kRawBufferBytes);
}

void CorraSoundIn_Abort(RAMReference self) {
  // A device that is not recording must not end a recording through the shared state.
  if (Recording(self)) AbortRecording();
}

void CorraSoundIn_StopRecording(RAMReference self, RAMReference) {
  // A second stop returns at once and leaves the wait to the first.
  if (!Recording(self) || gIn.stopRequest) return;
  gIn.stopRequest = true;
  // With deferred work disabled the queued completion could not run and the wait below would only
  // time out, so the recording is ended directly.
  if (runSoonDisabled != 0) return AbortRecording();
  // The next event stops the input and leaves the completion to deferred
  // work; a DMA that never comes back is stopped here.
  const bool ended = WaitUntil([self] {
    // Runs the deferred work that is due, the queued completion among it, which clears the flag
    // tested next.
    Semaphore_CheckPendingRun(false);
    return !Recording(self);
  });
  if (!ended) AbortRecording();
}

uint32_t CorraSoundIn_InputLevel(RAMReference) {
  // The level is a percentage of the vendor's full scale: a peak of 8192 reads as 25 against 32767
  // and as 50 against 16383.
  const uint32_t full = SibServer::SibServerCorraVendor() == kNarrowInputVendor ? 16383 : 32767;
  return Level() * 100 / full;
}

void CorraSoundIn_ReinitializeClass() {
  // The microphone is transient: one an earlier boot made is gone, and so
  // is any recording it had under way.
  const Recorder idle;
  gIn = idle;
  if (!Exists(iMicrophone)) iMicrophone = Object_NewTransient(kCorraSoundInClass, kNoInitParameters);
}

// A request left set would make StartRecording refuse to start.
void CorraSoundIn_ResetClass() { gIn.stopRequest = false; }

namespace {

using namespace native_routine_table;

ArgumentWord B(bool value) { return value ? 1 : 0; }

const hardware_server_code_words::NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) { return B(SoundInputDevice_RecordingResourceIsAvailable(Ref(s))); },
     "SoundInputDevice_RecordingResourceIsAvailable"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoundInputDevice_Stop(Ref(s)), 0; },
     "SoundInputDevice_Stop"},
    {[](ArgumentWord s, A, uint32_t) { return B(SoundInputDevice_Recording(Ref(s))); }, "SoundInputDevice_Recording"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SoundInputDevice_SetRecording(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     },
     "SoundInputDevice_SetRecording"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorraSoundIn_Count(Ref(s)); }, "CorraSoundIn_Count"},
    {[](ArgumentWord s, A, uint32_t) { return B(CorraSoundIn_RecordingResourceIsAvailable(Ref(s))); },
     "CorraSoundIn_RecordingResourceIsAvailable"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CorraSoundIn_StartRecording(Ref(s), Ref(a.words[0]), W(a.words[1]), Ref(a.words[2])), 0;
     },
     "CorraSoundIn_StartRecording"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorraSoundIn_Abort(Ref(s)), 0; }, "CorraSoundIn_Abort"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CorraSoundIn_StopRecording(Ref(s), Ref(a.words[0])), 0;
     },
     "CorraSoundIn_StopRecording"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorraSoundIn_InputLevel(Ref(s)); },
     "CorraSoundIn_InputLevel"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return CorraSoundIn_ReinitializeClass(), 0; },
     "CorraSoundIn_ReinitializeClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return CorraSoundIn_ResetClass(), 0; },
     "CorraSoundIn_ResetClass"},
};

const ImageIndexical kIndexicals[] = {
    {"iMicrophone", &iMicrophone},
    {"iPowerLowCannotRecordSound", &iPowerLowCannotRecordSound},
};

}  // namespace

void InstallSoundInputRoutines() {
  static_assert(std::size(kRoutines) <= kRoutinesCount);
  hardware_server_code_words::InstallNamedRoutines(kRoutines, kRoutinesFirst);
  // Semaphore_RunSoon is given a code word, not a host function, so Complete needs one of its own
  // to be queued.
  NativeCodeTable::RegisterSystemRoutine(kCompletion, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    Complete();
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kLetDoze, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    PermitIdle();
    return 0;
  });
  RegisterImageIndexicals(kIndexicals);
}
