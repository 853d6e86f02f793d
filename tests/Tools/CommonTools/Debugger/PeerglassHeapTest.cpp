// Heaps and clusters: a RAM heap written by hand (every block class, a
// subheap, the name column's cuts), a persistent cluster with its locator
// page, page directory and a hash-table name dictionary, and the booted
// system's main heap and system cluster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassCluster.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassField.h"
#include "Tools/CommonTools/Debugger/PeerglassHeap.h"
#include "Tools/CommonTools/Debugger/PeerglassInterface.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"

namespace {

void Put(std::vector<uint8_t>& bytes, size_t at, PeerglassUint32 word, int width = 4) {
  for (int i = 0; i < width; ++i) bytes.at(at + i) = static_cast<uint8_t>(word >> (8 * (width - 1 - i)));
}

// The hand-written world, with the layouts of the system's records:
//   0x6000 the main RAM roster (heap 0x6100, heap range 0x1000..0x1FFFF)
//   0x6100 its RAM heap record, 0x6200 its page directory, 0x6300 the
//          directory's entries, 0x6400 the handle of the entries
//   0x1000 locator page 0 (the heap's locator array)
//   0x10000..0x10100 the heap's blocks; objects from 0x18000
constexpr PeerglassAddress kPage = 0x1000;
constexpr PeerglassAddress kHeap = 0x6100;
constexpr PeerglassAddress kFirstBlock = 0x10000;
constexpr PeerglassAddress kHeapEnd = 0x10100;
PeerglassUint32 Handle(int slot) { return kPage + 8 * slot + 4; }

class PeerglassHeapTest : public ::testing::Test {
 public:
  void SetUp() override {
    PeerglassContext::process().reset();
    ASSERT_TRUE(host.ServeLayoutTable(PEERGLASS_LAYOUT_TABLE));
    host.symbols["mainRAMVolumeRoster"] = 0x7000;
    host.addWindow(0x7000, std::vector<uint8_t>(4));
    Word(0x7000, 0x6000);
    std::vector<uint8_t> records(0x500);
    host.addWindow(0x6000, records);
    Layout(0x6000, "VolumeRoster::heap", kHeap);
    Layout(0x6000, "VolumeRoster::heapBegin", kPage);
    Layout(0x6000, "VolumeRoster::heapEnd", 0x1FFFF);
    Layout(kHeap, "RAMHeap::firstBlock", kFirstBlock);
    Layout(kHeap, "RAMHeap::locatorArray", kPage);
    Layout(kHeap, "RAMHeap::locatorArrayLength", 0x100);
    Layout(kHeap, "RAMHeap::freeSpace", 0x40);
    Layout(kHeap, "RAMHeap::heapEnd", kHeapEnd);
    Layout(kHeap, "Heap::pageDirectory", 0x6200);
    Layout(0x6200, "LocatorPageDirectory::locatorPageArray", kPage);
    Layout(0x6200, "LocatorPageDirectory::pageDirectoryArray", 0x6400);
    Word(0x6400, 0x6300);
    Layout(0x6300, "PageDirectoryEntry::nextClusterPageIndex", 0xFFFF, 2);
    host.addWindow(kPage, std::vector<uint8_t>(256));
    host.addWindow(kFirstBlock, std::vector<uint8_t>(kHeapEnd - kFirstBlock));
    host.addWindow(0x18000, std::vector<uint8_t>(0x2000));
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
    ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
  }
  // Writes a big-endian value into the window that holds the address.
  void Word(PeerglassAddress address, PeerglassUint32 value, int width = 4) {
    unsigned char bytes[4];
    for (int i = 0; i < width; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * (width - 1 - i)));
    ASSERT_EQ(host.callbacks().writeMemory(address, bytes, width), 0) << std::hex << address;
  }
  void Layout(PeerglassAddress base, const std::string& name, PeerglassUint32 value, int width = 4) {
    ASSERT_TRUE(host.expressions.count("&" + name)) << name;
    Word(base + host.expressions["&" + name], value, width);
  }
  void Locator(int slot, PeerglassUint32 flags, PeerglassUint32 second) {
    Word(kPage + 8 * slot, flags);
    Word(kPage + 8 * slot + 4, second);
  }
  PeerglassUint32 ClassNumber(const char* name) {
    PeerglassUint32 number = PeerglassTargetClassNumberFromName(target.get(), name, nullptr);
    EXPECT_NE(number, 0u) << name;
    return number;
  }
  // An object of the class at the data address in a large block, its
  // locator in the slot (kind 2, the generation given, the write hitch),
  // its fields and extra bytes as given.
  void Place(int slot, const char* className, PeerglassAddress data,
             const std::map<std::string, PeerglassUint32>& fields, std::vector<uint8_t> extra = {},
             PeerglassUint32 generation = 3, PeerglassUint32 headerFlags = 0) {
    PeerglassUint32 number = ClassNumber(className);
    PeerglassClass record(target.get(), number);
    PeerglassUint32 fixed = static_cast<PeerglassUint32>(record.fixedFieldsLength());
    PeerglassUint32 total = fixed + static_cast<PeerglassUint32>(extra.size());
    PeerglassUint32 units = (total + 7) / 8 + 2;
    Word(data - 16, units);
    Word(data - 8, headerFlags | ((units * 8 - 16 - total) << 8));
    Word(data - 4, Handle(slot));
    std::unique_ptr<PeerglassInstance> object(PeerglassInstance::CreateInstance(target.get(), number, data));
    for (const auto& [name, value] : fields) {
      PeerglassField* field = object->FieldNamed(name.c_str());
      ASSERT_NE(field, nullptr) << name;
      Word(data + field->firstByte(), value, static_cast<int>(field->byteCount()));
    }
    for (size_t i = 0; i < extra.size(); ++i) Word(data + fixed + static_cast<PeerglassUint32>(i), extra[i], 1);
    Locator(slot, 0x42000000 | generation << 28 | number, data);
  }
  std::string Line(PeerglassHeap* heap, PeerglassAddress block, bool showData = true) {
    char buffer[PEERGLASS_FORMAT_BUFFER_SIZE];
    int length = PeerglassHeapFormatBlockHeader(heap, block, buffer, showData);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
    return buffer;
  }

  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
};

// The blocks of the hand-written heap:
//   0x10000 small relocatable, locked, 32 bytes, its locator in slot 2
//   0x10020 small relocatable, 16 bytes, whose handle's locator (slot 0,
//           free) does not point at it
//   0x10030 free, 16 bytes
//   0x10040 small nonrelocatable, 32 bytes
//   0x10060 a subheap of 0x60 bytes: its record, a free block of 48 bytes
//           at 0x10088, its end mark at 0x100b8
//   0x100c0 large relocatable, 64 bytes, 3 tail bytes, locator in slot 3
void WriteBlocks(PeerglassHeapTest& test, PeerglassUint32 longClass) {
  test.Word(0x10000, 0x80400004);
  test.Word(0x10004, Handle(2));
  test.Locator(2, 0x02000000 | 5, 0x10008);  // Scheduler
  test.Word(0x10020, 0x80000002);
  test.Word(0x10024, Handle(0));
  test.Locator(0, 0, 0x1000);
  test.Word(0x10030, 2);
  test.Word(0x10040, 0xC0000004);
  test.Word(0x10060, 0x2000000C);
  test.Layout(0x10060, "Subheap::availableSpace", 0x30);
  test.Word(0x10088, 6);
  test.Word(0x100C0, 0x40000008);
  test.Layout(0x100C0, "LargeMovableHeader::flags", 0x80000300);
  test.Layout(0x100C0, "LargeMovableHeader::handle", Handle(3));
  test.Locator(3, 0x02000000 | longClass, 0x100D0);
}

// The longest-named system class whose fixed part fits in 40 bytes.
PeerglassUint32 LongNamedClass(PeerglassTarget* target, std::string* name) {
  PeerglassUint32 best = 0;
  for (PeerglassUint32 n = 1; n < 3000; ++n) {
    PeerglassClass record(target, n);
    if (!record.name() || record.fixedFieldsLength() < 0 || record.fixedFieldsLength() > 40) continue;
    if (std::strlen(record.name()) > name->size()) {
      *name = record.name();
      best = n;
    }
  }
  return best;
}

