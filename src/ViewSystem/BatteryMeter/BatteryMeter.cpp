/*
 * Draws a battery meter and decides when it needs drawing again. Both jobs start from the target
 * server's battery type and the adapter's presence, asked afresh on each call. Idle folds the two
 * into one state word, compares it with the word kept in the object and dirties the meter on a
 * change; Draw then picks between the inherited bar and an image.
 */
#include "ViewSystem/BatteryMeter/BatteryMeter.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Image.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/MainBatteryServer.h"
#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

namespace {

namespace f = battery_meter_fields;

bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

RAMReference Target(RAMReference self) {
  return RAMReference(uint32_t(ObjectMethod(self.Value(), operation_Target)));
}

// The target's battery type; a meter without a server to ask has none.
int32_t BatteryType(RAMReference server) {
  // -1 lies below the real types, so one test for a negative type covers both a missing server and
  // a server that reports no battery.
  if (!Exists(server)) return -1;
  return int32_t(ObjectMethod(server.Value(), battery_server_operations::kBatteryType));
}

bool AdapterAttached() { return SendIfThere(iPowerSupply, power_supply_operations::kACAdapterAttached) != 0; }

// Direct IDs are compared because two different references may lead to one object. Two missing
// objects do not count as the same.
bool SameObject(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a).Value() == Object_DirectID(b).Value();
}

// The main battery charged from the adapter: the meter of that battery
// shows the adapter's image, not a level.
bool OnTheAdapter(RAMReference target) {
  return AdapterAttached() && BatteryType(iMainBatteryServer) == kChargedFromTheAdapterBatteryType &&
         SameObject(target, iMainBatteryServer);
}

}  // namespace

// Type 4 with the adapter attached gives 0x80000004, and without it 0x00000004, so plugging in
// alone changes the word.
uint32_t BatteryMeter_State(RAMReference self) {
  return uint32_t(BatteryType(Target(self))) | (AdapterAttached() ? kBatteryMeterAdapterBit : 0);
}

void BatteryMeter_Draw(RAMReference self) {
  const RAMReference target = Target(self);
  const bool adapter = OnTheAdapter(target);
  if (BatteryType(target) >= 0 && !adapter) {
    InheritedObjectMethod(kBatteryMeterClass, self.Value(), operation_Draw, Arguments());
    return;
  }
  RAMReference image = ReadReferenceField(self, f::kImage);
  // Only the adapter's case steps on to the following image; if there is none, the check below
  // ends the drawing.
  if (adapter && Exists(image)) image = RAMReference(uint32_t(ObjectMethod(image.Value(), kNextImageOperation)));
  if (!Exists(image)) return;
  Dot origin{};
  ObjectMethod(self.Value(), operation_Origin, Arguments(HostWord(&origin)));
  ObjectMethod(image.Value(), kDrawImageOperation, Arguments(HostWord(&origin)));
}

uint32_t BatteryMeter_Idle(RAMReference self) {
  const uint32_t state = BatteryMeter_State(self);
  if (state != ReadWordField(self, f::kState)) {
    // The new state is stored before the redraw is asked for. Without the store each later idle
    // would see the same difference and hide the meter again.
    WriteWordField(self, f::kState, state);
    ObjectMethod(self.Value(), operation_DirtyHide);
  }
  const uint32_t inherited =
      uint32_t(InheritedObjectMethod(kBatteryMeterClass, self.Value(), operation_Idle, Arguments()));
  // An inherited request of 5000 ms becomes 2000, while one of 500 ms stays 500, so a change is
  // looked for at least that often.
  return SoonerIdle(inherited, kBatteryMeterIdleMilliseconds);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// The rows carry no code word of their own; only the first one is passed at installation, so the
// order of the rows matters.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BatteryMeter_Draw(Ref(s));
       return 0;
     },
     "BatteryMeter_Draw"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BatteryMeter_Idle(Ref(s)); }, "BatteryMeter_Idle"},
};

}  // namespace

void InstallBatteryMeterRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kBatteryMeterFirst);
}
