// One indexical declaration in progress: the indexical and its flags.
#pragma once

class IndexicalDescriptor;

class IndexicalBuilder {
 public:
  explicit IndexicalBuilder(IndexicalDescriptor* indexical) : indexical(indexical) {}
  IndexicalBuilder(const IndexicalBuilder&) = delete;
  IndexicalBuilder& operator=(const IndexicalBuilder&) = delete;

  void setFlag(const char* name);

  IndexicalDescriptor* indexical;
};
