// Writes the main dictionary's bytes from a word list, one word a line:
//   WriteZot <word list> <output>
// The output is written under a temporary name and renamed into place only
// when the whole of it was written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Applications/Wordsleuth/Engine/ZotWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: WriteZot <word list> <output>\n";
    return 1;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::cerr << argv[1] << " (0) : Error: cannot read the word list\n";
    return 1;
  }
  const std::vector<uint8_t> bytes = zot::WriteZot(zot::DictionaryWords(list));
  const std::filesystem::path output = argv[2];
  std::filesystem::path temporary = output;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::cerr << argv[2] << " (0) : Error: cannot write the dictionary\n";
      std::filesystem::remove(temporary);
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, output, error);
  if (error) {
    std::cerr << argv[2] << " (0) : Error: " << error.message() << "\n";
    std::filesystem::remove(temporary);
    return 1;
  }
  return 0;
}
