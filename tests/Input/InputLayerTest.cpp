// The core reaches the input library and the test tools only through the
// hook they install (Boot/DeviceIndependent/InputLayer.h), and it names the
// input classes' fields by place in its registry rows: both are checked
// here against the library itself.
#include "Boot/DeviceIndependent/InputLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Boot/DeviceIndependent/SystemCode.h"
#include "Input/Fingerprint.h"
#include "Input/InputLayerSetUp.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "SystemClassRows/SystemClassRegistry.h"
#include "Underpinnings/ObjectFramework/TestToolCodes.h"
#include "Utilities/QualityAssurance/TestTools.h"
#define TAVEL_GENERATED_HEADER "KeyInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TouchInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TouchscreenInput.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TouchServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Quality.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using SystemRoutineCode::InputCode;
using SystemRoutineCode::TouchCode;

// One code word of each installer the hook runs.
const CodeWord kInputWord = InputCode(0);
const CodeWord kTouchWord = TouchCode(0);
const CodeWord kTestToolWord = test_tool_codes::kGetFrontWindow;

class InputLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearProbedWords();
    empty_ = NativeCodeTable::Routine(kInputWord);
  }
  // Whatever a test left, the other tests of the program find the layer and
  // its routines as the fixtures install them.
  void TearDown() override {
    SetInputLayer({});
    InstallInputLayer();
    InstallTestToolLayer();
    InstallSystemCode();
  }

  static void ClearProbedWords() {
    for (CodeWord word : {kInputWord, kTouchWord, kTestToolWord}) NativeCodeTable::RegisterSystemRoutine(word, nullptr);
  }
  bool Entered(CodeWord word) const { return NativeCodeTable::Routine(word) != empty_; }

  NativeRoutine empty_ = nullptr;
};

TEST_F(InputLayerTest, TheCoreEntersTheRoutinesOfTheLayersThatAreInstalledAndNoOthers) {
  struct Case {
    const char* what;
    bool input;
    bool testTools;
  };
  const Case cases[] = {
      {"no layer", false, false},
      {"the input layer alone", true, false},
      {"the test tools alone", false, true},
      {"both", true, true},
  };
  for (const Case& c : cases) {
    SetInputLayer({});
    if (c.input) InstallInputLayer();
    if (c.testTools) InstallTestToolLayer();
    ClearProbedWords();
    InstallSystemCode();
    EXPECT_EQ(Entered(kInputWord), c.input) << c.what;
    EXPECT_EQ(Entered(kTouchWord), c.input) << c.what;
    EXPECT_EQ(Entered(kTestToolWord), c.testTools) << c.what;
  }
}

TEST_F(InputLayerTest, EachInstallerKeepsTheOthersCallsWhicheverComesFirst) {
  for (bool inputFirst : {true, false}) {
    SetInputLayer({});
    if (inputFirst) {
      InstallInputLayer();
      InstallTestToolLayer();
    } else {
      InstallTestToolLayer();
      InstallInputLayer();
    }
    const InputLayer& layer = TheInputLayer();
    EXPECT_NE(layer.installInputRoutines, nullptr) << inputFirst;
    EXPECT_EQ(layer.installTestToolRoutines, &InstallTestToolRoutines) << inputFirst;
    EXPECT_EQ(layer.showFingerprint, &TouchInput_ShowFingerprint) << inputFirst;
    EXPECT_EQ(layer.hideFingerprint, &TouchInput_HideFingerprint) << inputFirst;
  }
}

TEST_F(InputLayerTest, ABootWithoutTheLayerShowsAndHidesNoFingerprint) {
  SetInputLayer({});
  ResetFingerprint();
  const uint8_t before = TouchIndicator().fingerFlags;
  ShowBootFingerprint();
  HideBootFingerprint();
  EXPECT_EQ(TouchIndicator().fingerFlags, before);
}

// The core's rows of the input classes and of Quality name their fields by
// place; the getters must read where the compiled classes put them.
TEST(InputClassRowsTest, TheirGettersReadTheFieldsTheCompiledClassesLayOut) {
  const struct {
    ClassNumber classNumber;
    OperationNumber operation;
    uint32_t offset;
    int bit;  // -1 for a field of its own
  } cases[] = {
      {KeyInput_, operation_KeyCode, _KeyInput_keyCode_fixedOffset_, -1},
      {TouchInput_, operation_OptionDisabled, TAVEL_FIELD_BYTE(_TouchInput_optionDisabled_fixedOffset_),
       TAVEL_FIELD_BIT(_TouchInput_optionDisabled_fixedOffset_)},
      {TouchInput_, operation_SetOptionDisabled, TAVEL_FIELD_BYTE(_TouchInput_optionDisabled_fixedOffset_),
       TAVEL_FIELD_BIT(_TouchInput_optionDisabled_fixedOffset_)},
      {TouchscreenInput_, operation_RawStartPressure, _TouchscreenInput_rawStartPressure_fixedOffset_, -1},
      {TouchServer_, operation_ThresholdPressure, _TouchServer_thresholdPressure_fixedOffset_, -1},
      {TouchServer_, operation_StillTouchingThreshold, _TouchServer_stillTouchingThreshold_fixedOffset_, -1},
      {Quality_, operation_LastFrontWindow, _Quality_lastFrontWindow_fixedOffset_, -1},
      {Quality_, operation_SetLastFrontWindow, _Quality_lastFrontWindow_fixedOffset_, -1},
  };
  for (const auto& c : cases) {
    const SystemClass* row = FindSystemClass(c.classNumber);
    ASSERT_NE(row, nullptr) << c.classNumber.Value();
    const auto found = std::find_if(row->operations.begin(), row->operations.end(),
                                    [&](const SystemMethod& m) { return m.number == c.operation.Value(); });
    ASSERT_NE(found, row->operations.end()) << c.operation.Value();
    EXPECT_EQ(found->code, c.offset) << c.operation.Value();
    // A bit getter's kind names the bit (kAutoBit0 + bit, doubled, plus one
    // for the setter).
    if (c.bit >= 0) {
      EXPECT_EQ((found->codeKind / 2) - kAutoBit0, uint32_t(c.bit)) << c.operation.Value();
    }
  }
}

}  // namespace
