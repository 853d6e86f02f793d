// The operation names that several unrelated classes of the system define
// independently, and the few of them that may be inherited twice.
#pragma once

#include <cstdint>

constexpr uint32_t kSharedOperationNameCount = 518;
constexpr uint32_t kSharedNameExemptionCount = 17;

extern const char* const sharedOperationNames[kSharedOperationNameCount];
extern const char* const sharedNameExemptions[kSharedNameExemptionCount];

// The set is built on first use and kept for the life of the process.
bool isSharedOperationName(const char* name);
bool isExemptSharedName(const char* name);
