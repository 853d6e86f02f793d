/*
 * Carries out small groups of stores so that a reset in the middle can be made good afterwards.
 * Each kind's AtomicWrite first copies destinations and data into the state record; its
 * DoAtomicWrite then makes the stores from that record, between Begin with the kind's selector and
 * End. After a reset, FinishPendingAtomicWrite picks the kind by the recorded selector, and its
 * FinishAtomicWrite relocates and checks the destinations before making the same stores again.
 * This works because the stores depend on the record alone, so repeating them gives the same
 * memory; the multiple-word swap also records its progress. A replay answers 1 when done and 0
 * when it refuses the record.
 */
#include "Underpinnings/ObjectFramework/AtomicWrite.h"

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

// Container offsets, from the start of the state record.
namespace Doubleword {
// The data are a DoubleWord and take bytes 8 to 15.
constexpr uint32_t destination = 4, data = 8;
}
namespace SeveralWords {
// The data run from byte 12; with the maximum of 28 bytes they end at byte 40, where the four-word
// and locator containers end too.
constexpr uint32_t destination = 4, numBytes = 8, data = 12;
}
namespace TwoWords {
constexpr uint32_t destination1 = 4, data1 = 8, destination2 = 12, data2 = 16;
}
namespace FourWords {
// Four pairs of destination and data, 8 bytes each, then one flag byte per pair. Pair 2 has its
// destination at 4 + 16 = 20 and its data at 24.
constexpr uint32_t pairs = 4, halfwordFlags = 36;
constexpr uint32_t Destination(uint32_t i) { return pairs + 8 * i; }
constexpr uint32_t Data(uint32_t i) { return pairs + 8 * i + 4; }
}  // namespace FourWords
namespace HashEntry {
constexpr uint32_t entryDestination = 4, entry = 8, wordDestination = 16, word = 20;
}
namespace Swap {
// `phase` is a single byte; the other fields are words. `temp`, `phase`, `index` and `nextIndex`
// change while the swap runs, and the rest stay as recorded.
constexpr uint32_t address1 = 4, address2 = 8, temp = 12, phase = 16, numLongs = 20, index = 24, nextIndex = 28,
                   done = 32;
}
namespace Locators {
// The three locator kinds share this layout, though not each of them uses every field. Each data
// field is a DoubleWord, which is why the offsets step by 8 from data1 to header1.
constexpr uint32_t locator1 = 4, locator2 = 8, data1 = 12, data2 = 20, header1 = 28, header2 = 32, tableEntry = 36;
}

// The simulator build checks what the callers promise.
void CheckAligned(Address address, uint32_t alignment) {
  if constexpr (kSimulatorBuild) {
    if (!address.IsAligned(alignment)) ReportFailedCheck(__FILE__, __LINE__, "atomic write destination aligned");
  }
}

// A destination the replay may store to: relocated, aligned, inside the
// image with its last byte. Nil when any of these fails.
Address ImageDestination(const PrimordialHeapProxy& proxy, Address recorded, uint32_t alignment, uint32_t bytes) {
  // The record holds the address as it was when the write began; the checks must be made on the
  // relocated one, since that is where the store goes.
  Address now = proxy.RelocatePointer(recorded);
  if (now.IsNil() || !now.IsAligned(alignment) || !proxy.InsideImage(now, bytes)) return kNilAddress;
  return now;
}

// The same checks as ImageDestination, but against the narrower bounds of the heap. Locators,
// block headers and table entries must lie there.
Address HeapDestination(const PrimordialHeapProxy& proxy, Address recorded, uint32_t alignment, uint32_t bytes) {
  Address now = proxy.RelocatePointer(recorded);
  if (now.IsNil() || !now.IsAligned(alignment) || !proxy.InsideHeap(now, bytes)) return kNilAddress;
  return now;
}

void StoreDoubleWord(Address destination, DoubleWord data) {
  Board::Store32(destination, data.word1);
  Board::Store32(destination + 4, data.word2);
}

