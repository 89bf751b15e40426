/*
 * Implements the skinned colour dialog: the "#RRGGBB" conversions, the dialog window
 * TbsColorDialogForm with its controls at fixed pixel positions, and the TbsSkinColorDialog
 * component that builds one such window per Execute. The window holds one colour, FColor. Each
 * control's change handler calls ShowColor, which stores the colour and rewrites every other
 * control with FUpdating set, so those rewrites do not re-enter the handlers. After the modal
 * loop, Execute copies the custom colours and the next custom slot back into the component.
 * InstallAsDefaultChooser routes the skinned colour boxes' custom entry to one dialog through a
 * file-level pointer.
 */
#include "skinform/bsSkinColorDialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "skin/bsControlRecords.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinSections.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinColorGrid.h"
#include "skinctrls/bsSkinComboBox.h"
#include "skinctrls/bsSkinControl.h"
#include "skinctrls/bsSkinEdit.h"
#include "skinctrls/bsSkinLabels.h"
#include "skinctrls/bsSkinSpinEdit.h"
#include "skinform/bsSkinForm.h"

namespace {

// The basic colours of a desktop colour chooser, eight to a row, as
// 0xRRGGBB.
constexpr unsigned BasicColors[ColorDialogBasicCount] = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF,
    0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF,
    0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x800040, 0xFF0080,
    0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0, 0x800080, 0x8000FF,
    0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x400040, 0xFFFFFF,
};

// Splits 0xRRGGBB into its three bytes, e.g. 0x123456 gives red 0x12, green 0x34, blue 0x56.
constexpr TColor FromRRGGBB(unsigned value)
{
  return RGB(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value));
}

// Layout of the client area, in pixels.
constexpr int GridColumns = 8;
constexpr int CellWidth = 24;
constexpr int CellHeight = 20;
constexpr int Margin = 10;
constexpr int LabelHeight = 18;
// The grid is 8 × 24 = 192 pixels wide, so the right column starts at 10 + 192 + 16 = 218 and its
// fields at 268, ending at 268 + 72 = 340.
constexpr int FieldsLeft = Margin + GridColumns * CellWidth + 16;  // the right column
constexpr int FieldLeft = FieldsLeft + 50;                         // the fields after their labels
constexpr int FieldWidth = 72;
constexpr int FieldHeight = 20;
constexpr int FieldPitch = 28;
constexpr int ButtonWidth = 70;
constexpr int ButtonSpacing = 10;
constexpr int DefaultButtonHeight = 25;

// The dialog now installed as the colour boxes' default chooser, or null; the component's
// destructor compares itself with it.
TbsSkinColorDialog* InstalledDialog = nullptr;

TFont DialogFont()
{
  TFont font;
  font.SetName("Arial");
  font.SetHeight(14);
  font.SetStyle(0);
  return font;
}

}  // namespace

std::string ColorToHexText(TColor color)
{
  // System colours are resolved to their RGB first. Eight chars hold '#', six digits and the
  // terminator.
  const TColor rgb = ColorToRGB(color);
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  return text;
}

bool HexTextToColor(const std::string& text, TColor& color)
{
  size_t begin = 0;
  size_t end = text.size();
  // Blanks are trimmed from both ends, then one leading '#' is dropped. The rest must be exactly
  // six hex digits, so an empty or blank-only text, "#12" or "#1234567" all fail.
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
    ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
    --end;
  if (begin < end && text[begin] == '#')
    ++begin;
  if (end - begin != 6)
    return false;
  unsigned value = 0;
  for (size_t i = begin; i < end; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c))
      return false;
    // Each digit adds a nibble, e.g. "1a2B3c" gives 0x1A2B3C. Six digits fill at most 24 bits, so
    // the value cannot overflow.
    value = value * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  // color is written only here, after every digit passed, so a failed parse leaves it as it was.
  color = FromRRGGBB(value);
  return true;
}

// ---------------------------------------------------------------------------
// TbsColorDialogForm

