#include "Testing/KKCEngine/WorkArea.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "Testing/KKCEngine/ConstantTableWriter.h"
#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/KKCCheck.h"

namespace kkc {

// The work area is created as zeroed bytes and never constructed.
static_assert(std::is_trivially_default_constructible_v<WorkArea>);
static_assert(std::is_trivially_copyable_v<WorkArea>);

namespace {

WorkArea* gCurrentWorkArea = nullptr;

// Walks `count` lists that each end with a byte 0xFF, recording where each
// begins; `entrySize` gives the size of the entry at a position. A list
// running past the tables' end leaves the rest unset.
// Returns the position after the last list.
template <typename EntrySize>
const uint8_t* FindLists(const uint8_t* p, const uint8_t* end, const uint8_t** starts, unsigned count,
                         EntrySize entrySize) {
  for (unsigned i = 0; i < count; ++i) starts[i] = nullptr;
  for (unsigned i = 0; i < count && p < end; ++i) {
    starts[i] = p;
    while (p < end && *p != 0xFF) p += entrySize(p);
    ++p;
  }
  return p;
}

void SetSuffixTables(WorkArea* wp, const uint8_t* end) {
  const uint8_t* tables[kSuffixTableCount] = {};
  const uint8_t* p = wp->tables + kSuffixTablesOffset;
  const uint8_t* const limit = wp->tables + kNumberFormsOffset;
  for (int i = 0; i < kSuffixTableCount && p < limit && p < end; ++i) {
    tables[i] = p;
    while (p < limit && *p != 0) p += 2 + (*p >> 4) + (*p & 7);
    ++p;
  }
  wp->suffixTables[0] = nullptr;
  for (unsigned c = 1; c <= 24; ++c) {
    const int t = SuffixTableOfClass(c);
    wp->suffixTables[c] = t < 0 ? nullptr : tables[t];
  }
}

void SetNumberForms(WorkArea* wp) {
  const uint8_t* lists[kLastNumberKind - kFirstNumberKind + 1];
  FindLists(wp->tables + kNumberFormsOffset, wp->tables + kConjugationOffset, lists,
            kLastNumberKind - kFirstNumberKind + 1, [](const uint8_t*) { return 2; });
  for (unsigned k = 0; k < kFirstNumberKind; ++k) wp->numberForms[k] = nullptr;
  for (unsigned k = kFirstNumberKind; k <= kLastNumberKind; ++k) wp->numberForms[k] = lists[k - kFirstNumberKind];
}

// Returns the position after the last rule list.
const uint8_t* SetAncillaryRules(WorkArea* wp, const uint8_t* end) {
  for (const uint8_t*& r : wp->ancillaryRules) r = nullptr;
  // A rule: its head byte, its own characters, the left class, the class
  // after and, when the head's bit 4 says so, a strength byte.
  return FindLists(wp->tables + kAncillaryRulesOffset, end, wp->ancillaryRules + kFirstRuleCode,
            kLastRuleCode - kFirstRuleCode + 1,
            [](const uint8_t* rule) { return 1 + (*rule & 7) + 2 + ((*rule & 0x10) ? 1 : 0); });
}

// The class directory after the rule lists: each class's connection bitmap
// (its index, 0xFF for none) and conjugation-ending list (its offset from
// the lists' start, two bytes high first, 0xFFFF for none).
void SetClassLists(WorkArea* wp, const uint8_t* directory, const uint8_t* end) {
  for (unsigned c = 0; c < 256; ++c) {
    wp->connectBitmaps[c] = nullptr;
    wp->conjugationLists[c] = nullptr;
  }
  if (directory > end || static_cast<size_t>(end - directory) < kClassDirectorySize) return;
  for (unsigned c = 0; c < 256; ++c) {
    const unsigned bitmap = directory[c];
    if (bitmap < kConnectBitmapCount)
      wp->connectBitmaps[c] = wp->tables + kConnectBitmapOffset + bitmap * kConnectBitmapSize;
    const unsigned offset = (unsigned{directory[256 + 2 * c]} << 8) | directory[256 + 2 * c + 1];
    if (offset < kConnectBitmapOffset - kConjugationOffset) wp->conjugationLists[c] = wp->tables + kConjugationOffset + offset;
  }
}

void SetNumberStrings(WorkArea* wp) {
  const uint8_t* t = wp->tables;
  wp->n1tbl = t + kN1Offset;
  wp->n2tbl = t + kN2Offset;
  wp->n3tbl = t + kN3Offset;
  wp->n4tbl = t + kN4Offset;
  wp->n5tbl = t + kN5Offset;
  wp->n6tbl = t + kN6Offset;
  struct Form {
    const uint8_t* suuji;
    const uint8_t* kurai;
    uint8_t flag;
    NumberWriter func;
  };
  const Form forms[kNumberFormCount] = {
      {wp->n2tbl, wp->n3tbl, 1, NumberWriter::kPositionalKanji},
      {wp->n4tbl, wp->n5tbl, 1, NumberWriter::kPositionalKanji},
      {wp->n1tbl, wp->n3tbl, 0, NumberWriter::kDigitsAsRead},
      {wp->n2tbl, wp->n3tbl, 0, NumberWriter::kDigitsAsRead},
      {wp->n1tbl, wp->n5tbl, 0, NumberWriter::kDigitsAsRead},
      {wp->n2tbl, wp->n5tbl, 0, NumberWriter::kDigitsAsRead},
      {wp->n1tbl, wp->n3tbl, 1, NumberWriter::kDigitsAsRead},
      {wp->n2tbl, wp->n3tbl, 1, NumberWriter::kDigitsAsRead},
      {wp->n2tbl, wp->n3tbl, 0, NumberWriter::kKanaNumeralAsKanji},
      {wp->n4tbl, wp->n5tbl, 0, NumberWriter::kKanaNumeralAsKanji},
      {wp->n1tbl, nullptr, 0, NumberWriter::kKanaNumeralAsDigits},
      {wp->n2tbl, nullptr, 0, NumberWriter::kKanaNumeralAsDigits},
      {wp->n1tbl, nullptr, 1, NumberWriter::kKanaNumeralAsDigits},
      {wp->n2tbl, nullptr, 1, NumberWriter::kKanaNumeralAsDigits},
  };
  for (unsigned i = 0; i < kNumberFormCount; ++i)
    wp->cvtnum[i] = {forms[i].suuji, forms[i].kurai, forms[i].flag, forms[i].func};
  KKC_CHECK(wp->cvtnum[0].suuji == wp->n2tbl, "wp->cvtnum[0].suuji == tp->n2tbl");
  KKC_CHECK(wp->cvtnum[1].func == NumberWriter::kPositionalKanji, "wp->cvtnum[1].func == num_nrb2knj");
}

void SetTablePointers(WorkArea* wp, const uint8_t* end) {
  const uint8_t* t = wp->tables;
  wp->symbolMap = t + kSymbolMapOffset;
  wp->charClass = t + kCharClassOffset;
  wp->itemSize = t + kItemSizeOffset;
  wp->prefixCompat = t + kPrefixCompatOffset;
  wp->classFlags = t + kClassFlagsOffset;
  wp->numberClassConnect = t + kNumberClassConnectOffset;
  wp->clauseConnect = t + kClauseConnectOffset;
  wp->rightClass = t + kRightClassOffset;
  wp->numberWords = t + kNumberWordOffset;
  wp->bigUnits = t + kBigUnitOffset;
  wp->numberWordCount = kNumberWordCount;
  wp->bigUnitCount = kBigUnitCount;
  SetNumberStrings(wp);
  wp->prefixStrings[0] = nullptr;
  for (unsigned kind = 1; kind <= 4; ++kind)
    wp->prefixStrings[kind] = t + kPrefixStringsOffset + (kind - 1) * kPrefixStringSize;
  SetSuffixTables(wp, end);
  SetNumberForms(wp);
  SetClassLists(wp, SetAncillaryRules(wp, end), end);
}

// Nothing of refused tables stays bound, nor of tables bound before them
// (they may have moved or gone): the core calls refuse to work until tables
// are bound again.
void ClearTablePointers(WorkArea* wp) {
  const size_t from = offsetof(WorkArea, tables), to = offsetof(WorkArea, gJrecCount);
  std::memset(reinterpret_cast<uint8_t*>(wp) + from, 0, to - from);
  std::fill(std::begin(wp->prefixStrings), std::end(wp->prefixStrings), nullptr);
  std::fill(std::begin(wp->suffixTables), std::end(wp->suffixTables), nullptr);
  std::fill(std::begin(wp->numberForms), std::end(wp->numberForms), nullptr);
  std::fill(std::begin(wp->ancillaryRules), std::end(wp->ancillaryRules), nullptr);
  std::fill(std::begin(wp->connectBitmaps), std::end(wp->connectBitmaps), nullptr);
  std::fill(std::begin(wp->conjugationLists), std::end(wp->conjugationLists), nullptr);
  for (NumberForm& f : wp->cvtnum) f.suuji = f.kurai = nullptr;
}

}  // namespace

WorkArea* KKCWorkPtr() { return gCurrentWorkArea; }
void SetKKCWorkPtr(WorkArea* wp) { gCurrentWorkArea = wp; }

size_t WorkAreaSize() { return sizeof(WorkArea); }

void BindConstantTables(WorkArea* wp, std::span<const uint8_t> tables) {
  KKC_CHECK(tables.size() > kAncillaryRulesOffset, "tableSize > kAncillaryRulesOffset");
  if (tables.size() <= kAncillaryRulesOffset) {
    ClearTablePointers(wp);
    return;
  }
  const bool dispatchUnset = wp->makekan_func[0] == nullptr;
  if (wp->tables != tables.data() || wp->tablesSize != tables.size()) {
    wp->tables = tables.data();
    wp->tablesSize = tables.size();
    SetTablePointers(wp, tables.data() + tables.size());
  } else if (dispatchUnset) {
    SetNumberStrings(wp);
  }
  if (dispatchUnset) {
    SetDispatchTables(wp);
    CheckDispatchTables(wp);
  }
}

}  // namespace kkc

#include <cstring>

#include "Testing/KKCEngine/Dictionary.h"

namespace kkc {

void InitWorkArea(WorkArea* wp, std::span<const uint8_t> tables, std::span<const std::span<const uint8_t>> dictionaries) {
  std::memset(static_cast<void*>(wp), 0, sizeof *wp);
  BindConstantTables(wp, tables);
  FirstBindDictionaries(wp, dictionaries);
  wp->wordList = nullptr;
  wp->clauseList = nullptr;
  wp->keptWordList = nullptr;
  wp->keptClauseList = nullptr;
  wp->aheadWordList = nullptr;
  wp->aheadClauseList = nullptr;
}

}  // namespace kkc
