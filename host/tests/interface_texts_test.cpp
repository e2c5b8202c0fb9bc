// The host's words for the user come from the pages' catalogues in the language the page names,
// English where that catalogue has no such text or there is no catalogue for the language.
#include <gtest/gtest.h>

#include "core/asset_set.h"
#include "core/interface_texts.h"

namespace {

using tarvo_slidora::AssetSet;
using tarvo_slidora::interface_text;

TEST(InterfaceTexts, SpeakTheLanguageThePageNamesElseEnglish) {
  const AssetSet& assets = AssetSet::embedded();
  struct Case {
    std::optional<std::string> language;
    const char* title;
  };
  for (const Case& row : {Case{"hr", "Umetni sliku"}, Case{"sl", "Vstavi sliko"}, Case{"en", "Insert Picture"},
                          Case{std::nullopt, "Insert Picture"}, Case{"de", "Insert Picture"}, Case{"../hr", "Insert Picture"},
                          Case{"HR", "Insert Picture"}}) {
    EXPECT_EQ(interface_text(assets, row.language, "dialogInsertPicture"), row.title) << row.language.value_or("none");
  }
  EXPECT_EQ(interface_text(assets, "hr", "dialogExportAs", {{"format", interface_text(assets, "hr", "fileTypePng")}}),
            "Izvoz: PNG slika");
  EXPECT_EQ(interface_text(assets, "sl", "noSuchText"), "noSuchText");
}

}  // namespace
