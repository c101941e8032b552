#include "catalog/record_scan.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "render/screen.h"
#include "render/sprite_walk.h"

namespace glymr {

namespace {

constexpr std::int32_t BEYOND = 1 << 30;

// What the rows from one row start to the record's terminator show, whatever
// extents stand before them: whether one breaks a rule no extents excuse,
// where the record ends, how far the rows reach and whether they draw.
struct RowsBehind {
    bool sound = false;
    std::int32_t end = 0;
    std::int32_t min_x = BEYOND, max_x = -BEYOND, min_y = BEYOND, max_y = -BEYOND;
    bool draws = false;
};

// The rules of one row that need no extents. Extents within the screen hold
// rows of at most its width, on it; a row beyond that is turned down before
// its runs are read, as no extents could take it.
class RowRules {
public:
    void header(const SpriteHeader&) {}

    bool row(std::int32_t x, std::int32_t y, std::int32_t pixel_count)
    {
        x_ = x;
        y_ = y;
        last_x_ = x + pixel_count - 1;
        sound_ = pixel_count > 0 && pixel_count <= SCREEN_WIDTH && x > -SCREEN_WIDTH && last_x_ < SCREEN_WIDTH &&
                 y > -SCREEN_HEIGHT && y < SCREEN_HEIGHT;
        return sound_;
    }

    // A run carrying past the row's pixel count breaks the row.
    void span(std::int32_t x, std::int32_t, const std::uint8_t*, std::int32_t count)
    {
        if (x + count - 1 > last_x_) sound_ = false;
        draws_ = true;
    }

    // This row in front of the rows behind it.
    RowsBehind before(const RowsBehind& rest) const
    {
        RowsBehind rows = rest;
        rows.sound = rest.sound && sound_;
        rows.min_x = std::min(rest.min_x, x_);
        rows.max_x = std::max(rest.max_x, last_x_);
        rows.min_y = std::min(rest.min_y, y_);
        rows.max_y = std::max(rest.max_y, y_);
        rows.draws = rest.draws || draws_;
        return rows;
    }

private:
    std::int32_t x_ = 0, y_ = 0, last_x_ = 0;
    bool sound_ = false;
    bool draws_ = false;
};

// The first row record's place and pixel count, its pixels left unread.
struct FirstRow {
    std::int32_t x = 0, y = 0, pixel_count = 0;

    void header(const SpriteHeader&) {}
    bool row(std::int32_t at_x, std::int32_t at_y, std::int32_t count)
    {
        x = at_x;
        y = at_y;
        pixel_count = count;
        return false;
    }
    void span(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t) {}
};

// Tries offsets one after another, remembering what lies behind each row
// start it has read: overlapping records share their rows, and each row is
// parsed once. What lies behind offsets already passed is forgotten.
class RecordScanner {
public:
    RecordScanner(const FileImage& image, ScanWork& work) : image_(image), work_(work) {}

    // The end of the plausible record at `offset`; nothing for any other,
    // nor once the budget is gone.
    std::optional<std::int32_t> record_end(std::int32_t offset)
    {
        while (!known_.empty() && known_.begin()->first < offset) known_.erase(known_.begin());
        SpriteReader reader(image_, offset);
        const SpriteHeader h = read_sprite_header(reader);
        if (!parsed(offset, reader)) return std::nullopt;
        if (!fits_the_screen(h)) return std::nullopt;
        if (!first_row_fits(h, reader.position())) return std::nullopt;
        const std::optional<RowsBehind> rows = rows_behind(reader.position());
        if (!rows || !rows->sound || !rows->draws) return std::nullopt;
        if (rows->min_x < -h.left || rows->max_x > h.right || rows->min_y < -h.top || rows->max_y > h.bottom)
            return std::nullopt;
        return rows->end;
    }

private:
    bool parsed(std::int32_t from, const SpriteReader& reader)
    {
        return work_.budget.spend(static_cast<std::uint64_t>(reader.position() - from));
    }

    // Whether the first row record at `start` lies inside the extents, read
    // before the rows behind it: most records that fail, fail there, and the
    // rows behind need not be read for them.
    bool first_row_fits(const SpriteHeader& h, std::int32_t start)
    {
        SpriteReader reader(image_, start);
        FirstRow first;
        const RowStep step = walk_sprite_row(reader, first, *pixels_);
        if (!parsed(start, reader) || step != RowStep::turned_down) return false;
        const std::int32_t last_x = first.x + first.pixel_count - 1;
        return first.pixel_count > 0 && first.x >= -h.left && last_x <= h.right && first.y >= -h.top &&
               first.y <= h.bottom;
    }

    // Reads rows from `start` until one whose rows behind are known, the
    // terminator or a broken row, then tells every row read what lies behind it.
    std::optional<RowsBehind> rows_behind(std::int32_t start)
    {
        read_.clear();
        RowsBehind rest;
        for (std::int32_t at = start;;) {
            if (const auto known = known_.find(at); known != known_.end()) {
                rest = known->second;
                break;
            }
            SpriteReader reader(image_, at);
            RowRules rules;
            const RowStep step = walk_sprite_row(reader, rules, *pixels_);
            if (!parsed(at, reader)) return std::nullopt;
            if (step == RowStep::terminator) {
                rest.sound = true;
                rest.end = reader.position();
                known_.emplace(at, rest);
                break;
            }
            if (step != RowStep::row) {
                known_.emplace(at, rest);
                break;
            }
            read_.emplace_back(at, rules);
            at = reader.position();  // a row takes at least its 6 bytes of header
        }
        for (auto row = read_.rbegin(); row != read_.rend(); ++row) {
            rest = row->second.before(rest);
            known_.emplace(row->first, rest);
        }
        return rest;
    }

    const FileImage& image_;
    ScanWork& work_;
    std::map<std::int32_t, RowsBehind> known_;
    std::vector<std::pair<std::int32_t, RowRules>> read_;
    std::unique_ptr<RowPixels> pixels_ = std::make_unique<RowPixels>();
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

bool fits_the_screen(const SpriteHeader& header)
{
    return header.left + header.right < SCREEN_WIDTH && header.top + header.bottom < SCREEN_HEIGHT;
}

std::optional<std::int32_t> plausible_record_end(const FileImage& image, std::int32_t offset)
{
    ScanWork work{scan_budget(image.size)};
    return RecordScanner(image, work).record_end(offset);
}

WorkBudget scan_budget(std::int64_t size)
{
    return linear_work_budget(size, 256);
}

std::string scan_stop_message(const ScanWork& work)
{
    return "Scan stopped after " + std::to_string(work.bytes_parsed()) + " bytes parsed, at offset " +
           std::to_string(work.stopped_at) + ": the file's rows overlap without end; later offsets are not tried.";
}

std::vector<std::int32_t> scan_for_records(const FileImage& image, std::vector<ByteRange> taken, ScanWork& work)
{
    const std::vector<ByteRange> ranges = disjoint_ranges(std::move(taken), image.size);
    RecordScanner scanner(image, work);
    std::vector<std::int32_t> found;
    std::size_t next = 0;  // the first range that ends after `offset`
    for (std::int32_t offset = 0; offset < image.size;) {
        while (next < ranges.size() && ranges[next].end <= offset) ++next;
        if (next < ranges.size() && ranges[next].begin <= offset) {
            offset = ranges[next].end;
            continue;
        }
        const std::int32_t free_until = next < ranges.size() ? ranges[next].begin : image.size;
        const std::optional<std::int32_t> end = scanner.record_end(offset);
        if (work.stopped()) {
            work.stopped_at = offset;
            break;
        }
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
