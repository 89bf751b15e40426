/*
 * Gives each [SKINCONTROLS] record class its field list and maps kind names to record classes.
 * Each VisitFields override calls its parent's override first. It then hands the visitor one call
 * per own field: the field name, the ini key, a reference to the field and, for texts, integers
 * and colors, a default. Loading and saving are written once, on the base. They build an ini
 * reader or writer on the section named IDName and pass it to the virtual VisitFields, so the most
 * derived field list runs. CreateSkinControlRecord looks a kind up in a table of factories and
 * returns an unloaded record, which the caller then loads.
 */
#include "skin/bsControlRecords.h"

#include <map>

#include "base/IniFile.h"

// The base fields shared by every record. Each subclass override calls this first, so these keys
// come before the subclass's own whenever a visitor walks a record.
void TbsDataSkinControl::VisitFields(TbsSkinFieldVisitor& v)
{
  // IDName is visited with no ini key, and its default is empty. It names the section the reader
  // and writer are built on rather than being a key inside that section.
  v.Text("IDName", nullptr, IDName, "");
  // Both picture indexes default to -1, the same value as their field initializers in the header;
  // a change to one default needs the same change to the other.
  v.Integer("PictureIndex", "pictureindex", PictureIndex, -1);
  v.Integer("MaskPictureIndex", "maskpictureindex", MaskPictureIndex, -1);
  // Rect calls, like Point, FontStyle, Boolean and Enum calls, pass no default value; only Text,
  // Integer and Color calls carry one.
  v.Rect("SkinRect", "skinrect", SkinRect);
}

// One load serves every record class: VisitFields is virtual, so the reader is handed the full
// field list of the object's most derived class, ancestors first.
void TbsDataSkinControl::LoadFromIni(const TMemIniFile& ini)
{
  // The reader is bound to the section named IDName, so IDName must hold the section name before
  // loading; CreateSkinControlRecord sets it from its name argument.
  TbsIniFieldReader reader(ini, IDName);
  VisitFields(reader);
}

void TbsDataSkinControl::SaveToIni(TMemIniFile& ini)
{
  // The section is erased first, so keys already in it that this record does not write back do not
  // survive next to the fresh values.
  EraseIniSection(ini, IDName);
  // The writer goes to the same section through the same virtual VisitFields. A record that is
  // saved and loaded again therefore meets the same keys it wrote.
  TbsIniFieldWriter writer(ini, IDName);
  VisitFields(writer);
}

// The up/down record reads its section like any custom control, then discards the corner points
// and client rect it has just read.
void TbsDataSkinUpDownControl::LoadFromIni(const TMemIniFile& ini)
{
  // The qualified call runs the base load, which still visits the whole up/down field list through
  // the virtual VisitFields, corner and client keys included. The resets must follow it, or the
  // load would overwrite them.
  TbsDataSkinCustomControl::LoadFromIni(ini);
  // Value-initialised TPoint and TRect replace whatever the section held. SaveToIni is not
  // overridden, so a later save writes these reset values back under the corner and client keys.
  LeftTopPoint = {};
  RightTopPoint = {};
  LeftBottomPoint = {};
  RightBottomPoint = {};
  ClientRect = {};
}

// Bevel derives straight from the base record, so its list holds no corner points or client rect,
// only the two colors after the base fields.
void TbsDataSkinBevel::VisitFields(TbsSkinFieldVisitor& v)
{
  // Every override starts with its parent's VisitFields, which keeps the ancestors' keys ahead of
  // the class's own in the order the visitor receives them.
  TbsDataSkinControl::VisitFields(v);
  v.Color("LightColor", "lightcolor", LightColor, 0);
  v.Color("DarkColor", "darkcolor", DarkColor, 0);
}

// The tree view, list view and rich edit records visit the same five font and background fields,
// with the same keys and defaults; their ClassName results are what tell them apart.
void TbsDataSkinTreeView::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinControl::VisitFields(v);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  // The font height defaults to 14 and the font name to Arial, matching the field initializers in
  // the header; the same pair recurs in every record with a font.
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("BGColor", "bgcolor", BGColor, 0);
}

void TbsDataSkinListView::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinControl::VisitFields(v);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("BGColor", "bgcolor", BGColor, 0);
}

