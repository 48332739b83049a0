/*
 * Exercises ProtobufHelper with message types that ship with the protobuf library, so no schema of
 * its own is needed. Writing gives a byte vector and reading gives a pointer, which is null when
 * there is nothing to decode or decoding fails. A failed read also leaves an error line in the
 * log, and for that reason the fixture captures the log; empty input leaves none. Writing a
 * message that lacks required fields throws instead.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/wrappers.pb.h>

#include <stdexcept>
#include <vector>

#include "data/prefs/ProtobufHelper.h"
#include "engine/core/Log.h"

namespace {

class ProtobufTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
  }
  void TearDown() override { engine::Log::SetCapture(false); }
  // Matches the fixed start of the line, including the two spaces after protobuf, and leaves the
  // message that follows open.
  static bool LoggedDecodeError(const std::string& typeName) {
    return engine::Log::CapturedContains("protobuf  DeserializeObject <T:" + typeName + ">, error message: ");
  }
};

TEST_F(ProtobufTest, RoundTripUsesTheWireFormat) {
  google::protobuf::StringValue v;
  v.set_value("FILL");
  const std::vector<uint8_t> bytes = ProtobufHelper::SerializeObject(v);
  // 0x0A is field 1 with wire type 2 (1 * 8 + 2 = 10), 0x04 is the length, and the four letters
  // follow.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0A, 0x04, 'F', 'I', 'L', 'L'}));
  auto back = ProtobufHelper::DeserializeObject<google::protobuf::StringValue>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->value(), "FILL");
}

TEST_F(ProtobufTest, NullAndEmptyAreQuiet) {
  EXPECT_TRUE(ProtobufHelper::SerializeObject(nullptr).empty());
  EXPECT_EQ(ProtobufHelper::DeserializeObject<google::protobuf::StringValue>(std::vector<uint8_t>{}), nullptr);
  // The cast gives the null a type and so picks the overload that takes a pointer to the bytes.
  EXPECT_EQ(ProtobufHelper::DeserializeObject<google::protobuf::StringValue>(
                static_cast<const std::vector<uint8_t>*>(nullptr)),
            nullptr);
  EXPECT_TRUE(engine::Log::Captured().empty());
}

TEST_F(ProtobufTest, UndecodableBytesGiveNullAndAnErrorLine) {
  // In the first case 0x05 announces five bytes and one follows. In the second the top bit of each
  // 0xFF says that more bytes come. In the third 0x0B is field 1 with wire type 3 (1 * 8 + 3 =
  // 11).
  const std::vector<std::vector<uint8_t>> cases = {
      {0x0A, 0x05, 'a'},        // a text longer than the bytes left
      {0xFF, 0xFF, 0xFF, 0xFF},  // an unfinished tag
      {0x0B},                    // a group start without its end
  };
  for (const auto& bytes : cases) {
    // Cleared per case, so an error line from the case before cannot satisfy the check.
    engine::Log::ClearCaptured();
    EXPECT_EQ(ProtobufHelper::DeserializeObject<google::protobuf::StringValue>(bytes), nullptr);
    EXPECT_TRUE(LoggedDecodeError("google.protobuf.StringValue"));
  }
}

TEST_F(ProtobufTest, RequiredFieldsAreChecked) {
  google::protobuf::UninterpretedOption_NamePart part;
  // Neither required field is set yet, so the message may not be written.
  EXPECT_THROW(ProtobufHelper::SerializeObject(part), std::runtime_error);
  part.set_name_part("x");
  // Setting false still counts: required fields are checked for presence, not for value.
  part.set_is_extension(false);
  const auto bytes = ProtobufHelper::SerializeObject(part);
  EXPECT_TRUE(ProtobufHelper::DeserializeObject<google::protobuf::UninterpretedOption_NamePart>(bytes));
  // Only the text: the required flag is missing.
  const std::vector<uint8_t> partial = {0x0A, 0x01, 'x'};
  // These bytes are well formed, so it is the check for required fields that rejects them.
  EXPECT_EQ(ProtobufHelper::DeserializeObject<google::protobuf::UninterpretedOption_NamePart>(partial), nullptr);
  // The log uses the schema's dotted name, while the generated C++ class joins the nested name
  // with an underscore.
  EXPECT_TRUE(LoggedDecodeError("google.protobuf.UninterpretedOption.NamePart"));
}

}  // namespace
