/*
 * Swaps the stream's descriptor for that of a temporary file, keeps a duplicate of the old one and
 * restores it in the destructor.
 */
#include "TestSupport/OutputCapture.h"

#include <unistd.h>

#include <stdexcept>

namespace testsupport {

OutputCapture::OutputCapture(std::FILE* stream)
    : stream_(stream), file_(std::tmpfile()), descriptor_(fileno(stream)), saved_(-1) {
  if (!file_) throw std::runtime_error("no temporary file for an output capture");
  // Text buffered earlier must still go to the old destination.
  std::fflush(stream_);
  saved_ = dup(descriptor_);
  if (saved_ < 0 || dup2(fileno(file_), descriptor_) < 0) throw std::runtime_error("cannot redirect the stream");
}

OutputCapture::~OutputCapture() {
  std::fflush(stream_);
  dup2(saved_, descriptor_);
  close(saved_);
  std::fclose(file_);
}

std::string OutputCapture::text() {
  std::fflush(stream_);
  std::string result;
  char buffer[4096];
  for (off_t at = 0;;) {
    // pread leaves the file offset alone; the redirected descriptor shares it and writes there.
    ssize_t got = pread(fileno(file_), buffer, sizeof buffer, at);
    if (got <= 0) break;
    result.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  return result;
}

}  // namespace testsupport
