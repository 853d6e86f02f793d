#include "Tools/CommonTools/Shared/SourceFileItem.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/PathNames.h"

void SourceFileItem::emit(ByteWeb& web, const FilePath& outputPath) const {
  char* text = sourceFileText(path, outputPath);
  emitText(web, text);
  delete[] text;
}
