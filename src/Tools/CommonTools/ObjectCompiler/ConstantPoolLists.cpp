#include "Tools/CommonTools/ObjectCompiler/ConstantPoolLists.h"

#include "Tools/CommonTools/ObjectCompiler/InstanceImage.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompiler.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectConstruction.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

struct SubList {
  uint32_t kind;
  const char* className;
};

// In the order of their words in the pool, four bytes each.
constexpr SubList kSubLists[] = {
    {ConstantPoolLists::kObjectKind, "ObjectList"},
    {ConstantPoolLists::kIntegerKind, "IntegerList"},
    {ConstantPoolLists::kOperationKind, "OperationNumberList"},
    {ConstantPoolLists::kIntrinsicKind, "IntrinsicNumberList"},
    {ConstantPoolLists::kClassKind, "ClassNumberList"},
    {ConstantPoolLists::kClassOperationKind, "ClassOperationNumberList"},
};
constexpr int kSubListCount = sizeof kSubLists / sizeof kSubLists[0];

int slotOf(uint32_t kind) {
  for (int slot = 0; slot < kSubListCount; ++slot)
    if (kSubLists[slot].kind == kind) return slot;
  return -1;
}

}  // namespace

ConstantPoolLists::ConstantPoolLists(ObjectCompiler* compilation, const std::string& poolTag,
                                     InstanceImage& poolImage)
    : compilation(compilation), poolTag(poolTag), poolImage(poolImage) {}

ConstantPoolLists::~ConstantPoolLists() { finish(); }

void ConstantPoolLists::finish() {
  delete open;
  open = nullptr;
}

ObjectConstruction* ConstantPoolLists::listFor(uint32_t kind) {
  int slot = slotOf(kind);
  if (slot < 0) {
    reportError("internal error: unknown constant pool sub-list type");
    return nullptr;
  }
  if (!open || slot != openSlot) {
    if (open && openSlot > slot) {
      reportError("saw item after end of its section in constant pool");
      return nullptr;
    }
    finish();
    openSlot = slot;
    std::string tag = poolTag + "/" + kSubLists[slot].className;
    open = compilation->beginObject(kSubLists[slot].className, tag.c_str(), "", false);
    if (!open) return nullptr;
    if (!poolImage.referenceField(static_cast<uint32_t>(slot) * 32, {kObjectTarget, open->object}, false))
      reportError("internal error: constant pool %s has no word for its %s", poolTag.c_str(),
                  kSubLists[slot].className);
    if (kind == kObjectKind) open->setWeak();
  }
  open->setFieldName("");
  return open;
}

void ConstantPoolLists::valueDone() {
  if (open) open->finish();
}
