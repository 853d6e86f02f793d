// The two tables the simulator publishes for the add-in's debugger: the
// values of the dispatcher's labels and of the memory manager's roots
// ("Benchhand_Symbols"), and the layout of the records the debugger walks
// ("Benchhand_Constants"). Words are in host byte order.
//
// Symbols block:
//   0    18 words: the dispatcher's seven entries and its end (three
//        times), as native code words; the seven roots as addresses in
//        the root page; a last word 0
//   72   u64: the host address of the space's first byte
//   80   7 × u64: the host address of each root's word, in the order of
//        words 10 to 16
// The roots are globals of the host program, outside the space: the add-in
// serves their page from these host addresses.
//
// Constants block: 38 words, the offsets, sizes and addresses the debugger
// asks for by expression, in kIdeLinkConstantNames order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Host/Ide/DeveloperLinkBlock.h"

// Maps both blocks (making them when the add-in has not) and writes them.
// False when either cannot be made.
bool PublishIdeLinkTables();
// Unmaps both; `remove` takes their names away too.
void UnpublishIdeLinkTables(bool remove);

// The words as this program publishes them.
void IdeLinkSymbolWords(uint32_t (&words)[Ide::kLinkSymbolWords]);
void IdeLinkConstantWords(uint32_t (&words)[Ide::kLinkConstantWords]);
