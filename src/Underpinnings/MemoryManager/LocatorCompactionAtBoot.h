// The two places where the bring-up meets locator compaction: the late
// recovery, once the volume proxies exist, of a compaction that a reset cut
// off while it was renumbering references (its states 1 to 3C), and the
// compaction itself at the end of a warm boot.
//
// At a warm boot the compaction runs over every volume of the roster
// chain, from the main RAM volume on (at most four; a ROM volume takes
// part with the main RAM heap, which holds the locators of its pages),
// with the dynamic interchange table's entries, whose inverse index is
// rebuilt afterwards. A run that was cut off while it renumbered is
// finished by the late recovery over the RAM volumes of the proxies given
// (at boot every volume present, for a card its own), each with a roster
// of its own for the run's length; it fails the boot only when the first
// volume cannot take part, since stopping half-way would leave marked
// references behind.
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
// Called at the end of a warm boot, before the user actor exists. Nothing
// is compacted when the main RAM volume has no record, or when a record
// still names a state (the recoveries finish every cut-off run first).
void CompactLocators();
