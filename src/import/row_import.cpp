#include "import/row_import.h"

#include <sys/resource.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "catalog/record_scan.h"
#include "catalog/sprite_picture.h"
#include "import/colour_match.h"
#include "import/picture_reader.h"
#include "import/picture_scale.h"
#include "render/screen.h"
#include "render/sprite_reader.h"
#include "render/sprite_walk.h"
#include "system/count_words.h"
#include "system/shown_name.h"

namespace glymr {

class OpenPicture {
public:
    OpenPicture(const std::filesystem::path& path, FileSystem& fs) : fs_(fs), fd_(fs.open_for_reading(path.string())) {}
    ~OpenPicture()
    {
        if (fd_ >= 0) fs_.close_file(fd_);
    }
    OpenPicture(const OpenPicture&) = delete;
    OpenPicture& operator=(const OpenPicture&) = delete;

    bool is_open() const { return fd_ >= 0; }
    std::int64_t length() { return fs_.file_length(fd_); }

    // Reads on behind what `bytes` holds until it holds `count` bytes or the
    // file ends: bytes the budget has paid for, read straight into place.
    // False when a read fails.
    bool read_on(std::size_t count, std::vector<std::uint8_t>& bytes)
    {
        std::size_t held = bytes.size();
        bytes.resize(std::max(count, held));
        bool read = true;
        while (held < count) {
            const std::int64_t got = fs_.read_some(fd_, bytes.data() + held, count - held);
            read = got >= 0;
            if (got <= 0) break;
            held += static_cast<std::size_t>(got);
        }
        bytes.resize(held);
        return read;
    }

private:
    FileSystem& fs_;
    int fd_;
};

namespace {

std::string mismatch(const ManifestEntry& entry, const std::string& what)
{
    return row_name(entry) + " does not match the file: " + what;
}

// Empty when the row describes the record at its offset as the export saw
// it, with `scale` the --scale of the export.
std::string check_row(const ManifestEntry& entry, const ImageDirectory& directory, const SpriteLayout& layout,
                      std::int32_t& scale)
{
    if (!entry.from_scan) {
        if (entry.index >= directory.count)
            return mismatch(entry, "the directory has " + std::to_string(directory.count) + " entries");
        const std::int32_t listed = directory.offsets[static_cast<std::size_t>(entry.index)];
        if (listed != entry.offset)
            return mismatch(entry, "directory entry " + std::to_string(entry.index) + " is at offset " +
                                       std::to_string(listed));
    }
    const SpriteHeader& h = layout.header;
    if (layout.end.end != entry.end || h.right != entry.header.right || h.left != entry.header.left ||
        h.top != entry.header.top || h.bottom != entry.header.bottom)
        return mismatch(entry, "the record at offset " + std::to_string(entry.offset) + " is another");
    // An export made with --scale N shows the record N times its size each
    // way; the origin is the user's to move, in the manifest as in the picture.
    scale = std::max(entry.width / std::max(layout.width(), 1), 1);
    if (entry.width != scale * layout.width() || entry.height != scale * layout.height())
        return mismatch(entry, "the record's picture is " + std::to_string(layout.width()) + " x " +
                                   std::to_string(layout.height()));
    if (layout.area() > MAX_IMPORT_PIXELS) return mismatch(entry, "the record's picture is too large");
    return "";
}

std::string unable_to_read(const std::filesystem::path& path)
{
    return "Unable to read file " + shown_name(path.string());
}

RowResult refused(RowTrouble trouble, std::string problem)
{
    RowResult result;
    result.trouble = trouble;
    result.problem = std::move(problem);
    return result;
}

// A picture of the record's own size keeps the record's declared area where
// it lay on the picture, as long as the area still holds the origin.
void keep_declared_area(ByteString& record, const SpriteHeader& header, PictureOrigin exported, PictureOrigin origin)
{
    const std::int64_t dx = std::int64_t{origin.x} - exported.x;
    const std::int64_t dy = std::int64_t{origin.y} - exported.y;
    const std::int64_t reach[] = {header.right - dx, header.left + dx, header.top + dy, header.bottom - dy};
    if (std::any_of(std::begin(reach), std::end(reach), [](std::int64_t r) { return r < 0 || r > 0xFFFF; })) return;
    for (std::size_t i = 0; i < 4; ++i) {
        record[2 * i] = static_cast<std::uint8_t>(reach[i] & 0xFF);
        record[2 * i + 1] = static_cast<std::uint8_t>(reach[i] >> 8);
    }
}

// A changed picture that holds the record's own box around its origin and
// more (an aligned picture, a sheet's cell, a canvas grown) is cut before it
// is encoded: to that box, grown to hold every pixel drawn beyond it, so that
// the record keeps its declared area where nothing is drawn beyond it and
// margins of nothing drawn are left out. `origin` moves with the cut.
void cut_to_sprite(IndexedPicture& picture, PictureOrigin& origin, const SpriteLayout& layout)
{
    std::int64_t left = std::int64_t{origin.x} - layout.origin_x();
    std::int64_t top = std::int64_t{origin.y} - layout.origin_y();
    std::int64_t right = left + layout.width() - 1;
    std::int64_t bottom = top + layout.height() - 1;
    if (left < 0 || top < 0 || right >= picture.width || bottom >= picture.height) return;
    // A pixel inside the box cannot widen it: of the rows it spans, only
    // the columns beside it are looked at.
    const std::int64_t box_top = top;
    const std::int64_t box_bottom = bottom;
    const std::int64_t box_left = left;
    const std::int64_t box_right = right;
    const auto width_of_picture = static_cast<std::size_t>(picture.width);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        const bool beside_only = y >= box_top && y <= box_bottom;
        for (std::int32_t x = 0; x < picture.width; ++x) {
            if (beside_only && x == box_left) {
                x = static_cast<std::int32_t>(box_right);
                continue;
            }
            if (picture.drawn[static_cast<std::size_t>(y) * width_of_picture + static_cast<std::size_t>(x)]) {
                left = std::min<std::int64_t>(left, x);
                right = std::max<std::int64_t>(right, x);
                top = std::min<std::int64_t>(top, y);
                bottom = std::max<std::int64_t>(bottom, y);
            }
        }
    }
    const auto width = static_cast<std::int32_t>(right - left + 1);
    const auto height = static_cast<std::int32_t>(bottom - top + 1);
    // Drawn out to every edge (a row or column added across): nothing to cut.
    if (width == picture.width && height == picture.height) return;
    IndexedPicture cut = unwritten_picture(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        const auto from = static_cast<std::size_t>(top + y) * width_of_picture + static_cast<std::size_t>(left);
        const auto to = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(from), width,
                    cut.pixels.begin() + static_cast<std::ptrdiff_t>(to));
        for (std::int32_t x = 0; x < width; ++x)
            cut.drawn[to + static_cast<std::size_t>(x)] = picture.drawn[from + static_cast<std::size_t>(x)];
    }
    picture = std::move(cut);
    origin = {static_cast<std::int32_t>(origin.x - left), static_cast<std::int32_t>(origin.y - top)};
}

