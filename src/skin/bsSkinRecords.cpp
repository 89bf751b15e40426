/*
 * Gives each skin record class its list of fields and builds load and save on it. VisitFields
 * calls the visitor once per field with the field name, the INI key and the default. A subclass
 * first passes the visitor through its ancestor's VisitFields. LoadFromIni hands that list a
 * TbsIniFieldReader bound to the record's section, and SaveToIni erases the section and hands it a
 * TbsIniFieldWriter, so both walk the same keys in the same order. Frame object records use IDName
 * as the section, the popup and hint window records a fixed SectionName.
 */
#include "skin/bsSkinRecords.h"

#include "base/IniFile.h"

void TbsDataSkinObject::VisitFields(TbsSkinFieldVisitor& v)
{
  // IDName has a null key. The reader leaves it as the constructor set it and the writer skips it,
  // because it names the section rather than living in it.
  v.Text("IDName", nullptr, IDName, "");
  v.Text("Hint", "hint", Hint, "");
  v.Boolean("SkinRectInAPicture", "skinrectinapicture", SkinRectInAPicture);
  v.Rect("SkinRect", "skinrect", SkinRect);
  v.Rect("ActiveSkinRect", "activeskinrect", ActiveSkinRect);
  // A missing or non-numeric "activepictureindex" leaves -1, the same value the field starts with.
  v.Integer("ActivePictureIndex", "activepictureindex", ActivePictureIndex, -1);
  v.Rect("InactiveSkinRect", "inactiveskinrect", InactiveSkinRect);
  v.Boolean("Morphing", "morphing", Morphing);
  // A missing "morphkind" is read as the name "mkdefault", and any text that is not one of the
  // names also gives mkDefault.
  v.Enum("MorphKind", "morphkind", MorphKind, bsMorphKindNames);
}

void TbsDataSkinObject::LoadFromIni(const TMemIniFile& ini)
{
  // VisitFields is virtual, so a subclass that overrides only VisitFields still loads, and saves
  // through SaveToIni below, its own keys along with these.
  TbsIniFieldReader reader(ini, IDName);
  VisitFields(reader);
}

void TbsDataSkinObject::SaveToIni(TMemIniFile& ini)
{
  // Erasing first drops any key of the section that the field list does not name. The writer then
  // adds every visited key, defaults included.
  EraseIniSection(ini, IDName);
  TbsIniFieldWriter writer(ini, IDName);
  VisitFields(writer);
}

void TbsDataUserObject::LoadFromIni(const TMemIniFile& ini)
{
  // Only "skinrect" is read. The other inherited fields keep their constructor values, although
  // the inherited VisitFields still lists them.
  TbsIniFieldReader reader(ini, IDName);
  reader.Rect("SkinRect", "skinrect", SkinRect);
}

void TbsDataUserObject::SaveToIni(TMemIniFile& ini)
{
  // After the erase only "skinrect" is written, so every other key of the section is gone once
  // this record is saved.
  EraseIniSection(ini, IDName);
  TbsIniFieldWriter writer(ini, IDName);
  writer.Rect("SkinRect", "skinrect", SkinRect);
}

void TbsDataSkinButton::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinObject::VisitFields(v);
  v.Rect("DownRect", "downrect", DownRect);
  v.Rect("DisabledImageRect", "disableskinrsect", DisabledImageRect);
}

void TbsDataSkinStdButton::VisitFields(TbsSkinFieldVisitor& v)
{
  // The chain runs TbsDataSkinObject, TbsDataSkinButton, then these keys, so a caption button
  // section holds all three groups.
  TbsDataSkinButton::VisitFields(v);
  // A missing "command" gives cmDefault (4); text that matches no name gives cmMinimizeToTray (6).
  v.Enum("Command", "command", Command, bsButtonCommandNames);
  v.Rect("RestoreRect", "restorerect", RestoreRect);
  v.Rect("RestoreActiveRect", "restoreactiverect", RestoreActiveRect);
  v.Rect("RestoreDownRect", "restoredownrect", RestoreDownRect);
  v.Rect("RestoreInactiveRect", "restoreinactiverect", RestoreInactiveRect);
}

