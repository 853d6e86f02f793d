// The linker's test inputs: the class fixtures that Kindsmith compiles when
// the tests are built, and compiled files of objects written the way the
// object compiler writes them (objects, their values and methods, and
// indexicals, each a definition of this package; the classes, operations
// and objects of other packages as references).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"

// "System.x", "SystemNoTextHeap.x" or "Mail.x".
std::string classFixture(const std::string& name);

// Loads the compiled files into the segment, in order, through the input
// stack as the linker does.
void loadCompiledFiles(Segment& segment, const std::vector<std::string>& paths);

class LinkerSegment;
class ObjectFileWriter;

// What Mail needs to link beside its classes: its contents object (16
// zero bytes, for the link's date) and the value of the indexical its class
// file declares. Answers the contents object.
// The bytes of the fixture's SoftwarePackageContents: the system's 18
// words (the dates in the first four).
constexpr uint32_t kContentsObjectSize = 72;
DefinedObjectDescriptor* addMailContents(ObjectFileWriter& writer);

// The link steps before resolution, as the driver runs them.
void prepareForResolution(LinkerSegment& segment, const char* packageName);

class ObjectFileWriter {
 public:
  explicit ObjectFileWriter(const char* packageName);
  ~ObjectFileWriter();

  // A class of the package ("System", this package or another) by name,
  // with its number when the file should carry one.
  ClassDescriptor* classNamed(const char* package, const char* name, uint32_t number = 0);
  OperationDescriptor* operationNamed(const char* package, const char* name);

  // An object of the class with the field words as given; bigEndian tells
  // their byte order.
  DefinedObjectDescriptor* addObject(ClassDescriptor* objectClass, const char* tag,
                                     const std::vector<uint8_t>& words = {}, bool bigEndian = true);
  // A value in the object's words that refers to another object; a subview
  // value carries the fix-up's one flag.
  void addValue(DefinedObjectDescriptor* object, uint32_t offset, ObjectDescriptor* target, bool subview = false);
  // One of the object's own methods: a script for the operation, held by
  // the script object when one is given.
  void addMethod(DefinedObjectDescriptor* object, OperationDescriptor* operation, ObjectDescriptor* script = nullptr);
  DefinedIndexicalDescriptor* addIndexical(const char* name, ObjectDescriptor* value);

  void write(const std::string& path);

  PackageDescriptor* package;

 private:
  PackageDescriptor* packageNamed(const char* name);

  Segment segment;
  // What the file only refers to.
  std::vector<std::unique_ptr<PackageDescriptor>> otherPackages;
  std::vector<std::unique_ptr<Item>> references;
};