// The name of the picture file read for the row.
const std::string& picture_read(const ManifestEntry& entry, const RowResult& result)
{
    return result.read_from.empty() ? entry.picture : result.read_from;
}

std::string place(PictureOrigin origin) { return point_text(origin.x, origin.y); }

// The origin the new record is drawn around, in the picture's own pixels:
// the picture's grAb chunk's, unless that still says what the export wrote
// while the manifest row moved it.
PictureOrigin chosen_origin(const ReadPicture& read, const ManifestEntry& entry, PictureOrigin exported,
                            std::vector<std::string>& warnings)
{
    const PictureOrigin listed{entry.origin_x, entry.origin_y};
    if (!read.origin || (*read.origin == exported && listed != exported)) return listed;
    if (listed != exported && listed != *read.origin)
        warnings.push_back(shown_name(entry.picture) + ": its grAb chunk puts the origin at " + place(*read.origin) +
                           ", manifest.json at " + place(listed) + "; the grAb chunk's is taken");
    return *read.origin;
}

// The words a changed picture is worth, before it is cut: a canvas resized
// around an origin left where it was, a box drawn over whole, and (once the
// record is encoded) a sprite larger than the screen.
void warn_of_picture(const ManifestEntry& entry, const SpriteLayout& layout, const SpritePicture& original,
                     const IndexedPicture& picture, bool framed, RowResult& result)
{
    // A frame's origin is where its frame list puts it, not left over.
    if (!framed && (picture.width != layout.width() || picture.height != layout.height()) &&
        result.origin == PictureOrigin{layout.origin_x(), layout.origin_y()})
        result.warnings.push_back(shown_name(picture_read(entry, result)) + ": now " + std::to_string(picture.width) +
                                  " x " + std::to_string(picture.height) + ", was " + std::to_string(layout.width()) +
                                  " x " + std::to_string(layout.height()) + ", with the origin still at " +
                                  place(result.origin) + " from its top left corner; if the art moved on the " +
                                  "canvas, give the origin's new place as origin_x, origin_y in manifest.json");
    if (std::all_of(picture.drawn.begin(), picture.drawn.end(), [](bool drawn) { return drawn; }) &&
        std::find(original.drawn.begin(), original.drawn.end(), 0) != original.drawn.end())
        result.warnings.push_back(shown_name(picture_read(entry, result)) +
                                  ": drawn over its whole box: was its background flattened? see --transparent");
}