void TbsDataSkinAnimate::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinObject::VisitFields(v);
  // A missing or non-numeric "countframes" gives 1 frame, and "timerinterval" gives 50 in the same
  // case.
  v.Integer("CountFrames", "countframes", CountFrames, 1);
  v.Boolean("Cycle", "cycle", Cycle);
  v.Boolean("ButtonStyle", "buttonstyle", ButtonStyle);
  v.Integer("TimerInterval", "timerinterval", TimerInterval, 50);
  v.Enum("Command", "command", Command, bsButtonCommandNames);
}

void TbsDataSkinAnimate::LoadFromIni(const TMemIniFile& ini)
{
  // The base LoadFromIni calls VisitFields virtually, so the animate keys are read here too. The
  // reset below then overrides whatever "morphing" said, and a later SaveToIni writes morphing=0.
  TbsDataSkinObject::LoadFromIni(ini);
  // Animated objects step through their frames instead of blending.
  Morphing = false;
}

void TbsDataSkinMenuItem::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinObject::VisitFields(v);
  v.Rect("DividerRect", "dividerrect", DividerRect);
  v.Integer("DividerLeftOffset", "dividerleftoffset", DividerLeftOffset, 0);
  v.Integer("DividerRightOffset", "dividerrightoffset", DividerRightOffset, 0);
  v.Integer("ItemLeftOffset", "itemleftoffset", ItemLeftOffset, 0);
  v.Integer("ItemRightOffset", "itemrightoffset", ItemRightOffset, 0);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Color("UnEnabledFontColor", "unenabledfontcolor", UnEnabledFontColor, 0);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 0);
  v.Rect("TextRect", "textrect", TextRect);
}

void TbsDataSkinMainMenuItem::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinObject::VisitFields(v);
  v.Rect("DownRect", "downrect", DownRect);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 0);
  v.Color("DownFontColor", "downfontcolor", DownFontColor, 0);
  v.Color("UnEnabledFontColor", "unenabledfontColor", UnEnabledFontColor, 0);
  v.Rect("TextRect", "textrect", TextRect);
  v.Integer("ItemLeftOffset", "itemleftoffset", ItemLeftOffset, 0);
  v.Integer("ItemRightOffset", "itemrightoffset", ItemRightOffset, 0);
}

void TbsDataSkinCaption::VisitFields(TbsSkinFieldVisitor& v)
{
  TbsDataSkinObject::VisitFields(v);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  v.Color("ActiveFontColor", "activefontcolor", ActiveFontColor, 0);
  v.Color("ShadowColor", "shadowcolor", ShadowColor, 0);
  v.Color("ActiveShadowColor", "activeshadowcolor", ActiveShadowColor, 0);
  v.Boolean("Shadow", "shadow", Shadow);
  // A missing "alignment" is read as the name at index taCenter of the alignment names; text that
  // matches none of the three names gives taRightJustify.
  v.Enum("Alignment", "alignment", Alignment, bsAlignmentNames);
  v.Rect("TextRect", "textrect", TextRect);
  v.Rect("FrameRect", "framerect", FrameRect);
  v.Rect("ActiveFrameRect", "activeframerect", ActiveFrameRect);
  v.Integer("FrameLeftOffset", "frameleftoffset", FrameLeftOffset, 0);
  v.Integer("FrameRightOffset", "framerightoffset", FrameRightOffset, 0);
  v.Rect("FrameTextRect", "frametextrect", FrameTextRect);
}

// ---------------------------------------------------------------------------

namespace {

// Shared by the popup and hint window records so both spell the four corner keys alike. A missing
// point key gives a default TPoint, while one that does not parse raises EConvertError naming the
// section and key.
void VisitCornerPoints(TbsSkinFieldVisitor& v, TPoint& leftTop, TPoint& rightTop, TPoint& leftBottom,
                       TPoint& rightBottom)
{
  v.Point("LeftTopPoint", "lefttoppoint", leftTop);
  v.Point("RightTopPoint", "righttoppoint", rightTop);
  v.Point("LeftBottomPoint", "leftbottompoint", leftBottom);
  v.Point("RightBottomPoint", "rightbottompoint", rightBottom);
}

// Shared by both window records so the four stretch keys are spelled once, and their order here is
// their order in a saved section.
void VisitStretchFlags(TbsSkinFieldVisitor& v, bool& top, bool& left, bool& right, bool& bottom)
{
  v.Boolean("TopStretch", "topstretch", top);
  v.Boolean("LeftStretch", "leftstretch", left);
  v.Boolean("RightStretch", "rightstretch", right);
  v.Boolean("BottomStretch", "bottomstretch", bottom);
}

}  // namespace

