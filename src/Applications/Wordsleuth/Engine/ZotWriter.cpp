/*
 * Turns a word list into the front-coded bytes of the dictionary and walks such bytes back into
 * words. DictionaryWords filters and sorts a stream's lines, and WriteZot filters and sorts again,
 * so it takes words from elsewhere in any order. WriteZot appends the blocks first, then the
 * index, and fills in the header last. EachZotWord follows the index to the blocks, checking each
 * offset and length before it reads there. Both sides rely on the same big-endian numbers and on
 * each block starting without a preceding word.
 */
#include "Applications/Wordsleuth/Engine/ZotWriter.h"

#include <algorithm>

#include "Applications/Wordsleuth/Engine/ZotFormat.h"

namespace zot {

namespace {

std::string FoldedWord(std::string_view word) {
  std::string folded(word);
  for (char& c : folded) c = char(Folded(uint8_t(c)));
  return folded;
}

// The length limit also keeps both lengths of an entry within their single bytes. A word of
// apostrophes alone is refused, since one letter is required.
bool Holdable(std::string_view word) {
  if (word.empty() || word.size() > kLongestWord) return false;
  bool letter = false;
  for (const char c : word) {
    if (!IsWordByte(uint8_t(c))) return false;
    letter = letter || IsLetter(uint8_t(c));
  }
  return letter;
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (24 - 8 * i));
}

uint32_t GetWord(const std::vector<uint8_t>& bytes, uint32_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | bytes[offset + i];
  return value;
}

uint32_t Shared(std::string_view a, std::string_view b) {
  uint32_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// The shortest start of `first` (at least one byte) that sorts after `before`:
// whatever lies between the last word of one block and the first of the next
// finds the one or the other, and neither holds it.
std::string Key(const std::string& before, const std::string& first) {
  // With "cat" before and "cattle" first, "c", "ca" and "cat" do not sort after "cat", so the key
  // is "catt". An empty `before` gives the first letter at once. The caller passes two different
  // folded words in ascending order, so the whole of `first` is a valid last resort.
  for (size_t n = 1; n < first.size(); ++n)
    if (std::string_view(first).substr(0, n) > std::string_view(before))
      return first.substr(0, n);
  return first;
}

}  // namespace

bool ZotOrder(std::string_view a, std::string_view b) {
  const std::string fa = FoldedWord(a), fb = FoldedWord(b);
  // Comparing the bytes on a tie puts "Polish" before "polish" and leaves only identical words
  // equal, which brings duplicates side by side for std::unique.
  return fa != fb ? fa < fb : a < b;
}

std::vector<std::string> DictionaryWords(std::istream& list) {
  std::vector<std::string> words;
  std::string line;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Holdable(line)) words.push_back(line);
  }
  std::sort(words.begin(), words.end(), ZotOrder);
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

