#include "Hardware/PowerManagement/PowerSupply.h"

#include <iterator>

#include "Hardware/Power/CommonShutdown.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/PowerManagement/PowerSupplyGen2KTV.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

namespace f = power_supply_fields;

constexpr CodeWord kStatusChangedCode = power_management_code_words::kPowerSupplyObjectFirst;

// A pair of times: the one of the state that holds is `now`, the other a
// moment earlier, so that the later of the two always tells the state.
void WriteTimes(uint32_t attachedField, uint32_t removedField, bool attached, uint32_t now) {
  WriteWordField(iPowerSupply, attached ? attachedField : removedField, now);
  WriteWordField(iPowerSupply, attached ? removedField : attachedField, now - 1);
}

// The completion's report of an edge: the time of the state it found, and
// the change handed on through the supply's own operation.
void StatusChanged(bool cover, bool attached, uint32_t now) {
  if (!Object_HasObject(iPowerSupply.Value())) return;
  if (cover) {
    WriteWordField(iPowerSupply, attached ? f::kTimeBatteryCoverAttached : f::kTimeBatteryCoverRemoved, now);
    ObjectMethod(iPowerSupply.Value(), operation_BatteryCoverStatusChanged, Arguments(attached ? 1u : 0u));
  } else {
    WriteWordField(iPowerSupply, attached ? f::kTimeACAdapterAttached : f::kTimeACAdapterRemoved, now);
    ObjectMethod(iPowerSupply.Value(), operation_ACAdapterStatusChanged, Arguments(attached ? 1u : 0u));
  }
}

}  // namespace

void PowerSupply_ReinitializeClass() {
  power_supply::InstallPowerSupplyShutdownRoutine();
  power_supply::SetStatusChangedRoutine(TransitionVector{kStatusChangedCode, 0});
}

void PowerSupply_ResetClass() {
  power_supply::SetPowerSupplyEventFlags(0);
  if (!Object_HasObject(iPowerSupply.Value())) return;
  const uint32_t now = Now();
  WriteTimes(f::kTimeACAdapterAttached, f::kTimeACAdapterRemoved, power_supply::ACAdapterAttached(), now);
  WriteTimes(f::kTimeBatteryCoverAttached, f::kTimeBatteryCoverRemoved, true, now);
}

void PowerSupplyOstra_ReinitializeClass() { power_supply::RegisterPowerGoodHandlers(); }

void PowerSupplyGen2KTV_ReinitializeClass() {
  if (!Object_HasObject(iPowerSupply.Value())) {
    iPowerSupply = Object_NewTransient(kPowerSupplyGen2KTVClass, kNoInitParameters);
    // A transient object of main RAM: a locator compaction renumbers it.
    RegisterLocatorCompactionException(&iPowerSupply);
  }
  power_supply::RegisterAdapterAndCoverHandlers();
}

void PowerSupplyGen2KTV_ResetClass() { power_supply::ArmPowerSupplyEdges(); }

void PowerSupply_ACAdapterStatusChanged(RAMReference, bool attached) {
  SendIfThere(iPower, power_class_operations::kACAdapterChanged, attached ? 1u : 0u);
}

