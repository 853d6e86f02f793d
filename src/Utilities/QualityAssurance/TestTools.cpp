#include "Utilities/QualityAssurance/TestTools.h"

#include "Underpinnings/Kernel/Idle.h"
#include "Utilities/QualityAssurance/Monkey.h"
#include "Utilities/QualityAssurance/Quality.h"

void InstallTestToolRoutines() {
  InstallQualityRoutines();
  InstallMonkeyRoutines();
  SetTestToolStarters(nullptr, [](uint32_t iterations, uint32_t monkeyFlags) { CreateMonkey(iterations, monkeyFlags); });
}
