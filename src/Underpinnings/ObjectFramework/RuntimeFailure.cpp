#include "Underpinnings/ObjectFramework/RuntimeFailure.h"


#include "Underpinnings/ObjectFramework/Exceptions.h"

void FailClassNotInstalled() { Fail(iClassNotInstalled); }
void FailCannotAllocateMemory() { Fail(iCannotAllocateMemory); }
void FailCannotFindMixin() { Fail(iCannotFindMixin); }
void FailBadObjectFormat() { Fail(iBadObjectFormat); }
