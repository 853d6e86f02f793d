// A proxy for one volume image while it is being integrated: it knows how to
// turn the volume's own references into references the running system can
// follow. The store's RAM and ROM integration proxies implement the three
// conversions; the early accessors below and the locator conversion of a
// ROM volume call them.
//
// The early accessors read and patch the volume's objects before the volume
// is renumbered and before anything may be dispatched: no write hitch, no
// shadow, no notice, no class table. They follow, besides the usual kinds,
// the volume's slow indirect locators (kind 5) exactly as indexicals; the
// data word of either is a reference of the volume, made followable by
// EarlyMakeSlowUsableReference. A slow ROM locator (kind 7) holds the offset
// of the object's fields in the volume image.
//
// The image may be damaged, so nothing here reads or writes outside it on
// the strength of a stored word: bytes that begin inside the image must end
// inside it, a slow ROM locator's object must lie in it, and bytes elsewhere
// (another volume's objects, reached through an indirect locator) must lie
// in committed memory. What cannot be reached reads as no object.
//
// Reads answer 0 and writes do nothing for nil and for locators without an
// object; EarlyPeekBytes and the functions built on it fail with
// iCannotFindObject for them.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Volumes/RelocationVolumeProxy.h"

class EarlyVolumeProxy : public RelocationVolumeProxy {
 public:
  // Reads the image's header with the version check. The proxy is usable
  // (InitOK) when the header is accepted, lies inside the image, and has a
  // heap-information attribute whose referenceBase1, referenceBase2 and
  // volumeSize are all present and non-zero; the relocation comes from them.
  explicit EarlyVolumeProxy(Address volumeImage);
  virtual ~EarlyVolumeProxy() = default;
  EarlyVolumeProxy(const EarlyVolumeProxy&) = delete;
  EarlyVolumeProxy& operator=(const EarlyVolumeProxy&) = delete;

  // The data word of an indirect or slow locator of the volume, as a
  // reference the early accessors can follow, or nil.
  virtual RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference reference) = 0;
  // A reference stored in the volume image, as a usable (fast) reference.
  virtual RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference reference) = 0;
  // A usable reference as the two forms the volume stores.
  virtual void EarlyMakeDomesticReference(RAMReference reference, EarlyGeneralReference& first,
                                          EarlyGeneralReference& second) = 0;
  // A reference read from an object of the volume that the boot's early
  // deletion may have taken (an uncommitted version of a shadowed object),
  // as the saved version the volume still has; any other one unchanged.
  virtual RAMReference EarlyResolveDeleted(RAMReference reference) { return reference; }

  // The image address of a slow ROM locator's fields: image + data word.
  // Nil (and nil below) when the locator cannot be read.
  Address EarlyDereferenceROMHandle(RAMReference object) const;
  // The target of an indirect or slow indirect locator of the volume.
  RAMReference EarlySlowDereferenceAnyIndirectReference(RAMReference object);

  // Offsets count from the start of the fields; bit numbers 0 to 7 from the
  // least significant bit of the byte. Values read are unsigned.
  uint32_t EarlyReadBitFieldLSB0(RAMReference object, uint32_t offset, uint32_t bit);
  uint32_t EarlyReadByteField(RAMReference object, uint32_t offset);
  uint32_t EarlyReadHalfwordField(RAMReference object, uint32_t offset);
  uint32_t EarlyReadWordField(RAMReference object, uint32_t offset);

  // A bit write stores 1 for any non-zero value and changes only that bit.
  void EarlyWriteBitFieldLSB0(RAMReference object, uint32_t offset, uint32_t bit, uint32_t value);
  void EarlyWriteByteField(RAMReference object, uint32_t offset, uint32_t value);
  void EarlyWriteHalfwordField(RAMReference object, uint32_t offset, uint32_t value);
  void EarlyWriteWordField(RAMReference object, uint32_t offset, uint32_t value);
  // A word of data that follows from the object's other words (a hash
  // table's chains), stored in a RAM object's block even when its write
  // hitch is set: a committed object's saved version keeps what fits its
  // own contents, so no shadow is needed. Other kinds as an early write.
  void EarlyStoreDerivedWordField(RAMReference object, uint32_t offset, uint32_t value);
  void EarlyWritePointerField(RAMReference object, uint32_t offset, Address value);

  // The address of the object's fields; nil when its locator holds a nil
  // block pointer. Otherwise the object's block header lies in memory the
  // proxy may read.
  Address EarlyPeekBytes(RAMReference object);
  // The fields + the fixed size, + 4 past an extra-list header; nil for an
  // object whose fields are nil.
  Address EarlyPeekExtra(RAMReference object, uint32_t fixedSize);
  // The stored 21-bit class selector, sign-extended and not converted (a
  // negative one is a class ID of the volume); 0 for nil or no class.
  ClassSelector EarlyClassSelectorOfObject(RAMReference object);

  // Whether `length` bytes from `start` may be read or written (the rule in
  // the comment at the top).
  bool EarlyBytesAccessible(Address start, uint32_t length) const;
  // Whether the object's locator may be read and its block, when it has one,
  // lies with its header where the proxy may read it, its lengths fitting
  // together: what the running system reads of a block without a check.
  bool EarlyBlockIsSound(RAMReference object);

 private:
  enum class Access { kRead, kWrite, kPeek };
  // A usable reference whose locator the proxy may read.
  bool LocatorReadable(RAMReference object) const;
  // Follows the object's locators as `access` does; false when they lead to
  // no object, else `fields` is where its fields begin.
  bool FindFields(RAMReference object, Access access, Address& fields);
  // The address of `length` bytes at `offset` in the object's fields, or nil
  // when there is no object or the bytes may not be touched.
  Address FieldAddress(RAMReference object, Access access, uint32_t offset, uint32_t length);
};

// Functions on a proxy and an object of its volume. The fixed size is the
// caller's, since the volume's class tables are not usable yet.

// The block's logical length; 0 for nil, for a nil block pointer and for a
// block that does not lie where the proxy may read it.
uint32_t EarlyObjectSize(EarlyVolumeProxy& proxy, RAMReference object);
bool EarlyExtraIsList(EarlyVolumeProxy& proxy, RAMReference object);
// The object size - the fixed size, - 4 more with an extra list; 0 when the
// object is not that long.
uint32_t EarlyExtraSize(EarlyVolumeProxy& proxy, RAMReference object, uint32_t fixedSize);
// The unpacked extra-list header; all 0 without an extra list, or when the
// object is too short to hold the header.
void EarlyExtraListFormat(EarlyVolumeProxy& proxy, RAMReference object, uint32_t fixedSize,
                          ObjectExtraListFormat& format);
// EarlyPeekExtra, or nil without an extra list.
Address EarlyPeekExtraList(EarlyVolumeProxy& proxy, RAMReference object, uint32_t fixedSize);
// Sets the EarlyExtraSize bytes at EarlyPeekExtra to 0.
void EarlyZeroExtra(EarlyVolumeProxy& proxy, RAMReference object, uint32_t fixedSize);
