// Writes the kana-kanji engine's package data: the constant tables from the
// grammar source and, when a word list is given, the dictionary from it.
// Each output is written under a temporary name and then renamed, so that an
// interrupted run leaves no half-written data behind.
// Usage: WriteKKCData grammar.txt tables.out [wordlist dictionary.out]
// Exit status 1, with the reason on the error stream, when the grammar, the
// word list or the dictionary is refused; the grammar's warnings and the
// words left out are reported on the error stream as well.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Locales/Japan/JISCodeTable.h"
#include "Testing/KKCEngine/DictionaryWriter.h"
#include "Testing/KKCEngine/GrammarSource.h"
#include "Testing/KKCEngine/WordListReader.h"

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".writing";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
      std::fprintf(stderr, "WriteKKCData: cannot write %s\n", temporary.c_str());
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "WriteKKCData: cannot rename %s to %s\n", temporary.c_str(), path.c_str());
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: WriteKKCData grammar.txt tables.out [wordlist dictionary.out]\n");
    return 2;
  }
  std::vector<uint8_t> source;
  if (!ReadFile(argv[1], source)) {
    std::fprintf(stderr, "WriteKKCData: cannot read %s\n", argv[1]);
    return 1;
  }
  const kkc::CompiledGrammar grammar =
      kkc::CompileGrammar(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()));
  if (!grammar.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], grammar.error.c_str());
    return 1;
  }
  for (const std::string& w : grammar.warnings) std::fprintf(stderr, "%s: warning: %s\n", argv[1], w.c_str());
  if (argc == 5) {
    std::vector<uint8_t> text;
    if (!ReadFile(argv[3], text)) {
      std::fprintf(stderr, "WriteKKCData: cannot read %s\n", argv[3]);
      return 1;
    }
    std::vector<uint16_t> codes;
    for (const JISCode& c : CommittedJISCodes()) codes.push_back(static_cast<uint16_t>(c.row << 8 | c.cell));
    const kkc::WordList list = kkc::ReadWordList(text, grammar.okuriganaClass, kkc::KnownJISCodes(codes));
    unsigned dropped = 0;
    const kkc::DictionaryBuild build = kkc::FitDictionary(list.words, dropped);
    if (!build.error.empty()) {
      std::fprintf(stderr, "%s: %s\n", argv[3], build.error.c_str());
      return 1;
    }
    std::fprintf(stderr,
                 "%s: %u readings, %zu words read, %u readings and %u words left out; %u more words left out to fit, "
                 "%u entries in %u segments\n",
                 argv[3], list.lines, list.words.size(), list.skippedLines, list.skippedWords, dropped, build.entries,
                 build.segments);
    if (!WriteFile(argv[4], build.bytes)) return 1;
  }
  return WriteFile(argv[2], grammar.tables) ? 0 : 1;
}
