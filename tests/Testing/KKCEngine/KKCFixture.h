// A work area over the shared table rows and the hand-written fixture
// dictionary, and the helpers the conversion core's tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Testing/KKCEngine/ConstantTableWriter.h"
#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/Dictionary.h"
#include "Testing/KKCEngine/KanjiStrings.h"
#include "Testing/KKCEngine/WorkArea.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace kkc_test {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& to, std::initializer_list<uint8_t> bytes) { to.insert(to.end(), bytes); }

// Three segments written out by hand: segment 0 (key あ) with the 34 bytes of
// common strings 愛 赤 青 明 秋 相 川 子 悪 昭 田 哀 空き 夫 間 会 and the
// entries あ, あーきてくちゃ, あい, あき; segment 1 (key かん) with かん and
// かんじ; segment 2 (key き) with き, きゃく, ちゃ and ほん.
inline Bytes FixtureDictionary() {
  Bytes d = {0x4F, 0x00, 0x58, 0xA0, 0x00, 0x5A, 0x00};
  d.resize(2048, 0);
  Bytes s0 = {34,
              0x88, 0xA4, 0x90, 0xD4, 0x90, 0xC2, 0x96, 0xBE, 0x8F, 0x48, 0x91, 0x8A, 0x90, 0xEC, 0x8E, 0x71,
              0x88, 0xAB, 0x8F, 0xBA, 0x93, 0x63, 0x88, 0xA3, 0x0B, 0xF3, 0x82, 0xAB, 0x95, 0x76, 0x8A, 0xD4,
              0x89, 0xEF};
  // あ: shared 1, own 0; 0x1F 亜; 0x65 開 and common string 3 (明); 0xBD 阿 唖 娃.
  Append(s0, {0x00, 0x14, 0x10, 0x1F, 0x88, 0x9F, 0xFF, 0x65, 0x8A, 0x4A, 0xC3, 0xFF,
              0xBD, 0x88, 0xA2, 0x88, 0xA0, 0x88, 0xA1, 0xFF});
  // あーきてくちゃ: shared 1, own 6; class 1, seven characters in katakana.
  Append(s0, {0x00, 0x0C, 0x16, 0x01, 0x5A, 0x73, 0x5C, 0x6E, 0x90, 0x01, 0xB6, 0xFF});
  // あい: shared 1, own 1; class 1, common string 0 (愛).
  Append(s0, {0x00, 0x07, 0x11, 0x51, 0x01, 0xC0, 0xFF});
  // あき: shared 1, own 1; class 1, common strings 4 (秋) and 12 (空き).
  Append(s0, {0x00, 0x08, 0x11, 0x5A, 0x01, 0xC4, 0xCC, 0xFF});
  s0.push_back(0xFF);
  s0.resize(2048, 0xFF);
  Bytes s1 = {0};
  // かん: shared 2, own 0; class 0x1D 巻.
  Append(s1, {0x00, 0x07, 0x20, 0x1D, 0x8A, 0xAA, 0xFF});
  // かんじ: shared 2, own 1 (じ); class 1 漢字; class 200 幹事 and 感じ (a run).
  Append(s1, {0x00, 0x13, 0x21, 0x65, 0x01, 0x0A, 0xBF, 0x8E, 0x9A, 0xFF, 0xC8, 0x0A, 0xB2, 0x8E, 0x96,
              0x0A, 0xB4, 0xA0, 0xFF});
  s1.resize(2048, 0xFF);
  Bytes s2 = {0};
  // き: shared 1, own 0; class 1 木.
  Append(s2, {0x00, 0x07, 0x10, 0x01, 0x96, 0xD8, 0xFF});
  // きゃく: shared 1, own 2; class 1 客.
  Append(s2, {0x00, 0x09, 0x12, 0x90, 0x5C, 0x01, 0x8B, 0x71, 0xFF});
  // ちゃ: shared 0, own 2; class 1 茶.
  Append(s2, {0x00, 0x09, 0x02, 0x6E, 0x90, 0x01, 0x92, 0x83, 0xFF});
  // ほん: shared 0, own 2; class 1 本, class 0x1D 本.
  Append(s2, {0x00, 0x0D, 0x02, 0x88, 0xA0, 0x01, 0x96, 0x7B, 0xFF, 0x1D, 0x96, 0x7B, 0xFF});
  s2.push_back(0xFF);
  s2.resize(2048, 0xFF);
  for (const Bytes* s : {&s0, &s1, &s2}) d.insert(d.end(), s->begin(), s->end());
  return d;
}

// Hiragana and ー in UTF-8 as Shift JIS.
inline Bytes Sjis(std::string_view utf8) {
  Bytes out;
  for (size_t i = 0; i + 3 <= utf8.size(); i += 3) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
    const unsigned cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    const unsigned code = cp == 0x30FC ? 0x815B : 0x829F + (cp - 0x3041);
    out.push_back(static_cast<uint8_t>(code >> 8));
    out.push_back(static_cast<uint8_t>(code));
  }
  return out;
}

// What a string of two-byte character items writes.
inline Bytes CharactersOf(const Bytes& items) {
  Bytes out;
  for (size_t k = 0; k + 1 < items.size(); k += 2) out.insert(out.end(), {uint8_t(items[k] | 0x80), items[k + 1]});
  return out;
}

