// Path information records and the JSON texts and typed forms exchanged with scripts.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/path.h"
#include "api/string.h"
#include "native.h"
#include "object/mx_Path.h"
#include "python/python_utility.h"
#include "utility/json_utility.h"

namespace {

using nlohmann::json;

// Fixture that builds a scratch folder "pathinfo" under the host's home, holding a folder "a" with
// a file whose name has two dots and a file whose name starts with a dot. The tree is removed
// after each test.
class PathInfo : public mxtest::NativeTest {
 protected:
  // The base setup runs first, and only then is host() read to place the scratch folder.
  void SetUp() override {
    NativeTest::SetUp();
    root = host().home() + "/pathinfo";
    std::filesystem::create_directories(root + "/a");
    // Each file gets one byte, so both exist as regular files rather than as folders.
    std::ofstream(root + "/a/b.c.wav") << "x";
    std::ofstream(root + "/a/.profile") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  struct Fields {
    std::string parent_path, parent_name, file_path, file_name, stem, extension, type;
  };
  // Reads the seven values without looking at their presence flags, so a field that was never set
  // reads as whatever its value holds.
  static Fields fields(const mx_object::mx_Path& p) {
    return {p.ParentPath().value, p.ParentName().value,  p.FilePath().value, p.FileName().value,
            p.FileNameWithoutExtension().value, p.Extension().value, p.Type().value};
  }
  std::string root;
};

// Only the last dot splits stem from extension ("b.c.wav" gives "b.c" and "wav"). A trailing slash
// leaves the name, stem and extension empty and makes "a" itself the parent. A leading dot counts
// as the split, so ".profile" has an empty stem and the extension "profile". A ".." segment is
// kept as written.
TEST_F(PathInfo, FilesAndFoldersBreakIntoSevenFields) {
  struct Case {
    std::string path;
    std::vector<std::string> expected;  // parent path, parent name, file path, name, stem, extension, type
  };
  const std::string a = root + "/a";
  for (const Case& c : std::vector<Case>{
           {a + "/b.c.wav", {a, "a", a + "/b.c.wav", "b.c.wav", "b.c", "wav", "File"}},
           {a, {root, "pathinfo", a, "a", "a", "", "Folder"}},
           {a + "/", {a, "a", a + "/", "", "", "", "Folder"}},
           {a + "/.profile", {a, "a", a + "/.profile", ".profile", "", "profile", "File"}},
           {a + "/../a/b.c.wav", {a + "/../a", "a", a + "/../a/b.c.wav", "b.c.wav", "b.c", "wav", "File"}}}) {
    mx_object::mx_Path info;
    // A return of 0 is success, and the error code stays 0.
    ASSERT_EQ(mx_api::path::GetPathInfo(c.path, info), 0) << c.path;
    EXPECT_EQ(error_code(), 0);
    const Fields f = fields(info);
    EXPECT_EQ((std::vector<std::string>{f.parent_path, f.parent_name, f.file_path, f.file_name, f.stem, f.extension,
                                        f.type}),
              c.expected)
        << c.path;
  }
}

// The relative path is joined to the working folder as it stands, so "./" survives and becomes the
// parent name.
TEST_F(PathInfo, ARelativePathIsJoinedToTheWorkingFolderUnnormalised) {
  const std::string before = std::filesystem::current_path();
  std::filesystem::current_path(root);
  mx_object::mx_Path info;
  const int result = mx_api::path::GetPathInfo("a/./b.c.wav", info);
  // The working folder is restored before any ASSERT, because a failing ASSERT returns early and
  // would leave the process inside the scratch folder.
  std::filesystem::current_path(before);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(info.FilePath().value, root + "/a/./b.c.wav");
  EXPECT_EQ(info.ParentName().value, ".");
}

// A failed lookup returns 1 and sets error code 30. The earlier values stay in the record. The
// cases are a file that does not exist, an empty path, a 100 KiB name and a path that goes through
// a file.
TEST_F(PathInfo, AMissingPathLeavesTheFieldsAsTheyWere) {
  mx_object::mx_Path info;
  ASSERT_EQ(mx_api::path::GetPathInfo(root + "/a/b.c.wav", info), 0);
  const Fields before = fields(info);
  for (const std::string& missing : {root + "/none.wav", std::string(), std::string(100 * 1024, 'p'),
                                     root + "/a/b.c.wav/inside"}) {
    EXPECT_EQ(mx_api::path::GetPathInfo(missing, info), 1) << missing.substr(0, 60);
    EXPECT_EQ(error_code(), 30);
    EXPECT_EQ(fields(info).file_path, before.file_path);
  }
  // A record that never held a field writes null as its JSON, not an empty object.
  mx_object::mx_Path fresh;
  EXPECT_EQ(mx_api::path::GetPathInfo(root + "/none.wav", fresh), 1);
  EXPECT_TRUE(fresh.to_json().is_null());
  EXPECT_FALSE(fresh.FileName().present);
}

// In the typed form, each of the seven members is an object whose only key is "string" and whose
// value is text.
TEST_F(PathInfo, TheTypedJsonFormCarriesEveryPresentFieldAndReadsBackStrictly) {
  mx_object::mx_Path info(root + "/a/b.c.wav");
  const json typed = info.to_json();
  ASSERT_TRUE(typed.is_object());
  ASSERT_EQ(typed.size(), 7u);
  for (const auto& member : typed.items()) {
    ASSERT_TRUE(member.value().is_object()) << member.key();
    EXPECT_EQ(member.value().size(), 1u);
    EXPECT_TRUE(member.value().at("string").is_string());
  }
  EXPECT_EQ(typed.at("Extension"), (json{{"string", "wav"}}));

  // Reading the typed form back and writing it again gives the same JSON.
  mx_object::mx_Path back = mx_object::mx_Path::from_typed_json(typed);
  EXPECT_EQ(back.to_json(), typed);
  // A copy shares the fields of its source, and has its own handle.
  mx_object::mx_Path copy(back);
  copy.Type().set("changed");
  EXPECT_EQ(back.Type().value, "changed");
  EXPECT_NE(copy.handle, back.handle);
  EXPECT_EQ(copy.handle, mx_object::handle_of(&copy));

  // A member whose first key in order is not "string", or whose value is no text, is ignored.
  const json odd = {{"FileName", {{"abc", 1}, {"string", "x"}}},
                    {"Extension", {{"string", "only"}}},
                    {"Type", {{"string", 5}}},
                    {"ParentName", "plain"}};
  // nlohmann objects keep their keys sorted, so "abc" comes before "string" and FileName is
  // dropped. Type is dropped because 5 is not text, and ParentName because it is not an object.
  // Only Extension survives.
  mx_object::mx_Path read = mx_object::mx_Path::from_typed_json(odd);
  EXPECT_FALSE(read.FileName().present);
  EXPECT_TRUE(read.Extension().present);
  EXPECT_EQ(read.Extension().value, "only");
  EXPECT_FALSE(read.Type().present);
  EXPECT_FALSE(read.ParentName().present);
  EXPECT_EQ(read.to_json(), (json{{"Extension", {{"string", "only"}}}}));
  // An array, which is not an object, reads as a record with nothing present.
  EXPECT_TRUE(mx_object::mx_Path::from_typed_json(json::array()).to_json().is_null());
}

class Json : public mxtest::NativeTest {};

// Json_Deserialize returns 0 whether it succeeds or fails; only the error code tells the two
// apart, 0 or 32. Whitespace around the value is allowed. Trailing text, comments, empty or
// cut-off text, a byte that is not UTF-8 and a partial literal are all refused.
TEST_F(Json, TextsParseStrictlyAndAFailureLeavesTheValue) {
  struct Case {
    std::string text;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{" {} ", true},
                                         {"[1,2] x", false},
                                         {"[1,2]", true},
                                         {"{\"a\":1} // note", false},
                                         {"/* c */ 1", false},
                                         {"", false},
                                         {"{\"a\":", false},
                                         {"\"\xff\"", false},
                                         {"nul", false},
                                         {"\t\n 3.5 \r\n", true}}) {
    // The value starts filled in, so a refused text can be seen to leave it untouched.
    json value = {{"kept", true}};
    EXPECT_EQ(mx_api::string::Json_Deserialize(c.text, value), 0);
    EXPECT_EQ(error_code(), c.ok ? 0 : 32) << c.text;
    if (c.ok) {
      // A success must match what nlohmann's own parser makes of the same text.
      EXPECT_EQ(value, json::parse(c.text)) << c.text;
    } else {
      EXPECT_EQ(value, (json{{"kept", true}})) << c.text;
    }
  }
}

// Objects are written compact with their keys sorted (a, m, z), and non-ASCII text is written as
// it is, not escaped.
TEST_F(Json, ValuesWriteCompactInKeyOrderAndInvalidTextFails) {
  std::string text;
  ASSERT_EQ(mx_api::string::Json_Serialize(json{{"z", 1}, {"a", {1, 2}}, {"m", "日本"}}, text), 0);
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(text, "{\"a\":[1,2],\"m\":\"日本\",\"z\":1}");
  // Each of the three strings is a byte sequence that is not valid UTF-8. Serializing fails with
  // code 33, and the output text keeps its earlier content.
  for (const std::string& bad : {std::string("\xff"), std::string("ok\xc3"), std::string("\xed\xa0\x80")}) {
    text = "before";
    EXPECT_EQ(mx_api::string::Json_Serialize(json{{"k", bad}}, text), 0);
    EXPECT_EQ(error_code(), 33);
    EXPECT_EQ(text, "before");
  }
}

// Exactly JSON_MAX_DEPTH levels of nesting parse and write back unchanged. One level more is
// refused with code 32.
TEST_F(Json, DeepOrHugeValuesNeitherCrashNorOverflow) {
  const int limit = mx_api::string::JSON_MAX_DEPTH;
  // For example, depth 2 gives "[[]]".
  const auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
  json value;
  EXPECT_EQ(mx_api::string::Json_Deserialize(nested(limit), value), 0);
  EXPECT_EQ(error_code(), 0);
  std::string text;
  EXPECT_EQ(mx_api::string::Json_Serialize(value, text), 0);
  EXPECT_EQ(text, nested(limit));
  // The value is reset to null so the refused parses below can be checked to leave it null.
  value = nullptr;
  for (int depth : {limit + 1, 200000}) {
    EXPECT_EQ(mx_api::string::Json_Deserialize(nested(depth), value), 0);
    EXPECT_EQ(error_code(), 32) << depth;
    EXPECT_TRUE(value.is_null());
  }
  // A value built deeper than any text may be is refused too.
  json deep = json::array();
  // Starting from one empty array, each of the limit+5 wraps adds a level, giving limit+6 levels.
  // Serializing that is refused with code 33.
  for (int i = 0; i < limit + 5; ++i) deep = json::array({std::move(deep)});
  text = "before";
  EXPECT_EQ(mx_api::string::Json_Serialize(deep, text), 0);
  EXPECT_EQ(error_code(), 33);
  EXPECT_EQ(text, "before");
  // A long flat text is fine.
  std::string big = "[";
  // 200000 quoted numbers at a single depth, which is well within the depth limit.
  for (int i = 0; i < 200000; ++i) big += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  big += "]";
  EXPECT_EQ(mx_api::string::Json_Deserialize(big, value), 0);
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(value.size(), 200000u);
}

TEST(JsonLists, ArraysOfTypedPointersAndOfStrings) {
  // An entry is kept only if it is an object with a numeric "MediaItem*" key. 9.75 becomes pointer
  // 9, and other keys such as "x" are ignored. The expected result shows that -1.5 gives no entry,
  // and that {"Other": 6} and 7 are skipped.
  json items = json::parse(R"([{"MediaItem*": 5}, {"Other": 6}, 7, {"MediaItem*": 9.75, "x": 1}, {"MediaItem*": -1.5}])");
  EXPECT_EQ(json_utility::get_array<MediaItem*>(items),
            (std::vector<MediaItem*>{reinterpret_cast<MediaItem*>(5), reinterpret_cast<MediaItem*>(9)}));
  json bad = json::parse(R"([{"MediaItem*": "5"}])");
  // A "MediaItem*" value that is text rather than a number throws a type_error instead of being
  // skipped.
  EXPECT_THROW(json_utility::get_array<MediaItem*>(bad), json::type_error);
  json flag = json::parse(R"([{"MediaItem*": true}])");
  EXPECT_THROW(json_utility::get_array<MediaItem*>(flag), json::type_error);
  json texts = json::parse(R"([1, "s", null, "t", {"string": "u"}])");
  // Only plain strings are taken: numbers, null and a typed {"string": ...} object are passed
  // over.
  EXPECT_EQ(json_utility::get_array<std::string>(texts), (std::vector<std::string>{"s", "t"}));
  // A value that is not an array gives an empty list for both element types.
  for (json other : {json(nullptr), json("s"), json::object(), json(3)}) {
    EXPECT_TRUE(json_utility::get_array<std::string>(other).empty());
    EXPECT_TRUE(json_utility::get_array<MediaItem*>(other).empty());
  }
  // array_to_typeJson wraps each string as {"string": text}, and an empty vector becomes "[]".
  EXPECT_EQ(python_utility::array_to_typeJson(std::vector<std::string>{"a", "b"}).dump(),
            R"([{"string":"a"},{"string":"b"}])");
  EXPECT_EQ(python_utility::array_to_typeJson(std::vector<std::string>{}).dump(), "[]");
}

}  // namespace
