/*
 * Lets serial server objects in simulated memory use terminal devices of the host. The first word
 * of a server's block is a line number, through which the routines find the host line with its
 * port and pending bytes. Input is gathered without waiting into the pending buffer, from which
 * Read takes it. A line must be given a name before Open can succeed.
 */
#include "Communications/SerialServers/HostSerialServer.h"

#include <array>
#include <memory>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostSerialPort.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "Underpinnings/ObjectFramework/TestToolCodes.h"

namespace {


// One terminal device of the host and the bytes read from it but not yet
// taken.
struct HostLine {
  std::string name;
  Host::SerialPort port;
  std::string pending;
  bool pulsed = true;
};
// A slot stays empty until its line is first named or used. The line then remains, so closing the
// port does not lose its name.
std::array<std::unique_ptr<HostLine>, kHostSerialLines> gHostLines;

HostLine& LineOf(ArgumentWord server) {
  const uint32_t index = Board::Load32(Locator::Of(RAMReference(uint32_t(server))).BlockPointer()) % kHostSerialLines;
  if (!gHostLines[index]) gHostLines[index] = std::make_unique<HostLine>();
  return *gHostLines[index];
}

void FailWith(RAMReference exception) {
  if (!exception.IsNil()) Fail(exception);
}

// What has arrived, taken into the pending buffer without waiting.
void Gather(HostLine& line) {
  if (!line.port.IsOpen()) return;
  char bytes[256];
  for (;;) {
    const Host::SerialTransfer got = line.port.Read(bytes, sizeof bytes, 0);
    line.pending.append(bytes, got.count);
    // A full buffer may mean that more is waiting, a short one ends the loop: 600 waiting bytes
    // arrive as 256, 256 and 88. Bytes that come with an error are kept before the loop stops.
    if (got.count < sizeof bytes || got.error != 0) return;
  }
}

using native_routine_table::A;
using native_routine_table::W;

// A second Open of the same line fails with iPortIsInUse, also through another server object with
// the same number. Pending bytes are dropped so that a new session does not start with input from
// the last one.
ArgumentWord Open(ArgumentWord server, A, uint32_t) {
  HostLine& line = LineOf(server);
  if (line.port.IsOpen()) FailWith(iPortIsInUse);
  if (line.name.empty() || !line.port.Open(line.name)) FailWith(iCannotOpenPort);
  line.port.SetTimeouts({Host::SerialPort::kNoWait, 0, 0, 0, 0});
  line.pending.clear();
  return 0;
}
ArgumentWord Close(ArgumentWord server, A, uint32_t) {
  HostLine& line = LineOf(server);
  line.port.Close();
  line.pending.clear();
  return 0;
}
ArgumentWord SetBitRate(ArgumentWord server, A a, uint32_t) {
  HostLine& line = LineOf(server);
  // A rate given while the port is closed is not remembered, so the call has to follow Open.
  if (line.port.IsOpen()) {
    Host::SerialLineSettings settings;
    settings.baud = W(a.words[0]);
    // A rate the host's port refuses leaves the line at the rate it had.
    static_cast<void>(line.port.Configure(settings));
  }
  return 0;
}
ArgumentWord SetPulsedMode(ArgumentWord server, A a, uint32_t) {
  LineOf(server).pulsed = a.words[0] != 0;
  return 0;
}
ArgumentWord CountReadPending(ArgumentWord server, A, uint32_t) {
  HostLine& line = LineOf(server);
  // Gathering first makes the count include bytes that have reached the host but were not yet
  // taken over.
  Gather(line);
  return line.pending.size();
}
ArgumentWord Read(ArgumentWord server, A a, uint32_t) {
  HostLine& line = LineOf(server);
  // The port is asked only when the pending bytes do not cover the request. Read does not wait for
  // the rest: a request for 10 with 4 available returns 4, and surplus bytes stay for the next
  // call.
  if (line.pending.size() < W(a.words[1])) Gather(line);
  const size_t count = std::min<size_t>(W(a.words[1]), line.pending.size());
  line.pending.copy(reinterpret_cast<char*>(a.words[0]), count);
  line.pending.erase(0, count);
  return count;
}
ArgumentWord Write(ArgumentWord server, A a, uint32_t) {
  HostLine& line = LineOf(server);
  if (line.port.IsOpen()) line.port.Write(reinterpret_cast<const void*>(a.words[0]), W(a.words[1]));
  return 0;
}
ArgumentWord DiscardPendingData(ArgumentWord server, A, uint32_t) {
  HostLine& line = LineOf(server);
  // Bytes still waiting at the port are gathered first; otherwise they would turn up in the next
  // Read.
  Gather(line);
  line.pending.clear();
  return 0;
}

}  // namespace

// A number out of range is ignored. Renaming a line leaves an open port as it is; the name counts
// at the next Open.
void SetHostSerialLineName(uint32_t index, const std::string& name) {
  if (index >= kHostSerialLines) return;
  if (!gHostLines[index]) gHostLines[index] = std::make_unique<HostLine>();
  gHostLines[index]->name = name;
}

// The server holds nothing but its line number, so servers made with the same number share one
// port and one pending buffer.
RAMReference NewHostSerialServer(uint32_t index) {
  const RAMReference server = Object_NewTransient(kHostSerialServerClass, 0);
  Board::Store32(Locator::Of(server).BlockPointer(), index);
  return server;
}

void CloseHostSerialLines() {
  for (std::unique_ptr<HostLine>& line : gHostLines)
    if (line) {
      line->port.Close();
      line->pending.clear();
    }
}

namespace {

struct Method {
  uint32_t number;
  NativeRoutine routine;
};
// An entry's position gives its code word in both functions below: Write, at index 2, has
// kHostSerialServerFirst + 2 in its method entry and in the code table.
constexpr Method kMethods[] = {
    {kDiscardPendingDataOperation.Value(), &DiscardPendingData},
    {kStreamReadOperation.Value(), &Read},
    {kStreamWriteOperation.Value(), &Write},
    {kCountReadPendingOperation.Value(), &CountReadPending},
    {serial_services::kSetBitRateOperation.Value(), &SetBitRate},
    {serial_services::kSetPulsedModeOperation.Value(), &SetPulsedMode},
    {serial_services::kOpenSerialPortOperation.Value(), &Open},
    {serial_services::kCloseSerialPortOperation.Value(), &Close},
};

}  // namespace

// The entries name code words only, so calls through them need InstallHostSerialServerRoutines to
// have registered the routines.
std::vector<MethodEntry> HostSerialServerOperations() {
  std::vector<MethodEntry> entries;
  for (uint32_t i = 0; i < std::size(kMethods); ++i)
    entries.push_back(MethodEntry::Make(kNativeMethodKind, kMethods[i].number, test_tool_codes::kHostSerialServerFirst + i));
  return entries;
}

void InstallHostSerialServerRoutines() {
  for (uint32_t i = 0; i < std::size(kMethods); ++i)
    NativeCodeTable::RegisterSystemRoutine(test_tool_codes::kHostSerialServerFirst + i, kMethods[i].routine);
}
