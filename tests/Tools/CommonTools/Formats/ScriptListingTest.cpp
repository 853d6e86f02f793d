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
  uint32_t length = static_cast<uint32_t>(opcodes.size()) + 1;
  for (int shift = 24; shift >= 0; shift -= 8) record.push_back(static_cast<uint8_t>(length >> shift));
  for (uint8_t byte : opcodes) record.push_back(byte);
  record.push_back(0);
  MemoryStream out;
  listDataInitScript(out.get(), record.data(), record.size());
  return out.text();
}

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
      {{0x1E, 0x40, 0x03, 'a', 'b', 'c', 0x41, 0xC1, 0x01, 'd', 0x02}, "Relocate2 N=abc N=abd StoreHalfword"},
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
    std::snprintf(end, sizeof end, "%08zx  End\n", c.opcodes.size());
    EXPECT_EQ(List(c.opcodes), expected + end) << c.line;
  }
}

TEST(ScriptListing, CopyByteListsItsBytes) {
  Bytes opcodes = {0xF1, 0, 0, 0, 0x12};
  std::string bytes;
  for (uint8_t i = 0; i < 18; ++i) {
    opcodes.push_back(i);
    char b[8];
    std::snprintf(b, sizeof b, " %02x", i);
    bytes += b;
  }
  opcodes.push_back(0x52);
  EXPECT_EQ(List(opcodes), Head(opcodes.size()) + "00000000  CopyByte (18)" + bytes + "\n" +
                               "00000017  Advance (5)\n" + "00000018  End\n");
}

TEST(ScriptListing, LongNamesAndDroppedCharacters) {
  std::string longName(129, 'x');
  Bytes opcodes = {0x1C, 0x40, 0x80, 129};
  for (char ch : longName) opcodes.push_back(static_cast<uint8_t>(ch));
  for (int byte : {0x1C, 0x40, 0xC0 + 2, 2, int{'y'}, int{'z'}}) opcodes.push_back(static_cast<uint8_t>(byte));
  std::string second = longName.substr(0, 127) + "yz";
  EXPECT_EQ(List(opcodes), Head(opcodes.size()) + "00000000  Relocate N=" + longName + "\n" +
                               "00000085  Relocate N=" + second + "\n" + "0000008b  End\n");
}

TEST(ScriptListing, OperandsCutOffEndTheListing) {
  const std::string corrupted = "The DIS is corrupted and can't be read\n";
  struct Case {
    Bytes record;
    std::string rest;  // after the heading
  } cases[] = {
      {{0, 0, 0, 3, 0x19, 0xF8, 0}, "00000000  RelocateGlobal (1)\n" + corrupted},
      {{0, 0, 0, 3, 0x1C, 0xC0, 0}, "00000000  Relocate K=None\n" + corrupted},
      {{0, 0, 0, 4, 0xF1, 0, 0, 0}, "00000000  \n" + corrupted},
      {{0, 0, 0, 4, 0x1C, 0x40, 0x90, 0}, "00000000  Relocate\n" + corrupted},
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
    EXPECT_EQ(text.substr(body + 30), c.rest);
  }
}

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
