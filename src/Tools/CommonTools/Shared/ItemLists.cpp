/*
 * Destroys the items of all eleven lists, either on request or when the owner of the lists goes
 * away.
 */
#include "Tools/CommonTools/Shared/ItemLists.h"

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/Data.h"
#include "Tools/CommonTools/Shared/FunctionRecord.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/ReferenceList.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

// By now the members of a derived class, such as ItemFactory's sourceFileDictionary, are already
// gone, so an item's destructor must not reach for them.
ItemLists::~ItemLists() { destroyItems(); }

void ItemLists::destroyItems() {
  destroyElements(functions);
  destroyElements(dataItems);
  destroyElements(interfaces);
  destroyElements(sourceFiles);
  destroyElements(classes);
  destroyElements(objects);
  destroyElements(types);
  destroyElements(operations);
  destroyElements(indexicals);
  destroyElements(patches);
  // Packages go last because other items point to their package; that pointer stays valid while
  // they are destroyed.
  destroyElements(packages);
}
