// The fixed formats of classes while a volume is being integrated, before
// the class list may be used: a class of the main ROM (at or below the
// cut-off) is answered from the ROM's own abbreviated classes, any other
// from the abbreviated-class table the volume keeps in its storage volume
// cluster.
//
// The ROM's compiled locators begin with the system package's unlinked
// class locators and then its linked ones, n of each for its n classes;
// the abbreviated classes' locators follow, one for every class number
// from 1. Without a ROM proxy (the ROM is integrated already) the running
// system's abbreviated class list stands in for them.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/References.h"

class IntegrationVolumeProxy;
enum class CodeComponentKind : uint32_t;

// How many components of the kind the main ROM numbers itself, as the
// running system's package cluster tells them; 0 while that cluster is not
// a RAM object of its class (before the bring-up has found it).
uint32_t RunningSystemMainROMCount(CodeComponentKind kind);

class EarlyClassSummaryCache {
 public:
  // With useROM clear every class is looked up in the volume's table. The
  // volume's table, when it is a RAM object, is rehashed here for the early
  // lookups.
  EarlyClassSummaryCache(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* volume, bool useROM);

  // The class's fixed format; false (and an empty format) when neither the
  // ROM nor the volume has an abbreviated class for it, and for class IDs.
  bool LookupFixedFormat(ClassSelector selector, ObjectFixedFormat& format) const;

  uint32_t UseROMCutoffPoint() const { return useROMCutoffPoint; }
  // The locator of the ROM's abbreviated class for class number 1; nil
  // without a ROM proxy.
  Address FirstLocatorForROMAbbreviatedClass() const { return firstLocatorForROMAbbreviatedClass; }

 private:
  bool LookupInROM(uint32_t classNumber, ObjectFixedFormat& format) const;
  bool LookupInVolume(uint32_t classNumber, ObjectFixedFormat& format) const;

  IntegrationVolumeProxy* volumeProxy;
  IntegrationVolumeProxy* mainROMVolumeProxy;
  Address firstLocatorForROMAbbreviatedClass;
  uint32_t useROMCutoffPoint = 0;
};
