#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

void FailClassNotInstalled() { throw RuntimeFailure{RuntimeException::iClassNotInstalled}; }
void FailCannotAllocateMemory() { throw RuntimeFailure{RuntimeException::iCannotAllocateMemory}; }
void FailCannotFindMixin() { throw RuntimeFailure{RuntimeException::iCannotFindMixin}; }
