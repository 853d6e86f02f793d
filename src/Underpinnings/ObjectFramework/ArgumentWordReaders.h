// The readers of the host-width argument words that native routines take
// beyond plain 32-bit values (NativeRoutineTable.h has those): a signed
// value, and a host pointer to a record or table the native caller passes,
// as a pointer or as the record itself.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace native_routine_table {

inline int32_t I(ArgumentWord word) { return int32_t(uint32_t(word)); }
template <class T>
T* P(ArgumentWord word) {
  return HostPointer<T*>(word);
}
// For a routine that fills in the caller's record. A call that gives no
// record (a damaged method table that sends another operation to the
// routine) fails as a bad object format rather than writing through null.
template <class T>
T& Out(ArgumentWord word) {
  T* record = P<T>(word);
  if (record == nullptr) FailBadObjectFormat();
  return *record;
}

}  // namespace native_routine_table
