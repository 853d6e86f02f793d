#include "Underpinnings/MemoryManager/BackupLocatorRecords.h"

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

namespace {

// The header flags a block record keeps, in the record's order.
constexpr uint32_t kKeptFlags[7] = {
    BlockHeaderBits::hasReferencesMask, BlockHeaderBits::littleEndianMask, BlockHeaderBits::namedMask,
    BlockHeaderBits::trackedMask,       BlockHeaderBits::extraIsListMask,  BlockHeaderBits::modifyingMask,
    BlockHeaderBits::prohibitWritesMask,
};

void WritePristineFields(CompressedBackupBlockBitStream& stream, uint32_t flags) {
  stream.WriteBits((flags >> Locator::gcMarkOverflowPos) & 7, 3);
  stream.WriteBits((flags & Locator::archiveMask) ? 1 : 0, 1);
}

uint32_t ReadPristineFields(CompressedBackupBlockBitStream& stream) {
  uint32_t marks = stream.ReadBits(3);
  return marks << Locator::gcMarkOverflowPos | (stream.ReadBits(1) ? Locator::archiveMask : 0);
}

void WriteBlockToBitStream(CompressedBackupBlockBitStream& stream, Address data) {
  MovableBlock block = MovableBlock::FromData(data);
  uint32_t flags = block.Header().Flags();
  stream.WriteBits(block.IsLarge() ? 1 : 0, 1);
  stream.WriteBits(block.PhysicalLength() / 8, block.IsLarge() ? 29 : 8);
  for (uint32_t mask : kKeptFlags) stream.WriteBits((flags & mask) ? 1 : 0, 1);
  stream.WriteBits((flags >> BlockHeaderBits::sharingStatePos) & 3, 2);
  stream.WriteBits((flags >> BlockHeaderBits::purgeLevelPos) & 3, 2);
  stream.WriteBits((flags & BlockHeaderBits::lengthCorrectionMask) >> BlockHeaderBits::lengthCorrectionPos, 4);
  stream.WriteDataBlock(data, block.LogicalLength());
}

bool ReadBlockFromBitStream(CompressedBackupBlockBitStream& stream, Locator locator, ClassNumber classNumber,
                            RAMHeap heap) {
  bool large = stream.ReadBits(1) != 0;
  uint32_t physical = stream.ReadBits(large ? 29 : 8) * 8;
  uint32_t flags = 0;
  for (uint32_t mask : kKeptFlags) flags |= stream.ReadBits(1) ? mask : 0;
  flags |= stream.ReadBits(2) << BlockHeaderBits::sharingStatePos;
  uint32_t purgeLevel = stream.ReadBits(2);
  uint32_t correction = stream.ReadBits(4);
  uint32_t headerLength = large ? 16 : 8;
  if (physical <= headerLength + correction) return false;
  RAMReference object = heap.NewRelocatableBlock(locator, physical - headerLength, flags, classNumber);
  if (object.IsNil()) return false;
  CommonHeader header = MovableBlock::FromData(locator.BlockPointer()).Header();
  header.SetFlagsAndLength((header.FlagsAndLength() & ~(BlockHeaderBits::lengthCorrectionMask |
                                                          (BlockHeaderBits::purgeLevelM << BlockHeaderBits::purgeLevelPos))) |
                           purgeLevel << BlockHeaderBits::purgeLevelPos | correction << BlockHeaderBits::lengthCorrectionPos);
  uint32_t logical = physical - headerLength - correction;
  stream.ReadCompressBlock(locator.BlockPointer(), locator.BlockPointer() + logical);
  return true;
}

}  // namespace

void WriteDeletedLocatorToBackupStream(CompressedBackupBlockBitStream& stream) {
  stream.WriteBits(Locator::kUnattached, 3);
  stream.WriteBits(Locator::kDeleted, 2);
  stream.WriteBits(Locator::kGenerationUncommitted, 2);
}

