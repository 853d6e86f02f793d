/*
 * Gives a control panel button its behaviour: it acts on its destination, leads back to the panel
 * and tells whether it belongs to authoring mode only. ControlScene_InstallEntrance asks that last
 * question and picks the button's lists by the answer. The panel is reached through the global
 * iControlPanel, which ControlScene.cpp defines. Calls arrive through the operation table, whose
 * adapters turn argument words into references, once EnterControlPanelButtonRoutines has
 * registered it.
 */
#include "Applications/ControlPanel/ControlPanelButton.h"

#include "SystemNumbers.h"

#include "Applications/ControlPanel/CalibrationPad.h"
#include "Applications/ControlPanel/ControlPanelCodeWords.h"
#include "Applications/ControlPanel/ControlScene.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"

#define TAVEL_GENERATED_HEADER "ControlPanelButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ControlPanelButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the class number in the header and the generated one drift apart.
static_assert(kControlPanelButtonClass == ControlPanelButton_);

using namespace entrances_asking;

// The scene reads this bit when the button is installed, so changing it later does not move the
// button between the scene's lists.
bool ControlPanelButton_AuthoringModeOnly(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_ControlPanelButton_authoringModeOnly_fixedOffset_)) != 0;
}

// The calibration pad is a window, not a place: its button opens it.
void ControlPanelButton_Action(RAMReference self) {
  const RAMReference destination = Ask(self, operation_Destination);
  // A button without a destination does nothing when pressed.
  if (!Exists(destination)) return;
  ObjectMethod(destination.Value(), Object_Implements(destination, kCalibrationPadClass) ? operation_Calibrate
                                                                                          : operation_GoTo);
}

// Entrances reveal nothing of their own yet: going to the panel shows the
// button there.
void ControlPanelButton_GoToAndReveal(RAMReference) {
  if (Exists(iControlPanel)) ObjectMethod(iControlPanel.Value(), operation_GoTo);
}

namespace {

using namespace graphics_routines;

// The default receiver is the panel whichever button is asked, so its adapter ignores the button
// and needs no function of its own.
constexpr GraphicsRoutine kOperations[] = {
    {operation_AuthoringModeOnly.Value(), ControlPanelButtonCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ControlPanelButton_AuthoringModeOnly(Ref(s)) ? 1 : 0; }},
    {operation_GoToAndReveal.Value(), ControlPanelButtonCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ControlPanelButton_GoToAndReveal(Ref(s));
       return 0;
     }},
    {operation_DefaultReceiverForSelf.Value(), ControlPanelButtonCode(2),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iControlPanel.Value(); }},
    {operation_Action.Value(), ControlPanelButtonCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ControlPanelButton_Action(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Each name must carry the same slot as its routine in kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ControlPanelButton_AuthoringModeOnly", ControlPanelButtonCode(0)},
    {"ControlPanelButton_GoToAndReveal", ControlPanelButtonCode(1)},
    {"ControlPanelButton_DefaultReceiverForSelf", ControlPanelButtonCode(2)},
    {"ControlPanelButton_Action", ControlPanelButtonCode(3)},
};

}  // namespace

std::span<const SystemMethod> ControlPanelButtonOperations() { return kMethods; }

void EnterControlPanelButtonRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
