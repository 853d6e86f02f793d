/*
 * Interprets the packed items of kanji strings. The high four bits of an item's first byte select
 * a routine from the work area's tables, so SetDispatchTables must run before any string is
 * written, classified, copied or searched for attributes. Bit 7 marks a string's last item and the
 * next three bits give its kind: a stored character, a run taken from the reading, a reference to
 * another string, or an attribute. References re-enter the same walk one level deeper, with the
 * state carried in KanjiOutput, ItemCopy or AttributeSet. The walks read the segment set in the
 * work area, so it must be the one that holds the string.
 */
#include "Testing/KKCEngine/KanjiStrings.h"

#include "Testing/KKCEngine/InternalCode.h"
#include "Testing/KKCEngine/KKCCheck.h"
#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {
namespace {

bool IsLastItem(uint8_t b) { return (b & 0x80) != 0; }
unsigned Dispatch(uint8_t b) { return b >> 4; }

// The mask drops the end mark, so an item has the same size whether or not it ends its string.
size_t ItemSize(const WorkArea* wp, uint8_t b) { return wp->itemSize[(b >> 4) & 7]; }

// Whether the item at p lies whole inside the current segment.
bool ItemInside(const WorkArea* wp, const uint8_t* p) {
  // The bounds are tested before *p is read for its size; a two-byte item whose second byte would
  // fall past the segment is refused.
  return p >= wp->segment && p < wp->segmentEnd &&
         static_cast<size_t>(wp->segmentEnd - p) >= ItemSize(wp, *p);
}

// The string an item of kind 4 or 5 refers to; nil when it is missing or
// lies outside the segment.
const uint8_t* CommonString(const WorkArea* wp, const uint8_t* item) { return wp->commonStrings[*item & 0x0F]; }
const uint8_t* OffsetString(const WorkArea* wp, const uint8_t* item) {
  // The offset is 12 bits from the segment's start, high bits first: an item 0x53 0x21 refers to
  // offset 0x321.
  const size_t offset = (size_t{*item & 0x0Fu} << 8) | item[1];
  const uint8_t* s = wp->segment + offset;
  return s < wp->segmentEnd ? s : nullptr;
}

size_t CharBytes(const uint8_t* p, const uint8_t* end) { return IsLeadByte(*p) && end - p >= 2 ? 2 : 1; }

// The Shift JIS bytes of reading characters [first, first + count).
void ReadingSpan(const KanjiOutput& o, int first, int count, const uint8_t** from, const uint8_t** to) {
  const uint8_t* p = o.yomi;
  // Characters take one or two bytes, so a position in the reading can only be found by stepping
  // from its start.
  for (int i = 0; i < first && p < o.yomiEnd; ++i) p += CharBytes(p, o.yomiEnd);
  *from = p;
  for (int i = 0; i < count && p < o.yomiEnd; ++i) p += CharBytes(p, o.yomiEnd);
  *to = p;
}

// A run's characters: the first ones of the reading, or its last ones when
// the run ends the string and trailing runs are asked for.
void RunSpan(const KanjiOutput& o, const uint8_t* item, const uint8_t** from, const uint8_t** to) {
  // The low four bits hold the count less one, giving 1 to 16 characters. With a five-character
  // reading, a closing item 0xA2 asks for three: first is 2 when trailing is set, otherwise 0.
  int count = (*item & 0x0F) + 1;
  if (count > o.yomiChars) count = o.yomiChars;
  const int first = (o.trailing && o.lastItem) ? o.yomiChars - count : 0;
  ReadingSpan(o, first, count, from, to);
}

// A character goes out whole or not at all.
void PutChar(KanjiOutput& o, const uint8_t* bytes, size_t n) {
  if (static_cast<size_t>(o.end - o.out) < n) {
    // Closing the output keeps a later one-byte character from slipping into the space a two-byte
    // one could not use, so the result is a true prefix of the string.
    o.end = o.out;  // nothing after a character that did not fit
    return;
  }
  for (size_t i = 0; i < n; ++i) *o.out++ = bytes[i];
}

void PutCopy(ItemCopy& c, uint8_t b) {
  if (c.out < c.end) *c.out++ = b;
}

// Writes the items of s; `outerLast` tells whether s ends the outermost
// string.
void WriteItems(WorkArea* wp, const uint8_t* s, KanjiOutput& o, bool outerLast) {
  for (const uint8_t* p = s; ItemInside(wp, p); p += ItemSize(wp, *p)) {
    const bool last = IsLastItem(*p);
    // A last item inside a referenced string counts as the outer last only when the reference
    // itself ended the outer string. This is set again for each item, because following a
    // reference overwrites it.
    o.lastItem = outerLast && last;
    wp->makekan_func[Dispatch(*p)](wp, p, o);
    if (last) break;
  }
}

void WriteReference(WorkArea* wp, const uint8_t* s, KanjiOutput& o) {
  if (s == nullptr || o.depth >= kMaxReferenceDepth) return;
  ++o.depth;
  WriteItems(wp, s, o, o.lastItem);
  --o.depth;
}

void CopyItemsInto(WorkArea* wp, const uint8_t* s, ItemCopy& c, bool outerLast) {
  for (const uint8_t* p = s; ItemInside(wp, p); p += ItemSize(wp, *p)) {
    const bool last = IsLastItem(*p);
    c.lastItem = outerLast && last;
    wp->srchg_func[Dispatch(*p)](wp, p, c);
    if (last) break;
  }
}

void CopyReference(WorkArea* wp, const uint8_t* s, ItemCopy& c) {
  if (s == nullptr || c.depth >= kMaxReferenceDepth) return;
  ++c.depth;
  CopyItemsInto(wp, s, c, c.lastItem);
  --c.depth;
}

int ClassifyString(WorkArea* wp, const uint8_t* s, int depth) {
  // Depth is passed by value and starts at 0, so this test admits four nested references, as the
  // other walks do.
  if (s == nullptr || depth > kMaxReferenceDepth) return 0;
  for (const uint8_t* p = s; ItemInside(wp, p); p += ItemSize(wp, *p)) {
    const int c = wp->hiraknj_func[Dispatch(*p)](wp, p, depth);
    // An attribute item classifies as 0, so the walk passes over it to the first item that yields
    // a character.
    if (c != 0 || IsLastItem(*p)) return c;
  }
  return 0;
}

// Walks the items of one string for its attributes.
void WalkString(WorkArea* wp, const uint8_t* s, AttributeSet& a) {
  if (s == nullptr || a.depth >= kMaxReferenceDepth) return;
  ++a.depth;
  for (const uint8_t* p = s; ItemInside(wp, p); p += ItemSize(wp, *p)) {
    // The returned size is not needed here, since the loop steps by ItemSize; CollectAttributes
    // does step by it.
    wp->setjrec_func[Dispatch(*p)](wp, p, a);
    if (IsLastItem(*p)) break;
  }
  --a.depth;
}

}  // namespace