// The resumable swap: each step stores, then records that it is done, so
// that repeating the step a reset cut short gives the same result.
void RunSwap(AtomicWriteState state, Address address1, Address address2, Address done) {
  // For words 5 and 9 the steps are: temp = 5; word 1 = 9; word 2 = 5 and nextIndex = 1; index = 1
  // and back to phase1. The loop starts from whatever index and phase the record holds, so the
  // first run and a resumed one share this code.
  for (;;) {
    int32_t index = int32_t(state.Word(Swap::index));
    if (!(index < int32_t(state.Word(Swap::numLongs)))) break;
    Address word1 = address1 + 4 * uint32_t(index);
    Address word2 = address2 + 4 * uint32_t(index);
    switch (state.Byte(Swap::phase)) {
      case phase1:
        // The old word 1 must be in the record before phase2 overwrites it, as no other copy would
        // be left.
        state.SetWord(Swap::temp, Board::Load32(word1));
        state.SetByte(Swap::phase, phase2);
        break;
      case phase2:
        // Word 2 is still unchanged here, so a repeat loads the same value again.
        Board::Store32(word1, Board::Load32(word2));
        state.SetByte(Swap::phase, phase3);
        break;
      case phase3:
        Board::Store32(word2, state.Word(Swap::temp));
        // The next index is kept apart from the index. Were the index raised in place, a repeat of
        // that step would raise it twice and leave a pair unswapped.
        state.SetWord(Swap::nextIndex, uint32_t(index + 1));
        state.SetByte(Swap::phase, phase4);
        break;
      default:
        // Copying nextIndex may be repeated freely, as it gives the same index each time. The
        // phase goes back to phase1 only afterwards, or a reset in between would swap the same
        // pair back.
        state.SetWord(Swap::index, state.Word(Swap::nextIndex));
        state.SetByte(Swap::phase, phase1);
        break;
    }
  }
  // Set only when every pair is swapped. A reset just after this store finds the index at
  // numLongs, skips the loop and stores the 1 again.
  if (!done.IsNil()) Board::Store8(done, 1);
}

}  // namespace

// --- 1: doubleword ---

void AtomicDoublewordWrite::AtomicWrite(AtomicWriteState state, Address destination, DoubleWord data) {
  // The destination needs only word alignment, because the data go out as two separate 32-bit
  // stores.
  CheckAligned(destination, 4);
  state.SetWord(Doubleword::destination, destination.Value());
  state.SetDoubleWord(Doubleword::data, data);
  DoAtomicWrite(state);
}

// Reads its operands back from the state record instead of taking them as parameters, so the first
// run and the replay work from the same values. The record must be complete before this is called.
void AtomicDoublewordWrite::DoAtomicWrite(AtomicWriteState state) {
  Begin(state, kAtomicWriteDoubleword);
  StoreDoubleWord(state.AddressAt(Doubleword::destination), state.DoubleWordAt(Doubleword::data));
  End(state);
}

// Nothing is stored when the destination fails its checks, and End is not called in that case.
uint32_t AtomicDoublewordWrite::FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy) {
  Address destination = ImageDestination(proxy, state.AddressAt(Doubleword::destination), 4, 8);
  if (destination.IsNil()) return 0;
  StoreDoubleWord(destination, state.DoubleWordAt(Doubleword::data));
  End(state);
  return 1;
}

// --- 2: several words ---

namespace {
// Records the destination and the size (a multiple of 4, at most 28) and
// answers the size to copy.
uint32_t RecordSeveralWords(AtomicWriteState state, Address destination, uint32_t numBytes) {
  CheckAligned(destination, 4);
  TAVEL_CHECK(numBytes <= AtomicSeveralWordWrite::kMaximumBytes && numBytes % 4 == 0);
  // A size that gets past the check is cut to fit the container, then rounded down to whole words:
  // 40 becomes 28, and 10 becomes 8. The callers must copy by the size answered here, not by the
  // one they were given.
  if (numBytes > AtomicSeveralWordWrite::kMaximumBytes) numBytes = AtomicSeveralWordWrite::kMaximumBytes;
  numBytes &= ~3u;
  state.SetWord(SeveralWords::destination, destination.Value());
  state.SetWord(SeveralWords::numBytes, numBytes);
  return numBytes;
}
}  // namespace

// All source words are in the record before the first store to the destination. The two ranges may
// therefore overlap, and a replay doesn't need the source any more.
void AtomicSeveralWordWrite::AtomicWrite(AtomicWriteState state, Address destination, Address source,
                                         uint32_t numBytes) {
  numBytes = RecordSeveralWords(state, destination, numBytes);
  for (uint32_t offset = 0; offset < numBytes; offset += 4)
    state.SetWord(SeveralWords::data + offset, Board::Load32(source + offset));
  DoAtomicWrite(state);
}