void WriteLocatorAndBlockToBitStream(CompressedBackupBlockBitStream& stream, Locator locator, uint32_t classBits) {
  uint32_t flags = locator.FlagsAndClass();
  uint32_t kind = (flags >> Locator::kindPos) & 7;
  uint32_t generation = (flags >> Locator::generationPos) & 3;
  uint32_t classNumber = flags & Locator::classMask;
  if ((kind != Locator::kUnattached && generation == Locator::kGenerationUncommitted) ||
      (kind == Locator::kFastDispatchedRAM && classNumber == kBackupBlockClass)) {
    WriteDeletedLocatorToBackupStream(stream);
    return;
  }
  stream.WriteBits(kind, 3);
  switch (kind) {
    case Locator::kUnattached: {
      uint32_t unattached = locator.Data() & 7;
      stream.WriteBits(unattached, 2);
      if (unattached == Locator::kFree) {
        TAVEL_CHECK_TEXT(flags == Locator::hitchesMask, "this->flagsAndClass == 0xC0000000");
        stream.WriteULong(locator.Data());
      } else {
        stream.WriteBits(generation, 2);
      }
      break;
    }
    case Locator::kIndirect:
      stream.WriteBits(generation, 2);
      stream.WriteULong(locator.Data());
      break;
    case Locator::kFastDispatchedRAM:
      TAVEL_CHECK_TEXT((flags & 0x80100000) == 0, "(this->flagsAndClass & 0x80100000) == 0");
      stream.WriteBits((flags & Locator::writeHitchMask) ? 1 : 0, 1);
      stream.WriteBits(generation, 2);
      stream.WriteBits(classNumber, classBits);
      WriteBlockToBitStream(stream, locator.BlockPointer());
      break;
    case Locator::kFastDispatchedROM:
      TAVEL_CHECK_TEXT((flags & 0xc0100000) == 0x40000000, "(this->flagsAndClass & 0xc0100000) == 0x40000000");
      stream.WriteBits(generation, 2);
      stream.WriteBits(classNumber, classBits);
      stream.WriteULong(locator.Data());
      break;
    default:
      TAVEL_CHECK_TEXT(false, "unexpected Locator Kind");
      break;
  }
  if (generation == Locator::kGenerationPristine) WritePristineFields(stream, flags);
}

bool ReadLocatorAndBlockFromBitStream(CompressedBackupBlockBitStream& stream, Locator locator, uint32_t classBits,
                                      RAMHeap heap) {
  uint32_t kind = stream.ReadBits(3);
  uint32_t generation = 0;
  uint32_t flags = Locator::hitchesMask;
  switch (kind) {
    case Locator::kUnattached: {
      uint32_t unattached = stream.ReadBits(2);
      if (unattached == Locator::kFree) {
        locator.SetFlagsAndClass(Locator::hitchesMask);
        locator.SetData(stream.ReadULong());
      } else {
        generation = stream.ReadBits(2);
        uint32_t pristine = generation == Locator::kGenerationPristine ? ReadPristineFields(stream) : 0;
        locator.SetFlagsAndClass(Locator::hitchesMask | generation << Locator::generationPos | pristine);
        locator.SetData(unattached);
      }
      return true;
    }
    case Locator::kIndirect:
      generation = stream.ReadBits(2);
      flags |= uint32_t(Locator::kIndirect) << Locator::kindPos | generation << Locator::generationPos;
      locator.SetData(stream.ReadULong());
      break;
    case Locator::kFastDispatchedRAM: {
      bool writeHitch = stream.ReadBits(1) != 0;
      generation = stream.ReadBits(2);
      uint32_t classNumber = stream.ReadBits(classBits);
      if (!ReadBlockFromBitStream(stream, locator, ClassNumber(classNumber), heap)) return false;
      flags = uint32_t(Locator::kFastDispatchedRAM) << Locator::kindPos | generation << Locator::generationPos | classNumber |
              (writeHitch ? Locator::writeHitchMask : 0);
      break;
    }
    case Locator::kFastDispatchedROM: {
      generation = stream.ReadBits(2);
      uint32_t classNumber = stream.ReadBits(classBits);
      flags = Locator::writeHitchMask | uint32_t(Locator::kFastDispatchedROM) << Locator::kindPos | generation << Locator::generationPos |
              classNumber;
      locator.SetData(stream.ReadULong());
      break;
    }
    default:
      TAVEL_CHECK_TEXT(false, "unexpected Locator Kind");
      return false;
  }
  if (generation == Locator::kGenerationPristine) flags |= ReadPristineFields(stream);
  locator.SetFlagsAndClass(flags);
  return true;
}
