// The contents of a backup package (BackupPackageContents, 1132): backupData
// is a buffer whose extra data is the backup image, the 32-byte system
// header and the stream after it (FullBackupRestore.h). Its checks are what
// the storeroom asks of a chosen backup before it requests the restore: an
// image that fails one is never restored.
//
// Every check treats what it cannot read as failing: no buffer, an image
// too short for the header, a stream that is not a whole number of words.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr OperationNumber kIsBackupCompatibleOperation = operation_IsBackupCompatible;
inline constexpr OperationNumber kBackupCorruptedOperation = operation_BackupCorrupted;
inline constexpr OperationNumber kBackupFitsInMemoryOperation = operation_BackupFitsInMemory;

inline constexpr CodeWord kBackupPackageContents_IsBackupCompatibleCode = SystemCode(9307);
inline constexpr CodeWord kBackupPackageContents_BackupCorruptedCode = SystemCode(9308);
inline constexpr CodeWord kBackupPackageContents_BackupFitsInMemoryCode = SystemCode(9309);

// The image's bytes: backupData's extra data; 0 without a buffer.
uint32_t BackupPackageContents_ImageSize(RAMReference self);
// True when the stream (the image from byte 32 on) fails its checksum.
bool BackupPackageContents_BackupCorrupted(RAMReference self);
// The header's fields against what the running system would write now.
bool BackupPackageContents_IsBackupCompatible(RAMReference self);
// The used part of the backed-up heap ends at or below the main heap's end.
bool BackupPackageContents_BackupFitsInMemory(RAMReference self);

void InstallBackupPackageContentsRoutines();
