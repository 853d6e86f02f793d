// The simulator's host-side settings and the debug log's switches.
//
// The settings (development mode, the RAM-size flag, the modem-enabled
// flag) and the 35 logging switches live in host variables while the
// program runs; SaveSettings writes them to the registry key
// "Software\Halvard\Simulator\Debugging" of the current user as the program
// ends, and LoadSettings reads them back once at the next start (a value
// that is missing keeps the current setting).
//
// The switches are one byte each, looked up by name. They sit in a host
// area of their own until the IDE link's shared block takes them; placing
// them anywhere else takes an area of exactly 35 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Host/HostRegistry.h"

inline constexpr uint32_t kLoggingSwitchCount = 35;
// The switches whose index code asks for by number.
inline constexpr uint32_t kLogActorTimingsSwitch = 33;
inline constexpr uint32_t kLogScreenUpdateTimingsSwitch = 34;

inline constexpr const char* kSimulatorSettingsKey = "HKEY_CURRENT_USER\\Software\\Halvard\\Simulator\\Debugging";

// The switch names, by index.
const char* LoggingSwitchName(uint32_t index);
uint32_t LoggingSwitchCount();

// Makes `area` (exactly kLoggingSwitchCount bytes, a failed check
// otherwise) the switch array, all zero; placing them where they are
// already changes nothing (the settings read at start stay). Without an
// area the switches get the host's own.
void PlaceLoggingSwitches(uint8_t* area = nullptr, size_t size = kLoggingSwitchCount);
// Found: the name is one of the table's (exact, case-sensitive).
bool SetLogSwitchByName(const std::string& name, uint8_t value);
uint8_t GetLogSwitchByName(const std::string& name);
uint8_t LogSwitch(uint32_t index);
// A Log menu command: flips the named switch; answers the new value.
uint8_t FlipLogSwitch(uint32_t command, const std::string& name);
// The switch a Log menu command flips, by its name ("logCommunications"
// names none of the table, so that its command changes nothing); null for
// a command that is not one of them.
const char* LogCommandSwitch(uint32_t command);
inline constexpr uint32_t kRamSizeCommand = 32915;

struct SimulatorSettings {
  bool developmentMode = false;
  bool developmentTools = false;
  bool ramSizeFlag = true;  // set: 4 MB, clear: 2 MB
  bool modemEnabled = false;
};
SimulatorSettings& Settings();
// The start values, with the switches all 0.
void ResetSettings();
void SetDevelopmentTools(bool on);
void FlipRamSizeFlag();
bool RamSizeFlag();

// Registry failures are ignored: a value that cannot be written is not saved.
void SaveSettings(Host::Registry& registry);
void SaveNetworkConnection(Host::Registry& registry);
// Once per run, only when the key exists.
void LoadSettings(const Host::Registry& registry);
