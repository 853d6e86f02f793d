/*
 * Wraps text operations as plain calls: each function settles nil itself, then dispatches through
 * ObjectMethod or Intrinsic and converts the returned word.
 */
#include "Underpinnings/ObjectFramework/TextServices.h"

#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

bool TextHasCharacters(RAMReference text) {
  return !text.IsNil() && ObjectMethod(text.Value(), kHasCharactersOperation) != 0;
}

uint32_t TextLength(RAMReference text) {
  return text.IsNil() ? 0 : uint32_t(ObjectMethod(text.Value(), kTextLengthOperation));
}

bool TextsIdentical(RAMReference a, RAMReference b) {
  if (a == b) return true;
  // Two nils were already answered by the equality test above, so here exactly one is nil and
  // nothing is called on it.
  if (a.IsNil() || b.IsNil()) return false;
  return Intrinsic(kIsTextIdenticalIntrinsic, a.Value(), Arguments(b.Value())) != 0;
}

RAMReference CopyOfText(RAMReference text) {
  return text.IsNil() ? nilObject : RAMReference(uint32_t(ObjectMethod(text.Value(), kCopyTextOperation)));
}

RAMReference CopyLineOfText(RAMReference text, uint32_t line) {
  return text.IsNil() ? nilObject : RAMReference(uint32_t(ObjectMethod(text.Value(), kCopyLineOperation, Arguments(line))));
}