void TbsDataSkinRichEdit::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinControl::VisitFields(v);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("BGColor", "bgcolor", BGColor, 0);
}

// Slider: a ruler and a thumb rect for each orientation, all lying in the record's picture, then
// the edge size and two colors.
void TbsDataSkinSlider::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinControl::VisitFields(v);
  v.Rect("HRulerRect", "hrulerrect", HRulerRect);
  v.Rect("HThumbRect", "hthumbrect", HThumbRect);
  v.Rect("VRulerRect", "vrulerrect", VRulerRect);
  v.Rect("VThumbRect", "vthumbrect", VThumbRect);
  v.Integer("EdgeSize", "edgesize", EdgeSize, 0);
  v.Color("BGColor", "bgcolor", BGColor, 0);
  v.Color("PointsColor", "pointscolor", PointsColor, 0);
}

// Menu bar: after the items rect come five texts, each defaulting to empty, and two track mark
// colors defaulting to zero.
void TbsDataSkinMainMenuBar::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinControl::VisitFields(v);
  v.Rect("ItemsRect", "itemsrect", ItemsRect);
  v.Text("MenuBarItem", "menubaritem", MenuBarItem, "");
  v.Text("CloseButton", "closebutton", CloseButton, "");
  v.Text("MaxButton", "maxbutton", MaxButton, "");
  v.Text("MinButton", "minbutton", MinButton, "");
  v.Text("SysMenuButton", "sysmenubutton", SysMenuButton, "");
  v.Color("TrackMarkColor", "trackmarkcolor", TrackMarkColor, 0);
  v.Color("TrackMarkActiveColor", "trackmarkactivecolor", TrackMarkActiveColor, 0);
}

// The tab record derives from the base, not from the custom control. It lists corner points and a
// client rect of its own under the same keys the custom control uses, so its section looks alike
// even though the C++ class is not a TbsDataSkinCustomControl.
void TbsDataSkinTabControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinControl::VisitFields(v);
  v.Rect("TabRect", "tabrect", TabRect);
  v.Rect("ActiveTabRect", "activetabrect", ActiveTabRect);
  v.Rect("FocusTabRect", "focustabrect", FocusTabRect);
  v.Rect("MouseInTabRect", "mouseintabrect", MouseInTabRect);
  v.Rect("ClientRect", "clientrect", ClientRect);
  v.Rect("TabsBgRect", "tabsbgrect", TabsBgRect);
  v.Point("LeftTopPoint", "lefttoppoint", LeftTopPoint);
  v.Point("RightTopPoint", "righttoppoint", RightTopPoint);
  v.Point("LeftBottomPoint", "leftbottompoint", LeftBottomPoint);
  v.Point("RightBottomPoint", "rightbottompoint", RightBottomPoint);
  v.Integer("TabLeftOffset", "tableftoffset", TabLeftOffset, 0);
  v.Integer("TabRightOffset", "tabrightoffset", TabRightOffset, 0);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 0);
  v.Color("FocusFontColor", "focusfontcolor", FocusFontColor, 0);
  v.Color("MouseInFontColor", "mouseinfontcolor", MouseInFontColor, 0);
  v.Text("UpDown", "updown", UpDown, "");
  // A second picture index, defaulting to -1 like PictureIndex.
  v.Integer("BgPictureIndex", "bgpictureindex", BgPictureIndex, -1);
}

// Grid: the font set for ordinary cells is followed by a second set, prefixed Fixed, for fixed
// cells, with its own keys and the same defaults.
void TbsDataSkinGridControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinControl::VisitFields(v);
  v.Rect("FixedCellRect", "fixedcellrect", FixedCellRect);
  v.Rect("SelectCellRect", "selectcellrect", SelectCellRect);
  v.Rect("FocusCellRect", "focuscellrect", FocusCellRect);
  v.Integer("FixedCellLeftOffset", "fixedcellleftoffset", FixedCellLeftOffset, 0);
  v.Integer("FixedCellRightOffset", "fixedcellrightoffset", FixedCellRightOffset, 0);
  v.Rect("FixedCellTextRect", "fixedcelltextrect", FixedCellTextRect);
  v.Integer("CellLeftOffset", "cellleftoffset", CellLeftOffset, 0);
  v.Integer("CellRightOffset", "cellrightoffset", CellRightOffset, 0);
  v.Rect("CellTextRect", "celltextrect", CellTextRect);
  v.Color("LinesColor", "linescolor", LinesColor, 0);
  v.Color("BGColor", "bgcolor", BGColor, 0);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("SelectFontColor", "selectfontcolor", SelectFontColor, 0);
  v.Color("FocusFontColor", "focusfontcolor", FocusFontColor, 0);
  v.Text("FixedFontName", "fixedfontname", FixedFontName, "Arial");
  v.FontStyle("FixedFontStyle", "fixedfontstyle", FixedFontStyle);
  v.Integer("FixedFontHeight", "fixedfontheight", FixedFontHeight, 14);
  v.Color("FixedFontColor", "fixedfontcolor", FixedFontColor, 0);
}

