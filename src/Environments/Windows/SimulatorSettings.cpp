#include "Environments/Windows/SimulatorSettings.h"

#include <array>
#include <cstring>
#include <string_view>

#include "Underpinnings/Debugging/DebugLog.h"

namespace {

constexpr std::array<const char*, kLoggingSwitchCount> kSwitchNames = {
    "logEncodings",      "logEncodingDetails",     "logCommunicationsDetails", "logGarbageCollection",
    "logRedraws",        "logMoving",              "logMemory",                "logPacking",
    "logTextFormatting", "viewCacheDebug",         "unusedDebugSwitchA",       "inheritedDebug",
    "logCRCs",           "unusedDebugSwitchB",     "logIdle",                  "logSearch",
    "requireCardFormAlignment", "logScreenCaptures", "logCopyEngine",          "omitSlowValidate",
    "logTimedEvents",    "logPrinting",            "saveIncomingEncodingsToFile", "saveOutgoingEncodingsToFile",
    "showDirtyBoxes",    "stopOnDirtyBox",         "logActors",                "logSemaphores",
    "logScheduler",      "logSecurity",            "logSemaphoreDetails",      "logCurrentActors",
    "logUncaughtExceptions", "logActorTimings",    "logScreenUpdateTimings"};

// The layout the IDE link shares: one byte per switch.
struct BenchhandDebugSwitches {
  uint8_t switches[kLoggingSwitchCount];
};

// Host state: the switches and settings outlive a restart of the device.
std::array<uint8_t, kLoggingSwitchCount> gHostSwitches{};
uint8_t* gSwitches = nullptr;
uint32_t gSwitchCount = 0;
SimulatorSettings gSettings;

constexpr const char* kLoggingSwitchesValue = "LoggingSwitches";
constexpr const char* kRamAtBootValue = "2MegAtBoot";
constexpr const char* kDebugModeValue = "DebugMode";
constexpr const char* kNetworkConnectionValue = "NetworkConnection";

int SwitchIndex(const std::string& name) {
  for (uint32_t i = 0; i < kSwitchNames.size(); ++i)
    if (name == kSwitchNames[i]) return int(i);
  return -1;
}

void EnsurePlaced() {
  if (!gSwitches) PlaceLoggingSwitches();
}

void SetNumber(Host::Registry& registry, const char* name, uint32_t value) {
  if (!registry.CreateKey(kSimulatorSettingsKey, "")) return;
  const std::string bytes = Host::RegistryNumberBytes(value);
  // A setting that cannot be written keeps its default at the next start.
  static_cast<void>(registry.SetValue(kSimulatorSettingsKey, name, Host::kRegistryNumber, bytes.data(), bytes.size()));
}

std::optional<uint32_t> Number(const Host::Registry& registry, const char* name) {
  // A registry that cannot be read leaves the setting at its default.
  auto value = registry.QueryValue(kSimulatorSettingsKey, name);
  if (!value || !value.value()) return std::nullopt;
  return Host::RegistryNumber(value.value()->data);
}

}  // namespace

const char* LoggingSwitchName(uint32_t index) { return index < kSwitchNames.size() ? kSwitchNames[index] : ""; }
uint32_t LoggingSwitchCount() { return kLoggingSwitchCount; }

void PlaceLoggingSwitches(uint8_t* area, size_t size) {
  if (!area) area = gHostSwitches.data();
  else if (size != sizeof(BenchhandDebugSwitches)) {
    TAVEL_CHECK(size == sizeof(BenchhandDebugSwitches));
    return;
  }
  if (area == gSwitches) return;  // once per run: placed already
  gSwitches = area;
  gSwitchCount = kLoggingSwitchCount;
  std::memset(gSwitches, 0, kLoggingSwitchCount);
  UseDebugSwitches(gSwitches, kLoggingSwitchCount);
}

bool SetLogSwitchByName(const std::string& name, uint8_t value) {
  EnsurePlaced();
  const int index = SwitchIndex(name);
  if (index < 0) return false;
  gSwitches[index] = value;
  return true;
}

