/*
 * These tests drive the preferences store through whole App lifetimes. One App sets values and
 * writes them as it closes, and another App on the same folder reads them back. Where an App is
 * opened while the first is still alive, it shows what is on disk at that moment, before any
 * closing save. Failures are staged on real files: a folder placed on the temporary path, a file
 * size limit, or broken contents written before the App starts. LogCapture holds the warnings, so
 * tests can check that a problem is reported the expected number of times.
 */
#include "engine/storage/preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <random>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/storage/file_writer.h"
#include "tests/engine/storage/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using pegtest::ReadFile;
using pegtest::TempFolder;
using pegtest::WriteFile;
namespace fs = std::filesystem;

/// Warnings and errors logged while alive.
struct LogCapture {
  // Declared before the sink, so it exists before the first line can arrive and outlives the sink
  // on destruction.
  std::vector<std::string> lines;
  // The lambda keeps a pointer to this object, so a LogCapture has to stay where it was built.
  ScopedLogSink sink{[this](LogLevel level, std::string_view line) {
    if (level >= LogLevel::Warning) lines.emplace_back(line);
  }};
};

TEST(Preferences, ValuesRoundTripThroughTheFileWhenTheAppCloses) {
  // Comes before every App in the test, so it is destroyed last and the closing save still has a
  // folder to write to.
  TempFolder folder;
  {
    App app(folder.AppOptions());
    auto& prefs = app.Get<Preferences>();
    prefs.SetString("name", "Zoë 🎯 \"quoted\"\n");
    prefs.SetString("empty", "");
    prefs.SetInt("min", INT_MIN);
    prefs.SetInt("max", INT_MAX);
    prefs.SetFloat("tenth", 0.1f);
    // A whole float must still come back as a float. If the file kept it as a plain integer,
    // GetFloat would see the other type and return its default.
    prefs.SetFloat("whole", -2.0f);
    prefs.SetFloat("huge", FLT_MAX);
    // The smallest positive float is subnormal, so writing too few digits or flushing to zero
    // would lose it.
    prefs.SetFloat("tiny", FLT_TRUE_MIN);
    prefs.SetInt("replaced", 1);
    // A key holds one value of one type. The text pushes out the integer 1, so GetInt below falls
    // back to its default 7.
    prefs.SetString("replaced", "now text");
  }
  App app(folder.AppOptions());
  auto& prefs = app.Get<Preferences>();
  EXPECT_EQ(prefs.GetString("name"), "Zoë 🎯 \"quoted\"\n");
  EXPECT_TRUE(prefs.HasKey("empty"));
  // The default differs from the stored empty text, so a lost key could not pass for an empty
  // value.
  EXPECT_EQ(prefs.GetString("empty", "fallback"), "");
  EXPECT_EQ(prefs.GetInt("min"), INT_MIN);
  EXPECT_EQ(prefs.GetInt("max"), INT_MAX);
  EXPECT_EQ(prefs.GetFloat("tenth"), 0.1f);
  EXPECT_EQ(prefs.GetFloat("whole"), -2.0f);
  EXPECT_EQ(prefs.GetFloat("huge"), FLT_MAX);
  EXPECT_EQ(prefs.GetFloat("tiny"), FLT_TRUE_MIN);
  EXPECT_EQ(prefs.GetString("replaced"), "now text");
  EXPECT_EQ(prefs.GetInt("replaced", 7), 7);
}