void makekan_norm(WorkArea*, const uint8_t* item, KanjiOutput& o) {
  // Bit 7 of the lead byte is the end mark in storage, so it is put back here: a stored 0x0A
  // stands for lead byte 0x8A. A stored lead of 0 means that the second byte is a single-byte
  // character.
  const uint8_t lead = item[0] & 0x7F;
  const uint8_t c[2] = {static_cast<uint8_t>(lead | 0x80), item[1]};
  if (lead != 0)
    PutChar(o, c, 2);
  else
    PutChar(o, c + 1, 1);
}

void makekan_1byte(WorkArea*, const uint8_t* item, KanjiOutput& o) {
  const uint8_t *from, *to;
  RunSpan(o, item, &from, &to);
  while (from < to) {
    const size_t n = CharBytes(from, to);
    PutChar(o, from, n);
    from += n;
  }
}

void makekan_kata(WorkArea*, const uint8_t* item, KanjiOutput& o) {
  const uint8_t *from, *to;
  RunSpan(o, item, &from, &to);
  while (from < to) {
    const size_t n = CharBytes(from, to);
    const unsigned code = n == 2 ? (unsigned{from[0]} << 8) | from[1] : 0;
    if (code >= 0x829F && code <= 0x82F1) {
      // Katakana trail bytes skip 0x7F, hence the two offsets, with the sum cut to a byte: 0x82DD
      // becomes 0x837E, and 0x82DE becomes 0x8380.
      const uint8_t c[2] = {0x83, static_cast<uint8_t>(from[1] + (code < 0x82DE ? 0xA1 : 0xA2))};
      PutChar(o, c, 2);
    } else {
      PutChar(o, from, n);
    }
    from += n;
  }
}

