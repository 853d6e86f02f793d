// A thousand keys typed on the Japanese keyboard's romaji panel, each
// looked up in the panel's tables and turned into kana in the booted
// image's input buffer, beside the same keys typed through the built-in
// keyboard's alphabet panel into a field. No goal: the ratio is what the
// romaji tables and the buffer cost over plain typing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/BootedImage.h"
#include "Input/AcceptsTyping.h"
#include "Locales/Japan/InputBuffer.h"
#include "Locales/Japan/JapaneseKeyboard.h"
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
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace {

// Words of five keys that make three kana (the first of three letters),
// 200 words.
constexpr uint32_t kWords = 200;
const std::u16string kWord = u"kyoto";
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}

void BM_RomajiKeysBesideAlphabetKeys(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
  ReinitializeTextSelection();
  const RAMReference buffer = Object_DirectID(iInputBuffer);
  InputBuffer_Reinitialize(buffer);
  Viewable_SwitchContainer(buffer, Object_DirectID(iScreen));
  Send(buffer, operation_AboutToShow);
  const RAMReference japanese = Object_DirectID(iJapaneseKeyboard);
  Send(japanese, operation_SetPanelNumber, Arguments(4u));
  const RAMReference romaji(Send(japanese, operation_CurrentPanel));
  const NewViewableParameters parameters{iScreen.Value(), {Px(0), Px(100)}};
  const RAMReference field = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
  Viewable_SetContentSize(field, {Px(300), Px(30)});
  Send(field, operation_SetTextStyle, Arguments(iBook14.Value(), 7u));

  auto setUp = [&] {
    RecycleCurrentActorEphemerals();
    DeallocateGarbage();
    InputBuffer_Reinitialize(buffer);
    TextField_SetDataStore(field, nilObject);
    SetCurrentTypingTarget(field);
    const TextRange start{0, 0};
    Send(field, operation_SelectTextRange, Arguments(HostWord(&start)));
  };
  // Each word typed key by key, then taken away, so that neither the
  // buffer nor the field fills.
  auto alphabet = [&] {
    iCurrentKeyboard = iBuiltInKeyboard;
    for (uint32_t w = 0; w < kWords; ++w) {
      for (char16_t key : kWord) Send(iBuiltInKeyboard, operation_InputCharacters, Arguments(1u, &key, nullptr));
      TextField_SetDataStore(field, nilObject);
    }
  };
  auto romajiKeys = [&] {
    for (uint32_t w = 0; w < kWords; ++w) {
      for (char16_t key : kWord) Send(romaji, operation_AppendCharactersToInputBuffer, Arguments(&key, 1u));
      Send(buffer, operation_ReplaceTextData, Arguments(static_cast<const TextRange*>(nullptr),
                                                        static_cast<const char16_t*>(nullptr), 0u, 0u));
    }
  };
  // The romaji keys must make kana: three a word.
  setUp();
  for (char16_t key : kWord) Send(romaji, operation_AppendCharactersToInputBuffer, Arguments(&key, 1u));
  const RAMReference reading(Send(buffer, operation_InputText));
  if (reading.IsNil() || HasText_TextLength(reading) != 3) {
    state.SkipWithError("the romaji keys did not become kana");
    return;
  }
  bench::SideBySideWithSetUp(state, kWords * kWord.size(), 0, setUp, alphabet, romajiKeys);
  iCurrentKeyboard = nilObject;
}

}  // namespace

BENCHMARK(BM_RomajiKeysBesideAlphabetKeys)->Unit(benchmark::kMillisecond);
TAVEL_BENCHMARK_MAIN();
