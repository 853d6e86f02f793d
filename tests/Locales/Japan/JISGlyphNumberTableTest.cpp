#include <gtest/gtest.h>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Fonts/GlyphNumberTable.h"
#include "JapaneseWorld.h"
#include "Locales/Japan/JISGlyphNumberTable.h"
#include "Locales/Japan/JISGlyphWriting.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

class JISGlyphNumberTableTest : public ::testing::Test, protected JapaneseWorld {
 protected:
  JISGlyphNumberTableTest() {
    InstallGlyphNumberTableRoutines();
    InstallJISGlyphNumberTableRoutines();
    std::vector<MethodEntry> plain, jis;
    for (const SystemMethod& m : GlyphNumberTableOperations()) plain.push_back(m.Entry());
    for (const SystemMethod& m : JISGlyphNumberTableOperations()) jis.push_back(m.Entry());
    world.classes.DefineClass(kGlyphNumberTableClass, {.precedence = {1}, .operations = plain});
    world.SetFixedWords(kGlyphNumberTableClass, 0);
    world.classes.DefineClass(kJISGlyphNumberTableClass,
                              {.precedence = {kGlyphNumberTableClass.Value(), 1}, .operations = jis});
    world.SetFixedWords(kJISGlyphNumberTableClass, 0);
  }
  uint32_t GlyphNumber(RAMReference table, char16_t c) {
    return uint32_t(ObjectMethod(table.Value(), kGlyphNumberOperation, Arguments(uint32_t(c))));
  }
};

TEST_F(JISGlyphNumberTableTest, CharactersAreLookedUpByTheirSevenBitJISCodes) {
  // Runs (first code, first glyph): half-width katakana from 0x21, the
  // non-kanji rows from 0x2121, row 16 from 0x3021 with glyph 525.
  const std::vector<uint8_t> runs = {0x00, 0x21, 0x1B, 0x58,  0x21, 0x21, 0x00, 0x01,
                                     0x30, 0x21, 0x02, 0x0D};
  RAMReference table = Object_NewTransient(kJISGlyphNumberTableClass, 0);
  Object_AppendBytes(table, runs.data(), uint32_t(runs.size()));
  struct Case {
    char16_t character;
    uint32_t glyph;
  };
  const Case cases[] = {
      {u'\u4E00', 600},     // 0x306C
      {u'\u4E9C', 525},     // 0x3021
      {u'\u3000', 1},       // 0x2121
      {u'\u3042', 1 + 0x2422 - 0x2121},  // the run from 0x2121 covers it
      {u'\uFF76', 7000 + 0x36 - 0x21},
      {u'\u0101', 0},       // no JIS code
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphNumber(table, c.character), c.glyph) << std::hex << unsigned(c.character);
}

// The package's own tables, as the glyph writer numbers the glyphs of its
// sets: one glyph a JIS code of the committed list, rows 1 to 8 from glyph
// 1, the kanji after them in a full set.
TEST_F(JISGlyphNumberTableTest, TheWrittenTablesNumberTheGlyphsOfTheSets) {
  const std::vector<uint16_t> full = JISGlyphCodes(true), hikanji = JISGlyphCodes(false);
  EXPECT_EQ(full.size(), 6879u);
  EXPECT_EQ(hikanji.size(), 524u);
  // Written out by hand: row 1 whole, a gap, row 2 from 0x2221 to 0x222E,
  // a gap, on from 0x223A.
  const std::vector<uint8_t> entries = JISGlyphNumberEntries(full);
  const std::vector<uint8_t> start = {0x21, 0x21, 0x00, 0x01, 0x21, 0x7F, 0x00, 0x00, 0x22, 0x21, 0x00, 0x5F,
                                      0x22, 0x2F, 0x00, 0x00, 0x22, 0x3A, 0x00, 0x6D};
  ASSERT_GE(entries.size(), start.size());
  EXPECT_EQ(std::vector<uint8_t>(entries.begin(), entries.begin() + ptrdiff_t(start.size())), start);

  auto tableOf = [&](const std::vector<uint8_t>& bytes) {
    RAMReference table = Object_NewTransient(kJISGlyphNumberTableClass, 0);
    Object_AppendBytes(table, bytes.data(), uint32_t(bytes.size()));
    return table;
  };
  RAMReference level12 = tableOf(entries), hikanjiTable = tableOf(JISGlyphNumberEntries(hikanji));
  struct Case {
    char16_t character;
    uint32_t inLevel12, inHikanji;
  };
  const Case cases[] = {
      {u'\u4E00', 600, 0},   // 0x306C
      {u'\u4E9C', 525, 0},   // 0x3021, the first kanji
      {u'\u7199', 6879, 0},  // 0x7426, the last
      {u'\u3000', 1, 1},     // 0x2121
      {u'\u2208', 109, 109}, // 0x223A, after a gap
      {u'\u3042', 211, 211}, // 0x2422
      {u'\u0101', 0, 0},     // no JIS code
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphNumber(level12, c.character), c.inLevel12) << std::hex << unsigned(c.character);
    EXPECT_EQ(GlyphNumber(hikanjiTable, c.character), c.inHikanji) << std::hex << unsigned(c.character);
  }
}

}  // namespace
