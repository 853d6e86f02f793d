// The dumper's listing of data-initialization scripts: one line per opcode,
// operands read within the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../Shared/CaptureStream.h"
#include "Tools/CommonTools/Formats/ScriptListing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The record of a script: length word (opcodes + 1), opcodes, End byte.
std::string List(const Bytes& opcodes) {
  Bytes record;
  // The extra 1 counts the End byte. The opcode 0x52 alone gives the record 00 00 00 02 52 00.
  uint32_t length = static_cast<uint32_t>(opcodes.size()) + 1;
  // The length word is stored with its high byte first, whatever the byte order of the machine
  // running the test.
  for (int shift = 24; shift >= 0; shift -= 8) record.push_back(static_cast<uint8_t>(length >> shift));
  for (uint8_t byte : opcodes) record.push_back(byte);
  record.push_back(0);
  MemoryStream out;
  listDataInitScript(out.get(), record.data(), record.size());
  return out.text();
}

// The heading shows the length in hexadecimal, End byte included: 24 bytes of opcodes print as "19
// + 4".
std::string Head(size_t opcodeBytes) {
  char line[64];
  std::snprintf(line, sizeof line, "Length of the script: %zx + 4\n", opcodeBytes + 1);
  return std::string(line) + "-----------------------------\n";
}

TEST(ScriptListing, OneLinePerOpcode) {
  struct Case {
    Bytes opcodes;
    const char* line;  // the first opcode's line after its offset
  } cases[] = {
      {{0x52}, "Advance (5)"},
      {{0x72}, "Advance (8)"},
      {{0xD2, 0x30}, "Advance (48)"},
      {{0xE2, 0x01, 0x00}, "Advance (256)"},
      {{0xF2, 0x00, 0x01, 0x00, 0x00}, "Advance (65536)"},
      {{0x19, 0x00}, "RelocateGlobal (1)00"},
      {{0x1F, 0x00}, "RelocateAddendGlobal (1)00"},
      {{0x2A, 0x05, 0xF1, 0x23}, "RelocateCode (2)05123"},
      {{0x19, 0xF8, 0x80, 0x00}, "RelocateGlobal (1)ffff8000"},
      {{0x19, 0xF8, 0x01, 0x00}, "RelocateGlobal (1)0100"},
      {{0x19, 0xF9, 0x01, 0x02, 0x03}, "RelocateGlobal (1)010203"},
      {{0x19, 0xFA, 0x81, 0x02, 0x03, 0x04}, "RelocateGlobal (1)81020304"},
      {{0x19, 0xFB, 0, 0, 0, 1, 0, 0, 0, 2}, "RelocateGlobal (1)0000000100000002"},
      {{0x19, 0xFC}, "RelocateGlobal (1) Unknown BNum"},
      {{0x14, 0x7F}, "SetByte (1) 7f"},
      {{0x15, 0x12, 0x34}, "SetHalfword (1) 1234"},
      {{0x16, 0x12, 0x34, 0x56, 0x78}, "SetWord (1) 12345678"},
      {{0x1C, 0x81, 0x02, 0x04}, "Relocate K=Class StoreWord"},
      {{0x1C, 0x80, 0x93}, "Relocate K=Unknown 93"},
      {{0x1C, 0x80, 0x85}, "Relocate K=Intrinsic"},
      {{0x1C, 0x41, 0x03, 'a', 'b', 'c', 0x11}, "Relocate N=abc StoreTransitionVector"},
      {{0x1C, 0x31, 0x07, 0xF8, 0xFF, 0xFF, 0x12, 0x05}, "Relocate I=07 Q=ffffffff Check 05"},
      {{0x1E, 0x40, 0x03, 'a', 'b', 'c', 0x41, 0xC3, 'a', 'b', 'd', 0x02}, "Relocate2 N=abc N=abd StoreHalfword"},
      {{0x1C, 0xF1, 0x82, 0x03, 'A', 'B', 'C', 0x05, 0x01, 0x01}, "Relocate K=Class N=ABC I=05 Q=01 StoreByte"},
      {{0x1C, 0x80, 0x07}, "Relocate K=Intrinsic"},
      {{0x1C, 0x80, 0x2F}, "Relocate K=PatchedIntrinsicTransitionVector"},
      {{0x1C, 0x80, 0x9F}, "Relocate K=Unknown 9f"},
      {{0x1C, 0x01, 0x00}, "Relocate"},
      {{0x1C, 0x01, 0x03}, "Relocate"},
      {{0x00}, "End"},
      {{0x01}, "Reset"},
      {{0x02}, "TargetGlobals (target=PkgGlobals)"},
      {{0x03}, "TargetCode (target=PkgCode)"},
      {{0x04}, "Nop"},
      {{0x05}, "EndImports"},
      {{0x06}, "EndSpecials"},
      {{0x07}, "StartReplaces"},
      {{0x08}, "EndReplaces"},
      {{0x09}, "StartAugments"},
      {{0x0A}, "EndAugments"},
      {{0x0B}, "------> Unknow Special Opcode"},
      {{0x13}, ""},
  };
  for (const Case& c : cases) {
    std::string expected = Head(c.opcodes.size()) + "00000000  " + c.line + "\n";
    char end[32];
    // End sits right after the opcodes, at an offset equal to their size. An opcode that consumed
    // too few or too many bytes would shift this line and fail the comparison.
    std::snprintf(end, sizeof end, "%08zx  End\n", c.opcodes.size());
    EXPECT_EQ(List(c.opcodes), expected + end) << c.line;
  }
}

