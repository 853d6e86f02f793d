/*
 * Turns a flat list of words into the bytes of a dictionary: an index block followed by segments
 * of fixed length. Words are checked first, then merged by reading and sorted, and the sorted
 * entries go one by one to a packer that can tell how large its segment would become with the next
 * entry. When that passes the segment length, the segment is written out, its first reading goes
 * into the index, and the packer starts again empty. The packer holds pointers into the sorted
 * list, so that list must stay unmoved until the last segment is written.
 */
#include "Testing/KKCEngine/DictionaryWriter.h"

#include <algorithm>
#include <map>

#include "Testing/KKCEngine/InternalCode.h"
#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

bool KanjiStringBuilder::AddCharacter(const uint8_t* sjis, size_t bytes) {
  lastItem_ = items_.size();
  if (bytes == 1) {
    items_.push_back(0x00);
    items_.push_back(sjis[0]);
    return true;
  }
  // Masking off the lead's top bit leaves room for the end flag and turns the lead into the item's
  // kind: 0x81 to 0x9F become 0x01 to 0x1F, and 0xE0 to 0xEF become 0x60 to 0x6F. Leads between
  // the two ranges are refused because their masked values would read as runs or as kinds 4 and 5.
  const uint8_t lead = sjis[0];
  if (bytes != 2 || lead < 0x81 || (lead > 0x9F && lead < 0xE0) || lead > 0xEF) {
    items_.resize(lastItem_);
    return false;
  }
  items_.push_back(lead & 0x7F);
  items_.push_back(sjis[1]);
  return true;
}

// The low four bits hold the length less one, which is why 16 is the longest run: 1 character
// gives 0x20, 16 give 0x2F.
bool KanjiStringBuilder::AddHiraganaRun(unsigned characters) {
  if (characters < 1 || characters > 16) return false;
  lastItem_ = items_.size();
  items_.push_back(static_cast<uint8_t>(0x20 | (characters - 1)));
  return true;
}

bool KanjiStringBuilder::AddKatakanaRun(unsigned characters) {
  if (characters < 1 || characters > 16) return false;
  lastItem_ = items_.size();
  items_.push_back(static_cast<uint8_t>(0x30 | (characters - 1)));
  return true;
}

void KanjiStringBuilder::AddAttribute(uint8_t value) {
  lastItem_ = items_.size();
  items_.push_back(0x70);
  items_.push_back(value);
}

// Flags a copy, so items can still be added afterwards without an old flag in their midst. The
// flag goes on the item's first byte: the character stored as 0x08 0x9F finishes as 0x88 0x9F.
std::vector<uint8_t> KanjiStringBuilder::Finish() const {
  std::vector<uint8_t> s = items_;
  if (!s.empty()) s[lastItem_] |= 0x80;
  return s;
}

namespace {

using Bytes = std::vector<uint8_t>;

struct Record {
  uint8_t wordClass;
  std::vector<Bytes> strings;
};

struct Entry {
  Bytes reading;
  std::vector<Record> records;
};

// Merges on three levels: reading, class, string. Records and strings keep the order in which the
// word list first gives them; only the entries are sorted, by code, which puts readings with
// common beginnings side by side.
std::vector<Entry> GroupWords(const std::vector<DictionaryWord>& words) {
  // Holds positions, not pointers, because the vector of entries moves as it grows.
  std::map<Bytes, size_t> byReading;
  std::vector<Entry> entries;
  for (const DictionaryWord& w : words) {
    auto [it, added] = byReading.try_emplace(w.reading, entries.size());
    if (added) entries.push_back({w.reading, {}});
    Entry& e = entries[it->second];
    auto r = std::find_if(e.records.begin(), e.records.end(), [&](const Record& x) { return x.wordClass == w.wordClass; });
    if (r == e.records.end()) {
      e.records.push_back({w.wordClass, {}});
      r = e.records.end() - 1;
    }
    if (std::find(r->strings.begin(), r->strings.end(), w.string) == r->strings.end()) r->strings.push_back(w.string);
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.reading < b.reading; });
  return entries;
}

// Whether the bytes are items of the kinds a word's own string holds
// (characters, runs, attributes), with only the last one flagged.
bool WholeString(const Bytes& s) {
  // Item sizes by kind, which is bits 4 to 6 of the first byte. Kinds 4 and 5 are refused below; a
  // reference to a common string is written as 0xC0 to 0xCF, which is kind 4 with the top bit set.
  constexpr size_t kSizes[8] = {2, 2, 1, 1, 1, 2, 2, 2};
  size_t at = 0;
  while (at < s.size()) {
    const unsigned kind = (s[at] >> 4) & 7;
    if (kind == 4 || kind == 5) return false;
    const bool last = (s[at] & 0x80) != 0;
    at += kSizes[kind];
    // A two-byte item cut short puts the position past the end, so the comparison fails for it
    // just as it does for bytes after the flagged item.
    if (last) return at == s.size();
  }
  return false;
}

