// The checksum of a shared object's value, and the check that each object
// a shared object reaches belongs to that one shared object only.
//
// Both walk the object graph breadth first from the root, numbering the
// objects they reach 1, 2, 3, ... (their virtual numbers, 0 again after
// the walk). A value that names anything but an object (a class number, an
// operation, an indexical) is no edge of the graph and is passed over.
//
// The checksum takes in, for each object in walk order, its tag, the
// words of its fixed part by their word formats, its list part and the
// bytes left; numbers enter most significant byte first whatever the
// object's byte order, and a reference enters as the virtual number of
// what it names, so that equal values give equal checksums wherever the
// objects lie.
#pragma once

#include <cstdint>

class LinkedObject;

// Never 0: a checksum of 0 is answered as 1.
uint32_t computeCRC(LinkedObject& root);
// Marks every object the root reaches as owned by a shared object; one
// already owned (by another shared object) is reported.
void checkSharedObjectOwnership(LinkedObject& root);
