// RethinkTextField (class 1434): the correct window's field that, tapped,
// sends the unknown word hopping back into the replacement field on the
// window's spare coupon (iUnknownCoupon).
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kRethinkTextFieldClass{1434};

void RethinkTextField_Tap(RAMReference self, RAMReference touchInput);

std::span<const SystemMethod> RethinkTextFieldOperations();
void InstallRethinkTextFieldRoutines();
