// An object output that keeps what the linker hands it: the symbols it
// defines and the relocations it asks for, in order.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"

// Takes the place of a real object file at the linker's output end. The base gets null and 0, the
// reading and segment calls do nothing, and both symbol walks end at once with null. Just
// defineSymbol and addRelocation leave a trace, appending to two public vectors that a test
// compares once the linker has run.
class RecordingObjectFile : public NativeObjectFile {
 public:
  struct Symbol {
    std::string name;
    uint32_t value, size;
    bool operator==(const Symbol&) const = default;
  };

  RecordingObjectFile() : NativeObjectFile(nullptr, 0, "recorded.o") {}
  void read() override {}
  void beginUndefinedSymbols() override {}
  const char* nextUndefinedSymbol() override { return nullptr; }
  void beginCodeSymbols() override {}
  const char* nextCodeSymbol(uint32_t*) override { return nullptr; }
  void beginWriting() override {}
  void beginSegment() override {}
  void setSegmentAlignment(uint32_t) override {}
  void beginGlobals() override {}
  void endWriting() override {}
  // The name is copied into a std::string, so it must not be null. The last argument is dropped:
  // definitions that differ only there record alike.
  void defineSymbol(const char* name, uint32_t value, uint32_t size, uint8_t) override {
    symbols.push_back({name, value, size});
  }
  void addRelocation(const char* name, uint32_t offset, uint8_t kind) override {
    relocations.emplace_back(name, offset, kind);
  }
  void writeGlobals(const uint8_t*, uint32_t) override {}
  void writeSegment(const uint8_t*, uint32_t) override {}

  std::vector<Symbol> symbols;
  std::vector<std::tuple<std::string, uint32_t, uint8_t>> relocations;
};

// Lets gtest print a failed comparison readably: {"f", 16, 4} shows as f@16+4.
inline std::ostream& operator<<(std::ostream& out, const RecordingObjectFile::Symbol& symbol) {
  return out << symbol.name << "@" << symbol.value << "+" << symbol.size;
}