// The same write with its data in host memory: `offset` counts bytes in the record, so it is
// divided by 4 to index `words`.
void AtomicSeveralWordWrite::AtomicWrite(AtomicWriteState state, Address destination, const uint32_t* words,
                                         uint32_t numBytes) {
  numBytes = RecordSeveralWords(state, destination, numBytes);
  for (uint32_t offset = 0; offset < numBytes; offset += 4) state.SetWord(SeveralWords::data + offset, words[offset / 4]);
  DoAtomicWrite(state);
}

namespace {
// Trusts the recorded size as its loop bound, so a replay has to check that size first. The
// destination is a parameter because a replay passes the relocated one.
void StoreSeveralWords(AtomicWriteState state, Address destination) {
  uint32_t numBytes = state.Word(SeveralWords::numBytes);
  for (uint32_t offset = 0; offset < numBytes; offset += 4)
    Board::Store32(destination + offset, state.Word(SeveralWords::data + offset));
}
}  // namespace

void AtomicSeveralWordWrite::DoAtomicWrite(AtomicWriteState state) {
  Begin(state, kAtomicWriteSeveralWords);
  StoreSeveralWords(state, state.AddressAt(SeveralWords::destination));
  End(state);
}

uint32_t AtomicSeveralWordWrite::FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy) {
  uint32_t numBytes = state.Word(SeveralWords::numBytes);
  // RecordSeveralWords records no such size, so a record with one is refused. The test comes first
  // because the size bounds both the range check and the copy.
  if (numBytes > kMaximumBytes || numBytes % 4 != 0) return 0;
  Address destination = ImageDestination(proxy, state.AddressAt(SeveralWords::destination), 4, numBytes);
  if (destination.IsNil()) return 0;
  StoreSeveralWords(state, destination);
  End(state);
  return 1;
}

// --- 3: two words ---

void AtomicTwoWordWrite::AtomicWrite(AtomicWriteState state, Address destination1, uint32_t data1,
                                     Address destination2, uint32_t data2) {
  CheckAligned(destination1, 4);
  CheckAligned(destination2, 4);
  state.SetWord(TwoWords::destination1, destination1.Value());
  state.SetWord(TwoWords::data1, data1);
  state.SetWord(TwoWords::destination2, destination2.Value());
  state.SetWord(TwoWords::data2, data2);
  DoAtomicWrite(state);
}

// The two stores may be cut apart by a reset; the replay then repeats both, whichever of them was
// already made.
void AtomicTwoWordWrite::DoAtomicWrite(AtomicWriteState state) {
  Begin(state, kAtomicWriteTwoWords);
  Board::Store32(state.AddressAt(TwoWords::destination1), state.Word(TwoWords::data1));
  Board::Store32(state.AddressAt(TwoWords::destination2), state.Word(TwoWords::data2));
  End(state);
}

uint32_t AtomicTwoWordWrite::FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy) {
  Address destination1 = ImageDestination(proxy, state.AddressAt(TwoWords::destination1), 4, 4);
  Address destination2 = ImageDestination(proxy, state.AddressAt(TwoWords::destination2), 4, 4);
  // Both places are settled before either store, so a refused replay leaves neither word changed.
  if (destination1.IsNil() || destination2.IsNil()) return 0;
  Board::Store32(destination1, state.Word(TwoWords::data1));
  Board::Store32(destination2, state.Word(TwoWords::data2));
  End(state);
  return 1;
}

// --- 4: four words ---

void AtomicFourWordWrite::AtomicWrite(AtomicWriteState state, const FourWordPair& first,
                                      const FourWordPair& second, const FourWordPair& third,
                                      const FourWordPair& fourth) {
  const FourWordPair* pairs[4] = {&first, &second, &third, &fourth};
  for (uint32_t i = 0; i < 4; ++i) {
    // A halfword destination may lie on any even address, while a full word needs a multiple of 4.
    CheckAligned(pairs[i]->destination, pairs[i]->isHalfword ? 2 : 4);
    state.SetWord(FourWords::Destination(i), pairs[i]->destination.Value());
    state.SetWord(FourWords::Data(i), pairs[i]->data);
    state.SetByte(FourWords::halfwordFlags + i, pairs[i]->isHalfword ? 1 : 0);
  }
  DoAtomicWrite(state);
}