void TbsDataSkinPopupWindow::VisitFields(TbsSkinFieldVisitor& v)
{
  // There are no IDName or inherited fields here. The window records stand alone and visit only
  // their own keys.
  v.Integer("WindowPictureIndex", "windowpictureindex", WindowPictureIndex, -1);
  v.Integer("MaskPictureIndex", "maskpictureindex", MaskPictureIndex, -1);
  VisitCornerPoints(v, LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint);
  v.Rect("ItemsRect", "itemsrect", ItemsRect);
  v.Color("ScrollMarkerColor", "scrollmarkercolor", ScrollMarkerColor, 0);
  v.Color("ScrollMarkerActiveColor", "scrollmarkeractivecolor", ScrollMarkerActiveColor, 0);
  VisitStretchFlags(v, TopStretch, LeftStretch, RightStretch, BottomStretch);
}

void TbsDataSkinPopupWindow::LoadFromIni(const TMemIniFile& ini)
{
  // The fixed SectionName serves both this read and the erase and write in SaveToIni below, so the
  // two always address the same section.
  TbsIniFieldReader reader(ini, SectionName);
  VisitFields(reader);
}

void TbsDataSkinPopupWindow::SaveToIni(TMemIniFile& ini)
{
  EraseIniSection(ini, SectionName);
  TbsIniFieldWriter writer(ini, SectionName);
  VisitFields(writer);
}

void TbsDataSkinHintWindow::VisitFields(TbsSkinFieldVisitor& v)
{
  v.Integer("WindowPictureIndex", "windowpictureindex", WindowPictureIndex, -1);
  v.Integer("MaskPictureIndex", "maskpictureindex", MaskPictureIndex, -1);
  VisitCornerPoints(v, LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint);
  v.Rect("ClientRect", "clientrect", ClientRect);
  v.Text("FontName", "fontname", FontName, "Arial");
  v.FontStyle("FontStyle", "fontstyle", FontStyle);
  v.Integer("FontHeight", "fontheight", FontHeight, 14);
  v.Color("FontColor", "fontcolor", FontColor, 0);
  VisitStretchFlags(v, TopStretch, LeftStretch, RightStretch, BottomStretch);
}

void TbsDataSkinHintWindow::LoadFromIni(const TMemIniFile& ini)
{
  TbsIniFieldReader reader(ini, SectionName);
  VisitFields(reader);
}

void TbsDataSkinHintWindow::SaveToIni(TMemIniFile& ini)
{
  EraseIniSection(ini, SectionName);
  TbsIniFieldWriter writer(ini, SectionName);
  VisitFields(writer);
}

// ---------------------------------------------------------------------------

std::unique_ptr<TbsDataSkinObject> CreateSkinObjectRecord(const std::string& kind, const std::string& name)
{
  // Kinds are tested in turn by exact comparison, so their order does not change the result.
  // "mainmenubarbutton" and "mainmenubaritem" give subclasses that only rename their parent class.
  if (kind == "menuitem")
    return std::make_unique<TbsDataSkinMenuItem>(name);
  if (kind == "mainmenubaritem")
    return std::make_unique<TbsDataSkinMainMenuBarItem>(name);
  if (kind == "stdbutton")
    return std::make_unique<TbsDataSkinStdButton>(name);
  if (kind == "mainmenubarbutton")
    return std::make_unique<TbsDataSkinMainMenuBarButton>(name);
  if (kind == "button")
    return std::make_unique<TbsDataSkinButton>(name);
  if (kind == "caption")
    return std::make_unique<TbsDataSkinCaption>(name);
  if (kind == "animate")
    return std::make_unique<TbsDataSkinAnimate>(name);
  if (kind == "userobject")
    return std::make_unique<TbsDataUserObject>(name);
  return nullptr;
}
