#include "Underpinnings/Packages/BackupPackageContents.h"

#include <array>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"
#include "Underpinnings/MemoryManager/FullBackupRestore.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#define TAVEL_GENERATED_HEADER "PackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

RAMReference BufferOf(RAMReference self) {
  if (!Object_HasObject(self.Value())) return nilObject;
  const RAMReference buffer(ReadWordField(self, _BackupPackageContents_backupData_fixedOffset_));
  return Object_HasObject(buffer.Value()) ? buffer : nilObject;
}

// The image's first 40 bytes, false when it is shorter.
bool ReadBackupHeader(RAMReference self, std::array<uint8_t, kBackupHeaderSize>* header) {
  const RAMReference buffer = BufferOf(self);
  if (buffer.IsNil() || Object_ExtraSize(buffer) < kBackupHeaderSize) return false;
  Board::ReadBytes(Object_PeekExtra(buffer), header->data(), kBackupHeaderSize);
  return true;
}

}  // namespace

uint32_t BackupPackageContents_ImageSize(RAMReference self) {
  const RAMReference buffer = BufferOf(self);
  return buffer.IsNil() ? 0 : Object_ExtraSize(buffer);
}

bool BackupPackageContents_BackupCorrupted(RAMReference self) {
  const uint32_t size = BackupPackageContents_ImageSize(self);
  // The stream holds at least its memory header and ends in its checksum
  // word; the sum reads whole words only.
  if (size < kBackupHeaderSize + 4 || (size - kBackupSystemHeaderSize) % 4 != 0) return true;
  const Address image = Object_PeekExtra(BufferOf(self));
  return !IsBackupChecksumOK(image + kBackupSystemHeaderSize, image + size);
}

bool BackupPackageContents_IsBackupCompatible(RAMReference self) {
  std::array<uint8_t, kBackupHeaderSize> header{};
  if (!ReadBackupHeader(self, &header)) return false;
  return InternalCheckBackupCompatibility(header.data(), CurrentBackupSystemFacts(kBackupBuildVersion));
}

bool BackupPackageContents_BackupFitsInMemory(RAMReference self) {
  std::array<uint8_t, kBackupHeaderSize> header{};
  const RAMHeap heap = MainRAMHeap();
  if (heap.IsNil() || !ReadBackupHeader(self, &header)) return false;
  return BackupFitsInRAM(header.data(), heap.HeapEnd());
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {kBackupPackageContents_IsBackupCompatibleCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return BackupPackageContents_IsBackupCompatible(Ref(self)) ? 1 : 0;
     }},
    {kBackupPackageContents_BackupCorruptedCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return BackupPackageContents_BackupCorrupted(Ref(self)) ? 1 : 0;
     }},
    {kBackupPackageContents_BackupFitsInMemoryCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return BackupPackageContents_BackupFitsInMemory(Ref(self)) ? 1 : 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"BackupPackageContents_IsBackupCompatible", kBackupPackageContents_IsBackupCompatibleCode},
    {"BackupPackageContents_BackupCorrupted", kBackupPackageContents_BackupCorruptedCode},
    {"BackupPackageContents_BackupFitsInMemory", kBackupPackageContents_BackupFitsInMemoryCode},
};

}  // namespace

void InstallBackupPackageContentsRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
