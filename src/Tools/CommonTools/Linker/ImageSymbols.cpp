/*
 * Turns the places of written clusters into global data symbols of the object output. Each
 * symbol's value is the distance from the base to a locator, block or reference in the byte web,
 * so the clusters must have their positions before these functions run. Package symbols are
 * defined in one pass that also resolves the native code of every class's methods, whether or not
 * debugging information is wanted. The check of indexical names is meant to come first, because
 * the defining functions end the link on a name that is too long.
 */
#include "Tools/CommonTools/Linker/ImageSymbols.h"

#include <cstring>
#include <map>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/MethodListWriter.h"
#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint32_t kLocatorSymbolSize = 8;
constexpr uint32_t kBlockSymbolSize = 16;
constexpr uint32_t kReferenceSymbolSize = 4;

void define(LinkerSegment& segment, const std::string& name, int32_t offset, uint32_t size) {
  // Offset 0 is refused as well as a negative one, so no symbol can name the base itself. The test
  // also has to precede the cast, which would turn a negative offset into a huge one.
  if (offset <= 0) fatalError("internal error: %s", "offset>0");
  segment.objectOutput->defineSymbol(name.c_str(), static_cast<uint32_t>(offset), size, STB_GLOBAL);
}

// The locator and block symbols of one item.
void defineItem(LinkerSegment& segment, const char* kind, const char* packageName, const char* itemName,
                int32_t locator, int32_t block) {
  define(segment, imageSymbolName("_locator", kind, packageName, itemName), locator, kLocatorSymbolSize);
  define(segment, imageSymbolName("_block", kind, packageName, itemName), block, kBlockSymbolSize);
}

// The map sorts the classes by number, so symbols and method code are handled in number order
// whatever the order of the package's list. Of two classes with the same number, only the later
// one in the list would remain.
std::map<uint32_t, LinkedClass*> classesByNumber(const LinkedPackage& package) {
  std::map<uint32_t, LinkedClass*> byNumber;
  for (LinkedClass* linked : package.classes) byNumber[linked->getNumber()] = linked;
  return byNumber;
}

}  // namespace

// A null item name leaves out the item part, as for a package cluster: "_locator", "_package_" and
// "System" give "_locator_package_System_".
std::string imageSymbolName(const char* prefix, const char* kind, const char* packageName, const char* itemName) {
  std::string name = std::string(prefix) + kind + packageName + "_";
  if (itemName) name += std::string(itemName) + "_";
  return name;
}

// Goes on after a name that is too long, so one run reports them all.
bool checkIndexicalNames(LinkerSegment& segment) {
  bool fits = true;
  forEachItem(segment.packages, [&](PackageDescriptor* item) {
    LinkedPackage* package = item->asLinkedPackage();
    // Descriptors that are not linked packages have no indexicals to check here.
    if (!package) return;
    for (LinkedIndexical* indexical : package->indexicals) {
      if (std::strlen(indexical->displayName()) < kIndexicalNameLimit) continue;
      reportError("The name of indexical %s in package %s is too long for its image symbol: an indexical name "
                  "must be shorter than %u characters",
                  indexical->displayName(), package->displayName(), static_cast<unsigned>(kIndexicalNameLimit));
      fits = false;
    }
  });
  return fits;
}

void definePackageSymbols(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web, const ByteWebPosition& base) {
  bool debug = linkSettings().debugInformation != 0;
  const char* name = package.displayName();
  if (debug)
    defineItem(segment, "_package_", name, nullptr, package.locatorOffset(web, base),
               package.blockOffset(web, base));
  std::map<uint32_t, LinkedClass*> byNumber = classesByNumber(package);
  for (auto& [number, linked] : byNumber) {
    if (debug)
      defineItem(segment, "_class_", name, linked->displayName(), linked->locatorOffset(web, base),
                 linked->blockOffset(web, base));
    // This stays outside the debug test because method code has to be resolved in every link. The
    // cast relies on every method of a linked class being a LinkedMethod.
    forEachItem(linked->methods, [&](MethodDescriptor* method) {
      resolveNativeMethodCode(*static_cast<LinkedMethod*>(method), segment, *linked, web, base);
    });
  }
  if (debug)
    for (LinkedObject* object : package.objects)
      defineItem(segment, "_object_", name, object->displayName(), object->locatorOffset(web, base),
                 object->blockOffset(web, base));
  for (LinkedIndexical* indexical : package.indexicals) {
    // A name of 199 characters passes and one of 200 ends the link. Users should have met the
    // plain error of checkIndexicalNames before this.
    if (std::strlen(indexical->displayName()) >= kIndexicalNameLimit)
      fatalError("internal error: %s", "strlen(indexical->getName())<200");
    define(segment, imageSymbolName("_locator", "_indexical_", name, indexical->displayName()),
           indexical->locatorOffset(web, base), kLocatorSymbolSize);
  }
  if (debug)
    for (auto& [number, linked] : byNumber) {
      // Only a class whose abbreviated form was written has places for these two symbols to name.
      if (!linked->abbreviatedWritten) continue;
      define(segment, imageSymbolName("_locator", "_abbreviatedClass_", name, linked->displayName()),
             web.offsetOf(base, linked->abbreviatedLocatorPosition), kLocatorSymbolSize);
      // The block symbol begins one word past the back reference: with the back reference at
      // offset 96, the symbol gets offset 100.
      define(segment, imageSymbolName("_block", "_abbreviatedClass_", name, linked->displayName()),
             web.offsetOf(base, linked->abbreviatedBackReference) + 4, kBlockSymbolSize);
    }
}

void definePreassignedLocatorSymbols(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web,
                                     const ByteWebPosition& base) {
  for (LinkedIndexical* indexical : package.indexicals) {
    if (std::strlen(indexical->displayName()) >= kIndexicalNameLimit)
      fatalError("internal error: %s", "strlen(indexical->getName()) < 200");
    // Names the second word of the indexical's 8-byte locator: a locator at offset 40 gives a
    // 4-byte symbol at 44.
    define(segment, imageSymbolName("_referenceInRAM", "_indexical_", package.displayName(), indexical->displayName()),
           indexical->locatorOffset(web, base) + 4, kReferenceSymbolSize);
  }
}
