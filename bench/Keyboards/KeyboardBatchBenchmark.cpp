// 1,000 keys typed into an empty text field through the built-in keyboard:
// each key given to its alphabet panel (KeyTyped), then to the keyboard in
// the batches of 16 the panel's touch hands on (InputCharacters, which
// composes and types out), measured beside TypeKeys of the same characters
// in the same batches. The ratio is reported; there is no goal. Both run on
// the booted system image with its 12-point Book font.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/BootedImage.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Keyboards/InputPanel.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr uint32_t kKeys = 1000;
// The panel that types lower-case letters and the space.
constexpr uint32_t kLetterPanel = 3;

// What the collections the benchmark runs must see.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gField;

// Lower-case words and spaces: no key that asks for a capital or composes.
std::u16string Keys() {
  std::u16string s;
  while (s.size() < kKeys) s += u"the quick brown fox jumps over the lazy dog ";
  s.resize(kKeys);
  return s;
}

void BM_KeyboardBatchAgainstTypeKeys(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  const std::u16string keys = Keys();
  const NewViewableParameters parameters{iScreen.Value(), {Px(10), Px(10)}};
  const RAMReference field = gField = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
  Viewable_SetContentSize(field, {Px(200), Px(200)});
  ObjectMethod(field.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
  const RAMReference keyboard = iBuiltInKeyboard;
  Keyboard_SetPanelNumber(keyboard, kLetterPanel);
  const RAMReference panel = Keyboard_CurrentPanel(keyboard);

  // Outside the timed part: the field empty, the typing target, with the
  // caret at the start, and the keyboard without a composition pending.
  auto setUp = [&] {
    RecycleCurrentActorEphemerals();
    SetCurrentTypingTarget(nilObject);
    ReplaceTextWithCharacters(field, keys.data(), 0);
    SetCurrentTypingTarget(field);
    const TextRange start{0, 0};
    ObjectMethod(field.Value(), operation_SelectTextRange, Arguments(HostWord(&start)));
    ObjectMethod(keyboard.Value(), operation_ClearState);
  };
  auto typeKeys = [&] {
    for (uint32_t at = 0; at < kKeys; at += kMostKeysInABatch) {
      const uint32_t count = std::min(kMostKeysInABatch, kKeys - at);
      for (uint32_t done = 0; done < count;)
        done += uint32_t(ObjectMethod(field.Value(), operation_TypeKeys, Arguments(HostWord(&keys[at + done]), count - done)));
    }
  };
  auto throughTheKeyboard = [&] {
    uint16_t codes[kMostKeysInABatch];
    uint8_t options[kMostKeysInABatch] = {};
    for (uint32_t at = 0; at < kKeys; at += kMostKeysInABatch) {
      const uint32_t count = std::min(kMostKeysInABatch, kKeys - at);
      for (uint32_t i = 0; i < count; ++i) {
        codes[i] = keys[at + i];
        ObjectMethod(panel.Value(), operation_KeyTyped, Arguments(uint32_t(codes[i])));
      }
      ObjectMethod(keyboard.Value(), operation_InputCharacters, Arguments(count, HostWord(codes), HostWord(options)));
    }
  };
  // Both sides type the same text.
  setUp();
  typeKeys();
  const std::string typed = TextToString(field), expected(keys.begin(), keys.end());
  setUp();
  throughTheKeyboard();
  if (typed != expected || TextToString(field) != expected) {
    state.SkipWithError("the two sides do not type the same text");
    return;
  }
  bench::SideBySideWithSetUp(state, kKeys, 0, setUp, typeKeys, throughTheKeyboard);
  SetCurrentTypingTarget(nilObject);
  gField = nilObject;
}

BENCHMARK(BM_KeyboardBatchAgainstTypeKeys)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
