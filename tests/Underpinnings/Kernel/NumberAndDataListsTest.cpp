/*
 * Operations are sent by number to lists built in a fresh class world, and the answers, the bytes
 * kept in the board's memory and the exceptions raised are compared with what is expected. A table
 * gives the typed lists' classes, element widths, formats and operation numbers, so one test body
 * can run over all of them. The ROM fixture adds a volume whose component IDs translate to
 * run-time numbers, which tells readers that translate from finders that compare stored words. The
 * exceptions' class must be defined and a cluster made current before a test makes its lists.
 */
#include "Underpinnings/Kernel/NumberAndDataLists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ListWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ByteList.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/ClassOperationNumberList.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/DenseClassNumberList.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/IntrinsicNumberList.h"
#include "Underpinnings/Kernel/OperationNumberList.h"
#include "Underpinnings/Kernel/ShortIntegerList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

// Reads byte by byte in address order, so the comparison shows the board's byte order and does not
// depend on the host's.
std::vector<uint8_t> Bytes(Address from, uint32_t count) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) bytes.push_back(Board::Load8(from + i));
  return bytes;
}

// One typed list class and its by-value operations.
struct TypedList {
  const char* name;
  ClassNumber number;
  // Bytes per element; a value wider than this loses its high bytes when stored.
  uint32_t stride;
  // Expected top byte of the header word, whose low part is the count: an integer list of three
  // elements starts 04 00 00 03.
  uint32_t format;
  OperationNumber at, addAt, addLast, replaceAt, find;
};
// The dense class number list has the same operation numbers as the plain one, so its row checks
// that they work on that class too.
const TypedList kTypedLists[] = {
    {"IntegerList", kIntegerListClass, 4, 4, kIntegerAtOperation, kAddIntegerAtOperation, kAddIntegerLastOperation,
     kReplaceIntegerAtOperation, kFindIntegerOperation},
    {"ShortIntegerList", kShortIntegerListClass, 2, 1, kShortIntegerAtOperation, kAddShortIntegerAtOperation,
     kAddShortIntegerLastOperation, kReplaceShortIntegerAtOperation, kFindShortIntegerOperation},
    {"ByteList", kByteListClass, 1, 0, kByteAtOperation, kAddByteAtOperation, kAddByteLastOperation,
     kReplaceByteAtOperation, kFindByteOperation},
    {"ClassNumberList", kClassNumberListClass, 4, 9, kClassNumberAtOperation, kAddClassNumberAtOperation,
     kAddClassNumberLastOperation, kReplaceClassNumberAtOperation, kFindClassNumberOperation},
    {"DenseClassNumberList", kDenseClassNumberListClass, 4, 9, kClassNumberAtOperation, kAddClassNumberAtOperation,
     kAddClassNumberLastOperation, kReplaceClassNumberAtOperation, kFindClassNumberOperation},
    {"OperationNumberList", kOperationNumberListClass, 4, 10, kOperationNumberAtOperation,
     kAddOperationNumberAtOperation, kAddOperationNumberLastOperation, kReplaceOperationNumberAtOperation,
     kFindOperationNumberOperation},
    {"ClassOperationNumberList", kClassOperationNumberListClass, 4, 11, kClassOperationNumberAtOperation,
     kAddClassOperationNumberAtOperation, kAddClassOperationNumberLastOperation,
     kReplaceClassOperationNumberAtOperation, kFindClassOperationNumberOperation},
    {"IntrinsicNumberList", kIntrinsicNumberListClass, 4, 12, kIntrinsicNumberAtOperation,
     kAddIntrinsicNumberAtOperation, kAddIntrinsicNumberLastOperation, kReplaceIntrinsicNumberAtOperation,
     kFindIntrinsicNumberOperation},
};

// The low `stride` bytes of the value, most significant first.
std::vector<uint8_t> Stored(uint32_t value, uint32_t stride) {
  // Counting down from stride - 1 puts the high byte first: 0x0A0B0C0D with stride 2 gives 0C 0D.
  // The test comes before the decrement, so the unsigned counter's wrap past zero is never used as
  // a shift.
  std::vector<uint8_t> bytes;
  for (uint32_t i = stride; i-- > 0;) bytes.push_back(uint8_t(value >> (8 * i)));
  return bytes;
}

