// Storage containers (mixin StorageContainer) and their size cache (mixin
// CachesStorageSize, one word storedSize, 0 for "not known").
//
// A container's size is the deep size of a list of its objects near it,
// without the list's own flat size, and never negative; copying it into a
// new package makes every copied object deletable and gives it one install
// entry naming the container's indexical.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "StorageContainer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CachesStorageSize.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kStorageContainerClass = StorageContainer_;
inline constexpr ClassNumber kCachesStorageSizeClass = CachesStorageSize_;

uint32_t StorageContainer_CalcStorageObjectsSize(RAMReference container);
uint32_t StorageContainer_StorageObjectsCount(RAMReference container, bool nearObjectsOnly);
RAMReference StorageContainer_CopyContentsIntoNewPackage(RAMReference container, RAMReference device,
                                                        bool nearObjectsOnly);
// The cached size, computed (and kept unless it is 0) when not known: what
// a caching container's StorageObjectsSize answers.
uint32_t CachesStorageSize_StorageObjectsSize(RAMReference self);
void CachesStorageSize_ResetStorageSizeCache(RAMReference self);

std::span<const SystemMethod> StorageContainerOperations();
std::span<const SystemMethod> CachesStorageSizeOperations();
void InstallStorageContainerRoutines();