TEST(Preferences, EveryFloatReadsBackExactly) {
  TempFolder folder;
  // The fixed seed gives the same 3000 values on every run, so a failure can be repeated.
  std::mt19937 bits(12345);
  std::vector<float> values;
  while (values.size() < 3000) {
    float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    // Random bit patterns spread over all exponents and both signs, which random numbers from a
    // range would not. Infinities and NaNs are skipped because SetFloat refuses them.
    if (std::isfinite(f)) values.push_back(f);
  }
  {
    App app(folder.AppOptions());
    for (std::size_t i = 0; i < values.size(); ++i) app.Get<Preferences>().SetFloat(std::to_string(i), values[i]);
  }
  App app(folder.AppOptions());
  // Compares bits rather than values, since -0.0f == 0.0f would hide a lost sign. ASSERT stops at
  // the first mismatch instead of printing thousands.
  for (std::size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(std::bit_cast<std::uint32_t>(app.Get<Preferences>().GetFloat(std::to_string(i))),
              std::bit_cast<std::uint32_t>(values[i]))
        << values[i];
}

// Getters do not convert. The text "5", the integer 5 and the float 5.0f are three types, and
// every default here differs from 5, so a silent conversion would show.
TEST(Preferences, GettersReturnTheDefaultForMissingKeysAndOtherTypes) {
  TempFolder folder;
  App app(folder.AppOptions());
  auto& prefs = app.Get<Preferences>();
  prefs.SetString("text", "5");
  prefs.SetInt("int", 5);
  prefs.SetFloat("float", 5.0f);

  EXPECT_EQ(prefs.GetString("missing", "d"), "d");
  EXPECT_EQ(prefs.GetString("int", "d"), "d");
  EXPECT_EQ(prefs.GetString("float", "d"), "d");
  EXPECT_EQ(prefs.GetInt("missing", -1), -1);
  EXPECT_EQ(prefs.GetInt("text", -1), -1);
  EXPECT_EQ(prefs.GetInt("float", -1), -1);
  EXPECT_EQ(prefs.GetFloat("missing", -1), -1);
  EXPECT_EQ(prefs.GetFloat("text", -1), -1);
  EXPECT_EQ(prefs.GetFloat("int", -1), -1);
}

TEST(Preferences, DeletionsAreSavedToo) {
  TempFolder folder;
  {
    App app(folder.AppOptions());
    auto& prefs = app.Get<Preferences>();
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.SetInt("c", 3);
  }
  {
    App app(folder.AppOptions());
    // This App sets nothing, so the closing save has to treat a deletion alone as a change worth
    // writing.
    app.Get<Preferences>().DeleteKey("b");
    // Deleting a key that does not exist is allowed and must not disturb the others.
    app.Get<Preferences>().DeleteKey("never there");
  }
  {
    App app(folder.AppOptions());
    auto& prefs = app.Get<Preferences>();
    EXPECT_TRUE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_TRUE(prefs.HasKey("c"));
    prefs.DeleteAll();
  }
  App app(folder.AppOptions());
  EXPECT_FALSE(app.Get<Preferences>().HasKey("a"));
  EXPECT_FALSE(app.Get<Preferences>().HasKey("c"));
}

TEST(Preferences, SaveWritesNowAndLaterChangesWaitForTheNextSave) {
  TempFolder folder;
  // The writer stays open to the end of the test, so its closing save cannot put "unsaved" on disk
  // before the reader looks.
  App writer(folder.AppOptions());
  auto& prefs = writer.Get<Preferences>();
  prefs.SetInt("saved", 1);
  ASSERT_TRUE(prefs.Save().Ok());
  prefs.SetInt("unsaved", 2);

  App reader(folder.AppOptions());  // as if the writer crashed now
  EXPECT_EQ(reader.Get<Preferences>().GetInt("saved"), 1);
  EXPECT_FALSE(reader.Get<Preferences>().HasKey("unsaved"));
}

TEST(Preferences, ABackgroundSaveWritesTheValuesAsTheyWereWhenItWasAsked) {
  TempFolder folder;
  App writer(folder.AppOptions());
  auto& prefs = writer.Get<Preferences>();
  // A large value gives the writer's thread real work, so the changes below have a chance to
  // overlap with it.
  prefs.SetString("shot", std::string(50000, 'x'));
  prefs.SetInt("n", 1);
  // The values are fixed at this call. The reader must find n as 1 and the full "shot", although
  // both change before the flush.
  WriteTicket ticket = prefs.SaveInBackground();
  prefs.SetInt("n", 2);  // while the writer serialises
  prefs.DeleteKey("shot");
  // Waits for the background write, so the ticket has its result and the file is complete before
  // the reader opens it.
  writer.Get<FileWriter>().Flush();
  ASSERT_TRUE(ticket.Result().Ok());

  App reader(folder.AppOptions());
  EXPECT_EQ(reader.Get<Preferences>().GetInt("n"), 1);
  EXPECT_EQ(reader.Get<Preferences>().GetString("shot").size(), 50000u);
}

TEST(Preferences, SaveSoonWritesAtTheEndOfAFrameAtMostOnceASecond) {
  TempFolder folder;
  App writer(folder.AppOptions());
  auto& prefs = writer.Get<Preferences>();
  // What a reader would find if the writer crashed now, once the writes
  // handed off the frame are done.
  auto onDisk = [&](const char* key) {
    // Without the flush the reader could open the folder before the background write had landed.
    writer.Get<FileWriter>().Flush();
    App reader(folder.AppOptions());
    return reader.Get<Preferences>().GetInt(key, -1);
  };
  // Fifty requests within one frame end in one file holding the last value, 49.
  for (int i = 0; i < 50; ++i) {
    prefs.SetInt("hits", i);
    prefs.SaveSoon();
  }
  EXPECT_FALSE(fs::exists(prefs.FilePath())) << "written before the frame ended";
  writer.Frame(App::kHeadlessFrameDelta);
  EXPECT_EQ(onDisk("hits"), 49);

  // Nothing asked for: later frames leave the file alone.
  prefs.SetInt("unasked", 1);
  // The 1.5 seconds show that an unrequested change stays in memory. They also use up the one
  // second spacing, so the next request can be written on its first frame.
  writer.Advance(1.5);
  EXPECT_EQ(onDisk("unasked"), -1);

  // Asked again within a second of a write: it waits for the second to pass.
  prefs.SaveSoon();
  writer.Frame(App::kHeadlessFrameDelta);
  prefs.SetInt("hits", 50);
  prefs.SaveSoon();
  // Half a second after the last write is too early, so the file still says 49. The 0.6 seconds
  // below bring it to 1.1, past the limit, and 50 is written.
  writer.Advance(0.5);
  EXPECT_EQ(onDisk("hits"), 49);
  writer.Advance(0.6);
  EXPECT_EQ(onDisk("hits"), 50);
}

// A refused set returns false, logs one line and leaves the old value alone. The four refusals
// therefore give four lines, and the later save has nothing bad to trip over.
TEST(Preferences, ValuesTheFileCannotHoldAreRefusedAndTheOldValueKept) {
  TempFolder folder;
  LogCapture log;
  App app(folder.AppOptions());
  auto& prefs = app.Get<Preferences>();
  prefs.SetString("text", "old");
  prefs.SetFloat("float", 1.5f);

  // The bytes 0xFF and 0xFE never occur in UTF-8. The key below ends in 0xC3, which opens a
  // two-byte character that never finishes.
  EXPECT_FALSE(prefs.SetString("text", "bad \xff\xfe byte"));
  EXPECT_FALSE(prefs.SetString("bad key \xc3", "x"));
  // JSON has no way to write NaN or infinity, so they are stopped here rather than when saving.
  EXPECT_FALSE(prefs.SetFloat("float", NAN));
  EXPECT_FALSE(prefs.SetFloat("float", INFINITY));

  EXPECT_EQ(prefs.GetString("text"), "old");
  EXPECT_EQ(prefs.GetFloat("float"), 1.5f);
  EXPECT_EQ(log.lines.size(), 4u);
  EXPECT_TRUE(prefs.Save().Ok());
}

// A crash while saving leaves a temporary file behind, cut off anywhere.
TEST(Preferences, ATemporaryFileLeftByACrashIsIgnoredAndReplaced) {
  TempFolder folder;
  {
    App app(folder.AppOptions());
    app.Get<Preferences>().SetInt("coins", 10);
  }
  fs::path file = folder / Preferences::kFileName;
  std::string saved = ReadFile(file);
  // Cut to nothing, in half, and one byte short of complete. The load must ignore the temporary
  // file in each case, without even a warning.
  for (std::size_t cut : {std::size_t{0}, saved.size() / 2, saved.size() - 1}) {
    WriteFile(AtomicWriteTempPath(file), saved.substr(0, cut));
    LogCapture log;
    App app(folder.AppOptions());
    EXPECT_EQ(app.Get<Preferences>().GetInt("coins"), 10) << "cut at " << cut;
    EXPECT_THAT(log.lines, IsEmpty());
  }
  {
    // A normal save must be able to write over the leftover and then rename it away, so no
    // temporary file remains afterwards.
    App app(folder.AppOptions());
    app.Get<Preferences>().SetInt("coins", 11);
  }
  EXPECT_FALSE(fs::exists(AtomicWriteTempPath(file)));
  App app(folder.AppOptions());
  EXPECT_EQ(app.Get<Preferences>().GetInt("coins"), 11);
}

TEST(Preferences, AFailedSaveKeepsTheOldFileAndTheValuesInMemory) {
  TempFolder folder;
  {
    App app(folder.AppOptions());
    app.Get<Preferences>().SetString("note", "old");
  }
  fs::path file = folder / Preferences::kFileName;
  std::string before = ReadFile(file);

  LogCapture log;
  App app(folder.AppOptions());
  auto& prefs = app.Get<Preferences>();
  // At 100000 bytes the value is far beyond the 4096 byte limit below, so the write starts and
  // then fails partway.
  prefs.SetString("note", std::string(100000, 'n'));
  {
    testing::FileSizeLimit limit(4096);
    WriteResult result = prefs.Save();
    EXPECT_THAT(result.error, HasSubstr("cannot write"));
  }
  fs::create_directory(AtomicWriteTempPath(file));  // and now the temporary file cannot be made at all
  // A file inside makes the folder non-empty, so it cannot be cleared by a plain remove.
  WriteFile(AtomicWriteTempPath(file) / "x", "");
  EXPECT_THAT(prefs.Save().error, HasSubstr("cannot create"));

  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(prefs.GetString("note").size(), 100000u);
  // Two failed saves, one line each.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_THAT(log.lines[0], HasSubstr("not saved"));
  {
    App other(folder.AppOptions());
    EXPECT_EQ(other.Get<Preferences>().GetString("note"), "old");
  }
  // With the obstacle gone, the same values save without being set again, because a failure leaves
  // them in memory.
  fs::remove_all(AtomicWriteTempPath(file));
  EXPECT_TRUE(prefs.Save().Ok());
}

// A background failure travels in steps: the writer's thread puts the error in the ticket, the
// next frame logs it, and a later frame tries again by itself.
TEST(Preferences, ABackgroundSaveThatFailsIsLoggedAndTriedAgain) {
  TempFolder folder;
  LogCapture log;
  App app(folder.AppOptions());
  auto& prefs = app.Get<Preferences>();
  prefs.SetString("shot", "batch 11-13");
  const fs::path blocker = AtomicWriteTempPath(prefs.FilePath());
  fs::create_directory(blocker);  // the temporary file cannot be made
  WriteFile(blocker / "x", "");
  WriteTicket ticket = prefs.SaveInBackground();
  app.Get<FileWriter>().Flush();
  ASSERT_TRUE(ticket.Done());
  EXPECT_THAT(ticket.Result().error, HasSubstr("cannot create"));
  EXPECT_TRUE(log.lines.empty()) << "logged on the frame, not the writer's thread";
  app.Frame(App::kHeadlessFrameDelta);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr("not saved"));

  fs::remove_all(blocker);
  app.Advance(1.1);  // the retry, a second later
  app.Get<FileWriter>().Flush();
  // The first App is still open, so the value found here comes from the retry and not from a
  // closing save.
  App reader(folder.AppOptions());
  EXPECT_EQ(reader.Get<Preferences>().GetString("shot"), "batch 11-13");
}

