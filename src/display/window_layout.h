#pragma once
// Where the 320x200 picture goes in a window of any size. A VGA monitor
// showed the 200 rows of the 256-colour mode over the height of a 4:3 screen,
// so the picture is shown as 320x240: each pixel 1.2 times as tall as wide.
namespace glymr {

inline constexpr int SHOWN_WIDTH = 320;
inline constexpr int SHOWN_HEIGHT = 240;

struct PixelSize {
    int width;
    int height;
};

struct PixelRect {
    int x;
    int y;
    int width;
    int height;
};

// The largest whole multiple of 320x240 that fits in `usable`, the desktop
// area left free of panels; 320x240 itself when not even that fits.
PixelSize first_window_size(PixelSize usable);

// The largest 4:3 area centred in `output`, with black bars around it.
PixelRect letterbox(PixelSize output);

// The whole multiple by which the picture is first enlarged with hard pixel
// edges before it is smoothed to the size of `shown`. It never exceeds the
// shown size, so the smoothing only ever enlarges, by less than one step.
int sharp_scale_factor(PixelRect shown);

}  // namespace glymr