namespace {
// A halfword pair stores only the low 16 bits of its data word: 0x12345678 puts 0x5678 at the
// destination, and the two bytes after it are left alone.
void StoreFourWordPair(AtomicWriteState state, uint32_t i, Address destination) {
  uint32_t data = state.Word(FourWords::Data(i));
  if (state.Byte(FourWords::halfwordFlags + i) != 0) {
    Board::Store16(destination, uint16_t(data));
  } else {
    Board::Store32(destination, data);
  }
}
}  // namespace

void AtomicFourWordWrite::DoAtomicWrite(AtomicWriteState state) {
  Begin(state, kAtomicWriteFourWords);
  for (uint32_t i = 0; i < 4; ++i) StoreFourWordPair(state, i, state.AddressAt(FourWords::Destination(i)));
  End(state);
}

// Works in two passes, first checking all four destinations and then storing. One bad destination
// refuses the whole group before anything is written.
uint32_t AtomicFourWordWrite::FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy) {
  Address destinations[4];
  for (uint32_t i = 0; i < 4; ++i) {
    // The width serves both as the alignment and as the number of bytes that must lie inside the
    // image. It has to come from the recorded flag, which also decides the size of the store.
    uint32_t width = state.Byte(FourWords::halfwordFlags + i) != 0 ? 2 : 4;
    destinations[i] = ImageDestination(proxy, state.AddressAt(FourWords::Destination(i)), width, width);
    if (destinations[i].IsNil()) return 0;
  }
  for (uint32_t i = 0; i < 4; ++i) StoreFourWordPair(state, i, destinations[i]);
  End(state);
  return 1;
}

// --- 5: hash-table entry and word ---

void AtomicHashTableEntryAndWordWrite::AtomicWrite(AtomicWriteState state, Address entryDestination,
                                                   DoubleWord entry, Address wordDestination, uint32_t word) {
  CheckAligned(entryDestination, 4);
  CheckAligned(wordDestination, 4);
  state.SetWord(HashEntry::entryDestination, entryDestination.Value());
  state.SetDoubleWord(HashEntry::entry, entry);
  state.SetWord(HashEntry::wordDestination, wordDestination.Value());
  state.SetWord(HashEntry::word, word);
  DoAtomicWrite(state);
}

void AtomicHashTableEntryAndWordWrite::DoAtomicWrite(AtomicWriteState state) {
  Begin(state, kAtomicWriteHashTableEntryAndWord);
  StoreDoubleWord(state.AddressAt(HashEntry::entryDestination), state.DoubleWordAt(HashEntry::entry));
  Board::Store32(state.AddressAt(HashEntry::wordDestination), state.Word(HashEntry::word));
  End(state);
}

uint32_t AtomicHashTableEntryAndWordWrite::FinishAtomicWrite(AtomicWriteState state,
                                                             const PrimordialHeapProxy& proxy) {
  // The entry must lie in the heap with all 8 of its bytes, whereas the word that goes with it may
  // be anywhere in the image.
  Address entry = HeapDestination(proxy, state.AddressAt(HashEntry::entryDestination), 4, 8);
  Address word = ImageDestination(proxy, state.AddressAt(HashEntry::wordDestination), 4, 4);
  if (entry.IsNil() || word.IsNil()) return 0;
  StoreDoubleWord(entry, state.DoubleWordAt(HashEntry::entry));
  Board::Store32(word, state.Word(HashEntry::word));
  End(state);
  return 1;
}

// --- 6: multiple-word swap ---

void AtomicMultipleWordSwap::AtomicWrite(AtomicWriteState state, Address address1, Address address2,
                                         uint32_t numBytes, Address done) {
  CheckAligned(address1, 4);
  CheckAligned(address2, 4);
  TAVEL_CHECK(numBytes <= kMaximumBytes);
  // The ranges must be apart in either order. If they overlapped, later steps would pick up words
  // that earlier steps had already exchanged.
  TAVEL_CHECK(address1 + numBytes <= address2 || address2 + numBytes <= address1);
  state.SetWord(Swap::address1, address1.Value());
  state.SetWord(Swap::address2, address2.Value());
  state.SetWord(Swap::temp, 0);
  // RunSwap resumes from the recorded phase and index, so a new swap must set both to the start;
  // values left from an earlier use of the record would make it begin partway.
  state.SetByte(Swap::phase, phase1);
  // The swap counts whole words, so a size of 40 bytes gives 10 passes.
  state.SetWord(Swap::numLongs, numBytes / 4);
  state.SetWord(Swap::index, 0);
  state.SetWord(Swap::nextIndex, 0);
  // A nil address is allowed and means that no byte is set at the end.
  state.SetWord(Swap::done, done.Value());
  DoAtomicWrite(state);
}

