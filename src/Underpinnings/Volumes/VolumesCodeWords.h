// Code words of the routines that Underpinnings/Volumes enters in the native code
// table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
// StorageVolumeCluster's operations (the store enters the routines).
inline constexpr CodeWord kStorageVolumeCluster_AddCluster = SystemCode(1040);
inline constexpr CodeWord kStorageVolumeCluster_StoreAbbreviatedClassOnVolume = SystemCode(1041);
inline constexpr CodeWord kStorageVolumeCluster_RemoveCluster = SystemCode(1042);
inline constexpr CodeWord kRAMVolumeImportTable_Init = SystemCode(2280);
inline constexpr CodeWord kRAMVolumeImportTable_InsertImportRange = SystemCode(2281);
inline constexpr CodeWord kRAMVolumeImportTable_EachVolumeImport = SystemCode(2282);
inline constexpr CodeWord kROMVolumeImportTable_Init = SystemCode(2283);
inline constexpr CodeWord kROMVolumeImportTable_EachVolumeImport = SystemCode(2284);
inline constexpr CodeWord kStorageVolumeCluster_RemoveUnusedClasses = SystemCode(2300);
inline constexpr CodeWord kStorageVolumeCluster_FindAbbreviatedClassOnVolume = SystemCode(2301);
inline constexpr CodeWord kStorageVolumeCluster_Init = SystemCode(2501);
}  // namespace SystemRoutineCode
