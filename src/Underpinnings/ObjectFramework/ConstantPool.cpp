#include "Underpinnings/ObjectFramework/ConstantPool.h"

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/ClassOperationNumberList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/IntrinsicNumberList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/OperationNumberList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

namespace {

// The operation that reads an element of each list, in field order.
constexpr OperationNumber kElementReaders[kConstantPoolListCount] = {
    kAtOperation,
    kIntegerAtOperation,
    kOperationNumberAtOperation,
    kIntrinsicNumberAtOperation,
    kClassNumberAtOperation,
    kClassOperationNumberAtOperation,
};

}  // namespace

PoolConstant LoadPoolConstant(RAMReference pool, uint32_t index) {
  if (index == 0) return {};
  for (uint32_t field = 0; field < kConstantPoolListCount; ++field) {
    RAMReference list = ReadReferenceField(pool, 4 * field);
    uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
    if (index <= count)
      return {ConstantPoolList(field + 1),
              uint32_t(ObjectMethod(list.Value(), kElementReaders[field], Arguments(index)))};
    index -= count;
  }
  if constexpr (kSimulatorBuild) DebugWarning("constant pool index out of range");
  return {};
}

uint32_t ConstantPool_LoadConstant(RAMReference pool, uint32_t index) { return LoadPoolConstant(pool, index).value; }
