/*
 * Keeps the exception object made in advance and binds the name that stands for it.
 */
#include "Underpinnings/ObjectFramework/OutOfMemoryException.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference gOutOfMemoryException;

void SetUpOutOfMemoryIndexical() {
  if (gOutOfMemoryException.IsNil()) return;
  // Setting the target leaves the indexical itself in place; an assignment would overwrite it with
  // a direct reference.
  if (Object_IsIndexical(iCannotAllocateMemory))
    Object_SetIndexicalRaw(iCannotAllocateMemory, gOutOfMemoryException);
  else
    iCannotAllocateMemory = gOutOfMemoryException;
}