void AtomicMultipleWordSwap::DoAtomicWrite(AtomicWriteState state) {
  Begin(state, kAtomicSwapMultipleWords);
  RunSwap(state, state.AddressAt(Swap::address1), state.AddressAt(Swap::address2), state.AddressAt(Swap::done));
  End(state);
}

uint32_t AtomicMultipleWordSwap::FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy) {
  uint32_t numLongs = state.Word(Swap::numLongs);
  // Bounding the count first keeps 4 * numLongs within kMaximumBytes below. A phase beyond phase4
  // must be refused, because RunSwap would take it for the last step and move the index on.
  if (numLongs > kMaximumBytes / 4 || state.Byte(Swap::phase) > phase4) return 0;
  // The progress must lie within the ranges, or the loop would store past them.
  if (state.Word(Swap::index) > numLongs || state.Word(Swap::nextIndex) > numLongs) return 0;
  uint32_t bytes = 4 * numLongs;
  Address address1 = ImageDestination(proxy, state.AddressAt(Swap::address1), 4, bytes);
  Address address2 = ImageDestination(proxy, state.AddressAt(Swap::address2), 4, bytes);
  if (address1.IsNil() || address2.IsNil()) return 0;
  Address done;
  // A recorded nil is a swap without a done byte, not an error. An address that is recorded but
  // fails the check refuses the replay before any word moves.
  if (!state.AddressAt(Swap::done).IsNil()) {
    done = ImageDestination(proxy, state.AddressAt(Swap::done), 1, 1);
    if (done.IsNil()) return 0;
  }
  // Only the addresses are relocated. The progress is kept as word indexes, which hold wherever
  // the ranges now lie, so the swap goes on at the step that was cut short.
  RunSwap(state, address1, address2, done);
  End(state);
  return 1;
}

// --- 7, 8, 9: locators ---

void AtomicLocatorCommon::AtomicWriteSetup(AtomicWriteState state, Address locator1, Address locator2,
                                           DoubleWord data1, DoubleWord data2, Address header1, Address header2,
                                           Address tableEntry) {
  // Only records the operands; the caller runs its own DoAtomicWrite afterwards. Kinds that lack a
  // header or a table entry pass nil for it.
  CheckAligned(locator1, 8);
  CheckAligned(locator2, 8);
  state.SetWord(Locators::locator1, locator1.Value());
  state.SetWord(Locators::locator2, locator2.Value());
  state.SetDoubleWord(Locators::data1, data1);
  state.SetDoubleWord(Locators::data2, data2);
  state.SetWord(Locators::header1, header1.Value());
  state.SetWord(Locators::header2, header2.Value());
  state.SetWord(Locators::tableEntry, tableEntry.Value());
}

// Turns the recorded addresses into checked places without storing anything. The three flags say
// which optional fields the kind uses; places left out by a false flag are not filled in, so the
// caller must not read them.
bool AtomicLocatorCommon::CheckAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy, bool headers,
                                           bool tableEntry, bool secondLocator, Places& places) {
  // Kind 9 writes only its latest locator, and asks only 4-alignment of it.
  uint32_t locatorAlignment = secondLocator ? 8 : 4;
  places.locator1 = HeapDestination(proxy, state.AddressAt(Locators::locator1), locatorAlignment, 8);
  if (places.locator1.IsNil()) return false;
  if (secondLocator) {
    places.locator2 = HeapDestination(proxy, state.AddressAt(Locators::locator2), 8, 8);
    if (places.locator2.IsNil()) return false;
  }
  if (headers) {
    Address* header[2] = {&places.header1, &places.header2};
    uint32_t offsets[2] = {Locators::header1, Locators::header2};
    for (int i = 0; i < 2; ++i) {
      Address recorded = state.AddressAt(offsets[i]);
      *header[i] = kNilAddress;
      // A nil header is valid and means that this locator has no block header to update;
      // FinishOneLocator skips it. Only a header that was recorded can fail the check.
      if (recorded.IsNil()) continue;
      *header[i] = HeapDestination(proxy, recorded, 8, 8);
      if (header[i]->IsNil()) return false;
    }
  }
  if (tableEntry) {
    // The entry is a pair of references, hence 8 bytes at word alignment.
    places.tableEntry = HeapDestination(proxy, state.AddressAt(Locators::tableEntry), 4, 8);
    if (places.tableEntry.IsNil()) return false;
  }
  return true;
}

