/*
 * Binds dictionary bytes to the descriptors in the work area and searches them for entries that
 * match the reading at the current position. FirstBindDictionaries counts segments and builds
 * offsets of their keys; BindDictionaries later refreshes only the data pointers. For a search,
 * SelectDictionary comes first, then ResetEntrySearch, then repeated NextEntry calls, which pick a
 * segment by binary search on the keys and scan its sorted entries. The descriptors' function
 * pointers leave their results in the work area, where the search also keeps its place between
 * calls.
 */
#include "Testing/KKCEngine/Dictionary.h"

#include <algorithm>

#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/KKCCheck.h"
#include "Testing/KKCEngine/KanjiStrings.h"

namespace kkc {
namespace {

// The longest length an entry can give for its shared or own characters: four bits plus 16.
inline constexpr unsigned kMaxReadingLength = 31;
// Entries that must remain free in the offset table beyond a dictionary's own: with 100 segments
// at position 0, the table needs at least 355.
inline constexpr unsigned kIndexReserve = 255;

// The work area a descriptor belongs to.
WorkArea* Owner(DictionaryDescriptor* dict) {
  // Only the work area KKCWorkPtr gives is considered, and the descriptor must lie inside its
  // array; a descriptor held anywhere else yields null.
  WorkArea* wp = KKCWorkPtr();
  if (wp == nullptr || dict < wp->dictionaries || dict >= wp->dictionaries + (kDicNum - 1)) return nullptr;
  return wp;
}

// The result can be null even after the checks, so callers test it before use.
WorkArea* CheckedOwner(DictionaryDescriptor* dict) {
  KKC_CHECK(dict != nullptr, "dict != 0");
  WorkArea* const dGV = dict != nullptr ? Owner(dict) : nullptr;
  KKC_CHECK(KKCWorkPtr() == dGV, "KKCWorkPtr() == dGV");
  return dGV;
}

// The length of the key at p (its characters before the 0), within the
// index block.
unsigned KeyLength(const uint8_t* p, const uint8_t* indexEnd) {
  // A key without its closing 0 ends at the index block's end, and a key starting there has length
  // 0.
  unsigned n = 0;
  while (p + n < indexEnd && p[n] != 0) ++n;
  return n;
}

// -1 when the first `a` characters of the reading sort below the key, 0
// when equal, 1 when above.
int CompareWithKey(const uint8_t* reading, unsigned a, const uint8_t* key, unsigned b) {
  // Testing i == b first keeps key[i] within the key. A two-character reading against a
  // three-character key that begins with it gives -1; against a key of only its first character it
  // gives 1.
  for (unsigned i = 0;; ++i) {
    if (i == b) return i == a ? 0 : 1;
    if (i == a || reading[i] < key[i]) return -1;
    if (reading[i] > key[i]) return 1;
  }
}

// Segment bytes and segment number change together, because NextEntry decides by the number
// whether the loaded bytes can still be used.
void MakeSegmentCurrent(WorkArea* wp, int segment) {
  DictionaryDescriptor* d = wp->currentDictionary;
  d->getdic(d, segment);
  wp->currentSegment = static_cast<int16_t>(segment);
}

// The matched length after comparing an entry's characters `chars` (count
// n) from reading position `from`; `*mismatch` tells how the comparison
// ended: 0 all matched, -1 the entry is lower, 1 higher.
unsigned CompareChars(const WorkArea* wp, const uint8_t* chars, unsigned n, unsigned from, int* mismatch) {
  // The result counts from the start of the reading, including the characters before `from`: from
  // 2 with two own characters gives 4 if both match, 3 if the second differs.
  unsigned m = from;
  for (unsigned k = 0; k < n; ++k, ++m) {
    if (m >= wp->charsLeft) {
      *mismatch = 1;  // the entry goes on past the reading
      return m;
    }
    if (chars[k] != wp->position[m]) {
      *mismatch = chars[k] < wp->position[m] ? -1 : 1;
      return m;
    }
  }
  *mismatch = 0;
  return m;
}

}  // namespace

// The result goes into wp->index, which serves whichever dictionary asked last, so callers fetch
// it again before use.
void getmidx(DictionaryDescriptor* dict) {
  if (WorkArea* wp = CheckedOwner(dict)) wp->index = dict->data;
}

void getmofs(DictionaryDescriptor* dict) {
  if (WorkArea* wp = CheckedOwner(dict)) wp->offsets = dict->offsets;
}

void getmdic(DictionaryDescriptor* dict, int segment) {
  WorkArea* wp = CheckedOwner(dict);
  if (wp == nullptr) return;
  // Segments have a fixed length and follow the index block: segment 2 starts at kIdxLen + 2 *
  // kSegmentLength. The last one may be cut short by the end of the data.
  const size_t start = size_t{kIdxLen} + size_t{kSegmentLength} * static_cast<size_t>(segment);
  const size_t end = std::min(start + kSegmentLength, dict->dataSize);
  // A segment beyond the bytes is empty.
  wp->segment = dict->data + std::min(start, dict->dataSize);
  // The end is kept from falling below the start, so a segment past the data has both pointers at
  // the data's end.
  wp->segmentEnd = dict->data + std::max(end, std::min(start, dict->dataSize));
}

void CountSegments(DictionaryDescriptor* dict) {
  KKC_CHECK(dict != nullptr, "dict != 0");
  if (dict == nullptr) return;
  KKC_CHECK(dict->getidx == getmidx, "dict->getidx == getmidx");
  WorkArea* wp = Owner(dict);
  if (wp == nullptr) return;
  dict->getidx(dict);
  const size_t indexSize = std::min<size_t>(dict->idxlen, dict->dataSize);
  const uint8_t* const indexEnd = wp->index + indexSize;
  unsigned count = 0;
  // Keys stand one after another, each with a closing 0; a 0 where a key should begin ends the
  // list.
  for (const uint8_t* p = wp->index; p < indexEnd && *p != 0; ++count) p += KeyLength(p, indexEnd) + 1;
  // Segments lie after the index block; keys with no segment bytes behind
  // them are not counted.
  const size_t segmentsPresent =
      dict->dataSize > kIdxLen ? (dict->dataSize - kIdxLen + kSegmentLength - 1) / kSegmentLength : 0;
  // A partly filled last segment counts because the division rounds up: five keys with bytes for
  // three and a half segments give 4.
  count = static_cast<unsigned>(std::min<size_t>(count, segmentsPresent));
  // At least 1 even for an empty dictionary, since BuildOffsetTable checks for a nonzero count and
  // FindSegment takes segunit - 1 as its highest index.
  dict->segunit = static_cast<uint16_t>(count == 0 ? 1 : count);
}

// Needs segunit from CountSegments and d.offsets already pointing at this dictionary's share of
// the table.
void BuildOffsetTable(DictionaryDescriptor* dict) {
  KKC_CHECK(dict != nullptr, "dict != 0");
  if (dict == nullptr) return;
  KKC_CHECK(dict->getidx == getmidx, "dict->getidx == getmidx");
  KKC_CHECK(dict->getofs == getmofs, "dict->getofs == getmofs");
  KKC_CHECK(dict->segunit != 0, "dict->segunit != 0");
  WorkArea* wp = Owner(dict);
  if (wp == nullptr) return;
  dict->getidx(dict);
  dict->getofs(dict);
  const size_t indexSize = std::min<size_t>(dict->idxlen, dict->dataSize);
  const uint8_t* const indexEnd = wp->index + indexSize;
  // Set even when there are no keys, because segment 0 can still be asked for.
  dict->offsets[0] = 0;
  const uint8_t* p = wp->index;
  for (unsigned i = 0; i < dict->segunit && p < indexEnd && *p != 0; ++i) {
    // Offsets count from the index block, so they outlive a move of the bytes. Keys of 3, 2 and 4
    // characters give 0, 4 and 7.
    dict->offsets[i] = static_cast<uint16_t>(p - wp->index);
    p += KeyLength(p, indexEnd) + 1;
  }
}

void FirstBindDictionaries(WorkArea* wp, DictionarySpans dictionaries) {
  KKC_CHECK(dictionaries.size() >= kDicNum - 1, "Count(list) >= DIC_NUM - 1");
  DictionaryDescriptor* const first = &wp->dictionaries[0];
  // A first descriptor without the expected index length or without its function marks a work area
  // not yet set up.
  const bool fresh = first->idxlen != kIdxLen || first->getofs == nullptr;
  if (fresh) {
    for (unsigned j = 0; j < kDicNum - 1; ++j) {
      DictionaryDescriptor& d = wp->dictionaries[j];
      d.dicid = static_cast<uint8_t>(j);
      d.idxlen = kIdxLen;
      d.seglen = kSegmentLength;
      d.maxunit = 0;
      if (d.getofs != getmofs || d.getidx != getmidx || d.getdic != getmdic) {
        d.getofs = getmofs;
        d.getidx = getmidx;
        d.getdic = getmdic;
      }
    }
  }
  wp->dictionariesBound = dictionaries.size() >= kDicNum - 1;
  unsigned offsetPosition = 0;
  for (unsigned j = 0; j + 1 < kDicNum && j < dictionaries.size(); ++j) {
    DictionaryDescriptor& d = wp->dictionaries[j];
    const std::span<const uint8_t> bytes = dictionaries[j];
    uint16_t* const offsets = wp->offsetTable + offsetPosition;
    // Counting and building walk the whole index, so they are repeated only for a different
    // pointer or size.
    if (fresh || d.data != bytes.data() || d.dataSize != bytes.size()) {
      d.data = bytes.data();
      d.dataSize = bytes.size();
      d.offsets = offsets;
      CountSegments(&d);
      if (offsetPosition + d.segunit + kIndexReserve > kOffsetTableEntries) {
        // Its offsets would not fit the table: the dictionary stays unused.
        ReportComplaint(__FILE__, __LINE__, "Can't allocate memory for index table");
        // Later dictionaries are not bound after this; SelectDictionary refuses them all while the
        // flag is false.
        wp->dictionariesBound = false;
        d.segunit = 1;
        break;
      }
      BuildOffsetTable(&d);
    } else if (d.offsets != offsets) {
      // The bytes are unchanged, but an earlier dictionary now has another number of segments and
      // has shifted this one's place in the shared table.
      d.offsets = offsets;
      BuildOffsetTable(&d);
    }
    offsetPosition += d.segunit;
    d.next = j + 2 < kDicNum ? &wp->dictionaries[j + 1] : nullptr;
  }
}

// Expects descriptors prepared by FirstBindDictionaries. It can clear dictionariesBound but does
// not set it, so after a failed binding the full setup has to run again.
void BindDictionaries(WorkArea* wp, DictionarySpans dictionaries) {
  KKC_CHECK(dictionaries.size() >= kDicNum - 1, "Count(list) >= DIC_NUM - 1");
  if (dictionaries.size() < kDicNum - 1) {
    wp->dictionariesBound = false;
    return;
  }
  for (unsigned j = 1; j < kDicNum; ++j) {
    DictionaryDescriptor* const dictl = &wp->dictionaries[j - 1];
    KKC_CHECK(dictl->dicid == j - 1, "dictl->dict->dicid == j - 1");
    KKC_CHECK(dictl->idxlen == kIdxLen, "dictl->dict->idxlen == IDXLEN");
    KKC_CHECK(dictl->seglen == kSegmentLength, "dictl->dict->seglen == SEGLEN");
    KKC_CHECK(dictl->maxunit == 0, "dictl->dict->maxunit == 0");
    KKC_CHECK(dictl->getofs == getmofs, "dictl->dict->getofs == getmofs");
    KKC_CHECK(dictl->getidx == getmidx, "dictl->dict->getidx == getmidx");
    KKC_CHECK(dictl->getdic == getmdic, "dictl->dict->getdic == getmdic");
    KKC_CHECK(j == kDicNum - 1 || dictl->next == dictl + 1, "j == DIC_NUM - 1 || dictl->next == dictl + 1");
    // The offsets are relative to the index block, so they stay; but bytes
    // of another size are another dictionary, whose offsets are unknown.
    if (dictl->dataSize != dictionaries[j - 1].size()) wp->dictionariesBound = false;
    dictl->data = dictionaries[j - 1].data();
  }
}

bool SelectDictionary(WorkArea* wp, int dicid) {
  // Cleared first, so a failed selection does not leave the previous dictionary in use.
  wp->currentDictionary = nullptr;
  if (!wp->dictionariesBound) return false;
  for (unsigned j = 0; j + 1 < kDicNum; ++j) {
    if (wp->dictionaries[j].dicid == dicid) {
      wp->currentDictionary = &wp->dictionaries[j];
      return true;
    }
  }
  return false;
}

// Needs a selected dictionary and an index below its segunit.
const uint8_t* IndexKey(WorkArea* wp, int i) {
  DictionaryDescriptor* d = wp->currentDictionary;
  d->getofs(d);
  d->getidx(d);
  return wp->index + wp->offsets[i];
}

// Finds the last segment whose key is not above the reading's first `length` characters, or 0 if
// all are above. With keys か, さ, た and the reading し: さ is below, た is above, so mid ends at 2 and
// the result is 1.
int FindSegment(WorkArea* wp, int first, int length) {
  DictionaryDescriptor* d = wp->currentDictionary;
  const int hi0 = d->segunit - 1;
  if (hi0 < 1) return 0;
  const uint8_t* const indexEnd = d->data + std::min<size_t>(d->idxlen, d->dataSize);
  int lo = first < 0 ? 0 : first;
  int hi = hi0;
  int mid = std::min(lo, hi0);
  bool lower = false;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    const uint8_t* key = IndexKey(wp, mid);
    const int c = CompareWithKey(wp->position, static_cast<unsigned>(length), key, KeyLength(key, indexEnd));
    if (c == 0) return mid;
    lower = c < 0;
    if (lower)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return lower && mid != 0 ? mid - 1 : mid;
}

// Call it when a new search begins. Segment -1 equals no result of FindSegment, which forces
// NextEntry to load a segment on its first pass.
void ResetEntrySearch(WorkArea* wp) {
  wp->currentSegment = -1;
  wp->scanPosition = nullptr;
  wp->minimumLength = 1;
  wp->matchedLength = 0;
}

// An entry starts with three bytes: two flag bits and a 12-bit total length, then four bits each
// for shared and own characters. 81 20 23 means length 0x120, 2 + 16 = 18 characters shared with
// the entry before, 3 of its own, and records from byte 6.
unsigned EntryLength(const uint8_t* e) { return (unsigned{e[0] & 0x0Fu} << 8) | e[1]; }
unsigned EntryShared(const uint8_t* e) { return (e[2] >> 4) + ((e[0] & 0x80) ? 16 : 0); }
unsigned EntryOwn(const uint8_t* e) { return (e[2] & 0x0F) + ((e[0] & 0x40) ? 16 : 0); }
const uint8_t* EntryRecords(const uint8_t* e) { return e + 3 + EntryOwn(e); }

void BuildCommonStrings(WorkArea* wp) {
  // All 16 slots are cleared so that a segment with fewer strings keeps no pointers into the
  // previous one.
  for (unsigned i = 0; i < 16; ++i) wp->commonStrings[i] = wp->commonFirstItems[i] = nullptr;
  if (wp->segment >= wp->segmentEnd) return;
  // The segment's first byte is the size of the common block, which may not reach past the
  // segment.
  const uint8_t* const blockEnd = std::min(wp->segment + 1 + wp->segment[0], wp->segmentEnd);
  const uint8_t* p = wp->segment + 1;
  for (unsigned i = 0; i < 16 && p < blockEnd; ++i) {
    wp->commonStrings[i] = p;
    // Items of kind 7 without the top bit are stepped over; the first other item is recorded, or
    // null if the block ends before one.
    const uint8_t* item = p;
    while (item < blockEnd && ((*item >> 4) & 7) == 7 && !(*item & 0x80)) item += wp->itemSize[7];
    wp->commonFirstItems[i] = item < blockEnd ? item : nullptr;
    p = SkipString(wp, p);
  }
}

const uint8_t* NextEntry(WorkArea* wp, const uint8_t* /*previous*/) {
  if (!wp->dictionariesBound || wp->tables == nullptr || wp->currentDictionary == nullptr) return nullptr;
  DictionaryDescriptor* const d = wp->currentDictionary;
  // Every pass moves the scan forward (through a segment, or to a later
  // one), so the search ends whatever the bytes hold.
  for (;;) {
    // Both limits apply: the characters left in the reading and the 31 the search allows.
    const unsigned maxLength = std::min<unsigned>(wp->charsLeft, kMaxReadingLength);
    if (wp->minimumLength > maxLength) return nullptr;
    // The search starts from the current segment and never goes back.
    int segment = std::max<int>(FindSegment(wp, wp->currentSegment, wp->minimumLength), wp->currentSegment);
    const uint8_t* p;
    // Resuming is possible only in the loaded segment; a longer minimum length may already point
    // to a later one.
    if (segment == wp->currentSegment && wp->scanPosition != nullptr) {
      p = wp->scanPosition;
      if (p >= wp->segmentEnd || *p == 0xFF) {
        if (++segment >= d->segunit) return nullptr;
        p = nullptr;
      }
    } else {
      p = nullptr;
    }
    if (p == nullptr) {
      MakeSegmentCurrent(wp, segment);
      BuildCommonStrings(wp);
      // Entries begin behind the size byte and the common block.
      p = wp->segment < wp->segmentEnd ? wp->segment + 1 + wp->segment[0] : wp->segmentEnd;
      // Shared counts refer to the entry before, so a match from another segment must not carry
      // over.
      wp->matchedLength = 0;
    }
    const uint8_t* const indexEnd = d->data + std::min<size_t>(d->idxlen, d->dataSize);
    unsigned m = wp->matchedLength;
    bool leave = false;
    while (!leave && p + 3 <= wp->segmentEnd && *p != 0xFF) {
      const unsigned length = EntryLength(p);
      const unsigned shared = EntryShared(p), own = EntryOwn(p);
      // An entry must hold its three header bytes and own characters and end inside the segment,
      // or reading it would leave the segment.
      if (length < 3 + own || length > static_cast<unsigned>(wp->segmentEnd - p)) {
        p = wp->segmentEnd;  // damaged: the segment ends here
        break;
      }
      const uint8_t* const next = p + length;
      int mismatch = 0;
      if (own == 0) {
        // An entry with no characters of its own has the segment's key as its reading, so the
        // comparison starts from 0.
        const uint8_t* key = IndexKey(wp, wp->currentSegment);
        m = CompareChars(wp, key, KeyLength(key, indexEnd), 0, &mismatch);
      } else if (shared > m) {
        // For the reading かさ, かい matches one character and is lower; かいこ, sharing two with it,
        // differs at the same place and needs no comparison. m stays 1 for the entry after.
        mismatch = -1;  // agrees with an entry that was already lower
      } else {
        m = CompareChars(wp, p + 3, own, shared, &mismatch);
      }
      // Saved before any return, so the next call goes on behind this entry with the matched
      // length its successor's shared count needs.
      wp->scanPosition = next;
      wp->matchedLength = static_cast<uint8_t>(m);
      if (mismatch > 0) return nullptr;  // sorted: no later entry matches
      if (mismatch == 0) {
        if (m > maxLength) return nullptr;
        if (m >= wp->minimumLength) {
          const bool smallKanaFollows = m < wp->charsLeft && (CharClass(wp, wp->position[m]) & kSmallKana);
          // Raising the minimum here means each later result is longer; another entry with the
          // same reading is passed over.
          wp->minimumLength = static_cast<uint8_t>(m + 1);
          if (!smallKanaFollows) return p;
          // With き matched and ゃ next in the reading, ending the word here would split きゃ. The
          // match is dropped and the search starts again for at least two characters, perhaps in a
          // later segment.
          leave = true;
        }
      }
      p = next;
    }
    if (!leave) {
      wp->scanPosition = p;
      wp->minimumLength = static_cast<uint8_t>(std::max<unsigned>(wp->minimumLength, m + 1));
    }
  }
}

}  // namespace kkc