// Standard label: the usual font fields plus an active font color whose default is not zero.
void TbsDataSkinStdLabelControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinControl::VisitFields(v);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  // This default equals the ActiveFontColor initializer in the header; both must change together.
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 16711680);
}

// Custom controls add four corner points and a client rect after the base fields. The splitter
// record relies on this override alone, having no VisitFields of its own.
void TbsDataSkinCustomControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinControl::VisitFields(v);
  v.Point("LeftTopPoint", "lefttoppoint", LeftTopPoint);
  v.Point("RightTopPoint", "righttoppoint", RightTopPoint);
  v.Point("LeftBottomPoint", "leftbottompoint", LeftBottomPoint);
  v.Point("RightBottomPoint", "rightbottompoint", RightBottomPoint);
  v.Rect("ClientRect", "clientrect", ClientRect);
}

// Control bar: the custom control fields, then an item rect and its own background picture index,
// which defaults to -1.
void TbsDataSkinControlBar::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("ItemRect", "itemrect", ItemRect);
  v.Integer("BgPictureIndex", "bgpictureindex", BgPictureIndex, -1);
}

// The corner and client keys visited through the custom control are read by the up/down record's
// LoadFromIni and then reset, but they are still written by SaveToIni.
void TbsDataSkinUpDownControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("UpButtonRect", "upbuttonrect", UpButtonRect);
  v.Rect("ActiveUpButtonRect", "activeupbuttonrect", ActiveUpButtonRect);
  v.Rect("DownUpButtonRect", "downupbuttonrect", DownUpButtonRect);
  v.Rect("DownButtonRect", "downbuttonrect", DownButtonRect);
  v.Rect("ActiveDownButtonRect", "activedownbuttonrect", ActiveDownButtonRect);
  v.Rect("DownDownButtonRect", "downdownbuttonrect", DownDownButtonRect);
}

// Combo box: item rects and offsets, a font set, four button rects and the name of a list box
// record, visited in the header's declaration order.
void TbsDataSkinComboBox::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("ItemRect", "itemrect", ItemRect);
  v.Rect("FocusItemRect", "focusitemrect", FocusItemRect);
  v.Integer("ItemLeftOffset", "itemleftoffset", ItemLeftOffset, 0);
  v.Integer("ItemRightOffset", "itemrightoffset", ItemRightOffset, 0);
  v.Rect("ItemTextRect", "itemtextrect", ItemTextRect);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("FocusFontColor", "focusfontcolor", FocusFontColor, 0);
  v.Rect("ButtonRect", "buttonrect", ButtonRect);
  v.Rect("ActiveButtonRect", "activebuttonrect", ActiveButtonRect);
  v.Rect("DownButtonRect", "downbuttonrect", DownButtonRect);
  v.Rect("UnEnabledButtonRect", "unenabledbuttonrect", UnEnabledButtonRect);
  // ListBoxName defaults to empty when the section does not give it.
  v.Text("ListBoxName", "listboxname", ListBoxName, "");
}

