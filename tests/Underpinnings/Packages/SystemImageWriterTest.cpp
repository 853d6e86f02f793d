#include "SystemImageFixture/SystemImageWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeROMLinkage.h"
#include "Underpinnings/Volumes/VolumeRoots.h"

namespace {

using Writer = SystemImageWriter;
constexpr uint32_t kROM = 0x40000000;

std::vector<uint32_t> WordsAt(Address start, uint32_t count) {
  std::vector<uint32_t> words(count);
  for (uint32_t i = 0; i < count; ++i) words[i] = Board::Load32(start + 4 * i);
  return words;
}

// Fresh ROM window for each test.
class SystemImageWriterTest : public ::testing::Test {
 protected:
  SystemImageWriterTest() { Board::AddressSpace::Clear(Board::kROMImage); }
  ~SystemImageWriterTest() override { Board::AddressSpace::Clear(Board::kROMImage); }

  static Locator LocatorAt(const Writer& writer, uint32_t index) {
    return Locator(writer.HeapStart() + Writer::kLocatorSize * index);
  }
  static PageDirectoryEntry EntryOf(const Writer& writer, uint32_t page) {
    return PageDirectoryEntry(writer.BlockAddress(writer.PageDirectory()) + PageDirectoryEntry::size * page);
  }
};

// An image with nothing but the storage volume cluster, written out word by
// word from the layout: header, locators, the three blocks.
TEST_F(SystemImageWriterTest, AnEmptyImageIsTheHandWrittenVolume) {
  std::vector<uint32_t> expected = {
      // Four attributes: tags 1, 16, 17, 18, padding, their offsets.
      0x00040001, 0x00100011, 0x00120000, 28, 32, 132, 148,
      // Version 372, 372.
      0x01740174,
      // Heap information: count, format, kind 2, four bases, volume size,
      // heap start, locators size, 13 words of compaction, blocks offset,
      // heap size.
      24, 0, 2, kROM, kROM, kROM, kROM, 648, 256, 256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 256, 392,
      // Roots: the page directory (locator 1), the storage volume cluster
      // (0), the cluster list (2).
      3, 0x80000009, 0x80000001, 0x80000011,
      // ROM linkage: count 9, eight counts, optimized domestic components.
      9, 0, 0, 0, 0, 0, 0, 0, 0, 30};
  expected.resize(64, 0);  // to the heap at 256
  // Locators: the volume cluster (class 1328), the page directory (no
  // class), the cluster list (ObjectList, 20); each block's contents offset.
  for (uint32_t word : {0xF7E00530u, 0x208u, 0xF7E00000u, 0x268u, 0xF7E00014u, 0x280u}) expected.push_back(word);
  for (int i = 3; i < 32; ++i) {
    expected.push_back(0xC4E00000);
    expected.push_back(0);
  }
  // At 512 the volume cluster's block: 88 bytes, references, prohibit
  // writes; flags 0x34, pages 0 to 0, no uncrowded page.
  for (uint32_t word : {0x8802000Cu, 0x80000001u, 0x34000000u, 0u, 0u, 0u, 0xFFFFFFFFu}) expected.push_back(word);
  expected.resize(expected.size() + 17, 0);
  // At 608 the page directory: one entry, the last page of its cluster.
  for (uint32_t word : {0x88000003u, 0x80000009u, 0x80000001u, 0x600000FFu, 0xFFFFFFFFu, 0x80000001u})
    expected.push_back(word);
  // At 632 the cluster list: an extra list of one reference.
  for (uint32_t word : {0x88100002u, 0x80000011u, 0x0D000001u, 0x80000001u}) expected.push_back(word);
  ASSERT_EQ(expected.size(), 648u / 4);

  Writer writer;
  writer.Write();
  EXPECT_EQ(writer.VolumeSize(), 648u);
  EXPECT_EQ(WordsAt(Board::kROMImage.base, 648 / 4), expected);
  EXPECT_EQ(Board::Load32(Board::kROMImage.base + 648), 0u);
}

// The storage volume cluster's page, a package of exactly one page, then a
// package with locators 64 to 70: its one entry is its last page, and
// empty locators fill its page up to index 96.
TEST_F(SystemImageWriterTest, APackageOfSevenLocatorsFromSixtyFourHasOneLastPage) {
  Writer writer;
  auto alpha = writer.AddPackage("Alpha");
  for (int i = 0; i < 31; ++i) writer.AddObject(alpha, ClassNumber(1), {0, 0, 0, 0});
  auto beta = writer.AddPackage("Beta");
  for (int i = 0; i < 6; ++i) writer.AddObject(beta, ClassNumber(1), {0, 0, 0, 0});
  writer.Write();

  EXPECT_EQ(writer.LocatorIndex(writer.Cluster(beta)), 64u);
  EXPECT_EQ(writer.LocatorCount(), 96u);
  PageDirectoryEntry entry = EntryOf(writer, 2);
  EXPECT_EQ(entry.Cluster().Value(), 0x80000201u);
  EXPECT_EQ(entry.Flags(), 0x6000u);
  EXPECT_EQ(entry.NumFree(), 0u);
  EXPECT_EQ(entry.FirstFree(), -1);
  EXPECT_EQ(Board::Load16(entry.GetAddress() + 8), 0xFFFFu);
  EXPECT_EQ(Board::Load16(entry.GetAddress() + 10), 0xFFFFu);
  EXPECT_EQ(entry.SourceLocalReference(), 0x80000201u);
  EXPECT_EQ(EntryOf(writer, 1).Flags(), 0x6000u);
  EXPECT_EQ(EntryOf(writer, 1).Cluster().Value(), 0x80000101u);
  for (uint32_t index = 71; index < 96; ++index) {
    EXPECT_EQ(LocatorAt(writer, index).FlagsAndClass(), 0xC4E00000u) << index;
    EXPECT_EQ(LocatorAt(writer, index).Data(), 0u) << index;
  }
  EXPECT_EQ(LocatorAt(writer, 70).FlagsAndClass(), 0xF7E00001u);
  // The directory has one entry per page, and nothing after it.
  EXPECT_EQ(BlockLength(BlockHeader(writer.BlockAddress(writer.PageDirectory()) - 8)), 8u + 3 * 16);
}

// A package of 65 to 96 locators takes three pages: 0xE000, 0xE000, 0x6000,
// linked both ways.
TEST_F(SystemImageWriterTest, APackageOfThreePagesLinksThemBothWays) {
  Writer writer;
  auto package = writer.AddPackage("Long");
  for (int i = 0; i < 70; ++i) writer.AddObject(package, ClassNumber(1), {});
  writer.Write();
  EXPECT_EQ(writer.FirstPage(package), 1u);
  EXPECT_EQ(writer.LastPage(package), 3u);
  struct Expected {
    uint16_t flags;
    uint16_t next;
    uint16_t previous;
    uint32_t source;
  };
  const Expected pages[] = {{0xE000, 2, 0xFFFF, 0x80000101}, {0xE000, 3, 1, 0x80000201}, {0x6000, 0xFFFF, 2, 0x80000301}};
  for (uint32_t i = 0; i < 3; ++i) {
    PageDirectoryEntry entry = EntryOf(writer, 1 + i);
    EXPECT_EQ(entry.Cluster().Value(), 0x80000101u) << i;
    EXPECT_EQ(entry.Flags(), pages[i].flags) << i;
    EXPECT_EQ(Board::Load16(entry.GetAddress() + 8), pages[i].next) << i;
    EXPECT_EQ(Board::Load16(entry.GetAddress() + 10), pages[i].previous) << i;
    EXPECT_EQ(entry.SourceLocalReference(), pages[i].source) << i;
  }
  PackageClusterRecord cluster(writer.BlockAddress(writer.Cluster(package)));
  EXPECT_EQ(cluster.FirstPageIndex(), 1);
  EXPECT_EQ(cluster.LastPageIndex(), 3);
}

// A plain package's cluster block, word by word: 104 bytes of fields and
// its name "Beta" with a zero byte and padding.
TEST_F(SystemImageWriterTest, APackageClusterBlockIsTheHandWrittenRecord) {
  Writer writer;
  auto package = writer.AddPackage("Beta");
  auto data = writer.AddObject(package, ClassNumber(1), {0, 0, 0, 0});
  auto contents = writer.AddObject(package, ClassNumber(1), {0, 0, 0, 0});
  writer.SetPackageSlot(package, Writer::PackageSlot::kPackageData, data);
  writer.SetPackageSlot(package, Writer::PackageSlot::kPackageContents, contents);
  writer.Write();
  Address block = writer.BlockAddress(writer.Cluster(package));
  std::vector<uint32_t> expected = {
      0x74000000, 0, 1, 1, 0xFFFFFFFF,         // block cluster: flags, roster, pages 1 to 1
      0, 0, 0, 0, 0, 0,                        // object cluster
      0, 0, 0, 0, 0, 0, 0, 0,                  // persistent cluster
      0x00000000, 0x80000109, 0x80000111, 0,   // package flags, data (33), contents (34), no exports
      0, 1,                                    // integration identifiers: 0, the first package cluster
      0x80000109,                              // first compiled locator: the one after the cluster's
      0x42657461, 0x00000000};                 // "Beta", zero byte, padding
  EXPECT_EQ(WordsAt(block, 28), expected);
  // Header: 112 bytes, 14 doublewords; the back reference names locator 32.
  EXPECT_EQ(Board::Load32(block - 8), 0x8802000Fu);
  EXPECT_EQ(Board::Load32(block - 4), 0x80000101u);
  EXPECT_EQ(LocatorAt(writer, 32).FlagsAndClass(), 0xF7E00000u | 1306);
}

TEST_F(SystemImageWriterTest, TheClusterClassFollowsFromThePackage) {
  Writer writer;
  auto plain = writer.AddPackage("Plain");
  auto code = writer.AddPackage("Code");
  writer.AddClass(code, ClassNumber(5), ClassNumber(1303), std::vector<uint8_t>(12));
  writer.AddClass(code, ClassNumber(7), ClassNumber(1303), std::vector<uint8_t>(12));
  writer.SetComponentRange(code, CodeComponentKind::kOperation, 0x2000, 3);
  auto system = writer.AddPackage("System");
  writer.AddClass(system, ClassNumber(1), ClassNumber(1303), std::vector<uint8_t>(12));
  writer.SetMainROMCount(system, CodeComponentKind::kClass, 1351);
  writer.SetMainROMCount(system, CodeComponentKind::kIntrinsic, 1200);
  writer.Write();

  struct Case {
    Writer::PackageId package;
    uint32_t clusterClass;
    uint32_t length;
    uint8_t packageFlags;
    uint32_t clusterNumber;
  };
  const Case cases[] = {
      {plain, 1306, 104 + 8, 0x00, 1},
      {code, 1307, 188 + 8, 0x00, 2},
      {system, 1336, 204 + 8, 0x80, 3},  // the System package is active
  };
  for (const Case& c : cases) {
    Writer::ItemId cluster = writer.Cluster(c.package);
    EXPECT_EQ(Locator(writer.LocatorAddress(cluster)).FlagsAndClass(), 0xF7E00000u | c.clusterClass);
    uint32_t header = Board::Load32(writer.BlockAddress(cluster) - 8);
    EXPECT_EQ(8 * (header & 0xFF) - 8 - ((header >> 8) & 0xF), c.length) << c.clusterClass;
    PackageClusterRecord record(writer.BlockAddress(cluster));
    EXPECT_EQ(record.Flags(), 0x74u);
    EXPECT_EQ(record.PackageFlags(), c.packageFlags);
    EXPECT_EQ(record.UniqueIntegrationID1(), 0u);
    EXPECT_EQ(record.UniqueIntegrationID2(), c.clusterNumber);
  }
  // Classes 5 and 7: cluster, class 5, an empty locator, class 7.
  uint32_t first = writer.LocatorIndex(writer.Cluster(code));
  EXPECT_EQ(LocatorAt(writer, first + 1).FlagsAndClass(), 0xF7E00000u | 1303);
  EXPECT_EQ(LocatorAt(writer, first + 2).FlagsAndClass(), 0xC4E00000u);
  EXPECT_EQ(LocatorAt(writer, first + 3).FlagsAndClass(), 0xF7E00000u | 1303);
  CodePackageClusterRecord codeRecord(writer.BlockAddress(writer.Cluster(code)));
  EXPECT_EQ(codeRecord.FirstCompiledLocator(), Writer::LocalReference(first + 1));
  EXPECT_EQ(codeRecord.Base1(CodeComponentKind::kClass), 5u);
  EXPECT_EQ(codeRecord.Count(CodeComponentKind::kClass), 3u);
  EXPECT_EQ(codeRecord.Base1(CodeComponentKind::kOperation), 0x2000u);
  EXPECT_EQ(codeRecord.Count(CodeComponentKind::kOperation), 3u);
  EXPECT_EQ(codeRecord.Base2(CodeComponentKind::kClass), 0u);
  EXPECT_FALSE(codeRecord.HasLinkedClasses());
  SystemPackageClusterRecord systemRecord(writer.BlockAddress(writer.Cluster(system)));
  EXPECT_EQ(systemRecord.MainROMClassCount(), 1351u);
  EXPECT_EQ(systemRecord.MainROMIntrinsicCount(), 1200u);
  EXPECT_EQ(Board::Load32(systemRecord.GetAddress() + 204), 0x53797374u);  // "Syst"
}

// The linked forms of a package's classes take one locator per class
// number after the unlinked ones, and the cluster says it has them.
TEST_F(SystemImageWriterTest, LinkedClassesFollowTheUnlinkedOnes) {
  Writer writer;
  auto code = writer.AddPackage("Code");
  auto nine = writer.AddClass(code, ClassNumber(9), ClassNumber(1303), std::vector<uint8_t>(12));
  auto eleven = writer.AddClass(code, ClassNumber(11), ClassNumber(1303), std::vector<uint8_t>(12));
  auto linked = writer.AddLinkedClass(code, ClassNumber(11), ClassNumber(1300), std::vector<uint8_t>(12));
  EXPECT_THROW(writer.AddLinkedClass(code, ClassNumber(10), ClassNumber(1300), {}), std::invalid_argument);
  writer.Write();
  uint32_t first = writer.LocatorIndex(writer.Cluster(code));
  EXPECT_EQ(writer.LocatorIndex(linked), first + 6);
  EXPECT_EQ(LocatorAt(writer, first + 4).FlagsAndClass(), 0xC4E00000u);
  EXPECT_EQ(LocatorAt(writer, first + 5).FlagsAndClass(), 0xC4E00000u);
  EXPECT_EQ(LocatorAt(writer, first + 6).FlagsAndClass(), 0xF7E00000u | 1300);
  EXPECT_TRUE(CodePackageClusterRecord(writer.BlockAddress(writer.Cluster(code))).HasLinkedClasses());
  // Blocks by class number, the linked form before the unlinked one.
  EXPECT_LT(writer.BlockAddress(nine), writer.BlockAddress(linked));
  EXPECT_LT(writer.BlockAddress(linked), writer.BlockAddress(eleven));
}

// The System package's abbreviated classes cover every class number of the
// image from 1, after its own classes; their blocks follow its objects.
TEST_F(SystemImageWriterTest, AbbreviatedClassesCoverEveryClassNumberOfTheImage) {
  Writer writer;
  auto system = writer.AddPackage("System");
  auto one = writer.AddClass(system, ClassNumber(1), ClassNumber(1303), std::vector<uint8_t>(12));
  writer.AddClass(system, ClassNumber(2), ClassNumber(1303), std::vector<uint8_t>(12));
  auto object = writer.AddObject(system, ClassNumber(1), std::vector<uint8_t>(8));
  auto code = writer.AddPackage("Code");
  writer.AddClass(code, ClassNumber(3), ClassNumber(1303), std::vector<uint8_t>(12));
  writer.AddClass(code, ClassNumber(4), ClassNumber(1303), std::vector<uint8_t>(12));
  std::vector<Writer::ItemId> abbreviated;
  for (uint32_t n : {4u, 1u, 2u})
    abbreviated.push_back(writer.AddAbbreviatedClass(system, ClassNumber(n), ClassNumber(1316), std::vector<uint8_t>(8)));
  EXPECT_THROW(writer.AddAbbreviatedClass(code, ClassNumber(3), ClassNumber(1316), {}), std::invalid_argument);
  writer.Write();
  // Cluster 32, classes 1 and 2, abbreviated 1, 2, (3 missing), 4, the object.
  EXPECT_EQ(writer.LocatorIndex(abbreviated[1]), 35u);
  EXPECT_EQ(writer.LocatorIndex(abbreviated[2]), 36u);
  EXPECT_EQ(LocatorAt(writer, 37).FlagsAndClass(), 0xC4E00000u);
  EXPECT_EQ(writer.LocatorIndex(abbreviated[0]), 38u);
  EXPECT_EQ(writer.LocatorIndex(object), 39u);
  EXPECT_EQ(LocatorAt(writer, 38).FlagsAndClass(), 0xF7E00000u | 1316);
  EXPECT_LT(writer.BlockAddress(one), writer.BlockAddress(object));
  EXPECT_LT(writer.BlockAddress(object), writer.BlockAddress(abbreviated[1]));
  EXPECT_LT(writer.BlockAddress(abbreviated[1]), writer.BlockAddress(abbreviated[2]));
  EXPECT_LT(writer.BlockAddress(abbreviated[2]), writer.BlockAddress(abbreviated[0]));
  EXPECT_LT(writer.BlockAddress(abbreviated[0]), writer.BlockAddress(writer.Cluster(code)));
}

// Every locator of an object reads back through the system's own views as
// a slow ROM locator whose data word leads to its block, whose header gives
// the block's length and whose back reference names the locator.
TEST_F(SystemImageWriterTest, ObjectsReadBackThroughTheirSlowLocators) {
  Writer writer;
  auto package = writer.AddPackage("Objects");
  struct Case {
    uint32_t length;
    Writer::BlockOptions options;
    uint32_t flags;  // expected header flags without length and correction
  };
  const Case cases[] = {
      {0, {.hasReferences = false}, 0x80000000},
      {5, {}, 0x88000000},
      {2024, {.hasReferences = false, .extraIsList = true}, 0x80100000},
      {2032, {.sharingState = 1}, 0x88004000},
      {2040, {.isTracked = true, .sharingState = 2}, 0x88808000},  // three header words
      {100, {.prohibitsWrites = true}, 0x88020000},
  };
  std::vector<Writer::ItemId> items;
  for (const Case& c : cases) {
    std::vector<uint8_t> contents(c.length);
    for (uint32_t i = 0; i < c.length; ++i) contents[i] = uint8_t(i * 7 + 1);
    items.push_back(writer.AddObject(package, ClassNumber(0x1234), contents, c.options));
  }
  writer.Write();
  for (size_t i = 0; i < items.size(); ++i) {
    const Case& c = cases[i];
    Locator locator(writer.LocatorAddress(items[i]));
    EXPECT_EQ(locator.Kind(), Locator::kFastDispatchedROMSlow) << i;
    EXPECT_EQ(locator.Generation(), Locator::kGenerationPristine) << i;
    EXPECT_TRUE(locator.ReadHitch() && locator.WriteHitch()) << i;
    EXPECT_EQ(locator.FlagsAndClass() & 0xFFFFF, 0x1234u) << i;
    Address block = writer.VolumeStart() + locator.Data();
    EXPECT_EQ(block, writer.BlockAddress(items[i])) << i;
    EXPECT_EQ(block.Value() % 8, 0u) << i;
    EXPECT_EQ(Board::Load32(block - 4), writer.LocalReferenceOf(items[i])) << i;
    uint32_t doublewords = (c.length + 7) / 8;
    bool large = doublewords > 254;
    Address header = block - (large ? 16 : 8);
    EXPECT_EQ(BlockLength(BlockHeader(header)), (large ? 16 : 8) + 8 * doublewords) << i;
    uint32_t flags = Board::Load32(block - 8);
    EXPECT_EQ(flags & ~0xFFFu, c.flags) << i;
    EXPECT_EQ((flags >> 8) & 0xF, 8 * doublewords - c.length) << i;
    if (large) {
      EXPECT_EQ(Board::Load32(header), 0x40000000u | (doublewords + 2)) << i;
    }
    for (uint32_t b = 0; b < c.length; ++b)
      if (Board::Load8(block + b) != uint8_t(b * 7 + 1)) {
        ADD_FAILURE() << "case " << i << " byte " << b;
        break;
      }
  }
}

TEST_F(SystemImageWriterTest, ReferencesAndIndexicalsAreLocalReferences) {
  Writer writer;
  auto system = writer.AddPackage("System");
  auto target = writer.AddObject(system, ClassNumber(1), std::vector<uint8_t>(8));
  auto holder = writer.AddObject(system, ClassNumber(1), std::vector<uint8_t>(12));
  writer.SetReference(holder, 4, target);
  auto scheduler = writer.AddIndexical(system, "iScheduler", target);
  auto raw = writer.AddIndexical(system, "iRaw", std::nullopt, 0x10000004);
  EXPECT_THROW(writer.SetReference(holder, 12, target), std::out_of_range);
  EXPECT_THROW(writer.SetReference(holder, 2, target), std::out_of_range);
  writer.Write();

  EXPECT_EQ(writer.LocatorIndex(target), 33u);
  EXPECT_EQ(WordsAt(writer.BlockAddress(holder), 3), (std::vector<uint32_t>{0, 0x80000109, 0}));
  Locator indexical(writer.LocatorAddress(scheduler));
  EXPECT_EQ(indexical.FlagsAndClass(), 0xF5E00000u);
  EXPECT_EQ(indexical.Kind(), Locator::kIndirectSlow);
  EXPECT_EQ(indexical.Data(), 0x80000109u);
  EXPECT_EQ(Locator(writer.LocatorAddress(raw)).Data(), 0x10000004u);

  Writer::Symbol symbol = writer.FindSymbol("_locator_indexical_System_iScheduler_");
  EXPECT_EQ(symbol.offset, 256u + 8 * writer.LocatorIndex(scheduler));
  EXPECT_EQ(symbol.size, 8u);
  EXPECT_EQ(writer.SymbolAddress("_locator_indexical_System_iRaw_"), writer.LocatorAddress(raw));
  EXPECT_THROW(writer.FindSymbol("_locator_indexical_System_iNothing_"), std::out_of_range);
}

TEST_F(SystemImageWriterTest, TheImageSymbolsSpanTheVolumeAndItsLocators) {
  Writer writer;
  auto package = writer.AddPackage("Alpha");
  writer.AddObject(package, ClassNumber(1), {});
  writer.Write();
  struct Case {
    const char* name;
    uint32_t offset;
    uint32_t size;
  };
  const Case cases[] = {
      {"_MulticodeSegment_", 0, writer.VolumeSize()},
      {"_volumeROMLocators", 256, 64 * 8},
      {"_systemROMLocators", 512, 32 * 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writer.FindSymbol(c.name).offset, c.offset) << c.name;
    EXPECT_EQ(writer.FindSymbol(c.name).size, c.size) << c.name;
  }
  EXPECT_EQ(writer.Symbols().size(), 3u);
  // The header's sizes agree with the symbols.
  EXPECT_EQ(Board::Load32(Board::kROMImage.base + 32 + 4 * 7), writer.VolumeSize());
  EXPECT_EQ(Board::Load32(Board::kROMImage.base + 32 + 4 * 9), 64u * 8);
  // The cluster list names both clusters, the volume's first.
  Address list = writer.BlockAddress(writer.ClusterList());
  EXPECT_EQ(WordsAt(list, 3), (std::vector<uint32_t>{0x0D000002, 0x80000001, 0x80000101}));
}

// The volume's own header reader accepts the image and finds in it what
// the writer placed.
TEST_F(SystemImageWriterTest, TheHeaderReadsBackThroughTheVolumeReader) {
  Writer writer;
  auto package = writer.AddPackage("Alpha");
  for (int i = 0; i < 40; ++i) writer.AddObject(package, ClassNumber(1), std::vector<uint8_t>(16));
  writer.Write();
  SimpleVolumeProxy proxy(writer.VolumeStart(), true);
  ASSERT_TRUE(proxy.InitOK());
  EXPECT_EQ(proxy.NAttributes(), 4u);
  VolumeVersion version;
  ASSERT_TRUE(proxy.GetVersion(&version));
  EXPECT_TRUE(version.Accepted());
  VolumeHeapInfo info(proxy.GetAttribute(vaHeapInfo));
  EXPECT_EQ(info.GetAddress(), writer.VolumeStart() + 32);
  EXPECT_EQ(info.Count(), VolumeHeapInfo::kCurrentCount);
  EXPECT_EQ(info.Kind(), uint32_t(kROMVolumeAlternate));
  EXPECT_EQ(info.ReferenceBase1(), writer.VolumeStart());
  EXPECT_EQ(info.VolumeSize(), writer.VolumeSize());
  EXPECT_EQ(writer.VolumeStart() + info.HeapStart(), writer.HeapStart());
  EXPECT_EQ(info.LocatorsSize(), 8 * writer.LocatorCount());
  EXPECT_EQ(info.BlocksOffset(), info.LocatorsSize());
  EXPECT_EQ(info.HeapStart() + info.HeapSize(), writer.VolumeSize());
  VolumeRoots roots(proxy.GetAttribute(vaVolumeRoots));
  EXPECT_EQ(roots.PageDirectory(), writer.LocalReferenceOf(writer.PageDirectory()));
  EXPECT_EQ(roots.StorageVolumeCluster(), writer.LocalReferenceOf(writer.StorageVolumeCluster()));
  EXPECT_EQ(roots.ClusterList(), writer.LocalReferenceOf(writer.ClusterList()));
  VolumeROMLinkage linkage(proxy.GetAttribute(vaROMLinkage));
  EXPECT_EQ(linkage.OptimizedDomesticComponents(), 30u);
  EXPECT_EQ(linkage.NClassIDs(), 0u);
}

TEST_F(SystemImageWriterTest, AVolumeElsewhereKeepsItsOwnBase) {
  Address start = Board::kROMImage.base + 0x10000;
  Writer writer(start, 0x20000000);
  writer.Write();
  EXPECT_EQ(Board::Load32(Board::kROMImage.base), 0u);
  EXPECT_EQ(WordsAt(start + 32 + 12, 4), (std::vector<uint32_t>(4, 0x20000000)));
  Locator first(writer.HeapStart());
  EXPECT_EQ(writer.VolumeStart() + first.Data(), writer.BlockAddress(writer.StorageVolumeCluster()));
}

// An image of the size the integration benchmarks use: every object's
// locator and back reference still agree, and the pages chain in order.
TEST_F(SystemImageWriterTest, AnImageOfTwentyThousandLocatorsStaysConsistent) {
  Writer writer;
  auto system = writer.AddPackage("System");
  for (uint32_t n = 1; n <= 1000; ++n)
    if (n % 7 != 0) writer.AddClass(system, ClassNumber(n), ClassNumber(1303), std::vector<uint8_t>(12));
  std::vector<Writer::ItemId> objects;
  for (uint32_t i = 0; i < 19000; ++i) objects.push_back(writer.AddObject(system, ClassNumber(1), std::vector<uint8_t>(i % 40)));
  writer.Write();
  EXPECT_EQ(writer.LocatorCount(), 32u + 20032);  // 1 + 1000 + 19000 locators, to a whole page
  for (Writer::ItemId object : objects) {
    Locator locator(writer.LocatorAddress(object));
    ASSERT_EQ(Board::Load32(writer.VolumeStart() + locator.Data() - 4), writer.LocalReferenceOf(object));
  }
  uint32_t last = writer.LastPage(system);
  EXPECT_EQ(last, 626u);
  for (uint32_t page = 1; page <= last; ++page) {
    PageDirectoryEntry entry = EntryOf(writer, page);
    ASSERT_EQ(entry.Flags(), page == last ? 0x6000u : 0xE000u) << page;
    ASSERT_EQ(entry.NextClusterPageIndex(), page == last ? -1 : int32_t(page + 1)) << page;
    ASSERT_EQ(entry.PrevClusterPageIndex(), page == 1 ? -1 : int32_t(page - 1)) << page;
  }
  EXPECT_EQ(LocatorAt(writer, 33 + 6).FlagsAndClass(), 0xC4E00000u);  // class 7 is missing
}

TEST_F(SystemImageWriterTest, MisuseIsRefused) {
  {
    Writer writer(Board::kROMImage.End() - 512);
    EXPECT_THROW(writer.Write(), std::length_error);
    EXPECT_EQ(Board::Load32(Board::kROMImage.End() - 512), 0u) << "nothing written";
  }
  {
    Writer writer;
    auto package = writer.AddPackage("P");
    EXPECT_THROW(writer.LocatorIndex(writer.Cluster(package)), std::logic_error);
    EXPECT_THROW(writer.AddClass(package, ClassNumber(0), ClassNumber(1303), {}), std::invalid_argument);
    writer.AddClass(package, ClassNumber(4), ClassNumber(1303), {});
    EXPECT_THROW(writer.AddClass(package, ClassNumber(4), ClassNumber(1303), {}), std::invalid_argument);
    writer.AddLinkedClass(package, ClassNumber(4), ClassNumber(1300), {});
    EXPECT_THROW(writer.AddLinkedClass(package, ClassNumber(4), ClassNumber(1300), {}), std::invalid_argument);
    EXPECT_THROW(writer.AddIndexical(package, std::string(200, 'x'), std::nullopt), std::invalid_argument);
    EXPECT_THROW(writer.AddObject(Writer::PackageId{9}, ClassNumber(1), {}), std::out_of_range);
    EXPECT_THROW(writer.SetComponentRange(package, CodeComponentKind::kClass, 1, 1), std::invalid_argument);
    writer.Write();
    EXPECT_THROW(writer.Write(), std::logic_error);
    EXPECT_THROW(writer.AddPackage("Q"), std::logic_error);
  }
  EXPECT_THROW(Writer{Board::kMainRAM.End()}, std::invalid_argument);  // a guard
  EXPECT_THROW(Writer{Board::kROMImage.base + 4}, std::invalid_argument);
}

}  // namespace
