#include "Underpinnings/ObjectFramework/RequiredComponents.h"

bool TreatComponentsAsHard(ClassNumber classNumber) {
  uint32_t c = classNumber.Value();
  // The unlinked class records and the package cluster classes, the shadow
  // table, the object cluster and the block cluster.
  return (c >= 1303 && c <= 1307) || c == 1331 || c == 1348 || c == 1351;
}
