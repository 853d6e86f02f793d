/*
 * Compiles a grammar written as lines of text into the engine's byte tables. The tables begin as a
 * head holding the fixed rows; some statements write straight into that head, while others, such
 * as rules and roles, are gathered until the last line has been read and are then encoded behind
 * it or checked against it. The first bad statement stops the run and is reported with its line
 * number and a reason. A bitmap must be named before another statement can refer to it.
 */
#include "Testing/KKCEngine/GrammarSource.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "Testing/KKCEngine/ConstantTableWriter.h"
#include "Testing/KKCEngine/ConstantTables.h"

namespace kkc {
namespace {

using Bytes = std::vector<uint8_t>;

// The endings may fill the tables only up to where the connection bitmaps begin.
inline constexpr size_t kEndingsRegion = kConnectBitmapOffset - kConjugationOffset;
// A left class is one bit of a bitmap, counted from 1, so the bitmap's size sets the highest
// class.
inline constexpr unsigned kMaxLeftClass = kConnectBitmapSize * 8;

// hasStrength keeps a missing strength apart from a strength of 1, since both are held as 0.
struct Rule {
  Bytes rest;  // the reading after its first character
  uint8_t leftClass, classAfter, strength;  // strength as stored: one less
  bool hasStrength, open;
};

struct Ending {
  Bytes reading;
  uint8_t classAfter;
};

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Base 0 accepts decimal and 0x hexadecimal, and takes a leading zero as octal, so 010 is 8. Text
// left over after the digits is refused. The empty word needs its own test because strtoul would
// return 0 with nothing left over.
bool Number(const std::string& word, unsigned limit, unsigned& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(word.c_str(), &end, 0);
  if (*end != 0 || v > limit) return false;
  value = static_cast<unsigned>(v);
  return true;
}

// A reading: hiragana and ー only, given whole.
bool Reading(const std::string& word, Bytes& codes) {
  codes = KanaToInternal(word);
  // Each kana takes three bytes in UTF-8, so the sizes agree only when there is one code for every
  // three bytes of the word.
  if (codes.empty() || codes.size() * 3 != word.size()) return false;
  for (uint8_t c : codes)
    if (c != 0x01 && (c < 0x4E || c > 0xA3)) return false;
  return true;
}

// Bits count from the top of each byte: bit 0 is 0x80 of the first byte, bit 10 is 0x20 of the
// second.
void SetBit(uint8_t* bytes, unsigned i) { bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8)); }

// The limit keeps the result within the three bits that a header has for it; both callers pass 7.
size_t Shared(const Bytes& a, const Bytes& b, size_t limit) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && n < limit && a[n] == b[n]) ++n;
  return n;
}

// Holds the state of one compilation. Run moves the result out, so an object serves for one source
// only.
class Compiler {
 public:
  CompiledGrammar Run(std::string_view source) {
    result_.tables = WriteFixedTableRows();
    // The size stays the same from here until Finish, so pointers from T remain valid while
    // statements are handled.
    result_.tables.resize(kTablesHeadSize);
    // Copied before the first statement, because the tables themselves soon hold the source's
    // values as well.
    fixed_ = result_.tables;
    // 0xFF and 0xFFFF stand for a class without a bitmap or without endings, and Finish writes
    // them out as they are.
    std::fill(bitmapOf_, bitmapOf_ + 256, 0xFF);
    std::fill(endingsOf_, endingsOf_ + 256, 0xFFFF);
    unsigned lineNumber = 0;
    // The position moves one past each line end, so a last line without a newline is still handled
    // and an empty source counts as one blank line.
    for (size_t at = 0; at <= source.size();) {
      size_t end = source.find('\n', at);
      if (end == std::string_view::npos) end = source.size();
      std::string_view line = source.substr(at, end - at);
      at = end + 1;
      ++lineNumber;
      if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
      const std::vector<std::string> words = Words(line);
      if (words.empty()) continue;
      std::string why;
      if (!Statement(words, why)) {
        result_.error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::move(result_);
      }
    }
    std::string why;
    if (!Finish(why)) result_.error = why;
    return std::move(result_);
  }

 private:
  uint8_t* T(size_t offset) { return result_.tables.data() + offset; }

  // Class 0 passes here; the statements that cannot take it test for it themselves.
  bool Class(const std::string& word, unsigned& c, std::string& why) {
    if (Number(word, 255, c)) return true;
    why = "not a class: " + word;
    return false;
  }

