/*
 * Fills a battery server's fields from a stored row picked by battery kind and controller
 * revision, and brings a server instance to a measured state. The loader overwrites the row's
 * fields and leaves the input channel, monitor period and last reading alone. The reset works on
 * the caller's reference, so a new instance is stored there, and then drives the object by
 * operations.
 */
#include "Hardware/PowerManagement/BatteryInfoLoading.h"

#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

void LoadBatteryInfo(RAMReference server, BatteryKind kind) {
  namespace f = battery_server_fields;
  // The rows are the image's constants: they always decode.
  const DeviceAndBatterySpecificInfo info = *DecodeBatteryInfo(StoredBatteryInfoRow(kind, SibServer::SibServerCorraRevision()));
  // The signed byte is widened to 32 bits before the cast, so a type of -1 is stored as
  // 0xFFFFFFFF, the value kNoBattery is compared with.
  WriteWordField(server, f::kBatteryType, uint32_t(int32_t(info.batteryType)));
  WriteWordField(server, f::kChargeable, info.chargeable);
  WriteWordField(server, f::kNumberOfCells, uint32_t(int32_t(info.numCells)));
  WriteWordField(server, f::kBatteryLevelVariance, uint32_t(info.variance));
  WriteWordField(server, f::kFullToHalfThreshold, uint32_t(info.fullToHalfThreshold));
  WriteWordField(server, f::kHalfToLowThreshold, uint32_t(info.halfToLowThreshold));
  WriteWordField(server, f::kLowToVeryLowThreshold, uint32_t(info.lowToVeryLowThreshold));
  WriteWordField(server, f::kVeryLowToEmptyThreshold, uint32_t(info.veryLowToEmptyThreshold));
  WriteWordField(server, f::kAtodFullReading, info.atodFullReading);
  WriteWordField(server, f::kAtodEmptyReading, info.atodEmptyReading);
}

void ResetBatteryServerClass(RAMReference& instance, ClassNumber serverClass) {
  if (!Object_HasObject(instance.Value())) {
    instance = Object_NewTransient(serverClass, kNoInitParameters);
    // A transient object of main RAM: a locator compaction renumbers it.
    RegisterLocatorCompactionException(&instance);
  }
  // A new server has no period yet: a battery timer armed with 0 would fire
  // again at once, for ever.
  if (ReadWordField(instance, battery_server_fields::kMonitorPeriod) == 0)
    WriteWordField(instance, battery_server_fields::kMonitorPeriod, kBatteryMonitorPeriod);
  // The input must be set first: resetting the information takes a reading from the channel field.
  ObjectMethod(instance.Value(), battery_server_operations::kInitAtoDChannel);
  ObjectMethod(instance.Value(), battery_server_operations::kResetBatteryInformation);
}