class NumberAndDataListsTest : public ::testing::Test, public ListWorld {
 protected:
  // Class 600 comes first because the exceptions made further down are objects of it.
  NumberAndDataListsTest() {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});  // the exceptions' class
    // The size is in bytes and the call takes words, hence the division by 4.
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    gCurrentCluster = world.NewCluster();
    EnterListExceptions();
    iCannotUseParameters = world.classes.World().NewObject(ClassNumber(600), 8);
    // Drops whatever the setup logged, so a later search of the log isn't satisfied by it.
    ClearDebugLog();
  }
  // This body runs before the members and bases are destroyed, so the rosters go while the world
  // and the board still exist.
  ~NumberAndDataListsTest() override { DeleteAllVolumeRosters(); }

  RAMReference New(ClassNumber k, const void* parameters = nullptr) {
    return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(parameters))));
  }
  // Appends in order, so values[i] ends up at list index i + 1.
  RAMReference ListOf(const TypedList& kind, std::vector<uint32_t> values) {
    RAMReference list = New(kind.number);
    for (uint32_t v : values) Send(list, kind.addLast, v);
    return list;
  }
  // List indexes start at 1. The count is asked for once, before the reads, and an empty list
  // gives an empty vector.
  std::vector<uint32_t> Values(RAMReference list, OperationNumber at) {
    std::vector<uint32_t> values;
    for (uint32_t i = 1, count = Send(list, kCountOperation); i <= count; ++i) values.push_back(Send(list, at, i));
    return values;
  }
  // The header word and the elements, as stored behind the fixed part.
  std::vector<uint8_t> ListBytes(RAMReference list, uint32_t fixedSize = 0) {
    // Four header bytes plus the elements: three short integers give 4 + 3 * 2 = 10 bytes. A class
    // with fields of its own needs fixedSize to skip them.
    uint32_t count = Send(list, kCountOperation);
    return Bytes(DataOf(list) + fixedSize, 4 + count * FixedListStride(list));
  }

  DebuggerOutputCapture quiet;  // the finders' reports are echoed to the debugger
};

TEST_F(NumberAndDataListsTest, EachTypedListStoresItsValuesInItsStrideAndWordFormat) {
  for (const TypedList& kind : kTypedLists) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(Send(New(kind.number), kStrideOperation), kind.stride);
    EXPECT_EQ(Send(New(kind.number), kInitialListWordFormatOperation), kind.format);

    // Values whose low bytes are all different, so that a wrong width or
    // byte order shows.
    RAMReference list = ListOf(kind, {0x11223344, 0x55667788});
    // Inserting at index 1 moves the two earlier values up, so the stored order becomes
    // 0x0A0B0C0D, 0x11223344, 0x55667788.
    Send(list, kind.addAt, 1, 0x0A0B0C0D);
    std::vector<uint8_t> expected = {uint8_t(kind.format), 0, 0, 3};
    for (uint32_t v : {0x0A0B0C0Du, 0x11223344u, 0x55667788u}) {
      std::vector<uint8_t> element = Stored(v, kind.stride);
      expected.insert(expected.end(), element.begin(), element.end());
    }
    EXPECT_EQ(ListBytes(list), expected);

    // Stride 4 is handled apart because shifting a 32-bit one by 32 is undefined in C++. Strides 2
    // and 1 give 0xFFFF and 0xFF.
    uint32_t mask = kind.stride == 4 ? 0xFFFFFFFF : (1u << (8 * kind.stride)) - 1;
    EXPECT_EQ(Values(list, kind.at), (std::vector<uint32_t>{0x0A0B0C0D & mask, 0x11223344 & mask, 0x55667788 & mask}));

    // 0x66 fits even in a byte, so the same expected value serves each stride.
    Send(list, kind.replaceAt, 2, 0x00000066);
    EXPECT_EQ(Send(list, kind.at, 2), 0x66u);
    EXPECT_EQ(Send(list, kind.find, 0x66), 2u);
    // The finder is given the value as the list holds it; for the byte list that is 0x88, still at
    // index 3 after the replacement.
    EXPECT_EQ(Send(list, kind.find, 0x55667788 & mask), 3u);
    // Zero means not found, which can't be mistaken for a position because indexes start at 1.
    EXPECT_EQ(Send(list, kind.find, 0x77), 0u);
    EXPECT_EQ(Send(list, kCountOperation), 3u);
  }
}