  bool Values(const std::vector<std::string>& words, size_t from, size_t count, unsigned limit, uint8_t* to,
              std::string& why) {
    if (words.size() - from != count) {
      why = words[0] + " takes " + std::to_string(count) + " values";
      return false;
    }
    // Values go into the table as they are read, so a bad one leaves those before it in place; the
    // failed statement then ends the run.
    for (size_t k = 0; k < count; ++k) {
      unsigned v = 0;
      if (!Number(words[from + k], limit, v)) {
        why = "not a value: " + words[from + k];
        return false;
      }
      to[k] = static_cast<uint8_t>(v);
    }
    return true;
  }

  bool Statement(const std::vector<std::string>& w, std::string& why) {
    const std::string& verb = w[0];
    unsigned a = 0, b = 0;
    if (verb == "flags" || verb == "right") {
      if (w.size() != 3 || !Class(w[1], a, why) || !Number(w[2], 255, b)) {
        // Class may already have given a more exact reason, which must not be overwritten.
        if (why.empty()) why = verb + " takes a class and a value";
        return false;
      }
      if (verb == "right" && a >= kRightClassCount) {
        why = "no right class is kept for class " + w[1];
        return false;
      }
      const size_t at = (verb == "flags" ? kClassFlagsOffset : kRightClassOffset) + a;
      // Zero in the fixed rows means not given, so the source may fill it in. A nonzero value may
      // be repeated but not changed: a fixed 0x12 accepts 0x12 and refuses 0x13.
      if (fixed_[at] != 0 && fixed_[at] != b) {
        char text[80];
        std::snprintf(text, sizeof text, "the shared rows give class %s's %s as 0x%02X", w[1].c_str(),
                      verb == "flags" ? "flags" : "right class", fixed_[at]);
        why = text;
        return false;
      }
      *T(at) = static_cast<uint8_t>(b);
      return true;
    }
    if (verb == "prefix") {
      if (w.size() < 3 || !Number(w[1], 2, a) || a == 0) {
        why = "prefix takes the kind 1 or 2 and classes";
        return false;
      }
      for (size_t k = 2; k < w.size(); ++k) {
        if (!Class(w[k], b, why)) return false;
        if (b == 0 || b > kPrefixCompatRowSize * 8) {
          why = "a prefix row has no bit for class " + w[k];
          return false;
        }
        // Kind 1 is the first row and class 1 its first bit, hence both subtractions. Bits are
        // only ever added, so several lines can build up one row.
        SetBit(T(kPrefixCompatOffset + (a - 1) * kPrefixCompatRowSize), b - 1);
      }
      return true;
    }
    if (verb == "clauserow" || verb == "numberrow") {
      const bool clause = verb == "clauserow";
      if (w.size() < 2 || !Number(w[1], clause ? 6 : 4, a)) {
        why = verb + ": no such row";
        return false;
      }
      const size_t columns = clause ? kClauseConnectColumns : kNumberClassConnectColumns;
      const size_t at = (clause ? kClauseConnectOffset : kNumberClassConnectOffset) + a * columns;
      if (!Values(w, 2, columns, clause ? 20 : 15, T(at), why)) return false;
      const auto given = fixed_.begin() + static_cast<long>(at);
      // The row has been overwritten by now, so the test uses the copy. A fixed row of zeros
      // counts as free; one nonzero value in it means that the whole row must match.
      if (std::any_of(given, given + static_cast<long>(columns), [](uint8_t v) { return v != 0; }) &&
          !std::equal(given, given + static_cast<long>(columns), T(at))) {
        why = "the shared rows give " + verb.substr(0, verb.size() - 3) + " row " + w[1];
        return false;
      }
      return true;
    }
    if (verb == "bitmap") {
      if (w.size() < 2 || bitmaps_.count(w[1])) {
        why = "bitmap needs a new name";
        return false;
      }
      if (bitmaps_.size() == kConnectBitmapCount) {
        why = "more than " + std::to_string(kConnectBitmapCount) + " bitmaps";
        return false;
      }
      // Bitmaps are numbered in the order they are given. The number is taken before the name goes
      // into the map, which would raise the count.
      const unsigned index = static_cast<unsigned>(bitmaps_.size());
      bitmaps_[w[1]] = index;
      uint8_t* bits = T(kConnectBitmapOffset + index * kConnectBitmapSize);
      for (size_t k = 2; k < w.size(); ++k) {
        // A word without a dash is a range of one: 5 makes both ends 5, while 3-6 sets bits 2 to
        // 5.
        const size_t dash = w[k].find('-');
        unsigned lo = 0, hi = 0;
        if (!Number(w[k].substr(0, dash), kMaxLeftClass, lo) ||
            !Number(dash == std::string::npos ? w[k] : w[k].substr(dash + 1), kMaxLeftClass, hi) || lo == 0 ||
            hi < lo) {
          why = "not a left class or range: " + w[k];
          return false;
        }
        for (unsigned c = lo; c <= hi; ++c) SetBit(bits, c - 1);
      }
      return true;
    }
    if (verb == "uses") {
      const auto found = w.size() >= 3 ? bitmaps_.find(w[1]) : bitmaps_.end();
      if (found == bitmaps_.end()) {
        why = "uses needs a bitmap given before and classes";
        return false;
      }
      for (size_t k = 2; k < w.size(); ++k) {
        if (!Class(w[k], a, why)) return false;
        // A class has one bitmap, so a later line that names the class again replaces this number.
        bitmapOf_[a] = static_cast<uint8_t>(found->second);
      }
      return true;
    }
    if (verb == "endings") return EndingsStatement(w, why);
    if (verb == "rule") return RuleStatement(w, why);
    if (verb == "okurigana") {
      if (w.size() != 3 || w[1].size() != 1 || w[1][0] < 'a' || w[1][0] > 'z' || !Class(w[2], a, why) || a == 0) {
        if (why.empty()) why = "okurigana takes a letter and a class";
        return false;
      }
      result_.okuriganaClass[w[1][0] - 'a'] = static_cast<uint8_t>(a);
      return true;
    }
    if (verb == "role") {
      if (w.size() < 3 || !Class(w[1], a, why)) {
        if (why.empty()) why = "role takes a class and its role";
        return false;
      }
      std::string text = w[2];
      for (size_t k = 3; k < w.size(); ++k) text += " " + w[k];
      roles_.emplace_back(a, text);
      return true;
    }
    why = "unknown statement: " + verb;
    return false;
  }

