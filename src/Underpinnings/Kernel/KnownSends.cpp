/*
 * Checks a table of sends against what dispatch finds for a receiver and keeps the verdict under
 * the epoch and class.
 */
#include "Underpinnings/Kernel/KnownSends.h"

void KnownSends::Check(RAMReference receiver, uint32_t classNumber) {
  known_ = true;
  for (const KnownSend& send : sends_) {
    ArgumentWord followed = receiver.Value();
    uint32_t cachedRegister = 0;
    const CodeWord code = send.inheritedFrom.Value() != 0
                              ? DispatchObjectMethod(followed, send.operation.Value(), kInheritedObjectDispatch,
                                                     send.inheritedFrom.Value(), cachedRegister)
                              : ResolveObjectMethod(followed, send.operation.Value(), cachedRegister);
    // A changed followed means the send went on to another object, so even the expected code word
    // would not run on this receiver.
    if (code != send.code || followed != receiver.Value()) {
      known_ = false;
      break;
    }
  }
  // Read after the search, which may have moved the epoch.
  checkedKey_ = DispatchEpoch() | classNumber;
}