TEST_F(NumberAndDataListsTest, NarrowListsKeepTheLowBitsOfWhatTheyAreGiven) {
  RAMReference shorts = New(kShortIntegerListClass);
  // 70000 is 0x11170; its low 16 bits are 0x1170, which is 4464.
  Send(shorts, kAddShortIntegerLastOperation, 70000);
  EXPECT_EQ(Send(shorts, kShortIntegerAtOperation, 1), 4464u);
  Send(shorts, kAddShortIntegerLastOperation, 0xFFFF);
  EXPECT_EQ(Send(shorts, kShortIntegerAtOperation, 2), 0xFFFFu);  // zero-extended, not sign-extended
  EXPECT_EQ(Bytes(DataOf(shorts), 8), (std::vector<uint8_t>{0x01, 0, 0, 2, 0x11, 0x70, 0xFF, 0xFF}));

  RAMReference bytes = New(kByteListClass);
  // 0x1FE is cut to 0xFE when stored. The search value 0x3FE below is cut to the same byte and
  // therefore matches.
  Send(bytes, kAddByteLastOperation, 0x1FE);
  EXPECT_EQ(Send(bytes, kByteAtOperation, 1), 0xFEu);
  EXPECT_EQ(Send(bytes, kFindByteOperation, 0x3FE), 1u);  // found by its stored form
}

TEST_F(NumberAndDataListsTest, ReadsByValueOutsideTheListAnswerZeroWithoutAWarning) {
  for (const TypedList& kind : kTypedLists) {
    SCOPED_TRACE(kind.name);
    RAMReference empty = New(kind.number);
    RAMReference two = ListOf(kind, {7, 9});
    // Covers index 0, one past the end, and the largest index, which is -1 when taken as signed
    // and would slip past a signed comparison with the count.
    for (auto [list, index] : {std::pair{empty, 0u}, {empty, 1u}, {two, 0u}, {two, 3u}, {two, 0xFFFFFFFFu}}) {
      // Starts at 1 so that a zero afterwards must come from the call and not from the initial
      // value.
      uint32_t value = 1;
      EXPECT_EQ(CatchException(iCannotFindIndex, [&] { value = Send(list, kind.at, index); }), nilObject) << index;
      EXPECT_EQ(value, 0u) << index;
    }
    // The inherited ValueAt warns for the same index.
    EXPECT_EQ(CatchException(iCannotFindIndex, [&] { Send(two, kValueAtOperation, 3); }), iCannotFindIndex);
  }
}

TEST_F(NumberAndDataListsTest, AccessorsByValueGoThroughTheListsDispatchedOperations) {
  // An integer list whose element operations and Count are test methods.
  constexpr ClassNumber kRecording{1383};
  // Precedence puts the new class before the integer list's, so its five entries replace the
  // inherited ones while the by-value accessors are still inherited.
  world.classes.DefineClass(kRecording, {.precedence = {693, 486, 1},
                                         .operations = {NativeEntry(0xb, MethodCode<1>()),
                                                        NativeEntry(0x31, MethodCode<2>()),
                                                        NativeEntry(0xd5, MethodCode<3>()),
                                                        NativeEntry(0xdb, MethodCode<4>()),
                                                        NativeEntry(0xdf, MethodCode<5>())}});
  RAMReference list = New(kRecording);
  // Making the list may itself dispatch to the recording methods; clearing here leaves just the
  // calls sent below.
  ClassWorldFixture::ClearCalls();
  Send(list, kAddIntegerLastOperation, 7);
  Send(list, kAddIntegerAtOperation, 3, 7);
  Send(list, kReplaceIntegerAtOperation, 2, 7);
  // The answer 2 is what the recording method behind the find returns, so the accessor passes the
  // dispatched answer on unchanged.
  EXPECT_EQ(Send(list, kFindIntegerOperation, 7), 2u);
  // Count answers 1 and the block holds no list: nothing to read.
  EXPECT_EQ(Send(list, kIntegerAtOperation, 1), 0u);
  std::vector<int> methods;
  for (const RecordedCall& call : ClassWorldFixture::Calls()) methods.push_back(call.method);
  // Appending reaches method 3, inserting 4, replacing 5, finding 2, and the read asks Count,
  // method 1. An accessor that touched the block directly would leave a gap here.
  EXPECT_EQ(methods, (std::vector<int>{3, 4, 5, 2, 1}));
  // The index must arrive as the first argument: 3 for the insertion, and 2 for the replacement in
  // the next check.
  EXPECT_EQ(ClassWorldFixture::Calls()[1].arguments.words[0], 3u);
  EXPECT_EQ(ClassWorldFixture::Calls()[2].arguments.words[0], 2u);
}

