/*
 * Checks text against a sorted word file held in blocks and ranks corrections from it, keeping all
 * lasting state as 32-bit words at the caller's context address. Opening reads the index into
 * memory and sets the open mark last; without that mark, checking and correcting answer 0. A check
 * cuts a token from the text, folds it, finds one block by binary search of the index and walks
 * it. Correcting walks each block in turn and ranks what it meets. Both go through one block
 * buffer, so a newly loaded block replaces the one before.
 */
#include "Applications/Wordsleuth/Engine/SpellEngine.h"

#include "Applications/Wordsleuth/Engine/SpellHost.h"
#include "Applications/Wordsleuth/Engine/ZotFormat.h"

namespace spell_engine {

namespace {

using namespace spell_host;
using zot::kLongestWord;

// The spell context's words.
constexpr uint32_t kMark = 0;            // kOpenMark while open
constexpr uint32_t kFile = 4;            // the dictionary's file number
constexpr uint32_t kBlockCount = 8;
constexpr uint32_t kIndex = 12;          // address of the index, read whole
constexpr uint32_t kIndexFileOffset = 16;
constexpr uint32_t kBlock = 20;          // address of the block buffer
constexpr uint32_t kBlockSize = 24;
// Stored one up, so the zeroing in OpenMainDictionary means an empty buffer and not block 0.
constexpr uint32_t kCachedBlock = 28;    // block number + 1 in the buffer, 0 none
constexpr uint32_t kCachedLength = 32;
constexpr uint32_t kPool = 36;           // alternatives' words, kSlot bytes each
constexpr uint32_t kPoolVector = 40;     // their addresses
constexpr uint32_t kLongest = 44;        // longest word of the dictionary
constexpr uint32_t kOpenMark = 0x57734f70;

// The extra byte holds the terminating zero of a word in the pool.
constexpr uint32_t kSlot = kLongestWord + 1;
constexpr int32_t kFewestOneEdits = 12;

// Only the first `length` bytes mean anything; there is no terminating zero and the rest is left
// unset.
struct Word {
  uint8_t bytes[kSlot];
  uint32_t length = 0;
};

uint32_t Get(uint32_t context, uint32_t word) { return LoadWord(context + word); }
void Set(uint32_t context, uint32_t word, uint32_t value) { StoreWord(context + word, value); }
bool IsOpen(uint32_t context) { return context != 0 && Get(context, kMark) == kOpenMark; }

// Folding goes byte for byte, so a position means the same letter in both forms; EachWordOfBlock
// and IsKnown depend on that.
void Fold(const Word& word, Word& folded) {
  folded.length = word.length;
  for (uint32_t i = 0; i < word.length; ++i) folded.bytes[i] = zot::Folded(word.bytes[i]);
}

// Bytes compare unsigned, and a word sorts before any longer word it begins: "car" comes before
// "cart".
int Compare(const Word& a, const Word& b) {
  for (uint32_t i = 0; i < a.length && i < b.length; ++i)
    if (a.bytes[i] != b.bytes[i]) return a.bytes[i] < b.bytes[i] ? -1 : 1;
  return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
}

// The index's folded first word of block b against `folded`.
int CompareKey(uint32_t context, uint32_t b, const Word& folded) {
  const uint32_t index = Get(context, kIndex);
  // The second word of an index entry is the key's offset from the start of the index, not from
  // the entry.
  uint32_t key = index + LoadWord(index + b * zot::kIndexEntrySize + 4);
  for (uint32_t i = 0;; ++i, ++key) {
    const uint8_t c = LoadByte(key);
    // When the target ends first the key is longer and sorts after it: key "cart" against "car"
    // answers 1, key "car" against "cart" answers -1.
    if (i == folded.length) return c == 0 ? 0 : 1;
    if (c == 0) return -1;
    if (c != folded.bytes[i]) return c < folded.bytes[i] ? -1 : 1;
  }
}

// One past the last block answers where the index starts, so LoadBlock finds the last block's
// length by the same subtraction as the others.
uint32_t BlockStart(uint32_t context, uint32_t b) {
  if (b >= Get(context, kBlockCount)) return Get(context, kIndexFileOffset);
  return LoadWord(Get(context, kIndex) + b * zot::kIndexEntrySize);
}

// Brings block b into the buffer; answers its length (0 when unreadable).
uint32_t LoadBlock(uint32_t context, uint32_t b) {
  if (Get(context, kCachedBlock) == b + 1) return Get(context, kCachedLength);
  const uint32_t start = BlockStart(context, b), end = BlockStart(context, b + 1);
  uint32_t length = 0;
  // The order test keeps the unsigned subtraction from wrapping, and the size test keeps the read
  // inside the block buffer.
  if (start <= end && end - start <= Get(context, kBlockSize)) {
    const int32_t file = int32_t(Get(context, kFile));
    if (SeekFile(file, int32_t(start), 0) == int32_t(start))
      length = uint32_t(ReadFile(file, Get(context, kBlock), int32_t(end - start)));
  }
  // A block refused by the range test or the seek is remembered too, with length 0, so it yields
  // no words and is not tried again while it stays the cached one.
  Set(context, kCachedBlock, b + 1);
  Set(context, kCachedLength, length);
  return length;
}

// Walks the words of block b, calling `each`(word, folded, shared) until it
// answers false; `shared` is how many leading bytes the word has in common
// with the one before, whose folded form is kept rather than made again.
template <typename Each>
void EachWordOfBlock(uint32_t context, uint32_t b, Each each) {
  const uint32_t length = LoadBlock(context, b);
  const uint32_t block = Get(context, kBlock);
  Word word, folded;
  for (uint32_t p = 0; p + 2 <= length;) {
    const uint32_t shared = LoadByte(block + p), rest = LoadByte(block + p + 1);
    // Stepping over the two count bytes first makes length - p the bytes that remain for the
    // entry; the loop's condition keeps it from wrapping.
    p += 2;
    // A malformed entry ends the block rather than reading past it.
    if (shared > word.length || rest > length - p || shared + rest > kLongestWord) return;
    // The shared bytes are still in place from the entry before, so only the rest is written.
    // After "card", shared 3 and rest "t" give "cart". A callback must therefore not alter the
    // words it is handed.
    for (uint32_t i = 0; i < rest; ++i) {
      const uint8_t c = LoadByte(block + p + i);
      word.bytes[shared + i] = c;
      folded.bytes[shared + i] = zot::Folded(c);
    }
    word.length = folded.length = shared + rest;
    p += rest;
    if (!each(word, folded, shared)) return;
  }
}

// The last block whose first word is not after `folded`, or -1.
int64_t BlockFor(uint32_t context, const Word& folded) {
  // Signed 64-bit bounds let `high` fall to -1 when the target sorts before the first key. With
  // keys "apple", "cat", "dog" and target "cow", block 1 is tried and kept, block 2 is too late,
  // and the answer is 1.
  int64_t low = 0, high = int64_t(Get(context, kBlockCount)) - 1, found = -1;
  while (low <= high) {
    const int64_t middle = (low + high) / 2;
    if (CompareKey(context, uint32_t(middle), folded) <= 0) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return found;
}

bool IsKnown(uint32_t context, const Word& word) {
  if (word.length > Get(context, kLongest)) return false;
  Word target;
  Fold(word, target);
  // Only this one block is walked, so the lookup relies on entries with the same folded form
  // standing together in it.
  const int64_t b = BlockFor(context, target);
  if (b < 0) return false;
  const zot::WordCase wordCase = zot::CaseOf(word.bytes, word.length);
  bool known = false;
  // How far the entry's folded form agrees with the target's: an entry that
  // keeps more of the one before than that agreed on stands where it stood.
  uint32_t agreed = 0;
  EachWordOfBlock(context, uint32_t(b), [&](const Word& entry, const Word& folded, uint32_t shared) {
    if (shared > agreed) return true;
    // The shared bytes already agreed in the entry before, so comparing resumes after them. For
    // target "cart", "cab" agrees for 2 bytes; "cabin", sharing 3, was passed over above without a
    // comparison.
    agreed = shared;
    while (agreed < folded.length && agreed < target.length && folded.bytes[agreed] == target.bytes[agreed]) ++agreed;
    if (agreed == folded.length && agreed == target.length) {
      known = zot::CaseMatches(zot::CaseOf(entry.bytes, entry.length), wordCase, Compare(entry, word) == 0);
      // The same letters may be listed again in another case, so a form that does not fit lets the
      // walk go on to the next.
      return !known;
    }
    // Past the target: it is not in the block.
    const bool before = agreed == folded.length || (agreed < target.length && folded.bytes[agreed] < target.bytes[agreed]);
    // An entry that is only the beginning of the target, as "car" is of "cart", sorts before it
    // and keeps the walk going.
    return before;
  });
  return known;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Digits and bytes from 0x80 up belong to a token so that it is not split at them: "3rd" stays
// whole and is skipped for its digit, where a split would have "rd" looked up.
bool IsTokenByte(uint8_t c) { return zot::IsWordByte(c) || IsDigit(c) || c >= 0x80; }

void Release(uint32_t context, uint32_t word) {
  const uint32_t address = Get(context, word);
  if (address != 0) DisposeMemory(address);
  Set(context, word, 0);
}

// Works on a half-opened context as well, since opening zeroes every word before filling any; the
// failure paths of OpenMainDictionary rely on this.
void ReleaseAll(uint32_t context) {
  Release(context, kIndex);
  Release(context, kBlock);
  Release(context, kPool);
  Release(context, kPoolVector);
  const int32_t file = int32_t(Get(context, kFile));
  if (file != 0) CloseFile(file);
  Set(context, kFile, 0);
  Set(context, kMark, 0);
}

// Reads go to system memory, hence the scratch address. A failed seek or short read answers 0,
// which the caller refuses as a block count or block size.
uint32_t ReadHeaderWord(int32_t file, uint32_t offset, uint32_t scratch) {
  if (SeekFile(file, int32_t(offset), 0) != int32_t(offset) || ReadFile(file, scratch, 4) != 4) return 0;
  return LoadWord(scratch);
}

// Ranks of a suggestion, best first.
enum Rank : uint8_t { kCaseForm, kTransposition, kDeletion, kSubstitution, kInsertion, kTwoEdits, kUnrelated };

// Optimal-string-alignment distance, answering 3 for anything beyond 2.
uint32_t EditDistance(const Word& a, const Word& b) {
  // Three rows are enough because a transposition looks back two. `before` holds nothing in the
  // first round, and the i > 1 test keeps it from being read then.
  uint32_t rows[3][kSlot + 1];
  uint32_t* before = rows[0];
  uint32_t* previous = rows[1];
  uint32_t* current = rows[2];
  for (uint32_t j = 0; j <= b.length; ++j) previous[j] = j;
  for (uint32_t i = 1; i <= a.length; ++i) {
    current[0] = i;
    uint32_t best = current[0];
    for (uint32_t j = 1; j <= b.length; ++j) {
      const uint32_t cost = a.bytes[i - 1] == b.bytes[j - 1] ? 0 : 1;
      uint32_t d = previous[j] + 1;
      if (current[j - 1] + 1 < d) d = current[j - 1] + 1;
      if (previous[j - 1] + cost < d) d = previous[j - 1] + cost;
      // Two swapped neighbours cost one edit, so "form" and "from" are 1 apart, not 2.
      if (i > 1 && j > 1 && a.bytes[i - 1] == b.bytes[j - 2] && a.bytes[i - 2] == b.bytes[j - 1] &&
          before[j - 2] + 1 < d)
        d = before[j - 2] + 1;
      current[j] = d;
      if (d < best) best = d;
    }
    // Once a whole row is above 2 no later one can come back: steps from it only add, and the row
    // before has a least value of at least 2, so a transposition from there costs 3 or more.
    if (best > 2) return 3;
    uint32_t* spare = before;
    before = previous;
    previous = current;
    current = spare;
  }
  // The rows were rotated after the last round, so the finished one is `previous`.
  return previous[b.length] > 2 ? 3 : previous[b.length];
}

// Whether `shorter` is `longer` with one byte taken out.
bool OneLonger(const Word& longer, const Word& shorter) {
  // The lengths must differ by exactly one, which RankOf has checked. For "cart" and "cat", i
  // stops at 2 and the tail "t" then matches one place further on.
  uint32_t i = 0;
  while (i < shorter.length && longer.bytes[i] == shorter.bytes[i]) ++i;
  for (uint32_t j = i; j < shorter.length; ++j)
    if (longer.bytes[j + 1] != shorter.bytes[j]) return false;
  return true;
}

// How the dictionary word (folded) stands to the misspelling (folded).
Rank RankOf(const Word& typed, const Word& entry) {
  // Each edit changes the length by at most one, so a difference beyond 2 is turned away before
  // any bytes are compared.
  const int64_t difference = int64_t(entry.length) - int64_t(typed.length);
  if (difference < -2 || difference > 2) return kUnrelated;
  if (difference == 0) {
    uint32_t first = kSlot, count = 0;
    for (uint32_t i = 0; i < typed.length; ++i)
      if (typed.bytes[i] != entry.bytes[i]) {
        if (count++ == 0) first = i;
      }
    if (count == 0) return kCaseForm;
    if (count == 1) return kSubstitution;
    // Exactly two differences count as a transposition only when they are neighbours and
    // crosswise: "teh" and "the" differ at 1 and 2.
    if (count == 2 && first + 1 < typed.length && typed.bytes[first] == entry.bytes[first + 1] &&
        typed.bytes[first + 1] == entry.bytes[first])
      return kTransposition;
  } else if (difference == -1 && OneLonger(typed, entry)) {
    return kDeletion;
  } else if (difference == 1 && OneLonger(entry, typed)) {
    return kInsertion;
  }
  // Single edits have been ruled out by now, so a distance within 2 is exactly 2.
  return EditDistance(typed, entry) <= 2 ? kTwoEdits : kUnrelated;
}

struct Suggestion {
  Word word;
  Word folded;
  Rank rank = kUnrelated;
};

// Rank decides first, then the folded spelling, then the exact bytes; equal suggestions are not
// before each other.
bool Before(const Suggestion& a, const Suggestion& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  const int order = Compare(a.folded, b.folded);
  return order != 0 ? order < 0 : Compare(a.word, b.word) < 0;
}

// A lower-case suggestion takes the case of a capitalised or upper-case word.
void TakeCase(Word& word, zot::WordCase typedCase) {
  // Entries with capitals of their own keep them. For "Teh", "the" becomes "The"; for "TEH" it
  // becomes "THE".
  if (zot::CaseOf(word.bytes, word.length) != zot::kLower) return;
  for (uint32_t i = 0; i < word.length; ++i) {
    const bool upper = typedCase == zot::kUpper || (typedCase == zot::kCapitalised && i == 0);
    if (upper && zot::IsLower(word.bytes[i])) word.bytes[i] = uint8_t(word.bytes[i] - 32);
  }
}

// The best kMostAlternatives suggestions, in order.
struct Ranking {
  // The first `count` entries are kept sorted by Before, with no two spelling the same word.
  Suggestion best[kMostAlternatives];
  uint32_t count = 0;

  void Offer(const Suggestion& s) {
    for (uint32_t i = 0; i < count; ++i)
      if (Compare(best[i].word, s.word) == 0) {
        // Recasing can make two entries alike, as "polish" and "Polish" for a capitalised word.
        // The earlier-ranked stays, and a tie keeps the one already held.
        if (!Before(s, best[i])) return;
        for (uint32_t j = i; j + 1 < count; ++j) best[j] = best[j + 1];
        --count;
        break;
      }
    uint32_t at = count;
    while (at > 0 && Before(s, best[at - 1])) --at;
    // A full list drops a suggestion that would come after its last; otherwise the shift below
    // pushes the last one out.
    if (at >= kMostAlternatives) return;
    if (count < kMostAlternatives) ++count;
    for (uint32_t j = count - 1; j > at; --j) best[j] = best[j - 1];
    best[at] = s;
  }
};

}  // namespace

// Answers 1 for no context, 2 when the file does not open, 3 when it is malformed and 4 when it
// needs too much memory.
int32_t OpenMainDictionary(uint32_t context, uint32_t name, int32_t ramConfiguration) {
  if (context == 0) return 1;
  if (IsOpen(context)) ReleaseAll(context);
  // A context without the open mark may hold anything, so its words are cleared and not released.
  for (uint32_t i = 0; i < kSpellContextSize; i += 4) Set(context, i, 0);
  const int32_t file = OpenDictFile(name, 0, 0);
  if (file == 0) return 2;
  Set(context, kFile, uint32_t(file));

  // The header's words, read through a scratch word of the pool's vector.
  uint32_t used = kMostAlternatives * 4;
  Set(context, kPoolVector, NewMemoryBlock(kMostAlternatives * 4));
  const uint32_t scratch = Get(context, kPoolVector);
  const uint32_t magic = ReadHeaderWord(file, 0, scratch);
  const uint32_t blocks = ReadHeaderWord(file, zot::kBlockCountOffset, scratch);
  const uint32_t indexOffset = ReadHeaderWord(file, zot::kIndexOffsetOffset, scratch);
  const uint32_t indexSize = ReadHeaderWord(file, zot::kIndexSizeOffset, scratch);
  const uint32_t blockSize = ReadHeaderWord(file, zot::kLongestBlockOffset, scratch);
  const uint32_t longest = ReadHeaderWord(file, zot::kLongestWordOffset, scratch);
  const uint32_t fileSize = uint32_t(SeekFile(file, 0, 2));
  const uint32_t expected = uint32_t(zot::kMagic[0]) << 24 | uint32_t(zot::kMagic[1]) << 16 |
                            uint32_t(zot::kMagic[2]) << 8 | zot::kMagic[3];
  // Summed in 64 bits so that large sizes in the header cannot wrap to a small need. The vector is
  // already allocated; the other three blocks wait until this sum passes.
  const uint64_t need = uint64_t(used) + indexSize + blockSize + uint64_t(kMostAlternatives) * kSlot;
  // The index must run exactly to the end of the file and have room for an entry per block, and no
  // word may outgrow a Word's buffer.
  if (magic != expected || blocks == 0 || indexOffset < zot::kHeaderSize || indexOffset > fileSize ||
      indexSize != fileSize - indexOffset || uint64_t(blocks) * zot::kIndexEntrySize > indexSize ||
      longest > kLongestWord || blockSize == 0) {
    ReleaseAll(context);
    return 3;
  }
  // A negative limit is refused first, since the cast would turn it into a huge one.
  if (ramConfiguration < 0 || need > uint64_t(ramConfiguration)) {
    ReleaseAll(context);
    return 4;
  }
  Set(context, kIndex, NewMemoryBlock(indexSize));
  Set(context, kBlock, NewMemoryBlock(blockSize));
  Set(context, kPool, NewMemoryBlock(kMostAlternatives * kSlot));
  if (SeekFile(file, int32_t(indexOffset), 0) != int32_t(indexOffset) ||
      ReadFile(file, Get(context, kIndex), int32_t(indexSize)) != int32_t(indexSize)) {
    ReleaseAll(context);
    return 3;
  }
  // Every key must lie inside the index and end there.
  const uint32_t index = Get(context, kIndex);
  for (uint32_t b = 0; b < blocks; ++b) {
    const uint32_t key = LoadWord(index + b * zot::kIndexEntrySize + 4);
    // CompareKey reads a key up to its zero with no other bound, so a zero as the index's last
    // byte is what stops it. Block offsets are not tested here; LoadBlock does that as it reads.
    if (key < blocks * zot::kIndexEntrySize || key >= indexSize || LoadByte(index + indexSize - 1) != 0) {
      ReleaseAll(context);
      return 3;
    }
  }
  Set(context, kBlockCount, blocks);
  Set(context, kIndexFileOffset, indexOffset);
  Set(context, kBlockSize, blockSize);
  Set(context, kLongest, longest);
  // Set only after everything else succeeded, so a failed opening leaves a context that IsOpen
  // refuses.
  Set(context, kMark, kOpenMark);
  return 0;
}

int32_t CloseMainDictionary(uint32_t context) {
  if (!IsOpen(context)) return 1;
  ReleaseAll(context);
  return 0;
}

// Stops at the first unknown word. The start and length outputs may be null, and are left alone
// when the answer is 0.
int32_t SpellTextBlock(uint32_t context, uint32_t text, int32_t count, int32_t* wordStart, int32_t* wordLength,
                       int32_t* unused, uint32_t) {
  if (unused) *unused = 0;
  if (!IsOpen(context) || count <= 0) return 0;
  Word word;
  for (int32_t i = 0; i < count;) {
    uint8_t c = LoadByte(text + uint32_t(i));
    if (!IsTokenByte(c)) {
      ++i;
      continue;
    }
    // The token's bytes, each loaded once; the word is what the quotes
    // around it leave.
    const int32_t tokenStart = i;
    bool digit = false;
    uint32_t kept = 0;
    for (; i < count && IsTokenByte(c); c = ++i < count ? LoadByte(text + uint32_t(i)) : 0) {
      digit = digit || IsDigit(c);
      if (kept < kSlot) word.bytes[kept] = c;
      ++kept;
    }
    // If a token is 'cat' with its quotes, five bytes, `first` becomes 1 and `last` 4, leaving the
    // three letters.
    uint32_t first = 0, last = uint32_t(i - tokenStart);
    while (first < last && first < kSlot && word.bytes[first] == '\'') ++first;
    while (last > first && last <= kSlot && word.bytes[last - 1] == '\'') --last;
    if (last > kSlot) {
      // Too long to keep whole: its end is read again.
      while (last > first && LoadByte(text + uint32_t(tokenStart) + last - 1) == '\'') --last;
    }
    // Tokens of nothing but quotes, or with a digit anywhere, are passed without a lookup.
    if (first == last || digit) continue;
    bool known = false;
    if (last - first <= kLongestWord) {
      word.length = last - first;
      if (first != 0)
        for (uint32_t k = 0; k < word.length; ++k) word.bytes[k] = word.bytes[first + k];
      known = IsKnown(context, word);
    }
    // A word longer than kLongestWord was never looked up and is reported as unknown.
    if (!known) {
      if (wordStart) *wordStart = tokenStart + int32_t(first);
      if (wordLength) *wordLength = int32_t(last - first);
      return 1;
    }
  }
  return 0;
}

int32_t DoCorrections(uint32_t context, uint32_t word, uint32_t alternatives, uint32_t) {
  // The counts are cleared before anything can fail, so a record from an earlier request does not
  // keep its old alternatives.
  if (alternatives != 0) {
    StoreWord(alternatives + kVectorSize, 0);
    StoreWord(alternatives + kNumAlts, 0);
    StoreWord(alternatives + kAltNum, 0);
  }
  if (!IsOpen(context) || word == 0 || alternatives == 0) return 0;
  Word typed;
  const uint32_t length = StrLen(word);
  if (length == 0 || length > kLongestWord) return 0;
  typed.length = length;
  for (uint32_t i = 0; i < length; ++i) typed.bytes[i] = LoadByte(word + i);
  const zot::WordCase typedCase = zot::CaseOf(typed.bytes, typed.length);
  Word typedFolded;
  Fold(typed, typedFolded);

  // One pass over the whole dictionary, a block at a time.
  Ranking ranking;
  const uint32_t blocks = Get(context, kBlockCount);
  for (uint32_t b = 0; b < blocks; ++b)
    EachWordOfBlock(context, b, [&](const Word& entry, const Word& folded, uint32_t) {
      const Rank rank = RankOf(typedFolded, folded);
      if (rank == kUnrelated) return true;
      Suggestion s;
      s.word = entry;
      s.folded = folded;
      s.rank = rank;
      TakeCase(s.word, typedCase);
      // Tested after the recasing, so the typed word is not offered to itself: for "Cat", the
      // entry "cat" has just become "Cat".
      if (Compare(s.word, typed) == 0) return true;
      ranking.Offer(s);
      return true;
    });

  // The ranking is sorted by rank, so the close matches form its front part and counting stops at
  // the first two-edit word.
  uint32_t oneEdits = 0;
  while (oneEdits < ranking.count && ranking.best[oneEdits].rank < kTwoEdits) ++oneEdits;
  // With 12 close matches only those are offered; with 5 of them and 9 two-edit words all 14 are.
  const uint32_t offered = int32_t(oneEdits) >= kFewestOneEdits ? oneEdits : ranking.count;
  // The words go into the context's own pool, so they last only until the next request overwrites
  // them or the dictionary is closed.
  const uint32_t pool = Get(context, kPool), vector = Get(context, kPoolVector);
  for (uint32_t i = 0; i < offered; ++i) {
    const uint32_t slot = pool + i * kSlot;
    for (uint32_t k = 0; k < ranking.best[i].word.length; ++k) StoreByte(slot + k, ranking.best[i].word.bytes[k]);
    StoreByte(slot + ranking.best[i].word.length, 0);
    StoreWord(vector + i * 4, slot);
  }
  StoreWord(alternatives + kVector, vector);
  StoreWord(alternatives + kVectorSize, offered);
  StoreWord(alternatives + kNumAlts, offered);
  return int32_t(offered);
}

}  // namespace spell_engine
