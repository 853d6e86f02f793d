// The kanji strings of the dictionary and the routines behind the items of a dictionary's kanji strings: four
// families (write, classify, copy, walk), each dispatched by the high four
// bits of an item's first byte through the tables of the work area.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kkc {

struct WorkArea;

// Writing a string: where it goes and the reading its runs copy from.
struct KanjiOutput {
  uint8_t* out;
  uint8_t* end;           // the output never passes it
  const uint8_t* yomi;    // Shift JIS reading of the word
  const uint8_t* yomiEnd;
  int yomiChars;          // reading characters of the word
  bool trailing;          // the run that ends the string takes the last characters
  bool lastItem;          // set by the walk for the item that ends the outer string
  int depth;              // references followed so far
};

// Copying a string's items to compare them.
struct ItemCopy {
  uint8_t* out;
  uint8_t* end;
  bool keepLast;
  bool lastItem;
  int depth;
};

struct AttributeSet {
  uint8_t values[4];
  int count;
  int depth;
};

using MakekanFunc = void (*)(WorkArea* wp, const uint8_t* item, KanjiOutput& o);
using HiraknjFunc = int (*)(WorkArea* wp, const uint8_t* item, int depth);
using SrchgFunc = void (*)(WorkArea* wp, const uint8_t* item, ItemCopy& c);
using SetjrecFunc = size_t (*)(WorkArea* wp, const uint8_t* item, AttributeSet& a);

void makekan_norm(WorkArea*, const uint8_t*, KanjiOutput&);
void makekan_1byte(WorkArea*, const uint8_t*, KanjiOutput&);
void makekan_kata(WorkArea*, const uint8_t*, KanjiOutput&);
void makekan_knj(WorkArea*, const uint8_t*, KanjiOutput&);
void makekan_ofs(WorkArea*, const uint8_t*, KanjiOutput&);
void makekan_none(WorkArea*, const uint8_t*, KanjiOutput&);

int hiraknj_hira(WorkArea*, const uint8_t*, int);
int hiraknj_norm(WorkArea*, const uint8_t*, int);
int hiraknj_hask(WorkArea*, const uint8_t*, int);
int hiraknj_kask(WorkArea*, const uint8_t*, int);
int hiraknj_knj(WorkArea*, const uint8_t*, int);
int hiraknj_ofs(WorkArea*, const uint8_t*, int);
int hiraknj_atrb(WorkArea*, const uint8_t*, int);

void srchg_norm2(WorkArea*, const uint8_t*, ItemCopy&);
void srchg_norm1(WorkArea*, const uint8_t*, ItemCopy&);
void srchg_knj(WorkArea*, const uint8_t*, ItemCopy&);
void srchg_ofs(WorkArea*, const uint8_t*, ItemCopy&);
void srchg_atrb(WorkArea*, const uint8_t*, ItemCopy&);

size_t setj_norm2(WorkArea*, const uint8_t*, AttributeSet&);
size_t setj_norm1(WorkArea*, const uint8_t*, AttributeSet&);
size_t setj_knj(WorkArea*, const uint8_t*, AttributeSet&);
size_t setj_ofs(WorkArea*, const uint8_t*, AttributeSet&);
size_t setj_atrb(WorkArea*, const uint8_t*, AttributeSet&);

// A kanji string's walkers. A string is read only inside the current
// segment, and references are followed to a bounded depth, so that damaged
// dictionary bytes end a string instead of the walk.
inline constexpr int kMaxReferenceDepth = 4;

// Writes the string's characters in Shift JIS to o.out (up to o.end); returns
// the new output position.
uint8_t* WriteKanji(WorkArea* wp, const uint8_t* s, uint8_t* out, uint8_t* end, const uint8_t* yomi,
                    const uint8_t* yomiEnd, int yomiChars, bool trailing);
// WriteKanji with trailing runs; the bytes written.
size_t KanjiLength(WorkArea* wp, const uint8_t* s, uint8_t* out, uint8_t* end, const uint8_t* yomi,
                   const uint8_t* yomiEnd, int yomiChars);
// The position after the string's last item (the segment's end at most).
const uint8_t* SkipString(WorkArea* wp, const uint8_t* s);
// 1 kanji or other character first, 2 hiragana, 3 katakana, 0 nothing.
int StringClass(WorkArea* wp, const uint8_t* s);
// Copies the string's items with bit 7 cleared (set again on the last item
// when asked); returns the new output position.
uint8_t* CopyItems(WorkArea* wp, const uint8_t* s, uint8_t* out, uint8_t* end, bool keepLast);
// Up to four distinct attribute values of the word record at `record` (its
// class byte).
AttributeSet CollectAttributes(WorkArea* wp, const uint8_t* record);

// Sets the four dispatch tables of the work area.
void SetDispatchTables(WorkArea* wp);
// Reports every entry of the tables that is not the expected routine.
void CheckDispatchTables(WorkArea* wp);

}  // namespace kkc
