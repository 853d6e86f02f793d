// The input layer above the core (the input classes, the touch server and
// indicator, the test tools), as the core reaches it: the routines the
// layer enters with the core's own, and the fingerprint the boot shows when
// it keeps the old picture and hides when it ends. The input library
// installs its calls before the first boot (InstallInputLayer), the test
// tools theirs (InstallTestToolLayer); a call left unset is skipped, so a
// program without the layer enters none of its routines and shows no
// fingerprint.
#pragma once

struct InputLayer {
  void (*installInputRoutines)() = nullptr;
  void (*installTestToolRoutines)() = nullptr;
  void (*showFingerprint)() = nullptr;
  void (*hideFingerprint)() = nullptr;
};

void SetInputLayer(const InputLayer& layer);
const InputLayer& TheInputLayer();

// Each runs the layer's call when it is set.
void InstallInputLayerRoutines();
void ShowBootFingerprint();
void HideBootFingerprint();
