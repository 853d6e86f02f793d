// Writes the spelling application's file system as object definitions of
// the system image: the main dictionary "Zot", written from the installed
// word list (SPELLING_WORD_LIST), as the extra data of its dictionary file,
// and the list iFileSystem that holds it.
//   WriteZotObjects <output.odef>
// The output is written under a temporary name and renamed into place only
// when the whole of it was written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Applications/Wordsleuth/Engine/ZotWriter.h"

namespace {

constexpr size_t kBytesPerLine = 32;

std::string Definitions(const std::vector<uint8_t>& zot) {
  std::ostringstream out;
  out << "// Written by WriteZotObjects from the installed word list; not to be edited.\n"
         "read \"ObjectList.cdef\";\n"
         "read \"DictionaryFile.cdef\";\n"
         "read \"WordsleuthIndexicals.cdef\";\n\n"
         "instance DictionaryFile mainDictionaryFile 'Zot';\n"
         "  fPos: 0;\n  fOpenCount: 0;\n  fMode: 0;\n  dataObject: nilObject;\n";
  static const char kDigits[] = "0123456789ABCDEF";
  for (size_t at = 0; at < zot.size(); at += kBytesPerLine) {
    out << "  extra: $";
    const size_t end = std::min(zot.size(), at + kBytesPerLine);
    for (size_t i = at; i < end; ++i) {
      // Pairs of bytes make the literal's groups; an odd last byte stands alone.
      if ((i - at) % 2 == 0) out << ' ';
      out << kDigits[zot[i] >> 4] << kDigits[zot[i] & 15];
    }
    out << ";\n";
  }
  out << "end instance;\n\n"
         "instance ObjectList fileSystem;\n"
         "  mainDictionary: (DictionaryFile mainDictionaryFile);\n"
         "end instance;\n\n"
         "indexical iFileSystem = (ObjectList fileSystem);\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: WriteZotObjects <output.odef>\n";
    return 2;
  }
  std::ifstream list(SPELLING_WORD_LIST);
  if (!list) {
    std::cerr << SPELLING_WORD_LIST << " (0) : Error: cannot read the word list\n";
    return 1;
  }
  const std::string text = Definitions(zot::WriteZot(zot::DictionaryWords(list)));
  const std::filesystem::path output = argv[1];
  std::filesystem::path temporary = output;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::cerr << argv[1] << " (0) : Error: cannot write the definitions\n";
      std::filesystem::remove(temporary);
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, output, error);
  if (error) {
    std::cerr << argv[1] << " (0) : Error: " << error.message() << "\n";
    std::filesystem::remove(temporary);
    return 1;
  }
  return 0;
}
