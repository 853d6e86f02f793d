/*
 * Lays out and compares the 32-byte system header of a backup image, and turns status values into
 * the next step or the user's notices. CurrentBackupSystemFacts gathers the facts and
 * SetupBackupHeader lays them out. InternalCheckBackupCompatibility lays out the present facts
 * through that same function and compares the words, so writing and checking share one layout. The
 * step and notice functions depend on their arguments alone.
 */
#include "Underpinnings/MemoryManager/FullBackupRestore.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/System.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

uint32_t BigEndianWord(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

uint32_t LittleEndianWord(const uint8_t* bytes) {
  return uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
}

void PutBigEndianWord(uint8_t* bytes, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[k] = uint8_t(value >> (24 - 8 * k));
}

}  // namespace

// For "ab" the tag goes 0, 97, 2 * 97 + 98 = 292. The int8_t cast makes the result the same
// whether plain char is signed or not: a byte 0xFF adds -1, which is 0xFFFFFFFF modulo 2^32. Each
// further byte doubles the weight of the earlier ones, so only the last 32 bytes influence the
// tag.
uint32_t BackupROMTag(const char* buildVersion) {
  uint32_t tag = 0;
  for (const char* c = buildVersion; *c != 0; ++c) tag = 2 * tag + uint32_t(int32_t(int8_t(*c)));
  return tag;
}

namespace {

// The first four bytes of the text, the first most significant; 0 for none.
uint32_t FirstFourBytes(RAMReference text) {
  if (!Object_HasObject(text.Value())) return 0;
  const uint32_t size = Object_ExtraSize(text);
  const Address bytes = Object_PeekExtra(text);
  uint32_t word = 0;
  // A text shorter than four bytes is filled up with zeros on the right, and k < size keeps the
  // load inside the text: "AB" gives 0x41420000.
  for (uint32_t k = 0; k < 4; ++k) word = word << 8 | (k < size ? Board::Load8(bytes + k) : 0u);
  return word;
}

}  // namespace

BackupSystemFacts CurrentBackupSystemFacts(const char* buildVersion) {
  BackupSystemFacts facts;
  // Without a system object these four facts keep their default of 0, and a header can still be
  // laid out.
  if (Object_HasObject(iSystem.Value())) {
    facts.hardwareVersion = System_Word(iSystem, _System_hardwareVersion_fixedOffset_);
    facts.manufacturer = FirstFourBytes(RAMReference(System_Word(iSystem, _System_manufacturer_fixedOffset_)));
    facts.majorVersion = System_Word(iSystem, SystemFields::majorVersionOffset);
    facts.minorVersion = System_Word(iSystem, SystemFields::minorVersionOffset);
  }
  const RAMHeap heap = MainRAMHeap();
  if (!heap.IsNil()) facts.heapAddress = heap.LocatorArray();
  facts.romTag = BackupROMTag(buildVersion);
  return facts;
}

BackupSystemHeader SetupBackupHeader(const BackupSystemFacts& facts) {
  BackupSystemHeader header{};
  const uint32_t words[8] = {kBackupFileType,    kBackupVersion,     facts.hardwareVersion,     facts.manufacturer,
                             facts.majorVersion, facts.minorVersion, facts.heapAddress.Value(), facts.romTag};
  for (uint32_t k = 0; k < 8; ++k) PutBigEndianWord(header.data() + 4 * k, words[k]);
  return header;
}

// The locator array address counts like the versions do, so an image from an identical system
// whose main heap lies elsewhere is refused.
bool InternalCheckBackupCompatibility(const uint8_t* header, const BackupSystemFacts& now) {
  BackupSystemHeader expected = SetupBackupHeader(now);
  for (uint32_t offset = 0; offset < kBackupSystemHeaderSize; offset += 4)
    if (BigEndianWord(header + offset) != BigEndianWord(expected.data() + offset)) return false;
  return true;
}

// Only the used part has to fit, so a heap end of 0x20100000 with 0x40000 free needs a present
// heap end of at least 0x200C0000.
bool BackupFitsInRAM(const uint8_t* header, Address heapEnd) {
  uint32_t end = LittleEndianWord(header + kBackupSystemHeaderSize);
  uint32_t free = LittleEndianWord(header + kBackupSystemHeaderSize + 4);
  return heapEnd.Value() >= end - free;
}

uint32_t SizeOfFreeSpaceForBackup(RAMHeap heap, bool isMainHeapHolder) {
  uint32_t size = heap.FreeSpace() + heap.EmergencyBufferLength();
  return isMainHeapHolder ? size - kBackupFreeSpaceReserve : size;
}

bool ShouldContinueBackupRestore(uint8_t backupStatus, bool classImplements) {
  return backupStatus != NoBackupInProgress && classImplements;
}

// A status without a case of its own schedules nothing.
BackupRestoreStep StepForBackupStatus(uint8_t backupStatus) {
  switch (backupStatus) {
    case InternalSystemBackupComplete:
      return BackupRestoreStep::kDoFullBackup;
    case RestoreStarted:
      return BackupRestoreStep::kDoFullRestore;
    case BackupRestoreComplete:
      return BackupRestoreStep::kAfterFullBackupRestore;
    default:
      return BackupRestoreStep::kNothing;
  }
}

// The error bits are tested one by one, so one finish can give several notices. An error with none
// of these bits set still gives the honk, which comes first here and last after a restore.
std::vector<BackupNotice> FinishFullBackupNotices(uint32_t errorStatus) {
  if (errorStatus == NoError) return {BackupNotice::kOrvikSound};
  std::vector<BackupNotice> notices{BackupNotice::kHonk};
  if (errorStatus & BackupEarlyAbort) notices.push_back(BackupNotice::kBackupAborted);
  if (errorStatus & BackupCaughtCannotAllocateMainMemory) notices.push_back(BackupNotice::kNotEnoughMemory);
  if (errorStatus & BackupCaughtUnknownException) notices.push_back(BackupNotice::kSystemUnknownException);
  return notices;
}

// dateTimeValid matters only on success, where it selects between the two messages; the sound
// follows either one.
std::vector<BackupNotice> FinishFullRestoreNotices(uint32_t errorStatus, bool dateTimeValid) {
  if (errorStatus == NoError)
    return {dateTimeValid ? BackupNotice::kRestoredFromBackupWithClock : BackupNotice::kRestoredFromBackup,
            BackupNotice::kOrvikSound};
  std::vector<BackupNotice> notices;
  if (errorStatus & BackupCaughtUnknownException) notices.push_back(BackupNotice::kSystemUnknownException);
  if (errorStatus & BackupCaughtCannotAllocateMainMemory) notices.push_back(BackupNotice::kNotEnoughMemory);
  if (errorStatus & RestoreEarlyAbort) notices.push_back(BackupNotice::kRestoreAborted);
  notices.push_back(BackupNotice::kHonk);
  return notices;
}