TEST_F(PeerglassHeapTest, AWalkVisitsEachBlockAndEntersSubheapsWhenAsked) {
  std::string longName;
  WriteBlocks(*this, LongNamedClass(target.get(), &longName));
  std::unique_ptr<PeerglassHeap> heap(PeerglassHeapConstruct(target.get(), 0));
  ASSERT_EQ(heap->kind(), PeerglassHeap::kRAMHeap);
  std::vector<PeerglassAddress> plain, entered;
  for (PeerglassAddress b = PeerglassHeapGetNextBlock(heap.get(), 0, 0); b; b = PeerglassHeapGetNextBlock(heap.get(), b, 0))
    plain.push_back(b);
  EXPECT_EQ(plain, (std::vector<PeerglassAddress>{0x10000, 0x10020, 0x10030, 0x10040, 0x10060, 0x100C0}));
  std::unique_ptr<PeerglassHeap> again(PeerglassHeapConstruct(target.get(), 0));
  for (PeerglassAddress b = PeerglassHeapGetNextBlock(again.get(), 0, 1); b; b = PeerglassHeapGetNextBlock(again.get(), b, 1))
    entered.push_back(b);
  EXPECT_EQ(entered, (std::vector<PeerglassAddress>{0x10000, 0x10020, 0x10030, 0x10040, 0x10060, 0x10088, 0x100C0}));
  EXPECT_EQ(PeerglassHeapIsSubheap(heap.get(), 0x10060), 1);
  EXPECT_EQ(PeerglassHeapIsSubheap(heap.get(), 0x10040), 0);

  char summary[PEERGLASS_FORMAT_BUFFER_SIZE];
  PeerglassHeapFormatHeap(heap.get(), summary);
  EXPECT_STREQ(summary, "RAM Heap Begin=0x00001000 End=0x00010100 Free=0x00000040");
  std::unique_ptr<PeerglassHeap> subheap(PeerglassHeapConstruct(target.get(), 0x10060));
  PeerglassHeapFormatHeap(subheap.get(), summary);
  EXPECT_STREQ(summary, "SubHeap Begin=0x00010060 End=0x000100c0");
  // A heap for an address no roster holds is a ROM heap: it is not walked.
  std::unique_ptr<PeerglassHeap> rom(PeerglassHeapConstruct(target.get(), 0x40000000));
  EXPECT_EQ(rom->kind(), PeerglassHeap::kROMHeap);
  EXPECT_EQ(PeerglassHeapGetNextBlock(rom.get(), 0, 0), 0u);
  EXPECT_EQ(PeerglassHeapGetNextBlock(rom.get(), 0, 1), 0u);
}

TEST_F(PeerglassHeapTest, BlockLinesShowHandlesNamesFlagsAndLengths) {
  std::string longName;
  PeerglassUint32 longClass = LongNamedClass(target.get(), &longName);
  ASSERT_GT(longName.size(), 21u);
  WriteBlocks(*this, longClass);
  std::unique_ptr<PeerglassHeap> heap(PeerglassHeapConstruct(target.get(), 0));
  char fixedText[32];
  PeerglassClass scheduler(target.get(), 5);
  std::snprintf(fixedText, sizeof fixedText, " [%d b]", 24 - scheduler.fixedFieldsLength());
  std::string name = "Scheduler";
  name.resize(28 - std::strlen(fixedText), ' ');
  const std::string blanks(28, ' ');
  EXPECT_EQ(Line(heap.get(), 0x10000), "0x00001014o=> 0x00010008 " + name + fixedText + " -----L----$0      24+8");
  EXPECT_EQ(Line(heap.get(), 0x10000, false).substr(0, 25), "0x00001014o=> 0x00010000 ");
  EXPECT_EQ(Line(heap.get(), 0x10020), "0x00001004?=> 0x00010028 " + blanks + " ----------$0       8+8");
  EXPECT_EQ(Line(heap.get(), 0x10030), "Free          0x00010030 " + blanks + " ----------$0 L    16 ");
  EXPECT_EQ(Line(heap.get(), 0x10040), "Non rel.   => 0x00010048 " + blanks + " ----------$0      32 ");
  EXPECT_EQ(Line(heap.get(), 0x10060), "SubHeap    => Start=0x00010060 End=0x000100c0 Avail.=0x00000030");
  // The large block: the instance's length is the block's, less its
  // header and its three tail bytes.
  PeerglassClass record(target.get(), longClass);
  char suffix[32] = "";
  int extra = 45 - record.fixedFieldsLength();
  if (extra != 0) std::snprintf(suffix, sizeof suffix, " [%d b]", extra);
  size_t room = 28 - std::strlen(suffix);
  std::string column = longName.size() > room ? longName.substr(0, room - 3) + "..." : longName + std::string(room - longName.size(), ' ');
  EXPECT_EQ(Line(heap.get(), 0x100C0), "0x0000101c => 0x000100d0 " + column + suffix + " ----------$0 L    45+19");
  EXPECT_STREQ(PeerglassHeapFormatBlockFlags(heap.get(), 0x10000), "-----L----$0");
}

TEST_F(PeerglassHeapTest, BlockLengthsFollowTheHeaderClass) {
  struct Case {
    PeerglassUint32 word;
    PeerglassUint32 length;
  } cases[] = {
      {0x80000043, 536},        // small relocatable: the low byte in units
      {0x80000F43, 536},        // its tail bits are no part of the length
      {0xC0000F43, 0xF43 * 8},  // small nonrelocatable: the low 12 bits
      {0x5FFFFFFF, 0xFFFFFFF8}, // large: the low 29 bits
      {0x00000004, 32},         // free
      {0x20000010, 128},        // subheap
  };
  PeerglassAddress at = 0x18000;
  for (const Case& c : cases) {
    std::unique_ptr<PeerglassHeap> heap(PeerglassHeapConstruct(target.get(), 0));
    Word(at, c.word);
    EXPECT_EQ(PeerglassHeapGetBlockLength(heap.get(), at), c.length) << std::hex << c.word;
    at += 8;
  }
}

TEST_F(PeerglassHeapTest, AWalkEndsAtALongBlockAndStepsOverAShortSubheap) {
  // A subheap no longer than its record and end mark is not entered.
  Word(0x10000, 0x20000005);  // 40 bytes
  Word(0x10028, 0x80000002);
  Word(0x10038, 0x00200001);  // a free block of 16 MB and 8 bytes
  std::vector<PeerglassAddress> walked;
  std::unique_ptr<PeerglassHeap> heap(PeerglassHeapConstruct(target.get(), 0));
  Layout(kHeap, "RAMHeap::heapEnd", 0xF0000000);
  heap.reset(PeerglassHeapConstruct(target.get(), 0));
  for (PeerglassAddress b = PeerglassHeapGetNextBlock(heap.get(), 0, 1); b; b = PeerglassHeapGetNextBlock(heap.get(), b, 1))
    walked.push_back(b);
  EXPECT_EQ(walked, (std::vector<PeerglassAddress>{0x10000, 0x10028, 0x10038}));
  // A block of length 0 ends a walk rather than repeat it.
  Word(0x10028, 0);
  walked.clear();
  heap.reset(PeerglassHeapConstruct(target.get(), 0));
  for (PeerglassAddress b = PeerglassHeapGetNextBlock(heap.get(), 0, 0); b && walked.size() < 10;
       b = PeerglassHeapGetNextBlock(heap.get(), b, 0))
    walked.push_back(b);
  EXPECT_EQ(walked, (std::vector<PeerglassAddress>{0x10000, 0x10028}));
}

