// The start-up entry point of the text and time layer, which a program
// calls once before it places the system image: it enters the routines the
// image's text and time objects and intrinsics are bound to, and names the
// layer's indexical globals to the boot, which binds them from the image at
// every boot.
#pragma once

void InstallTextAndTimeLayer();
