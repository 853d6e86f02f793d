// The conversion core's work area: everything the core reads or writes
// between and during its calls, kept in one block that the engine object
// owns. The block is created zeroed; every pointer in it is the core's own
// and is set again from the locked tables and dictionary before each call,
// as both may move between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Testing/KKCEngine/KanjiStrings.h"
#include "Testing/KKCEngine/Records.h"

namespace kkc {
struct NumberEntry;
struct NumberReading;
}  // namespace kkc

namespace kkc {

inline constexpr unsigned kDicNum = 2;  // one dictionary is used
inline constexpr unsigned kIdxLen = 2048;
inline constexpr unsigned kSegmentLength = 2048;
inline constexpr unsigned kOffsetTableEntries = 640;
inline constexpr unsigned kMaxYomiCodes = 256;

struct WorkArea;
struct DictionaryDescriptor;
using GetOfsFunc = void (*)(DictionaryDescriptor*);
using GetIdxFunc = void (*)(DictionaryDescriptor*);
using GetDicFunc = void (*)(DictionaryDescriptor*, int segment);

struct DictionaryDescriptor {
  uint8_t dicid;
  uint16_t idxlen;
  uint16_t seglen;
  uint16_t segunit;
  uint16_t maxunit;
  const uint8_t* data;
  size_t dataSize;     // bytes of the locked dictionary
  uint16_t* offsets;   // this dictionary's part of the offset table
  GetOfsFunc getofs;
  GetIdxFunc getidx;
  GetDicFunc getdic;
  DictionaryDescriptor* next;
};

// The routine that writes a number form.
enum class NumberWriter : uint8_t { kNone, kPositionalKanji, kDigitsAsRead, kKanaNumeralAsKanji, kKanaNumeralAsDigits };

struct NumberForm {
  const uint8_t* suuji;
  const uint8_t* kurai;
  uint8_t flag;
  NumberWriter func;
};

inline constexpr unsigned kNumberFormCount = 14;
inline constexpr unsigned kFirstNumberKind = 4;
inline constexpr unsigned kLastNumberKind = 17;

struct WorkArea {
  // Tables of the constant tables, set by binding.
  const uint8_t* tables;  // the bound tables' address
  size_t tablesSize;
  const uint8_t* symbolMap;
  const uint8_t* charClass;
  const uint8_t* itemSize;
  const uint8_t* prefixCompat;
  const uint8_t* numberClassConnect;
  const uint8_t* clauseConnect;
  const uint8_t* classFlags;
  const uint8_t* rightClass;
  const uint8_t* n1tbl;
  const uint8_t* n2tbl;
  const uint8_t* n3tbl;
  const uint8_t* n4tbl;
  const uint8_t* n5tbl;
  const uint8_t* n6tbl;
  const uint8_t* numberWords;
  const uint8_t* bigUnits;

  // Pool counters and table entry counts.
  uint16_t gJrecCount;
  uint16_t gClrecCount;
  uint16_t numberWordCount;
  uint16_t bigUnitCount;

  // Record lists of the analysis.
  WordRecord* wordList;
  ClauseRecord* clauseList;
  WordRecord* keptWordList;
  ClauseRecord* keptClauseList;
  WordRecord* aheadWordList;
  ClauseRecord* aheadClauseList;

  // While a conversion runs, the routine that writes out its oldest pending
  // clause to make room in the pools (false when none is pending); nil
  // otherwise.
  bool (*flushOldest)(WorkArea*);
  // The word a walk over the word list stands on: never taken for reuse.
  WordRecord* walkWord;

  // Clause building: the ancillary-word matches of the position being
  // analysed, and the ending length of the conjugation step.
  struct Match {
    const uint8_t* position;
    const uint8_t* rule;
    uint16_t strength;
  } matchStack[32];
  uint8_t matchDepth;
  uint8_t extension;

  // Candidates of the clause being listed or output.
  struct Candidate {
    ClauseRecord* clause;
    uint16_t stringOffset;
    uint16_t reserved;
    uint8_t rank;
    uint8_t prefixHasKana;
    uint8_t kanjiPrefix;
    uint8_t flagA, flagB;
    uint8_t numberForm;
  } candidates[255];
  uint16_t candidateCount;
  uint16_t numberCandidateCount;
  uint16_t currentCandidate;
  // The Shift JIS reading: its start, where the position's clause begins in
  // it, and its end.
  const uint8_t* sjisReading;
  const uint8_t* sjisPosition;
  const uint8_t* sjisEnd;
  uint8_t sjisCopy[129];

