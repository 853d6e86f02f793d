// The simulated device's sound output on the host: one looping buffer of
// 4096 bytes (16-bit mono samples at 11025 a second) that a host sound
// device plays from, moving its play cursor, and that a 25 ms tick refills
// behind the cursor with blocks the device side renders on request.
//
// The device side sets its source once, then for each start of output fills
// its whole 4096-byte source buffer, sets the playing flag and signals the
// work: the sound thread copies the source into the buffer and plays it
// from the start (a start while playing rewinds, the tick running on).
// Each tick asks the source for the bytes free behind the cursor (at least
// 512); once the source answers false the tick writes silence, and after
// 4096 bytes of it playing stops and the playing flag is cleared.
//
// One lock keeps the start and the refill apart; the source renders under
// the host mutex when one is given. A host without a sound device sets the
// sound-off flag and the program runs on silently.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Host/HostMutex.h"

namespace Host {

inline constexpr uint32_t kSoundBufferBytes = 4096;
inline constexpr uint32_t kSoundRefillMinimum = 512;
inline constexpr uint32_t kSoundTickMs = 25;
inline constexpr uint32_t kSoundSampleRate = 11025;

// The looping buffer and its play cursor.
class SoundLoop {
 public:
  // Bytes written at the position, wrapping once (nullptr: silence).
  void Write(uint32_t position, const uint8_t* bytes, uint32_t count);
  uint32_t PlayCursor() const;
  void SetPlayCursor(uint32_t position);
  bool Playing() const;
  void Play();
  void Stop();
  // The device's pull: bytes from the play cursor on, which moves past
  // them; silence while stopped.
  void Pull(uint8_t* out, uint32_t count);
  std::vector<uint8_t> Contents() const;

 private:
  mutable std::mutex lock_;
  uint8_t bytes_[kSoundBufferBytes] = {};
  uint32_t cursor_ = 0;
  bool playing_ = false;
};

// A host device that plays the loop.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual bool Open(SoundLoop* loop) = 0;
  virtual void Close() = 0;
};
// A device that never pulls: the play cursor moves only when a test moves it.
std::unique_ptr<SoundDevice> NullSoundDevice();

class HostSoundOutput {
 public:
  // Asked with the bytes free (at least 512): places sound at the start of
  // the source buffer, sets the count placed (never more) and answers true,
  // or answers false when there is nothing more to play.
  using Source = std::function<bool(uint32_t* count)>;

  HostSoundOutput() = default;
  ~HostSoundOutput();
  HostSoundOutput(const HostSoundOutput&) = delete;
  HostSoundOutput& operator=(const HostSoundOutput&) = delete;

  void SetSoundSource(Source source, const uint8_t* buffer);
  void SetHostMutex(RecursiveMutex* mutex) { hostMutex_ = mutex; }

  // With threads, the sound thread serves the signals and a tick thread
  // refills; without (tests), StartPlaying and Refill are called directly
  // and the tick only counts as started. A device that does not open sets
  // the sound-off flag and answers false.
  bool StartHostSound(std::unique_ptr<SoundDevice> device, bool withThreads = true);
  void StopHostSound();
  bool SignalSoundWork();

  void StartPlaying();
  void Refill();

  bool SoundOff() const { return soundOff_; }
  bool PlayingFlag() const { return playingFlag_; }
  void SetPlayingFlag(bool on) { playingFlag_ = on; }
  bool TickRunning() const { return tickRunning_; }
  uint32_t TickStarts() const { return tickStarts_; }
  uint32_t WritePosition() const { return writePosition_; }
  uint32_t SilenceTotal() const { return silenceTotal_; }
  SoundLoop& Loop() { return loop_; }

 private:
  void StartTick();
  void StopPlaying();
  bool Render(uint32_t* count);
  void SoundThread();
  void TickThread();

  SoundLoop loop_;
  std::unique_ptr<SoundDevice> device_;
  Source source_;
  const uint8_t* sourceBuffer_ = nullptr;
  RecursiveMutex* hostMutex_ = nullptr;
  std::mutex work_;  // the start and the refill, never at once
  uint32_t writePosition_ = 0;
  uint32_t silenceTotal_ = 0;
  std::atomic<bool> soundOff_{false};
  std::atomic<bool> playingFlag_{false};
  std::atomic<bool> tickRunning_{false};
  std::atomic<uint32_t> tickStarts_{0};
  bool threads_ = false;
  std::mutex signalLock_;
  std::condition_variable signal_;
  bool stop_ = false;
  bool workSignalled_ = false;
  std::thread soundThread_;
  std::thread tickThread_;
};

}  // namespace Host
