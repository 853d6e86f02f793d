// The attributes of a package's frozen form after its three header words:
// imports, defined components, object addressing, abbreviated classes, the
// heap, and for a package with native code its data-initialization script
// and external function names, then the closing zero word. Every word but
// the heap's contents is big-endian.
#pragma once

class ByteWeb;
class LinkedPackage;
class LinkerSegment;

void emitPackageAttributes(LinkedPackage& package, LinkerSegment& segment, ByteWeb& web);
