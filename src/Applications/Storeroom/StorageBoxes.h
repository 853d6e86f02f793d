// The storage boxes that mail and beaming carry: StorageBoxForSending with
// its shouldSendChanges bit and StorageBoxForReceiving, over the storage
// box (StorageBox.h) and its package adaptor (StoreroomPackageAdaptor.h).
//
// The image makes the fields' accessors itself; the tables here serve the
// class worlds of the tests.
#pragma once

#include <cstdint>
#include <span>

#include "Applications/Storeroom/StorageBox.h"
#include "Applications/Storeroom/StoreroomPackageAdaptor.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "StorageBoxForSending.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StorageBoxForReceiving.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kStorageBoxForSendingClass = StorageBoxForSending_;      // provisional
inline constexpr ClassNumber kStorageBoxForReceivingClass = StorageBoxForReceiving_;  // provisional

// The box's automatic accessors and the adaptor's package accessors, for
// the tests' class worlds (the image makes them itself).
std::span<const SystemMethod> StorageBoxAccessorOperations();
std::span<const SystemMethod> StoreroomPackageAdaptorAccessorOperations();
std::span<const SystemMethod> StorageBoxForSendingOperations();
void InstallStorageBoxesRoutines();
