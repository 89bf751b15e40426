#pragma once
// Where a line of text goes in a box, so that the characters rising above
// the font's cell (TFontFace::TopOverhang: the accents on capitals) are not
// cut off by the box's top edge.

#include "gfx/Types.h"

class TCanvas;

// The top of one line's cell in the canvas font, centred vertically in box
// and lowered where the centre would leave the tall characters above box,
// as far as the whole cell still fits.
int CenteredTextTop(TCanvas& canvas, const TRect& box);
