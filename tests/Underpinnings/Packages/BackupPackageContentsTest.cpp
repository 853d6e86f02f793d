#include "Underpinnings/Packages/BackupPackageContents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PackageWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"
#include "Underpinnings/MemoryManager/FullBackupRestore.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#define TAVEL_GENERATED_HEADER "PackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace package_test;

void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
  for (uint32_t k = 0; k < 4; ++k) bytes[offset + k] = uint8_t(value >> (8 * k));
}

// Backup contents whose backupData holds the bytes (no buffer for none).
class BackupPackageContentsTest : public ::testing::Test, public PackageWorld {
 protected:
  RAMReference ContentsWithImage(const std::vector<uint8_t>* image) {
    const RAMReference contents = NewContents(kBackupPackageContentsClass);
    if (image == nullptr) return contents;
    const RAMReference buffer = NewContents();
    Object_SetExtraSize(buffer, uint32_t(image->size()));
    const Address extra = Object_BeginModifyExtra(buffer);
    for (uint32_t k = 0; k < image->size(); ++k) Board::Store8(extra + k, (*image)[k]);
    Object_EndModifyExtra(buffer);
    WriteWordField(contents, _BackupPackageContents_backupData_fixedOffset_, buffer.Value());
    return contents;
  }

  // The system header of now, a memory header whose used heap ends at
  // usedEnd, extra stream words, and the checksum making the stream good.
  static std::vector<uint8_t> GoodImage(uint32_t usedEnd, uint32_t streamWords = 1) {
    std::vector<uint8_t> image(kBackupHeaderSize + 4 * streamWords + 4, 0);
    const BackupSystemHeader header = SetupBackupHeader(CurrentBackupSystemFacts(kBackupBuildVersion));
    std::copy(header.begin(), header.end(), image.begin());
    PutLittleEndian(image, 32, usedEnd + 0x100);
    PutLittleEndian(image, 36, 0x100);
    for (uint32_t w = 0; w < streamWords; ++w) PutLittleEndian(image, kBackupHeaderSize + 4 * w, 0x01020304 * (w + 1));
    uint32_t sum = 0;
    for (uint32_t offset = 32; offset + 4 < image.size(); offset += 4)
      sum += uint32_t(image[offset]) << 24 | uint32_t(image[offset + 1]) << 16 | uint32_t(image[offset + 2]) << 8 |
             image[offset + 3];
    const uint32_t last = kBackupChecksumConstant - sum;
    for (uint32_t k = 0; k < 4; ++k) image[image.size() - 4 + k] = uint8_t(last >> (24 - 8 * k));
    return image;
  }
};

// Each check of one image: whether it reads as corrupted, compatible and
// fitting. What cannot be read fails every check it concerns.
TEST_F(BackupPackageContentsTest, EachCheckAnswersForTheImageAndFailsWhatItCannotRead) {
  ASSERT_FALSE(MainRAMHeap().IsNil());
  const uint32_t heapEnd = MainRAMHeap().HeapEnd().Value();
  const std::vector<uint8_t> good = GoodImage(heapEnd);
  std::vector<uint8_t> flipped = good;
  flipped[41] ^= 0x01;
  std::vector<uint8_t> tooLarge = GoodImage(heapEnd + 8);
  std::vector<uint8_t> justFits = GoodImage(heapEnd, 3);
  std::vector<uint8_t> versionTwo = good;
  versionTwo[7] = 2;
  const std::vector<uint8_t> short39(good.begin(), good.begin() + 39);
  // A stream of 10 bytes: not whole words, so its sum cannot be taken.
  std::vector<uint8_t> ragged = good;
  ragged.resize(42);
  struct Case {
    const char* what;
    const std::vector<uint8_t>* image;
    bool corrupted, compatible, fits;
  } cases[] = {
      {"a good image", &good, false, true, true},
      {"a good image of a longer stream, its used heap ending at heapEnd", &justFits, false, true, true},
      {"a byte of the stream flipped", &flipped, true, true, true},
      {"its used heap 8 bytes beyond heapEnd", &tooLarge, false, true, false},
      {"version 2", &versionTwo, false, false, true},
      {"39 bytes", &short39, true, false, false},
      {"a stream of 10 bytes", &ragged, true, true, true},
      {"no buffer", nullptr, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference contents = ContentsWithImage(c.image);
    EXPECT_EQ(BackupPackageContents_BackupCorrupted(contents), c.corrupted);
    EXPECT_EQ(BackupPackageContents_IsBackupCompatible(contents), c.compatible);
    EXPECT_EQ(BackupPackageContents_BackupFitsInMemory(contents), c.fits);
    EXPECT_EQ(BackupPackageContents_ImageSize(contents), c.image == nullptr ? 0u : c.image->size());
  }
}

}  // namespace
