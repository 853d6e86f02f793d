// A thousand rounds of typing a reading into the booted image's input
// buffer, converting it with the kana-kanji engine and accepting it into
// the focused field, beside the engine's own conversions of the same
// reading (readied, given the reading, matched, accepted, put to sleep).
// No goal: the ratio is what the buffer's display, styles and checks cost
// over the conversion itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/BootedImage.h"
#include "Input/AcceptsTyping.h"
#include "Locales/Japan/InputBuffer.h"
#include "Locales/Japan/KKCController.h"
#include "Locales/Japan/Wk7KKCEngine.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextInput/EngineData.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"
#include "ViewSystem/TextInput/TextInputConverter.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace {

constexpr uint32_t kRounds = 1000;
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
const std::u16string kReading = u"\u304B\u3093\u3058";

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}

void BM_InputBufferRoundsBesideTheEnginesConversions(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
  ReinitializeTextSelection();
  SetCurrentPMEPrototype(Object_NewTransient(kWk7KKCEngineClass, 0), kKanaKanjiEngineCategory);
  const RAMReference buffer = Object_DirectID(iInputBuffer);
  InputBuffer_Reinitialize(buffer);
  // On the screen, its styles made as when it is first shown.
  Viewable_SwitchContainer(buffer, Object_DirectID(iScreen));
  Send(buffer, operation_AboutToShow);
  const NewViewableParameters parameters{iScreen.Value(), {Px(0), Px(100)}};
  const RAMReference field = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
  Viewable_SetContentSize(field, {Px(300), Px(30)});
  Send(field, operation_SetTextStyle, Arguments(iBook14.Value(), 7u));
  iCurrentKeyboard = iBuiltInKeyboard;
  const RAMReference engine = Object_NewTransient(kWk7KKCEngineClass, 0);
  const RAMReference reading = NewTextFromCharacters(kReading.data(), uint32_t(kReading.size()));

  auto setUp = [&] {
    RecycleCurrentActorEphemerals();
    DeallocateGarbage();
    TextField_SetDataStore(field, nilObject);
    SetCurrentTypingTarget(field);
    const TextRange start{0, 0};
    Send(field, operation_SelectTextRange, Arguments(HostWord(&start)));
  };
  auto conversions = [&] {
    for (uint32_t i = 0; i < kRounds; ++i) {
      Send(engine, operation_PMEGetReady);
      Send(engine, operation_PMEInput, Arguments(reading.Value()));
      SegmentationHint hint{0, 0, {0, uint16_t(kReading.size())}};
      Send(engine, operation_PMEMatch, Arguments(&hint));
      Send(engine, operation_PMEAccept, Arguments(uint16_t(0)));
      Send(engine, operation_PMESleep);
    }
  };
  auto rounds = [&] {
    for (uint32_t i = 0; i < kRounds; ++i) {
      const TextRange at{InputBuffer_State(buffer).insertionPoint, 0};
      Send(buffer, operation_ReplaceTextData, Arguments(&at, kReading.data(), uint32_t(kReading.size()), 0u));
      Send(buffer, operation_ConvertTargetRange);
      Send(buffer, operation_AcceptConversion, Arguments(1u));
    }
  };
  // The rounds must type the words out, two characters each.
  setUp();
  rounds();
  const RAMReference typed = TextField_DataStore(field);
  if (typed.IsNil() || HasText_TextLength(typed) != 2 * kRounds) {
    state.SkipWithError("the rounds did not type the converted words out");
    return;
  }
  bench::SideBySideWithSetUp(state, kRounds, 0, setUp, conversions, rounds);
}

}  // namespace

BENCHMARK(BM_InputBufferRoundsBesideTheEnginesConversions)->Unit(benchmark::kMillisecond);
TAVEL_BENCHMARK_MAIN();
