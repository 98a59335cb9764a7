#pragma once
// Ink measured by colour: how far a pixel's colour lies from the ground
// around it, in brightness or in hue. Blue on black is as much ink as white
// on black, where luminance sees almost nothing. The ground is local, so a
// picture holding a dark terminal beside a light editor measures each on its
// own ground. Pure functions; any thread.

#include <QImage>
#include <QRgb>

#include "VeskKit/Vision/VeskFaintInk.hpp"

namespace vesk::vision {

// How far `pixel` lies from `ground`, 0…255: the larger of its brightness
// step and its hue step (the spread between the channels' steps), each step
// relative to the most that value can differ from the ground's. White on
// black and black on white are 255; ANSI blue (0, 0, 238) on black is 238;
// grey 128 on white is 127; grey text of any tint weighs as its luminance
// contrast. Alpha is ignored.
int colourInkDistance(QRgb pixel, QRgb ground);

// Each pixel's colour ink distance from its local ground (transparent parts
// read over white): Grayscale8, the image's size, 0 on the ground. `image`
// must not be null. The ground is a per-channel median over a window wider
// than letters and narrower than buttons (one median for a picture smaller
// than the window).
QImage colourInkStrength(const QImage& image);

// The image as dark ink on a white ground (255 minus the ink strength), for
// measures that look for dark marks on light: coloured text on any ground
// comes out as dark as black on white. Grayscale8, the image's size.
QImage inkOnWhite(const QImage& image);

} // namespace vesk::vision