void makekan_knj(WorkArea* wp, const uint8_t* item, KanjiOutput& o) { WriteReference(wp, CommonString(wp, item), o); }
void makekan_ofs(WorkArea* wp, const uint8_t* item, KanjiOutput& o) { WriteReference(wp, OffsetString(wp, item), o); }
void makekan_none(WorkArea*, const uint8_t*, KanjiOutput&) {}

int hiraknj_hira(WorkArea*, const uint8_t* item, int) {
  // For this kind the low four bits identify the lead byte: 2 is 0x82, the row with hiragana, and
  // 3 is 0x83, the row with katakana.
  const unsigned low = item[0] & 0x0F;
  if (low == 2 && item[1] >= 0x9F && item[1] <= 0xF1) return 2;
  if (low == 3 && item[1] >= 0x40 && item[1] <= 0x96) return 3;
  return 1;
}
int hiraknj_norm(WorkArea*, const uint8_t*, int) { return 1; }
int hiraknj_hask(WorkArea*, const uint8_t*, int) { return 2; }
int hiraknj_kask(WorkArea*, const uint8_t*, int) { return 3; }
int hiraknj_knj(WorkArea* wp, const uint8_t* item, int depth) {
  return ClassifyString(wp, CommonString(wp, item), depth + 1);
}
int hiraknj_ofs(WorkArea* wp, const uint8_t* item, int depth) {
  return ClassifyString(wp, OffsetString(wp, item), depth + 1);
}
int hiraknj_atrb(WorkArea*, const uint8_t*, int) { return 0; }

void srchg_norm2(WorkArea*, const uint8_t* item, ItemCopy& c) {
  // An item that ends a referenced string carries bit 7 too. It is cleared unless the item also
  // closes the outer string, so an expanded reference leaves no end mark in the middle of the
  // copy.
  PutCopy(c, (c.keepLast && c.lastItem) ? item[0] : item[0] & 0x7F);
  PutCopy(c, item[1]);
}
void srchg_norm1(WorkArea*, const uint8_t* item, ItemCopy& c) {
  PutCopy(c, (c.keepLast && c.lastItem) ? item[0] : item[0] & 0x7F);
}
void srchg_knj(WorkArea* wp, const uint8_t* item, ItemCopy& c) { CopyReference(wp, CommonString(wp, item), c); }
void srchg_ofs(WorkArea* wp, const uint8_t* item, ItemCopy& c) { CopyReference(wp, OffsetString(wp, item), c); }
void srchg_atrb(WorkArea*, const uint8_t*, ItemCopy&) {}

size_t setj_norm2(WorkArea*, const uint8_t*, AttributeSet&) { return 2; }
size_t setj_norm1(WorkArea*, const uint8_t*, AttributeSet&) { return 1; }
size_t setj_knj(WorkArea* wp, const uint8_t* item, AttributeSet& a) {
  WalkString(wp, CommonString(wp, item), a);
  return 1;
}
size_t setj_ofs(WorkArea* wp, const uint8_t* item, AttributeSet& a) {
  WalkString(wp, OffsetString(wp, item), a);
  return 2;
}
size_t setj_atrb(WorkArea*, const uint8_t* item, AttributeSet& a) {
  // Values keep the order of first appearance; a repeat is ignored, and a fifth distinct value is
  // dropped.
  for (int i = 0; i < a.count; ++i)
    if (a.values[i] == item[1]) return 2;
  if (a.count < 4) a.values[a.count++] = item[1];
  return 2;
}

uint8_t* WriteKanji(WorkArea* wp, const uint8_t* s, uint8_t* out, uint8_t* end, const uint8_t* yomi,
                    const uint8_t* yomiEnd, int yomiChars, bool trailing) {
  KanjiOutput o{out, end, yomi, yomiEnd, yomiChars, trailing, false, 0};
  WriteItems(wp, s, o, true);
  return o.out;
}

size_t KanjiLength(WorkArea* wp, const uint8_t* s, uint8_t* out, uint8_t* end, const uint8_t* yomi,
                   const uint8_t* yomiEnd, int yomiChars) {
  // The length is found by really writing, so out must be a usable buffer, and the result is cut
  // to what fits before end.
  return static_cast<size_t>(WriteKanji(wp, s, out, end, yomi, yomiEnd, yomiChars, true) - out);
}

const uint8_t* SkipString(WorkArea* wp, const uint8_t* s) {
  const uint8_t* p = s;
  // References are stepped over, not followed. A string that runs out of the segment before its
  // last item gives the segment's end.
  while (ItemInside(wp, p)) {
    const bool last = IsLastItem(*p);
    p += ItemSize(wp, *p);
    if (last) return p;
  }
  return wp->segmentEnd;
}

