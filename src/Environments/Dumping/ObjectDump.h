// The object dump: objects written to the debug log as `instance` blocks in
// the object-definition syntax (fixed fields by name and type, the extra
// part, texts as quoted lines), indexicals as one line and scripts as
// listings. Dump and DeepDump hold the log open around what they write and
// raise a failure again once it is closed.
#pragma once

#include <cstdint>

#include "Environments/Dumping/ObjectDumpText.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The script of an object whose class is scripted, else nil.
RAMReference ScriptOfObject(RAMReference object);

// One block: an indexical line, a script listing, or an instance block and
// an empty line. Nothing for nil.
void DumpOneObject(DumpPrintFunction print, RAMReference object, RAMReference script);
// The object, then its script when it has one; answers 0 (a walk goes on).
uint32_t DumpOneObjectAndScript(DumpPrintFunction print, RAMReference object);

// What DumpField writes for: the object and the printer.
struct FieldDumpParameters {
  RAMReference object;
  DumpPrintFunction print;
};
// One field's line (or hex data), as the fixed-field walk hands it over; a
// view's superview is left out and its on-screen flag never shown.
uint32_t DumpField(ClassNumber classNumber, uint32_t baseOffset, uint32_t byteOffset, uint32_t bitNumber,
                   uint32_t sizeInBits, uint32_t type, RAMReference name, void* parameter);

void DumpFixedFields(DumpPrintFunction print, RAMReference object);
void DumpExtraData(DumpPrintFunction print, RAMReference object);
void DumpIndexical(DumpPrintFunction print, RAMReference indexical);

// The object (and its script) to the debug log.
void DumpObject(RAMReference object);
// The object and every object it owns to the debug log.
void DeepDumpObject(RAMReference object);