// Code 0 ends each key in the index, so no reading may contain it. The length limit of 31 is the
// most that the five-bit counts in an entry's header can hold.
std::string CheckWord(const DictionaryWord& w) {
  if (w.reading.empty() || w.reading.size() > kMaxDictionaryReading) return "a reading must have 1 to 31 characters";
  if (std::find(w.reading.begin(), w.reading.end(), 0) != w.reading.end()) return "a reading cannot hold the code 0";
  if (w.wordClass == 0) return "a word needs a class from 1 to 255";
  if (!WholeString(w.string)) return "a kanji string must be whole items with only its last one flagged";
  return {};
}

size_t CommonPrefix(const Bytes& a, const Bytes& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// The segment being filled: its entries and the strings they use.
class SegmentPacker {
 public:
  void Clear() {
    entries_.clear();
    uses_.clear();
    firstUse_.clear();
    rawSize_ = 0;
  }
  bool Empty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }

  // The segment's size with `e` added.
  size_t SizeWith(const Entry& e) {
    // The entry is really added and taken back, since its strings may change which ones are worth
    // making common. The use numbers spent on the trial leave gaps, but only their order counts.
    Add(e);
    const size_t size = Size();
    Remove(e);
    return size;
  }
  void Add(const Entry& e) {
    // The previous entry is looked up before this one is pushed, and Remove pops before it looks,
    // so both work out the same size.
    rawSize_ += RawEntrySize(e, entries_.empty() ? nullptr : entries_.back());
    entries_.push_back(&e);
    for (const Record& r : e.records)
      for (const Bytes& s : r.strings) {
        if (uses_[s]++ == 0) firstUse_[s] = order_++;
      }
  }
  Bytes Write() const {
    const std::vector<Bytes> commons = Commons();
    Bytes seg;
    seg.push_back(0);
    for (const Bytes& s : commons) seg.insert(seg.end(), s.begin(), s.end());
    // The first byte is the length of the common strings without itself; Commons keeps that within
    // 255.
    seg[0] = static_cast<uint8_t>(seg.size() - 1);
    for (size_t i = 0; i < entries_.size(); ++i) WriteEntry(*entries_[i], i == 0 ? nullptr : entries_[i - 1], commons, &seg);
    // 0xFF cannot begin an entry, whose first byte is at most 0xCF, so it marks the end of the
    // entries. A segment filled exactly has no such byte.
    if (seg.size() < kSegmentLength) seg.push_back(0xFF);
    seg.resize(kSegmentLength, 0xFF);
    return seg;
  }
  const Bytes& FirstReading() const { return entries_.front()->reading; }

  // The size of an entry written with no common strings.
  static size_t RawEntrySize(const Entry& e, const Entry* previous) {
    // Three header bytes, then two for each record: its class and the closing 0xFF.
    size_t size = 3 + Own(e, previous);
    for (const Record& r : e.records) {
      size += 2;
      for (const Bytes& s : r.strings) size += s.size();
    }
    return size;
  }

 private:
  // The first entry of a segment counts its whole reading as shared and stores none of it, because
  // that reading stands in the index as the segment's key.
  static size_t Shared(const Entry& e, const Entry* previous) {
    return previous == nullptr ? e.reading.size() : CommonPrefix(e.reading, previous->reading);
  }
  static size_t Own(const Entry& e, const Entry* previous) {
    return previous == nullptr ? 0 : e.reading.size() - Shared(e, previous);
  }

  void Remove(const Entry& e) {
    entries_.pop_back();
    rawSize_ -= RawEntrySize(e, entries_.empty() ? nullptr : entries_.back());
    for (const Record& r : e.records)
      for (const Bytes& s : r.strings)
        if (--uses_[s] == 0) {
          uses_.erase(s);
          firstUse_.erase(s);
        }
  }

  // The common strings: those that save the most bytes when referred to by
  // number, at most 16 and 255 bytes, in the order of their first use.
  std::vector<Bytes> Commons() const {
    struct Candidate {
      const Bytes* s;
      long saving;
      size_t first;
    };
    std::vector<Candidate> candidates;
    for (const auto& [s, n] : uses_) {
      // Each use shrinks to one byte, while the string itself is stored once. A two-byte string
      // used three times saves 3 * 1 - 2 = 1 byte; used twice it saves nothing and is left out.
      const long saving = static_cast<long>(n) * static_cast<long>(s.size() - 1) - static_cast<long>(s.size());
      if (saving > 0) candidates.push_back({&s, saving, firstUse_.at(s)});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return a.saving != b.saving ? a.saving > b.saving : a.first < b.first;
    });
    std::vector<Candidate> chosen;
    size_t bytes = 0;
    for (const Candidate& c : candidates) {
      if (chosen.size() == 16) break;
      // A string too long for the room left is passed over, as a shorter one with a smaller saving
      // may still fit.
      if (bytes + c.s->size() > 255) continue;
      bytes += c.s->size();
      chosen.push_back(c);
    }
    std::sort(chosen.begin(), chosen.end(), [](const Candidate& a, const Candidate& b) { return a.first < b.first; });
    std::vector<Bytes> out;
    for (const Candidate& c : chosen) out.push_back(*c.s);
    return out;
  }

  size_t Size() const {
    size_t size = 1 + rawSize_;
    // For a chosen string this difference is below zero and wraps in size_t, yet the sum comes out
    // right because unsigned arithmetic is modular.
    for (const Bytes& s : Commons()) size += s.size() - uses_.at(s) * (s.size() - 1);
    return size;
  }

  static void WriteEntry(const Entry& e, const Entry* previous, const std::vector<Bytes>& commons, Bytes* seg) {
    const size_t start = seg->size();
    const size_t shared = Shared(e, previous), own = Own(e, previous);
    // Room for the flags and the length, which are known only when the entry is complete.
    seg->push_back(0);
    seg->push_back(0);
    // Both counts can reach 31, so their fifth bits go into the first byte: 18 shared and 3 own
    // characters give 0x23 here and 0x80 there.
    seg->push_back(static_cast<uint8_t>(((shared & 15) << 4) | (own & 15)));
    seg->insert(seg->end(), e.reading.end() - static_cast<long>(own), e.reading.end());
    for (const Record& r : e.records) {
      seg->push_back(r.wordClass);
      for (const Bytes& s : r.strings) {
        const auto c = std::find(commons.begin(), commons.end(), s);
        if (c != commons.end())
          seg->push_back(static_cast<uint8_t>(0xC0 | (c - commons.begin())));
        else
          seg->insert(seg->end(), s.begin(), s.end());
      }
      seg->push_back(0xFF);
    }
    const size_t length = seg->size() - start;
    (*seg)[start] = static_cast<uint8_t>((shared >= 16 ? 0x80 : 0) | (own >= 16 ? 0x40 : 0) | (length >> 8));
    (*seg)[start + 1] = static_cast<uint8_t>(length);
  }

  std::vector<const Entry*> entries_;
  std::map<Bytes, size_t> uses_;
  std::map<Bytes, size_t> firstUse_;
  size_t order_ = 0;
  size_t rawSize_ = 0;
};

}  // namespace

