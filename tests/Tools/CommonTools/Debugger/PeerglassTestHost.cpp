/*
 * Plays the debugger for the library under test: static callbacks reach the live host through the
 * current pointer and answer from its maps and byte windows. Symbol and expression requests are
 * logged before the lookup, so requests that fail are recorded too. Evaluate, Read, Write and
 * Register return 0 when they succeed and 1 when they do not. A host must exist before a callback
 * that uses its state runs, and must stay alive as long as such calls can come.
 */
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

PeerglassTestHost* PeerglassTestHost::current = nullptr;

PeerglassTestHost::PeerglassTestHost() { current = this; }

// Of two overlapping hosts the newer one is current, so destroying the older one must leave the
// pointer alone.
PeerglassTestHost::~PeerglassTestHost() {
  if (current == this) current = nullptr;
}

// Merges into what the host already holds: an equal key is replaced, other entries stay.
void PeerglassTestHost::Serve(const PeerglassHeapImage& image) {
  for (const auto& [start, bytes] : image.windows) addWindow(start, bytes);
  for (const auto& [name, value] : image.symbols) symbols[name] = value;
  for (const auto& [name, value] : image.expressions) expressions[name] = value;
}

bool PeerglassTestHost::ServeLayoutTable(const std::string& path) {
  std::ifstream table(path);
  if (!table) return false;
  std::string expression;
  // Pairs are split at white space, so an expression holds no blanks, and the value is read as
  // decimal.
  PeerglassUint32 value = 0;
  while (table >> expression >> value) expressions[expression] = value;
  return true;
}

PeerglassCallbacks PeerglassTestHost::callbacks() const {
  return {SymbolAddress, SymbolName, Evaluate, Read, Write, Register, nullptr, Print, Error, StopPoll};
}

std::vector<uint8_t>* PeerglassTestHost::windowFor(PeerglassAddress address, PeerglassUint32 length,
                                                   PeerglassUint32* offset) {
  // The first window past the address is found, then the one before it is the only candidate. With
  // windows at 0x1000 and 0x2000, address 0x1FF0 lands on 0x2000 and steps back to 0x1000.
  auto after = windows.upper_bound(address);
  if (after == windows.begin()) return nullptr;
  auto window = std::prev(after);
  uint64_t start = address - window->first;
  // The whole range must lie in one window: 16 bytes at 0x1000 serve 4 bytes at 0x100C (12 + 4 =
  // 16) but not at 0x100D.
  if (start + length > window->second.size()) return nullptr;
  *offset = static_cast<PeerglassUint32>(start);
  return &window->second;
}

uint8_t PeerglassTestHost::byteAt(PeerglassAddress address) const {
  PeerglassUint32 offset = 0;
  auto* window = const_cast<PeerglassTestHost*>(this)->windowFor(address, 1, &offset);
  if (!window) throw std::out_of_range("no window at the address");
  return (*window)[offset];
}

PeerglassAddress PeerglassTestHost::SymbolAddress(const char* name) {
  current->symbolsAsked.emplace_back(name);
  auto found = current->symbols.find(name);
  // An unknown symbol is answered with 0, which tests use as "no such label".
  return found == current->symbols.end() ? 0 : found->second;
}

const char* PeerglassTestHost::SymbolName(PeerglassAddress) { return nullptr; }

int PeerglassTestHost::Evaluate(const char* expression, PeerglassUint32* value) {
  current->evaluated.emplace_back(expression);
  auto found = current->expressions.find(expression);
  if (found == current->expressions.end()) return 1;
  *value = found->second;
  return 0;
}

int PeerglassTestHost::Read(PeerglassAddress address, void* buffer, PeerglassUint32 length) {
  PeerglassUint32 offset = 0;
  std::vector<uint8_t>* window = current->windowFor(address, length, &offset);
  if (!window) return 1;
  std::memcpy(buffer, window->data() + offset, length);
  return 0;
}

int PeerglassTestHost::Write(PeerglassAddress address, const void* buffer, PeerglassUint32 length) {
  PeerglassUint32 offset = 0;
  std::vector<uint8_t>* window = current->windowFor(address, length, &offset);
  if (!window || current->failWrites) return 1;
  std::memcpy(window->data() + offset, buffer, length);
  return 0;
}

int PeerglassTestHost::Register(int number, PeerglassUint32* value) {
  auto found = current->registers.find(number);
  if (found == current->registers.end()) return 1;
  *value = found->second;
  return 0;
}

namespace {
int AppendFormatted(std::string& to, const char* format, va_list arguments) {
  char text[1024];
  // The recorded text is cut at 1023 characters, while the returned count is that of the full
  // text.
  int count = std::vsnprintf(text, sizeof text, format, arguments);
  to += text;
  return count;
}
}  // namespace

int PeerglassTestHost::Print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int count = AppendFormatted(current->printed, format, arguments);
  va_end(arguments);
  ++current->printCalls;
  return count;
}

int PeerglassTestHost::Error(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int count = AppendFormatted(current->errors, format, arguments);
  va_end(arguments);
  return count;
}

unsigned char PeerglassTestHost::StopPoll() { return current->stopAnswer ? 1 : 0; }
