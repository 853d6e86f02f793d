// What a program (or a test's world) does before its first boot so that the
// core reaches the input layer: the core enters the layer's routines with
// its own, and the boot shows and hides the fingerprint through it.
#pragma once

void InstallInputLayer();
