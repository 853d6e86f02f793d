/*
 * Enters the native routines of the chained hash-table classes by calling each class's own
 * installer in turn; a class added to the family needs its call here too.
 */
#include "Underpinnings/Kernel/HashTables.h"

#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/ObjectValueHashTable.h"
#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/Kernel/RenumberableKeyHashTable.h"

void InstallHashTablesRoutines() {
  InstallHashTableRoutines();
  InstallRenumberableHashTableRoutines();
  InstallRenumberableKeyHashTableRoutines();
  InstallObjectKeyHashTableRoutines();
  InstallObjectValueHashTableRoutines();
  InstallClassNumberKeyObjectValueHashTableRoutines();
}
