#include "Communications/SerialServers/SerialServerWindows.h"

#include <algorithm>
#include <array>
#include <memory>

#include "Communications/SerialServers/SerialServer.h"
#include "Communications/SerialServers/SerialServersCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostSerialPort.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

namespace {

namespace f = serial_server_fields;

// One terminal device of the host and the bytes read from it but not yet
// taken.
struct HostLine {
  std::string name;
  Host::SerialPort port;
  std::string pending;
  bool pulsed = true;
};
std::array<std::unique_ptr<HostLine>, kHostSerialLines> gHostLines;

HostLine& Line(uint32_t index) {
  index = index == 0 ? 0 : 1;
  if (!gHostLines[index]) gHostLines[index] = std::make_unique<HostLine>();
  return *gHostLines[index];
}
HostLine& LineOf(RAMReference server) { return Line(SerialField(server, f::kPortIndex)); }

// What has arrived, taken into the pending buffer without waiting.
void Gather(HostLine& line) {
  if (!line.port.IsOpen()) return;
  char bytes[256];
  for (;;) {
    const Host::SerialTransfer got = line.port.Read(bytes, sizeof bytes, 0);
    line.pending.append(bytes, got.count);
    if (got.count < sizeof bytes || got.error != 0) return;
  }
}

void FailIfAborted(RAMReference self) {
  if (SerialServer_Aborted(self)) Fail(iServerAborted);
}

uint32_t RecordedRate(RAMReference self) { return uint32_t(ObjectMethod(self.Value(), operation_ReadRate)); }

// The host line's settings for a rate and the server's character format and
// flow control.
Host::SerialLineSettings LineSettings(RAMReference self, uint32_t rate) {
  Host::SerialLineSettings settings = HostSerialLineSettings(SerialField(self, f::kSerialDataFormat),
                                                             SerialField(self, f::kFlowControl));
  settings.baud = rate;
  return settings;
}

// The line set up again from the server's settings; a server that has no
// rate yet keeps the line's own. Whether the host took the settings.
bool Reconfigure(RAMReference self, uint32_t rate) {
  HostLine& line = LineOf(self);
  if (!line.port.IsOpen() || rate == 0) return true;
  return bool(line.port.Configure(LineSettings(self, rate)));
}

bool InitHardware(RAMReference self) {
  HostLine& line = LineOf(self);
  if (line.port.IsOpen()) Fail(iPortIsInUse);
  if (line.name.empty() || !line.port.Open(line.name)) Fail(iCannotOpenPort);
  line.port.SetTimeouts({Host::SerialPort::kNoWait, 0, 0, 0, 0});
  line.pending.clear();
  Reconfigure(self, RecordedRate(self));
  return true;
}

void ReleaseHardware(RAMReference self) {
  HostLine& line = LineOf(self);
  line.port.Close();
  line.pending.clear();
}

uint32_t CountReadPending(RAMReference self) {
  FailIfAborted(self);
  HostLine& line = LineOf(self);
  Gather(line);
  // The count is a 16-bit answer: a fuller buffer reports the most it can
  // rather than its count's low half (which could be 0 with bytes there).
  return uint32_t(std::min<size_t>(line.pending.size(), 0xFFFF));
}

// Fills the caller's buffer with `count` bytes: what the line has, then
// more as it comes, the other actors running while it lacks bytes.
uint32_t Read(RAMReference self, uint8_t* buffer, uint32_t count) {
  FailIfAborted(self);
  uint32_t done = 0;
  while (done < count) {
    HostLine& line = LineOf(self);
    if (line.pending.size() < count - done) Gather(line);
    const size_t n = std::min<size_t>(count - done, line.pending.size());
    line.pending.copy(reinterpret_cast<char*>(buffer + done), n);
    line.pending.erase(0, n);
    done += uint32_t(n);
    if (done == count) break;
    RunNext();
    FailIfAborted(self);
  }
  return done;
}

void Write(RAMReference self, const uint8_t* bytes, uint32_t count) {
  FailIfAborted(self);
  if (count == 0) return;
  HostLine& line = LineOf(self);
  if (line.port.IsOpen()) line.port.Write(bytes, count);
}

void DiscardPendingData(RAMReference self) {
  HostLine& line = LineOf(self);
  Gather(line);
  line.pending.clear();
}

void SetBitRate(RAMReference self, uint32_t rate) {
  // A rate the host's port refuses leaves the line at the rate it had.
  if (!Reconfigure(self, rate)) return;
  ObjectMethod(self.Value(), operation_SetReadRate, Arguments(rate));
  ObjectMethod(self.Value(), operation_SetWriteRate, Arguments(rate));
}

uint32_t BitRate(RAMReference self) { return RecordedRate(self); }

// The format and the flow control are recorded whether or not the host's
// line takes them.
void SetSerialDataFormat(RAMReference self, uint32_t format) {
  SetSerialField(self, f::kSerialDataFormat, format);
  Reconfigure(self, RecordedRate(self));
}

void SetFlowControl(RAMReference self, uint32_t flowControl) {
  SetSerialField(self, f::kFlowControl, flowControl);
  Reconfigure(self, RecordedRate(self));
}

// The break's length is a 16-bit count of milliseconds.
void SendBreak(RAMReference self, uint32_t milliseconds) {
  HostLine& line = LineOf(self);
  if (!line.port.IsOpen()) return;
  if (!line.port.SetBreak()) return;
  DelayMilliseconds(milliseconds & 0xFFFF);
  (void)line.port.ClearBreak();
}

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InitHardware(Ref(s)) ? 1 : 0; },
     "SerialServerWindows_InitHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ReleaseHardware(Ref(s));
       return 0;
     },
     "SerialServerWindows_ReleaseHardware"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Read(Ref(s), reinterpret_cast<uint8_t*>(a.words[0]), W(a.words[1]));
     },
     "SerialServerWindows_Read"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Write(Ref(s), reinterpret_cast<const uint8_t*>(a.words[0]), W(a.words[1]));
       return 0;
     },
     "SerialServerWindows_Write"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CountReadPending(Ref(s)); },
     "SerialServerWindows_CountReadPending"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BitRate(Ref(s)); }, "SerialServerWindows_BitRate"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetBitRate(Ref(s), W(a.words[0]));
       return 0;
     },
     "SerialServerWindows_SetBitRate"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DiscardPendingData(Ref(s));
       return 0;
     },
     "SerialServerWindows_DiscardPendingData"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LineOf(Ref(s)).pulsed = (a.words[0] & 0xFF) != 0;
       return 0;
     },
     "SerialServerWindows_SetPulsedMode"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetSerialDataFormat(Ref(s), W(a.words[0]));
       return 0;
     },
     "SerialServerWindows_SetSerialDataFormat"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetFlowControl(Ref(s), W(a.words[0]));
       return 0;
     },
     "SerialServerWindows_SetFlowControl"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SendBreak(Ref(s), W(a.words[0]));
       return 0;
     },
     "SerialServerWindows_SendBreak"},
};

}  // namespace

