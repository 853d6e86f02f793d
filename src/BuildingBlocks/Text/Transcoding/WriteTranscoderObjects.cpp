// Writes the object definitions of the system image's transcoders from the
// transcoder tables: one table object and one SystemTranscoder for each, in
// the order of the transcoder list, the list itself, and the two
// indexicals. Usage: WriteTranscoderObjects output.odef
// The file is written under a temporary name and renamed into place.
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"

namespace {

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The table as hexadecimal data, eight 16-bit words a line.
void WriteTable(std::ostream& out, const std::vector<uint8_t>& table) {
  for (size_t i = 0; i < table.size(); i += 16) {
    out << (i == 0 ? "  data: $" : "        $");
    for (size_t j = i; j < table.size() && j < i + 16; j += 2) {
      uint32_t word = uint32_t(table[j]) << 8 | (j + 1 < table.size() ? table[j + 1] : 0);
      out << ' ' << Hex(word, 4);
    }
    out << (i + 16 >= table.size() ? ";\n" : "\n");
  }
}

std::string Definitions(std::span<const TranscoderDescription> transcoders) {
  std::ostringstream out;
  out << "// Written by the build from the transcoder tables of the text layer.\n"
         "read \"Transcoder.cdef\";\n";
  for (size_t i = 0; i < transcoders.size(); ++i) {
    const TranscoderDescription& d = transcoders[i];
    std::string n = std::to_string(i + 1);
    out << "\ninstance MappingTable table" << n << ";\n";
    WriteTable(out, d.table);
    out << "end instance;\n\ninstance SystemTranscoder transcoder" << n << ";\n"
        << "  sourceEncoding: 0x" << Hex(d.sourceEncoding, 8) << ";\n"
        << "  targetEncoding: 0x" << Hex(d.targetEncoding, 8) << ";\n"
        << "  flags: " << d.flags << ";\n"
        << "  mappingTable: (MappingTable table" << n << ");\n"
        << "end instance;\n";
  }
  out << "\ninstance TranscoderList transcoderList;\n";
  for (size_t i = 0; i < transcoders.size(); ++i) out << "  transcoder: (SystemTranscoder transcoder" << i + 1 << ");\n";
  out << "end instance;\n\n"
         "indexical iTranscoderList = (TranscoderList transcoderList);\n"
         "indexical iFromOrvik8BitTranscoder = (SystemTranscoder transcoder1);\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: WriteTranscoderObjects output.odef\n");
    return 2;
  }
  std::string target = argv[1], temporary = target + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << Definitions(SystemTranscoderDescriptions());
    if (!file.flush()) {
      std::fprintf(stderr, "%s (0) : cannot write the file\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::fprintf(stderr, "%s (0) : cannot rename the file into place\n", target.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
