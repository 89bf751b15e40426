#include "VclTest.h"

#include "gfx/FontFace.h"
#include "vcl/StdCtrls.h"

namespace {

using StdCtrls = VclTest;

TEST_F(StdCtrls, AutoSizedLabelTakesTheSizeOfItsCaption)
{
  TLabel label(nullptr);
  label.SetCaption("&Template:");
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  canvas.Font().Assign(label.Font());
  EXPECT_EQ(label.Width(), canvas.TextWidth("Template:"));
  // A line of text and the room above it for tall accents.
  EXPECT_EQ(label.Height(), canvas.TextHeight("Template:") + canvas.Font().Face()->TopOverhang());
  label.SetCaption("&Template: with more text");
  EXPECT_EQ(label.Width(), canvas.TextWidth("Template: with more text"));
}

}  // namespace
