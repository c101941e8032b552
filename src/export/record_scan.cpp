#include "export/record_scan.h"

#include <algorithm>

#include "render/screen.h"
#include "render/sprite_walk.h"

namespace glymr {

namespace {

// Turns a record down at the first thing no game's encoder would write, and
// stops the walk there: most offsets of a file fail at the extents or the
// first row, so scanning costs little more than reading each byte once.
class PlausibilitySink {
public:
    void header(const SpriteHeader& h)
    {
        header_ = h;
        plausible_ = h.left + h.right < SCREEN_WIDTH && h.top + h.bottom < SCREEN_HEIGHT;
    }

    bool row(std::int32_t x, std::int32_t y, std::int32_t pixel_count)
    {
        if (!plausible_) return false;
        row_last_x_ = x + pixel_count - 1;
        plausible_ = pixel_count > 0 && x >= -header_.left && row_last_x_ <= header_.right && y >= -header_.top &&
                     y <= header_.bottom;
        return plausible_;
    }

    void span(std::int32_t x, std::int32_t, const std::uint8_t*, std::int32_t count) { take(x, count); }

    bool plausible() const { return plausible_ && pixels_ > 0; }

private:
    void take(std::int32_t x, std::int32_t count)
    {
        if (x + count - 1 > row_last_x_) plausible_ = false;
        pixels_ += count;
    }

    SpriteHeader header_;
    bool plausible_ = false;
    std::int32_t row_last_x_ = 0;
    std::int64_t pixels_ = 0;
};

// Sorted, clipped to the image, overlaps merged and empty ranges dropped.
std::vector<ByteRange> disjoint_ranges(std::vector<ByteRange> ranges, std::int32_t size)
{
    for (ByteRange& range : ranges) {
        range.begin = std::clamp(range.begin, 0, size);
        range.end = std::clamp(range.end, range.begin, size);
    }
    std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
    std::vector<ByteRange> merged;
    for (const ByteRange& range : ranges) {
        if (range.begin == range.end) continue;
        if (!merged.empty() && range.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    return merged;
}

}  // namespace

std::optional<std::int32_t> plausible_record_end(const FileImage& image, std::int32_t offset)
{
    PlausibilitySink sink;
    const SpriteWalkEnd end = walk_sprite(image, offset, sink);
    if (!end.ended_normally || !sink.plausible()) return std::nullopt;
    return end.end;
}

std::vector<std::int32_t> scan_for_records(const FileImage& image, std::vector<ByteRange> taken)
{
    const std::vector<ByteRange> ranges = disjoint_ranges(std::move(taken), image.size);
    std::vector<std::int32_t> found;
    std::size_t next = 0;  // the first range that ends after `offset`
    for (std::int32_t offset = 0; offset < image.size;) {
        while (next < ranges.size() && ranges[next].end <= offset) ++next;
        if (next < ranges.size() && ranges[next].begin <= offset) {
            offset = ranges[next].end;
            continue;
        }
        const std::int32_t free_until = next < ranges.size() ? ranges[next].begin : image.size;
        const std::optional<std::int32_t> end = plausible_record_end(image, offset);
        if (end && *end <= free_until) {
            found.push_back(offset);
            offset = *end;
        } else {
            ++offset;
        }
    }
    return found;
}

}  // namespace glymr