  // Encodes the list apart from the tables and copies it in only once it is known to fit. The
  // classes on the line share that one list, each recording its offset in the region.
  bool EndingsStatement(const std::vector<std::string>& w, std::string& why) {
    std::vector<unsigned> classes;
    size_t k = 1;
    for (; k < w.size() && w[k] != ":"; ++k) {
      unsigned c = 0;
      if (!Class(w[k], c, why)) return false;
      classes.push_back(c);
    }
    if (classes.empty() || k == w.size()) {
      why = "endings takes classes, a colon and endings";
      return false;
    }
    bool marks = false;
    std::vector<Ending> endings;
    for (++k; k < w.size(); ++k) {
      // The word counts only ahead of the first ending; further on it is taken for an ending and
      // refused for want of an equals sign.
      if (w[k] == "marks" && endings.empty()) {
        marks = true;
        continue;
      }
      const size_t eq = w[k].find('=');
      Ending e{};
      unsigned after = 0;
      if (eq == std::string::npos || !Class(w[k].substr(eq + 1), after, why) || after == 0) {
        if (why.empty()) why = "an ending is reading=class: " + w[k];
        return false;
      }
      e.classAfter = static_cast<uint8_t>(after);
      const std::string reading = w[k].substr(0, eq);
      // Reading refuses empty text, so a lone dash stands for an ending with no characters.
      if (reading != "-" && !Reading(reading, e.reading)) {
        why = "not a reading: " + reading;
        return false;
      }
      // The count of own characters has four bits in the header.
      if (e.reading.size() > 15) {
        why = "an ending of more than 15 characters: " + reading;
        return false;
      }
      endings.push_back(e);
    }
    if (endings.empty()) {
      why = "endings without an ending";
      return false;
    }
    Bytes list;
    const Bytes* previous = nullptr;
    for (const Ending& e : endings) {
      const size_t shared = previous ? Shared(*previous, e.reading, 7) : 0;
      const size_t own = e.reading.size() - shared;
      if (own > 15) {
        why = "an ending too long to follow the one before";
        return false;
      }
      // Endings stay in the order given, each sharing its beginning with the one just before. With
      // 2 characters shared and 1 of its own, an ending becomes 0x21, one code and the class after
      // it.
      list.push_back(static_cast<uint8_t>((shared << 4) | own));
      list.insert(list.end(), e.reading.begin() + static_cast<long>(shared), e.reading.end());
      list.push_back(e.classAfter);
      previous = &e.reading;
    }
    // The first ending shares nothing, so the top bit of its header is free for this. Headers
    // reach at most 0x8F here and 0x7F further on, which keeps the closing 0xFF distinct from
    // them.
    if (marks) list[0] |= 0x80;
    list.push_back(0xFF);
    if (endingsUsed_ + list.size() > kEndingsRegion) {
      why = "the conjugation endings exceed their " + std::to_string(kEndingsRegion) + " bytes";
      return false;
    }
    std::copy(list.begin(), list.end(), T(kConjugationOffset + endingsUsed_));
    for (unsigned c : classes) endingsOf_[c] = static_cast<uint16_t>(endingsUsed_);
    endingsUsed_ += list.size();
    return true;
  }

