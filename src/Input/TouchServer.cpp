#include "Input/TouchServer.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit CalibrationBoundsRecord gCalibration;

template <uint32_t CalibrationBoundsRecord::*Bound>
ArgumentWord SetBound(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gCalibration.*Bound = uint32_t(a.words[0]);
  ++gCalibration.settings;
  return 0;
}

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {BootCode(kTouchServerSetHorizontalMinSlot), &SetBound<&CalibrationBoundsRecord::horizontalMin>},
    {BootCode(kTouchServerSetVerticalMinSlot), &SetBound<&CalibrationBoundsRecord::verticalMin>},
    {BootCode(kTouchServerSetHorizontalMaxSlot), &SetBound<&CalibrationBoundsRecord::horizontalMax>},
    {BootCode(kTouchServerSetVerticalMaxSlot), &SetBound<&CalibrationBoundsRecord::verticalMax>},
};

}  // namespace

CalibrationBoundsRecord TouchServerCalibration() { return gCalibration; }
void ResetTouchServerCalibration() { gCalibration = {}; }
void InstallTouchServerRoutines() { RegisterSystemRoutines(kRoutines); }
