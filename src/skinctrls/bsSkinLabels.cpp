/*
 * Copies a label record's font and colours out of the skin data and builds the drawing font afresh
 * whenever a label is measured or painted. SetSkinData moves the free notification to the new skin
 * data and applies the skin, and ApplySkin re-reads the record, resizes and repaints. Notification
 * drops the skin pointer when that data is destroyed. TextFont re-reads the record on each call,
 * so autosizing through MeasureLabel and painting both follow the current skin. The link label
 * also picks its hot colour from whether the pointer is over it.
 */
#include "skinctrls/bsSkinLabels.h"

#include "gfx/Canvas.h"
#include "skin/bsControlRecords.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"

namespace {

// The label's size for font, as the framework label measures it.
bool MeasureLabel(TLabel& label, const TFont& font, int& newWidth, int& newHeight)
{
  // A 1x1 scratch bitmap gives a canvas to measure on without touching the label's own canvas.
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  canvas.Font().Assign(font);
  // With WordWrap the width is fixed to the label's width and only the height is computed;
  // otherwise a zero width lets DT_CALCRECT grow to fit the text.
  TRect rect{0, 0, label.WordWrap() ? label.Width() : 0, 0};
  const std::string caption = label.Caption();
  const bool lonePrefix = caption == "&" && label.ShowAccelChar();
  // An empty caption, or a lone "&" drawn as an accelerator prefix, is measured as a single space
  // so the label keeps one line's height.
  const std::string text = caption.empty() || lonePrefix ? std::string(" ") : caption;
  unsigned flags = label.WordWrap() ? static_cast<unsigned>(DT_WORDBREAK) : 0u;
  DrawCaption(canvas, text, rect, flags | DT_CALCRECT, label.ShowAccelChar());
  // With WordWrap the caller's width is left as it was.
  if (!label.WordWrap())
    newWidth = rect.Width();
  newHeight = rect.Height();
  return true;
}

// The character set of the skin's texts when it has them, else the font's.
void ApplyCharSet(TFont& font, const TbsSkinData* data)
{
  if (data != nullptr && data->ResourceStrData() != nullptr)
    font.SetCharSet(data->ResourceStrData()->CharSet());
}

}  // namespace

void TbsLabelSkin::Read(const TbsSkinData* data, const std::string& name)
{
  // When no label record is found, the font fields keep their earlier values and only RecordIndex
  // changes.
  RecordIndex = FindSkinRecord(data, name);
  const auto* record = dynamic_cast<const TbsDataSkinStdLabelControl*>(SkinRecordAt(data, RecordIndex));
  if (record == nullptr)
    return;
  FontName = record->FontName;
  FontStyle = record->FontStyle;
  FontHeight = record->FontHeight;
  FontColor = record->FontColor;
  ActiveFontColor = record->ActiveFontColor;
}

// ---------------------------------------------------------------------------
// TbsSkinStdLabel

TbsSkinStdLabel::TbsSkinStdLabel(TComponent* owner) : TLabel(owner)
{
  SetTransparent(true);
}

void TbsSkinStdLabel::SetSkinData(TbsSkinData* value)
{
  // A null value only unbinds; there is no re-read until the next TextFont call, which reads with
  // null.
  if (FSkinData != nullptr)
    FSkinData->RemoveFreeNotification(this);
  FSkinData = value;
  if (FSkinData != nullptr) {
    FSkinData->FreeNotification(this);
    ApplySkin();
  }
}

void TbsSkinStdLabel::SetUseSkinFont(bool value)
{
  FUseSkinFont = value;
  AdjustSize();
  Invalidate();
}

void TbsSkinStdLabel::ApplySkin()
{
  FSkin.Read(FSkinData, FSkinDataName);
  AdjustSize();
  Invalidate();
}

void TbsSkinStdLabel::Notification(TComponent* component, TOperation operation)
{
  TLabel::Notification(component, operation);
  // When the bound skin data is destroyed, both the pointer and the record index are cleared, so
  // drawing falls back to the default look.
  if (operation == opRemove && component == FSkinData) {
    FSkinData = nullptr;
    FSkin.RecordIndex = -1;
  }
}

