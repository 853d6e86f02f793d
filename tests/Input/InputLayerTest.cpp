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
#include "Input/InputCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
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

// The linked input classes' and Quality's getters and setters reach the
// fields where the compiled classes lay them out: a word, a halfword, or a
// flag's bit.
TEST(InputClassFieldsTest, TheirGettersReadTheFieldsTheCompiledClassesLayOut) {
  enum Field { kWord, kHalfword, kFlag };
  const struct {
    ClassNumber classNumber;
    OperationNumber getter;
    OperationNumber setter;  // 0: none
    Field field;
    uint32_t offset;
    uint32_t bit;  // a flag's, from the top of its byte
  } cases[] = {
      {KeyInput_, operation_KeyCode, OperationNumber(0), kHalfword, _KeyInput_keyCode_fixedOffset_, 0},
      {TouchInput_, operation_OptionDisabled, operation_SetOptionDisabled, kFlag,
       TAVEL_FIELD_BYTE(_TouchInput_optionDisabled_fixedOffset_), TAVEL_FIELD_BIT(_TouchInput_optionDisabled_fixedOffset_)},
      {TouchscreenInput_, operation_RawStartPressure, OperationNumber(0), kWord,
       _TouchscreenInput_rawStartPressure_fixedOffset_, 0},
      {TouchServer_, operation_ThresholdPressure, OperationNumber(0), kHalfword,
       _TouchServer_thresholdPressure_fixedOffset_, 0},
      {TouchServer_, operation_StillTouchingThreshold, OperationNumber(0), kHalfword,
       _TouchServer_stillTouchingThreshold_fixedOffset_, 0},
      {Quality_, operation_LastFrontWindow, operation_SetLastFrontWindow, kWord, _Quality_lastFrontWindow_fixedOffset_, 0},
  };
  ClassWorldFixture world;
  world.EnterLinkedSystemClasses();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.classNumber.Value() << ", operation " << c.getter.Value());
    const LinkedSystemClass* linked = FindLinkedSystemClass(c.classNumber);
    ASSERT_NE(linked, nullptr);
    const RAMReference object = world.World().NewObject(c.classNumber, uint32_t(4 * linked->fixedFormat.size()));
    switch (c.field) {
      case kFlag: {
        const uint32_t bit = 7 - c.bit;  // the accessors count from the bottom
        WriteBitField(object, c.offset, bit, 1);
        EXPECT_EQ(ObjectMethod(object.Value(), c.getter), 1u);
        WriteBitField(object, c.offset, bit, 0);
        EXPECT_EQ(ObjectMethod(object.Value(), c.getter), 0u);
        ObjectMethod(object.Value(), c.setter, Arguments(1));
        EXPECT_EQ(ReadByteField(object, c.offset), 1u << bit) << "the setter set another bit";
        break;
      }
      case kHalfword:
        // The neighbouring halfword is not the field's.
        WriteWordField(object, c.offset & ~3u, 0xA5A5A5A5u);
        WriteHalfwordField(object, c.offset, 0x1E57);
        EXPECT_EQ(ObjectMethod(object.Value(), c.getter), 0x1E57u);
        break;
      case kWord:
        WriteWordField(object, c.offset, 0x1E57);
        EXPECT_EQ(ObjectMethod(object.Value(), c.getter), 0x1E57u);
        if (c.setter.Value() != 0) {
          ObjectMethod(object.Value(), c.setter, Arguments(0x2F68));
          EXPECT_EQ(ReadWordField(object, c.offset), 0x2F68u);
        }
        break;
    }
  }
}

}  // namespace
