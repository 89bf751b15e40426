/*
 * Tests how the skinned frame scales its rectangles, points and size limits to the window size,
 * and where it places anchored and floating objects. Each test loads a skin through the fixture,
 * then sets FormWidth and FormHeight. It then calls UpdateFrameGeometry, and LayoutObjects after
 * it when objects are checked, since layout reads the sized geometry. The skin picture is 300 x
 * 200, so a 500-wide window moves right-side values 200 pixels.
 */
#include "skinform/FrameTest.h"

namespace {

using FrameGeometry = FrameTest;

TEST_F(FrameGeometry, SizedFieldsFollowTheWindowSize)
{
  // Caption and buttons get their own rects; the client and hit-test points come from the default
  // FORMINFO. At 500 x 400 (dX = dY = 200), the caption ends at 200 + 200 = 400 and so stretches.
  // The buttons rect, in the right half, moves whole: 220..290 becomes 420..490.
  ApplyFrameSkin({"captionrect=10,5,200,25", "buttonsrect=220,5,290,25", "maskrectarea=5,5,295,195"});
  struct TCase {
    int Width, Height;
    TRect Client, Caption, Buttons, MaskArea;
    TPoint RightBottom, HitRightTop;
  };
  const TCase cases[] = {
      {300, 200, {5, 30, 295, 195}, {10, 5, 200, 25}, {220, 5, 290, 25}, {5, 5, 295, 195}, {290, 195}, {290, 10}},
      {500, 400, {5, 30, 495, 395}, {10, 5, 400, 25}, {420, 5, 490, 25}, {5, 5, 495, 395}, {490, 395}, {490, 10}},
      {320, 250, {5, 30, 315, 245}, {10, 5, 220, 25}, {240, 5, 310, 25}, {5, 5, 315, 245}, {310, 245}, {310, 10}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
    Frame->FormWidth = c.Width;
    Frame->FormHeight = c.Height;
    Frame->UpdateFrameGeometry();
    EXPECT_EQ(Frame->SizedClientRect, c.Client);
    EXPECT_EQ(Frame->SizedCaptionRect, c.Caption);
    EXPECT_EQ(Frame->SizedButtonsRect, c.Buttons);
    EXPECT_EQ(Frame->SizedMaskRectArea, c.MaskArea);
    EXPECT_EQ(Frame->SizedRightBottomPoint, c.RightBottom);
    EXPECT_EQ(Frame->SizedHitTestRightTopPoint, c.HitRightTop);
    // The left-top point does not depend on the window size.
    EXPECT_EQ(Frame->SizedLeftTopPoint, (TPoint{10, 30}));
  }
  // Borders 5, 30, 5 and 5 thick; an empty client area leaves 35 rows.
  EXPECT_EQ(Frame->GetMinHeight(), 35);
  // With this skin the minimum width equals the picture's width of 300.
  EXPECT_EQ(Frame->GetMinWidth(), 300);
}

TEST_F(FrameGeometry, AButtonsRectInTheLeftHalfStaysPut)
{
  // 20..80 ends before the middle (150) of the 300-wide picture, so a 600-wide window leaves it at
  // its skin position.
  ApplyFrameSkin({"buttonsrect=20,5,80,25"});
  Frame->FormWidth = 600;
  Frame->FormHeight = 300;
  Frame->UpdateFrameGeometry();
  EXPECT_EQ(Frame->SizedButtonsRect, (TRect{20, 5, 80, 25}));
}

TEST_F(FrameGeometry, ClientAreaOfAProposedWindowRect)
{
  // Without a skin: 3-pixel borders below a 19-pixel caption.
  EXPECT_EQ(Frame->AdjustClientArea({100, 100, 500, 400}), (TRect{103, 122, 497, 397}));
  // Edges that would cross are held at the opposite edge.
  EXPECT_EQ(Frame->AdjustClientArea({0, 0, 4, 10}), (TRect{3, 22, 3, 22}));
  ApplyFrameSkin();
  // The skin's client rect 5,30,295,195 in a 300 x 200 picture gives borders of 5 (left), 30
  // (top), 300 - 295 = 5 (right) and 200 - 195 = 5 (bottom).
  EXPECT_EQ(Frame->AdjustClientArea({100, 100, 500, 400}), (TRect{105, 130, 495, 395}));
  // The right edge would be 8 - 5 = 3 and the bottom 20 - 5 = 15, both before their opposite
  // edges, so they are held at 5 and 30.
  EXPECT_EQ(Frame->AdjustClientArea({0, 0, 8, 20}), (TRect{5, 30, 5, 30}));
}

TEST_F(FrameGeometry, BorderStyleNoneHasNoFrame)
{
  auto* form = new TFrameForm(App.get(), TFormBorderStyle::bsNone);
  // With no frame the proposed rect is the client rect unchanged.
  EXPECT_EQ(form->Frame->AdjustClientArea({10, 10, 50, 60}), (TRect{10, 10, 50, 60}));
}

TEST_F(FrameGeometry, SizeLimits)
{
  // Without a skin: 120 wide and a caption plus borders high, unless larger
  // limits are set.
  EXPECT_EQ(Frame->GetMinWidth(), 120);
  // 25 = 3 + 19 + 3: the caption plus the top and bottom borders.
  EXPECT_EQ(Frame->GetMinHeight(), 25);
  Frame->MinWidth = 200;
  Frame->MinHeight = 100;
  EXPECT_EQ(Frame->GetMinWidth(), 200);
  EXPECT_EQ(Frame->GetMinHeight(), 100);
  Frame->RollUpState = true;
  // A rolled-up window ignores MinHeight and falls back to the caption height.
  EXPECT_EQ(Frame->GetMinHeight(), 25);
  Frame->RollUpState = false;
  // The maximum is the work area unless a smaller limit is set.
  EXPECT_EQ(Frame->GetMaxWidth(), 1024);
  EXPECT_EQ(Frame->GetMaxHeight(), 738);
  Frame->MaxWidth = 640;
  Frame->MaxHeight = 5000;
  EXPECT_EQ(Frame->GetMaxWidth(), 640);
  // MaxHeight 5000 exceeds the work area, so the work-area height still wins.
  EXPECT_EQ(Frame->GetMaxHeight(), 738);
}

// Anchored objects follow the corner area they lie in, at 500 x 400 (the
// picture is 300 x 200, so dX = 200 and dY = 200).
TEST_F(FrameGeometry, AnchoredObjectsFollowTheirCorners)
{
  struct TCase {
    const char* SkinRect;
    TRect Expected;
  };
  const TCase cases[] = {
      {"2,2,8,8", {2, 2, 8, 8}},                 // in LT: stays
      {"292,5,298,21", {492, 5, 498, 21}},       // in RT: moves right
      {"270,5,300,21", {270, 5, 300, 21}},       // ends at the picture's edge: in no corner
      {"2,196,8,199", {2, 396, 8, 399}},         // in LB: moves down
      {"292,196,298,199", {492, 396, 498, 399}}, // in RB: moves both ways
      {"5,5,295,25", {5, 5, 495, 25}},           // LT to RT: stretches across
      {"2,2,295,198", {2, 2, 495, 398}},         // LT to RB: stretches both ways
      {"2,20,8,198", {2, 20, 8, 398}},           // LT to LB: stretches down
      {"5,196,295,199", {5, 396, 495, 399}},     // LB to RB: stretches across and moves down
      {"292,5,298,198", {492, 5, 498, 398}},     // RT to RB: moves right, stretches down
  };
  // Each case becomes a user object named o0, o1, … with its own section holding the case's skin
  // rect.
  std::vector<std::string> objects, sections;
  for (size_t i = 0; i < std::size(cases); ++i) {
    objects.push_back("o" + std::to_string(i) + ":userobject");
    sections.push_back("[o" + std::to_string(i) + "]");
    sections.push_back(std::string("skinrect=") + cases[i].SkinRect);
  }
  ApplyFrameSkin({}, objects, sections);
  Frame->FormWidth = 500;
  Frame->FormHeight = 400;
  Frame->UpdateFrameGeometry();
  // Layout runs after the geometry update, whose sized values it uses.
  Frame->LayoutObjects();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].SkinRect);
    EXPECT_EQ(Object("o" + std::to_string(i)).ObjectRect, cases[i].Expected);
  }
}