// One broken file: the name becomes part of the test's name, bytes is the whole file, and reason
// is text the warning must contain.
struct CorruptCase {
  const char* name;
  std::string bytes;
  const char* reason;
};

// GoogleTest calls this when it prints a parameter, which keeps raw broken bytes out of the
// output.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// The range rows are valid JSON that does not fit the types: 99999999999 is above INT_MAX
// (2147483647), and 1e300 is above FLT_MAX (about 3.4e38). The truncated row has a readable
// "coins" before the cut, yet the test expects no such key, so a broken file is dropped whole and
// not salvaged.
const CorruptCase kCorrupt[] = {
    {"Garbage", "this is not JSON", "not valid JSON"},
    {"Truncated", "{\n  \"coins\": 10,\n  \"na", "not valid JSON"},
    {"Empty", "", "not valid JSON"},
    {"Array", "[1, 2, 3]", "not hold a JSON object"},
    {"Boolean", "{\"sound\": true}", "not text or a number at \"sound\""},
    {"Nested", "{\"a\": {\"b\": 1}}", "not text or a number at \"a\""},
    {"IntegerTooLarge", "{\"coins\": 99999999999}", "integer out of range at \"coins\""},
    {"FloatTooLarge", "{\"speed\": 1e300}", "number out of range at \"speed\""},
    {"NotUtf8", "{\"name\": \"\xff\"}", "not valid JSON"},
};

