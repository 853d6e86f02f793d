// Enters the routines of the storeroom's classes that the system image
// binds by name: the storage boxes, the key-sorted list, the purgeable
// proxies, the purge handlers' mixin, the purging list view and the purging
// texts' mapping, with the indexicals they read.
#pragma once

void EnterStoreroomRoutines();
