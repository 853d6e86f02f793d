/*
 * Combines a stream's separate read and write rates into one bit rate, and searches its incoming
 * bytes for a pattern. The rates are fetched and stored through operation dispatch on the stream
 * object, not from its fields, so a subclass that overrides an accessor is honoured here. The
 * search uses the same dispatch for its pending count and one-byte reads, and keeps no state
 * between calls.
 */
#include "Hardware/Servers/HardwareStream.h"

#include <algorithm>
#include <cstring>

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

uint32_t Get(RAMReference self, OperationNumber operation) {
  return uint32_t(ObjectMethod(self.Value(), operation));
}
void Set(RAMReference self, OperationNumber operation, uint32_t value) {
  ObjectMethod(self.Value(), operation, Arguments(value));
}

// One byte of the stream, false when its Read gave none.
bool ReadOneByte(RAMReference self, uint8_t& byte) {
  // Read gets the host address of the byte as an argument word; a result other than 1 counts as no
  // byte.
  return uint32_t(ObjectMethod(self.Value(), kStreamReadOperation, Arguments(HostWord(&byte), 1u))) == 1;
}

void Yield() {
  ClassMethod(kSchedulerClass, kRunNextClassOperation);
  Intrinsic(kDriveBusyCursorIntrinsic);
}

}  // namespace

uint32_t HardwareStream_BitRate(RAMReference self) {
  return std::min(Get(self, kReadRateOperation), Get(self, kWriteRateOperation));
}

void HardwareStream_SetBitRate(RAMReference self, uint32_t rate) {
  // A target that runs this same method passes the rate on to its own target before this stream's
  // rates change.
  const RAMReference target(uint32_t(ObjectMethod(self.Value(), kTargetOperation)));
  if (!target.IsNil()) Set(target, kSetBitRateOperation, rate);
  Set(self, kSetWriteRateOperation, rate);
  Set(self, kSetReadRateOperation, rate);
}

uint32_t HardwareStream_MaxBitRate(RAMReference self) {
  return std::min(Get(self, kMaxReadRateOperation), Get(self, kMaxWriteRateOperation));
}

void HardwareStream_SetMaxBitRate(RAMReference self, uint32_t rate) {
  Set(self, kSetMaxWriteRateOperation, rate);
  Set(self, kSetMaxReadRateOperation, rate);
}

bool HardwareStream_SearchWithTimeout(RAMReference self, const uint8_t* pattern, uint32_t length, uint32_t timeout) {
  // This bound protects the window array: length reaches memmove and memcmp below with no further
  // check.
  if (length > kSearchWindowSize || (pattern == nullptr && length != 0)) return false;
  if (length == 0) return true;
  const uint32_t start = Now();
  uint8_t window[kSearchWindowSize] = {};
  uint32_t read = 0;
  while (Now() - start < timeout) {
    if (uint32_t(ObjectMethod(self.Value(), kCountReadPendingOperation)) == 0) {
      if (timeout > 1000) Yield();
      continue;
    }
    uint8_t byte = 0;
    if (!ReadOneByte(self, byte)) continue;
    // The newest byte enters at the end and the oldest falls out. Searching for AB in A, A, B, the
    // window holds (0, A), (A, A), then (A, B), which matches on the third byte; the stream is
    // left just after the pattern.
    std::memmove(window, window + 1, length - 1);
    window[length - 1] = byte;
    if (read < length) ++read;
    if (read == length && std::memcmp(window, pattern, length) == 0) return true;
  }
  return false;
}

namespace {

using namespace native_routine_table;
using namespace hardware_server_code_words;

// The position in the table gives the code word: SearchWithTimeout, at index 4, is 16454.
// Inserting a row shifts those after it.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HardwareStream_BitRate(Ref(s)); },
     "HardwareStream_BitRate"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HardwareStream_SetBitRate(Ref(s), W(a.words[0]));
       return 0;
     },
     "HardwareStream_SetBitRate"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HardwareStream_MaxBitRate(Ref(s)); },
     "HardwareStream_MaxBitRate"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HardwareStream_SetMaxBitRate(Ref(s), W(a.words[0]));
       return 0;
     },
     "HardwareStream_SetMaxBitRate"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HardwareStream_SearchWithTimeout(Ref(s), reinterpret_cast<const uint8_t*>(a.words[0]), W(a.words[1]),
                                               W(a.words[2]))
                  ? 1
                  : 0;
     },
     "HardwareStream_SearchWithTimeout"},
};

}  // namespace

void InstallHardwareStreamRoutines() { InstallNamedRoutines(kRoutines, kHardwareStreamFirst); }