// List box: items, a caption with its own font set, up, down and check button rects, and three
// scroll bar names.
void TbsDataSkinListBox::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("ItemRect", "itemrect", ItemRect);
  v.Rect("ActiveItemRect", "activeitemrect", ActiveItemRect);
  v.Rect("FocusItemRect", "focusitemrect", FocusItemRect);
  v.Integer("ItemLeftOffset", "itemleftoffset", ItemLeftOffset, 0);
  v.Integer("ItemRightOffset", "itemrightoffset", ItemRightOffset, 0);
  v.Rect("ItemTextRect", "itemtextrect", ItemTextRect);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 0);
  v.Color("FocusFontColor", "focusfontcolor", FocusFontColor, 0);
  v.Rect("CaptionRect", "captionrect", CaptionRect);
  v.Text("CaptionFontName", "captionfontname", CaptionFontName, "Arial");
  v.FontStyle("CaptionFontStyle", "captionfontstyle", CaptionFontStyle);
  v.Integer("CaptionFontHeight", "captionfontheight", CaptionFontHeight, 14);
  v.Color("CaptionFontColor", "captionfontcolor", CaptionFontColor, 0);
  v.Rect("UpButtonRect", "upbuttonrect", UpButtonRect);
  v.Rect("ActiveUpButtonRect", "activeupbuttonrect", ActiveUpButtonRect);
  v.Rect("DownUpButtonRect", "downupbuttonrect", DownUpButtonRect);
  v.Rect("DownButtonRect", "downbuttonrect", DownButtonRect);
  v.Rect("ActiveDownButtonRect", "activedownbuttonrect", ActiveDownButtonRect);
  v.Rect("DownDownButtonRect", "downdownbuttonrect", DownDownButtonRect);
  v.Rect("CheckButtonRect", "checkbuttonrect", CheckButtonRect);
  v.Rect("ActiveCheckButtonRect", "activecheckbuttonrect", ActiveCheckButtonRect);
  v.Rect("DownCheckButtonRect", "downcheckbuttonrect", DownCheckButtonRect);
  // The three scroll bar names default to non-empty texts, unlike the other text fields here,
  // which default to empty or Arial.
  v.Text("HScrollBarName", "hscrollbarname", HScrollBarName, "hscrollbar");
  v.Text("VScrollBarName", "vscrollbarname", VScrollBarName, "vscrollbar");
  // The key bothhscrollbarname and its default are spelled as written here, and files are read and
  // written with that spelling, not with the field name lowercased.
  v.Text("BothScrollBarsName", "bothhscrollbarname", BothScrollBarsName, "bothhscrollbar");
}

// The check list box visits the whole list box first, so its three check rects come last, after
// the scroll bar names.
void TbsDataSkinCheckListBox::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinListBox::VisitFields(v);
  v.Rect("UnCheckImageRect", "uncheckimagerect", UnCheckImageRect);
  v.Rect("CheckImageRect", "checkimagerect", CheckImageRect);
  v.Rect("ItemCheckRect", "itemcheckrect", ItemCheckRect);
}

// Scroll bar: a track area, button, thumb and glyph rects in plain, active and down forms, two
// thumb offsets and a transparency flag with its color.
void TbsDataSkinScrollBarControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("TrackArea", "trackarea", TrackArea);
  v.Rect("UpButtonRect", "upbuttonrect", UpButtonRect);
  v.Rect("ActiveUpButtonRect", "activeupbuttonrect", ActiveUpButtonRect);
  v.Rect("DownUpButtonRect", "downupbuttonrect", DownUpButtonRect);
  v.Rect("DownButtonRect", "downbuttonrect", DownButtonRect);
  v.Rect("ActiveDownButtonRect", "activedownbuttonrect", ActiveDownButtonRect);
  v.Rect("DownDownButtonRect", "downdownbuttonrect", DownDownButtonRect);
  v.Rect("ThumbRect", "thumbrect", ThumbRect);
  v.Rect("ActiveThumbRect", "activethumbrect", ActiveThumbRect);
  v.Rect("DownThumbRect", "downthumbrect", DownThumbRect);
  v.Integer("ThumbOffset1", "thumboffset1", ThumbOffset1, 0);
  v.Integer("ThumbOffset2", "thumboffset2", ThumbOffset2, 0);
  v.Rect("GlyphRect", "glyphrect", GlyphRect);
  v.Rect("ActiveGlyphRect", "activeglyphrect", ActiveGlyphRect);
  v.Rect("DownGlyphRect", "downglyphrect", DownGlyphRect);
  // ThumbTransparent gets no default argument, like every Boolean here; its initializer is false.
  v.Boolean("ThumbTransparent", "thumbtransparent", ThumbTransparent);
  v.Color("ThumbTransparentColor", "thumbtransparentcolor", ThumbTransparentColor, 0);
}

