// The receiver of the values written in object definition files. The
// grammar calls one operation per kind of value; a receiver takes the kinds
// that fit the place it fills and sends every other kind to
// reportTypeMismatch with the kind's text. The base takes none of them and
// reports nothing, so it serves as the receiver that drops every value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ClassDescriptor;
class IndexicalDescriptor;
class ObjectCompiler;
class ObjectDescriptor;
class OperationDescriptor;

// Item kinds of operation numbers (the field type kinds that hold them).
enum : uint32_t { kOperationNumberKind = 3, kClassOperationNumberKind = 19, kIntrinsicNumberKind = 20 };

class ValueConstruction {
 public:
  explicit ValueConstruction(ObjectCompiler* compilation) : compilation(compilation) {}
  virtual ~ValueConstruction() = default;
  ValueConstruction(const ValueConstruction&) = delete;
  ValueConstruction& operator=(const ValueConstruction&) = delete;

  virtual void setFieldName(const char* name);
  // Hands the pending string to setString and the pending data to setData.
  virtual void finish();
  // A value whose text did not parse: the pending pieces are dropped.
  virtual void abandonValue();
  virtual void setFixed(uint32_t value);
  virtual void setInteger(int32_t value);
  virtual void setUnsigned(uint32_t value);
  virtual void setShort(uint16_t value);
  virtual void setByte(uint8_t value);
  virtual void setBoolean(bool value);
  virtual void setData(const uint8_t* bytes, uint32_t length);
  virtual void appendData(const uint8_t* bytes, uint32_t length);
  virtual void setObject(ObjectDescriptor* object);
  virtual void setObjectRef(ObjectDescriptor* object);
  // A string literal as written (its escapes not yet read).
  virtual void setString(const char* text);
  virtual void setText(const char* text);
  virtual void setIndexical(IndexicalDescriptor* indexical);
  virtual void setIndexicalRef(IndexicalDescriptor* indexical);
  virtual void setClassNumber(ClassDescriptor* item);
  // kind: 3 operation, 19 class operation, 20 intrinsic.
  virtual void setOperationNumber(OperationDescriptor* operation, uint32_t kind);
  virtual void reportTypeMismatch(const char* kindText);
  // One literal of a string written as several, with the line it is on.
  struct StringPiece {
    std::string text;
    int32_t line = 0;
  };
  // A receiver that keeps adjacent literals apart takes them here and
  // answers true; otherwise they reach setString as one.
  virtual bool setStringPieces(const std::vector<StringPiece>&) { return false; }

  // Adjacent literals form one string.
  void appendString(const char* piece);
  // The operation's number, of the kind its declaration gives.
  void setOperationRef(OperationDescriptor* operation);
  // A name written as a value: a class number ("Name_"), an operation or
  // intrinsic number, a Boolean, one of the nil names, else an indexical.
  void setNamedValue(const char* name);
  // The bytes of a file from the start offset up to the end offset
  // (0x7FFFFFFF: its end), searched like an included file.
  void setDataFromFile(const char* name, uint32_t startOffset, uint32_t endOffset);

 protected:
  ObjectCompiler* compilation;

 private:
  std::vector<uint8_t> pendingData;
  bool dataPending = false;
  std::string pendingString;
  std::vector<StringPiece> pendingPieces;
  bool stringPending = false;
};

// The text of an operation number's kind for messages ("operation",
// "class operation", "intrinsic").
const char* operationNumberKindName(uint32_t kind);