// A ROM volume over the ROM window whose class ID -4 is class 900 and
// whose operation, class-operation and intrinsic IDs 0x80000000 + i are
// 0x500, 0x600 and 0x180 + i.
class ComponentListsInROM : public NumberAndDataListsTest {
 protected:
  // -4 written as an unsigned word, 0xFFFFFFFC, which is how it stands in a list's element.
  static constexpr uint32_t kClassID = 0u - 4;
  static constexpr uint32_t kSimpleID = 0x80000002;

  ComponentListsInROM() {
    world.classes.World().InstallNativeHeap(1u << 16);
    ROMVolumeRoster rom = LinkROMWindowRoster();
    // The order is operations, class operations, intrinsics. With these bases kSimpleID, whose i
    // is 2, reads as 0x502, 0x602 and 0x182.
    const ROMVolumeRoster::SimpleIDMapSetup setups[3] = {
        {8, ComponentNumber(0x500), 0}, {8, ComponentNumber(0x600), 0}, {8, ComponentNumber(0x180), 0}};
    rom.SetUpRosterMaps(1, 0, 4, setups, 0);
    rom.AddDomesticClass(ClassID(kClassID), ClassNumber(900), 1);
  }

  // A list of the class in the ROM window holding the stored words.
  RAMReference ROMListOf(ClassNumber k, std::vector<uint32_t> words) {
    // One header word and one word per element, so this builder suits the lists of stride 4.
    RAMReference list = world.classes.World().NewROMObject(k, 4 + 4 * uint32_t(words.size()));
    Address data = DataOf(list);
    // The words are written directly rather than by list operations, so the block has to be marked
    // as holding a list by hand.
    CommonHeader::OfData(data).SetExtraIsListBlock(true);
    // Stores the bare count, which leaves the format byte at the top of the header zero.
    Board::Store32(data, uint32_t(words.size()));
    for (uint32_t i = 0; i < words.size(); ++i) Board::Store32(data + 4 + 4 * i, words[i]);
    return list;
  }
};

TEST_F(ComponentListsInROM, ReadersAnswerRunTimeNumbersForIDsWhileFindersCompareStoredWords) {
  struct Case {
    const char* name;
    ClassNumber list;
    OperationNumber at, find;
    uint32_t id, number;
  };
  const Case cases[] = {
      {"class", kClassNumberListClass, kClassNumberAtOperation, kFindClassNumberOperation, kClassID, 900},
      {"operation", kOperationNumberListClass, kOperationNumberAtOperation, kFindOperationNumberOperation, kSimpleID,
       0x502},
      {"class operation", kClassOperationNumberListClass, kClassOperationNumberAtOperation,
       kFindClassOperationNumberOperation, kSimpleID, 0x602},
      {"intrinsic", kIntrinsicNumberListClass, kIntrinsicNumberAtOperation, kFindIntrinsicNumberOperation, kSimpleID,
       0x182},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first word is already a run-time number and must read back unchanged; the second is an
    // ID and must be translated.
    RAMReference list = ROMListOf(c.list, {0x123, c.id});
    EXPECT_EQ(Send(list, c.at, 1), 0x123u);
    EXPECT_EQ(Send(list, c.at, 2), c.number);
    // The list holds the ID, not the number it reads as: looking for 900 finds nothing, while
    // looking for 0xFFFFFFFC answers 2.
    EXPECT_EQ(Send(list, c.find, c.number), 0u);
    EXPECT_EQ(Send(list, c.find, c.id), 2u);
    EXPECT_EQ(Send(list, c.find, 0x123), 1u);
  }
  // Each finder call is reported in the simulator build.
  EXPECT_EQ(DebugLogContains("not yet implemented"), kSimulatorBuild);
}

