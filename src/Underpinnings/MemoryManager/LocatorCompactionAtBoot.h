// The two places where the bring-up meets locator compaction: the late
// recovery, once the volume proxies exist, of a compaction that a reset cut
// off while it was renumbering references (its states 1 to 3C), and the
// compaction itself at the end of a warm boot.
//
// The run itself (LocatorCompaction.h) renumbers the references it finds
// in the RAM volumes' pages, rosters and registered slots; it does not yet
// reach the volume import tables, the ROM volumes' page indirection, the
// dynamic interchange table or the system's global references. So the boot
// does not start a run: CompactLocators leaves the locators where they
// are (skipping it changes no object's identity, only how tightly the
// locator pages are packed). A run that was started and cut off while it
// renumbered is finished by the late recovery over the RAM volumes of the
// proxies given (at boot every volume present, for a card its own), each
// with a roster of its own for the run's length; it fails the boot only
// when the first volume cannot take part, since stopping half-way would
// leave marked references behind.
#pragma once

#include <cstdint>

class IntegrationVolumeProxy;
class SimpleVolumeProxy;

// The state byte of the compaction record in a volume's heap-information
// attribute; None (0) when the volume has no record.
uint8_t LocatorCompactionStateOfVolume(const SimpleVolumeProxy& volume);
// Whether the late recovery has a run to resume for the volume: its record
// names one of the states 1 to 5 (1, 2, 3A, 3B, 3C).
bool LocatorCompactionLateRecoveryNeeded(const SimpleVolumeProxy& volume);

// Called when the volume proxies are ready, before locators may be
// allocated, and when a card's volume is linked in; reads the first
// proxy's volume (none: nothing to do). Afterwards no proxy has a roster
// and their heaps name none; a main RAM roster that existed is unchanged.
void LocatorCompactionLateResetRecovery(IntegrationVolumeProxy* firstProxy);
// Called at the end of a warm boot; runs before the user actor exists.
void CompactLocators();