Host::SerialLineSettings HostSerialLineSettings(uint32_t format, uint32_t flowControl) {
  Host::SerialLineSettings settings;
  // The widest of the data-bit flags wins.
  settings.dataBits = (format & 0x08) != 0 ? 8 : (format & 0x04) != 0 ? 7 : (format & 0x02) != 0 ? 6 : 8;
  settings.parity = (format & 0x10) != 0 ? 'N' : (format & 0x40) != 0 ? 'O' : (format & 0x20) != 0 ? 'E' : 'N';
  // A terminal line has no 1.5 stop bits: the nearest it has is 2.
  settings.stopTenths = (format & 0xC00) != 0 ? 20 : 10;
  settings.softwareFlowControl = (flowControl & kSerialXonXoff) != 0;
  return settings;
}

void SetHostSerialLineName(uint32_t index, const std::string& name) {
  if (index >= kHostSerialLines) return;
  Line(index).name = name;
}

RAMReference NewHostSerialServer(uint32_t index) {
  const RAMReference server = Object_NewTransient(kSerialServerWindowsClass, 0);
  SetSerialField(server, f::kPortIndex, index);
  SetSerialField(server, f::kDefaultInputBufferSize, kHostSerialDefaultBufferSize);
  return server;
}

void CloseHostSerialLines() {
  for (std::unique_ptr<HostLine>& line : gHostLines)
    if (line) {
      line->port.Close();
      line->pending.clear();
    }
}

void InstallSerialServerWindowsRoutines() {
  InstallNamedRoutines(kRoutines, serial_server_code_words::kSerialServerWindowsFirst);
}
