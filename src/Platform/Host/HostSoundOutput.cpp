#include "Platform/Host/HostSoundOutput.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace Host {

void SoundLoop::Write(uint32_t position, const uint8_t* bytes, uint32_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  count = std::min(count, kSoundBufferBytes);
  position %= kSoundBufferBytes;
  const uint32_t first = std::min(count, kSoundBufferBytes - position);
  if (bytes != nullptr) {
    std::memcpy(bytes_ + position, bytes, first);
    std::memcpy(bytes_, bytes + first, count - first);
  } else {
    std::memset(bytes_ + position, 0, first);
    std::memset(bytes_, 0, count - first);
  }
}

uint32_t SoundLoop::PlayCursor() const {
  std::lock_guard<std::mutex> hold(lock_);
  return cursor_;
}

void SoundLoop::SetPlayCursor(uint32_t position) {
  std::lock_guard<std::mutex> hold(lock_);
  cursor_ = position % kSoundBufferBytes;
}

bool SoundLoop::Playing() const {
  std::lock_guard<std::mutex> hold(lock_);
  return playing_;
}

void SoundLoop::Play() {
  std::lock_guard<std::mutex> hold(lock_);
  playing_ = true;
}

void SoundLoop::Stop() {
  std::lock_guard<std::mutex> hold(lock_);
  playing_ = false;
}

void SoundLoop::Pull(uint8_t* out, uint32_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!playing_) {
    std::memset(out, 0, count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = bytes_[cursor_];
    cursor_ = (cursor_ + 1) % kSoundBufferBytes;
  }
}

std::vector<uint8_t> SoundLoop::Contents() const {
  std::lock_guard<std::mutex> hold(lock_);
  return std::vector<uint8_t>(bytes_, bytes_ + kSoundBufferBytes);
}

namespace {
class NullDevice final : public SoundDevice {
 public:
  bool Open(SoundLoop*) override { return true; }
  void Close() override {}
};
}  // namespace

std::unique_ptr<SoundDevice> NullSoundDevice() { return std::make_unique<NullDevice>(); }

HostSoundOutput::~HostSoundOutput() { StopHostSound(); }

void HostSoundOutput::SetSoundSource(Source source, const uint8_t* buffer) {
  std::lock_guard<std::mutex> hold(work_);
  source_ = std::move(source);
  sourceBuffer_ = buffer;
}

bool HostSoundOutput::StartHostSound(std::unique_ptr<SoundDevice> device, bool withThreads) {
  if (device_ || !device || !device->Open(&loop_)) {
    soundOff_ = true;
    return false;
  }
  device_ = std::move(device);
  threads_ = withThreads;
  stop_ = false;
  if (threads_) soundThread_ = std::thread([this] { SoundThread(); });
  return true;
}

void HostSoundOutput::StopHostSound() {
  {
    std::lock_guard<std::mutex> hold(signalLock_);
    stop_ = true;
    signal_.notify_all();
  }
  loop_.Stop();
  tickRunning_ = false;
  playingFlag_ = false;
  if (soundThread_.joinable()) soundThread_.join();
  if (tickThread_.joinable()) tickThread_.join();
  if (device_) {
    device_->Close();
    device_.reset();
  }
  soundOff_ = true;
}

bool HostSoundOutput::SignalSoundWork() {
  if (!device_) return false;
  std::lock_guard<std::mutex> hold(signalLock_);
  workSignalled_ = true;
  signal_.notify_all();
  return true;
}

void HostSoundOutput::SoundThread() {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(signalLock_);
      signal_.wait(hold, [&] { return stop_ || workSignalled_; });
      if (stop_) return;
      workSignalled_ = false;
    }
    StartPlaying();
  }
}

void HostSoundOutput::StartPlaying() {
  std::lock_guard<std::mutex> hold(work_);
  writePosition_ = 0;
  silenceTotal_ = 0;
  if (sourceBuffer_ != nullptr) loop_.Write(0, sourceBuffer_, kSoundBufferBytes);
  if (loop_.Playing()) {
    loop_.SetPlayCursor(0);
    return;
  }
  loop_.SetPlayCursor(0);
  loop_.Play();
  StartTick();
}

void HostSoundOutput::StartTick() {
  if (tickRunning_.exchange(true)) return;
  ++tickStarts_;
  if (!threads_) return;
  if (tickThread_.joinable()) tickThread_.join();
  tickThread_ = std::thread([this] { TickThread(); });
}

void HostSoundOutput::TickThread() {
  auto next = std::chrono::steady_clock::now();
  while (tickRunning_) {
    next += std::chrono::milliseconds(kSoundTickMs);
    {
      std::unique_lock<std::mutex> hold(signalLock_);
      if (signal_.wait_until(hold, next, [&] { return stop_; })) return;
    }
    Refill();
  }
}

// Stopped from the tick itself: the tick thread ends by seeing the flag.
void HostSoundOutput::StopPlaying() {
  loop_.Stop();
  tickRunning_ = false;
  playingFlag_ = false;
}

bool HostSoundOutput::Render(uint32_t* count) {
  if (!source_) return false;
  if (hostMutex_ == nullptr) return source_(count);
  hostMutex_->Lock();
  const bool more = source_(count);
  hostMutex_->Unlock();
  return more;
}

void HostSoundOutput::Refill() {
  std::lock_guard<std::mutex> hold(work_);
  {
    std::lock_guard<std::mutex> signalled(signalLock_);
    if (stop_) return;
  }
  if (!loop_.Playing()) return;
  const uint32_t cursor = loop_.PlayCursor();
  const uint32_t free = writePosition_ <= cursor ? cursor - writePosition_ : kSoundBufferBytes - writePosition_ + cursor;
  if (free < kSoundRefillMinimum) return;
  uint32_t count = free;
  if (Render(&count)) {
    count = std::min(count, free);
    loop_.Write(writePosition_, sourceBuffer_, count);
    writePosition_ = (writePosition_ + count) % kSoundBufferBytes;
    return;
  }
  silenceTotal_ += free;
  if (silenceTotal_ >= kSoundBufferBytes) {
    StopPlaying();
    return;
  }
  loop_.Write(writePosition_, nullptr, free);
  writePosition_ = (writePosition_ + free) % kSoundBufferBytes;
}

}  // namespace Host
