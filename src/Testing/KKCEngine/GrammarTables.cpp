/*
 * Answers grammar questions by lookups in the work area's tables, which it only reads. A class
 * number outside a table's range gets a fixed answer instead of a read.
 */
#include "Testing/KKCEngine/GrammarTables.h"

#include "Testing/KKCEngine/ConstantTables.h"

namespace kkc {
namespace {

// Index 0 is the top bit of the first byte, so i = 9 reads byte 1 under mask 0x40.
bool Bit(const uint8_t* bytes, unsigned i) { return (bytes[i / 8] >> (7 - i % 8)) & 1; }

}  // namespace

bool Connects(const WorkArea* wp, unsigned a, unsigned b) {
  if (a == 0 || b == 0 || a > 255 || b > kConnectBitmapSize * 8) return false;
  const uint8_t* bitmap = wp->connectBitmaps[a];
  return bitmap != nullptr && Bit(bitmap, b - 1);
}

Boundary BoundaryAllowed(const WorkArea* wp, unsigned c, const uint8_t* p) {
  if (p > wp->yomi && (CharClass(wp, p[-1]) & kDigitClass)) return Boundary::kFirm;
  const uint8_t flags = c < 256 ? wp->classFlags[c] : 0;
  const uint8_t next = CharClass(wp, *p);
  if (flags & 0x40) {
    if (*p == 0) return Boundary::kFirm;
    if (next & kContinuesWord) return Boundary::kRefused;
    // A small kana falls through both flag tests to the final refusal, so a clause is not cut
    // before it.
    if (!(next & kSmallKana)) return Boundary::kWeak;
  }
  if (flags & 0x80) {
    if (next & kContinuesWord) return Boundary::kRefused;
    if (!(next & kSmallKana)) return Boundary::kFirm;
  }
  return Boundary::kRefused;
}

unsigned NumberConnect(const WorkArea* wp, unsigned a, unsigned b) {
  if (b == 0xBD) return 0;
  const bool inRow = b >= 1 && b <= 44;
  const uint8_t* const rows = wp->clauseConnect;
  // Classes 0x15 to 0x19 own rows 0 to 4: a = 0x17, b = 3 reads row 2, column 3. Column 0 is never
  // read; a b outside 1 to 44 gets the group's fixed score.
  if (a >= 0x15 && a <= 0x19) return inRow ? rows[(a - 0x15) * kClauseConnectColumns + b] : 3;
  if ((a >= 1 && a <= 11) || a == 13) return inRow ? rows[5 * kClauseConnectColumns + b] : 5;
  return inRow ? rows[6 * kClauseConnectColumns + b] : 4;
}

unsigned NumberClassConnect(const WorkArea* wp, unsigned a, unsigned b) {
  if (a >= 0x1F && a <= 0x23 && b >= 1 && b <= 30)
    return wp->numberClassConnect[(a - 0x1F) * kNumberClassConnectColumns + b];
  return 4;
}

bool PrefixAdmits(const WorkArea* wp, unsigned prefix, unsigned wordClass) {
  switch (prefix) {
    case 0:
      return true;
    case 1:
    case 2:
      return wordClass >= 1 && wordClass <= kPrefixCompatRowSize * 8 &&
             Bit(wp->prefixCompat + (prefix - 1) * kPrefixCompatRowSize, wordClass - 1);
    case 3:
      return wordClass == 0x1E;
    default:
      return false;
  }
}

}  // namespace kkc
