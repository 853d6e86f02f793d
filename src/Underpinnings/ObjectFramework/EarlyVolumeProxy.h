// A proxy for one volume image while it is being integrated: it knows how to
// turn the volume's own references into references the running system can
// follow. The store's RAM and ROM integration proxies implement the three
// operations; the early accessors and the locator conversion of a ROM volume
// call them.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

class EarlyVolumeProxy {
 public:
  virtual ~EarlyVolumeProxy() = default;

  // The data word of an indirect or slow locator of the volume, as a
  // reference the early accessors can follow, or nil.
  virtual RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference reference) = 0;
  // A reference stored in the volume image, as a usable (fast) reference.
  virtual RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference reference) = 0;
  // A usable reference as the two forms the volume stores.
  virtual void EarlyMakeDomesticReference(RAMReference reference, EarlyGeneralReference& first,
                                          EarlyGeneralReference& second) = 0;
};
