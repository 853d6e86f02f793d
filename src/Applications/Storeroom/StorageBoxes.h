// The least of the storeroom's boxes that the mail's package parts need:
// StorageBox (319) with its content, StorageBoxForSending with its
// shouldSendChanges bit, StorageBoxForReceiving, and
// StoreroomPackageAdaptor with the package it presents. The shelves,
// scenes, drawing and touching of the boxes are not built yet.
//
// The image makes the fields' accessors itself; the tables here serve the
// class worlds of the tests.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "StorageBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StorageBoxForSending.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StorageBoxForReceiving.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StoreroomPackageAdaptor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kStorageBoxClass = StorageBox_;
inline constexpr ClassNumber kStorageBoxForSendingClass = StorageBoxForSending_;      // provisional
inline constexpr ClassNumber kStorageBoxForReceivingClass = StorageBoxForReceiving_;  // provisional
inline constexpr ClassNumber kStoreroomPackageAdaptorClass = StoreroomPackageAdaptor_;  // provisional

namespace storage_box_fields {
inline constexpr uint32_t kContent = _StorageBox_content_fixedOffset_;
inline constexpr uint32_t kAdaptedPackage = _StoreroomPackageAdaptor_adaptedPackage_fixedOffset_;
}  // namespace storage_box_fields

std::span<const SystemMethod> StorageBoxOperations();
std::span<const SystemMethod> StorageBoxForSendingOperations();
std::span<const SystemMethod> StoreroomPackageAdaptorOperations();
void InstallStorageBoxRoutines();
