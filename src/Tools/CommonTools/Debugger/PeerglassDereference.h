// Where a reference leads: the chain of locators it passes through (each
// indirect locator leads on to the next reference) and the instance its
// last, direct locator resolves to, if any. Built once, complete when
// constructed; it never reads the target again.
//
// A damaged target may hold a cycle of indirect locators: the chain takes
// at most kMaxChain locators and then ends without a referent.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassInstance.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"

class PeerglassTextWriter;

class PeerglassDereference {
 public:
  static constexpr std::size_t kMaxChain = 64;

  // Null only when memory is exhausted.
  static PeerglassDereference* Construct(PeerglassTarget* target, PeerglassUint32 reference);
  PeerglassDereference(PeerglassTarget* target, PeerglassUint32 reference);
  virtual ~PeerglassDereference() = default;
  PeerglassDereference(const PeerglassDereference&) = delete;
  PeerglassDereference& operator=(const PeerglassDereference&) = delete;

  PeerglassTarget* getTarget() const { return target; }
  PeerglassUint32 reference() const { return startReference; }
  const std::vector<std::unique_ptr<PeerglassLocator>>& chain() const { return locators; }
  PeerglassInstance* Referent() const { return referent.get(); }

  // The one-line or multi-line description; its length. The buffer takes
  // kPeerglassFormatBufferSize bytes.
  int Format(char* buffer, bool multiLine, bool numeric) const;
  // The first locator in detail; 0 and an empty text without one.
  int FormatLocator(char* buffer) const;
  // The short form of a reference field, into a buffer of the given
  // capacity.
  static int FormatReferenceAsField(char* buffer, std::size_t capacity, PeerglassTarget* target,
                                    PeerglassUint32 reference, bool showNames);

  // The reference an object is named by: hitched indirect locators are
  // followed to their end; 0 when a locator cannot be found or read.
  static PeerglassUint32 FollowHitchedIndirections(PeerglassTarget& target, PeerglassUint32 reference);

 private:
  void WriteReferentDescription(PeerglassTextWriter& out, bool multiLine, bool numeric) const;
  // The referent's object name, "" for none.
  static bool ObjectNameOf(PeerglassTarget& target, PeerglassUint32 reference, char* name);

  PeerglassTarget* target;
  PeerglassUint32 startReference;
  std::vector<std::unique_ptr<PeerglassLocator>> locators;
  std::unique_ptr<PeerglassInstance> referent;
};