void warn_of_record(const ManifestEntry& entry, RowResult& result)
{
    FileImage record;
    record.data = result.record;
    record.size = static_cast<std::int32_t>(record.data.size());
    SpriteReader reader(record, 0);
    const SpriteHeader h = read_sprite_header(reader);
    if (!fits_the_screen(h))
        result.warnings.push_back(
            shown_name(picture_read(entry, result)) + ": its extents (right " + std::to_string(h.right) + ", left " +
            std::to_string(h.left) + ", top " + std::to_string(h.top) + ", bottom " + std::to_string(h.bottom) +
            ") make it " + std::to_string(h.left + h.right + 1) + " x " + std::to_string(h.top + h.bottom + 1) +
            ", beyond the " + std::to_string(SCREEN_WIDTH) + " x " + std::to_string(SCREEN_HEIGHT) + " screen");
}

const FramePicture* frame_of(const ManifestEntry& entry, const ImportContext& context)
{
    if (context.frames == nullptr) return nullptr;
    const auto found = context.frames->find(entry.picture);
    return found == context.frames->end() ? nullptr : found->second;
}

RowResult over_budget(const ManifestEntry& entry, const WorkBudget& budget)
{
    return refused(RowTrouble::over_budget,
                   row_name(entry) + ": the manifest asks for more work than any export of this file (" +
                       std::to_string(budget.limit) + " record bytes and pixels); no more rows are read");
}

std::size_t read_area(const ReadPicture& read)
{
    return static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
}

std::string picture_path(const ImportContext& context, const ManifestEntry& entry, const RowResult& result)
{
    return shown_name((context.folder / picture_read(entry, result)).string());
}

}  // namespace

RowResult measure_row(const ManifestEntry& entry, const ImportContext& context, WorkBudget& budget)
{
    const SpriteLayout layout = measure_sprite(context.image, entry.offset);
    std::int32_t scale = 1;
    if (std::string problem = check_row(entry, context.directory, layout, scale); !problem.empty())
        return refused(RowTrouble::mismatch, std::move(problem));
    const auto walked = static_cast<std::uint64_t>(std::max(layout.end.end - entry.offset, 0));
    if (!budget.spend(walked + static_cast<std::uint64_t>(layout.area()))) return over_budget(entry, budget);

    RowResult result;
    result.old_end = layout.end.end;
    result.layout = layout;
    result.scale = scale;
    const ChosenPicture chosen = choose_picture(context.siblings, entry.picture);
    if (chosen.name != entry.picture) {
        result.read_from = chosen.name;
        result.siblings = chosen.candidates;
    }
    const std::string& name = picture_read(entry, result);
    const std::filesystem::path path = context.folder / name;
    const auto opened = std::make_shared<OpenPicture>(path, context.fs);
    OpenPicture& file = *opened;
    if (!file.is_open())
        return refused(RowTrouble::unopened,
                       row_name(entry) + ": " + unable_to_open(path.string(), shown_name(path.string()), context.fs));
    std::vector<std::uint8_t> front;
    result.picture_bytes = file.length();
    if (result.picture_bytes < 0 || !file.read_on(PICTURE_HEADER_BYTES, front))
        return refused(RowTrouble::unopened, row_name(entry) + ": " + unable_to_read(path));
    if (!budget.spend(static_cast<std::uint64_t>(result.picture_bytes))) return over_budget(entry, budget);
    // The bytes are paid for: a header behind blocks of any length is read whole.
    if (const std::size_t needed = picture_header_bytes(front, name); needed > front.size()) {
        if (!file.read_on(std::min(needed, static_cast<std::size_t>(result.picture_bytes)), front))
            return refused(RowTrouble::unopened, row_name(entry) + ": " + unable_to_read(path));
    }
    if (std::string problem = read_picture_size(front, name, result.picture_size); !problem.empty())
        return refused(RowTrouble::not_a_picture, picture_path(context, entry, result) + ": " + problem);
    const PictureSize& size = result.picture_size;
    if (!budget.spend(static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height)))
        return over_budget(entry, budget);
    // Decoding reads on from here, where the header did not need it all.
    if (front.size() != static_cast<std::size_t>(result.picture_bytes)) result.picture_file = opened;
    result.picture_front = std::move(front);
    return result;
}

