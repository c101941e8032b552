/*
 * Writes a list of frames on one picture as JSON and reads such text back, with the same key names
 * for both directions. Reading parses the whole text first, then takes the picture's size from
 * "meta", and only then the frames, whose rectangles are checked against that size. Each reading
 * step returns an empty string on success or a message saying what is wrong, and the first message
 * ends the reading.
 */
#include "catalog/frames_json.h"

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "glymr_version.h"

namespace glymr {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The names of the layout, for the writer and the reader alike.
constexpr const char* FRAMES = "frames";
constexpr const char* FRAME = "frame";
constexpr const char* META = "meta";
constexpr const char* OWN = "glymmer";
constexpr const char* UNDRAWN = "undrawn";
constexpr const char* FORMAT_INDEXED = "I8";
constexpr const char* FORMAT_RGBA = "RGBA8888";
// Indexed by the value of SheetUndrawn when writing and cast back to it when reading, so the order
// here must follow the enumeration's.
constexpr const char* UNDRAWN_NAMES[] = {"transparent", "checkerboard", "background"};

// Invalid UTF-8 in a name (taken from a data file's name) is written as
// U+FFFD rather than refused: the name is for people, the frame's place and
// record for the importer.
std::string dump(const OrderedJson& value)
{
    // The indent of -1 keeps a value on one line, and false leaves characters beyond ASCII as they
    // are instead of escaping them.
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

OrderedJson size_object(std::int32_t w, std::int32_t h) { return {{"w", w}, {"h", h}}; }

OrderedJson rect_object(const FrameRect& r) { return {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}; }

OrderedJson frame_object(const ListedFrame& f)
{
    // The index is entered as null first, which fixes its place in the ordered object; a frame
    // from a directory entry then overwrites it.
    OrderedJson own = {{"number", f.number}, {"index", nullptr}, {"offset", f.offset},
                       {"origin", {{"x", f.origin_x}, {"y", f.origin_y}}}};
    if (f.index >= 0) own["index"] = f.index;
    // The pivot is the origin as a fraction of the frame: x 10 in a width of 40 gives 0.25, and an
    // origin outside the picture gives a value below 0 or above 1. Width and height must not be 0,
    // as they are divisors here.
    return {{FRAME, rect_object(f.frame)},
            {"rotated", false},
            {"trimmed", false},
            {"spriteSourceSize", rect_object({0, 0, f.frame.w, f.frame.h})},
            {"sourceSize", size_object(f.frame.w, f.frame.h)},
            {"pivot", {{"x", double(f.origin_x) / f.frame.w}, {"y", double(f.origin_y) / f.frame.h}}},
            {"duration", f.duration},
            {OWN, own}};
}

// Gives the member only if it is an integer from `lowest` to the largest int32; a missing member,
// a string or 2.0 gives nullopt.
std::optional<std::int32_t> whole(const Json& object, const char* name, std::int64_t lowest)
{
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    // Must precede the signed conversion: 18446744073709551615 would turn into -1 there and pass
    // as an origin.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > static_cast<std::uint64_t>(highest))
        return std::nullopt;
    const auto value = found->get<std::int64_t>();
    if (value < lowest || value > highest) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

const Json& member(const Json& object, const char* name)
{
    // Static because a reference to it is returned. A null for whatever is absent lets calls be
    // nested without a check at each level.
    static const Json none;
    if (!object.is_object()) return none;
    const auto found = object.find(name);
    return found == object.end() ? none : *found;
}

// Needs the width and height that read_meta put in `list`. `frame` may be partly filled when a
// message comes back.
std::string read_frame(const std::string& name, const Json& value, const FrameList& list, ListedFrame& frame)
{
    const std::string named = "frame \"" + name + "\"";
    if (!value.is_object()) return named + " is not an object";
    frame.name = name;
    const Json& rect = member(value, FRAME);
    const auto x = whole(rect, "x", 0), y = whole(rect, "y", 0), w = whole(rect, "w", 1), h = whole(rect, "h", 1);
    if (!x || !y || !w || !h) return named + ": \"frame\" is not four whole numbers (x, y from 0, w, h from 1)";
    frame.frame = {*x, *y, *w, *h};
    // Added in 64 bits, since x and w may each be near the int32 limit. In a picture 100 wide, x
    // 90 with w 10 fits and x 91 does not.
    if (std::int64_t{*x} + *w > list.width || std::int64_t{*y} + *h > list.height)
        return named + " reaches outside the " + std::to_string(list.width) + " x " + std::to_string(list.height) +
               " picture";
    const Json& own = member(value, OWN);
    const Json& origin = member(own, "origin");
    // Origins may be negative, unlike the other numbers, because a sprite's origin can lie outside
    // its picture.
    const auto ox = whole(origin, "x", std::numeric_limits<std::int32_t>::min());
    const auto oy = whole(origin, "y", std::numeric_limits<std::int32_t>::min());
    const auto number = whole(own, "number", 0), offset = whole(own, "offset", 0);
    if (!ox || !oy || !number || !offset)
        return named + ": \"glymmer\" needs whole numbers \"number\", \"offset\" and \"origin\" {x, y}";
    frame.origin_x = *ox;
    frame.origin_y = *oy;
    frame.number = *number;
    frame.offset = *offset;
    // An absent index reads as null as well, and the frame then keeps its default.
    const Json& index = member(own, "index");
    if (!index.is_null()) {
        const auto listed = whole(own, "index", 0);
        if (!listed) return named + ": \"glymmer\" \"index\" is neither a directory entry nor null";
        frame.index = *listed;
    }
    // Optional: a missing or unusable duration becomes 0 and is no error.
    frame.duration = whole(value, "duration", 0).value_or(0);
    return "";
}

std::string read_meta(const Json& meta, FrameList& list)
{
    if (!meta.is_object()) return "\"meta\" is missing";
    const Json& image = member(meta, "image");
    const Json& format = member(meta, "format");
    const Json& size = member(meta, "size");
    const auto w = whole(size, "w", 1), h = whole(size, "h", 1);
    if (!image.is_string() || !w || !h) return "\"meta\" needs \"image\" and \"size\" {w, h}";
    list.image = image.get<std::string>();
    list.width = *w;
    list.height = *h;
    // Any other format, or none, is taken as indexed.
    list.rgba = format.is_string() && format.get<std::string>() == FORMAT_RGBA;
    const Json& scale = member(meta, "scale");
    list.scale = 0;
    if (scale.is_string()) {
        const std::string text = scale.get<std::string>();
        // Two digits at most keep stoi within range. "4" gives 4, while "100" leaves the 0 set
        // above and so is refused below, as "0" is.
        if (!text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos)
            list.scale = std::stoi(text);
    }
    if (list.scale < 1) return "\"meta\" \"scale\" is not a whole number from 1, in quotes";
    // Also optional: an unknown name leaves the default in `list`.
    const Json& undrawn = member(member(meta, OWN), UNDRAWN);
    for (std::size_t kind = 0; kind < std::size(UNDRAWN_NAMES); ++kind)
        if (undrawn.is_string() && undrawn.get<std::string>() == UNDRAWN_NAMES[kind])
            list.undrawn = static_cast<SheetUndrawn>(kind);
    return "";
}

}  // namespace

std::string frames_json(const FrameList& list)
{
    std::string out = "{\"frames\": {";
    // The outer object is put together by hand so that each frame gets a line of its own; names
    // and values still go through dump for quoting.
    for (std::size_t i = 0; i < list.frames.size(); ++i) {
        const ListedFrame& frame = list.frames[i];
        out += (i == 0 ? "\n  " : ",\n  ") + dump(frame.name) + ": " + dump(frame_object(frame));
    }
    const OrderedJson meta = {
        {"app", "glymr-export"},
        {"version", std::string(PROGRAM_VERSION)},
        {"image", list.image},
        {"format", list.rgba ? FORMAT_RGBA : FORMAT_INDEXED},
        {"size", size_object(list.width, list.height)},
        {"scale", std::to_string(list.scale)},
        {OWN, {{UNDRAWN, UNDRAWN_NAMES[static_cast<std::size_t>(list.undrawn)]}}},
    };
    return out + "\n },\n \"meta\": " + dump(meta) + "\n}\n";
}

// Clears `list` first, and may leave it partly filled on failure, so it is to be used only when
// the result is empty.
std::string read_frames_json(std::string_view text, FrameList& list)
{
    list = {};
    // The frames' order is the order of their names in the text, which a
    // parsed object (sorted by name) no longer tells: the names are taken
    // as the parser meets them.
    std::vector<std::string> names;
    std::string section;
    // Keys at depth 1 belong to the document and those at depth 2 to the section last entered, so
    // deeper keys such as "x" are passed over. Returning true keeps every value in the parsed
    // document.
    const Json::parser_callback_t keep_order = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event != Json::parse_event_t::key) return true;
        if (depth == 1) section = parsed.get<std::string>();
        if (depth == 2 && section == FRAMES) names.push_back(parsed.get<std::string>());
        return true;
    };
    // The last argument turns exceptions off; broken text gives a discarded value instead.
    const Json document = Json::parse(text.begin(), text.end(), keep_order, false);
    if (document.is_discarded() || !document.is_object()) return "not JSON of a frame list";
    if (std::string problem = read_meta(member(document, META), list); !problem.empty()) return problem;
    const Json& frames = member(document, FRAMES);
    if (!frames.is_object()) return "\"frames\" is missing or not an object of frames by name";
    // The views point into `names`, which must not change while this set is in use.
    std::set<std::string_view> seen;
    for (const std::string& name : names) {
        // The parsed object holds one value for each name, so a duplicate shows only in `names`.
        if (!seen.insert(name).second) return "frame \"" + name + "\" is listed twice";
        // `names` collects from every "frames" section, but the document keeps just one of them; a
        // name that is not found there came from another.
        const auto value = frames.find(name);
        if (value == frames.end()) return "\"frames\" is listed twice";
        ListedFrame frame;
        if (std::string problem = read_frame(name, *value, list, frame); !problem.empty()) return problem;
        list.frames.push_back(std::move(frame));
    }
    return "";
}

std::string frames_json_name(const std::string& image)
{
    // Only the extension changes: "out/sheet.png" becomes "out/sheet.json".
    return std::filesystem::path(image).replace_extension(".json").string();
}

}  // namespace glymr
