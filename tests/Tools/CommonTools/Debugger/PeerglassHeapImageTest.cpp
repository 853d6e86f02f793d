// The heap image: its byte format (against bytes written by hand, round
// trips, and damaged files), and the linked system booted and saved as one,
// served by the tests' host as a big-endian target (kind 1) under the
// system's own symbol file.
#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"

namespace {

// A small image and its bytes, written out by hand.
PeerglassHeapImage SmallImage() {
  PeerglassHeapImage image;
  image.symbols["gA"] = 0x7FFF0000;
  image.expressions["&_b"] = 0x40000100;
  image.windows[0x1000] = {0xAA, 0xBB, 0xCC};
  image.windows[0x2000] = {0x01};
  return image;
}

const std::vector<uint8_t> kSmallImageBytes = {
    'P', 'G', 'H', 'E', 'A', 'P', 'I', 'M',  // the format's name
    0x00, 0x01, 'B', 0x00,                   // version 1, big-endian
    0x00, 0x00, 0x00, 0x01,                  // one symbol
    0x00, 0x00, 0x00, 0x01,                  // one expression
    0x00, 0x00, 0x00, 0x02,                  // two windows
    0x00, 0x02, 'g', 'A', 0x7F, 0xFF, 0x00, 0x00,
    0x00, 0x03, '&', '_', 'b', 0x40, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x03, 0xAA, 0xBB, 0xCC,
    0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01,
};

bool SameImage(const PeerglassHeapImage& a, const PeerglassHeapImage& b) {
  return a.bigEndian == b.bigEndian && a.symbols == b.symbols && a.expressions == b.expressions &&
         a.windows == b.windows;
}

TEST(PeerglassHeapImageFormatTest, AnImageIsWrittenAsTheBytesByHandAndReadBack) {
  EXPECT_EQ(SmallImage().Encode(), kSmallImageBytes);
  PeerglassHeapImage read;
  std::string error;
  ASSERT_TRUE(PeerglassHeapImage::Decode(kSmallImageBytes, read, error)) << error;
  EXPECT_TRUE(SameImage(read, SmallImage()));

  PeerglassHeapImage little = SmallImage();
  little.bigEndian = false;
  little.windows[0xFFFFFFFF] = {7};  // the last byte of the space
  ASSERT_TRUE(PeerglassHeapImage::Decode(little.Encode(), read, error)) << error;
  EXPECT_TRUE(SameImage(read, little));
  PeerglassHeapImage empty;
  ASSERT_TRUE(PeerglassHeapImage::Decode(empty.Encode(), read, error)) << error;
  EXPECT_TRUE(SameImage(read, empty));
}

TEST(PeerglassHeapImageFormatTest, ADamagedImageIsRefusedSayingWhy) {
  auto changed = [](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> damaged = kSmallImageBytes;
    for (size_t i = 0; i < bytes.size(); ++i) damaged[at + i] = bytes[i];
    return damaged;
  };
  auto cut = [](size_t length) { return std::vector<uint8_t>(kSmallImageBytes.begin(), kSmallImageBytes.begin() + length); };
  std::vector<uint8_t> trailing = kSmallImageBytes;
  trailing.push_back(0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "not a heap image"},
      {"another name", changed(0, {'X'}), "not a heap image"},
      {"cut in the header", cut(20), "the heap image is cut short in its header"},
      {"version 2", changed(9, {2}), "the heap image is of another version or byte order"},
      {"no byte order", changed(10, {'X'}), "the heap image is of another version or byte order"},
      {"cut in a name", cut(27), "the heap image is cut short in its names"},
      {"a name longer than the file", changed(24, {0xFF, 0xFF}), "the heap image is cut short in its names"},
      {"cut in a window", cut(50), "the heap image is cut short in its windows"},
      {"a window longer than the file", changed(45, {0x7F}), "the heap image is cut short in its windows"},
      {"overlapping windows", changed(54, {0x10, 0x02}), "two windows of the heap image overlap"},
      {"a window past the address space", changed(41, {0xFF, 0xFF, 0xFF, 0xFF}),
       "a window of the heap image is empty or passes the end of the address space"},
      {"more windows than the file holds", changed(20, {0x00, 0x00, 0x00, 0x03}),
       "the heap image is cut short in its windows"},
      {"a byte after the last window", trailing, "the heap image has bytes after its last window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PeerglassHeapImage read = SmallImage();
    std::string error;
    EXPECT_FALSE(PeerglassHeapImage::Decode(c.bytes, read, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(SameImage(read, PeerglassHeapImage()));
  }
  // One name given twice.
  std::vector<uint8_t> twice = {'P', 'G', 'H', 'E', 'A', 'P', 'I', 'M', 0, 1, 'B', 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 2, 'g', 'A', 0, 0, 0, 1, 0, 2, 'g', 'A', 0, 0, 0, 2};
  PeerglassHeapImage read;
  std::string error;
  EXPECT_FALSE(PeerglassHeapImage::Decode(twice, read, error));
  EXPECT_EQ(error, "the heap image has an empty name or one given twice");
  twice[15] = 1;
  twice.resize(32);
  EXPECT_TRUE(PeerglassHeapImage::Decode(twice, read, error)) << error;
  PeerglassHeapImage missing;
  EXPECT_FALSE(ReadHeapImageFile("no such heap image", missing, error));
  EXPECT_EQ(error, "cannot read no such heap image");
}

// The tests' host over the saved system.
class PeerglassBootedSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerglassContext::process().reset();
    std::string error;
    ASSERT_TRUE(ReadHeapImageFile(PEERGLASS_HEAP_IMAGE, image, error)) << error;
    ASSERT_TRUE(image.bigEndian);
    host.Serve(image);
    // The layout table the build writes from the system's record views.
    ASSERT_TRUE(host.ServeLayoutTable(PEERGLASS_LAYOUT_TABLE));
    ASSERT_GT(host.expressions.size(), 20u);
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
    ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
  }
  Segment& SystemSegment() { return *target->symbolFiles().system().getSegment(); }
  PeerglassUint32 Word(PeerglassAddress address) {
    PeerglassUint32 value = 0;
    EXPECT_EQ(target->ReadUnsigned(address, 4, &value), 0) << std::hex << address;
    return value;
  }

  PeerglassHeapImage image;
  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
};

TEST_F(PeerglassBootedSystemTest, EveryIndexicalNamesAnIndirectLocatorThatNamesItBack) {
  int named = 0;
  ListIterator<IndexicalDescriptor*> each(SystemSegment().indexicals);
  while (!each.atEnd()) {
    IndexicalDescriptor* item = each.next();
    if (!item || !item->getName()) continue;
    char package[PEERGLASS_TEXT_BUFFER_SIZE] = "";
    PeerglassUint32 reference = PeerglassTargetReferenceOfIndexical(target.get(), item->getName(), package);
    ASSERT_NE(reference, 0u) << item->getName();
    EXPECT_STREQ(package, "System");
    EXPECT_EQ(Word(reference - 4) >> 24 & 7, 1u) << item->getName() << ": an indirect locator";
    char name[PEERGLASS_TEXT_BUFFER_SIZE] = "", nameOfPackage[PEERGLASS_TEXT_BUFFER_SIZE] = "";
    ASSERT_EQ(PeerglassTargetIndexicalName(target.get(), reference, name, nameOfPackage), 0) << item->getName();
    EXPECT_STREQ(name, item->getName());
    EXPECT_STREQ(nameOfPackage, "System");
    ++named;
  }
  EXPECT_GT(named, 10);
  EXPECT_EQ(PeerglassTargetReferenceOfIndexical(target.get(), "iNoSuchIndexical", nullptr), 0u);
  EXPECT_EQ(PeerglassTargetReferenceOfIndexical(target.get(), "", nullptr), 0u);
}

TEST_F(PeerglassBootedSystemTest, ANamedObjectsLocatorHoldsItsClassAndNamesItBack) {
  int named = 0;
  ListIterator<ObjectDescriptor*> each(SystemSegment().objects);
  while (!each.atEnd()) {
    ObjectDescriptor* item = each.next();
    if (!item || !item->getName() || std::strncmp(item->getName(), "Main.", 5) != 0 || !item->objectClass) continue;
    const char* shortName = item->getName() + 5;
    char package[PEERGLASS_TEXT_BUFFER_SIZE] = "";
    PeerglassUint32 reference = PeerglassTargetReferenceOfObject(target.get(), shortName, package);
    ASSERT_NE(reference, 0u) << shortName;
    EXPECT_EQ(PeerglassTargetReferenceOfObject(target.get(), item->getName(), nullptr), reference);
    // The locator in the saved memory carries the class the symbol file
    // gives the object.
    PeerglassUint32 classNumber = PeerglassTargetClassNumberFromName(target.get(), item->className(), nullptr);
    PeerglassUint32 flagsAndClass = Word(reference - 4);
    PeerglassUint32 kind = flagsAndClass >> 24 & 7;
    if (kind == 2 || kind == 3) {
      EXPECT_EQ(flagsAndClass & 0xFFFFF, classNumber) << shortName;
    }
    char name[PEERGLASS_TEXT_BUFFER_SIZE] = "", className[PEERGLASS_TEXT_BUFFER_SIZE] = "";
    ASSERT_EQ(PeerglassTargetObjectName(target.get(), reference, name, className), 0) << shortName;
    EXPECT_STREQ(name, shortName);
    EXPECT_STREQ(className, item->className());
    ++named;
  }
  EXPECT_GT(named, 10);
  EXPECT_EQ(PeerglassTargetReferenceOfObject(target.get(), "noSuchObject", nullptr), 0u);
  char name[PEERGLASS_TEXT_BUFFER_SIZE] = "untouched";
  EXPECT_EQ(PeerglassTargetObjectName(target.get(), 0, name, nullptr), -1);
  EXPECT_EQ(PeerglassTargetObjectName(target.get(), 0x7FFE0004, name, nullptr), -1);
  EXPECT_EQ(PeerglassTargetIndexicalName(target.get(), 0x7FFE0004, name, nullptr), -1);
  EXPECT_STREQ(name, "untouched");
}

// Without the globals or the image's symbols no locator can be told, and
// nothing is kept: once they are there, the same call answers.
TEST_F(PeerglassBootedSystemTest, ALocatorBaseThatCannotBeReadIsAskedAgain) {
  host.expressions.erase("&_volumeROMLocators");
  EXPECT_EQ(PeerglassTargetReferenceOfIndexical(target.get(), "iTouchTool", nullptr), 0u);
  host.expressions["&_volumeROMLocators"] = image.expressions["&_volumeROMLocators"];
  EXPECT_NE(PeerglassTargetReferenceOfIndexical(target.get(), "iTouchTool", nullptr), 0u);
}

// The layout table and the saved memory agree: the main RAM roster leads to
// its heap, whose first block lies between the roster's heap bounds and
// before the heap's end, with a header that is not empty.
TEST_F(PeerglassBootedSystemTest, TheLayoutTableLeadsFromTheMainRosterToItsHeapsFirstBlock) {
  PeerglassUint32 roster = 0, heap = 0, heapBegin = 0, heapEnd = 0, firstBlock = 0, end = 0, header = 0;
  ASSERT_EQ(target->ReadGlobal("mainRAMVolumeRoster", 4, &roster), 0);
  ASSERT_EQ(target->ReadLayoutField(roster, "VolumeRoster::heap", 4, &heap), 0);
  ASSERT_EQ(target->ReadLayoutField(roster, "VolumeRoster::heapBegin", 4, &heapBegin), 0);
  ASSERT_EQ(target->ReadLayoutField(roster, "VolumeRoster::heapEnd", 4, &heapEnd), 0);
  ASSERT_EQ(target->ReadLayoutField(heap, "RAMHeap::firstBlock", 4, &firstBlock), 0);
  ASSERT_EQ(target->ReadLayoutField(heap, "RAMHeap::heapEnd", 4, &end), 0);
  ASSERT_EQ(target->ReadLayoutField(firstBlock, "BlockHeader::flagsAndLength", 4, &header), 0);
  EXPECT_LE(heapBegin, firstBlock);
  EXPECT_LT(firstBlock, end);
  EXPECT_LE(end, heapEnd);
  EXPECT_NE(header, 0u);
  // Each layout name was asked once; the size every time.
  PeerglassUint32 size = 0;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(target->ReadLayoutField(heap, "RAMHeap::firstBlock", 4, &firstBlock), 0);
    EXPECT_EQ(target->TypeSize("Locator", &size), 0);
  }
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(std::count(host.evaluated.begin(), host.evaluated.end(), "&RAMHeap::firstBlock"), 1);
  EXPECT_EQ(std::count(host.evaluated.begin(), host.evaluated.end(), "sizeof(Locator)"), 2);
}

