#include "Tools/CommonTools/Shared/SourceFileItem.h"

#include <memory>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/PathNames.h"

void SourceFileItem::emit(ByteWeb& web, const FilePath& outputPath) const {
  std::unique_ptr<char[]> text(sourceFileText(path, outputPath));
  emitText(web, text.get());
}