// Points the block's header back at its locator, then writes the locator itself. `header` and
// `locator` are the places to store to now, while `recordedLocator` is the address from the
// record, so a replay at relocated places puts the same reference in the header as the first run
// did.
void AtomicLocatorCommon::FinishOneLocator(Address header, Address locator, uint32_t recordedLocator,
                                           DoubleWord data) {
  if (!header.IsNil()) Board::Store32(header + 4, recordedLocator + kLocatorReferenceOffset);
  StoreDoubleWord(locator, data);
}

namespace {

// The table entry {newGeneration, oldGeneration}: the references of the two
// recorded locators.
void StoreTableEntry(AtomicWriteState state, Address tableEntry) {
  // Built from the recorded addresses, not the relocated ones, so that a replay enters the same
  // references.
  StoreDoubleWord(tableEntry, {state.Word(Locators::locator1) + kLocatorReferenceOffset,
                               state.Word(Locators::locator2) + kLocatorReferenceOffset});
}

// Each header goes with the locator of the same number: header 1 must belong to the block that
// data 1 refers to, as it receives locator 1's reference.
void StoreBothLocators(AtomicWriteState state, const AtomicLocatorCommon::Places& places) {
  AtomicLocatorCommon::FinishOneLocator(places.header1, places.locator1, state.Word(Locators::locator1),
                                        state.DoubleWordAt(Locators::data1));
  AtomicLocatorCommon::FinishOneLocator(places.header2, places.locator2, state.Word(Locators::locator2),
                                        state.DoubleWordAt(Locators::data2));
}

// The places as recorded, for the first run of a write.
AtomicLocatorCommon::Places RecordedPlaces(AtomicWriteState state) {
  // The first run uses the addresses unchanged, since nothing has moved since they were recorded.
  // A replay gets its places from CheckAtomicWrite instead.
  return {state.AddressAt(Locators::locator1), state.AddressAt(Locators::locator2),
          state.AddressAt(Locators::header1), state.AddressAt(Locators::header2),
          state.AddressAt(Locators::tableEntry)};
}

// The header of the block behind a fast RAM locator, else nil.
Address CurrentBlockHeader(Address locator) {
  Locator view(locator);
  if (view.Kind() != Locator::kFastDispatchedRAM) return kNilAddress;
  // The header takes the 8 bytes just before the address in the locator, and its second word is
  // the one FinishOneLocator sets. Other kinds of locator give nil, so no header is written for
  // them.
  return view.BlockPointer() - 8;
}

}  // namespace

// The caller supplies the headers here, already matched to the new data. The table entry stays nil
// because this kind makes none.
void AtomicLocatorSwap::AtomicWrite(AtomicWriteState state, Address locator1, Address locator2, DoubleWord data1,
                                    DoubleWord data2, Address header1, Address header2) {
  AtomicWriteSetup(state, locator1, locator2, data1, data2, header1, header2, kNilAddress);
  DoAtomicWrite(state);
}

void AtomicLocatorSwap::DoAtomicWrite(AtomicWriteState state) {
  Begin(state, kAtomicSwapLocators);
  StoreBothLocators(state, RecordedPlaces(state));
  End(state);
}

uint32_t AtomicLocatorSwap::FinishAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy) {
  Places places;
  // Asks for headers and the second locator but no table entry, so places.tableEntry is not filled
  // in and must not be used.
  if (!CheckAtomicWrite(state, proxy, true, false, true, places)) return 0;
  StoreBothLocators(state, places);
  End(state);
  return 1;
}

void AtomicSwapLocatorsAndEnterInTable::AtomicWrite(AtomicWriteState state, Address latest, Address archive,
                                                    DoubleWord latestData, DoubleWord archiveData,
                                                    Address tableEntry) {
  // Crossed over: locator 2's block ends up behind locator 1.
  Address header1 = CurrentBlockHeader(archive);
  // Both headers are looked up while the locators still hold their old contents. They are recorded
  // because a replay may find the locators already rewritten and could no longer tell which block
  // belonged to which.
  Address header2 = CurrentBlockHeader(latest);
  // The mark is put into the data before they are recorded, so the first run and a replay both
  // write the archive locator with it.
  archiveData.word1 |= Locator::archiveMask;
  AtomicWriteSetup(state, latest, archive, latestData, archiveData, header1, header2, tableEntry);
  DoAtomicWrite(state);
}