// Builds sections for four standard buttons marked skinrectinapicture=1, which lays them out as
// floating buttons rather than anchoring them. The system menu button is 12 x 12 and the others
// are 16 x 14. A caption section follows them.
std::vector<std::string> FloatingButtons()
{
  std::vector<std::string> sections;
  const std::pair<const char*, const char*> buttons[] = {
      {"close", "cmclose"}, {"max", "cmmaximize"}, {"min", "cmminimize"}, {"sys", "cmsysmenu"}};
  for (const auto& [name, command] : buttons) {
    sections.push_back(std::string("[") + name + "]");
    sections.push_back("skinrectinapicture=1");
    sections.push_back(std::string("skinrect=0,0,") + (std::string(name) == "sys" ? "12,12" : "16,14"));
    sections.push_back(std::string("command=") + command);
  }
  sections.insert(sections.end(), {"[caption]", "skinrect=5,5,295,25"});
  return sections;
}

TEST_F(FrameGeometry, FloatingButtonsRunRightToLeftAndTheCaptionEndsAtTheLastOne)
{
  ApplyFrameSkin({"captionrect=10,5,290,25", "buttonsoffset=2"},
                 {"caption:caption", "sys:stdbutton", "min:stdbutton", "max:stdbutton", "close:stdbutton"},
                 FloatingButtons());
  Frame->FormWidth = 400;
  Frame->FormHeight = 300;
  Frame->UpdateFrameGeometry();
  Frame->LayoutObjects();
  // At 400 wide the buttons area ends at 290 + 100 = 390. Close takes 390 - 16 = 374..390, and
  // each next button starts 2 (buttonsoffset) further left: max 356..372, min 338..354.
  EXPECT_EQ(Object("close").ObjectRect, (TRect{374, 5, 390, 19}));
  EXPECT_EQ(Object("max").ObjectRect, (TRect{356, 5, 372, 19}));
  EXPECT_EQ(Object("min").ObjectRect, (TRect{338, 5, 354, 19}));
  // The system menu button sits at the caption rect's left, centred in it.
  EXPECT_EQ(Object("sys").ObjectRect, (TRect{10, 9, 22, 21}));
  // The caption runs from the system button's right (22) to the min button's left (338).
  EXPECT_EQ(Object("caption").ObjectRect, (TRect{22, 5, 338, 25}));
}

