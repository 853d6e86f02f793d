// TextField (195): the editable text view. It shows the text of its data
// store (any text holder, made as a plain text the first time one is
// needed) laid out by a formatter in its base text style; the one text
// selection of the system, the formatters it shares with the other fields
// and the flags of its fieldFlags word are those of the modules beside it.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTextFieldClass{195};

uint32_t TextField_FieldFlags(RAMReference field);
void TextField_SetFieldFlags(RAMReference field, uint32_t flags);
RAMReference TextField_TextStyle(RAMReference field);

RAMReference TextField_DataStore(RAMReference field);
// A new store replaces the old one (which stays the caller's) and the
// layout made of the old text is let go.
void TextField_SetDataStore(RAMReference field, RAMReference store);
// A field without a store gets a new plain text made near it; a field with
// one thaws the store.
void TextField_Thaw(RAMReference field);
// The layout no longer fits the text or the box: the formatter formats
// again at its next use, and the selection's outline and lines are made
// again. `dirty` also redraws the content.
void TextField_InvalidateGeometry(RAMReference field, bool dirty);

// Enters the routines and the names the system image binds them by.
void InstallTextFieldRoutines();