// A persistent cluster in slot 4 at 0x18100 whose source and shadow
// rosters are the main roster, its page 0 in the directory, and a hash
// table name dictionary in slots 5 (dictionary), 6 (table), 7 (text heap).
class PeerglassClusterTest : public PeerglassHeapTest {
 protected:
  void SetUp() override {
    PeerglassHeapTest::SetUp();
    Word(0x6300, Handle(4));  // page 0 belongs to the cluster
    Place(4, "PersistentCluster", 0x18100,
          {{"sourceRoster", 0x6000}, {"shadowRoster", 0x6000}, {"firstPageIndex", 0}, {"nameDictionary", Handle(5)}});
    Place(5, "DynamicShadowedDictionary", 0x18200, {{"hashTable", Handle(6)}, {"textHeap", Handle(7)}});
    // Seven slots after the list word; slot 8's object, key 0x40, hashes
    // to 0x40 mod 7 = 1; slot 1 holds a deleted entry, and the probe
    // steps by 0x40 mod 5 + 1 = 5 to slot 6, which holds slot 8's.
    std::vector<uint8_t> table(4 + 7 * 8);
    Put(table, 4 + 8 * 1, 4);
    Put(table, 4 + 8 * 6, 0x41);
    Put(table, 4 + 8 * 6 + 4, 0x30000002);  // generation bits, offset 2
    Place(6, "ClosedShadowedHashTable", 0x18300, {{"numEntries", 2}}, table);
    std::vector<uint8_t> text = {0, 0, 0, 3, 0, 'b', 0, 't', 0, 'n'};
    Place(7, "TextHeapWithoutGenerations", 0x18400, {}, text);
    Place(8, "Scheduler", 0x18500, {});
    Place(9, "Scheduler", 0x18600, {}, {}, 0);
    Locator(10, 0x85000000, 0);             // indirect: skipped
    Locator(11, 0x04000000, 1);             // unattached: skipped
    Locator(12, 0x02000000, 0x18700);       // class 0: skipped
  }
  std::unique_ptr<PeerglassInstance> Cluster() {
    return std::unique_ptr<PeerglassInstance>(PeerglassTargetDereference(target.get(), Handle(4)));
  }
};

std::vector<PeerglassAddress> visited;
int returnValue = 1;
int Visit(PeerglassLocator* locator, void*) {
  visited.push_back(PeerglassLocatorAddress(locator));
  return returnValue;
}

// A cluster kept in ROM with its shadow in RAM: its source roster is a ROM
// roster, whose heap word is 0. Low memory here holds at word 12 the
// address of the main heap's page directory, as a stray word could: read
// as a heap at 0 it would lead to the cluster's pages a second time.
TEST_F(PeerglassClusterTest, ASourceRosterWithoutAHeapHasNoPagesToWalk) {
  const PeerglassAddress romRoster = 0x6480;
  host.addWindow(0, std::vector<uint8_t>(16));
  Word(12, 0x6200);
  Place(4, "PersistentCluster", 0x18100, {{"sourceRoster", romRoster}, {"shadowRoster", 0x6000}, {"firstPageIndex", 0}});
  std::unique_ptr<PeerglassInstance> cluster = Cluster();
  visited.clear();
  returnValue = 1;
  EXPECT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 0, Visit, nullptr), 0);
  std::vector<PeerglassAddress> expected;
  for (int slot = 4; slot <= 9; ++slot) expected.push_back(kPage + 8 * slot);
  EXPECT_EQ(visited, expected);
  // Both rosters without a heap: nothing to walk, and no failure.
  Place(4, "PersistentCluster", 0x18100, {{"sourceRoster", romRoster}, {"shadowRoster", romRoster}, {"firstPageIndex", 0}});
  cluster = Cluster();
  visited.clear();
  EXPECT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 0, Visit, nullptr), 0);
  EXPECT_TRUE(visited.empty());
}

TEST_F(PeerglassClusterTest, EachLocatorVisitsTheObjectLocatorsOfTheClustersPagesOnce) {
  std::unique_ptr<PeerglassInstance> cluster = Cluster();
  ASSERT_NE(PeerglassInstanceAsCluster(cluster.get()), nullptr);
  visited.clear();
  returnValue = 1;
  EXPECT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 0, Visit, nullptr), 0);
  std::vector<PeerglassAddress> expected;
  for (int slot = 4; slot <= 9; ++slot) expected.push_back(kPage + 8 * slot);
  EXPECT_EQ(visited, expected);  // the shadow heap is the source heap: once
  // A callback answering 0 ends the page.
  visited.clear();
  returnValue = 0;
  EXPECT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 0, Visit, nullptr), 0);
  EXPECT_EQ(visited.size(), 1u);
  // A second page chained after the first, in another heap for the shadow.
  returnValue = 1;
  Layout(0x6300, "PageDirectoryEntry::nextClusterPageIndex", 1, 2);
  host.addWindow(kPage + 256, std::vector<uint8_t>(256));
  Layout(0x6300 + 16, "PageDirectoryEntry::nextClusterPageIndex", 0, 2);  // back to page 0: a cycle
  Word(kPage + 256 + 8, 0x02000000 | 5);
  Word(kPage + 256 + 12, 0x18500);
  visited.clear();
  EXPECT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 0, Visit, nullptr), 0);
  expected.push_back(kPage + 256 + 8);
  EXPECT_EQ(visited, expected);
  // The generation filter skips a pristine locator found in the pristine
  // table, reading no more entries than the table's count.
  std::vector<uint8_t> pristine(4 + 3 * 8);
  Put(pristine, 4, Handle(9));
  Put(pristine, 4 + 8, Handle(8));
  Place(13, "PristineTable", 0x18800, {{"numEntries", 2}}, pristine);
  Place(4, "PersistentCluster", 0x18100,
        {{"sourceRoster", 0x6000}, {"shadowRoster", 0x6000}, {"firstPageIndex", 0}, {"pristineTable", Handle(13)}});
  Layout(0x6300, "PageDirectoryEntry::nextClusterPageIndex", 0xFFFF, 2);
  std::unique_ptr<PeerglassInstance> filtered = Cluster();
  auto walk = [&](int filter) {
    visited.clear();
    EXPECT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(filtered.get()), filter, Visit, nullptr), 0);
    return std::set<PeerglassAddress>(visited.begin(), visited.end());
  };
  std::set<PeerglassAddress> all = walk(0);
  EXPECT_TRUE(all.count(kPage + 8 * 8));
  all.erase(kPage + 8 * 8);  // slot 9's locator is of generation 0, and stays
  EXPECT_EQ(walk(1), all);
  Place(13, "PristineTable", 0x18800, {{"numEntries", 1}}, pristine);
  filtered = Cluster();
  all.insert(kPage + 8 * 8);
  EXPECT_EQ(walk(1), all);
  // A page list that cannot be read.
  Word(0x6400, 0x7FFF0000);
  EXPECT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 0, Visit, nullptr), -1);
  // An instance that is no cluster has no cluster view.
  std::unique_ptr<PeerglassInstance> object(PeerglassTargetDereference(target.get(), Handle(8)));
  EXPECT_EQ(PeerglassInstanceAsCluster(object.get()), nullptr);
}

// The tables are sought page by page: here the chain runs from page 1 to
// page 0, and each table holds locators of both pages out of order.
TEST_F(PeerglassClusterTest, TheGenerationFilterFindsItsTablesEntriesOnEveryPageOfTheChain) {
  host.addWindow(kPage + 256, std::vector<uint8_t>(256));
  Word(0x6300 + 16, Handle(4));
  Layout(0x6300 + 16, "PageDirectoryEntry::nextClusterPageIndex", 0, 2);
  Place(33, "Scheduler", 0x19000, {});         // pristine, in the pristine table
  Place(34, "Scheduler", 0x19100, {}, {}, 2);  // committed, in the committed table
  Place(35, "Scheduler", 0x19200, {}, {}, 2);  // committed, in neither
  Place(36, "Scheduler", 0x19300, {}, {}, 3);  // pristine, in the committed table only
  Place(7, "TextHeapWithoutGenerations", 0x18400, {}, {0, 0, 0, 3, 0, 'b', 0, 't', 0, 'n'}, 2);  // committed, in it
  auto table = [](std::vector<PeerglassUint32> references) {
    std::vector<uint8_t> bytes(4 + 8 * references.size());
    for (size_t i = 0; i < references.size(); ++i) Put(bytes, 4 + 8 * i, references[i]);
    return bytes;
  };
  Place(13, "PristineTable", 0x19400, {{"numEntries", 3}}, table({Handle(9), Handle(33), Handle(8)}));
  Place(14, "PristineTable", 0x19500, {{"numEntries", 3}}, table({Handle(36), Handle(34), Handle(7)}));
  Place(4, "PersistentCluster", 0x18100,
        {{"sourceRoster", 0x6000}, {"shadowRoster", 0x6000}, {"firstPageIndex", 1},
         {"pristineTable", Handle(13)}, {"committedTable", Handle(14)}});
  std::unique_ptr<PeerglassInstance> cluster = Cluster();
  visited.clear();
  returnValue = 1;
  ASSERT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 1, Visit, nullptr), 0);
  // Slot 9 is of generation 0, slot 36 pristine but only in the committed
  // table: both stay, as do the objects in no table.
  const std::vector<PeerglassAddress> expected = {kPage + 8 * 35, kPage + 8 * 36, kPage + 8 * 4, kPage + 8 * 5,
                                                  kPage + 8 * 6,  kPage + 8 * 9,  kPage + 8 * 13, kPage + 8 * 14};
  EXPECT_EQ(visited, expected);
}

