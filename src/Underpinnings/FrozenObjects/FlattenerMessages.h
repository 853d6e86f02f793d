// What the frozen-object reader tells the debug log, in the system's own
// words (they are read by people who know them, so their spelling stays),
// and the one way a decoding gives up.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// Raised for every violation of the frozen format. Bound at bring-up.
extern RAMReference iFlattenerDecodingError;
// Raised by the writer: an object changed while it was being written, and
// a package that lives in ROM was asked to be frozen. Bound at bring-up.
extern RAMReference iModifiedWhileEncodingError;
extern RAMReference iSendingROMPackageError;

namespace flattener_messages {

inline constexpr const char* kUnexpectedVersion =
    "Flattener decoding abort: Unexpected file format version. Flattener version %d vs arriving version %d.";
inline constexpr const char* kUnexpectedDataFormat =
    "Flattener decoding abort: Cannot decode data - unexpected data format.";
inline constexpr const char* kUnexpectedHeaderKind = "Flattener decoding abort: Unexpected frozen header kind %X.";
inline constexpr const char* kUnexpectedUnattachedKind =
    "Flattener decoding abort: Locator with unexpected unattached kind %d.";
inline constexpr const char* kOverrideOtherClass =
    "Flattener decoding abort: an attempt to overridean object from a different class. %s";
inline constexpr const char* kObjectTooLarge = "Flattener decoding abort: found an object that is too large (class %d).";
inline constexpr const char* kObjectTooSmall =
    "Flattener decoding abort: Found an object that is too small for its class (class %d, length %d).";
inline constexpr const char* kUnmappedClass =
    "Flattener decoding abort: Found an object with original class %d which does not map to any class. ";
inline constexpr const char* kConvertToIndexical =
    "Flattener decoding abort:An attempt to convert an object to be an indexical %s.";
inline constexpr const char* kMoreObjectsThanExpected =
    "Flattener decoding abort: Got more than expected objects in the heap.";
inline constexpr const char* kNoClusterInPackage = "Flattener decoding abort : didn't find the cluster in a frozen package";
inline constexpr const char* kNoClusterYet =
    "Flattener decoding abort: Cannot allocate new objects because there is no cluster for them yet";
inline constexpr const char* kUnexpectedCluster =
    "Flattener decoding abort: Did not expect a cluster in non-package objects.";
inline constexpr const char* kIllegalRangeSize =
    "Flattener decoding abort: Illegal reference range size: %d. (%d is the max.)";
inline constexpr const char* kLocatorsNotAllocated =
    "Flattener decoding abort: can't continue decoding the package because locators couldn't be allocated.";
inline constexpr const char* kSameReferenceTwice = "Flattener decoding abort: Found same reference 0x%x -> 0x%x twice.";
inline constexpr const char* kBadImportCount = "Flattener decoding abort: Bad import count (%lu).";
inline constexpr const char* kUnknownImportKind = "Flattener decoding abort: Unknown kind (%d) in the import attribute";
inline constexpr const char* kImaginaryNotAllocated =
    "Flattener decoding abort: can't continue decoding the package because imaginary components couldn't be "
    "allocated.";
inline constexpr const char* kBadAbbreviatedClass =
    "Flattener decoding abort: Bad abbreviated class for class number %d (%s)";
inline constexpr const char* kInvalidAbbreviatedClassNumber =
    "Flattener decoding abort: Invalid class number in abbreviated classes attribute";
inline constexpr const char* kComponentsNotAllocated =
    "Flattener decoding abort: Could not allocate %lu components -- garbled package?";
inline constexpr const char* kUnknownDefinedKind =
    "Flattener decoding abort: Unknown kind (%d) in the defined components attribute.";
inline constexpr const char* kObjectCountMismatch = "Flattener decoding abort: %d objects were expected but %d found.";
inline constexpr const char* kCannotSkipAttribute =
    "Flattener decoding abort: Cannot skip attribute (kind %X), length unknown.";
// Notes: the decoding goes on.
inline constexpr const char* kSkippingAttribute = "Skipping unexpected attribute (kind %X, length %d).";
inline constexpr const char* kNillingUnresolved = "Nilling out an unresolved component number. Kind: %s Value: %d";

}  // namespace flattener_messages

// Writes the reason to the debug log (simulator build) and fails with
// iFlattenerDecodingError. The format is one of the texts above.
[[noreturn]] void FlattenerDecodingAbort(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A note that does not stop the decoding (simulator build only).
void FlattenerNote(const char* format, ...) __attribute__((format(printf, 1, 2)));
