/*
 * Lists the locator pages package by package, linking each package's pages by number in both
 * directions. The length comes from the link's locator counter but the entries from the packages'
 * own ranges, so locators must all be assigned before the length is asked for.
 */
#include "Tools/CommonTools/Linker/PageDirectoryObject.h"

#include <utility>

#include "Tools/CommonTools/Linker/ImageReferences.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/PackageClusterLayout.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

namespace {

constexpr uint32_t kEntryBytes = 16;
constexpr uint8_t kNoFreeLocator = 0xFF;

}  // namespace

PageDirectoryObject::PageDirectoryObject(std::vector<LinkedPackage*> packages)
    : SpecialObject(nullptr, nullptr), packages(std::move(packages)) {}

uint32_t PageDirectoryObject::blockLength() const {
  // Rounds up to whole pages: a next index of 33 gives 64 / 32 = 2 pages, 32 bytes.
  return (nextLocatorIndex() + kLocatorsPerPage - 1) / kLocatorsPerPage * kEntryBytes;
}

void PageDirectoryObject::emitContents(LinkerSegment&, ByteWeb& web) {
  for (LinkedPackage* package : packages) {
    if (package->locatorCount == 0) continue;
    uint32_t first = package->firstLocatorIndex / kLocatorsPerPage;
    // First index 64 with 40 locators gives pages 2 to 103 / 32 = 3.
    uint32_t last = (package->firstLocatorIndex + package->locatorCount - 1) / kLocatorsPerPage;
    for (uint32_t page = first; page <= last; ++page) {
      emitReferenceSlot(web, package);
      web.emitHalfword(page == last ? kLastPageFlags : kPageFlags);
      web.emitByte(0);
      web.emitByte(kNoFreeLocator);
      web.emitHalfword(page == last ? kNoPage : static_cast<uint16_t>(page + 1));
      web.emitHalfword(page == first ? kNoPage : static_cast<uint16_t>(page - 1));
      web.emitWord(localReference(page * kLocatorsPerPage, 0));
    }
  }
}
