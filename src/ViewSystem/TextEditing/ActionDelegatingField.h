// ActionDelegatingField (class 53): a text field whose Action is carried
// out by the object in its delegate field (nil: nothing is done).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kActionDelegatingFieldClass{53};

RAMReference ActionDelegatingField_Delegate(RAMReference field);
// The delegate's answer to Action; 0 without a delegate.
uint32_t ActionDelegatingField_Action(RAMReference field);

void InstallActionDelegatingFieldRoutines();
