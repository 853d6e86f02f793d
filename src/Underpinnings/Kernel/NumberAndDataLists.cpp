/*
 * Enters all the typed fixed lists with one call, by running the installer of each list family in
 * turn; it keeps no state and checks no result, so a new family needs its own call added here.
 */
#include "Underpinnings/Kernel/NumberAndDataLists.h"

#include "Underpinnings/Kernel/ByteList.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/ClassOperationNumberList.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/IntrinsicNumberList.h"
#include "Underpinnings/Kernel/OperationNumberList.h"
#include "Underpinnings/Kernel/ShortIntegerList.h"

void InstallNumberAndDataListRoutines() {
  InstallIntegerListRoutines();
  InstallShortIntegerListRoutines();
  InstallByteListRoutines();
  InstallDataListRoutines();
  InstallClassNumberListRoutines();
  InstallOperationNumberListRoutines();
  InstallClassOperationNumberListRoutines();
  InstallIntrinsicNumberListRoutines();
}
