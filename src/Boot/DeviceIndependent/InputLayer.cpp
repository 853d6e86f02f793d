#include "Boot/DeviceIndependent/InputLayer.h"

namespace {

// Code the program enters once before its first boot, like the native code
// table, which no restart refills.
InputLayer gLayer;

}  // namespace

void SetInputLayer(const InputLayer& layer) { gLayer = layer; }

const InputLayer& TheInputLayer() { return gLayer; }

void InstallInputLayerRoutines() {
  if (gLayer.installInputRoutines != nullptr) gLayer.installInputRoutines();
  if (gLayer.installTestToolRoutines != nullptr) gLayer.installTestToolRoutines();
}

void ShowBootFingerprint() {
  if (gLayer.showFingerprint != nullptr) gLayer.showFingerprint();
}

void HideBootFingerprint() {
  if (gLayer.hideFingerprint != nullptr) gLayer.hideFingerprint();
}
