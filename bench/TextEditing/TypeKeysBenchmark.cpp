// 200 characters typed one key at a time into the middle of a text field of
// 5,000 characters through its TypeKeys, measured beside the same edit made
// the plain way: after each key the whole text replaced and laid out again
// from the start by a formatter of the same width. The goal: the field's
// typing takes less than a tenth of the plain way's time. Both run on the
// booted system image with its 12-point Book font.
#include <benchmark/benchmark.h>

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
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr uint32_t kTextLength = 5000, kTyped = 200;

// What the collections the benchmark runs must see.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gField;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gPlainText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gPlainFormatter;

// Words of five letters and a space.
std::u16string Paragraph() {
  std::u16string s;
  while (s.size() < kTextLength) s += u"words ";
  s.resize(kTextLength);
  return s;
}

void BM_TypeKeysAgainstWholeTextReplacement(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  const std::u16string paragraph = Paragraph();
  const NewViewableParameters parameters{iScreen.Value(), {Px(10), Px(10)}};
  const RAMReference field = gField = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
  Viewable_SetContentSize(field, {Px(200), Px(200)});
  ObjectMethod(field.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
  Box formatBox{};
  TextField_TextFormattingBoxes(field, &formatBox, nullptr);
  const RAMReference plain = gPlainText = Object_NewTransient(kTextClass, 0);
  const NewTextFormatterParameters plainParameters{plain.Value(), iBook12.Value(), &formatBox, 0, 0};
  const RAMReference formatter = gPlainFormatter =
      Object_NewTransient(kTextFormatterClassNumber, HostWord(&plainParameters));
  const char16_t key = u'x';
  std::u16string typed;

  // Outside the timed part: both texts back to the paragraph, laid out, the
  // field the typing target with the insertion point in the middle.
  auto setUp = [&] {
    RecycleCurrentActorEphemerals();
    ReplaceTextWithCharacters(field, paragraph.data(), uint32_t(paragraph.size()));
    SetCurrentTypingTarget(field);
    const TextRange middle{kTextLength / 2, 0};
    ObjectMethod(field.Value(), operation_SelectTextRange, Arguments(HostWord(&middle)));
    {
      const CheckedOutFormatter laidOut(field, true);
      TextFormatter_Format(laidOut.Formatter());
    }
    typed = paragraph;
    ReplaceTextWithCharacters(plain, typed.data(), uint32_t(typed.size()));
    TextFormatter_Format(formatter);
  };
  auto wholeText = [&] {
    for (uint32_t i = 0; i < kTyped; ++i) {
      typed.insert(typed.begin() + kTextLength / 2 + i, key);
      ReplaceTextWithCharacters(plain, typed.data(), uint32_t(typed.size()));
      TextFormatter_InvalidateFormat(formatter, iBook12, 0);
      TextFormatter_Format(formatter);
    }
  };
  auto typing = [&] {
    for (uint32_t i = 0; i < kTyped; ++i) ObjectMethod(field.Value(), operation_TypeKeys, Arguments(HostWord(&key), 1u));
  };
  // Both sides make the same text with the same lines.
  setUp();
  typing();
  wholeText();
  const bool same = HasText_TextLength(field) == kTextLength + kTyped && TextToString(field) == TextToString(plain);
  uint32_t fieldLines = 0;
  {
    const CheckedOutFormatter laidOut(field, true);
    fieldLines = TextFormatter_Lines(laidOut.Formatter());
  }
  if (!same || fieldLines != TextFormatter_Lines(formatter)) {
    state.SkipWithError("the two sides do not make the same text and lines");
    return;
  }
  bench::SideBySideWithSetUp(state, kTyped, 0.1, setUp, wholeText, typing);
  SetCurrentTypingTarget(nilObject);
  gField = gPlainText = gPlainFormatter = nilObject;
}

BENCHMARK(BM_TypeKeysAgainstWholeTextReplacement)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