TEST(ScriptListing, CopyByteListsItsBytes) {
  // The count is the four bytes after the opcode, 0x12 or 18. The next opcode is thus at 1 + 4 +
  // 18 = 23, printed as 00000017.
  Bytes opcodes = {0xF1, 0, 0, 0, 0x12};
  std::string bytes;
  for (uint8_t i = 0; i < 18; ++i) {
    opcodes.push_back(i);
    char b[8];
    std::snprintf(b, sizeof b, " %02x", i);
    bytes += b;
  }
  // A known opcode after the data proves that exactly 18 bytes were taken as data.
  opcodes.push_back(0x52);
  EXPECT_EQ(List(opcodes), Head(opcodes.size()) + "00000000  CopyByte (18)" + bytes + "\n" +
                               "00000017  Advance (5)\n" + "00000018  End\n");
}

// A name's length byte: below 0x40 the length itself, 0x40 to 0xBF "the
// length is the next byte", 0xC0 and above the length plus 0xC0.
TEST(ScriptListing, EveryFormOfANamesLength) {
  auto name = [](size_t length) {
    Bytes characters;
    // The letters run through the alphabet and repeat, so a name that starts or ends at the wrong
    // byte does not compare equal.
    for (size_t i = 0; i < length; ++i) characters.push_back(static_cast<uint8_t>('a' + i % 26));
    return characters;
  };
  auto text = [&](size_t length) {
    Bytes characters = name(length);
    return std::string(characters.begin(), characters.end());
  };
  // The byte after a prefix is a plain length, even where it looks like a prefix itself: 7F 40
  // means 64 characters and 80 81 means 129.
  struct Case {
    Bytes lengthBytes;
    size_t characters;
  } cases[] = {
      {{0x03}, 3},       {{0x40, 0x03}, 3}, {{0xC3}, 3},    {{0x00}, 0},           {{0x3F}, 63},
      {{0x40, 0x00}, 0}, {{0x7F, 0x40}, 64}, {{0x80, 0x81}, 129}, {{0xBF, 0xFF}, 255}, {{0xC0}, 0},
      {{0xFF}, 63},
  };
  for (const Case& c : cases) {
    // The flag 0x40 asks for a name and nothing else, so the byte after the name is the next
    // opcode.
    Bytes opcodes = {0x1C, 0x40};
    opcodes.insert(opcodes.end(), c.lengthBytes.begin(), c.lengthBytes.end());
    Bytes characters = name(c.characters);
    opcodes.insert(opcodes.end(), characters.begin(), characters.end());
    opcodes.push_back(0x52);
    char next[64];
    // The 0x52 is already counted, hence the minus 1. With length byte 03 the name ends after 2 +
    // 1 + 3 = 6 bytes, so Advance is at 6 and End at 7.
    std::snprintf(next, sizeof next, "%08zx  Advance (5)\n%08zx  End\n", opcodes.size() - 1, opcodes.size());
    EXPECT_EQ(List(opcodes), Head(opcodes.size()) + "00000000  Relocate N=" + text(c.characters) + "\n" + next)
        << "length byte " << int{c.lengthBytes[0]};
  }
}