namespace {

std::string Hex(PeerglassUint32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
  return text;
}

std::string Padded(const std::string& text, size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

}  // namespace

// The listing's rows against the row format applied to what each object
// is, one print for each row, over objects written in the forms a row can
// take: a class no symbol file knows, a block shorter than its class's
// fixed fields, a name longer than its column, a length wider than its
// column, each generation and a spread of flag letters.
TEST_F(PeerglassClusterTest, EachListingRowIsTheRowFormatOfItsObject) {
  const PeerglassUint32 unknownClass = 0xFFFF0;
  Locator(20, 0x32000000 | unknownClass, 0x19008);
  Word(0x19000, 3 | 0x00400000);  // three units, locked
  Locator(21, 0x12000000 | ClassNumber("Scheduler"), 0x19108);
  Word(0x19100, 1);  // no data
  Place(22, "UnlinkedClassWithInstances", 0x19200, {}, {}, 0, (1u << 28) | (2u << 14) | (1u << 12));
  Place(23, "Scheduler", 0x19400, {}, {1, 2, 3}, 2, 0x1FF3F000);
  Word(0x19400 - 16, 0x0FFFFFFF);  // a length of ten digits
  char column[32];
  std::snprintf(column, sizeof column, "<unknown %lu>", static_cast<unsigned long>(unknownClass));

  std::unique_ptr<PeerglassInstance> cluster = Cluster();
  std::vector<std::string> rows;
  returnValue = 1;
  visited.clear();
  ASSERT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 1, Visit, nullptr), 0);
  for (PeerglassAddress address : visited) {
    PeerglassLocator locator(target.get(), address);
    std::unique_ptr<PeerglassInstance> object(locator.ResolveLocator());
    ASSERT_NE(object, nullptr) << std::hex << address;
    const char* name = object->classRecord().name();
    char unknown[32], length[48], flags[PEERGLASS_FLAGS_BUFFER_SIZE], row[256];
    if (!name) {
      std::snprintf(unknown, sizeof unknown, "<unknown %ld>", static_cast<long>(locator.ClassNumber()));
      name = unknown;
    }
    if (object->FixedFieldsLength() < 0 || object->ExtraDataLength() < 0)
      std::snprintf(length, sizeof length, "%ld", static_cast<long>(object->length()));
    else
      std::snprintf(length, sizeof length, "%ld+%ld", static_cast<long>(object->FixedFieldsLength()),
                    static_cast<long>(object->ExtraDataLength()));
    object->FormatFlags(flags);
    std::snprintf(row, sizeof row, "0x%08lx  0x%08lx  %-22.21s%-9s%-12s%s\n",
                  static_cast<unsigned long>(locator.AsReference()), static_cast<unsigned long>(object->address()),
                  name, length, locator.GenerationText(), flags);
    rows.push_back(row);
  }
  // The hand-written forms, as the format lays them out.
  auto fixedOf = [&](const char* className) {
    return static_cast<PeerglassUint32>(PeerglassClass(target.get(), ClassNumber(className)).fixedFieldsLength());
  };
  const PeerglassUint32 fixed = fixedOf("Scheduler");
  ASSERT_GT(fixed, 0u);
  const std::string wide =
      std::to_string(fixed) + "+" + std::to_string((0x0FFFFFFFu - 2) * 8 - (8 - (fixed + 3) % 8) % 8 - fixed);
  ASSERT_GE(wide.size(), 10u);
  const std::vector<std::string> forms = {
      Hex(Handle(20)) + "  0x00019008  " + Padded(column, 22) + "16       pristine    ------L----$-\n",
      Hex(Handle(21)) + "  0x00019108  Scheduler             0        uncommitted -----------$-\n",
      Hex(Handle(22)) + "  0x00019200  UnlinkedClassWithInst " +
          Padded(std::to_string(fixedOf("UnlinkedClassWithInstances")) + "+0", 9) + "none        F----------sP\n",
      Hex(Handle(23)) + "  0x00019400  Scheduler             " + wide + "committed   FRIENTLHX!O?P\n",
  };
  for (const std::string& form : forms) EXPECT_NE(std::find(rows.begin(), rows.end(), form), rows.end()) << form;

  std::string expected = "Reference   Address     Class                 Length   Generation  Flags\n";
  for (const std::string& row : rows) expected += row;
  expected += std::to_string(rows.size()) + " objects displayed.\n";
  std::unique_ptr<PeerglassInterface> face(PeerglassInterfaceConstruct(target.get()));
  host.printed.clear();
  host.printCalls = 0;
  PeerglassInterfaceDumpCluster(face.get(), Handle(4), 0, nullptr, 0, 0, 0);
  EXPECT_EQ(host.printed, expected);
  EXPECT_EQ(host.printCalls, static_cast<int>(rows.size()) + 2);

  // The filters keep the rows of the objects that pass them all.
  auto rowOf = [&](int slot) {
    for (const std::string& row : rows)
      if (row.rfind(Hex(Handle(slot)), 0) == 0) return row;
    ADD_FAILURE() << slot;
    return std::string();
  };
  struct Filter {
    PeerglassAddress lowest;
    const char* pattern;
    const char* className;
    bool lockedOnly, purgeableOnly;
    std::vector<int> slots;
  } filters[] = {
      {0, nullptr, nullptr, true, false, {20, 23}},
      {0, nullptr, nullptr, false, true, {22, 23}},
      {0, nullptr, nullptr, true, true, {23}},
      {0x19200, nullptr, nullptr, false, false, {22, 23}},
      {0, "Unlinked*", nullptr, false, false, {20, 22}},  // a class without a name is not filtered by name
      {0, nullptr, "Scheduler", false, false, {8, 9, 21, 23}},
      {0x19000, "Sched*", "Scheduler", false, false, {21, 23}},
  };
  for (const Filter& f : filters) {
    SCOPED_TRACE(testing::Message() << std::hex << f.lowest << " " << (f.pattern ? f.pattern : "-") << " "
                                    << (f.className ? f.className : "-") << f.lockedOnly << f.purgeableOnly);
    std::string want = "Reference   Address     Class                 Length   Generation  Flags\n";
    for (int slot : f.slots) want += rowOf(slot);
    want += std::to_string(f.slots.size()) + " objects displayed.\n";
    host.printed.clear();
    const PeerglassUint32 number = f.className ? ClassNumber(f.className) : 0;
    PeerglassInterfaceDumpCluster(face.get(), Handle(4), f.lowest, f.pattern, number, f.lockedOnly, f.purgeableOnly);
    EXPECT_EQ(host.printed, want);
  }
}

