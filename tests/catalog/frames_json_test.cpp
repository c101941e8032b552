// The frame list beside a sheet or an animation: written, read back, and
// read the way sprite-sheet loaders read it.
#include "catalog/frames_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace glymr {
namespace {

// Three frames out of name order, one of them a scan find, one with a name
// JSON must escape.
FrameList three_frames()
{
    FrameList list;
    list.image = "S_sheet.png";
    list.width = 40;
    list.height = 30;
    list.scale = 2;
    list.rgba = true;
    list.undrawn = SheetUndrawn::checkerboard;
    // After the rectangle come origin x and y, number, index, offset and duration. An index of -1
    // stands for a frame without a directory entry. The names are out of order on purpose: a
    // reader that went through a JSON object sorted by key would return S_0000 first and fail the
    // order check.
    list.frames = {{"S_0002.png", {4, 4, 10, 8}, 5, 6, 2, 7, 900, 100},
                   {"S_0000.png", {18, 4, 10, 8}, 5, 6, 0, -1, 12, 100},
                   {"S\"1.png", {4, 18, 10, 8}, 5, 6, 1, 0, 0, 30}};
    return list;
}

// Compares field by field, so that a failure names the field that was lost and not just the frame.
void expect_same(const ListedFrame& read, const ListedFrame& written)
{
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.frame, written.frame);
    EXPECT_EQ(read.origin_x, written.origin_x);
    EXPECT_EQ(read.origin_y, written.origin_y);
    EXPECT_EQ(read.number, written.number);
    EXPECT_EQ(read.index, written.index);
    EXPECT_EQ(read.offset, written.offset);
    EXPECT_EQ(read.duration, written.duration);
}

TEST(FramesJson, ReadsBackWhatItWroteInTheOrderWritten)
{
    const FrameList written = three_frames();
    FrameList read;
    // An empty string means success; otherwise the text says what is wrong, and ASSERT prints it
    // before any field is compared.
    ASSERT_EQ(read_frames_json(frames_json(written), read), "");
    EXPECT_EQ(read.image, written.image);
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.scale, written.scale);
    EXPECT_EQ(read.rgba, written.rgba);
    EXPECT_EQ(read.undrawn, written.undrawn);
    ASSERT_EQ(read.frames.size(), written.frames.size());
    for (std::size_t i = 0; i < read.frames.size(); ++i) expect_same(read.frames[i], written.frames[i]);
}