// This fixture links no ROM volume, so the ID has nothing to translate through. ValueAt still
// answers the raw word, which shows that the zero comes from the reader and not from the store.
TEST_F(NumberAndDataListsTest, AnIDOutsideEveryROMVolumeReadsAsZero) {
  RAMReference list = New(kClassNumberListClass);
  Send(list, kAddClassNumberLastOperation, 0x80000010);
  EXPECT_EQ(Send(list, kClassNumberAtOperation, 1), 0u);
  EXPECT_EQ(Send(list, kValueAtOperation, 1), 0x80000010u);
}

TEST_F(NumberAndDataListsTest, MakeValidDropsZeroEntriesOnlyOfADenseList) {
  // 0x80000010 is an ID no volume can make usable: it reads as 0 too.
  const std::vector<uint32_t> stored = {0, 5, 0, 0x80000010, 7, 0};
  struct Case {
    ClassNumber list;
    bool dense;
    std::vector<uint32_t> after;
  };
  const Case cases[] = {
      {kClassNumberListClass, false, stored},
      {kDenseClassNumberListClass, true, {5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.Value());
    RAMReference list = New(c.list);
    // Appending accepts zeros in the dense list as well; they stay until MakeValid is sent.
    for (uint32_t word : stored) Send(list, kAddClassNumberLastOperation, word);
    // The answer is a truth value, so just its low byte is compared.
    EXPECT_EQ(Send(list, kDenseOperation) & 0xFF, uint32_t(c.dense));
    Send(list, kMakeValidOperation);
    // Reads with ValueAt, since the typed reader would show the untranslatable ID as 0 and hide
    // that the plain list kept it.
    EXPECT_EQ(Values(list, kValueAtOperation), c.after);
  }
  // The dense object list says so too; the rest of it comes with ObjectList.
  EXPECT_EQ(ObjectMethod(world.classes.World().NewObject(kDenseObjectListClass, 4).Value(), kDenseOperation) & 0xFF,
            1u);
}

TEST_F(NumberAndDataListsTest, ADataListKeepsItsStrideInItsFieldAndStartsWithZeroedEntries) {
  // Three entries of 12 bytes make 36 bytes of elements, the extra size expected below, which
  // doesn't include the header word.
  NewDataListParameters parameters{.initialEntries = 3, .stride = 12};
  RAMReference list = New(kDataListClass, &parameters);
  ASSERT_FALSE(list.IsNil());
  EXPECT_EQ(Send(list, kStrideOperation), 12u);
  EXPECT_EQ(Send(list, kCountOperation), 3u);
  EXPECT_EQ(Object_ExtraSize(list), 36u);
  // The stride field, the header (format 0, count 3), then 36 zero bytes.
  std::vector<uint8_t> expected = {0, 0, 0, 12, 0, 0, 0, 3};
  // Four bytes of stride field and four of header come before the elements; resize fills the
  // remaining 36 with zeros.
  expected.resize(8 + 36, 0);
  EXPECT_EQ(Bytes(DataOf(list), 8 + 36), expected);

  uint8_t element[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Send(list, kAddElementLastOperation, element);
  // The new element follows the three zeroed ones, at index 4. ValueAt answers its first four
  // bytes as one word, high byte first.
  EXPECT_EQ(Send(list, kValueAtOperation, 4), 0x01020304u);
  EXPECT_EQ(Send(list, kFindElementOperation, element), 4u);

  // Without parameters the elements are bytes and there are none.
  RAMReference bytes = New(kDataListClass);
  EXPECT_EQ(Send(bytes, kStrideOperation), 1u);
  EXPECT_EQ(Send(bytes, kCountOperation), 0u);
  EXPECT_EQ(Send(bytes, kInitialListWordFormatOperation), 0u);
}

TEST_F(NumberAndDataListsTest, ADataListOfStrideZeroIsRefused) {
  NewDataListParameters parameters{.initialEntries = 5, .stride = 0};
  // The exception leaves the lambda before the assignment, so the variable must still be nil
  // afterwards.
  RAMReference list = nilObject;
  EXPECT_EQ(Try([&] { list = New(kDataListClass, &parameters); }), iCannotUseParameters);
  EXPECT_TRUE(list.IsNil());
}

}  // namespace