std::vector<uint8_t> WriteZot(std::vector<std::string> words, uint32_t blockTarget) {
  std::erase_if(words, [](const std::string& w) { return !Holdable(w); });
  std::sort(words.begin(), words.end(), ZotOrder);
  words.erase(std::unique(words.begin(), words.end()), words.end());

  std::vector<uint8_t> bytes(kHeaderSize, 0);
  std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin());
  std::vector<uint32_t> blockOffsets;
  std::vector<std::string> firstWords;
  uint32_t longestBlock = 0, longestWord = 0, blockStart = 0;
  std::string previous;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A block ends once it reaches the target, but never between case forms.
    const bool sameForm = i > 0 && FoldedWord(word) == FoldedWord(words[i - 1]);
    // With a target of 384, a block of 383 bytes still takes one more entry, so blocks may exceed
    // the target. Further case forms are added even beyond that, which is why the longest block is
    // measured.
    if (blockOffsets.empty() || (!sameForm && bytes.size() - blockStart >= blockTarget)) {
      if (!blockOffsets.empty()) longestBlock = std::max(longestBlock, uint32_t(bytes.size() - blockStart));
      blockStart = uint32_t(bytes.size());
      blockOffsets.push_back(blockStart);
      firstWords.push_back(Key(i == 0 ? std::string() : FoldedWord(words[i - 1]), FoldedWord(word)));
      // Forgetting the previous word makes the block's first entry share 0 bytes, so the block can
      // be decoded without the one before it.
      previous.clear();
    }
    // After "cat", "cattle" is stored as 3, 3, "tle". The comparison is by exact bytes, so
    // "polish" after "Polish" shares nothing.
    const uint32_t shared = Shared(previous, word);
    bytes.push_back(uint8_t(shared));
    bytes.push_back(uint8_t(word.size() - shared));
    bytes.insert(bytes.end(), word.begin() + shared, word.end());
    previous = word;
    longestWord = std::max(longestWord, uint32_t(word.size()));
  }
  if (!blockOffsets.empty()) longestBlock = std::max(longestBlock, uint32_t(bytes.size() - blockStart));

  const uint32_t indexOffset = uint32_t(bytes.size());
  const uint32_t count = uint32_t(blockOffsets.size());
  bytes.resize(bytes.size() + count * kIndexEntrySize, 0);
  // Key offsets count from the index's start, past all the entries: with two blocks the first key
  // is at 16, and if it is "a" with its zero byte, the second is at 18.
  uint32_t key = count * kIndexEntrySize;
  for (uint32_t b = 0; b < count; ++b) {
    PutWord(bytes, indexOffset + b * kIndexEntrySize, blockOffsets[b]);
    PutWord(bytes, indexOffset + b * kIndexEntrySize + 4, key);
    bytes.insert(bytes.end(), firstWords[b].begin(), firstWords[b].end());
    bytes.push_back(0);
    key += uint32_t(firstWords[b].size() + 1);
  }
  PutWord(bytes, kWordCountOffset, uint32_t(words.size()));
  PutWord(bytes, kBlockCountOffset, count);
  PutWord(bytes, kIndexOffsetOffset, indexOffset);
  PutWord(bytes, kIndexSizeOffset, uint32_t(bytes.size()) - indexOffset);
  PutWord(bytes, kLongestBlockOffset, longestBlock);
  PutWord(bytes, kLongestWordOffset, longestWord);
  return bytes;
}

// Words are handed over as they are decoded, so `each` may already have run when a later fault
// makes this return false. The view passed points into a string reused for the next word; a callee
// that keeps a word must copy it.
bool EachZotWord(const std::vector<uint8_t>& bytes, const std::function<void(std::string_view)>& each,
                 std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
    return fail("not a dictionary");
  const uint32_t count = GetWord(bytes, kBlockCountOffset);
  const uint32_t index = GetWord(bytes, kIndexOffsetOffset);
  // The order matters: the subtraction cannot wrap once `index` is known to be within the bytes,
  // and the 64-bit product cannot overflow for a huge count.
  if (index < kHeaderSize || index > bytes.size() || uint64_t(count) * kIndexEntrySize > bytes.size() - index)
    return fail("index outside the dictionary");
  uint32_t words = 0;
  for (uint32_t b = 0; b < count; ++b) {
    const uint32_t start = GetWord(bytes, index + b * kIndexEntrySize);
    // No block length is stored: a block ends where the next begins, and the last one ends at the
    // index.
    const uint32_t end = b + 1 < count ? GetWord(bytes, index + (b + 1) * kIndexEntrySize) : index;
    if (start < kHeaderSize || start > end || end > index) return fail("block outside the dictionary");
    std::string word;
    for (uint32_t p = start; p < end;) {
      if (end - p < 2) return fail("entry cut short");
      const uint32_t shared = bytes[p], rest = bytes[p + 1];
      p += 2;
      // As `word` starts empty in each block, this also rejects a first entry that claims shared
      // bytes.
      if (shared > word.size() || rest > end - p) return fail("entry cut short");
      word.resize(shared);
      word.append(bytes.begin() + p, bytes.begin() + p + rest);
      p += rest;
      each(word);
      ++words;
    }
  }
  if (words != GetWord(bytes, kWordCountOffset)) return fail("word count differs");
  return true;
}

}  // namespace zot
