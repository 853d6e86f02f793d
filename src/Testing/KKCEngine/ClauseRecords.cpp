/*
 * Builds the clause records that can begin at wp->position. BuildClauses passes each word of the
 * word list to ClausesOfWord, which finds the class at the end of the stem or of each fitting
 * conjugation ending, makes a clause where a boundary is allowed, and starts a chain of ancillary
 * words. Chain, WalkRules and FollowRule call each other to extend it, sharing the matches on
 * wp->matchStack. wp->extension must hold the current ending's length while they run, as
 * MakeClause reads it. NoWordFallback replaces the word list when no clause came of it.
 */
#include "Testing/KKCEngine/ClauseRecords.h"

#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/GrammarTables.h"
#include "Testing/KKCEngine/InternalCode.h"
#include "Testing/KKCEngine/RecordPools.h"
#include "Testing/KKCEngine/WordLookup.h"

namespace kkc {
namespace {

inline constexpr unsigned kMaxEndings = 64;
inline constexpr uint8_t kPunctuationClass = 0xF6;
inline constexpr uint8_t kNoChainClass = 0x89;
inline constexpr uint8_t kRunClass = 6;
inline constexpr uint8_t kSymbolRunClass = 0x0C;
inline constexpr uint8_t kSymbolChainClass = 0x7E;
inline constexpr uint8_t kRunRightClass = 0xF7;

bool IsHiragana(uint8_t c) { return c >= kFirstHiraganaCode && c <= kLastHiraganaCode; }
bool Ends(Boundary b) { return b != Boundary::kRefused; }

// The word's class decides first; the class at the clause's end matters just for classes 5 to 7
// and the range from 0x3C with 0xBC. The order counts, as the last tests see only what the earlier
// ones let through.
uint8_t ClauseKind(unsigned u, unsigned clauseClass, bool withEnding) {
  if (u >= 0x50 && u <= 0xB9) return 1;
  if ((u >= 0x3C && u <= 0x4F) || u == 0xBC) return clauseClass == 0x79 ? 3 : 2;
  if (u == 0x1A) return 5;
  if ((u >= 0x2D && u <= 0x35) || u == 0xBA) return 4;
  if (u == 0x1B || u == 0x1C || u == 0xBB || u == 0xBD) return 6;
  if (u >= 5 && u <= 7) {
    if (withEnding) return 1;
    const unsigned c = clauseClass;
    const bool verbal = (c >= 0x10 && c <= 0x19) || (c >= 0x2E && c <= 0x57) || (c >= 0x59 && c <= 0x6E) ||
                        c == 0xC1 || c == 0xC2;
    return verbal ? 1 : 3;
  }
  if (withEnding && (u == 0x0F || u == 0x2A || u == 0x2B)) return 1;
  if (withEnding && (u == 0x10 || u == 0x28 || u == 0x29)) return 2;
  return 3;
}

// One rule of an ancillary-word list.
struct Rule {
  const uint8_t* at;
  unsigned shared, own;
  bool hasStrength, flag;
  const uint8_t* chars;  // own characters
  uint8_t leftClass, classAfter, strength;
  unsigned Size() const { return 1 + own + 2 + (hasStrength ? 1 : 0); }
  unsigned Length() const { return 1 + shared + own; }
};

// The first byte packs the shared count, the strength mark, the flag and the own count. 0x52 means
// 2 shared and 2 own characters with a strength byte: the rule takes 1 + 2 + 2 + 1 = 6 bytes and
// matches 1 + 2 + 2 = 5 characters, the first being the one that selected the list.
Rule ReadRule(const uint8_t* r) {
  Rule rule{};
  rule.at = r;
  rule.shared = r[0] >> 5;
  rule.hasStrength = (r[0] & 0x10) != 0;
  rule.flag = (r[0] & 0x08) != 0;
  rule.own = r[0] & 0x07;
  rule.chars = r + 1;
  rule.leftClass = r[1 + rule.own];
  rule.classAfter = r[2 + rule.own];
  // The stored value is one below the one used, so a stored 0 becomes 1 and differs from a rule
  // without strength.
  rule.strength = rule.hasStrength ? static_cast<uint8_t>(r[3 + rule.own] + 1) : 0;
  return rule;
}

void Chain(WorkArea* wp, WordRecord* word, const uint8_t* p, unsigned c, unsigned depth, unsigned flag);

// A matched rule continues the chain when the class connects to it.
void FollowRule(WorkArea* wp, WordRecord* word, const uint8_t* p, unsigned c, unsigned depth, unsigned flag,
                const Rule& rule, unsigned strength) {
  if (!Connects(wp, c, rule.leftClass)) return;
  // The first ancillary word settles the flag for the whole chain.
  if (depth == 0) flag = rule.flag ? 1 : 0;
  const uint8_t* q = p + rule.Length();
  // The chain goes on whether or not a clause ends here, so a long chain can leave a clause at
  // several of its steps.
  if (Ends(BoundaryAllowed(wp, rule.classAfter, q))) MakeClause(wp, word, q, rule.classAfter, strength, flag);
  Chain(wp, word, q, rule.classAfter, depth + 1, flag);
}

// Walks the rules of the character at p, recording each match.
void WalkRules(WorkArea* wp, WordRecord* word, const uint8_t* p, unsigned c, unsigned depth, unsigned flag) {
  const uint8_t* r = wp->ancillaryRules[*p];
  if (r == nullptr) return;
  const uint8_t* const limit = wp->tables + wp->tablesSize;
  const uint8_t* const rest = p + 1;  // the reading after the rule's first character
  const unsigned left = static_cast<unsigned>(wp->position + wp->charsLeft - rest);
  // Rules are sorted by character and leave out what they share with the rule before; `matched` is
  // how much of the reading the last compared rule agreed with. For a reading 5, 9: rule 5, 7
  // matches one character and is too low; the next shares 1, adds 9 and matches; one sharing 0
  // then lies beyond the reading and ends the walk.
  unsigned matched = 0;
  for (; r < limit && *r != 0xFF; r += ReadRule(r).Size()) {
    const Rule rule = ReadRule(r);
    if (r + rule.Size() > limit) return;
    if (rule.shared > matched) continue;
    if (rule.shared < matched) return;
    int order = 0;
    unsigned k = 0;
    for (; k < rule.own; ++k) {
      if (rule.shared + k >= left) return;  // the reading ends inside the rule
      const uint8_t want = rest[rule.shared + k];
      if (rule.chars[k] != want) {
        order = rule.chars[k] < want ? -1 : 1;
        break;
      }
    }
    matched = rule.shared + k;
    if (order > 0) return;
    if (order < 0) continue;
    // A small kana belongs to the character before it, so a match must not end in front of one.
    if (CharClass(wp, p[rule.Length()]) & kSmallKana) continue;
    // The match depends on the reading alone, so it is stored before the class is tested: another
    // word reaching this position with a different class reuses it. With a full stack the rule is
    // still followed.
    if (wp->matchDepth < kMatchStackSize) wp->matchStack[wp->matchDepth++] = {p, r, rule.strength};
    FollowRule(wp, word, p, c, depth, flag, rule, rule.strength);
  }
}

void Chain(WorkArea* wp, WordRecord* word, const uint8_t* p, unsigned c, unsigned depth, unsigned flag) {
  const uint8_t cls = CharClass(wp, *p);
  // The depth limit bounds the recursion, but a clause may still take in the punctuation that
  // follows it.
  if (depth >= kMaxChainDepth && !(cls & kPunctuation)) return;
  if (Ends(BoundaryAllowed(wp, c, p)) && (cls & kPunctuation)) {
    const uint8_t* q = p;
    while (*q != 0 && (CharClass(wp, *q) & kPunctuation)) ++q;
    // A comma directly after the word or its ending, with no ancillary word between, gets the
    // higher strength.
    const unsigned strength = (q[-1] == kIdeographicCommaCode && depth == 0) ? 5 : 0;
    MakeClause(wp, word, q, kPunctuationClass, strength, flag);
    return;
  }
  if (c == kNoChainClass || !IsHiragana(*p)) return;
  bool stacked = false;
  // Following a rule can push more matches during this loop. They belong to positions further on,
  // so the position test passes over them.
  for (unsigned i = 0; i < wp->matchDepth; ++i) {
    if (wp->matchStack[i].position != p) continue;
    stacked = true;
    const WorkArea::Match m = wp->matchStack[i];
    FollowRule(wp, word, p, c, depth, flag, ReadRule(m.rule), m.strength);
  }
  if (!stacked) WalkRules(wp, word, p, c, depth, flag);
}

struct Ending {
  unsigned length;  // characters after the stem, ー marks included
  uint8_t classAfter;
};

// The endings of a conjugating class that follow the stem ending at p, in
// list order.
unsigned FindEndings(const WorkArea* wp, unsigned c, const uint8_t* p, Ending* found) {
  const uint8_t* e = wp->conjugationLists[c];
  if (e == nullptr) return 0;
  const uint8_t* const limit = wp->tables + kConnectBitmapOffset;
  const uint8_t* const end = wp->position + wp->charsLeft;
  unsigned marks = 0;
  // The top bit of the list's first byte allows long vowel marks between stem and ending; they
  // count towards the ending's length.
  if (*e & 0x80)
    while (p + marks < end && p[marks] == kLongVowelCode) ++marks;
  const uint8_t* const after = p + marks;
  uint8_t reading[32] = {};
  unsigned n = 0;
  while (e < limit && *e != 0xFF) {
    const unsigned shared = (*e >> 4) & 7, own = *e & 0x0F;
    if (e + 2 + own > limit) break;
    // The characters are filled in even for entries that do not match, since later ones build on
    // them. 0x12 keeps one character and sets the next two, for a length of 3. The largest
    // possible is 7 + 15 = 22, within the array.
    for (unsigned k = 0; k < own && shared + k < sizeof reading; ++k) reading[shared + k] = e[1 + k];
    const unsigned length = shared + own;
    const uint8_t classAfter = e[1 + own];
    e += 2 + own;
    if (length > static_cast<unsigned>(end - after)) continue;
    bool same = true;
    for (unsigned k = 0; k < length && same; ++k) same = reading[k] == after[k];
    if (!same || (CharClass(wp, after[length]) & kSmallKana)) continue;
    if (n < kMaxEndings) found[n++] = {marks + length, classAfter};
  }
  return n;
}

// The ending's class after a prefix; 0 drops the ending.
unsigned PrefixedClass(const WordRecord* w, unsigned c) {
  if (w->prefix == 1) {
    // Both class ranges end up in 0x21 to 0x23: 0x1B + 6 and 0x1E + 3 each give 0x21.
    if (c >= 0x1B && c <= 0x1D) return c + 6;
    if (c >= 0x1E && c <= 0x20) return c + 3;
    const unsigned u = w->wordClass;
    return ((u >= 0x3C && u <= 0x4F) || u == 5 || u == 9) ? c : 0;
  }
  if (w->prefix == 2 && w->wordClass == 7 && c == 0xF9) return 0xFA;
  return c;
}

unsigned RightClassOf(const WorkArea* wp, unsigned c) { return c < kRightClassCount ? wp->rightClass[c] : c; }

void ClausesOfWord(WorkArea* wp, WordRecord* w) {
  const uint8_t* suffix = SuffixEntry(wp, w);
  // With a suffix the clause continues from the suffix's class, not from the word's.
  const unsigned c = suffix != nullptr ? suffix[1] : w->wordClass;
  const uint8_t* const stemEnd = wp->position + w->length;
  const unsigned r = RightClassOf(wp, c);
  // A nonzero right class means the word does not conjugate, so the endings are not searched.
  if (r != 0) {
    wp->extension = 0;
    if (Ends(BoundaryAllowed(wp, r, stemEnd))) MakeClause(wp, w, stemEnd, r, 5, 0);
    Chain(wp, w, stemEnd, r, 0, 0);
    return;
  }
  Ending endings[kMaxEndings];
  const unsigned n = FindEndings(wp, c, stemEnd, endings);
  // The endings are taken from last to first, so the order in which clauses are made is the
  // reverse of the table's.
  for (unsigned i = n; i-- > 0;) {
    const unsigned cls = PrefixedClass(w, endings[i].classAfter);
    if (cls == 0) continue;
    const uint8_t* q = stemEnd + endings[i].length;
    wp->extension = static_cast<uint8_t>(endings[i].length);
    if (Ends(BoundaryAllowed(wp, cls, q))) MakeClause(wp, w, q, cls, 5, 0);
    Chain(wp, w, q, cls, 0, 0);
  }
  wp->extension = 0;
}

}  // namespace

void MakeClause(WorkArea* wp, WordRecord* word, const uint8_t* q, unsigned rightClass, unsigned strength,
                unsigned flag) {
  const long length = q - wp->position;
  // A clause that is empty, longer than 64 characters or without a free record is dropped without
  // notice.
  if (length <= 0 || length > static_cast<long>(kMaxClauseLength)) return;
  ClauseRecord* c = AllocClause(wp, static_cast<unsigned>(length));
  if (c == nullptr) return;
  c->jnode = word;
  c->strength = static_cast<uint8_t>(strength);
  c->extension = wp->extension;
  c->rightClass = static_cast<uint8_t>(rightClass);
  c->flag = static_cast<uint8_t>(flag);
  c->clauseKind = ClauseKind(word->wordClass, rightClass, wp->extension != 0);
  // The count tells how many clauses use the word; the conversion releases words whose count is 0.
  ++word->count;
}

void BuildClauses(WorkArea* wp) {
  wp->matchDepth = 0;
  // The former list is not released here: callers must have released it or set it aside.
  wp->clauseList = nullptr;
  for (WordRecord* w = wp->wordList; w != nullptr; w = w->next) {
    wp->walkWord = w;
    ClausesOfWord(wp, w);
  }
  wp->walkWord = nullptr;
}

void NoWordFallback(WorkArea* wp) {
  // Clauses point to their words, so they are released first.
  ReleaseClauseList(wp, wp->clauseList);
  wp->clauseList = nullptr;
  ReleaseWordList(wp, wp->wordList);
  wp->wordList = nullptr;
  wp->matchDepth = 0;
  const unsigned max = wp->charsLeft < kMaxClauseLength ? wp->charsLeft : kMaxClauseLength;
  if (max == 0) return;
  const uint8_t* const p = wp->position;
  WordRecord* w;
  if (!(CharClass(wp, *p) & (kPunctuation | kSymbolOrLetter))) {
    w = AllocWord(wp, 0, nullptr);
    if (w == nullptr) return;
    w->kind = 0;
    w->wordClass = kRunClass;
    wp->walkWord = w;
    // The run grows by one character until some length yields a clause, so the shortest workable
    // run wins.
    for (unsigned length = 1; length <= max && wp->clauseList == nullptr; ++length) {
      w->length = static_cast<uint8_t>(length);
      Ending endings[kMaxEndings];
      const unsigned n = FindEndings(wp, kRunClass, p + length, endings);
      for (unsigned i = n; i-- > 0;) {
        const uint8_t* q = p + length + endings[i].length;
        wp->extension = static_cast<uint8_t>(endings[i].length);
        // An empty ending is accepted just before a digit, and then no other ending is tried for
        // this length.
        if (endings[i].length == 0 && (CharClass(wp, *q) & kDigitClass)) {
          MakeClause(wp, w, q, endings[i].classAfter, 0, 0);
          break;
        }
        if (endings[i].length != 0 && Ends(BoundaryAllowed(wp, endings[i].classAfter, q)))
          MakeClause(wp, w, q, endings[i].classAfter, 0, 0);
        Chain(wp, w, q, endings[i].classAfter, 0, 0);
      }
      wp->extension = 0;
    }
  } else {
    unsigned length = 0;
    while (length < max && (CharClass(wp, p[length]) & (kPunctuation | kSymbolOrLetter))) ++length;
    w = AllocWord(wp, length, nullptr);
    if (w == nullptr) return;
    w->kind = 0;
    w->wordClass = kSymbolRunClass;
    wp->walkWord = w;
    wp->extension = 0;
    if (CharClass(wp, p[length - 1]) & kSymbolOrLetter) Chain(wp, w, p + length, kSymbolChainClass, 0, 0);
  }
  wp->walkWord = nullptr;
  const bool continues = CharClass(wp, p[w->length]) & kContinuesWord;
  // The run itself becomes a clause too, unless others exist and the next character continues the
  // word. With no other clause it is made in any case, so that the reading can advance.
  if (w->length != 0 && !(wp->clauseList != nullptr && continues)) {
    ClauseRecord* c = AllocClause(wp, w->length);
    if (c != nullptr) {
      c->jnode = w;
      c->rightClass = kRunRightClass;
      c->clauseKind = 3;
      ++w->count;
    }
  }
}

}  // namespace kkc