// Spin edit: an active skin rect, a font set with three colors and six up/down button rects.
void TbsDataSkinSpinEditControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("ActiveSkinRect", "activeskinrect", ActiveSkinRect);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 0);
  v.Color("DisabledFontColor", "disabledfontcolor", DisabledFontColor, 0);
  v.Rect("UpButtonRect", "upbuttonrect", UpButtonRect);
  v.Rect("ActiveUpButtonRect", "activeupbuttonrect", ActiveUpButtonRect);
  v.Rect("DownUpButtonRect", "downupbuttonrect", DownUpButtonRect);
  v.Rect("DownButtonRect", "downbuttonrect", DownButtonRect);
  v.Rect("ActiveDownButtonRect", "activedownbuttonrect", ActiveDownButtonRect);
  v.Rect("DownDownButtonRect", "downdownbuttonrect", DownDownButtonRect);
}

// The edit record visits DisabledFontColor before ActiveFontColor, the reverse of the spin edit,
// following the header's declaration order; four button rects come last.
void TbsDataSkinEditControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("ActiveSkinRect", "activeskinrect", ActiveSkinRect);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("DisabledFontColor", "disabledfontcolor", DisabledFontColor, 0);
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 0);
  v.Rect("ButtonRect", "buttonrect", ButtonRect);
  v.Rect("ActiveButtonRect", "activebuttonrect", ActiveButtonRect);
  v.Rect("DownButtonRect", "downbuttonrect", DownButtonRect);
  v.Rect("UnEnabledButtonRect", "unenabledbuttonrect", UnEnabledButtonRect);
}

// Memo extends the edit record: all edit fields first, then two background colors.
void TbsDataSkinMemoControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinEditControl::VisitFields(v);
  v.Color("BGColor", "bgcolor", BGColor, 0);
  v.Color("ActiveBGColor", "activebgcolor", ActiveBGColor, 0);
}

// Label: only the custom control fields and a four-field font set.
void TbsDataSkinLabelControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
}

// Gauge: progress area and rect, orientation, two offsets, a font set and a progress transparency
// flag with its color.
void TbsDataSkinGaugeControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("ProgressArea", "progressarea", ProgressArea);
  v.Rect("ProgressRect", "progressrect", ProgressRect);
  v.Boolean("Vertical", "vertical", Vertical);
  v.Integer("BeginOffset", "beginoffset", BeginOffset, 0);
  v.Integer("EndOffset", "endoffset", EndOffset, 0);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Boolean("ProgressTransparent", "progresstransparent", ProgressTransparent);
  v.Color("ProgressTransparentColor", "progresstransparentcolor", ProgressTransparentColor, 0);
}

// Track bar: a track area, two button rects, orientation and a button transparency flag with its
// color.
void TbsDataSkinTrackBarControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("TrackArea", "trackarea", TrackArea);
  v.Rect("ButtonRect", "buttonrect", ButtonRect);
  v.Rect("ActiveButtonRect", "activebuttonrect", ActiveButtonRect);
  v.Boolean("Vertical", "vertical", Vertical);
  v.Boolean("ButtonTransparent", "buttontransparent", ButtonTransparent);
  v.Color("ButtonTransparentColor", "buttontransparentcolor", ButtonTransparentColor, 0);
}

// Button: a font set with four colors, active, down and disabled skin rects, and the morphing flag
// and kind.
void TbsDataSkinButtonControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 0);
  v.Color("DownFontColor", "downfontcolor", DownFontColor, 0);
  v.Color("DisabledFontColor", "disabledfontcolor", DisabledFontColor, 0);
  v.Rect("ActiveSkinRect", "activeskinrect", ActiveSkinRect);
  v.Rect("DownSkinRect", "downskinrect", DownSkinRect);
  v.Rect("DisabledSkinRect", "disabledskinrect", DisabledSkinRect);
  v.Boolean("Morphing", "morphing", Morphing);
  // MorphKind is read and written through the name table bsMorphKindNames and gets no default
  // argument; its initializer is mkDefault.
  v.Enum("MorphKind", "morphkind", MorphKind, bsMorphKindNames);
}

