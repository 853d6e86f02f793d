// The system storage box: a storage box (its systemStorageBox bit set)
// whose content is a built-in application's storage container, with its
// picture (logoImage) and description. The miscellaneous one
// (isMiscellaneous) shows the main memory that no other box of the main
// storeroom shelf accounts for, never less than 0.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "SystemStorageBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSystemStorageBoxClass = SystemStorageBox_;

// The main storeroom shelf (nil until bound).
extern RAMReference iMainStoreroomShelf;

// total − used − free, or 0 when that is negative.
uint32_t UnaccountedMemory(uint32_t total, uint64_t used, uint32_t free);
uint32_t SystemStorageBox_CalculateMemorySize(RAMReference box);

std::span<const SystemMethod> SystemStorageBoxOperations();
void InstallSystemStorageBoxRoutines();
