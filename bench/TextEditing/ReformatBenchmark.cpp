// Typing one character in the middle of a 10,000-character text of words,
// spaces and newlines: the incremental Reformat (the edit included) beside
// a full Format of the same text, the goal being that the reformat takes
// less than a twentieth of the format's time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Common/SideBySide.h"
#include "ViewSystem/TextEditing/TextEditingWorld.h"

#define TAVEL_GENERATED_HEADER "TextFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct ReformatWorld : TextEditingWorld {
  ReformatWorld() {
    const std::u16string words[] = {u"text ", u"formats ", u"into ", u"lines ", u"that ", u"fit\n", u"a ", u"box "};
    std::u16string characters;
    for (uint32_t i = 0; characters.size() < 10000; ++i) characters += words[(i * 7 + i / 3) % 8];
    characters.resize(10000);
    text = NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
    const RAMReference base = Object_MakeShared(NewTextStyle(sys, 10));
    const Box box{0, 0, 200 * 256, 300 * 256};
    NewTextFormatterParameters parameters{text.Value(), base.Value(), &box, 0, 0};
    formatter = Object_NewNear(kTextFormatterClassNumber, anchor, HostWord(&parameters));
  }
  RAMReference text, formatter;
};

void BM_ReformatOneCharacterAgainstFormat(benchmark::State& state) {
  ReformatWorld w;
  const uint32_t middle = 5000;
  const char16_t typed = u'x';
  bool inserted = false;
  auto setUp = [&] {
    if (!inserted) return;
    const TextRange range{middle, 1};
    Text_ReplaceTextData(w.text, &range, nullptr, 0, nilObject);
    ObjectMethod(w.formatter.Value(), operation_Reformat, Arguments(middle, 0u, 1u, 0u));
    inserted = false;
  };
  bench::SideBySideWithSetUp(
      state, 1, 0.05, setUp, [&] { ObjectMethod(w.formatter.Value(), operation_Format); },
      [&] {
        const TextRange at{middle, 0};
        Text_ReplaceTextData(w.text, &at, &typed, 1, nilObject);
        ObjectMethod(w.formatter.Value(), operation_Reformat, Arguments(middle, 1u, 0u, 0u));
        inserted = true;
      });
}

BENCHMARK(BM_ReformatOneCharacterAgainstFormat)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
