#include "Platform/Host/HostNamedMutex.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <new>
#include <thread>

namespace Host {
namespace {

// The area: the mutex, then a word the creator sets once the mutex is made,
// which an opener waits for.
struct MutexArea {
  pthread_mutex_t mutex;
  std::atomic<uint32_t> ready;
};

constexpr uint32_t kReady = 0x4d555458;  // 'MUTX'
// An opener waits at most this many rounds of 1 ms for the creator.
constexpr int kReadyRounds = 2000;

MutexArea* AreaOf(const SharedMemory& area) { return reinterpret_cast<MutexArea*>(area.data); }

}  // namespace

NamedMutex::NamedMutex(NamedMutex&& other) noexcept { *this = std::move(other); }

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
  if (this != &other) {
    CloseSharedMemory(area_);
    area_ = other.area_;
    other.area_ = SharedMemory{};
  }
  return *this;
}

NamedMutex::~NamedMutex() { CloseSharedMemory(area_); }

Result<NamedMutex> NamedMutex::Open(std::string_view name) {
  Result<SharedMemory> opened = OpenSharedMemory(name, sizeof(MutexArea));
  if (!opened) return opened.error();
  NamedMutex mutex;
  mutex.area_ = opened.value();
  MutexArea* area = AreaOf(mutex.area_);
  if (mutex.area_.created) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    const int error = pthread_mutex_init(&area->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (error != 0) {
      CloseSharedMemory(mutex.area_);
      RemoveSharedMemory(name);
      return SystemError{error, "pthread_mutex_init"};
    }
    area->ready.store(kReady, std::memory_order_release);
    return mutex;
  }
  for (int round = 0; area->ready.load(std::memory_order_acquire) != kReady; ++round) {
    if (round == kReadyRounds) return SystemError{ETIMEDOUT, "open mutex"};
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return mutex;
}

void NamedMutex::Remove(std::string_view name) { RemoveSharedMemory(name); }

bool NamedMutex::Lock() {
  if (!area_.data) return false;
  const int result = pthread_mutex_lock(&AreaOf(area_)->mutex);
  // The owner died holding it: what it guarded is the new owner's to mend.
  if (result == EOWNERDEAD) return pthread_mutex_consistent(&AreaOf(area_)->mutex) == 0;
  return result == 0;
}

void NamedMutex::Unlock() {
  if (area_.data) pthread_mutex_unlock(&AreaOf(area_)->mutex);
}

}  // namespace Host
