// How a ROM volume links to the system (attribute 18), a counted word array
// of 9 fields: the numbers of the volume's foreign references and of its
// domestic and foreign IDs of each kind, and the mask of component kinds
// whose domestic numbers are used as they stand.
#pragma once

#include <cstdint>

#include "Underpinnings/Volumes/LimitedArray.h"

// Gives named access to the nine counted words that tie a ROM volume to the system, each getter
// and setter pair going through one word index to the storage of LimitedArray. Indices start at 1
// because word 0 holds the count, so an index is also the field's position in the stored image and
// must not be renumbered. Operation, class operation and intrinsic IDs each have a domestic count
// followed by a foreign one, while class IDs have a single count. The setters are const because
// they write to the record and leave the view object itself unchanged.
class VolumeROMLinkage : public LimitedArray {
 public:
  static constexpr uint32_t nForeignReferencesWord = 1;
  static constexpr uint32_t nClassIDsWord = 2;
  static constexpr uint32_t nDomesticOperationIDsWord = 3;
  static constexpr uint32_t nForeignOperationIDsWord = 4;
  static constexpr uint32_t nDomesticClassOperationIDsWord = 5;
  static constexpr uint32_t nForeignClassOperationIDsWord = 6;
  static constexpr uint32_t nDomesticIntrinsicIDsWord = 7;
  static constexpr uint32_t nForeignIntrinsicIDsWord = 8;
  static constexpr uint32_t optimizedDomesticComponentsWord = 9;
  // Equals the highest word index above; a field added at the end has to raise both together.
  static constexpr uint32_t kCurrentCount = 9;
  // In bytes, with the count word included: 4 * (9 + 1) = 40.
  static constexpr uint32_t size = 4 * (kCurrentCount + 1);

  using LimitedArray::LimitedArray;

  uint32_t NForeignReferences() const { return WordAt(nForeignReferencesWord); }
  void SetNForeignReferences(uint32_t n) const { SetWordAt(nForeignReferencesWord, n); }
  uint32_t NClassIDs() const { return WordAt(nClassIDsWord); }
  void SetNClassIDs(uint32_t n) const { SetWordAt(nClassIDsWord, n); }
  uint32_t NDomesticOperationIDs() const { return WordAt(nDomesticOperationIDsWord); }
  void SetNDomesticOperationIDs(uint32_t n) const { SetWordAt(nDomesticOperationIDsWord, n); }
  uint32_t NForeignOperationIDs() const { return WordAt(nForeignOperationIDsWord); }
  void SetNForeignOperationIDs(uint32_t n) const { SetWordAt(nForeignOperationIDsWord, n); }
  uint32_t NDomesticClassOperationIDs() const { return WordAt(nDomesticClassOperationIDsWord); }
  void SetNDomesticClassOperationIDs(uint32_t n) const { SetWordAt(nDomesticClassOperationIDsWord, n); }
  uint32_t NForeignClassOperationIDs() const { return WordAt(nForeignClassOperationIDsWord); }
  void SetNForeignClassOperationIDs(uint32_t n) const { SetWordAt(nForeignClassOperationIDsWord, n); }
  uint32_t NDomesticIntrinsicIDs() const { return WordAt(nDomesticIntrinsicIDsWord); }
  void SetNDomesticIntrinsicIDs(uint32_t n) const { SetWordAt(nDomesticIntrinsicIDsWord, n); }
  uint32_t NForeignIntrinsicIDs() const { return WordAt(nForeignIntrinsicIDsWord); }
  void SetNForeignIntrinsicIDs(uint32_t n) const { SetWordAt(nForeignIntrinsicIDsWord, n); }
  uint32_t OptimizedDomesticComponents() const { return WordAt(optimizedDomesticComponentsWord); }
  void SetOptimizedDomesticComponents(uint32_t mask) const { SetWordAt(optimizedDomesticComponentsWord, mask); }
};
