// The Reference, Locator and Dereference families of the library's C
// interface, and the entries of other families that dereference.
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"
#include "Tools/CommonTools/Debugger/PeerglassPackageClusters.h"
#include "Tools/CommonTools/Debugger/PeerglassPackageTables.h"
#include "Tools/CommonTools/Debugger/PeerglassReference.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"

// Callers of the C interface size their buffers by the macro while the library goes by the
// constant; if the two differed, a buffer could be too short for the text.
static_assert(PEERGLASS_FORMAT_BUFFER_SIZE == kPeerglassFormatBufferSize);

extern "C" {

// These entries turn a null target into the failure value of the function behind them: -1 here and
// for the package references, 0 for the start of the globals.
int PeerglassTargetEachCluster(PeerglassTarget* target, PeerglassEachClusterMethod callback, void* userData) {
  return target ? EachCluster(*target, callback, userData) : -1;
}

int PeerglassTargetGetPackageReferences(PeerglassTarget* target, const char* packageName, PeerglassUint32* reference,
                                        PeerglassUint32* codeBase) {
  return target ? GetPackageReferences(*target, packageName, reference, codeBase) : -1;
}

PeerglassAddress PeerglassTargetPackageGlobalStart(PeerglassTarget* target, PeerglassUint32 packageReference) {
  return target ? PackageGlobalStart(*target, packageReference) : 0;
}

// The caller gets a copy of its own, or null when the reference has no referent.
PeerglassInstance* PeerglassTargetDereference(PeerglassTarget* target, PeerglassUint32 reference) {
  PeerglassDereference* dereference = PeerglassDereference::Construct(target, reference);
  if (!dereference) return nullptr;
  // The copy must be taken before the dereference is deleted, since the referent is reached
  // through it.
  PeerglassInstance* copy = dereference->Referent() ? dereference->Referent()->Clone() : nullptr;
  delete dereference;
  return copy;
}

PeerglassUint32 PeerglassInstanceAsReference(PeerglassInstance* instance) {
  return instance ? instance->AsReference() : 0;
}

// Null for references without a locator address, such as nil and foreign ones. A locator obtained
// here is released with PeerglassLocatorDelete.
PeerglassLocator* PeerglassReferenceResolve(PeerglassUint32 reference, PeerglassTarget* target) {
  if (!target) return nullptr;
  PeerglassAddress address = LocatorAddressOf(*target, reference);
  return address == 0 ? nullptr : PeerglassLocator::LocatorAt(target, address);
}

// Null is allowed, as deleting a null pointer does nothing.
void PeerglassLocatorDelete(PeerglassLocator* locator) { delete locator; }

int PeerglassLocatorKind(PeerglassLocator* locator) { return locator ? static_cast<int>(locator->Kind()) : 0; }

// A null locator gives an empty text rather than null, so the result can be printed without a
// test.
const char* PeerglassLocatorGenerationText(PeerglassLocator* locator) {
  return locator ? locator->GenerationText() : "";
}

PeerglassAddress PeerglassLocatorAddress(PeerglassLocator* locator) { return locator ? locator->address() : 0; }

PeerglassUint32 PeerglassLocatorAsReference(PeerglassLocator* locator) {
  return locator ? locator->AsReference() : 0;
}

PeerglassInstance* PeerglassLocatorResolve(PeerglassLocator* locator) {
  return locator ? locator->ResolveLocator() : nullptr;
}

// The result is released with PeerglassDereferenceDelete.
PeerglassDereference* PeerglassDereferenceConstruct(PeerglassTarget* target, PeerglassUint32 reference) {
  return PeerglassDereference::Construct(target, reference);
}

void PeerglassDereferenceDelete(PeerglassDereference* dereference) { delete dereference; }

// Hands out the dereference's own instance, not a clone as PeerglassTargetDereference does; a
// caller should not count on it after deleting the dereference.
PeerglassInstance* PeerglassDereferenceReferent(PeerglassDereference* dereference) {
  return dereference ? dereference->Referent() : nullptr;
}

int PeerglassDereferenceFormat(PeerglassDereference* dereference, char* buffer, int multiLine, int numeric) {
  if (!dereference || !buffer) return 0;
  return dereference->Format(buffer, multiLine != 0, numeric != 0);
}

// The last two arguments are ignored; they only keep the parameter list parallel to
// PeerglassDereferenceFormat.
int PeerglassDereferenceFormatLocator(PeerglassDereference* dereference, char* buffer, int, int) {
  if (!dereference || !buffer) return 0;
  return dereference->FormatLocator(buffer);
}

// Answers 1 for any dereference, even when it has no referent or the referent is no table and
// nothing is printed.
int PeerglassDereferenceOrvikDump(PeerglassDereference* dereference, int) {
  if (!dereference) return 0;
  if (PeerglassInstance* referent = dereference->Referent()) {
    // The title's dashes follow the longest field name: 12 characters give 13 dashes, and an
    // object without field names gets 21.
    int longest = referent->MaxFieldNameLength();
    DumpPackageTables(*referent, longest == 0 ? 21 : longest + 1);
  }
  return 1;
}

// No size is passed, so the buffer must have room for kPeerglassTextBufferSize bytes.
int PeerglassFieldFormatReferenceAsField(char* buffer, PeerglassTarget* target, PeerglassUint32 reference,
                                         int showNames) {
  if (!buffer) return 0;
  return PeerglassDereference::FormatReferenceAsField(buffer, kPeerglassTextBufferSize, target, reference,
                                                      showNames != 0);
}
}
