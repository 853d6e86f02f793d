#include "Tools/CommonTools/Linker/ValueTableObject.h"

#include <memory>

#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/SharedObjectChecksums.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

namespace {
constexpr uint32_t kValueEntrySize = 8;
constexpr uint32_t kAnnouncedValueEntrySize = 8;
}  // namespace

void ValueEntry::emit(DataListObject&, ByteWeb& web) {
  uint32_t order = web.isBigEndian();
  web.setBigEndian(1);
  web.emitWord(next);
  web.setBigEndian(order);
  web.emitWord(hash);
}

ValueTableObject::ValueTableObject(LinkedPackage* owner, DataListObject* entries, ObjectListObject* sharedObjects)
    : HashTableObject(owner, RequiredClass::objectValueHashTable, kAnnouncedValueEntrySize, entries, sharedObjects),
      sharedObjects(sharedObjects) {}

void ValueTableObject::fillValueTable(const std::vector<LinkedObject*>& shared) {
  entriesList().setElementSize(kValueEntrySize);
  fixSlotCount(static_cast<uint32_t>(shared.size()));
  for (LinkedObject* object : shared) {
    sharedObjects->addElement(ItemReference{kObjectTarget, object});
    checkSharedObjectOwnership(*object);
    insert(std::make_unique<ValueEntry>(computeCRC(*object)));
  }
}
