// What decoding a frozen package asks beyond decoding an object list: the
// package's new cluster, the temporary its own frozen object is read into,
// the code attributes, the finishing pass and the undoing of it all. The
// package reader answers these; the decoding calls them at the points the
// stream reaches them.
#pragma once

#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"

class ComponentRangeMap;

class FrozenPackageSide {
 public:
  virtual ~FrozenPackageSide() = default;
  // The roster of the volume that receives the package (its imports are
  // recorded there before the cluster exists).
  virtual Address ReceivingRoster() const = 0;
  // The new cluster that receives the package (made when the package heap's
  // addressing table arrives) and a fresh locator of it for the package
  // cluster's frozen object. Both fail rather than answer nil.
  virtual RAMReference NewCluster() = 0;
  virtual RAMReference NewTemporary(RAMReference cluster) = 0;
  // The temporary holds the cluster's frozen object: the cluster takes its
  // class and fields over; the temporary is destroyed.
  virtual void FinishFromTemporary(RAMReference cluster, RAMReference temporary) = 0;
  // Tags 7, 8, 10 and 11.
  virtual void CodeAttribute(FrozenInput& input, FrozenAttributeHeader header, RAMReference cluster) = 0;
  // After the last attribute.
  virtual void FixUp(RAMReference cluster) = 0;
  // After a failure, once the decoding has undone its own part: nothing of
  // the cluster may stay (cluster nil: none was made).
  virtual void Revert(RAMReference cluster) = 0;
};
