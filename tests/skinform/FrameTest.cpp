/*
 * Shared fixture for the frame tests. It builds a 300 x 200 frame picture with marker pixels and
 * writes a skin description whose FORMINFO defaults match it. It packs the pictures and
 * description into a compressed stored skin and loads it into skin data. FrameTest creates a fresh
 * form, frame and skin data for each test, and ApplySkin loads the data before handing it to the
 * frame.
 */
#include "skinform/FrameTest.h"

#include <stdexcept>

#include "base/Stream.h"
#include "gfx/Canvas.h"
#include "gfx/Codecs.h"
#include "skin/SkinFixture.h"
#include "skin/bsStoredSkin.h"

using namespace skinfixture;

namespace {

std::string BmpBytes(const TBitmap& bitmap)
{
  TMemoryStream stream;
  WriteBmpImage(stream, bitmap);
  // The BMP encoding of the bitmap, as a byte string for a payload slot.
  return std::string(stream.Data().begin(), stream.Data().end());
}

}  // namespace

TBitmap FramePicture()
{
  TBitmap picture(300, 200);
  picture.Fill(FrameColor);
  // The client part matches the default clientrect, and the marker pixels sit in the top-left
  // corner and on the right border.
  picture.FillRect({5, 30, 295, 195}, ClientColor);
  picture.SetPixel(2, 2, MarkColor);
  picture.SetPixel(297, 100, RightMark);
  return picture;
}

std::string FrameDescription(const std::vector<std::string>& formInfo, const std::vector<std::string>& objects,
                             const std::vector<std::string>& sections)
{
  std::vector<std::string> lines = {"[FORMINFO]",
                                    "clientrect=5,30,295,195",
                                    "lefttoppoint=10,30",
                                    "righttoppoint=290,30",
                                    "leftbottompoint=10,195",
                                    "rightbottompoint=290,195",
                                    "borderwidth=3",
                                    "hittestlefttoppoint=10,10",
                                    "hittestrighttoppoint=290,10",
                                    "hittestleftbottompoint=10,190",
                                    "hittestrightbottompoint=290,190"};
  // A given line replaces the default of its key.
  for (const std::string& line : formInfo) {
    // The key keeps its '=', so "clientrect=" cannot match a longer key. A line without '=' yields
    // an empty key, which matches, and so erases, every line.
    const std::string key = line.substr(0, line.find('=') + 1);
    std::erase_if(lines, [&key](const std::string& l) { return l.rfind(key, 0) == 0; });
  }
  lines.insert(lines.end(), formInfo.begin(), formInfo.end());
  lines.push_back("[SKINOBJECTS]");
  // Objects are listed as count= followed by index=name:kind lines.
  lines.push_back("count=" + std::to_string(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i)
    lines.push_back(std::to_string(i) + "=" + objects[i]);
  lines.insert(lines.end(), sections.begin(), sections.end());
  return Description(lines);
}

void LoadSkin(TbsSkinData& data, const TSkinPictures& pictures, const std::string& description)
{
  TPayload payload;
  // The slots must keep this order: a leading 3, the picture, then the inactive and mask slots
  // (empty when absent), then the count of active images, the images, and the description.
  payload.Int32(3).Slot(BmpBytes(pictures.Picture));
  if (pictures.Inactive.Empty())
    payload.EmptySlot();
  else
    payload.Slot(BmpBytes(pictures.Inactive));
  if (pictures.Mask.Empty())
    payload.EmptySlot();
  else
    payload.Slot(BmpBytes(pictures.Mask));
  payload.Int32(static_cast<int32_t>(pictures.Active.size()));
  for (const TBitmap& active : pictures.Active)
    payload.Image(BmpBytes(active));
  payload.Text(description);
  TbsCompressedStoredSkin stored(nullptr);
  stored.SetCompressedData(Compress(payload.Bytes()));
  data.LoadCompressedStoredSkin(stored);
}

TFrameForm::TFrameForm(TComponent* owner, TFormBorderStyle style) : TForm(owner)
{
  SetBorderStyle(style);
  // 400 x 300 at (100,100) is the size every test starts from.
  SetBounds(100, 100, 400, 300);
  SetCaption("Frame");
  // The frame is created before FinishCreate completes the form.
  Frame = new TbsSkinForm(this);
  FinishCreate();
}

void FrameTest::SetUp()
{
  VclTest::SetUp();
  Form = new TFrameForm(App.get());
  Frame = Form->Frame;
  // Owned by App like the form.
  Skin = new TbsSkinData(App.get());
}

void FrameTest::TearDown()
{
  Form = nullptr;
  Frame = nullptr;
  Skin = nullptr;
  VclTest::TearDown();
}

void FrameTest::ApplySkin(const TSkinPictures& pictures, const std::string& description)
{
  LoadSkin(*Skin, pictures, description);
  // Loaded first so the frame takes the finished skin data.
  Frame->SetSkinData(Skin);
}

void FrameTest::ApplyFrameSkin(const std::vector<std::string>& formInfo, const std::vector<std::string>& objects,
                               const std::vector<std::string>& sections, std::vector<TBitmap> active)
{
  TSkinPictures pictures;
  pictures.Picture = FramePicture();
  pictures.Active = std::move(active);
  ApplySkin(pictures, FrameDescription(formInfo, objects, sections));
}

TbsActiveSkinObject& FrameTest::Object(const std::string& name)
{
  // Linear search by IDName. A missing name throws, which fails the test and names the object.
  for (auto& object : Frame->ObjectList)
    if (object->IDName == name)
      return *object;
  throw std::runtime_error("no object " + name);
}

TBitmap FrameTest::PaintFrame(TColor fill)
{
  const TRect bounds = Form->BoundsRect();
  TBitmap bitmap(bounds.Width(), bounds.Height());
  bitmap.Fill(fill);
  TCanvas canvas(bitmap);
  // PaintFrameTo works from FormWidth and FormHeight, so they are set to the form's current size
  // first.
  Frame->FormWidth = bounds.Width();
  Frame->FormHeight = bounds.Height();
  Frame->PaintFrameTo(canvas);
  return bitmap;
}

void FrameTest::ShowActive()
{
  Form->Show();
  Pump();
  // Activation comes after the window has been shown and its messages pumped.
  SetActiveWindow(Form->Handle());
  Pump();
}
