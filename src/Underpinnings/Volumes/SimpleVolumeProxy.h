// The reader of one volume image's attribute table (VolumeAttributeTable.h),
// built before anything of the volume is touched: at boot for every RAM and
// ROM volume, and when a card is inserted. A plain host record.
//
// A refused header shows only as initOK false; nothing here raises. The
// image may be damaged, so the table is read only when it lies in committed
// memory (otherwise it reads as one without attributes and initOK is
// false), and a record is read only where its words lie in committed
// memory. Checking that records lie inside the image is the business of
// the proxies that know the image's size.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/Volumes/VolumeAttributeTable.h"

class SimpleVolumeProxy {
 public:
  // With checkVersion, an image whose version record exists and is not
  // accepted leaves initOK false; an image without one is accepted.
  SimpleVolumeProxy(Address image, bool checkVersion);

  bool InitOK() const { return initOK; }
  bool IntegrationFailed() const { return !initOK; }
  void SetIntegrationFailed() { initOK = false; }

  Address VolumeImage() const { return volumeImage; }
  uint32_t NAttributes() const { return nAttributes; }

  // The record of the attribute, or nil when the image has none. The tags
  // are scanned from the first while they are smaller than `tag`.
  Address GetAttribute(uint16_t tag) const;
  // The i-th tag and record; i < NAttributes() is the caller's duty.
  Address GetNthAttribute(uint32_t index, uint16_t* tag) const;
  // The version record's two numbers; false when the image has none.
  bool GetVersion(VolumeVersion* version) const;

  // Word i of a counted array: 0 when the array is nil, its count is below
  // i, or the words lie outside committed memory. Index 0 is the count.
  static uint32_t GetLimitedArrayWord(Address array, uint32_t index);
  // The address of that word, nil in the same cases.
  static Address GetLimitedArrayWordAddress(Address array, uint32_t index);

 protected:
  Address volumeImage;
  uint32_t nAttributes = 0;
  Address attrTags;
  Address attrOffsets;
  bool initOK = true;
};
