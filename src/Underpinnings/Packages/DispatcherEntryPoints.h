// The dispatch entries package code calls, as the store hands them to a
// package's code: intrinsic, object, inherited object, delegated object,
// class, inherited class and delegated class dispatch, in this order.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr uint32_t kDispatcherEntryPointCount = 7;

// Fills the table and answers the number of entries, 7.
uint32_t DispatcherEntryPoints(CodeWord table[kDispatcherEntryPointCount]);
