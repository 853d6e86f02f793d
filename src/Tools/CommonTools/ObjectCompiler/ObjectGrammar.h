// The grammar of object definition and phrase files: an LALR(1) parser
// whose actions are the statements of ObjectStatements.
#pragma once

// Parses the input (the current file and what it includes) to its end;
// 0 when the parse reached the end, 1 when it was abandoned. Whatever the
// parse left under way is dropped.
int parseObjectDefinitions();
