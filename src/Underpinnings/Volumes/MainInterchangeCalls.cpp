/*
 * Forwards volume integration's export and import requests to the main dynamic interchange table
 * as object operations. Each request first tests the table for nil and then gives its empty
 * answer, so Table() is reached only when a table exists. Otherwise the parameters go into one
 * argument list, small values widened to words and pointers passed through HostWord. The result
 * word comes back as a state, a truth value or a number; only MainAddImport drops it.
 */
#include "Underpinnings/Volumes/MainInterchangeCalls.h"

#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

namespace {


// The receiver word for the method calls, read afresh for each request. It makes no nil test of
// its own: a new caller must test first, as the ones below do.
uint32_t Table() { return mainDynamicInterchangeTable.Value(); }

}  // namespace

DynamicInterchangeState MainFindExport(uint8_t kind, const uint8_t* cliqueName, uint32_t& quantity,
                                       uint32_t& component) {
  // Cleared before the nil test, so that without a table the caller gets dsNone with 0 and 0, not
  // whatever its variables held before.
  quantity = component = 0;
  if (mainDynamicInterchangeTable.IsNil()) return dsNone;
  return DynamicInterchangeState(
      TAVEL_OBJECT_METHOD(Table(), kFindExportOperation,
                          Arguments(uint32_t(kind), HostWord(cliqueName), HostWord(&quantity), HostWord(&component))));
}

// False stands both for a missing table and for a result word of 0 from the operation; the caller
// cannot tell the two apart.
bool MainAddExport(uint8_t kind, const uint8_t* cliqueName, uint32_t quantity, uint32_t component,
                   DynamicInterchangeState state) {
  if (mainDynamicInterchangeTable.IsNil()) return false;
  return TAVEL_OBJECT_METHOD(Table(), kAddExportOperation,
                             Arguments(uint32_t(kind), HostWord(cliqueName), quantity, component, uint32_t(state))) !=
         0;
}

bool MainDeleteExport(uint8_t kind, const uint8_t* cliqueName, uint32_t quantity, uint32_t component,
                      DynamicInterchangeState state) {
  if (mainDynamicInterchangeTable.IsNil()) return false;
  return TAVEL_OBJECT_METHOD(Table(), kDeleteExportOperation,
                             Arguments(uint32_t(kind), HostWord(cliqueName), quantity, component, uint32_t(state))) !=
         0;
}

// The old and the new run travel in one operation, so no separate delete and add are sent from
// here between which the clique would have no export.
bool MainReplaceExport(uint8_t kind, const uint8_t* cliqueName, uint32_t oldQuantity, uint32_t oldComponent,
                       DynamicInterchangeState oldState, uint32_t newQuantity, uint32_t newComponent,
                       DynamicInterchangeState newState) {
  if (mainDynamicInterchangeTable.IsNil()) return false;
  return TAVEL_OBJECT_METHOD(Table(), kReplaceExportOperation,
                             Arguments(uint32_t(kind), HostWord(cliqueName), oldQuantity, oldComponent,
                                       uint32_t(oldState), newQuantity, newComponent, uint32_t(newState))) != 0;
}

// Returns nothing, so a caller that must know whether the import was recorded has to ask
// MainFindImport afterwards.
void MainAddImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity, uint32_t component) {
  if (mainDynamicInterchangeTable.IsNil()) return;
  TAVEL_OBJECT_METHOD(Table(), kAddImportOperation,
                      Arguments(uint32_t(kind), HostWord(cliqueName), index, quantity, component));
}

bool MainFindImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity, uint32_t& component) {
  component = 0;
  if (mainDynamicInterchangeTable.IsNil()) return false;
  return TAVEL_OBJECT_METHOD(Table(), kFindImportOperation,
                             Arguments(uint32_t(kind), HostWord(cliqueName), index, quantity, HostWord(&component))) !=
         0;
}

// The result word is itself the answer, so 0 has to be tested for before it is used as a component
// number.
uint32_t MainFindImaginary(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity) {
  if (mainDynamicInterchangeTable.IsNil()) return 0;
  return uint32_t(TAVEL_OBJECT_METHOD(Table(), kFindImaginaryOperation,
                                      Arguments(uint32_t(kind), HostWord(cliqueName), index, quantity)));
}

DynamicInterchangeState MainFindClique(uint8_t kind, uint32_t component, uint8_t* cliqueName, uint32_t& quantity,
                                       uint32_t& index, uint32_t& first) {
  // The three numbers are cleared here but the name buffer is not: without a table it keeps its
  // old bytes, so look at the state before reading the name.
  quantity = index = first = 0;
  if (mainDynamicInterchangeTable.IsNil()) return dsNone;
  return DynamicInterchangeState(TAVEL_OBJECT_METHOD(
      Table(), kFindCliqueOperation,
      Arguments(uint32_t(kind), component, HostWord(cliqueName), HostWord(&quantity), HostWord(&index),
                HostWord(&first))));
}

bool MainDeleteImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity,
                      uint32_t component) {
  if (mainDynamicInterchangeTable.IsNil()) return false;
  return TAVEL_OBJECT_METHOD(Table(), kDeleteImportOperation,
                             Arguments(uint32_t(kind), HostWord(cliqueName), index, quantity, component)) != 0;
}