void AtomicSwapLocatorsAndEnterInTable::DoAtomicWrite(AtomicWriteState state) {
  Begin(state, kAtomicSwapAndEnterLocators);
  // The entry holds references to the locators, not their contents, so it doesn't matter that the
  // locators are written after it.
  StoreTableEntry(state, state.AddressAt(Locators::tableEntry));
  StoreBothLocators(state, RecordedPlaces(state));
  End(state);
}

uint32_t AtomicSwapLocatorsAndEnterInTable::FinishAtomicWrite(AtomicWriteState state,
                                                              const PrimordialHeapProxy& proxy) {
  Places places;
  // Every part is in use here. A single bad place refuses the table entry and both locators
  // together.
  if (!CheckAtomicWrite(state, proxy, true, true, true, places)) return 0;
  StoreTableEntry(state, places.tableEntry);
  StoreBothLocators(state, places);
  End(state);
  return 1;
}

void AtomicSetLocatorAndEnterInTable::AtomicWrite(AtomicWriteState state, Address latest, Address archive,
                                                  DoubleWord latestData, Address tableEntry) {
  // The archive locator is recorded only because the table entry needs its reference. It is not
  // written, so its data stay empty and both headers are nil.
  AtomicWriteSetup(state, latest, archive, latestData, DoubleWord{}, kNilAddress, kNilAddress, tableEntry);
  DoAtomicWrite(state);
}

// Stores the table entry and the latest locator, and leaves block headers alone.
void AtomicSetLocatorAndEnterInTable::DoAtomicWrite(AtomicWriteState state) {
  Begin(state, kAtomicSetAndEnterLocators);
  StoreTableEntry(state, state.AddressAt(Locators::tableEntry));
  StoreDoubleWord(state.AddressAt(Locators::locator1), state.DoubleWordAt(Locators::data1));
  End(state);
}

uint32_t AtomicSetLocatorAndEnterInTable::FinishAtomicWrite(AtomicWriteState state,
                                                            const PrimordialHeapProxy& proxy) {
  Places places;
  // No headers and no second locator: only locator1 and tableEntry are filled in, and only these
  // two are used below.
  if (!CheckAtomicWrite(state, proxy, false, true, false, places)) return 0;
  StoreTableEntry(state, places.tableEntry);
  StoreDoubleWord(places.locator1, state.DoubleWordAt(Locators::data1));
  End(state);
  return 1;
}

// Dispatches on the recorded selector, which must match the layout of the record, since each kind
// reads the same bytes differently. With nothing pending it answers 1, just as after a finished
// replay, so the caller can take 0 alone as failure.
uint32_t FinishPendingAtomicWrite(AtomicWriteState state, const PrimordialHeapProxy& proxy) {
  switch (state.Selector()) {
    case kNoPendingAtomicWrites:
      return 1;
    case kAtomicWriteDoubleword:
      return AtomicDoublewordWrite::FinishAtomicWrite(state, proxy);
    case kAtomicWriteSeveralWords:
      return AtomicSeveralWordWrite::FinishAtomicWrite(state, proxy);
    case kAtomicWriteTwoWords:
      return AtomicTwoWordWrite::FinishAtomicWrite(state, proxy);
    case kAtomicWriteFourWords:
      return AtomicFourWordWrite::FinishAtomicWrite(state, proxy);
    case kAtomicWriteHashTableEntryAndWord:
      return AtomicHashTableEntryAndWordWrite::FinishAtomicWrite(state, proxy);
    case kAtomicSwapMultipleWords:
      return AtomicMultipleWordSwap::FinishAtomicWrite(state, proxy);
    case kAtomicSwapLocators:
      return AtomicLocatorSwap::FinishAtomicWrite(state, proxy);
    case kAtomicSwapAndEnterLocators:
      return AtomicSwapLocatorsAndEnterInTable::FinishAtomicWrite(state, proxy);
    case kAtomicSetAndEnterLocators:
      return AtomicSetLocatorAndEnterInTable::FinishAtomicWrite(state, proxy);
    default:
      // With an unknown selector the layout of the record is unknown too, so nothing is stored.
      return 0;
  }
}
