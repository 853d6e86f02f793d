// A snapshot of one 8-byte locator of the target: its address and its two
// words, read once in target order (all 0 when the read fails). The flags
// word holds the read and write hitches (bits 31, 30), the generation (28
// and 29), the archive bit (27), the kind (24 to 26; bit 26 the slow bit)
// and the class number (0 to 19); the second word is the block, the next
// reference of an indirect locator, or an unattached locator's state.
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

class PeerglassInstance;
class PeerglassTarget;
class PeerglassTextWriter;

class PeerglassLocator {
 public:
  // The locator at the address; null only when memory is exhausted.
  static PeerglassLocator* LocatorAt(PeerglassTarget* target, PeerglassAddress address);
  PeerglassLocator(PeerglassTarget* target, PeerglassAddress address);
  // A locator whose two words were read already.
  PeerglassLocator(PeerglassTarget* target, PeerglassAddress address, PeerglassUint32 flags, PeerglassUint32 second)
      : target(target), locatorAddress(address), flagsWord(static_cast<PeerglassInt32>(flags)),
        secondWord(static_cast<PeerglassInt32>(second)) {}
  virtual ~PeerglassLocator() = default;

  PeerglassTarget* getTarget() const { return target; }
  PeerglassAddress address() const { return locatorAddress; }
  PeerglassUint32 flags() const { return static_cast<PeerglassUint32>(flagsWord); }
  PeerglassUint32 second() const { return static_cast<PeerglassUint32>(secondWord); }
  // The handle form of the reference to this locator.
  PeerglassUint32 AsReference() const { return locatorAddress + 4; }

  PeerglassUint32 Kind() const { return (flags() >> 24) & 7; }
  PeerglassUint32 Generation() const { return (flags() >> 28) & 3; }
  PeerglassUint32 ClassNumber() const { return flags() & 0xFFFFF; }
  bool ReadHitch() const { return flags() & 0x80000000u; }
  bool WriteHitch() const { return flags() & 0x40000000u; }
  bool IsSlow() const { return flags() & 0x04000000u; }
  bool IsUnattached() const { return Kind() == 0 || Kind() == 4; }
  bool IsIndirect() const { return Kind() == 1 || Kind() == 5; }
  bool HasBlock() const { return Kind() == 2 || Kind() == 3 || Kind() == 7; }
  bool Resolves() const { return Kind() == 2 || Kind() == 3; }

  // The reference an indirect locator leads on to (0 for none).
  PeerglassUint32 NextReference() const;
  // The block's address; a ROM slow object's is kept relative to its
  // volume's base.
  PeerglassAddress BlockAddress() const;
  // A new instance for kinds 2 and 3, else null.
  PeerglassInstance* ResolveLocator() const;

  const char* KindText() const;
  const char* GenerationText() const;
  // The texts of the debugger's views (nothing written for an empty one).
  void WriteStateText(PeerglassTextWriter& out) const;
  void WriteShortText(PeerglassTextWriter& out) const;
  void WriteMultiLineText(PeerglassTextWriter& out) const;
  void WriteOneLineText(PeerglassTextWriter& out) const;
  void WriteLongText(PeerglassTextWriter& out) const;
  // The hitch and archive bits that differ from what the kind expects.
  PeerglassUint32 UnusualBits() const;

 private:
  PeerglassTarget* target;
  PeerglassAddress locatorAddress = 0;
  PeerglassInt32 flagsWord = 0;
  PeerglassInt32 secondWord = 0;
};
