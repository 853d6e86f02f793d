/*
 * Builds the object definitions as one text in memory and returns it. The byte vectors passed in
 * become MappingTable instances first; the two mapping tables then name those instances, the
 * transcoders name the mapping tables, and the indexicals come last. The objects are tied together
 * only by names inside the text, so a renamed instance must be renamed at each place that refers
 * to it.
 */
#include "Locales/Japan/JISTranscoderObjects.h"

#include <sstream>

#include "BuildingBlocks/Text/Transcoding/WrittenObjectDefinitions.h"
#include "Locales/Japan/JapaneseNumbers.h"

#include <cctype>

namespace {

using written_object_definitions::Hex;
// Also marks direction: a transcoder whose source is this value is one that converts to JIS.
constexpr uint32_t kUnicode11 = 0x01010000;

// Borrows the caller's vectors by pointer without copying them, so an entry is good only while the
// JISTables it came from exists.
struct Table {
  const char* name;  // the instance; its indexical is "i" and the name capitalised
  const std::vector<uint8_t>* bytes;
};

// For example, toJISBlock30Table gives iToJISBlock30Table. The cast is needed because toupper is
// undefined for negative values, which a plain char may hold.
std::string Indexical(const char* name) {
  std::string s = name;
  s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
  return "i" + s;
}

}  // namespace

std::string JISTranscoderDefinitions(const JISTables& t) {
  // Walked twice, once for the instances and once for their indexicals, so an entry added here
  // gets both. The mapping table fields that refer to the instances are written out by hand below
  // and do not follow this list.
  const Table tables[] = {
      {"toJISLatinBlockTable", &t.latinBlock},   {"toJISBlock30Table", &t.block30},
      {"toJISCJKBlockTable", &t.cjkBlock},       {"toJISOtherJISTable", &t.otherPairs},
      {"fromJIS0208Row1To8Table", &t.row1To8},   {"fromJIS0208Row9To15Table", &t.row9To15},
      {"fromJIS0208Row16To84Table", &t.row16To84},
  };
  std::ostringstream out;
  out << "// Written by the build from the Japanese transcoder's list of JIS codes.\n"
         "read \"Transcoder.cdef\";\n"
         "read \"JISTranscoder.cdef\";\n";
  for (const Table& table : tables) {
    out << "\ninstance MappingTable " << table.name << ";\n";
    written_object_definitions::WriteData(out, *table.bytes);
    out << "end instance;\n";
  }
  out << "\ninstance ToJISTranscoderTable toJISTranscoderTable;\n"
         "  format: 2;\n  fallback: 0x003F;\n  fallbackShiftJIS1: 0;\n  fallbackShiftJIS2: 0x3F;\n"
         "  latinBlockTable: (MappingTable toJISLatinBlockTable);\n"
         "  block30Table: (MappingTable toJISBlock30Table);\n"
         "  cjkBlockTable: (MappingTable toJISCJKBlockTable);\n"
         "  otherJISTable: (MappingTable toJISOtherJISTable);\n"
         "  extensionTable: nilObject;\n  shiftJISExtensionsTable: nilObject;\n"
         "end instance;\n"
         "\ninstance FromJISTranscoderTable fromJISTranscoderTable;\n"
         "  format: 1;\n  fallback: 0x003F;\n  lastHighByte: 0x00FC;\n"
         "  char5C: 0x00A5;\n  char7C: 0x007C;\n  char7E: 0x007E;\n  char80: 0xFFFF;\n  charA0: 0xFFFF;\n";
  // One hex digit completes each field name: i = 0 writes charF0 and i = 9 writes charF9.
  for (int i = 0; i < 16; ++i) out << "  charF" << Hex(i, 1) << ": 0xFFFF;\n";
  out << "  jis0208Row1To8Table: (MappingTable fromJIS0208Row1To8Table);\n"
         "  jis0208Row9To15Table: (MappingTable fromJIS0208Row9To15Table);\n"
         "  jis0208Row16To84Table: (MappingTable fromJIS0208Row16To84Table);\n"
         "  jis0208Row85To94Table: nilObject;\n  privateShiftJISExtension: nilObject;\n"
         "  jis0212Row1To77Table: nilObject;\n  jis0212Row78To94Table: nilObject;\n"
         "end instance;\n";
  struct Transcoder {
    const char* name;
    uint32_t source, target, flags, transformation;
  };
  // Both directions of an encoding carry the same transformation number, as Shift-JIS does with 3.
  // The last entry has flags 0, so a character without a code gets no fallback;
  // ConvertToComplete2ByteEUC relies on that to stop there.
  const Transcoder transcoders[] = {
      {"toJISTranscoder", kUnicode11, kJISEncoding, 1, 1},
      {"toISO2022JPTranscoder", kUnicode11, kISO2022JPEncoding, 1, 2},
      {"toShiftJISTranscoder", kUnicode11, kShiftJISEncoding, 1, 3},
      {"toPackedEUCJISTranscoder", kUnicode11, kPackedEUCJISEncoding, 1, 4},
      {"fromJISTranscoder", kJISEncoding, kUnicode11, 1, 1},
      {"fromISO2022JPTranscoder", kISO2022JPEncoding, kUnicode11, 1, 2},
      {"fromShiftJISTranscoder", kShiftJISEncoding, kUnicode11, 1, 3},
      {"fromPackedEUCJISTranscoder", kPackedEUCJISEncoding, kUnicode11, 1, 4},
      {"toComplete2ByteEUCTranscoder", kUnicode11, kComplete2ByteEUCEncoding, 0, 0},
  };
  for (const Transcoder& tr : transcoders) {
    // The source alone picks the mapping table: toShiftJISTranscoder starts from Unicode and gets
    // the ToJIS table, fromShiftJISTranscoder gets the FromJIS one.
    const bool toJIS = tr.source == kUnicode11;
    out << "\ninstance JISTranscoder " << tr.name << ";\n"
        << "  sourceEncoding: 0x" << Hex(tr.source, 8) << ";\n"
        << "  targetEncoding: 0x" << Hex(tr.target, 8) << ";\n"
        << "  flags: " << tr.flags << ";\n"
        << "  transformation: " << tr.transformation << ";\n"
        << "  mode: 0;\n"
        << "  mappingTable: " << (toJIS ? "(ToJISTranscoderTable toJISTranscoderTable)" : "(FromJISTranscoderTable fromJISTranscoderTable)")
        << ";\nend instance;\n";
  }
  out << "\n";
  for (const Table& table : tables)
    out << "indexical " << Indexical(table.name) << " = (MappingTable " << table.name << ");\n";
  // Of the transcoders only the two-byte one gets an indexical here.
  out << "indexical iToJISTranscoderTable = (ToJISTranscoderTable toJISTranscoderTable);\n"
         "indexical iFromJISTranscoderTable = (FromJISTranscoderTable fromJISTranscoderTable);\n"
         "indexical iToComplete2ByteEUCTranscoder = (JISTranscoder toComplete2ByteEUCTranscoder);\n";
  return out.str();
}