inline std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A small grammar written by hand over the shared rows: nouns (class 1, right
// class 0xF7) take を; classes 0x1F and 0x65 end as nouns; numbers (right
// class 0xF1) and 0xBD's right class 0xFF end a clause; class 5 conjugates
// with the endings (stem) → 0xF9, し → 0x8F and する → 0x52; class 6
// (reading runs) ends as 0xF7. `extraRules` more を rules of other left
// classes crowd the match stack.
inline Bytes HandGrammar(unsigned extraRules) {
  using namespace kkc;
  Bytes t = WriteFixedTableRows();
  t.resize(kTablesHeadSize);
  for (unsigned c : {0x02u, 0x8Fu, 0xF1u, 0xF7u, 0xF9u, 0xFFu}) t[kClassFlagsOffset + c] = 0x80;
  t[kRightClassOffset + 0x1F] = t[kRightClassOffset + 0x65] = 0xF7;
  // Endings of class 5 at offset 0, of class 6 at offset 10.
  const Bytes endings = {0x00, 0xF9, 0x01, 0x64, 0x8F, 0x02, 0x66, 0x98, 0x52, 0xFF, 0x00, 0xF7, 0xFF};
  std::copy(endings.begin(), endings.end(), t.begin() + kConjugationOffset);
  // Bitmap 0: left class 1 only; bitmap 1: every left class.
  t[kConnectBitmapOffset] = 0x80;
  std::fill(t.begin() + kConnectBitmapOffset + 28, t.begin() + kConnectBitmapOffset + 56, 0xFF);
  t[kPrefixCompatOffset] = 0x80;  // お admits class 1
  // Rules: none but under を (0x9F): を, left class 1, class 2, strength 11;
  // and, when asked, 40 more を rules of other left classes.
  for (uint8_t code = kFirstRuleCode; code <= kLastRuleCode; ++code) {
    if (code == 0x9F) {
      Append(t, {0x10, 0x01, 0x02, 10});
      for (unsigned k = 0; k < extraRules; ++k) Append(t, {0x00, static_cast<uint8_t>(0x20 + k), 0x02});
    }
    t.push_back(0xFF);
  }
  Bytes directory(kClassDirectorySize, 0xFF);
  directory[0xF7] = extraRules ? 1 : 0;
  directory[0x7E] = 0;
  directory[256 + 2 * 5] = 0x00, directory[256 + 2 * 5 + 1] = 0x00;
  directory[256 + 2 * 6] = 0x00, directory[256 + 2 * 6 + 1] = 0x0A;
  t.insert(t.end(), directory.begin(), directory.end());
  return t;
}

class KKCCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDebugLog();
    SetLoggingMode(1);
    SetDebuggingOn(true);
    SetDebugMessageBufferAvailable(true);
    tables_ = kkc::WriteFixedTableRows();
    dictionary_ = FixtureDictionary();
    checksBefore_ = FailedChecksReported().size();
    Init();
  }
  void TearDown() override { kkc::SetKKCWorkPtr(nullptr); }

  void Init() {
    wp_ = std::make_unique<kkc::WorkArea>();
    kkc::SetKKCWorkPtr(wp_.get());
    spans_ = {std::span<const uint8_t>(dictionary_)};
    kkc::InitWorkArea(wp_.get(), tables_, spans_);
  }

  // Binds everything as before a core call.
  void Bind() {
    kkc::BindConstantTables(wp_.get(), tables_);
    spans_ = {std::span<const uint8_t>(dictionary_)};
    kkc::BindDictionaries(wp_.get(), spans_);
  }

  // Places a reading (internal code) at the position and resets the search.
  void SetReading(const Bytes& codes) {
    std::copy(codes.begin(), codes.end(), wp_->yomi);
    wp_->yomi[codes.size()] = 0;
    wp_->position = wp_->yomi;
    wp_->charsLeft = static_cast<uint16_t>(codes.size());
    kkc::ResetEntrySearch(wp_.get());
  }

  // The readings of the entries NextEntry yields at the position, as
  // lengths.
  std::vector<unsigned> EntryLengths() {
    std::vector<unsigned> lengths;
    EXPECT_TRUE(kkc::SelectDictionary(wp_.get(), 0));
    const uint8_t* e = nullptr;
    while ((e = kkc::NextEntry(wp_.get(), e)) != nullptr && lengths.size() < 64)
      lengths.push_back(wp_->matchedLength);
    return lengths;
  }

  // The entry NextEntry yields for the whole reading (internal code); nil
  // when there is none.
  const uint8_t* EntryOf(const Bytes& reading) {
    SetReading(reading);
    EXPECT_TRUE(kkc::SelectDictionary(wp_.get(), 0));
    const uint8_t* e = nullptr;
    const uint8_t* found = nullptr;
    while ((e = kkc::NextEntry(wp_.get(), e)) != nullptr)
      if (wp_->matchedLength == reading.size()) found = e;
    return found;
  }

  // Whether a string of the entry's records of the class writes `want` (its
  // runs over no reading).
  bool EntryWrites(const uint8_t* entry, unsigned wordClass, const Bytes& want) {
    const uint8_t* r = kkc::EntryRecords(entry);
    for (const uint8_t* const end = entry + kkc::EntryLength(entry); r < end; ++r) {
      const uint8_t c = *r++;
      for (; *r != 0xFF; r = kkc::SkipString(wp_.get(), r)) {
        uint8_t out[128];
        const size_t n = kkc::KanjiLength(wp_.get(), r, out, out + sizeof out, nullptr, nullptr, 0);
        if (c == wordClass && Bytes(out, out + n) == want) return true;
      }
    }
    return false;
  }

  std::vector<std::string> NewFailedChecks() const {
    const auto& all = FailedChecksReported();
    return {all.begin() + static_cast<long>(checksBefore_), all.end()};
  }

  Bytes tables_;
  Bytes dictionary_;
  std::vector<std::span<const uint8_t>> spans_;
  std::unique_ptr<kkc::WorkArea> wp_;
  size_t checksBefore_ = 0;
  DebuggerOutputCapture capture_;
};

}  // namespace kkc_test