TFont TbsSkinStdLabel::TextFont()
{
  FSkin.Read(FSkinData, FSkinDataName);
  TFont font;  // a plain copy: changing it must not reach the label's own font
  // The base font is DefaultFont only when there is no record and UseSkinFont is set; otherwise it
  // is the label's Font. For example, with a record and UseSkinFont false, the text keeps Font()'s
  // face but takes the record's colour.
  font.Assign(FSkin.RecordIndex == -1 && FUseSkinFont ? FDefaultFont : Font());
  if (FSkin.RecordIndex != -1) {
    if (FUseSkinFont) {
      font.SetName(FSkin.FontName);
      font.SetStyle(FSkin.FontStyle);
      font.SetHeight(FSkin.FontHeight);
    }
    font.SetColor(FSkin.FontColor);
  }
  ApplyCharSet(font, FSkinData);
  return font;
}

bool TbsSkinStdLabel::CanAutoSize(int& newWidth, int& newHeight)
{
  return MeasureLabel(*this, TextFont(), newWidth, newHeight);
}

void TbsSkinStdLabel::Paint()
{
  Canvas().Font().Assign(TextFont());
  TLabel::Paint();
}

// ---------------------------------------------------------------------------
// TbsSkinLinkLabel

TbsSkinLinkLabel::TbsSkinLinkLabel(TComponent* owner) : TLinkLabel(owner), FDefaultFont(SkinDefaultFont())
{
  // The default font is underlined and also becomes the label's own Font from the start.
  FDefaultFont.SetStyle(fsUnderline);
  SetFont(FDefaultFont);
  SetTransparent(true);
}

void TbsSkinLinkLabel::SetSkinData(TbsSkinData* value)
{
  if (FSkinData != nullptr)
    FSkinData->RemoveFreeNotification(this);
  FSkinData = value;
  if (FSkinData != nullptr) {
    FSkinData->FreeNotification(this);
    ApplySkin();
  }
}

void TbsSkinLinkLabel::SetUseSkinFont(bool value)
{
  FUseSkinFont = value;
  AdjustSize();
  Invalidate();
}

void TbsSkinLinkLabel::SetDefaultActiveFontColor(TColor value)
{
  FDefaultActiveFontColor = value;
  Invalidate();
}

void TbsSkinLinkLabel::ApplySkin()
{
  FSkin.Read(FSkinData, FSkinDataName);
  AdjustSize();
  Invalidate();
}

void TbsSkinLinkLabel::Notification(TComponent* component, TOperation operation)
{
  TLinkLabel::Notification(component, operation);
  if (operation == opRemove && component == FSkinData) {
    FSkinData = nullptr;
    FSkin.RecordIndex = -1;
  }
}

TFont TbsSkinLinkLabel::TextFont()
{
  FSkin.Read(FSkinData, FSkinDataName);
  // The hot colour is chosen from the pointer position on every measure and paint.
  const bool inside = MouseInControl();
  TFont font;
  if (FSkin.RecordIndex == -1) {
    font.Assign(FUseSkinFont ? FDefaultFont : Font());
    if (inside)
      font.SetColor(FDefaultActiveFontColor);
    // Without a record, the underline is forced on even when the label's own Font is the base.
    font.SetStyle(font.Style() | fsUnderline);
  } else {
    font.Assign(Font());
    if (FUseSkinFont) {
      font.SetName(FSkin.FontName);
      font.SetStyle(FSkin.FontStyle | fsUnderline);
      font.SetHeight(FSkin.FontHeight);
    }
    // With a record, the colour comes from it even when UseSkinFont is false.
    font.SetColor(inside ? FSkin.ActiveFontColor : FSkin.FontColor);
  }
  ApplyCharSet(font, FSkinData);
  return font;
}

bool TbsSkinLinkLabel::CanAutoSize(int& newWidth, int& newHeight)
{
  return MeasureLabel(*this, TextFont(), newWidth, newHeight);
}

void TbsSkinLinkLabel::Paint()
{
  Canvas().Font().Assign(TextFont());
  // The framework label draws the text; the hot colour is already chosen.
  TLabel::Paint();
}

void TbsSkinLinkLabel::Click()
{
  // The base Click runs first, then the URL is opened.
  TLabel::Click();
  OpenURL(URL());
}
