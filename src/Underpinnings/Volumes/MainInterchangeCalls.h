// The requests volume integration makes of the main dynamic interchange
// table, each sent to the table as its operation. Before the bring-up has
// made the table (it is nil) every request answers as for an empty table:
// no export, nothing added, no imaginary numbers.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"

// The clique's export: its state, and its quantity and first component
// (0 for a tentative one) when there is one.
DynamicInterchangeState MainFindExport(uint8_t kind, const uint8_t* cliqueName, uint32_t& quantity,
                                       uint32_t& component);
bool MainAddExport(uint8_t kind, const uint8_t* cliqueName, uint32_t quantity, uint32_t component,
                   DynamicInterchangeState state);
bool MainDeleteExport(uint8_t kind, const uint8_t* cliqueName, uint32_t quantity, uint32_t component,
                      DynamicInterchangeState state);
bool MainReplaceExport(uint8_t kind, const uint8_t* cliqueName, uint32_t oldQuantity, uint32_t oldComponent,
                       DynamicInterchangeState oldState, uint32_t newQuantity, uint32_t newComponent,
                       DynamicInterchangeState newState);
void MainAddImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity, uint32_t component);
// Whether the world imports the clique's indices index .. index + quantity
// - 1 already, and from which component.
bool MainFindImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity, uint32_t& component);
// The imaginary numbers of the clique's indices index .. index + quantity
// - 1 (the same ones for an equal request); 0 when none can be had.
uint32_t MainFindImaginary(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity);
// The clique whose run holds the component: its state (dsNone when no run
// holds it), its name into `cliqueName` (256 bytes), its quantity, the
// clique index of the run's first component (0 for an export) and that
// first component.
DynamicInterchangeState MainFindClique(uint8_t kind, uint32_t component, uint8_t* cliqueName, uint32_t& quantity,
                                       uint32_t& index, uint32_t& first);
bool MainDeleteImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity,
                      uint32_t component);