// What was decoded before the bytes ran out stays on its line, and the message follows on a line
// of its own. In the first case F8 needs two bytes but one is left; the huge CopyByte count still
// lists the single byte there is. The last case uses up the record exactly, so it gives no
// message.
TEST(ScriptListing, OperandsCutOffEndTheListing) {
  const std::string corrupted = "The DIS is corrupted and can't be read\n";
  struct Case {
    Bytes record;
    std::string rest;  // after the heading
  } cases[] = {
      {{0, 0, 0, 3, 0x19, 0xF8, 0}, "00000000  RelocateGlobal (1)\n" + corrupted},
      {{0, 0, 0, 3, 0x1C, 0xC0, 0}, "00000000  Relocate K=None\n" + corrupted},
      {{0, 0, 0, 4, 0xF1, 0, 0, 0}, "00000000  \n" + corrupted},
      // Names longer than what is left: each form of the length byte.
      {{0, 0, 0, 5, 0x1C, 0x40, 0x90, 0x05, 0}, "00000000  Relocate\n" + corrupted},
      {{0, 0, 0, 5, 0x1C, 0x40, 0x40, 0x03, 0}, "00000000  Relocate\n" + corrupted},
      {{0, 0, 0, 5, 0x1C, 0x40, 0xC3, 'A', 0}, "00000000  Relocate\n" + corrupted},
      {{0, 0, 0, 5, 0x1C, 0x40, 0x05, 'A', 0}, "00000000  Relocate\n" + corrupted},
      {{0, 0, 0, 6, 0xF1, 0xFF, 0xFF, 0xFF, 0xFF, 0}, "00000000  CopyByte (4294967295) 00\n" + corrupted},
      {{0, 0, 0, 4, 0x1E, 0x80, 0x02, 0x80}, "00000000  Relocate2 K=Class\n" + corrupted},
      // The End byte read as an operand: the listing ends with the record.
      {{0, 0, 0, 3, 0x1C, 0x80, 0}, "00000000  Relocate K=None\n"},
  };
  for (const Case& c : cases) {
    MemoryStream out;
    listDataInitScript(out.get(), c.record.data(), c.record.size());
    std::string text = out.text();
    size_t body = text.find("-----------------------------\n");
    ASSERT_NE(body, std::string::npos) << text;
    // The 30 characters skipped are the dashed line and its line break.
    EXPECT_EQ(text.substr(body + 30), c.rest);
  }
}

// A length of 1 covers the End byte alone, so there is nothing to list. In the second record the
// length word says 2 while 4 bytes follow it. Both are refused before any heading is printed.
TEST(ScriptListing, RecordsTooSmallOrWithAShortLength) {
  MemoryStream little;
  uint8_t empty[] = {0, 0, 0, 1, 0};
  listDataInitScript(little.get(), empty, sizeof empty);
  EXPECT_EQ(little.text(), "The DIS is too little and can't be read\n");
  MemoryStream corrupt;
  uint8_t shortLength[] = {0, 0, 0, 2, 0x52, 0x52, 0x52, 0};
  listDataInitScript(corrupt.get(), shortLength, sizeof shortLength);
  EXPECT_EQ(corrupt.text(), "The DIS is corrupted and can't be read\n");
}

}  // namespace