namespace {

// The picture file of a row measured, read whole; false after storing why not.
bool read_measured_picture(const ManifestEntry& entry, const ImportContext& context, RowResult& result,
                           ReadPicture& read)
{
    const auto fail = [&](RowTrouble trouble, const std::string& problem) {
        result.trouble = trouble;
        result.problem = picture_path(context, entry, result) + ": " + problem;
        return false;
    };
    const std::string& name = picture_read(entry, result);
    const std::shared_ptr<OpenPicture> kept = std::move(result.picture_file);
    std::vector<std::uint8_t> bytes = std::move(result.picture_front);
    if (bytes.size() != static_cast<std::size_t>(result.picture_bytes)) {
        const std::filesystem::path path = context.folder / name;
        // Opened again from its start where it was not kept open.
        std::optional<OpenPicture> reopened;
        if (!kept) {
            bytes.clear();
            reopened.emplace(path, context.fs);
        }
        OpenPicture& file = kept ? *kept : *reopened;
        if (!file.is_open() || !file.read_on(static_cast<std::size_t>(result.picture_bytes) + 1, bytes)) {
            result.trouble = RowTrouble::unopened;
            result.problem = row_name(entry) + ": " +
                             (file.is_open() ? unable_to_read(path)
                                             : unable_to_open(path.string(), shown_name(path.string()), context.fs));
            return false;
        }
        // One byte more than measured was asked for, so that a file grown since is seen to have grown.
        PictureSize size;
        if (bytes.size() != static_cast<std::size_t>(result.picture_bytes) ||
            !read_picture_size(bytes, name, size).empty() || size != result.picture_size)
            return fail(RowTrouble::unopened, "changed while the import read it");
    }
    if (std::string problem = read_picture(bytes, name, read); !problem.empty())
        return fail(RowTrouble::not_a_picture, problem);
    return true;
}

}  // namespace

std::size_t pictures_kept_open()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<std::size_t>(limit.rlim_cur / 2);
}

void finish_row(const ManifestEntry& entry, const ImportContext& context, RowResult& result)
{
    const FramePicture* frame = frame_of(entry, context);
    const std::string where = frame ? frame->label : picture_path(context, entry, result);
    const auto fail = [&](RowTrouble trouble, const std::string& problem) {
        result.trouble = trouble;
        result.problem = where + ": " + problem;
    };
    ReadPicture read;
    if (frame) {
        result.picture_file.reset();
        read = whole_cell(*frame);
    }
    else if (!read_measured_picture(entry, context, result, read))
        return;

    const SpriteLayout& layout = result.layout;
    const SpritePicture original = paint_sprite(context.image, entry.offset, layout);
    const PictureOrigin exported{layout.origin_x(), layout.origin_y()};
    const std::int32_t scale = frame ? 1 : result.scale;
    result.origin = frame ? *read.origin
                          : chosen_origin(read, entry, {exported.x * scale, exported.y * scale}, result.warnings);
    if (scale > 1) {
        if (std::string problem = unscale_picture(read, scale, context.transparency.alpha_threshold); !problem.empty())
            return fail(RowTrouble::unencodable, problem);
        result.origin = {block_of(result.origin.x, scale), block_of(result.origin.y, scale)};
    }
    ColourChoice choice{.colours = context.colours,
                        .original = original,
                        .background = entry.background,
                        .nearest = context.nearest,
                        .alpha_threshold = context.transparency.alpha_threshold,
                        .picture_origin = result.origin,
                        .original_origin = exported,
                        .lookup = context.lookup};
    // Found once: the key, chosen below, leaves it as it is.
    const OwnTransparency own = own_transparency(read, choice);
    // The key stands in for the transparency of a picture saved without any;
    // a picture that is the export's without it stays as it is.
    const bool keyed = context.transparency.key && !own.any;
    // Compared around the origins: a moved origin moves the sprite, whatever
    // its pixels, and margins of nothing drawn change nothing.
    MatchedPicture matched;
    const auto unchanged = [&] {
        return matched.problem.empty() && same_as_exported(matched.picture, read, choice, own);
    };
    // Without the key, such a picture is drawn over its whole box: the
    // export's only where the record draws as many pixels.
    if (!keyed || own.background || read_area(read) == count_drawn(original.drawn)) {
        matched = match_colours(read, choice, own);
        if (unchanged()) return;
    }
    if (keyed) {
        choice.key = &*context.transparency.key;
        matched = match_colours(read, choice, own);
        if (unchanged()) return;
    }
    if (!matched.problem.empty()) return fail(RowTrouble::colours, matched.problem);

    result.changed = true;
    result.nearest = matched.nearest;
    warn_of_picture(entry, layout, original, matched.picture, frame != nullptr, result);
    if (read.width != layout.width() || read.height != layout.height())
        cut_to_sprite(matched.picture, result.origin, layout);
    try {
        result.record = encode_sprite(matched.picture, result.origin.x, result.origin.y);
    } catch (const std::invalid_argument& error) {
        return fail(RowTrouble::unencodable, error.what());
    }
    if (matched.picture.width == layout.width() && matched.picture.height == layout.height())
        keep_declared_area(result.record, layout.header, exported, result.origin);
    result.picture = std::move(matched.picture);
    warn_of_record(entry, result);
}

}  // namespace glymr
