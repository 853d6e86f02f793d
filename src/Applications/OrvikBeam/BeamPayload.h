// The beam payload: what one beam carries on its stream, with no other
// framing:
//   1  a 32-bit count N, big-endian: the packages that travel with the card
//   2  N frozen packages ("TCOD"), in the order they were met
//   3  one frozen object list ("TCOO") of the card and everything it owns,
//      the card first; its references to the N packages are references into
//      the list of the packages sent before it
// Nothing follows the list.
//
// The packages themselves go through the store's writers and readers
// (given here as routines); this module owns the order and the count.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/FrozenObjects/FrozenOutput.h"
#include "Underpinnings/ObjectFramework/References.h"

// More packages than a card's boxes could hold: a count above it is a
// damaged payload.
inline constexpr uint32_t kMostBeamPackages = 256;

// packages: an object list of the packages in the order met; write
// writes package i (from 1) with its box's send-changes flag; owned: the
// list of the card and what it owns.
using BeamPackageWriter = std::function<void(FrozenOutput& output, uint32_t index, RAMReference package)>;
void WriteBeamPayload(FrozenOutput& output, RAMReference packages, RAMReference owned,
                      const BeamPackageWriter& writePackage);

struct BeamPayload {
  RAMReference packages;  // a new non-owning list of the received packages, in order
  RAMReference objects;   // the received list: the card first
  bool keptEveryPart = true;
};
// Reads a payload into the cluster of near, each package through the
// reader; fails with iFlattenerDecodingError for a count past
// kMostBeamPackages, else as the readers fail. On a failure the list of
// packages read so far is destroyed (not the packages: the store keeps
// what it took).
using BeamPackageReader = std::function<RAMReference(FrozenInput& input)>;
BeamPayload ReadBeamPayload(FrozenInput& input, RAMReference near, const BeamPackageReader& readPackage);
