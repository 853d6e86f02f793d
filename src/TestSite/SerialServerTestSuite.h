// SerialServerTestSuite: the tests of serial port B (port number 1),
// loopback and write at 2400, 9600, 19200, 38400 and 115200 bits per
// second. Each test hands its parameters to the serial test routine, which
// has no body, so the ports stay untouched.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "SerialServerTestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSerialServerTestSuiteClass = SerialServerTestSuite_;  // provisional

struct SerialTestParameters {
  uint32_t port;
  uint32_t bitsPerSecond;
  bool loopback;
};

// Test n's parameters: tests 1 to 5 loop back, 6 to 10 write; any other
// number port 0 at 9600 without loopback.
SerialTestParameters SerialTestParametersOf(uint32_t number);
// The name of test n (1 to 10), or empty.
std::u16string SerialTestName(uint32_t number);
// The serial test routine (port, speed, loopback, flag): does nothing.
void SerialTest(uint32_t port, uint32_t bitsPerSecond, bool loopback, bool flag);

void InstallSerialServerTestSuiteRoutines();
