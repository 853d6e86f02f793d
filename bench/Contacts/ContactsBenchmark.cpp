// Looking a name up among 2,000 contacts: the lookup that compares each
// contact's stored one-byte name checksum before any text, beside a walk
// that compares every contact's name as text (the names made once, before
// the rounds, so that only the comparisons are timed on that side). The
// ratio (text walk over checksum) is what the checksum saves.
//
// An address object finds its block by the CRC it keeps: the block index in
// the CRC's top byte is tried first, and only a stale one (an earlier
// address was removed) makes the walk compute the CRC of every block. Over
// a contact of 30 addresses, finding each of them with a fresh index is
// measured beside finding it with an index that names no block; the ratio
// (search over index) is what the index saves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Contacts/ContactWorld.h"
#include "Common/SideBySide.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ClassList.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct ContactsBenchWorld : ContactWorld {
  using ContactWorld::BindLocale;
  using ContactWorld::NewContact;
  using ContactWorld::Person;
};

void BM_NameByChecksumBesideATextWalk(benchmark::State& state) {
  ContactsBenchWorld w;
  w.BindLocale();
  constexpr uint32_t kContacts = 2000;
  RAMReference list = ObjectList_NewList();
  std::vector<RAMReference> names;
  for (uint32_t i = 0; i < kContacts; ++i) {
    std::u16string surname = u"Surname";
    for (uint32_t n = i; n != 0; n /= 26) surname.push_back(char16_t(u'a' + n % 26));
    RAMReference contact = ContactsBenchWorld::Person(u"Given", surname);
    ObjectMethod(list.Value(), kAddLastOperation, Arguments(contact.Value()));
    // Kept copies: the names made while naming are given back below.
    names.push_back(CopyTextNear(FullContact_Name(contact), list));
    RecycleCurrentActorEphemerals();
  }
  // The last contact's name: both sides walk the whole list.
  RAMReference name = names.back();
  uint32_t found = 0;
  bench::SideBySide(
      state, 1, 0,
      [&] {
        found += FindFullContactByName(list, name).IsNil() ? 0 : 1;
        RecycleCurrentActorEphemerals();
      },
      [&] {
        for (RAMReference each : names) {
          if (HasText_IsTextSimilar(each, name)) {
            ++found;
            break;
          }
        }
      });
  benchmark::DoNotOptimize(found);
  state.counters["contacts"] = double(uint32_t(ObjectMethod(list.Value(), kCountOperation)));
  if (found == 0) state.SkipWithError("the name was not found");
}

BENCHMARK(BM_NameByChecksumBesideATextWalk);

void BM_AddressByTheCRCsIndexBesideACRCSearch(benchmark::State& state) {
  ContactsBenchWorld w;
  constexpr uint32_t kAddresses = 30;
  RAMReference contact = ContactsBenchWorld::NewContact();
  std::vector<uint32_t> crcs;
  for (uint32_t i = 0; i < kAddresses; ++i) {
    uint32_t n = FullContact_AddNewAddress(contact, contact_blocks::kEMailAddressType);
    contact_blocks::StoreTextPart(contact, n, contact_blocks::kEMailUserName, u"user" + std::u16string(1, char16_t(u'a' + i)));
    crcs.push_back(contact_blocks::CalcAddressCRC(contact, n));
  }
  uint32_t found = 0;
  bench::SideBySide(
      state, kAddresses, 0,
      [&] {
        for (uint32_t crc : crcs) found += FullContact_IndexFromCRC(contact, crc);
      },
      [&] {
        for (uint32_t crc : crcs) found += FullContact_IndexFromCRC(contact, crc & 0xFFFFFF);
      });
  benchmark::DoNotOptimize(found);
  if (found == 0) state.SkipWithError("no address was found");
}

BENCHMARK(BM_AddressByTheCRCsIndexBesideACRCSearch);

}  // namespace

TAVEL_BENCHMARK_MAIN();
