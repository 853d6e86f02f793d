// The class test the exception machinery asks: does the exception implement
// the class? One narrow entry, so that raising does not depend on more of
// the class machinery than this.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

bool ExceptionImplements(RAMReference exception, ClassNumber classNumber);
