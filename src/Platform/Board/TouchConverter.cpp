/*
 * Keeps one process-wide converter state that callers fill and the chip's conversions drain.
 * Scripted readings leave from the front of a queue, and an empty queue yields a pen-up reading
 * that depends on the vendor set at that moment. Scripting readings and raising the pen-down edge
 * are independent: neither triggers the other.
 */
#include "Platform/Board/TouchConverter.h"

#include <deque>

#include "Platform/Board/SerialInterfaceBus.h"

namespace Board {

namespace {

struct Converter {
  uint32_t revision = 0;
  uint32_t vendor = 0;
  uint32_t requests = 0;
  bool optionButton = false;
  std::deque<TouchReading> script;
};

Converter gConverter;

Converter& TheConverter() { return gConverter; }

}  // namespace

void SetTouchChipRevision(uint32_t revision) { TheConverter().revision = revision; }
uint32_t TouchChipRevision() { return TheConverter().revision; }
void SetTouchVendor(uint32_t vendor) { TheConverter().vendor = vendor; }
uint32_t TouchVendor() { return TheConverter().vendor; }

void RaisePenDown() {
  RaiseIoControllerEdge(kIoControllerTouchPin, true);
  RaiseIoControllerEdge(kIoControllerTouchPin, false);
}

TouchReading NextTouchReading() {
  Converter& c = TheConverter();
  // Counted before the script is looked at, so a pen-up answer counts as a request too.
  ++c.requests;
  if (c.script.empty()) return PenUpReading();
  const TouchReading next = c.script.front();
  c.script.pop_front();
  return next;
}

uint32_t TouchReadingsRequested() { return TheConverter().requests; }

void ScriptTouchReadings(const std::vector<TouchReading>& readings) {
  TheConverter().script.insert(TheConverter().script.end(), readings.begin(), readings.end());
}
size_t ScriptedTouchReadingsLeft() { return TheConverter().script.size(); }

TouchReading TouchReadingAt(uint16_t x, uint16_t y, uint16_t pressure) {
  return {pressure, pressure, x, y, pressure, pressure};
}

TouchReading PenUpReading() {
  // Only the pressures depend on the vendor; x and y stay 0.
  const uint16_t none = TheConverter().vendor == 2 ? 0xFFFF : 0;
  return TouchReadingAt(0, 0, none);
}


void SetHardwareOptionButton(bool down) { TheConverter().optionButton = down; }
bool HardwareOptionButton() { return TheConverter().optionButton; }

// A fresh value also sets the request count back to 0.
void ResetTouchConverter() { TheConverter() = Converter{}; }

}  // namespace Board
