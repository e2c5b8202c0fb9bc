// The rules of change-safe writing that a save leans on: a second name given to a file leaves no
// temporary name behind, whatever names the file already has; what stopped writes left goes, while
// anything a write still holds stays; and a project of any name up to 255 bytes has a ".bak" name
// that fits beside it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/file_handles.h"
#include "core/project_files.h"
#include "core/safe_write.h"

namespace {

namespace fs = std::filesystem;

class SafeWrite : public ::testing::Test {
 protected:
  SafeWrite() {
    char pattern[] = "/tmp/tarvo-safe-write-XXXXXX";
    folder = ::mkdtemp(pattern);
  }
  ~SafeWrite() override { fs::remove_all(folder); }

  void write(const std::string& name, const std::string& bytes) const { std::ofstream(folder / name, std::ios::binary) << bytes; }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename().string());
    return found;
  }
  tarvo_slidora::UniqueFd open(const std::string& name) const {
    return tarvo_slidora::UniqueFd(::open((folder / name).c_str(), O_RDONLY | O_CLOEXEC));
  }
  ino_t inode(const std::string& name) const {
    struct stat info {};
    EXPECT_EQ(::stat((folder / name).c_str(), &info), 0) << name;
    return info.st_ino;
  }

  fs::path folder;
};

// A save that failed after its backup was made leaves the ".bak" a second name of the project: the
// next backup finds the name already there and leaves no temporary link beside it.
TEST_F(SafeWrite, ALinkLeavesNoTemporaryNameWhateverNamesTheFileHas) {
  write("Deck.tslid", "first");
  write("Other", "other");
  ASSERT_EQ(::link((folder / "Deck.tslid").c_str(), (folder / "Deck.tslid.bak").c_str()), 0);
  const auto deck = open("Deck.tslid");
  const auto linked = tarvo_slidora::link_safely(deck.get(), (folder / "Deck.tslid.bak").string());
  ASSERT_TRUE(linked) << linked.error();
  EXPECT_TRUE(linked.value());
  EXPECT_EQ(names(), (std::set<std::string>{"Deck.tslid", "Deck.tslid.bak", "Other"}));

  // Onto another file the link replaces it.
  ASSERT_TRUE(tarvo_slidora::link_safely(deck.get(), (folder / "Other").string()));
  EXPECT_EQ(inode("Other"), inode("Deck.tslid"));
  EXPECT_EQ(names(), (std::set<std::string>{"Deck.tslid", "Deck.tslid.bak", "Other"}));
}

TEST_F(SafeWrite, LeftoversGoWhateverTheirLinksUnlessAWriteHoldsThem) {
  write("Deck.tslid", "project");
  write("Held.tslid", "project being backed up");
  write(".tmpAbC123", "a stopped write");
  // The temporary link of a backup stopped before its rename: a further name of the project.
  ASSERT_EQ(::link((folder / "Deck.tslid").c_str(), (folder / ".tmpLinkd1").c_str()), 0);
  // The same of a backup under way in another program, which holds its project locked meanwhile.
  ASSERT_EQ(::link((folder / "Held.tslid").c_str(), (folder / ".tmpLinkd2").c_str()), 0);
  const auto held = open("Held.tslid");
  ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
  auto staged = tarvo_slidora::StagedFile::create(folder.string());
  ASSERT_TRUE(staged) << staged.error();

  tarvo_slidora::remove_leftover_temporaries(folder.string());
  auto left = names();
  EXPECT_EQ(left.size(), 4u);
  EXPECT_EQ(left.erase("Deck.tslid") + left.erase("Held.tslid") + left.erase(".tmpLinkd2"), 3u);
  EXPECT_TRUE(left.begin()->starts_with(".tmp")) << "the write in progress keeps its file";
  std::ifstream project(folder / "Deck.tslid");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(project), {}), "project");
}

// Names of 1 to 255 bytes: up to 251 the ".bak" is "<name>.bak"; past that it is cut to fit, always
// the same for a name and apart from a name that starts alike, and it can be made in a real folder.
TEST_F(SafeWrite, EveryProjectNameHasABackupNameThatFits) {
  const auto named = [](std::size_t bytes, char last) {
    return bytes == 1 ? std::string(1, last) : std::string(bytes - 7, 'a') + last + ".tslid";
  };
  struct Case {
    std::size_t bytes;
    bool plain;
  };
  for (const Case& row : {Case{1, true}, Case{200, true}, Case{251, true}, Case{252, false}, Case{255, false}}) {
    SCOPED_TRACE(row.bytes);
    const std::string name = named(row.bytes, 'x');
    ASSERT_EQ(name.size(), row.bytes);
    const std::string backup = fs::path(tarvo_slidora::backup_path((folder / name).string())).filename();
    EXPECT_EQ(tarvo_slidora::backup_path((folder / name).string()), (folder / backup).string());
    EXPECT_LE(backup.size(), 255u);
    if (row.plain) {
      EXPECT_EQ(backup, name + ".bak");
      continue;
    }
    EXPECT_TRUE(backup.ends_with(".tslid.bak")) << backup;
    EXPECT_EQ(backup.substr(0, 200), name.substr(0, 200)) << "it starts as the project's name";
    EXPECT_EQ(tarvo_slidora::backup_path(name), backup) << "the same every time";
    EXPECT_NE(tarvo_slidora::backup_path(named(row.bytes, 'y')), backup) << "apart from a name that starts alike";
    write(backup, "backup");
    EXPECT_TRUE(fs::exists(folder / backup));
  }
  // A cut never falls inside a character: "č" is two bytes, and here the cut would fall in one.
  std::string czech = "x";
  while (czech.size() < 249) czech += "\xC4\x8D";
  czech += ".tslid";
  ASSERT_EQ(czech.size(), 255u);
  const std::string backup = tarvo_slidora::backup_path(czech);
  EXPECT_TRUE(tarvo_slidora::is_valid_utf8(backup)) << backup;
  EXPECT_LE(backup.size(), 255u);
}

}  // namespace
