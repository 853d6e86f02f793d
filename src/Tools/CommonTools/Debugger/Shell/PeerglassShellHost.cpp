#include "Tools/CommonTools/Debugger/Shell/PeerglassShellHost.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

const PeerglassHeapImage* served = nullptr;
std::map<std::string, uint32_t> expressions;
volatile std::sig_atomic_t stopRequested = 0;
int errors = 0;

void RequestStop(int) { stopRequested = 1; }

// The window holding [address, address + length), or null.
const std::vector<uint8_t>* WindowFor(PeerglassAddress address, PeerglassUint32 length, PeerglassUint32* offset) {
  auto after = served->windows.upper_bound(address);
  if (after == served->windows.begin()) return nullptr;
  auto window = std::prev(after);
  uint64_t start = static_cast<uint64_t>(address) - window->first;
  if (start + length > window->second.size()) return nullptr;
  *offset = static_cast<PeerglassUint32>(start);
  return &window->second;
}

PeerglassAddress SymbolAddress(const char* name) {
  auto found = served->symbols.find(name);
  return found == served->symbols.end() ? 0 : found->second;
}

const char* SymbolName(PeerglassAddress) { return nullptr; }

int Evaluate(const char* expression, PeerglassUint32* value) {
  auto found = expressions.find(expression);
  if (found == expressions.end()) return 1;
  *value = found->second;
  return 0;
}

int Read(PeerglassAddress address, void* buffer, PeerglassUint32 length) {
  PeerglassUint32 offset = 0;
  const std::vector<uint8_t>* window = WindowFor(address, length, &offset);
  if (!window) return 1;
  std::memcpy(buffer, window->data() + offset, length);
  return 0;
}

// The image is the shell's own copy: writes change it for later commands.
int Write(PeerglassAddress address, const void* buffer, PeerglassUint32 length) {
  PeerglassUint32 offset = 0;
  auto* window = const_cast<std::vector<uint8_t>*>(WindowFor(address, length, &offset));
  if (!window) return 1;
  std::memcpy(window->data() + offset, buffer, length);
  return 0;
}

int Register(int, PeerglassUint32*) { return 1; }

int Print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int count = std::vprintf(format, arguments);
  va_end(arguments);
  return count;
}

int Error(const char* format, ...) {
  ++errors;
  va_list arguments;
  va_start(arguments, format);
  int count = std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fflush(stderr);
  return count;
}

unsigned char StopPoll() { return stopRequested ? 1 : 0; }

}  // namespace

namespace PeerglassShellHost {

bool Serve(const PeerglassHeapImage& image, const std::string& layoutTable, std::string& error) {
  served = &image;
  expressions = image.expressions;
  if (!layoutTable.empty()) {
    std::ifstream table(layoutTable);
    if (!table) {
      error = "cannot read " + layoutTable;
      return false;
    }
    std::string expression;
    uint32_t value = 0;
    while (table >> expression >> value) expressions[expression] = value;
  }
  std::signal(SIGINT, RequestStop);
  return true;
}

PeerglassTarget* MakeTarget() {
  return PeerglassTargetConstruct(served->bigEndian ? 1 : 2, SymbolAddress, SymbolName, Evaluate, Read, Write,
                                  Register, nullptr, Print, Error, StopPoll);
}

int ErrorCount() { return errors; }

void ClearStop() { stopRequested = 0; }

}  // namespace PeerglassShellHost
