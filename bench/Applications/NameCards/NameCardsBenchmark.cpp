// The contacts master list's Search (one search within the contact's
// section, then the counts of the sections before it) over 5,000 contacts
// whose surnames begin with each of 26 letters, beside the same question
// answered by walking one flat list of the contacts in the same order: the
// ratio is the cost of a position over the walk it replaces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Applications/NameCards/NameCardsWorld.h"
#include "Common/SideBySide.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"

namespace {

using namespace name_cards_world;

struct NameCardsBenchWorld : NameCardsWorld {
  // Room for the contacts.
  NameCardsBenchWorld() : NameCardsWorld(0x100000) {}
  using NameCardsWorld::Add;
  using NameCardsWorld::At;
  using NameCardsWorld::Count;
  using NameCardsWorld::master;
  using NameCardsWorld::Named;
  using NameCardsWorld::Search;
  using NameCardsWorld::SectionOf;
};

void BM_SearchBesideAFlatWalk(benchmark::State& state) {
  NameCardsBenchWorld w;
  constexpr uint32_t kContacts = 5000;
  // The contacts are filed straight into their sections, in order (a
  // sorted addition's comparisons make sort names this world keeps).
  for (uint32_t letter = 0; letter < 26; ++letter) {
    RAMReference section;
    for (uint32_t j = 0; letter + 26 * j < kContacts; ++j) {
      const std::u16string surname{char16_t(u'A' + letter), char16_t(u'a' + j / 676), char16_t(u'a' + j / 26 % 26),
                                   char16_t(u'a' + j % 26)};
      const RAMReference contact = NameCardsBenchWorld::Named(u"Given", surname);
      if (section.IsNil()) section = SendForRef(w.master, operation_LetterList, w.SectionOf(contact));
      Send(section, operation_AddLast, contact.Value());
      RecycleCurrentActorEphemerals();
    }
  }
  WriteWordField(w.master, contacts_master_list_fields::kCount, uint32_t(kCountNotKnown));
  const RAMReference flat = ObjectList_NewNonOwningList();
  for (uint32_t i = 1; i <= w.Count(); ++i) Send(flat, operation_AddLast, w.At(i).Value());
  std::vector<RAMReference> probes;
  for (uint32_t i = 1; i <= w.Count(); i += 97) probes.push_back(w.At(i));
  uint64_t sum = 0;
  bench::SideBySide(
      state, probes.size(), 0.1,
      [&] {
        for (RAMReference probe : probes) sum += Send(flat, operation_Search, probe.Value());
      },
      [&] {
        for (RAMReference probe : probes) sum += w.Search(probe);
        RecycleCurrentActorEphemerals();
      });
  benchmark::DoNotOptimize(sum);
  state.counters["contacts"] = double(w.Count());
  if (w.Count() != kContacts) state.SkipWithError("the contacts did not all fit");
}
BENCHMARK(BM_SearchBesideAFlatWalk)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