TbsColorDialogForm::TbsColorDialogForm(const TbsSkinColorDialog& dialog) : TForm(nullptr)
{
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(0);
  SetCaption(dialog.Caption("COLORDLG_CAP", "Color"));
  // Continues the round-robin of custom slots across Executes; Execute copies the slot back when
  // the window closes.
  FNextCustomSlot = dialog.FNextCustomSlot;
  const int buttonHeight = dialog.ButtonHeight();

  auto addLabel = [&](const std::string& caption, int left, int top, TWinControl* focusControl) {
    auto* label = new TbsSkinStdLabel(this);
    label->SetParent(this);
    label->Font().Assign(dialog.DefaultFont());
    label->FontChanged();
    label->SetDefaultFont(dialog.DefaultFont());
    label->SetUseSkinFont(dialog.UseSkinFont());
    label->SetSkinDataName(dialog.LabelSkinDataName());
    label->SetSkinData(dialog.CtrlSkinData());
    label->SetAutoSize(true);
    label->SetCaption(caption);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetFocusControl(focusControl);
    return label;
  };
  auto addButton = [&](const std::string& name, const std::string& caption, int left, int top, int width) {
    auto* button = new TbsSkinButton(this);
    button->SetName(name);
    button->SetParent(this);
    button->SetCaption(caption);
    button->SetCanFocused(true);
    button->SetDefaultHeight(buttonHeight);
    button->SetDefaultFont(dialog.DefaultFont());
    button->SetUseSkinFont(dialog.UseSkinFont());
    button->SetSkinDataName(dialog.ButtonSkinDataName());
    button->SetSkinData(dialog.CtrlSkinData());
    button->SetBounds(left, top, width, buttonHeight);
    return button;
  };
  auto addGrid = [&](const std::string& name, const std::vector<TColor>& colors, int top) {
    auto* grid = new TbsSkinColorGrid(this);
    grid->SetName(name);
    grid->SetParent(this);
    grid->SetSkinDataName(dialog.ButtonSkinDataName());
    grid->SetSkinData(dialog.CtrlSkinData());
    grid->SetCells(colors, GridColumns, CellWidth, CellHeight);
    grid->SetLeft(Margin);
    grid->SetTop(top);
    // The grid passes itself as the source, so ShowColor leaves that grid's own selection alone.
    grid->OnSelect = [this, grid](TComponent*) { ShowColor(grid->CellColor(grid->ItemIndex()), grid); };
    return grid;
  };
  auto addChannel = [&](const std::string& name, int top) {
    auto* edit = new TbsSkinSpinEdit(this);
    edit->SetName(name);
    edit->SetParent(this);
    edit->SetDefaultFont(dialog.DefaultFont());
    edit->SetUseSkinFont(dialog.UseSkinFont());
    edit->SetSkinDataName(dialog.SpinEditSkinDataName());
    edit->SetSkinData(dialog.CtrlSkinData());
    edit->SetBounds(FieldLeft, top, FieldWidth, FieldHeight);
    edit->SetMinValue(0);
    edit->SetMaxValue(255);
    edit->SetMaxLength(3);
    edit->OnChange = [this, edit](TComponent*) { ChannelChanged(edit); };
    // An empty field shows the colour's value again when left.
    edit->OnEditExit = [this, edit](TComponent*) {
      // SetValue fires OnChange even for an unchanged value; FUpdating keeps that out of
      // ChannelChanged. Re-setting the held value rewrites the field's text from the number, which
      // restores a field left empty.
      FUpdating = true;
      edit->SetValue(edit->Value());
      FUpdating = false;
    };
    return edit;
  };

  // The tab order is the creation order: the grids, the fields, the buttons.
  std::vector<TColor> basic;
  for (unsigned value : BasicColors)
    basic.push_back(FromRRGGBB(value));
  int top = Margin;
  auto* basicLabel = addLabel(dialog.Caption("COLORGRID_CAP", "Basic colors"), Margin, top, nullptr);
  BasicGrid = addGrid("BasicGrid", basic, top + LabelHeight);
  basicLabel->SetFocusControl(BasicGrid);
  // The custom label goes 8 pixels below the basic grid, whatever height the grid took from its
  // cells.
  top = BasicGrid->Top() + BasicGrid->Height() + 8;
  auto* customLabel = addLabel(dialog.Caption("CUSTOMCOLORGRID_CAP", "Custom colors"), Margin, top, nullptr);
  CustomGrid = addGrid("CustomGrid",
                       std::vector<TColor>(dialog.CustomColors().begin(), dialog.CustomColors().end()),
                       top + LabelHeight);
  customLabel->SetFocusControl(CustomGrid);
  const int gridsBottom = CustomGrid->Top() + CustomGrid->Height();
  AddCustomButton = addButton("AddCustom", dialog.Caption("ADDCUSTOMCOLORBUTTON_CAP", "Add to Custom Colors"),
                              Margin, gridsBottom + 8, BasicGrid->Width());
  AddCustomButton->OnClick = [this](TComponent*) { AddCustomColor(); };

  Preview = new TbsColorPreview(this);
  Preview->SetName("Preview");
  Preview->SetParent(this);
  // The preview spans the right column from 218 to the fields' right edge, 340 - 218 = 122 pixels
  // wide and 50 high.
  Preview->SetBounds(FieldsLeft, BasicGrid->Top(), FieldLeft + FieldWidth - FieldsLeft, 50);

  int fieldTop = Preview->Top() + Preview->Height() + 12;
  RedEdit = addChannel("Red", fieldTop);
  // The label is tied to the inner number field, so its accelerator lands where typing happens.
  addLabel(dialog.Caption("COLORDLG_RED", "&Red:"), FieldsLeft, fieldTop + 2, &RedEdit->Editor());
  fieldTop += FieldPitch;
  GreenEdit = addChannel("Green", fieldTop);
  addLabel(dialog.Caption("COLORDLG_GREEN", "&Green:"), FieldsLeft, fieldTop + 2, &GreenEdit->Editor());
  fieldTop += FieldPitch;
  BlueEdit = addChannel("Blue", fieldTop);
  addLabel(dialog.Caption("COLORDLG_BLUE", "&Blue:"), FieldsLeft, fieldTop + 2, &BlueEdit->Editor());
  fieldTop += FieldPitch;
  HexEdit = new TbsSkinEdit(this);
  HexEdit->SetName("Hex");
  HexEdit->SetParent(this);
  HexEdit->SetDefaultFont(dialog.DefaultFont());
  HexEdit->SetUseSkinFont(dialog.UseSkinFont());
  HexEdit->SetSkinDataName(dialog.EditSkinDataName());
  HexEdit->SetSkinData(dialog.CtrlSkinData());
  HexEdit->SetBounds(FieldLeft, fieldTop, FieldWidth, FieldHeight);
  // Seven characters fit "#RRGGBB".
  HexEdit->SetMaxLength(7);
  HexEdit->OnChange = [this](TComponent*) { HexChanged(); };
  // A text that is no colour shows the colour again when left.
  HexEdit->OnExit = [this](TComponent*) {
    FUpdating = true;
    HexEdit->SetText(ColorToHexText(FColor));
    FUpdating = false;
  };
  addLabel(dialog.Caption("COLORDLG_HEX", "He&x:"), FieldsLeft, fieldTop + 2, HexEdit);

  // The buttons go below whichever is lower: the add button's row, or the hex field plus 12.
  const int buttonsTop = std::max(gridsBottom + 8, fieldTop + FieldHeight + 12);
  // Right-aligned to the fields' edge: 340 - 2 × 70 - 10 = 190, so OK spans 190 to 260 and Cancel
  // 270 to 340.
  const int buttonsLeft = FieldLeft + FieldWidth - 2 * ButtonWidth - ButtonSpacing;
  OKButton = addButton("OK", dialog.Caption("MSG_BTN_OK", "OK"), buttonsLeft, buttonsTop, ButtonWidth);
  OKButton->SetModalResult(mrOk);
  OKButton->SetDefault(true);
  CancelButton = addButton("Cancel", dialog.Caption("MSG_BTN_CANCEL", "Cancel"),
                           buttonsLeft + ButtonWidth + ButtonSpacing, buttonsTop, ButtonWidth);
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);

  // The client is as wide as the further right edge of the field column and the add button, and as
  // high as the lower button row, each plus Margin.
  SetClientSize(std::max(FieldLeft + FieldWidth, AddCustomButton->Left() + AddCustomButton->Width()) + Margin,
                std::max(buttonsTop, AddCustomButton->Top()) + buttonHeight + Margin);
  // The keyboard starts in the grid of basic colours.
  SetActiveControl(BasicGrid);
  FinishCreate();
}

