// GenerateMessage of a short plain template ("Call /1/ now" with "Ann"), on
// its fast path through one buffer, beside the same message forced through
// the general text mapping, in one run. The ratio is the slow path's cost
// in fast-path messages: what building short messages without
// intermediate texts saves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "Common/SideBySide.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct MappingBenchWorld : TextWorld {
  MappingBenchWorld() {
    InstallTextMappingRoutines();
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : TextMappingOperations()) operations.push_back(m.Entry());
    world.classes.DefineClass(kTextMappingClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kTextMappingClass, kTextMappingFixedWords);
    MakeGeneralTextMapping();
  }
  ~MappingBenchWorld() { iGeneralTextMapping = nilObject; }
  // A kept text: the recycling after each round takes only ephemeral ones.
  static RAMReference Kept(const std::u16string& characters) {
    RAMReference text = Object_New(kTextClass, 0);
    AppendCharacters(text, characters.data(), uint32_t(characters.size()));
    return text;
  }
};

void BM_GenerateMessageFastPathBesideTheGeneralMapping(benchmark::State& state) {
  MappingBenchWorld w;
  RAMReference templateText = MappingBenchWorld::Kept(u"Call /1/ now");
  RAMReference name = MappingBenchWorld::Kept(u"Ann");
  const RAMReference parameters[4] = {name, nilObject, nilObject, nilObject};
  auto check = [](RAMReference message) {
    if (Text_TextLength(message) != 12) return false;
    Intrinsic(kDestroyIntrinsic, message.Value());
    return true;
  };
  if (!check(GenerateMessage(templateText, 0, name, nilObject, nilObject, nilObject)) ||
      !check(GenerateMessageThroughMapping(templateText, 0, parameters)))
    state.SkipWithError("the messages are not as described");
  constexpr uint32_t kMessages = 20;
  bench::SideBySide(
      state, kMessages, 0,
      [&] {
        for (uint32_t i = 0; i < kMessages; ++i)
          Intrinsic(kDestroyIntrinsic, GenerateMessage(templateText, 0, name, nilObject, nilObject, nilObject).Value());
        RecycleCurrentActorEphemerals();  // as after each input
      },
      [&] {
        for (uint32_t i = 0; i < kMessages; ++i)
          Intrinsic(kDestroyIntrinsic, GenerateMessageThroughMapping(templateText, 0, parameters).Value());
        RecycleCurrentActorEphemerals();
      });
  if (!check(GenerateMessage(templateText, 0, name, nilObject, nilObject, nilObject)) ||
      !check(GenerateMessageThroughMapping(templateText, 0, parameters)))
    state.SkipWithError("the messages changed during the run");
}

// A bounded run: the general mapping's path gives back a little less than
// it takes (about half a byte a message), which an open-ended run would
// pile up in the bench world's heap.
BENCHMARK(BM_GenerateMessageFastPathBesideTheGeneralMapping)->Iterations(500);

}  // namespace

TAVEL_BENCHMARK_MAIN();
