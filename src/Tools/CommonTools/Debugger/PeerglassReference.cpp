/*
 * Classifies references by their bits alone and computes locator addresses from them. Only a
 * domestic reference needs target memory, for the page indirection table and one entry of it.
 */
#include "Tools/CommonTools/Debugger/PeerglassReference.h"

#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"

PeerglassReferenceClass ClassOfReference(PeerglassUint32 reference) {
  if (reference == 0) return PeerglassReferenceClass::nil;
  PeerglassUint32 low = reference & 7;
  // Both bits must be set: 0x00001001 ends in 1 but lacks bit 31, so it is invalid. A handle is
  // told by its low three bits only, whatever bit 31 is.
  if ((reference & 0x80000001u) == 0x80000001u && (low == 1 || low == 3))
    return low == 1 ? PeerglassReferenceClass::domestic : PeerglassReferenceClass::foreign;
  if (low == 4) return PeerglassReferenceClass::handle;
  return PeerglassReferenceClass::invalid;
}

const char* ReferenceClassText(PeerglassReferenceClass referenceClass) {
  switch (referenceClass) {
    case PeerglassReferenceClass::nil: return "nilObject";
    case PeerglassReferenceClass::domestic: return "domestic reference";
    case PeerglassReferenceClass::foreign: return "foreign reference";
    case PeerglassReferenceClass::handle: return "handle reference";
    default: return "invalid reference";
  }
}

PeerglassAddress LocatorAddressOf(PeerglassTarget& target, PeerglassUint32 reference) {
  switch (ClassOfReference(reference)) {
    case PeerglassReferenceClass::handle: return reference - 4;
    case PeerglassReferenceClass::domestic: {
      PeerglassAddress table = 0;
      if (target.PageIndirectionTable(&table) != 0) return 0;
      // For 0x80000311 the page is 3 and the slot is 2, so the table word at offset 12 is read and
      // the locator is at that word + 8 × 2 - 4.
      PeerglassUint32 page = (reference >> 8) & 0x7FFFFF;
      PeerglassUint32 slot = (reference >> 3) & 0x1F;
      PeerglassUint32 entry = 0;
      if (target.ReadUnsigned(table + 4 * page, 4, &entry) != 0) return 0;
      return entry + 8 * slot - 4;
    }
    default: return 0;
  }
}

void WriteReferenceText(PeerglassTextWriter& out, PeerglassUint32 reference) {
  out.Append(ReferenceClassText(ClassOfReference(reference)));
  if (reference != 0) out.Write(" 0x%08lx", static_cast<unsigned long>(reference));
}