// The fields of an object as the library formats them, by name.
std::map<std::string, std::string> FormattedFields(PeerglassInstance* instance) {
  std::map<std::string, std::string> fields;
  auto each = [](PeerglassField* field, void* user) {
    char text[PEERGLASS_TEXT_BUFFER_SIZE] = "";
    PeerglassFieldFormatValue(field, text, 0, 0);
    (*static_cast<std::map<std::string, std::string>*>(user))[PeerglassFieldName(field)] = text;
    return 1;
  };
  EXPECT_EQ(PeerglassInstanceEachField(instance, each, &fields), 0);
  return fields;
}

// The boot left the scheduler and the ready user actor; the actor's stack
// is saved whole: the library reads its first and last words, and the segment's
// header below the guard page gives the stack's host size, which holds the
// actor's stack size. The guard page and the page after the stack were
// never saved, and reads there fail.
TEST_F(PeerglassBootedSystemTest, TheUserActorsStackIsSavedAndReadThroughItsFields) {
  PeerglassUint32 userActor = 0, scheduler = 0;
  ASSERT_EQ(target->ReadGlobal("iUserActor", 4, &userActor), 0);
  ASSERT_EQ(target->ReadGlobal("iScheduler", 4, &scheduler), 0);
  std::unique_ptr<PeerglassInstance, void (*)(PeerglassInstance*)> actor(
      PeerglassTargetDereference(target.get(), userActor), PeerglassInstanceDelete);
  ASSERT_NE(actor, nullptr);
  EXPECT_STREQ(PeerglassClassName(PeerglassInstanceClass(actor.get())), "UserActor");
  std::unique_ptr<PeerglassInstance, void (*)(PeerglassInstance*)> schedulerObject(
      PeerglassTargetDereference(target.get(), scheduler), PeerglassInstanceDelete);
  ASSERT_NE(schedulerObject, nullptr);
  EXPECT_STREQ(PeerglassClassName(PeerglassInstanceClass(schedulerObject.get())), "Scheduler");

  std::map<std::string, std::string> fields = FormattedFields(actor.get());
  ASSERT_EQ(fields.count("stackSegment"), 1u);
  ASSERT_EQ(fields.count("stackSegmentSize"), 1u);
  const PeerglassAddress stack = std::strtoul(fields["stackSegment"].c_str(), nullptr, 0);
  const PeerglassUint32 size = std::strtoul(fields["stackSegmentSize"].c_str(), nullptr, 0);
  ASSERT_GT(size, 0u);
  // The header ends the page below the guard: {next, host bytes of guard and stack}.
  constexpr PeerglassUint32 kPage = 4096;
  const PeerglassUint32 hostBytes = Word(stack - kPage - 4) - kPage;
  EXPECT_GE(hostBytes, size);
  EXPECT_EQ(hostBytes % kPage, 0u);
  // The stack is a window of its own, the header another of 8 bytes.
  ASSERT_EQ(image.windows.count(stack), 1u) << fields["stackSegment"];
  EXPECT_EQ(image.windows[stack].size(), hostBytes);
  ASSERT_EQ(image.windows.count(stack - kPage - 8), 1u);
  EXPECT_EQ(image.windows[stack - kPage - 8].size(), 8u);
  PeerglassUint32 word = 0;
  EXPECT_EQ(target->ReadUnsigned(stack, 4, &word), 0);
  EXPECT_EQ(target->ReadUnsigned(stack + hostBytes - 4, 4, &word), 0);
  EXPECT_EQ(target->ReadUnsigned(stack - 4, 4, &word), -1) << "the guard page";
  EXPECT_EQ(target->ReadUnsigned(stack - kPage - 12, 4, &word), -1) << "the header page below its header";
  EXPECT_EQ(target->ReadUnsigned(stack + hostBytes, 4, &word), -1) << "past the stack";
}

}  // namespace
