#include "Input/AcceptsTyping.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentKeyboard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentTypingTarget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextSelectionWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextStyleWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoTypingTarget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotDeactivate;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gBadKeyCount = 0;

namespace {

bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, a));
}
bool Ask(RAMReference receiver, OperationNumber operation) { return (Send(receiver, operation) & 0xFF) != 0; }

// Sends the operation, catching only the given exception; nil when it was
// not raised. Without the exception object nothing is caught: a nil match
// would catch every failure.
RAMReference SendCatching(RAMReference exception, RAMReference receiver, OperationNumber operation) {
  if (exception.IsNil()) {
    Send(receiver, operation);
    return nilObject;
  }
  return CatchException(exception, [&] { Send(receiver, operation); });
}

void DisappearWhenOnScreen(RAMReference window) {
  if (Exists(window) && Ask(window, system_services::kOnScreenOperation)) Send(window, kDisappearOperation);
}

// A target that no longer exists or is not shown lets the screen choose;
// with still none the screen itself takes the keys.
RAMReference TargetForKeys() {
  using system_services::kOnScreenOperation;
  RAMReference target = CurrentTypingTarget();
  if (Exists(target) && Ask(target, kVisibleOperation) && Ask(target, kOnScreenOperation)) return target;
  if (Exists(iScreen)) Send(iScreen, kActivateForTypingOperation);
  target = CurrentTypingTarget();
  return Exists(target) ? target : iScreen;
}

// A rejected key is dropped with feedback: a honk for the first three in a
// row, the announcement from then on.
void RejectKey() {
  ++gBadKeyCount;
  if (gBadKeyCount < kFirstAnnouncedRejection)
    IntrinsicIfEntered(kTypingHonkIntrinsic);
  else if (Exists(iNoTypingTarget))
    Send(iNoTypingTarget, kAnnounceOperation);
}

}  // namespace

RAMReference CurrentTypingTarget() {
  return iCurrentTypingTarget.IsNil() ? nilObject : Object_DirectID(iCurrentTypingTarget);
}

void SetCurrentTypingTarget(RAMReference target) {
  const RAMReference old = CurrentTypingTarget();
  const RAMReference chosen = target.IsNil() ? nilObject : Object_DirectID(target);
  if (chosen == old) return;
  iCurrentTypingTarget = nilObject;
  if (Exists(old) && !SendCatching(iCannotDeactivate, old, kDeactivateOperation).IsNil()) {
    iCurrentTypingTarget = old;  // the old target refused to let go
    return;
  }
  if (chosen.IsNil()) {
    DisappearWhenOnScreen(iTextSelectionWindow);
    DisappearWhenOnScreen(iTextStyleWindow);
    return;
  }
  iCurrentTypingTarget = chosen;
  if (!SendCatching(iCannotActivate, chosen, kActivateOperation).IsNil()) iCurrentTypingTarget = nilObject;
}

uint32_t TypeKeysWithRejection(RAMReference target, const uint16_t* keys, uint32_t count) {
  if (keys == nullptr || count == 0) return 0;
  uint32_t taken = Exists(target) ? Send(target, kTypeKeysOperation, Arguments(keys, count)) : 0;
  if (taken == 0) {
    RejectKey();
    return 1;
  }
  gBadKeyCount = 0;
  return taken > count ? count : taken;
}

void DispatchKeys(const uint16_t* keys, uint32_t count) {
  if (keys == nullptr) count = 0;
  while (count != 0) {
    const uint32_t taken = TypeKeysWithRejection(TargetForKeys(), keys, count);
    keys += taken;
    count -= taken;
  }
  IntrinsicIfEntered(kRevealActiveSelectionIntrinsic);
}

RAMReference AcceptsTyping_DefaultKeyboard(RAMReference) {
  return iDefaultKeyboard.IsNil() ? nilObject : Object_DirectID(iDefaultKeyboard);
}

void AcceptsTyping_AcceptTyping(RAMReference self) { SetCurrentTypingTarget(self); }

void AcceptsTyping_DoneTyping(RAMReference self) {
  const RAMReference current = CurrentTypingTarget();
  if (!current.IsNil() && current == Object_DirectID(self)) SetCurrentTypingTarget(nilObject);
}

void AcceptsTyping_Retype(RAMReference self, uint16_t key) {
  const uint16_t both[2] = {kBackspaceKey, key};
  if (Send(self, kTypeKeysOperation, Arguments(both, 2)) != 2) Send(self, kTypeKeysOperation, Arguments(&key, 1));
}