// A listing keeps what it worked out for a few hundred classes: past that
// its entries are reused, and a class met again is worked out again.
TEST_F(PeerglassClusterTest, AListingOfMoreClassesThanItKeepsShowsEachRowsOwnClass) {
  constexpr int kPages = 10;
  host.addWindow(kPage + 256, std::vector<uint8_t>(256 * kPages));
  for (int page = 1; page <= kPages; ++page) {
    Word(0x6300 + 16 * page, Handle(4));
    Layout(0x6300 + 16 * page, "PageDirectoryEntry::nextClusterPageIndex", page < kPages ? page + 1 : 0xFFFF, 2);
  }
  Place(4, "PersistentCluster", 0x18100, {{"sourceRoster", 0x6000}, {"shadowRoster", 0x6000}, {"firstPageIndex", 1}});
  Word(0x19000, 3);  // 16 bytes of data at 0x19008
  std::string expected = "Reference   Address     Class                 Length   Generation  Flags\n";
  const int objects = 32 * kPages;
  for (int i = 0; i < objects; ++i) {
    // 300 classes, then the first 20 again.
    PeerglassUint32 number = 0x80000 + 7 * static_cast<PeerglassUint32>(i % 300);
    Locator(32 + i, 0x02000000 | number, 0x19008);
    expected += Hex(Handle(32 + i)) + "  0x00019008  " + Padded("<unknown " + std::to_string(number) + ">", 22) +
                "16       none        -----------$-\n";
  }
  ASSERT_EQ(PeerglassClass(target.get(), 0x80000).name(), nullptr);
  expected += std::to_string(objects) + " objects displayed.\n";
  std::unique_ptr<PeerglassInterface> face(PeerglassInterfaceConstruct(target.get()));
  host.printed.clear();
  PeerglassInterfaceDumpCluster(face.get(), Handle(4), 0, nullptr, 0, 0, 0);
  EXPECT_EQ(host.printed, expected);
}

TEST_F(PeerglassClusterTest, ObjectsAreNamedByTheirOwningClustersDictionary) {
  std::unique_ptr<PeerglassInstance> object(PeerglassTargetDereference(target.get(), Handle(8)));
  ASSERT_NE(object, nullptr);
  PeerglassCluster* owner = object->OwningCluster();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->AsReference(), Handle(4));
  char name[64];
  EXPECT_EQ(PeerglassInstanceName(object.get(), name, sizeof name), 3);
  EXPECT_STREQ(name, "btn");
  EXPECT_EQ(PeerglassInstanceName(object.get(), name, 3), 2);  // cut to the length
  EXPECT_STREQ(name, "bt");
  // Generation 0 has no name; nor has an object the table does not hold.
  std::unique_ptr<PeerglassInstance> young(PeerglassTargetDereference(target.get(), Handle(9)));
  EXPECT_EQ(owner->NameOf(Handle(9), name, sizeof name), 0);
  EXPECT_EQ(PeerglassInstanceName(young.get(), name, sizeof name), 23);
  EXPECT_STREQ(name, "This Object has no name");
  EXPECT_EQ(owner->NameOf(Handle(5), name, sizeof name), 0);
  // The transient cluster is named so.
  host.symbols["transientCluster"] = 0x7000;
  Word(0x7000, Handle(4));
  std::unique_ptr<PeerglassInstance> cluster = Cluster();
  EXPECT_EQ(PeerglassInstanceName(cluster.get(), name, sizeof name), 19);
  EXPECT_STREQ(name, "[transient cluster]");
}

// The booted system's main heap and system cluster.
class PeerglassBootedHeapTest : public ::testing::Test {
 protected:
  virtual const char* ImagePath() const { return PEERGLASS_HEAP_IMAGE; }
  void SetUp() override {
    PeerglassContext::process().reset();
    std::string error;
    ASSERT_TRUE(ReadHeapImageFile(ImagePath(), image, error)) << error;
    host.Serve(image);
    ASSERT_TRUE(host.ServeLayoutTable(PEERGLASS_LAYOUT_TABLE));
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
    ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
  }
  PeerglassUint32 Read(PeerglassAddress address, PeerglassUint32 length = 4) {
    PeerglassUint32 value = 0;
    EXPECT_EQ(target->ReadUnsigned(address, length, &value), 0) << std::hex << address;
    return value;
  }
  PeerglassUint32 Global(const char* name) { return Read(image.symbols.at(name)); }
  PeerglassUint32 Offset(const char* name) { return host.expressions.at(std::string("&") + name); }

  PeerglassHeapImage image;
  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
};

TEST_F(PeerglassBootedHeapTest, TheMainHeapsBlocksFillItsSpanAndItsSubheapsTheirs) {
  PeerglassAddress heapRecord = Read(Global("mainRAMVolumeRoster") + Offset("VolumeRoster::heap"));
  PeerglassAddress first = Read(heapRecord + Offset("RAMHeap::firstBlock"));
  PeerglassAddress end = Read(heapRecord + Offset("RAMHeap::heapEnd"));
  std::unique_ptr<PeerglassHeap> heap(PeerglassHeapConstruct(target.get(), 0));
  std::set<PeerglassAddress> blocks;
  uint64_t sum = 0;
  PeerglassAddress last = 0;
  for (PeerglassAddress b = PeerglassHeapGetNextBlock(heap.get(), 0, 0); b; b = PeerglassHeapGetNextBlock(heap.get(), b, 0)) {
    EXPECT_TRUE(blocks.insert(b).second);
    sum += PeerglassHeapGetBlockLength(heap.get(), b);
    last = b;
  }
  EXPECT_EQ(*blocks.begin(), first);
  EXPECT_EQ(sum, end - first);
  EXPECT_EQ(last + PeerglassHeapGetBlockLength(heap.get(), last), end);
  // Entering subheaps: each subheap block, its inner blocks filling it to
  // its end mark, then the block after it.
  std::unique_ptr<PeerglassHeap> entering(PeerglassHeapConstruct(target.get(), 0));
  PeerglassUint32 record = host.expressions.at("sizeof(Subheap)");
  int subheaps = 0;
  PeerglassAddress subheapStart = 0, subheapEnd = 0;
  uint64_t inner = 0;
  for (PeerglassAddress b = PeerglassHeapGetNextBlock(entering.get(), 0, 1); b;
       b = PeerglassHeapGetNextBlock(entering.get(), b, 1)) {
    if (subheapEnd && b >= subheapEnd - 8) {
      // Past the end mark: the inner blocks, the record and the mark
      // filled the subheap.
      EXPECT_EQ(b, subheapEnd);
      EXPECT_EQ(inner + record + 8, subheapEnd - subheapStart);
      subheapEnd = 0;
    }
    if (PeerglassHeapIsSubheap(entering.get(), b)) {
      ASSERT_TRUE(blocks.count(b));
      ++subheaps;
      subheapStart = b;
      subheapEnd = b + PeerglassHeapGetBlockLength(entering.get(), b);
      inner = 0;
      continue;
    }
    EXPECT_EQ(blocks.count(b), subheapEnd ? 0u : 1u) << std::hex << b;
    if (subheapEnd) inner += PeerglassHeapGetBlockLength(entering.get(), b);
  }
  EXPECT_GE(subheaps, 1);
}

int countedLocators = 0;
int CountLocator(PeerglassLocator* locator, void* owners) {
  ++countedLocators;
  static_cast<std::vector<PeerglassAddress>*>(owners)->push_back(PeerglassLocatorAddress(locator));
  return 1;
}