int StringClass(WorkArea* wp, const uint8_t* s) { return ClassifyString(wp, s, 0); }

uint8_t* CopyItems(WorkArea* wp, const uint8_t* s, uint8_t* out, uint8_t* end, bool keepLast) {
  ItemCopy c{out, end, keepLast, false, 0};
  CopyItemsInto(wp, s, c, true);
  return c.out;
}

AttributeSet CollectAttributes(WorkArea* wp, const uint8_t* record) {
  AttributeSet a{{0, 0, 0, 0}, 0, 0};
  // The walk starts after the class byte and does not stop at an end mark, so it runs on through
  // the record's successive strings until 0xFF or the segment's end. Each routine must therefore
  // return its own item's size, even after following a reference.
  for (const uint8_t* p = record + 1; ItemInside(wp, p) && *p != 0xFF;) {
    const size_t size = wp->setjrec_func[Dispatch(*p)](wp, p, a);
    p += size;
  }
  return a;
}

void SetDispatchTables(WorkArea* wp) {
  struct Row {
    SetjrecFunc setj;
    HiraknjFunc hira;
    MakekanFunc make;
    SrchgFunc srch;
  };
  // Rows are in order of item kind. Clearing bit 7 turns lead bytes 0x80 to 0x9F into kinds 0 and
  // 1, and 0xE0 to 0xEF into kind 6, which is why these three share the character routines.
  const Row rows[8] = {
      {setj_norm2, hiraknj_hira, makekan_norm, srchg_norm2},  {setj_norm2, hiraknj_norm, makekan_norm, srchg_norm2},
      {setj_norm1, hiraknj_hask, makekan_1byte, srchg_norm1}, {setj_norm1, hiraknj_kask, makekan_kata, srchg_norm1},
      {setj_knj, hiraknj_knj, makekan_knj, srchg_knj},        {setj_ofs, hiraknj_ofs, makekan_ofs, srchg_ofs},
      {setj_norm2, hiraknj_norm, makekan_norm, srchg_norm2},  {setj_atrb, hiraknj_atrb, makekan_none, srchg_atrb},
  };
  for (unsigned i = 0; i < 16; ++i) {
    // Both halves are filled alike, so callers can index with the end mark still in place.
    wp->setjrec_func[i] = rows[i & 7].setj;
    wp->hiraknj_func[i] = rows[i & 7].hira;
    wp->makekan_func[i] = rows[i & 7].make;
    wp->srchg_func[i] = rows[i & 7].srch;
  }
}

// The comparisons run only in simulator builds. They pair the two halves of the setjrec and
// makekan tables, then sample single entries from the four tables.
void CheckDispatchTables(WorkArea* wp) {
  // Entries 8 to 15 (the items that end a string) repeat entries 0 to 7.
  for (unsigned i = 0; i < 8; ++i) {
    KKC_CHECK(wp->setjrec_func[i] == wp->setjrec_func[i + 8], "wp->setjrec_func[i] == wp->setjrec_func[i + 8]");
    KKC_CHECK(wp->makekan_func[i] == wp->makekan_func[i + 8], "wp->makekan_func[i] == wp->makekan_func[i + 8]");
  }
  KKC_CHECK(wp->setjrec_func[0] == setj_norm2, "(Unsigned)wp->setjrec_func[0] == (Unsigned)setj_norm2");
  KKC_CHECK(wp->setjrec_func[7] == setj_atrb, "(Unsigned)wp->setjrec_func[7] == (Unsigned)setj_atrb");
  KKC_CHECK(wp->hiraknj_func[0] == hiraknj_hira, "(Unsigned)wp->hiraknj_func[0] == (Unsigned)hiraknj_hira");
  KKC_CHECK(wp->hiraknj_func[4] == hiraknj_knj, "(Unsigned)wp->hiraknj_func[4] == (Unsigned)hiraknj_knj");
  KKC_CHECK(wp->makekan_func[3] == makekan_kata, "(Unsigned)wp->makekan_func[3] == (Unsigned)makekan_kata");
  KKC_CHECK(wp->makekan_func[7] == makekan_none, "(Unsigned)wp->makekan_func[7] == (Unsigned)makekan_none");
  KKC_CHECK(wp->srchg_func[5] == srchg_ofs, "(Unsigned)wp->srchg_func[5] == (Unsigned)srchg_ofs");
}

}  // namespace kkc