  // The conversion: pending clauses, the previous clause's classes, where
  // the result goes and the record being built.
  struct Pending {
    WordRecord* words;
    ClauseRecord* clauses;
    uint8_t length;
  } pending[16];
  uint8_t pendingCount;
  uint8_t prevWordClass;
  uint8_t prevRightClass;
  const uint8_t* outputPosition;  // in yomi: the next clause to write
  uint8_t* resultPtr;
  size_t spaceLeft;
  uint8_t outputRecord[1 + 16 + 1024];

  // Reading and dictionary search.
  const uint8_t* position;  // in yomi
  uint16_t charsLeft;
  int16_t currentSegment;  // -1: none yet
  const uint8_t* scanPosition;  // the next entry to compare in the segment
  uint8_t matchedLength;
  uint8_t minimumLength;
  uint8_t prefixLength;
  DictionaryDescriptor* currentDictionary;

  DictionaryDescriptor dictionaries[kDicNum - 1];
  bool dictionariesBound;  // false after a refused dictionary: no lookups

  // Dictionary access state.
  const uint8_t* segment;       // the current segment
  const uint8_t* segmentEnd;
  const uint8_t* index;         // the current index block
  const uint16_t* offsets;  // the current offset table

  // Pointers into the constant tables by kind and class.
  const uint8_t* prefixStrings[5];   // kinds 1 to 4; 0 none
  const uint8_t* suffixTables[25];   // classes 1 to 24
  const uint8_t* numberForms[kLastNumberKind + 1];  // kinds 4 to 17
  const uint8_t* ancillaryRules[256];  // by first character
  const uint8_t* connectBitmaps[256];  // by class; nil: connects to nothing
  const uint8_t* conjugationLists[256];  // by class

  NumberForm cvtnum[kNumberFormCount];

  // The number recognisers' state.
  uint8_t prefix;  // the prefix kind in force
  uint8_t digitSlots[16];
  uint8_t digitCount;
  uint8_t numberFlags;
  bool commaSeen;
  uint8_t digitsSinceComma;
  bool digitsAreFigures;
  const uint8_t* numberStart;
  const uint8_t* readingEnd;
  int (*digitStep)(WorkArea*, const uint8_t* after, const NumberEntry& e, unsigned unitLimit, unsigned bigLimit);
  int (*unitStep)(WorkArea*, const uint8_t* after, const NumberEntry& e, unsigned unitLimit, unsigned bigLimit);
  int (*bigUnitStep)(WorkArea*, const uint8_t* after, const NumberEntry& e, unsigned unitLimit, unsigned bigLimit);
  void (*makeNumber)(WorkArea*, const NumberReading&, void*);
  void* makeNumberContext;

  SetjrecFunc setjrec_func[16];
  HiraknjFunc hiraknj_func[16];
  MakekanFunc makekan_func[16];
  SrchgFunc srchg_func[16];

  // The segment's common strings and the first character item of each.
  const uint8_t* commonStrings[16];
  const uint8_t* commonFirstItems[16];

  uint8_t yomi[kMaxYomiCodes + 1];

  uint16_t offsetTable[kOffsetTableEntries];  // shared by the dictionaries in order

  WordRecord gJrecRoot[kMaxJrecCount];
  uint8_t gJrecUsing[kMaxJrecCount];
  ClauseRecord gClrecRoot[kMaxClrecCount];
  uint8_t gClrecUsing[kMaxClrecCount];
};

// The work area that core calls use: the glue points it at the calling
// engine's own area before each call.
WorkArea* KKCWorkPtr();
void SetKKCWorkPtr(WorkArea* wp);

size_t WorkAreaSize();

// Binds the constant tables (their bytes, as locked for reading) to the work
// area: nothing changes when they have not moved. Tables shorter than the
// fixed layout are refused with a failed check and leave the work area
// unbound.
void BindConstantTables(WorkArea* wp, std::span<const uint8_t> tables);

// The character class of an internal code.
inline uint8_t CharClass(const WorkArea* wp, uint8_t code) { return wp->charClass[code]; }

}  // namespace kkc

namespace kkc {

// Sets up a new work area: zeroes it, binds the tables, binds the
// dictionaries for the first time and clears the record lists.
void InitWorkArea(WorkArea* wp, std::span<const uint8_t> tables, std::span<const std::span<const uint8_t>> dictionaries);

}  // namespace kkc