TEST_F(FrameGeometry, FloatingButtonsRunLeftToRightWithTheSystemMenuLast)
{
  ApplyFrameSkin({"captionrect=10,5,290,25", "buttonsoffset=1", "buttonsinleft=1"},
                 {"caption:caption", "sys:stdbutton", "min:stdbutton", "max:stdbutton", "close:stdbutton"},
                 FloatingButtons());
  Frame->FormWidth = 400;
  Frame->FormHeight = 300;
  Frame->UpdateFrameGeometry();
  Frame->LayoutObjects();
  // From the caption rect's left (10), each button follows the last plus offset 1: 10..26, 27..43,
  // 44..60, then sys 61..73, which is not centred here.
  EXPECT_EQ(Object("close").ObjectRect, (TRect{10, 5, 26, 19}));
  EXPECT_EQ(Object("max").ObjectRect, (TRect{27, 5, 43, 19}));
  EXPECT_EQ(Object("min").ObjectRect, (TRect{44, 5, 60, 19}));
  EXPECT_EQ(Object("sys").ObjectRect, (TRect{61, 5, 73, 17}));
  // The caption starts after the last button (73) and ends at its own skin rect's right, 295 + 100
  // = 395.
  EXPECT_EQ(Object("caption").ObjectRect, (TRect{73, 5, 395, 25}));
}

TEST_F(FrameGeometry, AFilteredFloatingButtonTakesNoPlace)
{
  // Maximize is left out of the border icons, so its button hides and min closes up on close with
  // no gap: 374 - 16 = 358.
  Frame->SetBorderIcons(biSystemMenu | biMinimize);
  ApplyFrameSkin({"captionrect=10,5,290,25"}, {"caption:caption", "min:stdbutton", "max:stdbutton", "close:stdbutton"},
                 FloatingButtons());
  Frame->FormWidth = 400;
  Frame->FormHeight = 300;
  Frame->UpdateFrameGeometry();
  Frame->LayoutObjects();
  EXPECT_FALSE(Object("max").Visible);
  EXPECT_EQ(Object("close").ObjectRect, (TRect{374, 5, 390, 19}));
  EXPECT_EQ(Object("min").ObjectRect, (TRect{358, 5, 374, 19}));
}

TEST_F(FrameGeometry, DefaultLayoutWithoutASkin)
{
  Form->SetBounds(0, 0, 300, 200);
  Frame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  Frame->FormWidth = 300;
  Frame->FormHeight = 200;
  Frame->DefaultLayout();
  // Default buttons are 17 wide and adjacent, ending 3 pixels from the 300-wide right edge:
  // 280..297, 263..280, 246..263.
  EXPECT_EQ(Object("closebutton").ObjectRect, (TRect{280, 4, 297, 21}));
  EXPECT_EQ(Object("maxbutton").ObjectRect, (TRect{263, 4, 280, 21}));
  EXPECT_EQ(Object("minbutton").ObjectRect, (TRect{246, 4, 263, 21}));
  EXPECT_EQ(Object("sysmenubutton").ObjectRect, (TRect{3, 4, 20, 21}));
  // The default caption spans from the system menu button (20) to the minimize button (246).
  EXPECT_EQ(Frame->DefaultCaptionRect, (TRect{20, 3, 246, 19}));
  EXPECT_FALSE(Object("rollupbutton").Visible);
  EXPECT_FALSE(Object("traybutton").Visible);
}

}  // namespace
