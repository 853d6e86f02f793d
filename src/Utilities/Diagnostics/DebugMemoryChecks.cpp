#include "Utilities/Diagnostics/DebugMemoryChecks.h"

#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/ByteCopying.h"

void DoCouldMoveMemory() {
  if (!DebugChecksEnabled()) return;
  if (gBracketState.readBrackets == 0 && !gBracketState.writeBracket) return;
  NoteDebugMessageLocation(__FILE__, __LINE__);
  PrintDebugMessage(FormatDebugMessage("%s", "Operation which might move memory called while memory is locked"));
}

const char* DoDebugSafeCopyBytes(RAMReference object, Address source, Address destination, uint32_t count) {
  if (count == 0) {
    DropDebugMessageLocation();
    return nullptr;
  }
  const Address data = Locator::Of(Object_DirectID(object)).DereferenceIfIndirect();
  const uint32_t usable = data.IsNil() ? 0 : MovableBlock::FromData(data).LogicalLength();
  // In 64 bits: a range that wraps past the top of memory is outside too.
  const uint64_t start = data.Value(), to = destination.Value();
  if (data.IsNil() || to < start || to + count > start + usable || count > usable)
    return FormatDebugMessage("SafeCopyBytes(%s, $%lX, $%lX, $%lX) was about to clobber something",
                              DebugNameLiteral(object.Value()), static_cast<unsigned long>(source.Value()),
                              static_cast<unsigned long>(destination.Value()), static_cast<unsigned long>(count));
  CopyBytesWithoutDispatching(source, destination, count);
  DropDebugMessageLocation();
  return nullptr;
}
