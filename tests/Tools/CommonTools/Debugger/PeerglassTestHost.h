// A debugger host for the tests: the ten callbacks over byte windows at
// chosen target addresses, a symbol table, a table of layout and size
// expressions, register values and a stop poll. The callbacks are plain
// functions, so one host at a time is the current one; each records what
// the library asked of it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/PeerglassCallbacks.h"
#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"

class PeerglassTestHost {
 public:
  PeerglassTestHost();
  ~PeerglassTestHost();
  PeerglassTestHost(const PeerglassTestHost&) = delete;
  PeerglassTestHost& operator=(const PeerglassTestHost&) = delete;

  void addWindow(PeerglassAddress start, std::vector<uint8_t> bytes) { windows[start] = std::move(bytes); }
  // The window byte at a target address (the address must be in a window).
  uint8_t byteAt(PeerglassAddress address) const;

  // Serves a heap image: its windows, symbols and expressions.
  void Serve(const PeerglassHeapImage& image);
  // Adds the expressions of a layout table ("expression value" a line):
  // false when it cannot be read.
  bool ServeLayoutTable(const std::string& path);

  // All ten callbacks of this host.
  PeerglassCallbacks callbacks() const;

  std::map<std::string, PeerglassAddress> symbols;
  std::map<std::string, PeerglassUint32> expressions;
  std::map<int, PeerglassUint32> registers;
  bool failWrites = false;
  bool stopAnswer = false;

  // What the library asked.
  std::vector<std::string> symbolsAsked;
  std::vector<std::string> evaluated;
  std::string printed;
  // The print method's calls.
  int printCalls = 0;
  std::string errors;

 private:
  static PeerglassTestHost* current;
  static PeerglassAddress SymbolAddress(const char* name);
  static const char* SymbolName(PeerglassAddress address);
  static int Evaluate(const char* expression, PeerglassUint32* value);
  static int Read(PeerglassAddress address, void* buffer, PeerglassUint32 length);
  static int Write(PeerglassAddress address, const void* buffer, PeerglassUint32 length);
  static int Register(int number, PeerglassUint32* value);
  static int Print(const char* format, ...);
  static int Error(const char* format, ...);
  static unsigned char StopPoll();

  // The window holding [address, address + length), or null.
  std::vector<uint8_t>* windowFor(PeerglassAddress address, PeerglassUint32 length, PeerglassUint32* offset);

  std::map<PeerglassAddress, std::vector<uint8_t>> windows;
};