uint8_t GetLogSwitchByName(const std::string& name) {
  const int index = SwitchIndex(name);
  return index < 0 ? 0 : LogSwitch(uint32_t(index));
}

uint8_t LogSwitch(uint32_t index) {
  if (!gSwitches || index >= gSwitchCount) return 0;
  return gSwitches[index];
}

uint8_t FlipLogSwitch(uint32_t, const std::string& name) {
  const uint8_t value = GetLogSwitchByName(name) ? 0 : 1;
  SetLogSwitchByName(name, value);
  return GetLogSwitchByName(name);
}

const char* LogCommandSwitch(uint32_t command) {
  struct LogCommand {
    uint32_t command;
    const char* name;
  };
  static constexpr LogCommand kLogCommands[] = {
      {32806, "logEncodings"},          {32807, "logEncodingDetails"},   {32808, "logCommunications"},
      {32809, "logCommunicationsDetails"}, {32810, "logGarbageCollection"}, {32811, "logRedraws"},
      {32812, "logMemory"},             {32813, "logPacking"},           {32814, "logTextFormatting"},
      {32815, "logIdle"},               {32816, "logSearch"},            {32817, "logCRCs"},
      {32818, "logMoving"},             {32824, "logScreenCaptures"},    {32825, "logCopyEngine"},
      {32829, "logScheduler"},          {32830, "logActors"},            {32831, "logSemaphores"},
      {32832, "logSecurity"},           {32872, "logSemaphoreDetails"},  {32873, "logCurrentActors"},
      {32874, "logUncaughtExceptions"}, {32875, "logActorTimings"},      {32877, "logScreenUpdateTimings"}};
  for (const LogCommand& entry : kLogCommands)
    if (entry.command == command) return entry.name;
  return nullptr;
}

SimulatorSettings& Settings() { return gSettings; }

void ResetSettings() {
  gSettings = SimulatorSettings{};
  gSwitches = nullptr;
  gSwitchCount = 0;
  gHostSwitches.fill(0);
}

void SetDevelopmentTools(bool on) { gSettings.developmentTools = on; }
void FlipRamSizeFlag() { gSettings.ramSizeFlag = !gSettings.ramSizeFlag; }
bool RamSizeFlag() { return gSettings.ramSizeFlag; }

void SaveSettings(Host::Registry& registry) {
  EnsurePlaced();
  // Switches that cannot be written are off at the next start.
  if (registry.CreateKey(kSimulatorSettingsKey, ""))
    static_cast<void>(registry.SetValue(kSimulatorSettingsKey, kLoggingSwitchesValue, Host::kRegistryBinary,
                                        gSwitches, kLoggingSwitchCount));
  SetNumber(registry, kRamAtBootValue, gSettings.ramSizeFlag ? 1 : 0);
  SetNumber(registry, kDebugModeValue, gSettings.developmentMode ? 1 : 0);
  SaveNetworkConnection(registry);
}

void SaveNetworkConnection(Host::Registry& registry) {
  SetNumber(registry, kNetworkConnectionValue, gSettings.modemEnabled ? 0 : 1);
}

void LoadSettings(const Host::Registry& registry) {
  auto exists = registry.KeyExists(kSimulatorSettingsKey);
  if (!exists || !exists.value()) return;
  EnsurePlaced();
  auto switches = registry.QueryValue(kSimulatorSettingsKey, kLoggingSwitchesValue);
  if (switches && switches.value()) {
    const std::string& bytes = switches.value()->data;
    std::memcpy(gSwitches, bytes.data(), std::min<size_t>(bytes.size(), kLoggingSwitchCount));
  }
  if (auto ram = Number(registry, kRamAtBootValue)) gSettings.ramSizeFlag = *ram != 0;
  if (auto mode = Number(registry, kDebugModeValue)) {
    gSettings.developmentMode = *mode != 0;
    gSettings.developmentTools = gSettings.developmentMode;
  }
  if (auto network = Number(registry, kNetworkConnectionValue)) gSettings.modemEnabled = *network == 0;
}
