// Instances of the target: the length and flags of their block headers,
// written here by hand, the flag letters, the extra list, and the class
// records of the symbol files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassInstance.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"

namespace {

const std::string kFixtureFile = std::string(PEERGLASS_FIXTURES) + "/PeerglassFixture.cdef.x";
constexpr PeerglassAddress kObject = 0x30010;

std::vector<uint8_t> BigEndianWords(std::initializer_list<PeerglassUint32> words) {
  std::vector<uint8_t> bytes;
  for (PeerglassUint32 word : words)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
  return bytes;
}

class PeerglassInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerglassContext::process().reset();
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
  }
  // An instance at kObject over the 16 bytes before it (two words of a
  // large block's header, the header word, the back reference) and data.
  std::unique_ptr<PeerglassInstance> At(std::vector<uint8_t> bytes, PeerglassUint32 classNumber = 0) {
    host.addWindow(kObject - 16, std::move(bytes));
    return std::unique_ptr<PeerglassInstance>(PeerglassInstance::CreateInstance(target.get(), classNumber, kObject));
  }

  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
};

TEST_F(PeerglassInstanceTest, LengthAndFlagsComeFromTheBlockHeader) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    PeerglassUint32 length;
    PeerglassUint32 flags;
  } cases[] = {
      {"small block", BigEndianWords({0, 0, 0x312, 0}), 133, 0x300},
      {"flags above the length", BigEndianWords({0, 0, 0xFFFFF302, 0}), 5, 0x1FFFF300},
      {"large block", BigEndianWords({5, 0, 0x000, 0}), 24, 0},
      {"large block with tail bytes", BigEndianWords({0xE0000005, 0, 0x00500700, 0}), 17, 0x00500700},
      {"no header", {}, 0, 0},
      {"large block whose length word is missing", BigEndianWords({0x300}), 0, 0},
      {"small block of its header only", BigEndianWords({0, 0, 0x301, 0}), 0, 0},
      {"large block shorter than its header", BigEndianWords({1, 0, 0, 0}), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PeerglassTestHost caseHost;
    std::unique_ptr<PeerglassTarget> caseTarget(PeerglassTarget::construct(1, caseHost.callbacks()));
    if (c.bytes.size() == 4)
      caseHost.addWindow(kObject - 8, c.bytes);
    else if (!c.bytes.empty())
      caseHost.addWindow(kObject - 16, c.bytes);
    std::unique_ptr<PeerglassInstance> instance(PeerglassInstance::CreateInstance(caseTarget.get(), 0, kObject));
    EXPECT_EQ(PeerglassInstanceLength(instance.get()), c.length);
    EXPECT_EQ(instance->flags(), c.flags);
    // Without a class nothing of the fixed part is known.
    EXPECT_EQ(PeerglassInstanceFixedFieldsLength(instance.get()), -1);
    EXPECT_EQ(PeerglassInstanceExtraDataLength(instance.get()), -1);
    EXPECT_EQ(PeerglassInstanceExtraDataAddress(instance.get()), 0u);
    EXPECT_EQ(PeerglassClassName(PeerglassInstanceClass(instance.get())), nullptr);
  }
}

TEST_F(PeerglassInstanceTest, FlagLettersShowEachBitInItsPlace) {
  struct Case {
    PeerglassUint32 flags;
    const char* letters;
  } cases[] = {
      {1u << 22, "------L----$-"},
      {0, "-------------$-"},
      {0x1FF00000, "FRIENTLHX--$-"},
      {1u << 17, "---------!-$-"},
      {1u << 16, "----------O$-"},
      {1u << 14, "-----------S-"},
      {2u << 14, "-----------s-"},
      {3u << 14, "-----------?-"},
      {1u << 12, "-----------$P"},
      {2u << 12, "-----------$P"},
      {1u << 28, "F----------$-"},
      {1u << 20, "--------X--$-"},
  };
  cases[1].letters = "-----------$-";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    PeerglassTestHost caseHost;
    std::unique_ptr<PeerglassTarget> caseTarget(PeerglassTarget::construct(1, caseHost.callbacks()));
    caseHost.addWindow(kObject - 8, BigEndianWords({c.flags | 0x02, 0}));
    std::unique_ptr<PeerglassInstance> instance(PeerglassInstance::CreateInstance(caseTarget.get(), 0, kObject));
    char letters[PEERGLASS_FLAGS_BUFFER_SIZE + 2];
    std::memset(letters, 'x', sizeof letters);
    EXPECT_EQ(PeerglassInstanceFormatFlags(instance.get(), letters), 13);
    EXPECT_STREQ(letters, c.letters);
    EXPECT_EQ(letters[PEERGLASS_FLAGS_BUFFER_SIZE], 'x');
    EXPECT_EQ(PeerglassInstanceIsLocked(instance.get()), (c.flags >> 22) & 1 ? 1 : 0);
    EXPECT_EQ(PeerglassInstanceExtraIsList(instance.get()), (c.flags >> 20) & 1 ? 1 : 0);
    EXPECT_EQ(PeerglassInstanceIsPurgeable(instance.get()), (c.flags >> 12) & 3 ? 1 : 0);
  }
}

