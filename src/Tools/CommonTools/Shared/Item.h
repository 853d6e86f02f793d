// The common base of every definition item that the kit's compilers declare
// and the linker joins: an entity with its place in a segment list, a named
// item, a declared item that can be reported as undefined, and a numbered
// item whose number can be taken over in a merge.
#pragma once

#include <cstdint>

class ByteWeb;
class ItemIncluder;
class RecordCursor;
struct EmitContext;

// While the run's referencesOnly (ToolRun) is set, definitions of
// operations, indexicals and objects are written as references (the linker
// sets it around writing its package file).

// Chooses the constructor that builds a record's item empty (its position
// given, its lists empty), for its read to fill once the most derived class
// is in force: read then makes the sub-items through that class's
// item-making operations, which a constructor cannot reach.
struct ReadLater {};
inline constexpr ReadLater readLater{};

// Inclusion states of an item in the segment being built.
enum : uint32_t {
  kNotIncluded = 0,  // read from a file or created as a reference
  kIncluded = 1,     // the segment knows the item
  kDefined = 2,      // the segment holds the definition and writes it whole
};

class Entity {
 public:
  explicit Entity(uint32_t index = 0) : index(index) {}
  virtual ~Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  uint32_t getIndex() const { return index; }
  void setIndex(uint32_t value) { index = value; }
  uint32_t getState() const { return state; }
  void setState(uint32_t value) { state = value & 3; }
  bool isSuperseded() const { return superseded; }
  void setSuperseded(bool value) { superseded = value; }

 private:
  uint32_t index;
  bool superseded = false;
  uint32_t state = kNotIncluded;
};

class Item : public Entity {
 public:
  explicit Item(uint32_t index = 0) : Entity(index) {}
  ~Item() override;

  // Stores a copy of the characters; a length of 0 leaves no name.
  virtual void setName(const char* characters, uint32_t length);
  void setName(const char* name);
  const char* getName() const { return name; }
  // The name, or "" when there is none, for messages and comparisons.
  const char* displayName() const { return name ? name : ""; }

  // Writes the name as a length word and its bytes.
  virtual void emit(const EmitContext& context, ByteWeb& web);

 protected:
  // Reads a name written by emit and gives it to setName.
  void readName(RecordCursor& record);

 private:
  char* name = nullptr;
};

class DeclaredItem : public Item {
 public:
  explicit DeclaredItem(uint32_t index = 0) : Item(index) {}

  virtual const char* packageName() const = 0;
  virtual const char* kindName() const = 0;
  // True for an item that only refers to a definition made elsewhere.
  virtual bool isUndefined() const { return true; }
  // Reports the undefined items that this item refers to.
  virtual void reportUndefinedMembers() {}

  bool undefinedReported = false;
};

class NumberedItem : public DeclaredItem {
 public:
  explicit NumberedItem(uint32_t index = 0) : DeclaredItem(index) {}

  uint32_t getNumber() const { return number; }
  void setNumber(uint32_t value) { number = value; }
  bool isBorrowed() const { return borrowed; }
  void setBorrowed(bool value) { borrowed = value; }

  // The name, then the number word (0 when borrowed).
  void emit(const EmitContext& context, ByteWeb& web) override;

 protected:
  void readNameAndNumber(RecordCursor& record);

 private:
  uint32_t number = 0;
  bool borrowed = false;
};

// "%s %s in package %s is not defined", once per item; then the item's own
// undefined members.
void reportUndefinedItem(DeclaredItem* item);

// Passes the other item's number to a survivor without one (borrowed), or
// reports two different numbers.
void mergeNumber(NumberedItem* survivor, NumberedItem* other);

// A reference as written in a record: the item's index, 0 for none.
void emitReference(ByteWeb& web, const Entity* item);
// A name, or a text, as a length word and the bytes.
void emitText(ByteWeb& web, const char* text);
