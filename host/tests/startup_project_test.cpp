/*
 * Checks which paths count as project files and which command-line argument is opened at start.
 * The path test works on text alone; the fixture builds a temporary folder of files, a directory
 * and links for the choice, which also depends on what exists on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/startup_project.h"

namespace fs = std::filesystem;
using tarvo_slidora::choose_startup_project;
using tarvo_slidora::is_project_path;

// The last path component decides, and it needs a name in front of the extension: .tslid alone is
// refused, and so is folder.tslid/x. Invalid UTF-8 in the extension simply does not match.
TEST(ProjectPath, RecognisesTheExtensionInAnyCase) {
  struct Case {
    const char* path;
    bool expected;
  } cases[] = {
      {"deck.tslid", true},       {"DECK.TSLID", true},      {"dir/Deck.TsLiD", true},  {"a.b.tslid", true},
      {".tslid", false},          {"dir/.tslid", false},     {"deck.tslid.bak", false}, {"deck.tsli", false},
      {"deck.tslidx", false},     {"tslid", false},          {"deck.", false},          {"deck.ts\xffid", false},
      {"folder.tslid/x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_project_path(c.path), c.expected) << c.path;
}

class StartupProject : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folders. Tests
    // within one process reuse the name, so TearDown has to remove it.
    dir = fs::temp_directory_path() / ("tarvo-startup-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* name : {"a.txt", "B.TSLID", "c.tslid", "y.tslid", ".tslid", "x.tslid.bak"}) std::ofstream(dir / name) << "x";
    fs::create_directories(dir / "folder.tslid");
    fs::create_symlink(dir / "c.tslid", dir / "link.tslid");
    fs::create_symlink(dir / "missing", dir / "dangling.tslid");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string at(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

// x.tslid is not created, so the search goes on to y.tslid. A directory and a link without a
// target are passed over too, while a working link is returned under its own path, not its
// target's.
TEST_F(StartupProject, TakesTheFirstExistingProjectFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> expected;
  } cases[] = {
      {{"prog", at("a.txt"), at("B.TSLID"), at("c.tslid")}, at("B.TSLID")},
      {{"prog", at("x.tslid"), at("y.tslid")}, at("y.tslid")},
      {{"prog", at("folder.tslid"), at(".tslid"), at("x.tslid.bak")}, std::nullopt},
      {{"prog", at("dangling.tslid"), at("link.tslid")}, at("link.tslid")},
      {{"prog"}, std::nullopt},
      {{at("c.tslid")}, std::nullopt},  // the program's own path is never a candidate
  };
  for (const auto& c : cases) EXPECT_EQ(choose_startup_project(c.arguments), c.expected);
}

TEST_F(StartupProject, KeepsARelativePathVerbatim) {
  const auto previous = fs::current_path();
  fs::current_path(dir);
  // The working directory belongs to the whole process, so it is restored before TearDown removes
  // the folder. EXPECT rather than ASSERT lets that happen even if the comparison fails.
  EXPECT_EQ(choose_startup_project({"prog", "./c.tslid"}), std::optional<std::string>("./c.tslid"));
  fs::current_path(previous);
}