TbsColorDialogForm::~TbsColorDialogForm()
{
  for (TbsSkinColorGrid* grid : {BasicGrid, CustomGrid})
    grid->OnSelect = nullptr;
  for (TbsSkinSpinEdit* edit : {RedEdit, GreenEdit, BlueEdit}) {
    edit->OnChange = nullptr;
    edit->OnEditExit = nullptr;
  }
  HexEdit->OnChange = nullptr;
  HexEdit->OnExit = nullptr;
  AddCustomButton->OnClick = nullptr;
}

void TbsColorDialogForm::SetColor(TColor color)
{
  ShowColor(ColorToRGB(color), nullptr);
}

void TbsColorDialogForm::ShowColor(TColor color, const TControl* source)
{
  FColor = color;
  FUpdating = true;
  // If a setter throws, FUpdating is reset before rethrowing; otherwise every later edit would be
  // ignored.
  try {
    // The field being typed in keeps its text as it is.
    if (source != RedEdit)
      RedEdit->SetValue(GetRValue(color));
    if (source != GreenEdit)
      GreenEdit->SetValue(GetGValue(color));
    if (source != BlueEdit)
      BlueEdit->SetValue(GetBValue(color));
    if (source != HexEdit)
      HexEdit->SetText(ColorToHexText(color));
    Preview->SetPreviewColor(color);
    // Each grid's selection is moved to the cell IndexOfColor reports for the colour.
    if (source != BasicGrid)
      BasicGrid->SetItemIndex(BasicGrid->IndexOfColor(color));
    if (source != CustomGrid)
      CustomGrid->SetItemIndex(CustomGrid->IndexOfColor(color));
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TbsColorDialogForm::ChannelChanged(TbsSkinSpinEdit* edit)
{
  // ShowColor's own rewrites of the fields arrive here with FUpdating set and stop, which prevents
  // recursion.
  if (FUpdating)
    return;
  // The bounds 0..255 set on each field keep the value within a byte.
  const auto channel = [](const TbsSkinSpinEdit* field) { return static_cast<uint8_t>(field->Value()); };
  // The edited field is passed as the source, so the text being typed is not rewritten under the
  // caret.
  ShowColor(RGB(channel(RedEdit), channel(GreenEdit), channel(BlueEdit)), edit);
}

void TbsColorDialogForm::HexChanged()
{
  if (FUpdating)
    return;
  // Starts from the held colour. A text that does not parse, such as "#12" while typing, leaves it
  // untouched and nothing is shown.
  TColor color = FColor;
  if (HexTextToColor(HexEdit->Text(), color))
    ShowColor(color, HexEdit);
}

std::array<TColor, ColorDialogCustomCount> TbsColorDialogForm::CustomColors() const
{
  std::array<TColor, ColorDialogCustomCount> colors{};
  // Checks both counts; slots the grid does not hold stay value-initialised.
  for (int i = 0; i < ColorDialogCustomCount && i < CustomGrid->CellCount(); ++i)
    colors[static_cast<size_t>(i)] = CustomGrid->CellColor(i);
  return colors;
}

void TbsColorDialogForm::AddCustomColor()
{
  // A selected cell is overwritten in place. Otherwise the next slot in turn is used and the
  // counter wraps: with 16 slots, after slot 15 comes 0. Because the filled slot is then selected,
  // a following add overwrites that same slot.
  int slot = CustomGrid->ItemIndex();
  if (slot < 0) {
    slot = FNextCustomSlot;
    FNextCustomSlot = (FNextCustomSlot + 1) % ColorDialogCustomCount;
  }
  CustomGrid->SetCellColor(slot, FColor);
  CustomGrid->SetItemIndex(slot);
}

// ---------------------------------------------------------------------------
// TbsSkinColorDialog

TbsSkinColorDialog::TbsSkinColorDialog(TComponent* owner)
    : TComponent(owner),
      FButtonSkinDataName(bsSection::Button),
      FEditSkinDataName(bsSection::Edit),
      FSpinEditSkinDataName(bsSection::SpinEdit),
      FLabelSkinDataName(bsSection::StdLabel),
      FDefaultFont(DialogFont())
{
  // Custom colours start white.
  FCustomColors.fill(clWhite);
}

TbsSkinColorDialog::~TbsSkinColorDialog()
{
  // Clears the colour boxes' default chooser so they do not call a freed dialog.
  if (InstalledDialog == this)
    InstallAsDefaultChooser(nullptr);
}

void TbsSkinColorDialog::SetSkinData(TbsSkinData* value)
{
  SetSkinReference(this, FSkinData, FCtrlSkinData, value);
}

void TbsSkinColorDialog::SetCtrlSkinData(TbsSkinData* value)
{
  SetSkinReference(this, FCtrlSkinData, FSkinData, value);
}

void TbsSkinColorDialog::Notification(TComponent* component, TOperation operation)
{
  TComponent::Notification(component, operation);
  if (operation != opRemove)
    return;
  // Both fields are checked, since one skin component may serve as both.
  if (component == FSkinData)
    FSkinData = nullptr;
  if (component == FCtrlSkinData)
    FCtrlSkinData = nullptr;
}

int TbsSkinColorDialog::ButtonHeight() const
{
  return SkinButtonHeight(FCtrlSkinData, FButtonSkinDataName, DefaultButtonHeight);
}

std::string TbsSkinColorDialog::Caption(const std::string& key, const std::string& builtIn) const
{
  // An empty resource string counts as missing, so the built-in text is used.
  if (FCtrlSkinData != nullptr && FCtrlSkinData->ResourceStrData() != nullptr) {
    std::string text = FCtrlSkinData->ResourceStrData()->GetResStr(key);
    if (!text.empty())
      return text;
  }
  return builtIn;
}

std::unique_ptr<TbsColorDialogForm> TbsSkinColorDialog::CreateDialogForm(TForm* over)
{
  auto form = std::make_unique<TbsColorDialogForm>(*this);
  // The colour is shown before the frame is attached, while the controls are still in the plain
  // window.
  form->SetColor(FColor);

  // The frame on the program's skin; the window grows by the frame around
  // the client area the controls were laid out in.
  const TRect client = form->ClientRect();
  auto* frame = new TbsSkinForm(form.get());
  frame->SetBorderIcons(biSystemMenu);
  frame->SetSkinData(FSkinData);
  frame->SetMenusSkinData(FSkinData);
  form->Frame = frame;
  // Creates the window so the frame's borders take effect; outside minus inside is then the
  // frame's share.
  form->Handle();
  const TRect inside = form->ClientRect();
  const TRect outside = form->BoundsRect();
  const int width = std::max(frame->GetMinWidth(), outside.Width() - inside.Width() + client.Width());
  const int height = std::max(frame->GetMinHeight(), outside.Height() - inside.Height() + client.Height());

  // Centred over the given form, kept inside the work area.
  const TRect area = over != nullptr && over->HandleAllocated() ? over->BoundsRect()
                     : Screen != nullptr                         ? Screen->WorkAreaRect()
                                                                 : TRect{0, 0, width, height};
  // Centres on the area. Example: an area from 100, 800 wide, and a window 400 wide give left 100
  // + (800 - 400) / 2 = 300. With the fallback rectangle, left and top are 0.
  int left = area.Left + (area.Width() - width) / 2;
  int top = area.Top + (area.Height() - height) / 2;
  if (Screen != nullptr) {
    const TRect work = Screen->WorkAreaRect();
    // The right and bottom edges are pulled in first and the work area's top-left wins last.
    // Example: work area 0..1000, width 300, left 800 gives min(800, 700) = 700. A window wider
    // than the work area starts at its left edge.
    left = std::max(work.Left, std::min(left, work.Right - width));
    top = std::max(work.Top, std::min(top, work.Bottom - height));
  }
  // poDesigned makes the form keep the bounds set here rather than place itself.
  form->SetPosition(TPosition::poDesigned);
  form->SetBounds(left, top, width, height);
  return form;
}

bool TbsSkinColorDialog::Execute()
{
  // The active form is preferred; without one, the owner is used when it is a form.
  TForm* over = Screen != nullptr ? Screen->ActiveForm() : nullptr;
  if (over == nullptr)
    over = dynamic_cast<TForm*>(Owner());
  // The window is freed on every way out, also when showing it raised.
  std::unique_ptr<TbsColorDialogForm> form = CreateDialogForm(over);
  const TModalResult result = form->ShowModal();
  // Copied before the result is checked, so colours added before Cancel are kept.
  FCustomColors = form->CustomColors();
  FNextCustomSlot = form->NextCustomSlot();
  if (result != mrOk)
    return false;
  FColor = form->Color();
  return true;
}

void TbsSkinColorDialog::InstallAsDefaultChooser(TbsSkinColorDialog* dialog)
{
  InstalledDialog = dialog;
  if (dialog == nullptr) {
    TbsSkinColorComboBox::SetDefaultColorChooser(nullptr);
    return;
  }
  // The chooser loads the box's colour into the dialog, overwriting its Color. It writes back to
  // the box only when the dialog closes with OK.
  TbsSkinColorComboBox::SetDefaultColorChooser([dialog](TColor& color) {
    dialog->SetColor(color);
    if (!dialog->Execute())
      return false;
    color = dialog->Color();
    return true;
  });
}
