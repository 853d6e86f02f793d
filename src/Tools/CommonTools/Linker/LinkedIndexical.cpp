#include "Tools/CommonTools/Linker/LinkedIndexical.h"

#include "Tools/CommonTools/Linker/Locators.h"

void LinkedIndexical::emit(const EmitContext& context, ByteWeb& web) {
  if (!hasLocator()) {
    DefinedIndexicalDescriptor::emit(context, web);
    return;
  }
  uint32_t number = getNumber();
  setNumber(locatorIndex);
  DefinedIndexicalDescriptor::emit(context, web);
  setNumber(number);
}

void LinkedIndexical::allocateLocator(ByteWeb& web) {
  locatorIndex = writeIndexicalLocator(web, locatorPosition);
  addToDebugPackage();
}
