/*
 * Exercises opening, saving and attaching files in a working folder, with real links, pipes, locks
 * and permissions. Opening a project or settling a save destination yields a token, and the
 * session behind it remembers the path and a digest of the file as it was then. A write names that
 * token, and goes ahead only if the file on disk still matches the digest. Write tests run twice,
 * once with Base64 text in the call and once with bytes posted beforehand, and both must behave
 * the same.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "command_fixture.h"
#include "core/attachment_picker.h"
#include "core/byte_transfers.h"
#include "core/codec.h"
#include "core/file_sessions.h"
#include "core/project_files.h"
#include "zip_builder.h"

using nlohmann::json;
using tarvo_slidora::testing::build_zip;
using tarvo_slidora::testing::CommandFixture;
using tarvo_slidora::testing::project_entries;

namespace {

// Tests call the core functions directly where the path is the input, and go through the commands
// where the page's arguments and answers matter.
class ProjectFiles : public CommandFixture {
 protected:
  // The same marker must give the same bytes on each call, since tests rebuild a project to
  // compare it with a file or a digest. Different markers give different, equally valid archives.
  std::string project(const std::string& marker = "") {
    return build_zip(project_entries({{"marker", marker}}));
  }
  // On success the value carries the canonical path, the package as Base64 and the token for later
  // saves.
  tarvo_slidora::Result<json> open(const std::filesystem::path& path) {
    return tarvo_slidora::open_project_target(states.editor, path.string());
  }
  // Takes the path as a save dialog would return it. This settles the name and issues a token but
  // writes no project yet.
  tarvo_slidora::Result<json> save_target(const std::string& extension, const std::filesystem::path& chosen) {
    return tarvo_slidora::settle_save_target(states.editor, extension, chosen.string());
  }
  // Through the road under test: Base64 text in the call, or bytes posted first and named by token.
  std::string write(const std::string& token, const std::string& bytes) {
    // On the token road the Base64 field stays present but empty, and the bytes are fetched by the
    // token that the post returned.
    const auto outcome = by_token ? call("write_project", {{"token", token}, {"bytesBase64", ""}, {"bytesToken", post(bytes)}})
                                  : call("write_project", {{"token", token}, {"bytesBase64", tarvo_slidora::base64_encode(bytes)}});
    return outcome.ok ? "" : outcome.error;
  }
  std::string post(const std::string& bytes, const std::string& window = "main") {
    // The reply body is the token itself. A status other than 200 is recorded as a failure but
    // does not stop the test, so a later write error may only be a consequence.
    const auto reply = tarvo_slidora::answer_bytes_request(app, {window, "POST", "", bytes});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.body;
  }
  // Plain tests keep the Base64 road. The parameterized fixture below switches this before each
  // test body runs.
  bool by_token = false;
  static std::string error_of(const tarvo_slidora::Result<json>& result) { return result ? "" : result.error(); }
};

TEST_F(ProjectFiles, OpensProjectsByTheirCanonicalPath) {
  write_file(work / "Lecture.tslid", project());
  write_file(work / "Talk.TSLID", project());
  write_file(work / "Talk.zip", project());
  write_file(work / "Talk.tslid.bak", project());
  write_file(work / "Broken.tslid", "no archive");
  // One link leads to a project and the other hides a .zip behind a project name. Opening follows
  // links first and then judges the extension of what it reached, so the first opens and the
  // second is refused.
  std::filesystem::create_symlink(work / "Lecture.tslid", work / "Link.tslid");
  std::filesystem::create_symlink(work / "Talk.zip", work / "Zip.tslid");

  auto opened = open(work / "Link.tslid");
  ASSERT_TRUE(opened) << opened.error();
  // The answer names the target of the link, so a later save goes to the real file and does not
  // replace the link.
  EXPECT_EQ(opened.value()["path"], (work / "Lecture.tslid").string());
  EXPECT_EQ(tarvo_slidora::base64_decode(opened.value()["packageBase64"].get<std::string>()).value(), project());
  auto session = tarvo_slidora::resolve_save_token(states.editor, opened.value()["token"]);
  ASSERT_TRUE(session);
  // The digest covers the bytes that were read. It is what a later write compares with the disk to
  // notice changes made by others.
  EXPECT_EQ(session.value().digest, tarvo_slidora::sha256_of(project()));

  EXPECT_TRUE(open(work / "Talk.TSLID"));
  EXPECT_EQ(error_of(open(work / "Talk.tslid.bak")), "Choose a Tarvo Slidora project (.tslid).");
  EXPECT_EQ(error_of(open(work / "Zip.tslid")), "Choose a Tarvo Slidora project (.tslid).");
  EXPECT_EQ(error_of(open(work / "Missing.tslid")), "No such file or directory");
  EXPECT_EQ(error_of(open(work / "Broken.tslid")), "invalid Zip archive: Invalid ZIP package.");

  // A named pipe or a folder is refused at once instead of waiting for a writer.
  ASSERT_EQ(mkfifo((work / "Pipe.tslid").c_str(), 0600), 0);
  std::filesystem::create_directory(work / "Folder.tslid");
  EXPECT_EQ(error_of(open(work / "Pipe.tslid")), "Choose a regular file instead of a shortcut or folder.");
  EXPECT_EQ(error_of(open(work / "Folder.tslid")), "Choose a regular file instead of a shortcut or folder.");

  // One byte over the limit is refused before the archive is looked at.
  std::filesystem::resize_file(work / "Broken.tslid", 268435457);
  EXPECT_EQ(error_of(open(work / "Broken.tslid")), "This build supports projects up to 256 MB.");
}

TEST_F(ProjectFiles, LaunchProjectAnswersOnceThenNull) {
  write_file(work / "Start.tslid", project());
  (void)states.editor.startup_project.with([&](std::optional<std::string>& slot) {
    // Fills the slot that the command reads. The first call takes the path out, so a page that
    // asks again gets null and does not open the project a second time.
    slot = (work / "Start.tslid").string();
    return 0;
  });
  const auto first = call("launch_project");
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.value["path"], (work / "Start.tslid").string());
  EXPECT_EQ(call("launch_project").value, nullptr);
}

TEST_F(ProjectFiles, OpenRecentOnlyOpensListedPathsThatStillResolveToThemselves) {
  write_file(work / "Listed.tslid", project());
  write_file(work / "Other.tslid", project());
  write_file(work / "Gone.tslid", project());
  std::filesystem::create_symlink(work / "Other.tslid", work / "Moved.tslid");
  for (const char* name : {"Listed.tslid", "Gone.tslid", "Moved.tslid"}) {
    // The path is registered exactly as given, so the link enters the recent list under its own
    // name and not under its target's. No digest is needed for listing.
    const auto token = tarvo_slidora::register_file_session(states.editor, (work / name).string(), std::nullopt).value();
    ASSERT_TRUE(call("record_recent_project", {{"token", token}}).ok);
  }
  // Removed only after it was recorded, so the list still holds a path with nothing behind it.
  std::filesystem::remove(work / "Gone.tslid");
  // Returns the opened path or the error, so both outcomes can be compared with one string.
  const auto open_recent = [&](const std::filesystem::path& path) {
    const auto outcome = call("open_recent_project", {{"path", path.string()}});
    return outcome.ok ? outcome.value["path"].get<std::string>() : outcome.error;
  };
  EXPECT_EQ(open_recent(work / "Listed.tslid"), (work / "Listed.tslid").string());
  // A path spelled with a dot component still matches the list, but a different letter case does
  // not. Being a valid project is not enough either, as Other.tslid shows: it exists but was never
  // recorded.
  EXPECT_EQ(open_recent(work / "." / "Listed.tslid"), (work / "Listed.tslid").string());
  EXPECT_EQ(open_recent(work / "LISTED.tslid"), "Choose a project from the recent files list.");
  EXPECT_EQ(open_recent(work / "Other.tslid"), "Choose a project from the recent files list.");
  EXPECT_EQ(open_recent(work / "Gone.tslid"), "No such file or directory");
  // The listed path is a link that resolves to Other.tslid. A recent entry has to resolve to
  // itself, unlike a path chosen in the dialog, where links are followed.
  EXPECT_EQ(open_recent(work / "Moved.tslid"), "The project location changed. Open it using the file dialog.");
}

TEST(SaveName, FollowsTheTitle) {
  // White space is trimmed at both ends, repeated extensions are removed in exact case only, and
  // forbidden or control characters become underscores. The bytes \xC2\x85 show the order: trimmed
  // at the end of a title, replaced inside one. Nothing left means Presentation. The limit counts
  // characters, not bytes, and leaves out the extension: 99 letters and one two-byte character are
  // kept, which makes 101 bytes, and the second such character is cut.
  const struct {
    std::string title, extension, expected;
  } cases[] = {
      {"  Report.pdf.pdf  ", "pdf", "Report.pdf"},
      {"a/b:c", "pdf", "a_b_c.pdf"},
      {"", "pdf", "Presentation.pdf"},
      {" \t", "tslid", "Presentation.tslid"},
      {"\xC2\xA0\xE3\x80\x80Talk\xE2\x80\xAF\xE2\x80\x83", "tslid", "Talk.tslid"},
      {"\xE2\x80\xA8\xC2\x85", "pdf", "Presentation.pdf"},
      {"Talk.PDF", "pdf", "Talk.PDF.pdf"},
      {"x\x01y\xc2\x85z", "png", "x_y_z.png"},
      {std::string(150, 'a'), "pdf", std::string(100, 'a') + ".pdf"},
      {std::string(99, 'a') + "\xc5\xbe\xc5\xbe", "pdf", std::string(99, 'a') + "\xc5\xbe.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(tarvo_slidora::default_save_name(c.title, c.extension), c.expected) << c.title;
}

TEST_F(ProjectFiles, SaveDestinationRules) {
  write_file(work / "Taken.tslid", project());
  std::filesystem::create_directory(work / "Folder.tslid");
  std::filesystem::create_directory(work / "Dir.pdf");
  std::filesystem::create_symlink(work / "Taken.tslid", work / "Link.tslid");
  const std::string w = work.string();
  // The extension is matched without regard to case and kept as typed. Some foreign extensions,
  // such as .png for a PDF, are refused, while others are taken as part of the name and the right
  // one is appended. A completed name that already exists is refused, because the dialog only
  // asked about the name as typed: Taken would silently become Taken.tslid. The path with sub/..
  // fails since sub does not exist, so components are resolved on disk and not just cancelled out
  // in the text.
  const struct {
    std::string extension, chosen, expected;  // expected: the path, or the sentence
  } cases[] = {
      {"pdf", w + "/Talk.PDF", w + "/Talk.PDF"},
      {"pdf", w + "/Talk.png", "The selected format requires a file name ending in .pdf."},
      {"pdf", w + "/Talk.final", w + "/Talk.final.pdf"},
      {"zip", w + "/Talk.wav", w + "/Talk.wav.zip"},
      {"tslid", w + "/sub/../Talk", "No such file or directory"},
      {"tslid", w + "/./Talk", w + "/Talk.tslid"},
      {"tslid", w + "/Taken", "The .tslid file already exists. Enter its full name so you can confirm replacement in the save dialog."},
      {"tslid", w + "/Folder", "The .tslid file already exists. Enter its full name so you can confirm replacement in the save dialog."},
      {"pdf", w + "/Dir.pdf", "Choose a regular file instead of a shortcut or folder."},
      {"tslid", w + "/Link.tslid", "Choose a regular file instead of a shortcut or folder."},
      {"tslid", w + "/missing/Talk.tslid", "No such file or directory"},
      {"tslid", "Talk.tslid", std::filesystem::current_path().string() + "/Talk.tslid"},
  };
  for (const auto& c : cases) {
    auto target = save_target(c.extension, c.chosen);
    EXPECT_EQ(target ? target.value()["path"].get<std::string>() : target.error(), c.expected) << c.chosen;
  }
  // With the full name given, an existing file is accepted and its current digest goes into the
  // session. The first write can then tell whether it is still the file whose replacement was
  // confirmed.
  auto existing = save_target("tslid", work / "Taken.tslid");
  ASSERT_TRUE(existing);
  EXPECT_EQ(existing.value()["format"], "tslid");
  EXPECT_EQ(tarvo_slidora::resolve_save_token(states.editor, existing.value()["token"]).value().digest,
            tarvo_slidora::sha256_of(project()));
}

// Every write test runs on both roads: Base64 in the call, and bytes posted over the asset origin.
class ProjectWrites : public ProjectFiles, public ::testing::WithParamInterface<bool> {
 protected:
  // Runs for each test before its body, so every call to the write helper in that test takes the
  // same road.
  ProjectWrites() { by_token = GetParam(); }
};
// The second argument turns the parameter into a readable suffix, so a failing test tells which
// road it took.
INSTANTIATE_TEST_SUITE_P(Roads, ProjectWrites, ::testing::Values(false, true),
                         [](const auto& road) { return road.param ? "BytesByToken" : "Base64"; });

TEST_P(ProjectWrites, WriteKeepsABackupOfThePreviousSave) {
  const std::string token = save_target("tslid", work / "Talk").value()["token"];
  // The same token is used for several saves in a row. That works only because a successful write
  // moves the session's digest on to the bytes just written.
  ASSERT_EQ(write(token, project("first")), "");
  EXPECT_FALSE(std::filesystem::exists(work / "Talk.tslid.bak")) << "a first save makes no backup";
  // An unusual mode, so that the check below can tell a preserved mode from a default one after
  // the file has been replaced.
  ASSERT_EQ(chmod((work / "Talk.tslid").c_str(), 0640), 0);
  ASSERT_EQ(write(token, project("second")), "");
  EXPECT_EQ(read_file(work / "Talk.tslid"), project("second"));
  EXPECT_EQ(read_file(work / "Talk.tslid.bak"), project("first"));
  struct stat info {};
  ASSERT_EQ(stat((work / "Talk.tslid").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  for (const auto& entry : std::filesystem::directory_iterator(work)) {
    // A search that may only match at position 0 works as a prefix test, so 0 would mean a name
    // starting with .tmp.
    EXPECT_NE(entry.path().filename().string().rfind(".tmp", 0), 0u) << "temporary file left behind";
  }
  // Another token of the same file still holds the older digest.
  EXPECT_EQ(write(open(work / "Talk.tslid").value()["token"], project("third")), "");
  EXPECT_EQ(write(token, project("fourth")), "The file changed on disk. Reopen it or choose a new name.");
}

TEST_P(ProjectWrites, ASaveRemovesLeftoversOfInterruptedSavesOnly) {
  const std::string archive = project("left over");
  // What decides is the name (.tmp and six letters or digits), being a regular file, and holding
  // no lock. The content plays no part, as the empty file and the half-written settings show.
  write_file(work / ".tmpAbC123", archive);                        // an interrupted save: removed
  write_file(work / ".tmpZeros1", std::string(4096, '\0') + "PK");  // one killed before its first bytes came last: removed
  write_file(work / ".tmpEmpty1", "");                             // a save stopped before its first byte: removed
  write_file(work / ".tmpJson01", "{\"settings\": true}");         // a settings write stopped half way: removed
  write_file(work / ".tmpEmpty2", "");                             // the same, still being written: kept
  write_file(work / ".tmpHeld01", archive);                        // a save still writing: kept
  write_file(work / ".tmpAbC1234", archive);                       // not our name pattern: kept
  write_file(work / "notes.tmp", archive);
  write_file(work / "target.zip", archive);
  std::filesystem::create_symlink(work / "target.zip", work / ".tmpLink01");  // not a regular file: kept
  // A hard link is a second name for the same file, so it does count as a regular file. Removing
  // it drops only that name, and the last check confirms that target.zip keeps its bytes.
  ASSERT_EQ(::link((work / "target.zip").c_str(), (work / ".tmpName02").c_str()), 0);  // a stopped backup's link: removed, the file stays
  const int held = ::open((work / ".tmpHeld01").c_str(), O_RDONLY);
  const int held_empty = ::open((work / ".tmpEmpty2").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_GE(held_empty, 0);
  // These locks play the part of another program that is still writing. They work within one
  // process because flock locks belong to the open file, and the cleanup opens the files anew.
  // They must stay held until the write has returned.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_EQ(flock(held_empty, LOCK_EX), 0);

  const std::string token = save_target("tslid", work / "Talk").value()["token"];
  ASSERT_EQ(write(token, project("saved")), "");
  ::close(held);
  ::close(held_empty);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(work)) names.insert(entry.path().filename().string());
  // Five leftovers are gone, and the locked, misnamed and linked ones remain. No backup is listed
  // because this was the first save of Talk.tslid.
  EXPECT_EQ(names, (std::set<std::string>{".tmpAbC1234", ".tmpEmpty2", ".tmpHeld01", ".tmpLink01", "Talk.tslid", "notes.tmp", "target.zip"}));
  EXPECT_EQ(read_file(work / "target.zip"), archive);
}

// A name of 255 bytes has no room for ".bak" after it: the backup takes a shorter name, and every
// later save replaces it.
TEST_P(ProjectWrites, ANameOf255BytesSavesAgainAndAgain) {
  // 249 letters and the six bytes of .tslid make 255, the usual longest file name on Linux. Adding
  // .bak would need 259.
  const std::string name = std::string(249, 'n') + ".tslid";
  const std::string token = save_target("tslid", work / name).value()["token"];
  for (const char* marker : {"first", "second", "third"}) ASSERT_EQ(write(token, project(marker)), "") << marker;
  const std::filesystem::path backup = tarvo_slidora::backup_path((work / name).string());
  EXPECT_EQ(read_file(work / name), project("third"));
  // The backup is one save behind: after the third save it holds the second, so the backup made by
  // the second save was replaced.
  EXPECT_EQ(read_file(backup), project("second"));
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(work)) names.insert(entry.path().filename().string());
  // Exactly two names may remain. A backup name that varied between saves, or a temporary file
  // left over, would show up as a third.
  EXPECT_EQ(names, (std::set<std::string>{name, backup.filename().string()}));
}

TEST_P(ProjectWrites, WriteRefusesChangedOrReplacedDestinationsAndWritesNothing) {
  write_file(work / "Edited.tslid", project("old"));
  const std::string edited = open(work / "Edited.tslid").value()["token"];
  write_file(work / "Edited.tslid", project("by another program"));
  EXPECT_EQ(write(edited, project("new")), "The file changed on disk. Reopen it or choose a new name.");
  EXPECT_EQ(read_file(work / "Edited.tslid"), project("by another program"));
  // The refusal comes before any backup is made, so a rejected save leaves the folder as it was.
  EXPECT_FALSE(std::filesystem::exists(work / "Edited.tslid.bak"));

  // The destination did not exist when the token was issued, and the session remembers that as
  // well. A file that appears later counts as a change and is not overwritten.
  const std::string appeared = save_target("tslid", work / "New.tslid").value()["token"];
  write_file(work / "New.tslid", project("appeared"));
  EXPECT_EQ(write(appeared, project()), "The file changed on disk. Reopen it or choose a new name.");

  write_file(work / "Deleted.tslid", project());
  const std::string deleted = save_target("tslid", work / "Deleted.tslid").value()["token"];
  std::filesystem::remove(work / "Deleted.tslid");
  // The opposite case: the session holds a digest but the file is gone. The save is refused
  // instead of quietly creating the file again.
  EXPECT_EQ(write(deleted, project()), "The file changed on disk. Reopen it or choose a new name.");

  write_file(work / "Swapped.tslid", project());
  const std::string swapped = open(work / "Swapped.tslid").value()["token"];
  std::filesystem::remove(work / "Swapped.tslid");
  std::filesystem::create_directory(work / "Swapped.tslid");
  EXPECT_EQ(write(swapped, project()), "The destination is no longer a regular file.");
  std::filesystem::remove(work / "Swapped.tslid");
  // The link leads to a regular file and is refused all the same, so the check looks at the path
  // itself. Writing through it would change New.tslid, which this token never named.
  std::filesystem::create_symlink(work / "New.tslid", work / "Swapped.tslid");
  EXPECT_EQ(write(swapped, project()), "The destination is no longer a regular file.");
}

TEST_P(ProjectWrites, WriteChecksInOrder) {
  const std::string pdf = save_target("pdf", work / "Out.pdf").value()["token"];
  const std::string tslid = save_target("tslid", work / "Out.tslid").value()["token"];
  // The bytes are no archive either, so this answer shows that the token is checked first.
  EXPECT_EQ(write("no-such-token", "x"), "Choose a project in the file dialog first.");
  if (!by_token) {
    // Only the Base64 road has text to decode, so this case does not exist for posted bytes.
    EXPECT_EQ(call("write_project", {{"token", pdf}, {"bytesBase64", "QQ=A"}}).error, "Invalid symbol 61, offset 2.");
  }
  // The same bytes are refused for a project and accepted for a PDF below: only the project format
  // is checked as an archive. That check runs before anything is written, so the refused saves
  // create no file.
  EXPECT_EQ(write(tslid, "%PDF-1.7"), "invalid Zip archive: Invalid ZIP package.");
  EXPECT_EQ(write(tslid, build_zip({{"manifest.json", "{}"}})), "Tarvo Slidora project is missing presentation.json");
  EXPECT_FALSE(std::filesystem::exists(work / "Out.tslid"));
  EXPECT_EQ(write(pdf, "%PDF-1.7"), "");
  EXPECT_EQ(read_file(work / "Out.pdf"), "%PDF-1.7");
  // Saving an export twice succeeds with one token as well, but the previous version is replaced
  // without a copy.
  EXPECT_EQ(write(pdf, "%PDF-1.7 again"), "");
  EXPECT_FALSE(std::filesystem::exists(work / "Out.pdf.bak")) << "exports get no backup";
}

TEST_F(ProjectFiles, AttachmentsAreCheckedByKind) {
  write_file(work / "Photo.JPG", "jpeg bytes");
  write_file(work / "noextension", "raw");
  auto photo = tarvo_slidora::read_attachment("image", (work / "Photo.JPG").string());
  ASSERT_TRUE(photo);
  // The name keeps its spelling while the extension is reported in lower case, and the size counts
  // the raw bytes, not the Base64 text.
  EXPECT_EQ(photo.value(), (json{{"bytesBase64", tarvo_slidora::base64_encode("jpeg bytes")}, {"name", "Photo.JPG"}, {"extension", "jpg"}, {"size", 10}}));
  // The kind is matched in exact case, unlike the file's extension. The command below gives the
  // same refusal as the direct call.
  EXPECT_EQ(tarvo_slidora::read_attachment("Image", (work / "Photo.JPG").string()).error(), "Unknown attachment type.");
  EXPECT_EQ(call("pick_attachment", {{"kind", "Image"}}).error, "Unknown attachment type.");
  // Audio needs a known extension, while the general kind takes a file without one and reports it
  // as an empty string.
  EXPECT_EQ(tarvo_slidora::read_attachment("audio", (work / "noextension").string()).error(), "Choose a supported file type.");
  auto any = tarvo_slidora::read_attachment("file", (work / "noextension").string());
  ASSERT_TRUE(any);
  EXPECT_EQ(any.value()["extension"], "");
  // The extension is acceptable here, so the answer is the system's sentence about the missing
  // file.
  EXPECT_EQ(tarvo_slidora::read_attachment("video", (work / "missing.mp4").string()).error(), "No such file or directory");
}

TEST_F(ProjectFiles, AttachmentsAboveTheCallersLimitComeWithoutBytes) {
  write_file(work / "Clip.webm", "0123456789");
  const std::string clip = (work / "Clip.webm").string();
  // The file has 10 bytes. With a limit of 9 the answer still carries name and size but leaves out
  // the bytes, and with 10 they are included, so the limit itself is allowed. Going over it is not
  // an error.
  EXPECT_EQ(tarvo_slidora::read_attachment("video", clip, 9).value(), (json{{"name", "Clip.webm"}, {"extension", "webm"}, {"size", 10}}));
  EXPECT_TRUE(tarvo_slidora::read_attachment("video", clip, 10).value().contains("bytesBase64"));
  // The type is checked before the limit: otherwise a limit of 1 would give an answer without
  // bytes instead of this refusal.
  EXPECT_EQ(tarvo_slidora::read_attachment("audio", clip, 1).error(), "Choose a supported file type.");
  // A negative limit is refused while the arguments are read, with a sentence that names both the
  // argument and the command.
  EXPECT_EQ(call("pick_attachment", {{"kind", "video"}, {"maxBytes", -1}}).error,
            "invalid args `maxBytes` for command `pick_attachment`: invalid value: integer `-1`, expected a non-negative whole number");
}

}  // namespace
