// The device layer's part of a boot, for tests that boot the system image
// through the device-independent boot in the reboot harness: finish a vault
// write cut short, clear an invalid vault, try to resume, then boot. The high
// boot's stand-in marks the vault as booted after a cold boot, as the real
// high boot's last step does, so that the next boot can be a warm one.
#pragma once

#include <cstdint>

#include "Boot/DeviceIndependent/Boot.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/Vault/Vault.h"

namespace device_boot {

inline void MarkBootedAfterAColdBoot(uint8_t warmBoot) {
  if (warmBoot) return;
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetFlag2(VaultRecord::everBooted, true);
  WriteVaultFields(copy);
}

// The low boot runs in supervisor mode: the constants' write protection,
// which a previous boot may have left on, lets it clear the vault.
inline void BootTheDevice() {
  // As the device's own boot switches its interrupt sources off: a restart
  // can come while the I/O controller's bus runs with its frame interrupt
  // on, whose handler the new boot has not registered yet.
  SibServer::ResetSib();
  FinishWriteVaultFields();
  if (!VaultIsValid()) {
    const ProcessorModeBits previous = SetSupervisorMode();
    for (uint32_t offset = 0; offset < VaultRecord::size; offset += 4) Board::Store32(Board::kVaultAddress + offset, 0);
    RestoreMode(previous);
  }
  PerformInstantOnIfPossible();
  DeviceIndependentBoot();
}

}  // namespace device_boot