  bool RuleStatement(const std::vector<std::string>& w, std::string& why) {
    Bytes reading;
    unsigned left = 0, after = 0, strength = 0;
    // The order of the tests matters: the first character is looked at only after Reading has made
    // sure that there is one.
    if (w.size() < 4 || !Reading(w[1], reading) || reading[0] < kFirstRuleCode || reading[0] > kLastRuleCode ||
        !Class(w[2], left, why) || !Class(w[3], after, why) || left == 0 || left > kMaxLeftClass) {
      if (why.empty()) why = "rule takes a reading beginning with あ to ん, a left class and a class";
      return false;
    }
    bool open = false;
    for (size_t k = 4; k < w.size(); ++k) {
      if (w[k] == "open") {
        open = true;
      } else if (!Number(w[k], 256, strength) || strength == 0) {
        why = "not a strength (1 to 256): " + w[k];
        return false;
      }
    }
    // Filed under its first character, which is then dropped; a reading of one character leaves an
    // empty rest. Strengths 1 to 256 are held as 0 to 255 to fit a byte.
    rules_[reading[0]].push_back(
        {Bytes(reading.begin() + 1, reading.end()), static_cast<uint8_t>(left), static_cast<uint8_t>(after),
         static_cast<uint8_t>(strength ? strength - 1 : 0), strength != 0, open});
    return true;
  }

  // Appends the rule lists, then a bitmap number for each of the 256 classes, then their endings
  // offsets. It must run last, since growing the tables can move them.
  bool Finish(std::string& why) {
    Bytes& t = result_.tables;
    for (unsigned code = kFirstRuleCode; code <= kLastRuleCode; ++code) {
      std::vector<Rule>& list = rules_[static_cast<uint8_t>(code)];
      std::vector<size_t> order(list.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      // Sorting puts rests with the same beginning next to each other for the sharing below. Being
      // stable, it keeps rules of equal reading in the order of the source.
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return list[a].rest < list[b].rest; });
      const Bytes* previous = nullptr;
      for (size_t i : order) {
        const Rule& r = list[i];
        const size_t shared = previous ? Shared(*previous, r.rest, 7) : 0;
        const size_t own = r.rest.size() - shared;
        // The own count has three bits, so a rest of nine characters is accepted only if it shares
        // at least two with the one before.
        if (own > 7) {
          why = "an ancillary word too long to follow the one before it";
          return false;
        }
        // With 2 characters shared, 1 of its own, a strength and no open mark, this is 0x40 + 0x10
        // + 1 = 0x51.
        t.push_back(static_cast<uint8_t>((shared << 5) | (r.hasStrength ? 0x10 : 0) | (r.open ? 0x08 : 0) | own));
        t.insert(t.end(), r.rest.begin() + static_cast<long>(shared), r.rest.end());
        t.push_back(r.leftClass);
        t.push_back(r.classAfter);
        if (r.hasStrength) t.push_back(r.strength);
        previous = &r.rest;
      }
      // Written even for a code without rules, so that the lists can be told apart by counting
      // from kFirstRuleCode.
      t.push_back(0xFF);
    }
    t.insert(t.end(), bitmapOf_, bitmapOf_ + 256);
    for (unsigned c = 0; c < 256; ++c) {
      // High byte first, whatever the byte order of the machine.
      t.push_back(static_cast<uint8_t>(endingsOf_[c] >> 8));
      t.push_back(static_cast<uint8_t>(endingsOf_[c]));
    }
    for (const auto& [c, role] : roles_) {
      // Tested at the end so that a role may come before the statements that give its class some
      // data. The fixed rows count too, while rules and prefix bits do not. A class with nothing
      // gives a warning and does not fail the run.
      const bool has = t[kClassFlagsOffset + c] != 0 || (c < kRightClassCount && t[kRightClassOffset + c] != 0) ||
                       bitmapOf_[c] != 0xFF || endingsOf_[c] != 0xFFFF;
      if (!has) {
        char text[96];
        std::snprintf(text, sizeof text, "class 0x%02X (%s) has no flags, right class or bitmap", c, role.c_str());
        result_.warnings.push_back(text);
      }
    }
    return true;
  }

  CompiledGrammar result_;
  Bytes fixed_;  // the shared rows, which the source may not change
  std::map<std::string, unsigned> bitmaps_;
  uint8_t bitmapOf_[256];
  uint16_t endingsOf_[256];
  size_t endingsUsed_ = 0;
  std::map<uint8_t, std::vector<Rule>> rules_;
  std::vector<std::pair<unsigned, std::string>> roles_;
};

}  // namespace

// Each call gets a fresh Compiler. Look at the error before using the tables, since a failed run
// returns them as far as they were filled.
CompiledGrammar CompileGrammar(std::string_view source) { return Compiler().Run(source); }

}  // namespace kkc