class PreferencesCorruptFile : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(PreferencesCorruptFile, IsMovedAsideWithAWarningAndAFreshOneStarted) {
  const CorruptCase& c = GetParam();
  TempFolder folder;
  fs::path file = folder / Preferences::kFileName;
  WriteFile(file, c.bytes);
  {
    LogCapture log;
    App app(folder.AppOptions());
    auto& prefs = app.Get<Preferences>();
    EXPECT_FALSE(prefs.HasKey("coins"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr(c.reason));
    EXPECT_THAT(log.lines[0], HasSubstr("preferences.json.corrupt-"));
    // Gives the closing save something to write, so a fresh file takes the place of the one moved
    // aside.
    prefs.SetInt("coins", 3);
  }
  std::vector<fs::path> aside;
  for (auto& entry : fs::directory_iterator(folder.Path()))
    if (entry.path().filename().string().starts_with("preferences.json.corrupt-")) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  // The moved file must keep its exact bytes, so that a user's data can still be rescued by hand.
  EXPECT_EQ(ReadFile(aside[0]), c.bytes);

  // A second start must be quiet and find the new value, which shows the fresh file is well
  // formed.
  LogCapture log;
  App app(folder.AppOptions());
  EXPECT_EQ(app.Get<Preferences>().GetInt("coins"), 3);
  EXPECT_THAT(log.lines, IsEmpty());
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique.
INSTANTIATE_TEST_SUITE_P(Cases, PreferencesCorruptFile, ::testing::ValuesIn(kCorrupt),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Preferences, AFolderInPlaceOfTheFileIsMovedAsideAndKeptWhole) {
  TempFolder folder;
  fs::create_directories(folder / Preferences::kFileName / "keep");
  {
    LogCapture log;
    App app(folder.AppOptions());
    app.Get<Preferences>().SetInt("coins", 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("not a regular file"));
  }
  App app(folder.AppOptions());
  EXPECT_EQ(app.Get<Preferences>().GetInt("coins"), 1);
  int asideFolders = 0;
  // Finds the folder by its content rather than its name, which also proves that the content moved
  // with it.
  for (auto& entry : fs::directory_iterator(folder.Path()))
    if (entry.is_directory() && fs::exists(entry.path() / "keep")) ++asideFolders;
  EXPECT_EQ(asideFolders, 1);
}

TEST(Preferences, TwoCorruptFilesInTheSameSecondGetTheirOwnNames) {
  TempFolder folder;
  for (const char* bytes : {"first", "second"}) {
    WriteFile(folder / Preferences::kFileName, bytes);
    App app(folder.AppOptions());
    // Asking for the store is enough to load the file and move it aside.
    app.Get<Preferences>();
  }
  std::vector<std::string> contents;
  for (auto& entry : fs::directory_iterator(folder.Path()))
    if (entry.path().filename().string().starts_with("preferences.json.corrupt-"))
      contents.push_back(ReadFile(entry.path()));
  // Directory order is unspecified, so sort first. Had both files been given one name, only one of
  // the contents would be left.
  std::sort(contents.begin(), contents.end());
  EXPECT_THAT(contents, ElementsAre("first", "second"));
}

}  // namespace
}  // namespace engine
