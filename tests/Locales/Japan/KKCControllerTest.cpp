// The conversion controller over a scripted converter registered as the
// kana-kanji engine: the converter made on the first conversion, the hints
// it is handed, and the one array it holds at a time.
#include <gtest/gtest.h>

#include "JapaneseInputWorld.h"
#include "Locales/Japan/KKCController.h"
#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using namespace japanese_input_world;

class KKCControllerTest : public JapaneseInputWorld, public ::testing::Test {
 protected:
  // The prototype is registered before any conversion, since the controller looks for a converter
  // only when it first converts.
  KKCControllerTest() {
    SetCurrentPMEPrototype(Object_NewTransient(kScriptedConverterClass, 0), kKanaKanjiEngineCategory);
    holder = Object_NewTransient(kConversionHolderClass, 0);
  }
  // Empties the global registry so that the next test doesn't find this test's converter; it runs
  // before the base destructors take the world down.
  ~KKCControllerTest() override { iRegisteredPatternMatchingEngines = nilObject; }

  // The range travels as a host address, so it must outlive the call. A null range converts the
  // whole reading.
  RAMReference Convert(RAMReference reading, const TextRange* range) {
    return SendRef(holder, operation_KKCMatchText, reading.Value(), HostWord(range), kEveryConversionMode);
  }
  RAMReference Engine() const { return SendRef(holder, operation_KKCEngine); }

  RAMReference holder;
};

// A hint's four fields: type, unused, start, length.
std::vector<uint32_t> HintFields(const SegmentationHint& h) {
  return {h.segHintType, h.unused, h.inputPiece.start, h.inputPiece.length};
}

TEST_F(KKCControllerTest, EachConversionReadiesTheOneConverterAndOnlyItsLastArrayIsHeld) {
  // An array the controller never produced, asked about before any conversion: it must be disowned
  // rather than matched against an empty state.
  const RAMReference stranger = NewSegments({{u"X"}});
  EXPECT_TRUE(Engine().IsNil()) << "before the first conversion";
  EXPECT_FALSE(SendTrue(holder, operation_HoldingCandidates, stranger.Value()));
  EXPECT_TRUE(SendRef(holder, operation_CandidatesCreator, stranger.Value()).IsNil());

  const RAMReference reading = Text(u"abcdef");
  // Start 2, length 3: the "cde" of "abcdef". The input data checked below is still the whole
  // reading.
  const TextRange part{2, 3};
  const RAMReference first = Convert(reading, &part);
  // ASSERT, because the queries that follow need a real array to ask about.
  ASSERT_TRUE(Object_Implements(first, SegmentArray_));
  const RAMReference engine = Engine();
  ASSERT_TRUE(Object_Implements(engine, kScriptedConverterClass));
  EXPECT_EQ(Send(engine, operation_ConversionMode), kEveryConversionMode);
  EXPECT_TRUE(SendTrue(holder, operation_HoldingCandidates, first.Value()));
  EXPECT_TRUE(Same(SendRef(holder, operation_CandidatesCreator, first.Value()), engine));
  EXPECT_EQ(Of(SendRef(holder, operation_CandidatesInputData, first.Value())), u"abcdef");
  EXPECT_EQ(Send(holder, operation_CandidateNumberAt, first.Value(), 2), 1u);

  // From here on the first array is gone and its reference may only be tested for existence, not
  // sent messages.
  const RAMReference second = Convert(reading, nullptr);
  EXPECT_TRUE(Same(Engine(), engine)) << "one converter for every conversion";
  EXPECT_FALSE(Same(first, second));
  EXPECT_FALSE(Object_HasObject(first.Value())) << "readying the converter destroyed the first array";
  EXPECT_TRUE(SendTrue(holder, operation_HoldingCandidates, second.Value()));
  // The converter is reused, so leftover input would show up here as "abcdefabcdef".
  EXPECT_EQ(Of(TextInputConverter_InputData(engine)), u"abcdef") << "a fresh reading, not appended to";
  EXPECT_TRUE(Same(SendRef(holder, operation_CurrentCandidates, engine.Value()), second));

  // The size is asserted before indexing. A given range produces a hint of type 1 with that start
  // and length; a null range produces type 0 spanning all six characters, 0 to 6.
  ASSERT_EQ(MatchHints().size(), 2u);
  EXPECT_EQ(HintFields(MatchHints()[0]), (std::vector<uint32_t>{1, 0, 2, 3}));
  EXPECT_EQ(HintFields(MatchHints()[1]), (std::vector<uint32_t>{0, 0, 0, 6}));
}

TEST_F(KKCControllerTest, ARangePastTheReadingIsReportedAndConvertsNothing) {
  const RAMReference reading = Text(u"abcdef");
  // Failed checks are counted as a difference, so reports made earlier don't matter.
  const size_t before = FailedChecksReported().size();
  // 4 + 3 = 7, one past the six characters of the reading.
  const TextRange past{4, 3};
  DebuggerOutputCapture quiet;
  EXPECT_TRUE(Convert(reading, &past).IsNil());
  // The device build checks nothing, so it reports nothing either.
  ASSERT_EQ(FailedChecksReported().size(), before + (kSimulatorBuild ? 1 : 0));
  if (kSimulatorBuild) {
    EXPECT_NE(FailedChecksReported().back().find("range == nil || TextLength(yomiText) >= range->start + range->length"),
              std::string::npos);
  }
  // Holds in both builds: the range is refused before a converter is made or a hint handed over,
  // whether or not the check reports it.
  EXPECT_TRUE(MatchHints().empty());
  EXPECT_TRUE(Engine().IsNil()) << "no converter made for it";
}

TEST_F(KKCControllerTest, WithoutARegisteredConverterNothingIsConverted) {
  // Undoes the fixture's registration after the holder already exists, which works because the
  // holder has not yet made its converter.
  iRegisteredPatternMatchingEngines = nilObject;
  const size_t before = FailedChecksReported().size();
  DebuggerOutputCapture quiet;
  EXPECT_TRUE(Convert(Text(u"ab"), nullptr).IsNil());
  EXPECT_TRUE(Engine().IsNil());
  ASSERT_EQ(FailedChecksReported().size(), before + (kSimulatorBuild ? 1 : 0));
  if (kSimulatorBuild) {
    // back() is reached only in the simulator build, where the ASSERT above has proved that there
    // is at least one report.
    EXPECT_NE(FailedChecksReported().back().find("engine != nilObject"), std::string::npos);
  }
}

}  // namespace
