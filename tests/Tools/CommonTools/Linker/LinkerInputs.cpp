#include "LinkerInputs.h"

#include <cstdio>
#include <cstring>

#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"

std::string classFixture(const std::string& name) { return std::string(LINKER_CLASS_FIXTURES) + "/" + name; }

void loadCompiledFiles(Segment& segment, const std::vector<std::string>& paths) {
  initInputFiles(false);
  for (const std::string& path : paths)
    if (openInputFile(path.c_str(), true, false, false, true, false)) segment.loadCompiledFile();
}

DefinedObjectDescriptor* addMailContents(ObjectFileWriter& writer) {
  DefinedObjectDescriptor* contents = writer.addObject(writer.classNamed("System", "SoftwarePackageContents"),
                                                       "Main.contents", std::vector<uint8_t>(kContentsObjectSize));
  writer.addIndexical("iMailbox", contents);
  return contents;
}

void prepareForResolution(LinkerSegment& segment, const char* packageName) {
  segment.findRequiredClasses(packageName);
  segment.resolveSegmentItems();
  segment.makeObjectClasses(packageName);
}

ObjectFileWriter::ObjectFileWriter(const char* packageName) : package(new PackageDescriptor(packageName)) {
  segment.appendPackage(package);
}

ObjectFileWriter::~ObjectFileWriter() = default;

PackageDescriptor* ObjectFileWriter::packageNamed(const char* name) {
  if (std::strcmp(name, package->displayName()) == 0) return package;
  for (const auto& other : otherPackages)
    if (std::strcmp(name, other->displayName()) == 0) return other.get();
  otherPackages.push_back(std::make_unique<PackageDescriptor>(name));
  return otherPackages.back().get();
}

ClassDescriptor* ObjectFileWriter::classNamed(const char* packageName, const char* name, uint32_t number) {
  auto item = std::make_unique<ClassDescriptor>(packageNamed(packageName), name);
  item->setNumber(number);
  references.push_back(std::move(item));
  return static_cast<ClassDescriptor*>(references.back().get());
}

OperationDescriptor* ObjectFileWriter::operationNamed(const char* packageName, const char* name) {
  references.push_back(std::make_unique<OperationDescriptor>(packageNamed(packageName), kOperation, name));
  return static_cast<OperationDescriptor*>(references.back().get());
}

DefinedObjectDescriptor* ObjectFileWriter::addObject(ClassDescriptor* objectClass, const char* tag,
                                                     const std::vector<uint8_t>& words, bool bigEndian) {
  auto* object = new DefinedObjectDescriptor(package, objectClass, tag, nullptr, words.data(),
                                             static_cast<uint32_t>(words.size()), false);
  if (!bigEndian) object->objectFlags &= static_cast<uint8_t>(~kDataIsBigEndian);
  segment.objects.append(object);
  segment.addObject(object);
  return object;
}

void ObjectFileWriter::addValue(DefinedObjectDescriptor* object, uint32_t offset, ObjectDescriptor* target,
                                bool subview) {
  object->references.append(new ObjectReference(offset, ItemReference{kObjectTarget, target}, subview));
}

void ObjectFileWriter::addMethod(DefinedObjectDescriptor* object, OperationDescriptor* operation,
                                 ObjectDescriptor* script) {
  if (!object->methods) object->methods = new List<MethodDescriptor*>;
  auto* method = new MethodDescriptor(operation);
  method->implementation = script;
  object->methods->append(method);
}

DefinedIndexicalDescriptor* ObjectFileWriter::addIndexical(const char* name, ObjectDescriptor* value) {
  auto* indexical = new DefinedIndexicalDescriptor(package, name, nullptr, false);
  indexical->value = ItemReference{value ? kObjectTarget : kNoTarget, value};
  segment.indexicals.append(indexical);
  segment.addIndexical(indexical);
  return indexical;
}

void ObjectFileWriter::write(const std::string& path) {
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  if (!stream) return;
  segment.EmitMulticode(stream, FilePath(path.c_str()));
  std::fclose(stream);
}
