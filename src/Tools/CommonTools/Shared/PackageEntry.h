// One interface of a package: defined by it (kind 0) or imported, strongly
// (1) or weakly (2).
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"

class IndexicalDescriptor;
class InterfaceDescriptor;
class ItemResolver;
class PackageDescriptor;
class SourceFileItem;

enum : uint32_t { kDefinesInterface = 0, kImportsInterface = 1, kImportsInterfaceWeakly = 2 };

class PackageEntry : public Entity {
 public:
  PackageEntry(PackageDescriptor* package, uint32_t kind, InterfaceDescriptor* interface,
               IndexicalDescriptor* messageIndexical);
  // Four words: package, kind, interface, message indexical.
  explicit PackageEntry(RecordCursor& record);
  ~PackageEntry() override;

  void emit(ByteWeb& web);
  void resolve(ItemResolver& resolver);
  void include(ItemIncluder& includer);
  bool imports() const { return kind == kImportsInterface || kind == kImportsInterfaceWeakly; }

  // The interface's name, kept by the entry so that the package's
  // interface dictionary never points into an interface merged away.
  const char* interfaceName();

  PackageDescriptor* package = nullptr;
  uint32_t kind = kDefinesInterface;
  InterfaceDescriptor* interface = nullptr;
  IndexicalDescriptor* messageIndexical = nullptr;
  SourceFileItem* sourceFile = nullptr;

 private:
  uint32_t packagePosition = 0;
  uint32_t interfacePosition = 0;
  uint32_t indexicalPosition = 0;
  char* keptInterfaceName = nullptr;
};
