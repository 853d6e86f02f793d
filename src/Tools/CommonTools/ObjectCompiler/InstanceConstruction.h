// A value receiver that builds an instance: besides the values it takes the
// instance's flags ("shared", "notShared", "weak"), each of which may be
// given once, and method overrides.
#pragma once

#include "Tools/CommonTools/ObjectCompiler/ValueConstruction.h"

class InstanceConstruction : public ValueConstruction {
 public:
  using ValueConstruction::ValueConstruction;

  void setObjectFlag(const char* flag);
  // The object's own method for the operation, implemented by code.
  virtual void overrideMethod(const char* operationName, ObjectDescriptor* code);
  virtual void setShared(bool shared);
  virtual void setWeak();

 protected:
  // False, and reported, when the status was given before.
  bool noteSharedGiven();
  bool noteWeakGiven();

 private:
  bool sharedGiven = false;
  bool weakGiven = false;
};
