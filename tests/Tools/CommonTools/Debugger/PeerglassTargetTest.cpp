#include "Tools/CommonTools/Debugger/PeerglassTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"
#include "Underpinnings/DataStructures/Assertion.h"

namespace {

using TargetPointer = std::unique_ptr<PeerglassTarget>;

class PeerglassTargetTest : public ::testing::Test {
 protected:
  void SetUp() override { PeerglassContext::process().reset(); }
  TargetPointer make(int kind) { return TargetPointer(PeerglassTarget::construct(kind, host.callbacks())); }

  PeerglassTestHost host;
};

TEST_F(PeerglassTargetTest, KindsZeroToTwoGiveTargetsWithTheirByteOrder) {
  struct Case {
    int kind;
    bool made;
    bool littleEndian;
  } cases[] = {{0, true, false}, {1, true, false}, {2, true, true}, {3, false, false}, {-1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TargetPointer target = make(c.kind);
    ASSERT_EQ(target != nullptr, c.made);
    if (target) {
      EXPECT_EQ(target->littleEndian(), c.littleEndian);
    }
  }
}

TEST_F(PeerglassTargetTest, ReadsConvertFromTheKindsByteOrder) {
  struct Case {
    int kind;
    std::vector<uint8_t> bytes;
    PeerglassInt32 asSigned;
    PeerglassUint32 asUnsigned;
    PeerglassUint32 bigEndian;
  } cases[] = {
      {0, {0xFF, 0xFE}, -2, 65534, 65534},
      {1, {0xFF, 0xFE}, -2, 65534, 65534},
      {2, {0xFF, 0xFE}, -257, 65279, 65534},
      {0, {0xFF}, -1, 255, 255},
      {2, {0x7F}, 127, 127, 127},
      {0, {0x80, 0x00, 0x01}, -8388607, 0x800001, 0x800001},
      {2, {0x80, 0x00, 0x01}, 0x010080, 0x010080, 0x800001},
      {1, {0x80, 0x00, 0x00, 0x01}, INT32_MIN + 1, 0x80000001, 0x80000001},
      {2, {0x80, 0x00, 0x00, 0x01}, 0x01000080, 0x01000080, 0x80000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << ", " << c.bytes.size() << " bytes");
    PeerglassTestHost caseHost;
    // The value sits after a byte of other data, at an odd address.
    std::vector<uint8_t> window{0x55};
    window.insert(window.end(), c.bytes.begin(), c.bytes.end());
    caseHost.addWindow(0x4000, window);
    TargetPointer target(PeerglassTarget::construct(c.kind, caseHost.callbacks()));
    PeerglassUint32 length = static_cast<PeerglassUint32>(c.bytes.size());
    PeerglassInt32 asSigned = 0;
    PeerglassUint32 asUnsigned = 0, bigEndian = 0;
    ASSERT_EQ(target->ReadSigned(0x4001, length, &asSigned), 0);
    ASSERT_EQ(target->ReadUnsigned(0x4001, length, &asUnsigned), 0);
    ASSERT_EQ(target->ReadUnsignedBigEndian(0x4001, length, &bigEndian), 0);
    EXPECT_EQ(asSigned, c.asSigned);
    EXPECT_EQ(asUnsigned, c.asUnsigned);
    EXPECT_EQ(bigEndian, c.bigEndian);
    EXPECT_EQ(target->ConvertSigned(c.bytes.data(), length), c.asSigned);
    EXPECT_EQ(target->ConvertUnsigned(c.bytes.data(), length), c.asUnsigned);
  }
}

TEST_F(PeerglassTargetTest, ReadsOutsideTheWindowsFailAndLeaveTheOutputAlone) {
  host.addWindow(0x4000, {1, 2, 3, 4});
  TargetPointer target = make(1);
  PeerglassUint32 value = 0xCAFE;
  PeerglassInt32 signedValue = 77;
  EXPECT_EQ(target->ReadUnsigned(0x4002, 4, &value), -1);  // runs past the window's end
  EXPECT_EQ(target->ReadSigned(0x3FFF, 2, &signedValue), -1);
  EXPECT_EQ(target->ReadUnsignedBigEndian(0x9000, 1, &value), -1);
  EXPECT_EQ(value, 0xCAFEu);
  EXPECT_EQ(signedValue, 77);
  EXPECT_EQ(target->ReadUnsigned(0x4000, 4, &value), 0);
  EXPECT_EQ(value, 0x01020304u);
}

std::vector<std::string> reportedAssertions;

TEST_F(PeerglassTargetTest, AReadLongerThanAWordIsReportedAndFails) {
  host.addWindow(0x4000, {1, 2, 3, 4, 5, 6, 7, 8});
  TargetPointer target = make(1);
  reportedAssertions.clear();
  AssertionReporter previous =
      SetAssertionReporter([](const char* text, const char*, int) { reportedAssertions.emplace_back(text); });
  PeerglassInt32 signedValue = 3;
  PeerglassUint32 value = 3;
  EXPECT_EQ(target->ReadSigned(0x4000, 5, &signedValue), -1);
  EXPECT_EQ(target->ReadUnsigned(0x4000, 5, &value), -1);
  SetAssertionReporter(previous);
  EXPECT_EQ(signedValue, 3);
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(reportedAssertions,
            (std::vector<std::string>{"length <= sizeof(PeerglassInt32)", "length <= sizeof(PeerglassUint32)"}));
}

TEST_F(PeerglassTargetTest, DoublesAreEightBytesInTheKindsOrder) {
  // 1.5 is 0x3FF8000000000000.
  const unsigned char big[8] = {0x3F, 0xF8, 0, 0, 0, 0, 0, 0};
  const unsigned char little[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
  EXPECT_EQ(make(0)->ConvertDouble(big), 1.5);
  EXPECT_EQ(make(1)->ConvertDouble(big), 1.5);
  EXPECT_EQ(make(2)->ConvertDouble(little), 1.5);
}

TEST_F(PeerglassTargetTest, WritesGoThroughTheHostAndReportItsFailure) {
  host.addWindow(0x4000, {0, 0, 0, 0});
  TargetPointer target = make(1);
  const unsigned char bytes[2] = {0xAB, 0xCD};
  EXPECT_EQ(target->WriteMemory(0x4001, bytes, 2), 0);
  EXPECT_EQ(host.byteAt(0x4000), 0);
  EXPECT_EQ(host.byteAt(0x4001), 0xAB);
  EXPECT_EQ(host.byteAt(0x4002), 0xCD);
  EXPECT_EQ(host.byteAt(0x4003), 0);
  host.failWrites = true;
  EXPECT_EQ(target->WriteMemory(0x4000, bytes, 2), -1);
  EXPECT_EQ(host.byteAt(0x4000), 0);
}

TEST_F(PeerglassTargetTest, LayoutOffsetsAreAskedOnceWithAnAmpersandAndKept) {
  host.expressions["&RAMHeap::firstBlock"] = 44;
  std::vector<uint8_t> heap(48, 0);
  heap[45] = 0x01, heap[46] = 0x23, heap[47] = 0x45;
  host.addWindow(0x8000, heap);
  TargetPointer target = make(1);
  EXPECT_EQ(target->FieldOffset("RAMHeap::firstBlock"), 44);
  host.expressions.erase("&RAMHeap::firstBlock");  // kept: not asked again
  EXPECT_EQ(target->FieldOffset("RAMHeap::firstBlock"), 44);
  PeerglassUint32 firstBlock = 0;
  EXPECT_EQ(target->ReadLayoutField(0x8000, "RAMHeap::firstBlock", 4, &firstBlock), 0);
  EXPECT_EQ(firstBlock, 0x12345u);
  EXPECT_EQ(host.evaluated, std::vector<std::string>{"&RAMHeap::firstBlock"});
}

TEST_F(PeerglassTargetTest, AFailedLayoutEvaluationIsAskedAgain) {
  TargetPointer target = make(0);
  PeerglassUint32 value = 9;
  EXPECT_LT(target->FieldOffset("RAMHeap::locatorArray"), 0);
  EXPECT_EQ(target->ReadLayoutField(0x8000, "RAMHeap::locatorArray", 4, &value), -1);
  EXPECT_EQ(value, 9u);
  host.expressions["&RAMHeap::locatorArray"] = 8;
  EXPECT_EQ(target->FieldOffset("RAMHeap::locatorArray"), 8);
  EXPECT_EQ(target->FieldOffset("RAMHeap::locatorArray"), 8);
  EXPECT_EQ(host.evaluated, (std::vector<std::string>(3, "&RAMHeap::locatorArray")));
}

TEST_F(PeerglassTargetTest, OffsetsBeyondSixteenSignedBitsFail) {
  // Cut to 16 bits, 0x10004 would read the field at offset 4.
  host.expressions["&Big::far"] = 0x10004;
  host.expressions["&Big::half"] = 0x8000;
  host.expressions["&Big::last"] = 0x7FFF;
  TargetPointer target = make(1);
  EXPECT_LT(target->FieldOffset("Big::far"), 0);
  EXPECT_LT(target->FieldOffset("Big::half"), 0);
  EXPECT_EQ(target->FieldOffset("Big::last"), 0x7FFF);
}

TEST_F(PeerglassTargetTest, SizesAreAskedEveryTimeWithoutAnAmpersand) {
  host.expressions["sizeof(Locator)"] = 8;
  TargetPointer target = make(1);
  PeerglassUint32 size = 0;
  EXPECT_EQ(target->TypeSize("Locator", &size), 0);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(target->TypeSize("Locator", &size), 0);
  EXPECT_EQ(target->TypeSize("Subheap", &size), -1);
  EXPECT_EQ(host.evaluated, (std::vector<std::string>{"sizeof(Locator)", "sizeof(Locator)", "sizeof(Subheap)"}));
}

TEST_F(PeerglassTargetTest, GlobalsAreReadAtTheirSymbolsAddress) {
  host.symbols["systemCluster"] = 0x2000;
  host.addWindow(0x2000, {0x10, 0x00, 0x00, 0x04});
  TargetPointer target = make(1);
  PeerglassUint32 value = 0;
  EXPECT_EQ(target->GlobalAddress("systemCluster"), 0x2000u);
  EXPECT_EQ(target->ReadGlobal("systemCluster", 4, &value), 0);
  EXPECT_EQ(value, 0x10000004u);
  value = 3;
  EXPECT_EQ(target->ReadGlobal("transientCluster", 4, &value), -1);  // unknown: address 0
  EXPECT_EQ(value, 3u);
}

TEST_F(PeerglassTargetTest, OutputAndStopGoToTheHost) {
  TargetPointer target = make(2);
  EXPECT_EQ(target->PrintMethod()("%s %d\n", "count", 3), 8);
  EXPECT_EQ(target->ErrorMethod()("bad %x", 255), 6);
  EXPECT_EQ(host.printed, "count 3\n");
  EXPECT_EQ(host.errors, "bad ff");
  EXPECT_FALSE(target->UserWantsStop());
  host.stopAnswer = true;
  EXPECT_TRUE(target->UserWantsStop());
}

TEST_F(PeerglassTargetTest, SettingAnOutputMethodAnswersThePreviousOne) {
  TargetPointer target = make(1);
  PeerglassPrintMethod hostPrint = host.callbacks().printMethod;
  EXPECT_EQ(target->SetPrintMethod(nullptr), hostPrint);
  EXPECT_EQ(target->PrintMethod()("lost %d", 1), 0);
  EXPECT_EQ(host.printed, "");
  EXPECT_EQ(target->SetPrintMethod(hostPrint), nullptr);
  PeerglassPrintMethod hostError = host.callbacks().errorMethod;
  EXPECT_EQ(target->SetErrorMethod(nullptr), hostError);
  EXPECT_EQ(target->ErrorMethod()("lost"), 0);
  EXPECT_EQ(host.errors, "");
}

TEST_F(PeerglassTargetTest, NullCallbacksMakeReadsFailAndOutputNoOps) {
  host.addWindow(0x4000, {1, 2, 3, 4});
  host.symbols["systemCluster"] = 0x4000;
  host.expressions["&RAMHeap::firstBlock"] = 0;
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    TargetPointer target(PeerglassTarget::construct(kind, PeerglassCallbacks{}));
    ASSERT_NE(target, nullptr);
    PeerglassUint32 value = 5;
    PeerglassInt32 signedValue = 5;
    unsigned char bytes[4] = {};
    EXPECT_EQ(target->ReadMemory(0x4000, bytes, 4), -1);
    EXPECT_EQ(target->ReadUnsigned(0x4000, 4, &value), -1);
    EXPECT_EQ(target->ReadSigned(0x4000, 2, &signedValue), -1);
    EXPECT_EQ(target->ReadUnsignedBigEndian(0x4000, 2, &value), -1);
    EXPECT_EQ(target->WriteMemory(0x4000, bytes, 4), -1);
    EXPECT_EQ(target->Evaluate("sizeof(Locator)", &value), -1);
    EXPECT_LT(target->FieldOffset("RAMHeap::firstBlock"), 0);
    EXPECT_EQ(target->GlobalAddress("systemCluster"), 0u);
    EXPECT_EQ(target->ReadGlobal("systemCluster", 4, &value), -1);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(signedValue, 5);
    EXPECT_EQ(target->PrintMethod()("%s", "nothing"), 0);
    EXPECT_EQ(target->ErrorMethod()("%s", "nothing"), 0);
    EXPECT_FALSE(target->UserWantsStop());
    EXPECT_EQ(target->SkipDispatcher(0x4000), 0u);
    EXPECT_EQ(target->SkipDispatcher(0), 0u);
  }
  EXPECT_TRUE(host.symbolsAsked.empty());
  EXPECT_TRUE(host.evaluated.empty());
}

// A target of no kind: what the CPU-specific operations do in the base.
class KindlessTarget : public PeerglassTarget {
 public:
  explicit KindlessTarget(const PeerglassCallbacks& callbacks) : PeerglassTarget(false, callbacks) {}
};

TEST_F(PeerglassTargetTest, TheBaseReportsItsCpuSpecificOperationsAsInvalid) {
  KindlessTarget target(host.callbacks());
  EXPECT_EQ(target.DispatchedMethodAddress(0x100), 0u);
  EXPECT_EQ(target.FillDispatcherLabelCache(0), 0u);
  EXPECT_EQ(host.errors,
            "The implementation of DispatchedMethodAddress is CPU-specific this call is invalid\n"
            "The implementation of FillDispatcherLabelCache is CPU-specific this call is invalid\n");
}

}  // namespace
