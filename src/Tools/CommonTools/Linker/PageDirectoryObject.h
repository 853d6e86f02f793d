// The system image's directory of locator pages: 16 bytes for every
// started page of 32 locators that the link has assigned. After its header
// come, package by package, the entries of each package's pages: a
// reference to the package cluster, the flags (0xE000, 0x6000 on the
// package's last page), the free count 0, the first free 0xFF, the next
// and the previous page of the package (0xFFFF for none), and a local
// reference to the page's first locator.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Linker/SpecialObject.h"

class PageDirectoryObject : public SpecialObject {
 public:
  // The packages whose pages it lists, in package order.
  explicit PageDirectoryObject(std::vector<LinkedPackage*> packages);

  uint32_t blockLength() const override;
  bool hasReferences() const override { return true; }
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;

 private:
  std::vector<LinkedPackage*> packages;
};
