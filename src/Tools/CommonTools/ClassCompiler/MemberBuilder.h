// The base of the builders that collect one member of a class while the
// grammar reads it; destroying the builder completes the member.
#pragma once

class ClassBuilder;

class MemberBuilder {
 public:
  explicit MemberBuilder(ClassBuilder* owner) : owner(owner) {}
  virtual ~MemberBuilder() = default;
  MemberBuilder(const MemberBuilder&) = delete;
  MemberBuilder& operator=(const MemberBuilder&) = delete;

  virtual void setFlag(const char* name) = 0;

  ClassBuilder* owner;
  // Set for a member abandoned by a syntax error: destroying the builder
  // then completes nothing.
  bool abandoned = false;
};
