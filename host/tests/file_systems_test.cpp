// Saving where students save: FAT, exFAT and NTFS through FUSE, each mounted from a fresh image for
// the test, on both roads a save's bytes take (Base64 in the call, and the temporary file the web
// process extension writes into); and a full disk. Mounting needs root, /dev/fuse and the file
// systems' tools; where any is missing the test says what it skipped.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "command_fixture.h"
#include "core/byte_transfers.h"
#include "core/codec.h"
#include "core/project_files.h"
#include "core/safe_write.h"
#include "zip_builder.h"

using nlohmann::json;
using tarvo_slidora::testing::build_zip;
using tarvo_slidora::testing::project_entries;
using tarvo_slidora::platform::DescriptorCall;
using tarvo_slidora::platform::DescriptorReply;
using Step = DescriptorCall::Step;

namespace {

struct FileSystem {
  const char* name;
  const char* tools;  // programs the mount needs, all on the PATH
  const char* make;   // makes the image $IMAGE
  const char* mount;  // mounts $IMAGE at $MOUNT
  bool needs_loop;    // mounted from a loop device ($DEVICE) rather than the image itself
  bool links;         // offers hard links or a rename that never replaces
};

const FileSystem kFileSystems[] = {
    {"FAT", "fusefat mkfs.vfat", "mkfs.vfat -F 32 \"$IMAGE\"", "fusefat -o rw+ \"$IMAGE\" \"$MOUNT\"", false, false},
    {"exFAT", "mount.exfat-fuse mkfs.exfat losetup", "mkfs.exfat \"$IMAGE\"", "mount.exfat-fuse \"$DEVICE\" \"$MOUNT\"", true, false},
    {"NTFS", "ntfs-3g mkntfs", "mkntfs -F -Q \"$IMAGE\"", "ntfs-3g \"$IMAGE\" \"$MOUNT\"", false, true},
};

bool run(const std::string& command) { return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0; }

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// What keeps a mount from being made here, or nothing.
std::string missing_for(const FileSystem& system) {
  if (::geteuid() != 0) return "not root";
  if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
  std::istringstream tools(system.tools);
  for (std::string program; tools >> program;) {
    if (!run("command -v " + program)) return "no " + program + " (scripts/setup installs it)";
  }
  return {};
}

class OnFileSystem : public tarvo_slidora::testing::CommandFixture, public ::testing::WithParamInterface<FileSystem> {
 protected:
  void SetUp() override {
    const FileSystem& system = GetParam();
    if (const auto missing = missing_for(system); !missing.empty()) {
      GTEST_SKIP() << "no " << system.name << " mount: " << missing << "; skipped save, save again, Save As and open on " << system.name;
    }
    image = root / "volume.img";
    std::string environment = "export IMAGE='" + image.string() + "' MOUNT='" + work.string() + "'; ";
    ASSERT_TRUE(run("truncate -s 64M '" + image.string() + "' && " + environment + system.make));
    if (system.needs_loop) {
      device = output_of("losetup -f --show '" + image.string() + "'");
      if (device.empty()) GTEST_SKIP() << "no loop device: skipped save, save again, Save As and open on " << system.name;
      environment += "export DEVICE='" + device + "'; ";
    }
    ASSERT_TRUE(run(environment + system.mount)) << system.name;
    mounted = true;
  }
  void TearDown() override {
    if (mounted) run("fusermount -u '" + work.string() + "' || umount -l '" + work.string() + "'");
    if (!device.empty()) run("losetup -d " + device);
  }

  std::string project(const std::string& marker) { return build_zip(project_entries({{"media/film.bin", std::string(300000, 'f')}, {"marker", marker}})); }
  std::string save_target(const std::string& name) {
    return tarvo_slidora::settle_save_target(states.editor, "tslid", (work / name).string()).value()["token"];
  }
  // A save through the road under test; answers its error, or nothing.
  std::string save(const std::string& token, const std::string& bytes, bool staged) {
    if (!staged) {
      const auto outcome = call("write_project", {{"token", token}, {"bytesBase64", tarvo_slidora::base64_encode(bytes)}});
      return outcome.error;
    }
    // As the extension writes: every piece but the first bytes, then those last, in place.
    DescriptorReply opened = tarvo_slidora::answer_descriptor_request(app, DescriptorCall{"main", Step::Send, token, bytes.size()});
    if (!opened.error.empty()) return opened.error;
    const std::size_t head = 100;
    EXPECT_EQ(::pwrite(opened.fd.get(), bytes.data() + head, bytes.size() - head, head), static_cast<ssize_t>(bytes.size() - head));
    EXPECT_EQ(::pwrite(opened.fd.get(), bytes.data(), head, 0), static_cast<ssize_t>(head));
    opened.fd = {};
    const auto report = tarvo_slidora::answer_descriptor_request(app, DescriptorCall{"main", Step::Piece, opened.token, bytes.size(), true, 0});
    if (!report.error.empty()) return report.error;
    const auto sent = tarvo_slidora::answer_descriptor_request(app, DescriptorCall{"main", Step::Sent, opened.token});
    if (!sent.error.empty()) return sent.error;
    return call("write_project", {{"token", token}, {"bytesBase64", ""}, {"bytesToken", sent.token}}).error;
  }
  std::vector<std::string> temporary_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work)) {
      if (entry.path().filename().string().rfind(".tmp", 0) == 0) names.push_back(entry.path().filename());
    }
    return names;
  }

  std::filesystem::path image;
  std::string device;
  bool mounted = false;
};