// The same system booted plain and with a storage card mounted, whose
// volume's heap holds locator pages of its own. The system cluster lives
// in ROM with its shadow in main RAM: its source roster is a ROM roster,
// which has no RAM heap and so no locator pages to walk.
class PeerglassBootedImagesTest : public PeerglassBootedHeapTest, public ::testing::WithParamInterface<const char*> {
 protected:
  const char* ImagePath() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(PlainAndWithACard, PeerglassBootedImagesTest,
                         ::testing::Values(PEERGLASS_HEAP_IMAGE, PEERGLASS_CARD_HEAP_IMAGE));

TEST_P(PeerglassBootedImagesTest, TheSystemClusterOwnsTheLocatorsItsPagesHold) {
  PeerglassUint32 reference = Global("systemCluster");
  std::unique_ptr<PeerglassInstance> cluster(PeerglassTargetDereference(target.get(), reference));
  ASSERT_NE(PeerglassInstanceAsCluster(cluster.get()), nullptr);
  std::vector<PeerglassAddress> seen;
  countedLocators = 0;
  ASSERT_EQ(PeerglassClusterEachLocator(PeerglassInstanceAsCluster(cluster.get()), 0, CountLocator, &seen), 0);
  EXPECT_EQ(std::set<PeerglassAddress>(seen.begin(), seen.end()).size(), seen.size());
  // Every page of the directory whose entry names the system cluster, read
  // here from the directory itself rather than from the cluster's chain.
  PeerglassAddress heapRecord = Read(Global("mainRAMVolumeRoster") + Offset("VolumeRoster::heap"));
  PeerglassAddress directory = Read(heapRecord + Offset("Heap::pageDirectory"));
  PeerglassAddress page0 = Read(directory + Offset("LocatorPageDirectory::locatorPageArray"));
  PeerglassAddress entries = Read(Read(directory + Offset("LocatorPageDirectory::pageDirectoryArray")));
  PeerglassUint32 pages = Read(directory + 12);
  size_t expected = 0;
  for (PeerglassUint32 page = 0; page < pages; ++page) {
    if (Read(entries + 16 * page) != reference) continue;
    for (int i = 0; i < 32; ++i) {
      PeerglassUint32 flags = Read(page0 + 256 * page + 8 * i);
      PeerglassUint32 kind = flags >> 24 & 7;
      if (kind == 0 || kind == 4 || kind == 1 || kind == 5 || (flags & 0xFFFFF) == 0) continue;
      ++expected;
    }
  }
  EXPECT_GT(expected, 100u);
  EXPECT_EQ(seen.size(), expected);
  // Each object resolved from them names the system cluster as its owner.
  int checked = 0;
  for (PeerglassAddress locator : seen) {
    std::unique_ptr<PeerglassInstance> object(PeerglassTargetDereference(target.get(), locator + 4));
    if (!object) continue;
    PeerglassCluster* owner = object->OwningCluster();
    ASSERT_NE(owner, nullptr) << std::hex << locator;
    EXPECT_EQ(owner->AsReference(), reference);
    ++checked;
  }
  EXPECT_GT(checked, 100);
  // Names: the system cluster's own, the transient cluster's, and an object
  // its static dictionary names.
  char name[100];
  EXPECT_GT(PeerglassInstanceName(cluster.get(), name, sizeof name), 0);
  EXPECT_STREQ(name, "System");
  std::unique_ptr<PeerglassInstance> transient(PeerglassTargetDereference(target.get(), Global("transientCluster")));
  PeerglassInstanceName(transient.get(), name, sizeof name);
  EXPECT_STREQ(name, "[transient cluster]");
  int named = 0;
  for (PeerglassAddress locator : seen) {
    if (PeerglassInstanceAsCluster(cluster.get())->NameOf(locator + 4, name, sizeof name) > 0) ++named;
  }
  EXPECT_GE(named, 1);
}

}  // namespace

