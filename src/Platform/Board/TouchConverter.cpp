#include "Platform/Board/TouchConverter.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialInterfaceBus.h"

#include <deque>

namespace Board {

namespace {

struct Converter {
  uint32_t revision = 0;
  uint32_t vendor = 0;
  bool enabled = false;
  bool penDownEnabled = false;
  bool penDownLatched = false;
  bool readingLatched = false;
  TouchReading reading{};
  uint32_t requests = 0;
  bool optionButton = false;
  uint32_t fadeHandlerRuns = 0;
  std::deque<TouchReading> script;
};

Converter gConverter;

Converter& TheConverter() { return gConverter; }

}  // namespace

void SetTouchChipRevision(uint32_t revision) { TheConverter().revision = revision; }
uint32_t TouchChipRevision() { return TheConverter().revision; }
void SetTouchVendor(uint32_t vendor) { TheConverter().vendor = vendor; }
uint32_t TouchVendor() { return TheConverter().vendor; }

void SetTouchConverterEnabled(bool enabled) { TheConverter().enabled = enabled; }
bool TouchConverterEnabled() { return TheConverter().enabled; }

void SetPenDownInterruptEnabled(bool enabled) { TheConverter().penDownEnabled = enabled; }
bool PenDownInterruptEnabled() { return TheConverter().penDownEnabled; }

void RaisePenDown() {
  // The pen touching the plates is an edge of the I/O chip's pin 12.
  RaiseIoControllerEdge(kIoControllerTouchPin, true);
  RaiseIoControllerEdge(kIoControllerTouchPin, false);
  if (!TheConverter().penDownEnabled) return;
  TheConverter().penDownLatched = true;
  LatchInterrupt(kInterrupt1Register, kTouchRequestBit);
}

bool TakePenDown() {
  const bool latched = TheConverter().penDownLatched;
  TheConverter().penDownLatched = false;
  return latched;
}

TouchReading NextTouchReading() {
  Converter& c = TheConverter();
  ++c.requests;
  if (c.script.empty()) return PenUpReading();
  const TouchReading next = c.script.front();
  c.script.pop_front();
  return next;
}

void RequestTouchReading() {
  Converter& c = TheConverter();
  if (!c.enabled) return;
  c.reading = NextTouchReading();
  c.readingLatched = true;
  LatchInterrupt(kInterrupt1Register, kTouchRequestBit);
}

bool TakeTouchReadingCompletion() {
  const bool latched = TheConverter().readingLatched;
  TheConverter().readingLatched = false;
  return latched;
}

TouchReading CompletedTouchReading() { return TheConverter().reading; }

uint32_t TouchReadingsRequested() { return TheConverter().requests; }

bool TouchInterruptPending() { return TheConverter().penDownLatched || TheConverter().readingLatched; }

void ScriptTouchReadings(const std::vector<TouchReading>& readings) {
  TheConverter().script.insert(TheConverter().script.end(), readings.begin(), readings.end());
}
size_t ScriptedTouchReadingsLeft() { return TheConverter().script.size(); }

TouchReading TouchReadingAt(uint16_t x, uint16_t y, uint16_t pressure) {
  return {pressure, pressure, x, y, pressure, pressure};
}

TouchReading PenUpReading() {
  const uint16_t none = TheConverter().vendor == 2 ? 0xFFFF : 0;
  return TouchReadingAt(0, 0, none);
}

void RunTouchFadeHandler() { ++TheConverter().fadeHandlerRuns; }
uint32_t TouchFadeHandlerRuns() { return TheConverter().fadeHandlerRuns; }

void SetHardwareOptionButton(bool down) { TheConverter().optionButton = down; }
bool HardwareOptionButton() { return TheConverter().optionButton; }

void ResetTouchConverter() { TheConverter() = Converter{}; }

}  // namespace Board
