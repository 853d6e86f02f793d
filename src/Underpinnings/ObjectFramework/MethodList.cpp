#include "Underpinnings/ObjectFramework/MethodList.h"

#include <utility>

#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

bool CompareMethodEntries(const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); }

namespace {

// The number an entry holds, as the list compares it.
template <bool Tiny>
uint32_t EntryNumber(Address entry) {
  if constexpr (Tiny) return Board::Load16(entry + 2);
  return Board::Load32(entry) & MethodEntry::operationNumberMask;
}

// A comparison tree fixed for each count: lists of up to 4 entries are
// compared one by one from the last; a larger range compares its middle
// entry and descends into the half that can hold the number. The counts are
// template arguments, so each count up to 32 has its own unrolled tree.
template <bool Tiny, uint32_t Count>
struct FixedTree {
  static Address Find(Address entries, uint32_t number) {
    if constexpr (Count == 0) {
      return kNilAddress;
    } else if constexpr (Count <= 4) {
      for (uint32_t i = Count; i-- > 0;) {
        Address entry = entries + MethodEntry::size * i;
        if (EntryNumber<Tiny>(entry) == number) return entry;
      }
      return kNilAddress;
    } else {
      constexpr uint32_t mid = Count / 2;
      Address entry = entries + MethodEntry::size * mid;
      uint32_t here = EntryNumber<Tiny>(entry);
      if (number < here) return FixedTree<Tiny, mid>::Find(entries, number);
      if (number > here) return FixedTree<Tiny, Count - mid - 1>::Find(entry + MethodEntry::size, number);
      return entry;
    }
  }
};

template <bool Tiny, uint32_t... Counts>
Address FindInTree(Address entries, uint32_t count, uint32_t number, std::integer_sequence<uint32_t, Counts...>) {
  using Finder = Address (*)(Address, uint32_t);
  static constexpr Finder finders[] = {&FixedTree<Tiny, Counts>::Find...};
  return finders[count](entries, number);
}

inline constexpr uint32_t kLargestFixedTree = 32;

template <bool Tiny>
Address SearchEntries(Address entries, uint32_t count, uint32_t number) {
  // Binary search while more than 32 entries remain, then the fixed tree.
  uint32_t lo = 0, hi = count;
  while (hi - lo > kLargestFixedTree) {
    uint32_t mid = (lo + hi) / 2;
    uint32_t here = EntryNumber<Tiny>(entries + MethodEntry::size * mid);
    if (number < here) {
      hi = mid;
    } else if (number > here) {
      lo = mid + 1;
    } else {
      return entries + MethodEntry::size * mid;
    }
  }
  return FindInTree<Tiny>(entries + MethodEntry::size * lo, hi - lo, number,
                          std::make_integer_sequence<uint32_t, kLargestFixedTree + 1>());
}

bool HintRejects(MethodData list, uint32_t number) {
  Address hint = list.Hint();
  uint32_t minimum = Board::Load16(hint);
  if (number < minimum || number > Board::Load16(hint + 2)) return true;
  if (number > Board::Load16(hint + 4)) return false;
  uint32_t d = number - minimum;
  return (Board::Load8(hint + MethodData::hintBitArrayOffset + d / 8) & (0x80u >> (d % 8))) == 0;
}

}  // namespace

Address SearchMethodList(MethodData list, uint32_t number) {
  uint32_t header = list.Header();
  uint32_t count = (header >> MethodData::numMethodsPos) & MethodData::numMethodsMask;
  if ((header & MethodData::sizeOfHintDataMask) != 0 && HintRejects(list, number)) return kNilAddress;
  Address entries = list.Entries();
  if ((header & MethodData::tinyOperationNumbersMask) != 0) {
    if (number > 0xFFFF) return kNilAddress;
    return SearchEntries<true>(entries, count, number);
  }
  return SearchEntries<false>(entries, count, number);
}

bool MethodListIsSound(uint32_t offset, uint32_t objectSize, MethodData list) {
  bool sound = offset < kMaxMethodListOffset && (offset & 3) == 0 && uint64_t(offset) + 4 <= objectSize;
  TAVEL_CHECK_TEXT(offset < kMaxMethodListOffset, "methodListOffset < kMaxMethodListOffset");
  TAVEL_CHECK_TEXT((offset & 3) == 0, "IsLongAligned((ulong)methodDataPtr)");
  if (!sound) return false;
  uint32_t hintSize = list.SizeOfHintData();
  bool hintSound = hintSize == 0 || (hintSize % 4 == 0 && hintSize >= MethodData::hintBitArrayOffset);
  TAVEL_CHECK_TEXT(hintSound, "(hintSize & 3) == 0");
  uint64_t end = uint64_t(offset) + 4 + hintSize + uint64_t(MethodEntry::size) * list.NumMethods();
  TAVEL_CHECK_TEXT(end <= objectSize, "methodListEnd <= ObjectSize(classPtr)");
  if (!hintSound || end > objectSize) return false;
  if (hintSize != 0) {
    // The bit array must lie inside the hint for every number it covers.
    Address hint = list.Hint();
    uint32_t minimum = Board::Load16(hint), largest = Board::Load16(hint + 4);
    if (largest >= minimum && MethodData::hintBitArrayOffset + (largest - minimum) / 8 >= hintSize) {
      TAVEL_CHECK_TEXT(false, "hint bit array within sizeOfHintData");
      return false;
    }
  }
  return true;
}
