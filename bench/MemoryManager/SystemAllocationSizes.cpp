/*
 * The parent forks, drains a pipe until end of file, then collects the child's exit status, and
 * bytes become sizes only if that status is zero. The child boots, walks the heap with the two
 * recording callbacks and writes the sizes as raw 32-bit words. BootAndWrite's nonzero results are
 * the child's exit codes, which ChildFailure turns into text, so the two must change together.
 */
#include "MemoryManager/SystemAllocationSizes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SystemObjectFile.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace bench {

namespace {

uint32_t RecordBlock(BlockHeader header, void* passThru) {
  AllocatableBlock block(header.GetAddress());
  auto& sizes = *static_cast<std::vector<uint32_t>*>(passThru);
  sizes.push_back(RAMHeap::BlockLength(header.GetAddress()) - block.HeaderLength());
  return 0;
}

// The blocks a subheap holds (a cluster's objects), not the subheap itself.
uint32_t RecordSubheapBlocks(BlockHeader header, void* passThru) {
  // The inner walk's result becomes this callback's own answer to the outer walk.
  return Subheap(header.GetAddress()).Walk(&RecordBlock, nullptr, nullptr, passThru, true);
}

// In the child: boot, run to the main loop, and write the sizes to `out`.
// Answers the child's exit status.
int BootAndWrite(int out) {
  PrepareSimulatedDevice();
  Board::AddressSpace::Clear(Board::kROMImage);
  std::string why;
  const std::string image = std::string(TAVEL_SYSTEM_DEFINITIONS_DIR) + "/" + kSystemObjectFileName;
  if (!LoadSystemObjectFile(image, why)) return 2;
  InstallHiBootRoutines();
  UseHiBoot();
  Board::PowerOnBoard();
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  ResetActorSwitch();
  DeviceIndependentBoot();
  Scheduler_RunUntilQuiet();
  if (BringupStage::SystemStage() != SystemBringupStage::kFull) return 3;
  std::vector<uint32_t> sizes;
  if (MainRAMHeap().Walk(&RecordBlock, &RecordBlock, &RecordSubheapBlocks, &sizes) != 0) return 4;
  const char* bytes = reinterpret_cast<const char*>(sizes.data());
  size_t left = sizes.size() * sizeof(uint32_t);
  // A pipe may take fewer bytes than offered: if 24 of 40 are taken, the next write starts at byte
  // 24 with 16 left.
  while (left > 0) {
    ssize_t written = write(out, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return 5;
    bytes += written;
    left -= size_t(written);
  }
  return 0;
}

std::string ChildFailure(int status) {
  // An exit code has meaning only after a normal exit, so the signal case comes first.
  if (WIFSIGNALED(status)) return "the boot ended by signal " + std::to_string(WTERMSIG(status));
  switch (WEXITSTATUS(status)) {
    case 2: return "the linked image could not be placed";
    case 3: return "the boot stopped short of its main loop";
    case 4: return "the heap walk met a damaged block";
    default: return "the boot's sizes were not written (status " + std::to_string(WEXITSTATUS(status)) + ")";
  }
}

}  // namespace

RecordedSizes RecordSystemAllocationSizes() {
  RecordedSizes recorded;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {{}, "no pipe to the boot"};
  pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return {{}, "the boot could not be started"};
  }
  if (child == 0) {
    close(pipeEnds[0]);
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed a second time.
    _exit(BootAndWrite(pipeEnds[1]));
  }
  // While the parent held this end open, its read loop would never see end of file.
  close(pipeEnds[1]);
  std::vector<char> bytes;
  char buffer[65536];
  // Reading comes before waitpid because a pipe holds a limited amount: a child blocked in write
  // on a full pipe could not exit.
  for (;;) {
    ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that failed midway may have sent some sizes; they are dropped here.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {{}, ChildFailure(status)};
  // The division rounds down, so 42 bytes would give 10 sizes.
  recorded.sizes.resize(bytes.size() / sizeof(uint32_t));
  std::memcpy(recorded.sizes.data(), bytes.data(), recorded.sizes.size() * sizeof(uint32_t));
  if (recorded.sizes.empty()) recorded.error = "the heap held no blocks after the boot";
  return recorded;
}

}  // namespace bench