TEST_P(OnFileSystem, SavesSavesAgainSavesAsAndOpens) {
  for (const bool staged : {false, true}) {
    SCOPED_TRACE(staged ? "bytes in the file beside the destination" : "Base64 in the call");
    const std::string talk = staged ? "Staged.tslid" : "Talk.tslid";
    const std::string token = save_target(talk);
    ASSERT_EQ(save(token, project("first"), staged), "");
    EXPECT_FALSE(std::filesystem::exists(work / (talk + ".bak")));
    ASSERT_EQ(save(token, project("second"), staged), "");
    EXPECT_EQ(read_file(work / talk), project("second"));
    EXPECT_EQ(read_file(work / (talk + ".bak")), project("first"));

    const std::string copy = "Copy of " + talk;
    ASSERT_EQ(save(save_target(copy), project("copy"), staged), "");
    // Save As onto a file that is there replaces it and keeps it as the ".bak".
    ASSERT_EQ(save(save_target(talk), project("over"), staged), "");
    EXPECT_EQ(read_file(work / (talk + ".bak")), project("second"));

    for (const auto& [name, marker] : {std::pair{talk, "over"}, std::pair{copy, "copy"}}) {
      const auto opened = tarvo_slidora::open_project_target(states.editor, (work / name).string());
      ASSERT_TRUE(opened) << opened.error();
      EXPECT_EQ(tarvo_slidora::base64_decode(opened.value()["packageBase64"].get<std::string>()).value(), project(marker));
      const auto by_token = tarvo_slidora::open_project_target(states.editor, (work / name).string(), std::string("main"));
      ASSERT_TRUE(by_token) << by_token.error();
    }
    EXPECT_EQ(temporary_files(), std::vector<std::string>{});
  }
}

// FAT and exFAT through FUSE offer neither a rename that never replaces nor a second name for a
// file: a new file is placed by a plain rename once its name is found free, and still never replaces
// one that is there.
TEST_P(OnFileSystem, ANewFileNeverReplacesOneThatIsThere) {
  write_file(work / "probe", "");
  const bool links = ::link((work / "probe").c_str(), (work / "probe2").c_str()) == 0 ||
                     ::renameat2(AT_FDCWD, (work / "probe").c_str(), AT_FDCWD, (work / "probe3").c_str(), RENAME_NOREPLACE) == 0;
  EXPECT_EQ(links, GetParam().links);
  write_file(work / "New.tslid", "another program's");
  EXPECT_EQ(tarvo_slidora::write_file_safely((work / "New.tslid").string(), "mine", {tarvo_slidora::Replace::Never}).error(), "File exists");
  EXPECT_EQ(read_file(work / "New.tslid"), "another program's");
  EXPECT_TRUE(tarvo_slidora::write_file_safely((work / "Other.tslid").string(), "mine", {tarvo_slidora::Replace::Never}));
  EXPECT_EQ(read_file(work / "Other.tslid"), "mine");
  EXPECT_EQ(temporary_files(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Mounted, OnFileSystem, ::testing::ValuesIn(kFileSystems), [](const auto& system) { return std::string(system.param.name); });

// A disk that fills during the save: the system's sentence, the previous file whole beside its
// ".bak", and no temporary file, then or after the saves that follow once there is room again.
class FullDisk : public tarvo_slidora::testing::CommandFixture {};

TEST_F(FullDisk, GivesTheSystemsSentenceAndKeepsTheOldFile) {
  if (::geteuid() != 0 || ::mount("tarvo-full", work.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here: skipped the full disk";
  }
  const std::string small = build_zip(project_entries({{"marker", "small"}}));
  const std::string large = build_zip(project_entries({{"media/film.bin", std::string(700000, 'f')}}));
  const std::string token = tarvo_slidora::settle_save_target(states.editor, "tslid", (work / "Talk.tslid").string()).value()["token"];
  ASSERT_TRUE(call("write_project", {{"token", token}, {"bytesBase64", tarvo_slidora::base64_encode(small)}}).ok);
  write_file(work / "filler", std::string(400000, 'x'));
  EXPECT_EQ(call("write_project", {{"token", token}, {"bytesBase64", tarvo_slidora::base64_encode(large)}}).error, "No space left on device");
  EXPECT_EQ(read_file(work / "Talk.tslid"), small);
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(work)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Talk.tslid", "Talk.tslid.bak", "filler"}));
  std::filesystem::remove(work / "filler");
  for (const auto& bytes : {large, small}) {
    ASSERT_TRUE(call("write_project", {{"token", token}, {"bytesBase64", tarvo_slidora::base64_encode(bytes)}}).ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"Talk.tslid", "Talk.tslid.bak"}));
  }
  EXPECT_EQ(read_file(work / "Talk.tslid.bak"), large);
  ::umount2(work.c_str(), MNT_DETACH);
}

}  // namespace
