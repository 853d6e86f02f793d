#include "Underpinnings/MemoryManager/BackupAnalysis.h"

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

constexpr uint32_t kKindBits = 3;
constexpr uint32_t kPristineBits = 4;
constexpr uint32_t kUncommittedBits = 5;

// Bits after the kind, by kind (unattached by its own kind below).
constexpr uint32_t kIndirectBits = 34;
constexpr uint32_t kRAMObjectBits = 14;
constexpr uint32_t kROMObjectBits = 45;
constexpr uint32_t kFreeBits = 32;
constexpr uint32_t kUnattachedGenerationBits = 2;
constexpr uint32_t kLargeBlockRecordBits = 46;
constexpr uint32_t kSmallBlockRecordBits = 25;

void AnalyzeBlockForBackup(Locator locator, BackupAnalysis* analysis) {
  MovableBlock block = MovableBlock::FromData(locator.BlockPointer());
  uint32_t logical = block.LogicalLength();
  analysis->backupSizeForBlocks += (block.IsLarge() ? kLargeBlockRecordBits : kSmallBlockRecordBits) + 8 * logical;
  if (logical > analysis->sizeOfLargestRelocatableBlock) {
    analysis->sizeOfLargestRelocatableBlock = logical;
    analysis->largestObject = locator.Reference();
  }
}

uint32_t PhysicalLengthOf(Locator locator) {
  return MovableBlock::FromData(locator.BlockPointer()).PhysicalLength();
}

struct AnalyzePageParams {
  RAMHeap heap;
  BackupAnalysis* analysis;
};

bool AnalyzeNonEmptyPageForBackup(LocatorPage page, int32_t, void* params) {
  auto* walk = static_cast<AnalyzePageParams*>(params);
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
    AnalyzeLocatorForBackup(walk->heap, page.LocatorAt(slot), walk->analysis);
  return true;
}

uint32_t AnalyzeNonrelocatableBlockForBackup(BlockHeader block, void* params) {
  static_cast<BackupAnalysis*>(params)->spaceOfNonrelocatableBlocks += BlockLength(block);
  return 0;
}

}  // namespace

void AnalyzeLocatorForBackup(RAMHeap heap, Locator locator, BackupAnalysis* analysis) {
  analysis->nrOfLocators += 1;
  Locator::ObjectKind kind = locator.Kind();
  bool pristine = locator.Generation() == Locator::kGenerationPristine;
  bool isObject = kind == Locator::kIndirect || kind == Locator::kFastDispatchedRAM ||
                  kind == Locator::kFastDispatchedROM;
  // The owner of the locator's page decides: following an indirect or ROM
  // object's data word could leave the heap.
  LocatorPageSupply supply(heap.LocatorPageDirectoryAddress());
  RAMReference owner = supply.PageDirectoryEntryFromIndex(supply.PageIndexFromLocator(locator)).Cluster();
  if (isObject && owner == transientCluster) {
    if (kind == Locator::kFastDispatchedRAM) analysis->spaceOfTransientObjects += PhysicalLengthOf(locator);
    return;
  }
  if (kind != Locator::kUnattached && locator.Generation() == Locator::kGenerationUncommitted) {
    analysis->backupSizeForLocators += kUncommittedBits;
    if (kind == Locator::kFastDispatchedRAM) analysis->spaceOfUncommittedObjects += PhysicalLengthOf(locator);
    return;
  }
  uint32_t bits = kKindBits;
  bool pristineCounts = true;
  switch (kind) {
    case Locator::kUnattached: {
      uint32_t unattached = locator.Data() & 7;
      if (unattached == Locator::kFree) {
        bits += kFreeBits;
        pristineCounts = false;
      } else if (unattached <= Locator::kEarlyDeleted) {
        bits += kUnattachedGenerationBits;
      } else {
        pristineCounts = false;
      }
      break;
    }
    case Locator::kIndirect:
      bits += kIndirectBits;
      break;
    case Locator::kFastDispatchedRAM:
      bits += kRAMObjectBits;
      AnalyzeBlockForBackup(locator, analysis);
      break;
    case Locator::kFastDispatchedROM:
      bits += kROMObjectBits;
      break;
    default:
      pristineCounts = false;
      break;
  }
  if (pristine && pristineCounts) bits += kPristineBits;
  analysis->backupSizeForLocators += bits;
}

void AnalyzeHeapForBackup(RAMHeap heap, BackupAnalysis* analysis) {
  *analysis = BackupAnalysis{};
  AnalyzePageParams params{heap, analysis};
  LocatorPageSupply(heap.LocatorPageDirectoryAddress()).EachPageInHeap(AnalyzeNonEmptyPageForBackup, &params);
  heap.Walk(nullptr, AnalyzeNonrelocatableBlockForBackup, nullptr, analysis);
}
