#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"

#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"

static_assert(PowerFailSafeBackupStream::size <= Board::kBackupStreamSize);

PowerFailSafeBackupStream gBackupStream() { return PowerFailSafeBackupStream(Board::kBackupStreamAddress); }

void ClearBackupStream() {
  for (uint32_t offset = 0; offset < Board::kBackupStreamSize; offset += 4)
    Board::Store32(Board::kBackupStreamAddress + offset, 0);
}

void HeapBackup(RAMHeap) {
  TAVEL_FAIL_BOOT("heap backup at boot is not built", "a backup of main RAM was requested; it cannot be written yet");
}

void HeapRestore(Address, RAMHeap) {
  TAVEL_FAIL_BOOT("heap restore at boot is not built", "a restore of main RAM was requested; it cannot be read yet");
}
