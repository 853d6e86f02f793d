#include "Utilities/QualityAssurance/TestTools.h"

#include "Boot/DeviceIndependent/InputLayer.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Utilities/QualityAssurance/Monkey.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

void InstallTestToolRoutines() {
  InstallQualityRoutines();
  InstallMonkeyRoutines();
  InstallSerialWatcherRoutines();
  SetTestToolStarters(&CreateSerialWatcher, [](uint32_t iterations, uint32_t monkeyFlags) { CreateMonkey(iterations, monkeyFlags); });
}

void InstallTestToolLayer() {
  InputLayer layer = TheInputLayer();
  layer.installTestToolRoutines = &InstallTestToolRoutines;
  SetInputLayer(layer);
}