// The menu button visits the whole button list first, so the track button rect is its last key.
void TbsDataSkinMenuButtonControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinButtonControl::VisitFields(v);
  v.Rect("TrackButtonRect", "trackbuttonrect", TrackButtonRect);
}

// Check/radio: a font set with three colors, check image area and text area, six check image
// rects, morphing settings and a frame font color.
void TbsDataSkinCheckRadioControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 0);
  v.Color("UnEnabledFontColor", "unenabledfontcolor", UnEnabledFontColor, 0);
  v.Rect("ActiveSkinRect", "activeskinrect", ActiveSkinRect);
  v.Rect("CheckImageArea", "checkimagearea", CheckImageArea);
  v.Rect("TextArea", "textarea", TextArea);
  v.Rect("CheckImageRect", "checkimagerect", CheckImageRect);
  v.Rect("UnCheckImageRect", "uncheckimagerect", UnCheckImageRect);
  v.Rect("ActiveCheckImageRect", "activecheckimagerect", ActiveCheckImageRect);
  v.Rect("ActiveUnCheckImageRect", "activeuncheckimagerect", ActiveUnCheckImageRect);
  v.Rect("UnEnabledCheckImageRect", "unenabledcheckimagerect", UnEnabledCheckImageRect);
  v.Rect("UnEnabledUnCheckImageRect", "unenableduncheckimagerect", UnEnabledUnCheckImageRect);
  v.Boolean("Morphing", "morphing", Morphing);
  v.Enum("MorphKind", "morphkind", MorphKind, bsMorphKindNames);
  v.Color("FrameFontColor", "framefontcolor", FrameFontColor, 0);
}

// Scroll box: only the custom control fields and a background picture index defaulting to -1.
void TbsDataSkinScrollBoxControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Integer("BgPictureIndex", "bgpictureindex", BgPictureIndex, -1);
}

// Panel: a caption rect and alignment, a font set, a background picture index and two check image
// rects.
void TbsDataSkinPanelControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("CaptionRect", "captionrect", CaptionRect);
  // Alignment goes through the name table bsAlignmentNames with no default argument; its
  // initializer is taCenter.
  v.Enum("Alignment", "alignment", Alignment, bsAlignmentNames);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Integer("BgPictureIndex", "bgpictureindex", BgPictureIndex, -1);
  v.Rect("CheckImageRect", "checkimagerect", CheckImageRect);
  v.Rect("UnCheckImageRect", "uncheckimagerect", UnCheckImageRect);
}

// Ex panel: roll rects and offsets, roll caption rects, close button rects, H and V button rects
// in plain, Active and Down forms, then a caption with its font set.
void TbsDataSkinExPanelControl::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinCustomControl::VisitFields(v);
  v.Rect("RollHSkinRect", "rollhskinrect", RollHSkinRect);
  v.Rect("RollVSkinRect", "rollvskinrect", RollVSkinRect);
  v.Integer("RollLeftOffset", "rollleftoffset", RollLeftOffset, 0);
  v.Integer("RollRightOffset", "rollrightoffset", RollRightOffset, 0);
  v.Integer("RollTopOffset", "rolltopoffset", RollTopOffset, 0);
  v.Integer("RollBottomOffset", "rollbottomoffset", RollBottomOffset, 0);
  v.Rect("RollVCaptionRect", "rollvcaptionrect", RollVCaptionRect);
  v.Rect("RollHCaptionRect", "rollhcaptionrect", RollHCaptionRect);
  v.Rect("CloseButtonRect", "closebuttonrect", CloseButtonRect);
  v.Rect("CloseButtonActiveRect", "closebuttonactiverect", CloseButtonActiveRect);
  v.Rect("CloseButtonDownRect", "closebuttondownrect", CloseButtonDownRect);
  v.Rect("HRollButtonRect", "hrollbuttonrect", HRollButtonRect);
  v.Rect("HRollButtonActiveRect", "hrollbuttonactiverect", HRollButtonActiveRect);
  v.Rect("HRollButtonDownRect", "hrollbuttondownrect", HRollButtonDownRect);
  v.Rect("HRestoreButtonRect", "hrestorebuttonrect", HRestoreButtonRect);
  v.Rect("HRestoreButtonActiveRect", "hrestorebuttonactiverect", HRestoreButtonActiveRect);
  v.Rect("HRestoreButtonDownRect", "hrestorebuttondownrect", HRestoreButtonDownRect);
  v.Rect("VRollButtonRect", "vrollbuttonrect", VRollButtonRect);
  v.Rect("VRollButtonActiveRect", "vrollbuttonactiverect", VRollButtonActiveRect);
  v.Rect("VRollButtonDownRect", "vrollbuttondownrect", VRollButtonDownRect);
  v.Rect("VRestoreButtonRect", "vrestorebuttonrect", VRestoreButtonRect);
  v.Rect("VRestoreButtonActiveRect", "vrestorebuttonactiverect", VRestoreButtonActiveRect);
  v.Rect("VRestoreButtonDownRect", "vrestorebuttondownrect", VRestoreButtonDownRect);
  v.Rect("CaptionRect", "captionrect", CaptionRect);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
}

