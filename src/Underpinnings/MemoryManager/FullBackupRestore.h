// The user-level side of a full backup of main RAM to a card and of a
// restore from one: the backup image's 32-byte system header, the checks a
// stored image must pass, and the decisions the backup class makes after
// each restart and at the finish.
//
// The image starts with the system header (words big-endian):
//   +0 "OFBk"  +4 version 1  +8 hardware version  +12 manufacturer (its
//   first four bytes)  +16 major version  +20 minor version
//   +24 the main heap's locator array address  +28 the ROM tag
// and the stream follows, whose first two ULongs (heap end and free space,
// least significant byte first) are the image's memory header.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/Board/Address.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

inline constexpr uint32_t kBackupFileType = 0x4F46426B;  // "OFBk"
inline constexpr uint32_t kBackupVersion = 1;
inline constexpr uint32_t kBackupSystemHeaderSize = 32;
inline constexpr uint32_t kBackupHeaderSize = 40;
// What the usual main heap keeps back from a backup's free space.
inline constexpr uint32_t kBackupFreeSpaceReserve = 32768;

// What the system header records of the running system.
struct BackupSystemFacts {
  uint32_t hardwareVersion = 0;
  uint32_t manufacturer = 0;  // the first four bytes, the first most significant
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  Address heapAddress;
  uint32_t romTag = 0;
};

// The version string the ROM tag is made of. The build's own is the device
// layer's, which the core does not reach; the tag only has to be the same
// when a backup is written and when an image is checked for a restore.
inline constexpr char kBackupBuildVersion[] = "";

// t := 2t + c over the build version's bytes, each taken as signed, modulo 2^32.
uint32_t BackupROMTag(const char* buildVersion);

// The facts of the running system: the system object's hardware version,
// manufacturer (the first four bytes of its text) and versions, the main
// heap's locator array, and the ROM tag of the build version given.
BackupSystemFacts CurrentBackupSystemFacts(const char* buildVersion);

using BackupSystemHeader = std::array<uint8_t, kBackupSystemHeaderSize>;
BackupSystemHeader SetupBackupHeader(const BackupSystemFacts& facts);
// True only when every field equals what SetupBackupHeader would write now;
// header holds at least the 32 bytes.
bool InternalCheckBackupCompatibility(const uint8_t* header, const BackupSystemFacts& now);
// header holds the 40 bytes: the used part of the backed-up heap (its end
// less its free space) must end at or below the present heap's end.
bool BackupFitsInRAM(const uint8_t* header, Address heapEnd);

// The free space a backup request records: free space and the emergency
// buffer, less the reserve for the main heap of the heap holder.
uint32_t SizeOfFreeSpaceForBackup(RAMHeap heap, bool isMainHeapHolder);

// What ContinueBackupRestore schedules after a restart.
enum class BackupRestoreStep : uint8_t { kNothing, kDoFullBackup, kDoFullRestore, kAfterFullBackupRestore };
// classImplements: the saved backup class implements the class asked.
bool ShouldContinueBackupRestore(uint8_t backupStatus, bool classImplements);
BackupRestoreStep StepForBackupStatus(uint8_t backupStatus);

// What a finish tells the user, in order.
enum class BackupNotice : uint8_t {
  kOrvikSound,
  kHonk,
  kBackupAborted,
  kNotEnoughMemory,
  kSystemUnknownException,
  kRestoreAborted,
  kRestoredFromBackup,
  kRestoredFromBackupWithClock,
};
std::vector<BackupNotice> FinishFullBackupNotices(uint32_t errorStatus);
std::vector<BackupNotice> FinishFullRestoreNotices(uint32_t errorStatus, bool dateTimeValid);