void PowerSupply_BatteryCoverStatusChanged(RAMReference, bool attached) {
  SendIfThere(iPower, power_class_operations::kBatteryStateChanged, attached ? 1u : 0u);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

bool Flag8(ArgumentWord word) { return (word & 0xFF) != 0; }
uint32_t Word(const A& a, uint32_t i) { return uint32_t(a.words[i]); }
ArgumentWord Answer(bool value) { return value ? 1 : 0; }

template <void (*Routine)()>
ArgumentWord ClassRoutine(ArgumentWord, A, uint32_t) {
  Routine();
  return 0;
}

ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord AlwaysOn(ArgumentWord, A, uint32_t) { return 1; }

const NamedRoutine kRoutines[] = {
    // Index 0 is the completion's report (kStatusChangedCode).
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       StatusChanged(Word(a, 0) != 0, Word(a, 1) != 0, Word(a, 2));
       return 0;
     },
     nullptr},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "PowerSupply_VccModem2Enabled"},
    {&Nothing, "PowerSupply_SetVccModem2Enabled"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "PowerSupply_VccLCDBacklightLevel"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       power_supply::SetLCDVccBacklightLevel(Word(a, 0));
       return 0;
     },
     "PowerSupply_SetVccLCDBacklightLevel"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return kNoLCDContrastControl; }, "PowerSupply_VccLCDContrastLevel"},
    {&Nothing, "PowerSupply_SetVccLCDContrastLevel"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { CallCommonShutdown(); }, "PowerSupply_Shutdown"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PowerSupply_ACAdapterStatusChanged(Ref(s), Flag8(a.words[0]));
       return 0;
     },
     "PowerSupply_ACAdapterStatusChanged"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PowerSupply_BatteryCoverStatusChanged(Ref(s), Flag8(a.words[0]));
       return 0;
     },
     "PowerSupply_BatteryCoverStatusChanged"},
    {&ClassRoutine<&PowerSupply_ReinitializeClass>, "PowerSupply_ReinitializeClass"},
    {&ClassRoutine<&PowerSupply_ResetClass>, "PowerSupply_ResetClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return power_supply::VccLCDBacklightLevel(); },
     "PowerSupplyOstra_VccLCDBacklightLevel"},
    {&ClassRoutine<&PowerSupplyOstra_ReinitializeClass>, "PowerSupplyOstra_ReinitializeClass"},
    {&AlwaysOn, "PowerSupplyGen2KTV_VccSoundEnabled"},
    {&Nothing, "PowerSupplyGen2KTV_SetVccSoundEnabled"},
    {&AlwaysOn, "PowerSupplyGen2KTV_VccIREnabled"},
    {&Nothing, "PowerSupplyGen2KTV_SetVccIREnabled"},
    {&AlwaysOn, "PowerSupplyGen2KTV_VccModem1Enabled"},
    {&Nothing, "PowerSupplyGen2KTV_SetVccModem1Enabled"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return power_supply::CardOperatingVoltage(Word(a, 0)); },
     "PowerSupplyGen2KTV_CardOperatingVoltage"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       power_supply::SetCardVccPowerSupply(Word(a, 0), Word(a, 1));
       return 0;
     },
     "PowerSupplyGen2KTV_SetCardOperatingVoltage"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return Answer(power_supply::BatteryChargerEnabled()); },
     "PowerSupplyGen2KTV_BatteryChargerEnabled"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       power_supply::SetBatteryChargerEnabled(Word(a, 0));
       return 0;
     },
     "PowerSupplyGen2KTV_SetBatteryChargerEnabled"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return Answer(power_supply::ACAdapterAttached()); },
     "PowerSupplyGen2KTV_ACAdapterAttached"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return power_supply::CardProgrammingVoltage(Word(a, 0)); },
     "PowerSupplyGen2KTV_CardProgrammingVoltage"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       power_supply::SetCardVppPowerSupply(Word(a, 0), Word(a, 1));
       return 0;
     },
     "PowerSupplyGen2KTV_SetCardProgrammingVoltage"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return Answer(power_supply::VccOrvikBusEnabled()); },
     "PowerSupplyGen2KTV_VccOrvikBusEnabled"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       power_supply::SetVccOrvikBusEnabled(Flag8(a.words[0]));
       return 0;
     },
     "PowerSupplyGen2KTV_SetVccOrvikBusEnabled"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return Answer(power_supply::VccLCDEnabled()); },
     "PowerSupplyGen2KTV_VccLCDEnabled"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       power_supply::SetVccLCDEnabled(Flag8(a.words[0]));
       return 0;
     },
     "PowerSupplyGen2KTV_SetVccLCDEnabled"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return Answer(power_supply::BatteryCoverAttached()); },
     "PowerSupplyGen2KTV_BatteryCoverAttached"},
    {&ClassRoutine<&PowerSupplyGen2KTV_ReinitializeClass>, "PowerSupplyGen2KTV_ReinitializeClass"},
    {&ClassRoutine<&PowerSupplyGen2KTV_ResetClass>, "PowerSupplyGen2KTV_ResetClass"},
};
static_assert(std::size(kRoutines) <= 50);  // the classes' code words

}  // namespace

void InstallPowerSupplyObjectRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kPowerSupplyObjectFirst);
}
