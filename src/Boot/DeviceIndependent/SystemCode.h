// The native code table stands for the system image's code: a program
// fills it once, before its first boot, and no boot refills it. This enters
// the routines of the core's own classes (the object framework, the kernel's
// actors, lists, tables and timers, the store's clusters and tables, the
// system object); libraries above the core enter theirs themselves.
#pragma once

void InstallSystemCode();
