// libFuzzer target: the project checks after the ZIP layer. The input is the text of presentation.json
// inside an otherwise sound archive, so every run reaches the checks of the documents themselves; the
// archive passes exactly when the text nests no deeper than the limit, however the text is cut into
// pieces for the scan.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/zip_builder.h"
#include "core/json_nesting.h"
#include "core/project_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto entries = tarvo_slidora::testing::project_entries();
  for (auto& entry : entries) {
    if (entry.name == "presentation.json") entry.data = text;
  }
  const bool archive_passes = tarvo_slidora::read_project_archive(tarvo_slidora::testing::build_zip(entries)).ok();

  tarvo_slidora::JsonNestingScan whole(tarvo_slidora::kJsonNestingLimit);
  const bool within = whole.feed(text);
  tarvo_slidora::JsonNestingScan pieces(tarvo_slidora::kJsonNestingLimit);
  const std::size_t cut = size ? data[0] % size : 0;
  const bool first = pieces.feed(std::string_view(text).substr(0, cut));
  const bool both = pieces.feed(std::string_view(text).substr(cut));
  if (archive_passes != within || both != within || (!first && both)) __builtin_trap();
  return 0;
}