namespace {

// One factory per record class. It builds the record with IDName set to name and nothing loaded,
// and its signature matches TControlFactory, so each instantiation's address can sit in the table.
template <typename TRecord>
std::unique_ptr<TbsDataSkinControl> Make(const std::string& name)
{
  return std::make_unique<TRecord>(name);
}

using TControlFactory = std::unique_ptr<TbsDataSkinControl> (*)(const std::string&);

// The table from [SKINCONTROLS] kind names to factories; neither the base record nor the custom
// control has an entry, so neither is created from a kind.
const std::map<std::string, TControlFactory>& ControlKinds()
{
  // Built once, on the first call, as a function-local static, whose first initialization C++
  // guards against concurrent callers. std::map compares keys with std::string's operator<, so
  // lookups are exact and case-sensitive: "Panel" does not find "panel".
  static const std::map<std::string, TControlFactory> kinds = {
    {"bevel", &Make<TbsDataSkinBevel>},
    {"treeview", &Make<TbsDataSkinTreeView>},
    {"listview", &Make<TbsDataSkinListView>},
    {"richedit", &Make<TbsDataSkinRichEdit>},
    {"slider", &Make<TbsDataSkinSlider>},
    {"mainmenubar", &Make<TbsDataSkinMainMenuBar>},
    {"tab", &Make<TbsDataSkinTabControl>},
    {"grid", &Make<TbsDataSkinGridControl>},
    {"stdlabel", &Make<TbsDataSkinStdLabelControl>},
    {"controlbar", &Make<TbsDataSkinControlBar>},
    {"updown", &Make<TbsDataSkinUpDownControl>},
    {"combobox", &Make<TbsDataSkinComboBox>},
    {"listbox", &Make<TbsDataSkinListBox>},
    {"checklistbox", &Make<TbsDataSkinCheckListBox>},
    {"scrollbar", &Make<TbsDataSkinScrollBarControl>},
    {"spinedit", &Make<TbsDataSkinSpinEditControl>},
    {"edit", &Make<TbsDataSkinEditControl>},
    {"memo", &Make<TbsDataSkinMemoControl>},
    {"label", &Make<TbsDataSkinLabelControl>},
    {"splitter", &Make<TbsDataSkinSplitterControl>},
    {"gauge", &Make<TbsDataSkinGaugeControl>},
    {"trackbar", &Make<TbsDataSkinTrackBarControl>},
    {"button", &Make<TbsDataSkinButtonControl>},
    {"menubutton", &Make<TbsDataSkinMenuButtonControl>},
    {"checkradio", &Make<TbsDataSkinCheckRadioControl>},
    {"scrollbox", &Make<TbsDataSkinScrollBoxControl>},
    {"panel", &Make<TbsDataSkinPanelControl>},
    {"expanel", &Make<TbsDataSkinExPanelControl>},
  };
  return kinds;
}

}  // namespace

// Returns an owning pointer to a fresh, unloaded record. The caller must still call LoadFromIni to
// fill it from the section named name.
std::unique_ptr<TbsDataSkinControl> CreateSkinControlRecord(const std::string& kind, const std::string& name)
{
  const auto& kinds = ControlKinds();
  const auto found = kinds.find(kind);
  // An unknown kind, including one that differs from a known kind only in case, gives null rather
  // than an exception.
  if (found == kinds.end())
    return nullptr;
  // Calls the factory stored for the kind, passing name on as the record's IDName.
  return found->second(name);
}
