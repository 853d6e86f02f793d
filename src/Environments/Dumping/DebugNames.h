// The debug names database as the dumps and the value formatting reach it:
// the indexical iDebugNamesDatabase (bound by the image, empty until the
// simulator's librarian fills it) and the sends of its naming operations.
// Every answer is a new text or nil; nil also when there is no database.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"

extern RAMReference iDebugNamesDatabase;

// The object behind the indexical, nil when there is none.
RAMReference DebugNamesDatabaseObject();
bool HaveDebugNamesDatabase();

// The database's answer to a naming operation of one number
// (ClassNameByNumber and its kin); nil without a database.
RAMReference AskDebugNameOfNumber(uint32_t operation, uint32_t number);
// IndexicalName (indexical, context).
RAMReference AskIndexicalName(RAMReference indexical, RAMReference context);
// DumpName (object, context).
RAMReference AskDumpName(RAMReference object, RAMReference context);
// DumpNameFancy (object, context, the three display choices).
RAMReference AskDumpNameFancy(RAMReference object, RAMReference context, bool showAddress, bool showDebugText,
                              bool showSharing);
// InstanceTag (object).
RAMReference AskInstanceTag(RAMReference object);

// Whether the value is a usable reference to an indexical (bound or not).
bool IsIndexicalReference(RAMReference value);

// The characters of a text the database answered (empty for nil).
std::u16string DebugNameCharacters(RAMReference text);

// Makes the literal buffer and a librarian and binds the indexical to it,
// so that the debug packages installed are read and the debug log's
// literals come from it; answers the librarian.
// Nothing is made again while the indexical holds one.
RAMReference BindDebugNamesLibrarian();

// Registers the indexical's global to be bound at every boot.
void InstallDebugNamesIndexicals();
