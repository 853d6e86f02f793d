#include "Input/InputLayerSetUp.h"

#include "Boot/DeviceIndependent/InputLayer.h"
#include "Input/Fingerprint.h"
#include "Input/InputRoutines.h"
#include "Input/TouchServer.h"

void InstallInputLayer() {
  // The test tools set their own call in the same hook; it stays.
  InputLayer layer = TheInputLayer();
  layer.installInputRoutines = [] {
    InstallInputRoutines();
    InstallTouchServerRoutines();
  };
  layer.showFingerprint = &TouchInput_ShowFingerprint;
  layer.hideFingerprint = &TouchInput_HideFingerprint;
  SetInputLayer(layer);
}
