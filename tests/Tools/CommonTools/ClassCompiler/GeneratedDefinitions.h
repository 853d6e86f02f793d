// Large class definition files written by program, for the tests that pin
// the compiler's output bytes on inputs far bigger than the fixtures.
#pragma once

#include <string>

// Classes of 20 one-byte fields and 20 operations each, in chains of ten
// below Object: the shape of the compiler's benchmark.
std::string uniformClassDefinitions(int classes);

// Groups of classes that use what the name searches answer: an abstract
// root, a mixin that requires it, chains of subclasses with overrides,
// automatic getters and setters of inherited operations, attributes,
// class operations and interfaces that export a part of each group.
std::string variedClassDefinitions(int groups);

// The same groups with faults in the last one that the searches report:
// a missing method, an override of nothing, an accessor without its
// operation and a redeclared inherited operation.
std::string faultyClassDefinitions(int groups);