namespace {

// A code package cluster in slot 14 (its name in its extra data), its code
// buffer in slot 15 and its code handler in slot 16, listed in the package
// list of slot 17; the system cluster is the package's, the transient one
// the persistent cluster of slot 4.
class PeerglassPackageTest : public PeerglassClusterTest {
 protected:
  void SetUp() override {
    PeerglassClusterTest::SetUp();
    classBase = target->symbolFiles().system().classes.last + 100;
    PlacePackageCluster(Handle(20));
    Place(15, "ByteList", 0x18C00, {}, std::vector<uint8_t>(0x40));
    std::vector<uint8_t> list(8);
    Put(list, 0, 13u << 24 | 1);
    Put(list, 4, Handle(14));
    Place(17, "ObjectList", 0x18E00, {}, list, 3, 0x00100000);
    host.addWindow(0x7100, std::vector<uint8_t>(12));
    host.symbols["systemCluster"] = 0x7100;
    host.symbols["transientCluster"] = 0x7104;
    host.symbols["gAllPackagesList"] = 0x7108;
    Word(0x7100, Handle(14));
    Word(0x7104, Handle(4));
    Word(0x7108, Handle(17));
  }
  // The package's code cluster in slot 14, its objects' locators from the
  // one given.
  void PlacePackageCluster(PeerglassUint32 firstCompiledLocator) {
    std::vector<uint8_t> name = {'P', 'e', 'e', 'r', 'g', 'l', 'a', 's', 's', 'P', 'a', 'c', 'k', 'a', 'g', 'e', 0, 0, 0, 0};
    Place(14, "CodePackageCluster", 0x18A00,
          {{"classBase1", classBase}, {"classCount", 3}, {"operationBase1", 0x9000}, {"operationCount", 2},
           {"classOperationCount", 0}, {"intrinsicCount", 0}, {"codeBaseAddress1", 0x500000},
           {"codeBuffer", Handle(15)}, {"codeHandler", Handle(16)}, {"firstCompiledLocator", firstCompiledLocator}},
          name);
  }
  // Page 1 is the package's, its locators from slot 34, the page's third:
  // the package's first compiled locator.
  PeerglassUint32 GivePageOneToThePackage() {
    host.addWindow(kPage + 256, std::vector<uint8_t>(256));
    const PeerglassUint32 entrySize = host.expressions.at("sizeof(PageDirectoryEntry)");
    Word(0x6300 + entrySize, Handle(14));
    Layout(0x6300 + entrySize, "PageDirectoryEntry::nextClusterPageIndex", 0xFFFF, 2);
    PlacePackageCluster(Handle(34));
    return Handle(34);
  }
  PeerglassUint32 classBase = 0;
};

const char* const kPackageFile = PEERGLASS_LINKED_PACKAGE_FILE;

TEST_F(PeerglassPackageTest, APackagesFileTakesItsNumbersAndCodeFromItsCluster) {
  ASSERT_EQ(PeerglassTargetLoadPackageXFile(target.get(), kPackageFile, Handle(14)), 0);
  char name[PEERGLASS_TEXT_BUFFER_SIZE], package[PEERGLASS_TEXT_BUFFER_SIZE];
  ASSERT_EQ(PeerglassTargetClassNameFromNumber(target.get(), classBase, name, package), 0);
  EXPECT_STREQ(name, "PeerglassPackageThing");
  EXPECT_STREQ(package, "PeerglassPackage");
  for (PeerglassUint32 n = classBase; n < classBase + 3; ++n) {
    ASSERT_EQ(PeerglassTargetClassNameFromNumber(target.get(), n, name, nullptr), 0);
    EXPECT_EQ(PeerglassTargetClassNumberFromName(target.get(), name, nullptr), n);
  }
  EXPECT_EQ(PeerglassTargetClassNameFromNumber(target.get(), classBase + 3, name, nullptr), -1);
  const PeerglassSymbolFile& entry = *target->symbolFiles().packages().front();
  EXPECT_EQ(entry.operations.first, 0x9000u);
  EXPECT_EQ(entry.operations.last, 0x9001u);
  EXPECT_EQ(entry.classOperations.last, 0u);
  EXPECT_EQ(entry.labels.codeLow, 0x500000u);
  EXPECT_EQ(entry.labels.codeHigh, 0x500040u);
  // The code handler, of the package's own class, holds its globals.
  Place(16, "PeerglassPackageCode", 0x18D00, {{"globals", 0x600000}});
  EXPECT_EQ(PeerglassTargetPackageGlobalStart(target.get(), Handle(14)), 0x600000u);
  EXPECT_EQ(PeerglassTargetPackageGlobalStart(target.get(), Handle(4)), 0u);  // no code handler
  // Loading again keeps one entry; a cluster with no classes or that is no
  // code package cluster loads nothing; an unreadable cluster fails.
  ASSERT_EQ(PeerglassTargetLoadPackageXFile(target.get(), kPackageFile, Handle(14)), 0);
  EXPECT_EQ(target->symbolFiles().packages().size(), 1u);
  EXPECT_EQ(PeerglassTargetLoadPackageXFile(target.get(), PEERGLASS_OBJECTS_FILE, Handle(4)), 0);
  EXPECT_EQ(target->symbolFiles().packages().size(), 1u);
  EXPECT_EQ(PeerglassTargetLoadPackageXFile(target.get(), PEERGLASS_OBJECTS_FILE, 0x7FFF0004), -1);
  EXPECT_EQ(target->symbolFiles().packages().size(), 1u);
  Place(14, "CodePackageCluster", 0x18A00, {{"classCount", 0}});
  PeerglassTargetRemovePackageXFile(target.get(), Handle(14));
  EXPECT_EQ(PeerglassTargetLoadPackageXFile(target.get(), kPackageFile, Handle(14)), 0);
  EXPECT_TRUE(target->symbolFiles().packages().empty());
}

// A package's objects are numbered from its first compiled locator F, the
// n-th at F + 8 x (n - 1); a reference is told the package's when the
// cluster owning its locator page is the package's cluster, and the
// system's otherwise. (By name the package's "Main.contents" is the
// system's, whose file is searched first.) Page 1 is the package's here,
// its locators from slot 34, the page's third.
TEST_F(PeerglassPackageTest, APackagesObjectsLieFromItsFirstCompiledLocatorOnPagesItsClusterOwns) {
  const PeerglassUint32 entrySize = host.expressions.at("sizeof(PageDirectoryEntry)");
  const PeerglassUint32 first = GivePageOneToThePackage();
  ASSERT_EQ(PeerglassTargetLoadPackageXFile(target.get(), kPackageFile, Handle(14)), 0);
  Segment& segment = *target->symbolFiles().packages().front()->getSegment();
  int named = 0;
  ListIterator<ObjectDescriptor*> each(segment.objects);
  while (!each.atEnd()) {
    ObjectDescriptor* item = each.next();
    if (!item || !item->getName() || item->getNumber() == 0) continue;
    SCOPED_TRACE(item->getName());
    const PeerglassUint32 reference = first + 8 * (item->getNumber() - 1);
    char name[PEERGLASS_TEXT_BUFFER_SIZE] = "", className[PEERGLASS_TEXT_BUFFER_SIZE] = "";
    ASSERT_EQ(PeerglassTargetObjectName(target.get(), reference, name, className), 0);
    EXPECT_STREQ(name, item->getName());
    EXPECT_STREQ(className, item->className());
    // Off the package's locators: below its first one, or not on a locator's
    // second word.
    EXPECT_EQ(PeerglassTargetObjectName(target.get(), first - 8, name, nullptr), -1);
    EXPECT_EQ(PeerglassTargetObjectName(target.get(), reference + 4, name, nullptr), -1);
    // Once the page is another cluster's, the same reference is read as a
    // system locator, which this image cannot number (it has no system
    // locator base): no name.
    Word(0x6300 + entrySize, Handle(4));
    char other[PEERGLASS_TEXT_BUFFER_SIZE] = "untouched";
    EXPECT_EQ(PeerglassTargetObjectName(target.get(), reference, other, nullptr), -1);
    EXPECT_STREQ(other, "untouched");
    Word(0x6300 + entrySize, Handle(14));
    ++named;
  }
  EXPECT_GE(named, 1);
}

// Both symbol files name an object "Main.contents". A plain name finds the
// system's, whose file is searched first; an expression that names its
// package between angle brackets finds that package's object, and a
// package that has no such object gives none.
TEST_F(PeerglassPackageTest, AnExpressionNamingAPackageFindsThatPackagesObjectOnly) {
  const PeerglassUint32 first = GivePageOneToThePackage();
  // The system's locators from 0x3000.
  host.addWindow(0x7200, std::vector<uint8_t>(4));
  Word(0x7200, 0x3000);
  host.symbols["systemRAMLocators"] = 0x7200;
  host.expressions["&_volumeROMLocators"] = 0x40000;
  host.expressions["&_systemROMLocators"] = 0x40000;
  ASSERT_EQ(PeerglassTargetLoadPackageXFile(target.get(), kPackageFile, Handle(14)), 0);
  auto numberIn = [](Segment& segment, const char* name) -> PeerglassUint32 {
    ListIterator<ObjectDescriptor*> each(segment.objects);
    while (!each.atEnd())
      if (ObjectDescriptor* item = each.next(); item && item->getName() && !std::strcmp(item->getName(), name))
        return item->getNumber();
    return 0;
  };
  const PeerglassUint32 packageNumber = numberIn(*target->symbolFiles().packages().front()->getSegment(), "Main.contents");
  const PeerglassUint32 systemNumber = numberIn(*target->symbolFiles().system().getSegment(), "Main.contents");
  ASSERT_NE(packageNumber, 0u);
  ASSERT_NE(systemNumber, 0u);
  const PeerglassUint32 packages = first + 8 * (packageNumber - 1), systems = 0x3000 + 8 * systemNumber + 4;

  std::unique_ptr<PeerglassInterface> interface(PeerglassInterfaceConstruct(target.get()));
  struct Case {
    const char* text;
    int result;
    PeerglassUint32 value;
  } cases[] = {
      {"Main.contents", 0, systems},
      {"contents", 0, systems},
      {"<System>.Main.contents", 0, systems},
      {"<PeerglassPackage>.Main.contents", 0, packages},
      {"<PeerglassPackage>.contents", -1, 0},
      {"<NoSuchPackage>.Main.contents", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PeerglassUint32 value = 0;
    EXPECT_EQ(PeerglassInterfaceEvaluateExpression(interface.get(), c.text, &value), c.result);
    if (c.result == 0) {
      EXPECT_EQ(value, c.value);
    }
  }
  // The target's query by name alone keeps its order: the system's first.
  char package[PEERGLASS_TEXT_BUFFER_SIZE] = "";
  EXPECT_EQ(PeerglassTargetReferenceOfObject(target.get(), "Main.contents", package), systems);
  char name[PEERGLASS_TEXT_BUFFER_SIZE] = "";
  ASSERT_EQ(PeerglassTargetObjectName(target.get(), packages, name, nullptr), 0);
  EXPECT_STREQ(name, "Main.contents");
}

std::vector<PeerglassUint32> clustersSeen;
int SeeCluster(PeerglassCluster* cluster, void* answer) {
  clustersSeen.push_back(cluster->AsReference());
  return *static_cast<int*>(answer);
}

TEST_F(PeerglassPackageTest, TheClustersAreTheRootsThenThePackageList) {
  int answer = 1;
  clustersSeen.clear();
  EXPECT_EQ(PeerglassTargetEachCluster(target.get(), SeeCluster, &answer), 0);
  EXPECT_EQ(clustersSeen, (std::vector<PeerglassUint32>{Handle(14), Handle(4), Handle(14)}));
  answer = 0;
  clustersSeen.clear();
  EXPECT_EQ(PeerglassTargetEachCluster(target.get(), SeeCluster, &answer), 0);
  EXPECT_EQ(clustersSeen, (std::vector<PeerglassUint32>{Handle(14)}));
  EXPECT_EQ(PeerglassTargetEachCluster(target.get(), nullptr, nullptr), 0);
  EXPECT_EQ(host.printed,
            "0x00001074    PeerglassPackage\n0x00001024    [transient cluster]\n0x00001074    PeerglassPackage\n");
  PeerglassUint32 reference = 1, codeBase = 1;
  EXPECT_EQ(PeerglassTargetGetPackageReferences(target.get(), "PeerglassPackage", &reference, &codeBase), 0);
  EXPECT_EQ(reference, Handle(14));
  EXPECT_EQ(codeBase, 0x500000u);
  EXPECT_EQ(PeerglassTargetGetPackageReferences(target.get(), "PeerglassPackag", &reference, &codeBase), -1);
  EXPECT_EQ(reference, 0u);
  EXPECT_EQ(PeerglassTargetGetPackageReferences(target.get(), nullptr, &reference, &codeBase), -1);
  // A package list of integers is none; nor is a missing root.
  std::vector<uint8_t> integers(8);
  Put(integers, 0, 4u << 24 | 1);
  Place(17, "ObjectList", 0x18E00, {}, integers, 3, 0x00100000);
  EXPECT_EQ(PeerglassTargetEachCluster(target.get(), nullptr, nullptr), -1);
  EXPECT_EQ(PeerglassTargetGetPackageReferences(target.get(), "PeerglassPackage", &reference, &codeBase), -1);
  host.symbols.erase("transientCluster");
  EXPECT_EQ(PeerglassTargetEachCluster(target.get(), SeeCluster, &answer), -1);
}

TEST_F(PeerglassBootedHeapTest, TheBootedSystemsClustersAreItsTwoRoots) {
  int answer = 0;
  clustersSeen.clear();
  EXPECT_EQ(PeerglassTargetEachCluster(target.get(), SeeCluster, &answer), 0);
  EXPECT_EQ(clustersSeen, (std::vector<PeerglassUint32>{Global("systemCluster")}));
  // The booted system has no package installed: its package list is an
  // object without extra data, an empty list.
  EXPECT_EQ(PeerglassTargetEachCluster(target.get(), nullptr, nullptr), 0);
  char expected[128];
  std::snprintf(expected, sizeof expected, "0x%08lx    System\n0x%08lx    [transient cluster]\n",
                static_cast<unsigned long>(Global("systemCluster")), static_cast<unsigned long>(Global("transientCluster")));
  EXPECT_EQ(host.printed, expected);
  // A stop request ends the listing before its next cluster.
  host.printed.clear();
  host.stopAnswer = true;
  EXPECT_EQ(PeerglassTargetEachCluster(target.get(), nullptr, nullptr), 0);
  EXPECT_EQ(host.printed, "");
}

}  // namespace

namespace {

// Clique tables written by hand: the table in slot 21, its hash entries in
// slot 22, its clique name table in slot 23 (the names "Thing" at 0 and
// "Code" at 6).
class PeerglassPackageTableTest : public PeerglassPackageTest {
 protected:
  std::string Dump(PeerglassUint32 reference) {
    host.printed.clear();
    std::unique_ptr<PeerglassDereference> d(PeerglassDereferenceConstruct(target.get(), reference));
    EXPECT_EQ(PeerglassDereferenceOrvikDump(d.get(), 0), 1);
    return host.printed;
  }
  // The table of the class over hash entries of the class, stride and
  // entry count, with the entries' bytes.
  void Table(const char* tableClass, const char* entriesClass, PeerglassUint32 stride, PeerglassUint32 count,
             std::vector<uint8_t> entries) {
    std::vector<uint8_t> list(4);
    Put(list, 0, count);
    list.insert(list.end(), entries.begin(), entries.end());
    std::map<std::string, PeerglassUint32> fields;
    if (std::string(entriesClass) == "DataList") fields["stride"] = stride;
    Place(22, entriesClass, 0x19000, fields, list, 3, 0x00100000);
    Place(23, "CliqueNameTable", 0x18F00, {}, {5, 'T', 'h', 'i', 'n', 'g', 4, 'C', 'o', 'd', 'e', 0});
    Place(21, tableClass, 0x19800, {{"hashEntries", Handle(22)}, {"cliqueNameTable", Handle(23)}});
  }
  std::string Title(const char* title) {
    std::unique_ptr<PeerglassInstance> table(PeerglassTargetDereference(target.get(), Handle(21)));
    return " " + std::string(PeerglassInstanceMaxFieldNameLength(table.get()) + 1, '-') + " " + title + ":\n";
  }
};

std::vector<uint8_t> Entries(std::initializer_list<PeerglassUint32> words) {
  std::vector<uint8_t> bytes(4 * words.size());
  size_t at = 0;
  for (PeerglassUint32 word : words) Put(bytes, 4 * at++, word);
  return bytes;
}

TEST_F(PeerglassPackageTableTest, AnExportTableIsPrintedSortedByKindComponentAndAddress) {
  Table("PackageExportTable", "PackageExportHashEntries", 16, 4,
        Entries({0, 2u << 24 | 0, 3, 100,             // the class Thing, three classes from 100
                 0, 1u << 24 | 6, 1, 0x2000,          // the reference Code
                 0x80000000, 2u << 24 | 0, 1, 1,      // a removed entry
                 0, 2u << 24 | 99, 0, 5}));           // a name past the name list
  std::unique_ptr<PeerglassInstance> hash(PeerglassTargetDereference(target.get(), Handle(22)));
  PeerglassAddress entries = PeerglassInstanceExtraDataAddress(hash.get()) + 4;
  char lines[3][128];
  std::snprintf(lines[0], sizeof lines[0], "0x%.8X:  reference  {0x00002000            } <=> [    0       ]  \"Code\"\n",
                entries + 16);
  std::snprintf(lines[1], sizeof lines[1], "0x%.8X:      class  {                      } <=> [            ]  ????\n",
                entries + 48);
  std::snprintf(lines[2], sizeof lines[2], "0x%.8X:      class  {       100..       102} <=> [    0..    2]  \"Thing\"\n",
                entries);
  EXPECT_EQ(Dump(Handle(21)), Title("PackageExportTable contents") +
                                  "hash entry:  kind        component numbers       <=> clique indices  clique name\n" +
                                  lines[0] + lines[1] + lines[2]);
  // The clique name table itself lists its names.
  std::unique_ptr<PeerglassInstance> names(PeerglassTargetDereference(target.get(), Handle(23)));
  EXPECT_EQ(Dump(Handle(23)), " " + std::string(PeerglassInstanceMaxFieldNameLength(names.get()) + 1, '-') +
                                  " CliqueNameTable names:\noffset: name\n     0: \"Thing\"\n     6: \"Code\"\n    "
                                  "11: \"\"\n");
  // Other objects print nothing; a null dereference gives 0.
  EXPECT_EQ(Dump(Handle(22)), "");
  EXPECT_EQ(PeerglassDereferenceOrvikDump(nullptr, 0), 0);
}

TEST_F(PeerglassPackageTableTest, DamagedAndEdgeTablesPrintTheirMessages) {
  const std::string columns = "hash entry:  kind      clique name\n";
  struct Case {
    const char* what;
    PeerglassUint32 stride;
    PeerglassUint32 count;
    std::vector<uint8_t> entries;
    std::string after;  // what follows the title and the column line
  } cases[] = {
      {"no entries", 8, 0, {}, ""},
      {"a size mismatch", 12, 3, std::vector<uint8_t>(40), "Hash table element size mismatch: 3*12!=40\n"},
      {"a bad stride", 6, 2, std::vector<uint8_t>(12), "Bad entry stride 6\n"},
      {"too many entries", 8, 10001, std::vector<uint8_t>(8), "10001 elements in the clique table seems too many\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table("CliqueTable", "DataList", c.stride, c.count, c.entries);
    EXPECT_EQ(Dump(Handle(21)), Title("CliqueTable contents") + columns + c.after);
  }
  // A RAM import entry without components: one line, both ranges empty.
  std::vector<uint8_t> ram = Entries({0, 3u << 24 | 6, 7, 0, 0, 0, 0, 0, 0});
  Table("RAMVolumeImportTable", "DataList", 36, 1, ram);
  std::unique_ptr<PeerglassInstance> hash(PeerglassTargetDereference(target.get(), Handle(22)));
  char line[128];
  std::snprintf(line, sizeof line, "0x%.8X:  operation  {                      } <=> [            ]  \"Code\"\n",
                PeerglassInstanceExtraDataAddress(hash.get()) + 4);
  EXPECT_EQ(Dump(Handle(21)), Title("RAMVolumeImportTable contents") +
                                  "hash entry:  kind        component numbers       <=> clique indices  clique name\n" +
                                  line);
  // The same entry in a table whose stride is too short for its words.
  Table("RAMVolumeImportTable", "DataList", 16, 1, std::vector<uint8_t>(ram.begin(), ram.begin() + 16));
  std::snprintf(line, sizeof line, "Error reading entry at %.8X\n", PeerglassInstanceExtraDataAddress(hash.get()) + 4);
  EXPECT_EQ(Dump(Handle(21)), Title("RAMVolumeImportTable contents") +
                                  "hash entry:  kind        component numbers       <=> clique indices  clique name\n" +
                                  line);
}

}  // namespace

