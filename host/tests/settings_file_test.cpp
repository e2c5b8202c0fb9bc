/*
 * Drives the settings and recent-projects commands through the command fixture and compares their
 * answers with the bytes in the data folder. A test plants a file directly or through a command,
 * runs the command under test, then reads the result back. Both stores recover alike: reading a
 * damaged file reports an error, and the next successful write keeps the old bytes in a .corrupt
 * sibling. Recording a project takes a token, so those tests first register a path in the shared
 * editor state.
 */
#include "command_fixture.h"
#include "core/file_sessions.h"
#include "core/recent_projects.h"
#include "core/settings_file.h"

using nlohmann::json;
using tarvo_slidora::testing::CommandFixture;

namespace {

class SettingsFile : public CommandFixture {
 protected:
  std::filesystem::path settings() const { return data_folder() / "settings.json"; }
};

TEST_F(SettingsFile, FirstStartReadsNullAndTheFirstWriteCreatesTheFolder) {
  EXPECT_EQ(call("preferences_read").value, nullptr);
  const json value = json::parse(R"({"ui": {"scale": 125, "language": "hr"}, "fonts": {"disabled": []}})");
  ASSERT_TRUE(call("preferences_write", {{"settings", value}}).ok);
  // The value was given with ui first, yet fonts is written first: nlohmann::json keeps object
  // keys sorted, so equal settings give equal bytes.
  EXPECT_EQ(read_file(settings()),
            "{\n  \"fonts\": {\n    \"disabled\": []\n  },\n  \"ui\": {\n    \"language\": \"hr\",\n    \"scale\": 125\n  }\n}");
  EXPECT_EQ(call("preferences_read").value, value);
  EXPECT_FALSE(std::filesystem::exists(data_folder() / "settings.json.corrupt"));
}

TEST_F(SettingsFile, ReadRefusesWhatIsNotOneBoundedObject) {
  // The fixed characters around the letters take 8 bytes, so the file is exactly 262144 bytes, the
  // largest size accepted. One more trailing space is refused, so whitespace counts towards the
  // limit.
  const std::string padded = "{\"a\":\"" + std::string(262144 - 8, 'x') + "\"}";
  ASSERT_EQ(padded.size(), 262144u);
  struct Case {
    std::string bytes;
    const char* error;  // prefix of the sentence; null when the read succeeds
  } cases[] = {
      {padded, nullptr},
      {padded + " ", "The settings file is too large."},
      {"[1]", "Expected a JSON object for settings."},
      {"\"text\"", "Expected a JSON object for settings."},
      {"null", "Expected a JSON object for settings."},
      {"\xEF\xBB\xBF{}", "parse error at line 1, column 1"},
      {"{} {}", "parse error at line 1, column 4"},
      {"", "parse error at line 1, column 1"},
      {" {\"a\": 1}\n ", nullptr},
  };
  for (const auto& c : cases) {
    write_file(settings(), c.bytes);
    const auto read = call("preferences_read");
    if (!c.error) {
      EXPECT_TRUE(read.ok) << read.error;
    } else {
      EXPECT_FALSE(read.ok);
      // rfind from position 0 returns 0 just when the error begins with the expected text, so the
      // parser's wording after the column is left open.
      EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
    }
  }
}

TEST_F(SettingsFile, RefusedWritesLeaveTheOldFile) {
  ASSERT_TRUE(call("preferences_write", {{"settings", {{"keep", true}}}}).ok);
  const std::string before = read_file(settings());
  EXPECT_EQ(call("preferences_write", {{"settings", json::array()}}).error, "Expected a JSON object for settings.");
  EXPECT_EQ(call("preferences_write", {{"settings", {{"big", std::string(262144, 'x')}}}}).error, "The settings are too large.");
  EXPECT_EQ(read_file(settings()), before);
  for (const auto& entry : std::filesystem::directory_iterator(data_folder())) {
    EXPECT_EQ(entry.path().filename().string().rfind(".tmp", 0), std::string::npos) << "temporary file left behind";
  }
}

TEST_F(SettingsFile, ADamagedFileIsReplacedByTheNextWriteAndKeptAsCorrupt) {
  write_file(settings(), "{broken");
  EXPECT_FALSE(call("preferences_read").ok);
  ASSERT_TRUE(call("preferences_write", {{"settings", json::object()}}).ok);
  EXPECT_EQ(call("preferences_read").value, json::object());
  EXPECT_EQ(read_file(data_folder() / "settings.json.corrupt"), "{broken");
}

class RecentList : public CommandFixture {
 protected:
  // Registers the path as a file session and returns its token. The path need not exist on disk;
  // the tests below create none of theirs.
  std::string token_for(const std::string& path) {
    return tarvo_slidora::register_file_session(states.editor, path, std::nullopt).value();
  }
  json list() { return call("list_recent_projects").value; }
  std::filesystem::path file() const { return data_folder() / "recent-documents.json"; }
};

TEST_F(RecentList, KeepsTenMostRecentFirstWithoutDuplicates) {
  EXPECT_EQ(list(), json::array());
  // Eleven records, 0 to 10, overfill the list by one, so /p/0 drops off and /p/10 down to /p/1
  // remain.
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(call("record_recent_project", {{"token", token_for("/p/" + std::to_string(i))}}).ok);
  json expected = json::array();
  for (int i = 10; i > 0; --i) expected.push_back("/p/" + std::to_string(i));
  EXPECT_EQ(list(), expected);

  // /p/./5 and /p/5 count as the same path: the old entry goes, the new spelling moves to the
  // front and the length stays 10.
  ASSERT_TRUE(call("record_recent_project", {{"token", token_for("/p/./5")}}).ok);
  const json moved = list();
  EXPECT_EQ(moved.size(), 10u);
  EXPECT_EQ(moved[0], "/p/./5");
  EXPECT_EQ(std::count(moved.begin(), moved.end(), "/p/5"), 0);
  EXPECT_EQ(call("record_recent_project", {{"token", "no-such-token"}}).error, "Choose a project in the file dialog first.");
  EXPECT_EQ(call("record_recent_project", {{"token", token_for("/p/\xff")}}).error, "path contains invalid UTF-8 characters");
  EXPECT_EQ(list(), moved);
}

TEST_F(RecentList, ReadsAHandWrittenFileAndRewritesOnlyPaths) {
  json paths = json::array();
  // Fifteen different paths and a repeat of the first are cut to ten on reading. After /new is
  // recorded, /h/0 to /h/8 fill the nine places behind it.
  for (int i = 0; i < 15; ++i) paths.push_back("/h/" + std::to_string(i));
  paths.push_back("/h/0");
  write_file(file(), json{{"paths", paths}, {"other", 1}}.dump());
  EXPECT_EQ(list().size(), 10u);
  ASSERT_TRUE(call("record_recent_project", {{"token", token_for("/new")}}).ok);
  const json written = json::parse(read_file(file()));
  EXPECT_EQ(written.size(), 1u);
  EXPECT_EQ(written["paths"].size(), 10u);
  EXPECT_EQ(written["paths"][0], "/new");
  EXPECT_EQ(written["paths"][9], "/h/8");
}

TEST_F(RecentList, AMistypedListFailsToListButTheNextRecordReplacesIt) {
  write_file(file(), R"({"paths": "/a"})");
  EXPECT_EQ(call("list_recent_projects").error, "invalid type: string \"/a\", expected a sequence");
  write_file(file(), R"({"paths": ["/a", 3]})");
  EXPECT_EQ(call("list_recent_projects").error, "invalid type: integer `3`, expected a string");
  // The failed listing left the file in place, so it is this record that sets the mistyped content
  // aside and starts a list holding just /b.
  ASSERT_TRUE(call("record_recent_project", {{"token", token_for("/b")}}).ok);
  EXPECT_EQ(list(), json::array({"/b"}));
  EXPECT_EQ(read_file(data_folder() / "recent-documents.json.corrupt"), R"({"paths": ["/a", 3]})");
}

}  // namespace
