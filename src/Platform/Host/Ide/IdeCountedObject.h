// What every object of the IDE's object model does alike: count its
// references (the object goes with the last), and hand itself out as its
// interface for the identifiers it answers to.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "Platform/Host/Ide/IdeInterfaces.h"

namespace Ide {

template <class Interface>
class CountedObject : public Interface {
 public:
  CountedObject(const CountedObject&) = delete;
  CountedObject& operator=(const CountedObject&) = delete;

  uint32_t AddRef() override { return ++references_; }
  uint32_t Release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Made with one reference, its maker's.
  CountedObject() = default;
  virtual ~CountedObject() = default;

  // The object as its Interface, with a reference taken, when `iid` is one
  // of `answered`; otherwise kNoInterface and a cleared `object`.
  HResult Answer(const Guid& iid, void** object, std::initializer_list<Guid> answered) {
    if (!object) return kPointer;
    for (const Guid& id : answered)
      if (iid == id) {
        *object = static_cast<Interface*>(this);
        AddRef();
        return kOk;
      }
    *object = nullptr;
    return kNoInterface;
  }

 private:
  std::atomic<uint32_t> references_{1};
};

}  // namespace Ide
