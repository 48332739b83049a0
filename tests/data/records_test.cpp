/*
 * Exercises saving and loading typed records through FileUtils, inside the data folder of a test
 * app that runs with rendering off. Tests put a file in place, either by a normal save or by
 * planting raw bytes under a record's name, then load it and check the value, the null or the kind
 * of RecordFileError. Around a refusal they also compare the bytes on disk, because a failed load
 * or save must not lose what was there. The last tests turn to name checks, the existence query
 * and the clearing of a folder.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/wrappers.pb.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/records/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;
using google::protobuf::Int32Value;
using google::protobuf::StringValue;

namespace {

// A record that is no protobuf message. JsonFields names each member for whatever visitor it is
// given, so one list serves both saving and loading; a member left out of it would not come back
// from a load.
struct DailyNote {
  static constexpr const char* kRecordTypeName = "test.DailyNote";
  int day = 0;
  std::string mode;
  template <class V>
  void JsonFields(V& v) {
    v.Field("day", day);
    v.Field("mode", mode);
  }
};

class RecordFileTest : public ::testing::Test {
 protected:
  RecordFileTest() : app(Options()) {
    // Capture starts with an empty buffer, so a message from an earlier test cannot satisfy a
    // CapturedContains check here.
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
  }
  // Capture is a static switch that outlives the fixture, so it is turned off again for the tests
  // that follow.
  ~RecordFileTest() override { engine::Log::SetCapture(false); }
  static engine::testing::TestAppOptions Options() {
    engine::testing::TestAppOptions o;
    o.render = false;
    return o;
  }
  std::string Path(const std::string& name) const { return engine::Platform::persistentDataPath() + "/" + name; }
  // A read that yields no value becomes an empty vector, so a missing file and an empty one look
  // alike to callers.
  std::vector<uint8_t> Bytes(const std::string& name) const {
    return engine::Files::ReadAllBytes(Path(name)).value_or(std::vector<uint8_t>{});
  }
  // Plants bytes without going through FileUtils, so a test can store content that a save would
  // not produce. ASSERT_TRUE returns only from this helper: the calling test is marked failed but
  // runs on.
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(engine::Files::WriteAllAtomic(Path(name), std::span<const uint8_t>(bytes)));
  }
  static StringValue Text(const std::string& s) {
    StringValue v;
    v.set_value(s);
    return v;
  }

  engine::testing::TestApp app;
};

TEST_F(RecordFileTest, RecordsReadBackAsWrittenAndAMissingFileIsNull) {
  // Nothing has been saved yet, so this load meets a missing file: the answer is null, not an
  // exception.
  EXPECT_EQ(FileUtils::LoadProtoFile<StringValue>("daily.data"), nullptr);

  FileUtils::SaveProtoFile("daily.data", Text("EASY-3"));
  auto back = FileUtils::LoadProtoFile<StringValue>("daily.data");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->value(), "EASY-3");

  // A later save replaces the record; a JSON record and a null record read back too.
  FileUtils::SaveProtoFile("daily.data", Text("HARD-9"));
  EXPECT_EQ(FileUtils::LoadProtoFile<StringValue>("daily.data")->value(), "HARD-9");

  DailyNote note;
  note.day = 20240229;
  // Multi-byte characters, so the round trip also covers JSON text outside ASCII.
  note.mode = "大师";
  FileUtils::SaveProtoFile("note.data", note);
  auto noteBack = FileUtils::LoadProtoFile<DailyNote>("note.data");
  ASSERT_NE(noteBack, nullptr);
  EXPECT_EQ(noteBack->day, 20240229);
  EXPECT_EQ(noteBack->mode, "大师");

  // The type is spelled out because it cannot be deduced from nullptr. A null record still makes a
  // file, which is why existence is checked first: the null read back is then a stored one, not
  // the answer for a missing file.
  FileUtils::SaveProtoFile<StringValue>("empty.data", nullptr);
  EXPECT_TRUE(fs::exists(Path("empty.data")));
  EXPECT_EQ(FileUtils::LoadProtoFile<StringValue>("empty.data"), nullptr);
  // By now four saves have run, and no temporary file may remain. The iterator looks at the top
  // level only.
  for (const auto& e : fs::directory_iterator(engine::Platform::persistentDataPath()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(RecordFileTest, SavingOfflineStillWrites) {
  app.SetReachable(false);
  FileUtils::SaveProtoFile("daily.data", Text("offline"));
  auto back = FileUtils::LoadProtoFile<StringValue>("daily.data");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->value(), "offline");
}

TEST_F(RecordFileTest, ARecordOfAnotherTypeIsRefusedAndTheFileKept) {
  FileUtils::SaveProtoFile("daily.data", Text("x"));
  // Snapshot taken before the two refused loads below, to show that neither of them alters the
  // file.
  const auto before = Bytes("daily.data");
  try {
    FileUtils::LoadProtoFile<Int32Value>("daily.data");
    FAIL() << "no error";
  } catch (const RecordFileError& e) {
    EXPECT_EQ(e.kind(), RecordFileError::Kind::WrongType);
    // The message must name the type the file holds, not the type that was asked for.
    EXPECT_NE(std::string(e.what()).find("google.protobuf.StringValue"), std::string::npos) << e.what();
  }
  EXPECT_THROW(FileUtils::LoadProtoFile<DailyNote>("daily.data"), RecordFileError);
  EXPECT_EQ(Bytes("daily.data"), before);
  EXPECT_EQ(FileUtils::LoadProtoFile<StringValue>("daily.data")->value(), "x");
}

TEST_F(RecordFileTest, DamagedFilesAreRefusedWithTheirFaultAndKeptAside) {
  const std::string payload = Text("a record worth keeping").SerializeAsString();
  // Encode returns the whole file image without writing it, so most cases can start from a valid
  // record and spoil one thing.
  const std::vector<uint8_t> good = FileUtils::Encode(
      FileUtils::PayloadKind::Protobuf, "google.protobuf.StringValue",
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
  using K = RecordFileError::Kind;
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    K kind;
    const char* message;
  };
  // Lambdas that alter the image change a copy of it, so no case affects the next. XOR with 0x20
  // flips one bit and keeps the length, leaving the checksum to catch it. Six bytes of a valid
  // head count as cut short, while three foreign bytes or none are no record file at all. Byte 4
  // holds the format version, so writing 2 there gives "format version 2".
  const Case cases[] = {
      {"payload byte flipped", [&] { auto b = good; b[b.size() - 8] ^= 0x20; return b; }, K::ChecksumMismatch, "checksum"},
      {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 5); }, K::Truncated, "cut short"},
      {"cut in the head", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 6); }, K::Truncated, "cut short"},
      {"trailing bytes", [&] { auto b = good; b.push_back(0); return b; }, K::ChecksumMismatch, "after the record"},
      {"not a record file", [&] { return std::vector<uint8_t>{'{', '}', '\n'}; }, K::NotARecordFile, "not a record file"},
      {"empty file", [&] { return std::vector<uint8_t>{}; }, K::NotARecordFile, "not a record file"},
      {"newer format", [&] { auto b = good; b[4] = 2; return b; }, K::NewerVersion, "format version 2"},
      {"payload not protobuf",
       [&] {
         // Each byte has its continuation bit set, so the first protobuf varint never ends. Encode
         // wraps the junk in a valid record, so the load gets past the checksum and fails only
         // when it parses the payload.
         const std::vector<uint8_t> junk{0xFF, 0xFF, 0xFF};
         return FileUtils::Encode(FileUtils::PayloadKind::Protobuf, "google.protobuf.StringValue", junk);
       },
       K::BadPayload, "do not decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> damaged = c.make();
    WriteBytes("daily.data", damaged);
    // Clears the copy left by the previous case, so the check below sees one made by this load.
    // Removing a file that is absent is no error.
    fs::remove(Path("daily.data.bad"));
    try {
      FileUtils::LoadProtoFile<StringValue>("daily.data");
      // ADD_FAILURE records the failure and lets the loop go on to the next case, where FAIL would
      // leave the test.
      ADD_FAILURE() << "no error";
    } catch (const RecordFileError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find(Path("daily.data")), std::string::npos) << what;
    }
    // The damaged file is not touched, and a copy of it survives a later save.
    EXPECT_EQ(Bytes("daily.data"), damaged);
    EXPECT_EQ(Bytes("daily.data.bad"), damaged);
  }
  EXPECT_TRUE(engine::Log::CapturedContains("checksum"));
  FileUtils::SaveProtoFile("daily.data", Text("fresh"));
  EXPECT_EQ(FileUtils::LoadProtoFile<StringValue>("daily.data")->value(), "fresh");
  // The save replaced only the damaged file; the copy from the last case in the table is still
  // there.
  EXPECT_FALSE(Bytes("daily.data.bad").empty());
}

// A record file past the bound is refused unread, whatever its size, and moved aside whole
// by a rename rather than copied: a sparse file stands in for a huge one.
TEST_F(RecordFileTest, AnOversizedFileIsRefusedUnreadAndMovedAside) {
  struct Case {
    const char* what;
    // The first size is the smallest one refused, as a file of exactly kMaxFileBytes is still read
    // further down. The second is 1536 * 2^20 = 1610612736 bytes.
    uintmax_t size;
  } cases[] = {{"just past the bound", FileUtils::kMaxFileBytes + 1}, {"1.5 GB", 1536ull << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Path("daily.data.bad"));
    {
      // The temporary stream closes at the end of this statement, so the four bytes are in the
      // file before it is resized.
      std::ofstream(Path("daily.data"), std::ios::binary) << "KVRF";
    }
    fs::resize_file(Path("daily.data"), c.size);
    try {
      FileUtils::LoadProtoFile<StringValue>("daily.data");
      ADD_FAILURE() << "no error";
    } catch (const RecordFileError& e) {
      EXPECT_EQ(e.kind(), RecordFileError::Kind::TooLarge);
      const std::string what = e.what();
      EXPECT_NE(what.find(std::to_string(c.size) + " bytes long"), std::string::npos) << what;
      EXPECT_NE(what.find("kept aside as " + Path("daily.data.bad")), std::string::npos) << what;
    }
    EXPECT_TRUE(engine::Log::CapturedContains("too long for a record"));
    // Moved, not copied: the place is free for a fresh record, the old file is whole beside it.
    EXPECT_FALSE(fs::exists(Path("daily.data")));
    EXPECT_EQ(fs::file_size(Path("daily.data.bad")), c.size);
    // With the file moved away, the name behaves like one never saved: null, no second refusal.
    EXPECT_EQ(FileUtils::LoadProtoFile<StringValue>("daily.data"), nullptr);
  }
  // The largest file read is still read (and here refused for what it holds, not its size).
  const std::vector<uint8_t> full(FileUtils::kMaxFileBytes, 'x');
  WriteBytes("daily.data", full);
  try {
    FileUtils::LoadProtoFile<StringValue>("daily.data");
    ADD_FAILURE() << "no error";
  } catch (const RecordFileError& e) {
    EXPECT_EQ(e.kind(), RecordFileError::Kind::NotARecordFile);
  }
  // Within the bound the file is copied, not moved, so both names hold the bytes. The copy has
  // also replaced the 1.5 GB file that the last case left under this name.
  EXPECT_EQ(Bytes("daily.data.bad"), full);
  EXPECT_EQ(Bytes("daily.data"), full);
}

TEST_F(RecordFileTest, AFailedWriteKeepsThePreviousFile) {
  FileUtils::SaveProtoFile("daily.data", Text("good"));
  const auto before = Bytes("daily.data");

  // A record that cannot be encoded (a required field is missing) is refused before writing.
  google::protobuf::UninterpretedOption_NamePart incomplete;
  // The message's other required field, is_extension, stays unset, so protobuf treats the message
  // as uninitialized.
  incomplete.set_name_part("only half");
  EXPECT_THROW(FileUtils::SaveProtoFile("daily.data", incomplete), RecordFileError);
  EXPECT_EQ(Bytes("daily.data"), before);

  // A folder that cannot be made: the write fails and says so.
  ASSERT_TRUE(engine::Files::WriteAllAtomic(Path("blocker"), std::string_view("a file")));
  try {
    // "blocker" is a plain file, so no folder of that name can be made to hold the record.
    FileUtils::SaveProtoFile("blocker/daily.data", Text("lost"));
    FAIL() << "no error";
  } catch (const RecordFileError& e) {
    EXPECT_EQ(e.kind(), RecordFileError::Kind::WriteFailed);
  }
  EXPECT_EQ(FileUtils::LoadProtoFile<StringValue>("daily.data")->value(), "good");
}

TEST_F(RecordFileTest, NamesMayNotLeaveTheDataFolder) {
  // An empty name, a direct climb out, a climb through a subfolder ("a/.." returns to the data
  // folder, the next ".." leaves it) and an absolute path. Loads are held to the same rule as
  // saves.
  for (const char* name : {"", "../outside.data", "a/../../outside.data", "/tmp/abs.data"}) {
    EXPECT_THROW(FileUtils::SaveProtoFile(name, Text("x")), std::invalid_argument) << name;
    EXPECT_THROW(FileUtils::LoadProtoFile<StringValue>(name), std::invalid_argument) << name;
  }
  // Subfolders are allowed, and the save creates a missing one itself.
  FileUtils::SaveProtoFile("daily/2024.data", Text("in a folder"));
  EXPECT_EQ(FileUtils::LoadProtoFile<StringValue>("daily/2024.data")->value(), "in a folder");
}

TEST_F(RecordFileTest, IsExistTakesTheExactPath) {
  FileUtils::SaveProtoFile("daily.data", Text("x"));
  EXPECT_FALSE(FileUtils::IsExist("daily.data"));  // not placed in the data folder
  EXPECT_TRUE(FileUtils::IsExist(Path("daily.data")));
  EXPECT_FALSE(FileUtils::IsExist(engine::Platform::persistentDataPath()));  // a folder is no file
}

TEST_F(RecordFileTest, DeleteFilesInPathEmptiesTheFolderAndFollowsNoLink) {
  const fs::path root = Path("cache");
  const fs::path outside = Path("outside");
  fs::create_directories(root / "a" / "b");
  fs::create_directories(outside);
  ASSERT_TRUE(engine::Files::WriteAllAtomic(root / "top.txt", std::string_view("1")));
  ASSERT_TRUE(engine::Files::WriteAllAtomic(root / "a" / "b" / "deep.txt", std::string_view("2")));
  ASSERT_TRUE(engine::Files::WriteAllAtomic(outside / "keep.txt", std::string_view("3")));
  // The link leads to a folder with a file in it. A delete that followed the link would take
  // keep.txt with it.
  fs::create_directory_symlink(outside, root / "link");

  FileUtils::DeleteFilesInPath(root.string());
  EXPECT_TRUE(fs::is_directory(root));
  // Empty means that the nested folders and the link itself are gone, while the root folder stays.
  EXPECT_TRUE(fs::is_empty(root));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  FileUtils::DeleteFilesInPath(Path("no-such-folder"));  // nothing to do, no error
}

}  // namespace