// What loaders take: frames by name with a rectangle of whole numbers, not
// rotated or trimmed, a source the frame's own size, a pivot as fractions;
// meta with the picture, its size and format, and the scale as text.
TEST(FramesJson, HasTheFieldsAndTypesSpriteSheetLoadersRead)
{
    // This parser sorts an object's members by name, which does no harm here because frames are
    // looked up by name and not by position.
    const nlohmann::json list = nlohmann::json::parse(frames_json(three_frames()));
    const nlohmann::json& frame = list.at("frames").at("S_0002.png");
    for (const char* field : {"x", "y", "w", "h"}) EXPECT_TRUE(frame.at("frame").at(field).is_number_integer());
    EXPECT_EQ(frame.at("rotated"), false);
    EXPECT_EQ(frame.at("trimmed"), false);
    // Counted from the frame's own corner, so x and y are 0 although the frame sits at (4, 4) in
    // the sheet.
    EXPECT_EQ(frame.at("spriteSourceSize"), (nlohmann::json{{"x", 0}, {"y", 0}, {"w", 10}, {"h", 8}}));
    EXPECT_EQ(frame.at("sourceSize"), (nlohmann::json{{"w", 10}, {"h", 8}}));
    // The pivot is the origin divided by the frame's size: 5 / 10 = 0.5 across and 6 / 8 = 0.75
    // down.
    EXPECT_DOUBLE_EQ(frame.at("pivot").at("x").get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(frame.at("pivot").at("y").get<double>(), 0.75);
    EXPECT_EQ(frame.at("duration"), 100);
    // The -1 of the C++ side must not reach the file, where null says that there is no entry.
    EXPECT_TRUE(list.at("frames").at("S_0000.png").at("glymmer").at("index").is_null());
    const nlohmann::json& meta = list.at("meta");
    EXPECT_EQ(meta.at("image"), "S_sheet.png");
    EXPECT_EQ(meta.at("format"), "RGBA8888");
    EXPECT_EQ(meta.at("size"), (nlohmann::json{{"w", 40}, {"h", 30}}));
    EXPECT_EQ(meta.at("scale"), "2");
}

struct BadList {
    std::string name;
    std::string text;
    std::string problem;
};

void PrintTo(const BadList& c, std::ostream* out) { *out << c.name; }

class BadLists : public ::testing::TestWithParam<BadList> {};

// The whole message is compared, so changing its wording means changing the table below as well.
TEST_P(BadLists, AreRefusedSayingWhatIsWrong)
{
    FrameList list;
    EXPECT_EQ(read_frames_json(GetParam().text, list), GetParam().problem);
}

// The picture here is 20 x 10, the size that the "outside" case is measured against.
constexpr const char* META = R"("meta": {"image": "S.gif", "size": {"w": 20, "h": 10}, "scale": "1"})";
// A complete member with nothing wrong in it, so that a case using it is refused for its rectangle
// or its name alone.
constexpr const char* OWN = R"("glymmer": {"number": 0, "index": 3, "offset": 9, "origin": {"x": 1, "y": 2}})";

std::string list_of(const std::string& frames)
{
    // The first piece has to be a std::string, since two string literals or pointers cannot be
    // joined with +.
    return std::string("{") + META + R"(, "frames": {)" + frames + "}}";
}

// Most cases spoil one thing in an otherwise good list, so the message shows which check caught
// it. In "outside" the frame starts at 12 and is 10 wide, reaching 22 in a picture 20 wide. In
// "negative_index" the value is a whole number and still refused, because an entry counts from 0
// and a missing one is null. In "twice" the two frames differ in place but share a name; a plain
// JSON object keeps one member per name, so the reader has to notice the repeat itself.
INSTANTIATE_TEST_SUITE_P(
    FramesJson, BadLists,
    ::testing::Values(
        BadList{"not_json", "{\"frames\": ", "not JSON of a frame list"},
        BadList{"no_meta", R"({"frames": {}})", "\"meta\" is missing"},
        BadList{"scale_not_text", R"({"frames": {}, "meta": {"image": "S.gif", "size": {"w": 2, "h": 1}, "scale": 1}})",
                "\"meta\" \"scale\" is not a whole number from 1, in quotes"},
        BadList{"frames_a_list", std::string("{") + META + R"(, "frames": []})",
                "\"frames\" is missing or not an object of frames by name"},
        BadList{"outside", list_of(std::string(R"("A": {"frame": {"x": 12, "y": 0, "w": 10, "h": 10}, )") + OWN + "}"),
                "frame \"A\" reaches outside the 20 x 10 picture"},
        BadList{"empty_frame", list_of(std::string(R"("A": {"frame": {"x": 0, "y": 0, "w": 0, "h": 10}, )") + OWN + "}"),
                "frame \"A\": \"frame\" is not four whole numbers (x, y from 0, w, h from 1)"},
        BadList{"no_origin", list_of(R"("A": {"frame": {"x": 0, "y": 0, "w": 2, "h": 2}, "glymmer": {"number": 0}})"),
                "frame \"A\": \"glymmer\" needs whole numbers \"number\", \"offset\" and \"origin\" {x, y}"},
        BadList{"negative_index",
                list_of(R"("A": {"frame": {"x": 0, "y": 0, "w": 2, "h": 2}, "glymmer": {"number": 0, "index": -2, )"
                        R"("offset": 9, "origin": {"x": 1, "y": 2}}})"),
                "frame \"A\": \"glymmer\" \"index\" is neither a directory entry nor null"},
        BadList{"twice", list_of(std::string(R"("A": {"frame": {"x": 0, "y": 0, "w": 2, "h": 2}, )") + OWN + R"(}, )" +
                                 R"("A": {"frame": {"x": 2, "y": 0, "w": 2, "h": 2}, )" + OWN + "}"),
                "frame \"A\" is listed twice"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace glymr
