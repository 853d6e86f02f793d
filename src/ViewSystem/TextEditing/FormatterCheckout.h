// The sharing of text formatters between text fields. The field that owns
// the selection keeps its formatter in iCurrentTextFormatter; every other
// field's formatter lives in iTextGeometryCache under (field, 7), where
// the cache may purge it while nobody uses it. Code that lays a field out
// checks its formatter out, uses it and checks it back in on every path:
// CheckedOutFormatter does both, so that a failure unwinding through a
// text operation returns the formatter as well.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The field's operation that makes a new formatter for it.
inline constexpr OperationNumber kMakeGeometryOperation{0x1bb};

// Whether the field owns the text selection.
bool OwnsSelection(RAMReference field);

// The field's formatter, or nil when it has none and `create` is false:
// the owner's is taken out of iCurrentTextFormatter (nil while it is out);
// another field's comes from the cache with its mutex held (fromCache true);
// a new one is made by the field (MakeGeometry) and measures its lines when
// the field owns the selection. Any formatter handed out has its tallest
// style set.
RAMReference CheckOutFormatter(RAMReference field, bool create, bool* fromCache);
// Returns a formatter that CheckOutFormatter handed out: one from the cache
// is released there and its mutex let go; another TextFormatter becomes
// the owner's current formatter (destroying one that took its place) or a
// new cache entry; anything else is ignored.
void CheckInFormatter(RAMReference field, RAMReference formatter, bool fromCache);

// A formatter checked out for the lifetime of the object.
class CheckedOutFormatter {
 public:
  CheckedOutFormatter(RAMReference field, bool create);
  ~CheckedOutFormatter();
  CheckedOutFormatter(const CheckedOutFormatter&) = delete;
  CheckedOutFormatter& operator=(const CheckedOutFormatter&) = delete;

  RAMReference Formatter() const { return formatter_; }
  bool FromCache() const { return fromCache_; }
  explicit operator bool() const { return !formatter_.IsNil(); }

 private:
  RAMReference field_;
  bool fromCache_ = false;  // set by the check-out, so declared before the formatter
  RAMReference formatter_;
};

// The formatter's side of taking the selection: the field becomes the
// owner, and its cached formatter (if any) leaves the cache as a transient
// copy that measures its lines and becomes iCurrentTextFormatter.
void MoveFormatterToOwner(RAMReference field);
// The formatter's side of giving the selection up: nobody owns it, and the
// owner's formatter (if any) stops measuring its lines and goes into the
// cache under the field. A field that is not the owner is left alone.
void MoveOwnerFormatterToCache(RAMReference field);
// Drops the field's formatter wherever it is kept.
void DestroyFieldFormatter(RAMReference field);
