// Writes the object definitions of the system image's transcoders from the
// transcoder tables: one table object and one SystemTranscoder for each, in
// the order of the transcoder list, the list itself, and the two
// indexicals. Usage: WriteTranscoderObjects output.odef
// The file is written under a temporary name and renamed into place.
#include <cstdio>
#include <span>
#include <sstream>
#include <string>

#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"
#include "BuildingBlocks/Text/Transcoding/WrittenObjectDefinitions.h"

namespace {

using written_object_definitions::Hex;

std::string Definitions(std::span<const TranscoderDescription> transcoders) {
  std::ostringstream out;
  out << "// Written by the build from the transcoder tables of the text layer.\n"
         "read \"Transcoder.cdef\";\n";
  for (size_t i = 0; i < transcoders.size(); ++i) {
    const TranscoderDescription& d = transcoders[i];
    std::string n = std::to_string(i + 1);
    out << "\ninstance MappingTable table" << n << ";\n";
    written_object_definitions::WriteData(out, d.table);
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
  return written_object_definitions::WriteDefinitionsFile(argv[1], Definitions(SystemTranscoderDescriptions()));
}
