// Writes the object definitions of the Japanese package's transcoders and
// tables from the committed list of JIS codes; refuses (exit status 1, the
// reason on the error stream) a list whose tables differ in their counts
// from the shipped ones. Usage: WriteJISTranscoderObjects output.odef
#include <cstdio>
#include <string>

#include "BuildingBlocks/Text/Transcoding/WrittenObjectDefinitions.h"
#include "Locales/Japan/JISCodeTable.h"
#include "Locales/Japan/JISTranscoderObjects.h"

namespace {

bool Definitions(std::string& text) {
  JISTables tables;
  std::string error;
  if (!BuildJISTables(CommittedJISCodes(), tables, error)) {
    std::fprintf(stderr, "JISCodes.inc (0) : %s\n", error.c_str());
    return false;
  }
  text = JISTranscoderDefinitions(tables);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  return written_object_definitions::WriterMain(argc, argv, "WriteJISTranscoderObjects", Definitions);
}