// A fixture list: an object of the fixture's base class (4 bytes of fixed
// fields) whose extra data begins with the list word.
TEST_F(PeerglassInstanceTest, TheExtraListDescribesItselfInItsFirstWord) {
  ASSERT_EQ(target->LoadSystemXFile(kFixtureFile.c_str()), 0);
  struct Case {
    const char* what;
    PeerglassUint32 header;
    PeerglassUint32 listWord;
    int result;
    PeerglassUint32 count;
    PeerglassUint32 kind;
    PeerglassUint32 size;
    const char* text;
  } cases[] = {
      {"strong object references", 0x00100003, 0x0D000003, 0, 3, 13, 4, "strong object references"},
      {"halfwords", 0x00100003, 0x01000010, 0, 16, 1, 2, "halfwords"},
      {"doublewords", 0x00100003, 0x05FFFFFF, 0, 0xFFFFFF, 5, 8, "doublewords"},
      {"no list flag", 0x00000003, 0x0D000003, -1, 99, 99, 99, "untouched"},
      {"a kind the library does not know", 0x00100003, 0x03000003, 0, 99, 99, 99, "untouched"},
      {"no room for the list word", 0x00100402, 0x0D000003, -1, 99, 99, 99, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PeerglassTestHost caseHost;
    std::unique_ptr<PeerglassTarget> caseTarget(PeerglassTarget::construct(1, caseHost.callbacks()));
    ASSERT_EQ(caseTarget->LoadSystemXFile(kFixtureFile.c_str()), 0);
    caseHost.addWindow(kObject - 8, BigEndianWords({c.header, 0, 0x7F000000, c.listWord}));
    std::unique_ptr<PeerglassInstance> instance(PeerglassInstance::CreateInstance(caseTarget.get(), 2, kObject));
    ASSERT_EQ(PeerglassInstanceFixedFieldsLength(instance.get()), 4);
    PeerglassUint32 count = 99, kind = 99, size = 99;
    const char* text = "untouched";
    EXPECT_EQ(PeerglassInstanceExtraListDetails(instance.get(), &count, &kind, &size, &text), c.result);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(size, c.size);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(PeerglassInstanceExtraListDetails(instance.get(), nullptr, nullptr, nullptr, nullptr), c.result);
  }
}

TEST_F(PeerglassInstanceTest, ClassRecordsNameTheirClassAndWhatItImplements) {
  ASSERT_EQ(target->LoadSystemXFile(TAVEL_SYSTEM_DEBUG_FILE), 0);
  PeerglassClass* scheduler = PeerglassTargetClassFromNumber(target.get(), 5);
  ASSERT_NE(scheduler, nullptr);
  EXPECT_EQ(PeerglassClassNumber(scheduler), 5u);
  EXPECT_STREQ(PeerglassClassName(scheduler), "Scheduler");
  EXPECT_EQ(PeerglassClassImplements(scheduler, "Scheduler"), 1);
  EXPECT_EQ(PeerglassClassImplements(scheduler, "Object"), 1);
  EXPECT_EQ(PeerglassClassImplements(scheduler, "Semaphore"), 0);
  EXPECT_EQ(PeerglassClassImplements(scheduler, nullptr), 0);
  EXPECT_EQ(scheduler->fixedFieldsLength() >= 0, true);
  PeerglassClassDelete(scheduler);

  PeerglassClass* unknown = PeerglassTargetClassFromNumber(target.get(), 0xFFFFF);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(PeerglassClassNumber(unknown), 0xFFFFFu);
  EXPECT_EQ(PeerglassClassName(unknown), nullptr);
  EXPECT_EQ(PeerglassClassImplements(unknown, "Object"), 0);
  EXPECT_EQ(unknown->fixedFieldsLength(), -1);
  PeerglassClassDelete(unknown);
  EXPECT_EQ(PeerglassTargetClassFromNumber(nullptr, 5), nullptr);
}

TEST_F(PeerglassInstanceTest, AnInstanceOfAKnownClassSplitsItsDataIntoFixedAndExtra) {
  ASSERT_EQ(target->LoadSystemXFile(kFixtureFile.c_str()), 0);
  auto instance = At(BigEndianWords({0, 0, 0x00000503, 0, 1, 2}), 2);
  EXPECT_EQ(PeerglassInstanceAddress(instance.get()), kObject);
  EXPECT_EQ(PeerglassInstanceLength(instance.get()), 11u);
  EXPECT_EQ(PeerglassInstanceFixedFieldsLength(instance.get()), 4);
  EXPECT_EQ(PeerglassInstanceExtraDataLength(instance.get()), 7);
  EXPECT_EQ(PeerglassInstanceExtraDataAddress(instance.get()), kObject + 4);
  std::unique_ptr<PeerglassInstance> copy(instance->Clone());
  EXPECT_EQ(copy->address(), kObject);
  EXPECT_EQ(copy->length(), 11u);
  EXPECT_STREQ(copy->classRecord().name(), "PeerglassFixtureBase");
  // A block shorter than the class's fixed part has no extra data.
  auto cut = At(BigEndianWords({0, 0, 0x00000702, 0, 1, 2}), 2);
  EXPECT_EQ(PeerglassInstanceLength(cut.get()), 1u);
  EXPECT_EQ(PeerglassInstanceExtraDataLength(cut.get()), -1);
  PeerglassInstanceDelete(nullptr);
}

}  // namespace