DictionaryBuild WriteDictionary(const std::vector<DictionaryWord>& words, unsigned maxSegments) {
  DictionaryBuild build;
  maxSegments = std::min(maxSegments, kMaxDictionarySegments);
  for (const DictionaryWord& w : words) {
    build.error = CheckWord(w);
    if (!build.error.empty()) return build;
  }
  const std::vector<Entry> entries = GroupWords(words);
  std::vector<Bytes> segments;
  Bytes index;
  SegmentPacker packer;
  const auto close = [&] {
    const Bytes& key = packer.FirstReading();
    index.insert(index.end(), key.begin(), key.end());
    index.push_back(0);
    segments.push_back(packer.Write());
    packer.Clear();
  };
  for (const Entry& e : entries) {
    // Closing first makes this entry the start of a new segment, where its reading takes no room.
    // If it is still too large, no segment can hold it.
    if (!packer.Empty() && packer.SizeWith(e) > kSegmentLength) close();
    if (packer.SizeWith(e) > kSegmentLength || SegmentPacker::RawEntrySize(e, nullptr) > 0xFFF) {
      build.error = "an entry does not fit in one segment";
      return build;
    }
    packer.Add(e);
  }
  if (!packer.Empty()) close();
  // Tested after all the packing, so that the message can give the full number needed.
  if (segments.size() > maxSegments) {
    build.error = "the words need " + std::to_string(segments.size()) + " segments; a dictionary holds at most " +
                  std::to_string(maxSegments);
    return build;
  }
  if (index.size() > kIdxLen) {
    build.error = "the segments' keys do not fit in the index block";
    return build;
  }
  // The zero fill gives the index a fixed length, so the segments begin at kIdxLen. An empty word
  // list gives a blank index and no segments, without an error.
  index.resize(kIdxLen, 0);
  build.bytes = index;
  for (const Bytes& s : segments) build.bytes.insert(build.bytes.end(), s.begin(), s.end());
  build.segments = static_cast<unsigned>(segments.size());
  build.entries = static_cast<unsigned>(entries.size());
  return build;
}

}  // namespace kkc
