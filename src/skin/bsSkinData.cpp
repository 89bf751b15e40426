/*
 * TbsSkinData holds one parsed skin: its pictures, its frame geometry and the records of its skin
 * objects and controls. LoadFromCompressedFile reads an archive into a temporary stored skin and
 * hands it to LoadCompressedStoredSkin. That method clears the old skin, unpacks the pictures and
 * the INI description, and reads the fields in a fixed order, wrapped in SKINMSG_BEFORECHANGE and
 * SKINMSG_CHANGE/AFTERCHANGE broadcasts to the skinned forms. The stored skin and the resource
 * strings are referenced, not owned, and Notification clears either reference when its component
 * is removed.
 */
#include "skin/bsSkinData.h"

#include <algorithm>

#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsStoredSkin.h"

TbsSkinData::TbsSkinData(TComponent* owner) : TComponent(owner) {}

TbsSkinData::~TbsSkinData()
{
  // The data is marked empty before its records are dropped.
  FIsEmpty = true;
  ClearSkinRecords();
}

void TbsSkinData::Notification(TComponent* component, TOperation operation)
{
  // Each match is checked separately, so one component set in both roles clears both references.
  TComponent::Notification(component, operation);
  if (operation != opRemove)
    return;
  if (component == FCompressedStoredSkin)
    FCompressedStoredSkin = nullptr;
  if (component == FResourceStrData)
    FResourceStrData = nullptr;
}

// Setting a stored skin loads it at once, even when the same pointer is set again. Setting nullptr
// only drops the reference and keeps the skin already loaded.
void TbsSkinData::SetCompressedStoredSkin(TbsCompressedStoredSkin* storedSkin)
{
  if (FCompressedStoredSkin != nullptr)
    RemoveFreeNotification(FCompressedStoredSkin);
  FCompressedStoredSkin = storedSkin;
  if (storedSkin != nullptr) {
    FreeNotification(storedSkin);
    LoadCompressedStoredSkin(*storedSkin);
  }
}

void TbsSkinData::SetResourceStrData(TbsResourceStrData* resourceStrData)
{
  if (FResourceStrData != nullptr)
    RemoveFreeNotification(FResourceStrData);
  FResourceStrData = resourceStrData;
  if (resourceStrData != nullptr)
    FreeNotification(resourceStrData);
  // Sent on every call, including nullptr and an unchanged pointer.
  SendSkinMessage(SKINMSG_STRINGSCHANGE);
}

// Each form gets this object as wParam. The owner's form is sent the message first and is skipped
// in the loop, so it gets the message only once. Null entries in the list are skipped.
void TbsSkinData::SendSkinMessage(unsigned message)
{
  TSkinFormList* formList = SkinFormList();
  if (formList == nullptr)
    return;
  const uintptr_t wParam = reinterpret_cast<uintptr_t>(this);
  TSkinMessageTarget* ownerForm = Owner() != nullptr ? formList->FormOf(Owner()) : nullptr;
  if (ownerForm != nullptr)
    ownerForm->SendSkinMessage(message, wParam, SKINMSG_LPARAM);
  for (TSkinMessageTarget* form : formList->Forms())
    if (form != nullptr && form != ownerForm)
      form->SendSkinMessage(message, wParam, SKINMSG_LPARAM);
}

void TbsSkinData::LoadFromCompressedFile(const std::string& fileName)
{
  // The reader's messages name no file and no cause a user can act on; the
  // archive's name and what is wrong with it are put in front.
  const std::string name = ExtractFileName(fileName);
  // The stored skin lives only inside the try block. An empty archive leaves the current skin
  // untouched, with no messages sent.
  try {
    TbsCompressedStoredSkin storedSkin(nullptr);
    storedSkin.LoadFromCompressedFile(fileName);
    if (!storedSkin.IsEmpty())
      LoadCompressedStoredSkin(storedSkin);
  } catch (const EReadError& e) {
    // The wrapped message reads like: The skin archive "blue.skn" is truncated: followed by the
    // reader's own text. Only these three exception types are rewrapped; any other propagates as
    // thrown.
    throw EReadError(Format("The skin archive \"%s\" is truncated: %s", name.c_str(), e.Message().c_str()));
  } catch (const EZDecompressionError& e) {
    throw EZDecompressionError(
        Format("The skin archive \"%s\" is damaged: %s", name.c_str(), e.Message().c_str()));
  } catch (const EInvalidGraphic& e) {
    throw EInvalidGraphic(Format("The skin archive \"%s\" holds a damaged picture: %s", name.c_str(),
                                 e.Message().c_str()));
  }
}

void TbsSkinData::LoadCompressedStoredSkin(const TbsCompressedStoredSkin& storedSkin)
{
  if (storedSkin.IsEmpty())
    return;
  // The data is already empty while SKINMSG_BEFORECHANGE goes out.
  FIsEmpty = true;
  SendSkinMessage(SKINMSG_BEFORECHANGE);
  ClearSkin();

  TMemoryStream payload(storedSkin.Decompress());
  std::string description;
  // If the payload cannot be unpacked, the skin stays cleared and empty. No SKINMSG_CHANGE or
  // AFTERCHANGE follows the BEFORECHANGE already sent.
  if (!UnpackSkinPayload(payload, {Picture, InactivePicture, Mask, ActivePictures, description}))
    return;
  TMemIniFile ini;
  // The byte order mark is stripped so that it does not become part of the first section header.
  ini.SetText(WithoutByteOrderMark(description));

  SkinName = ini.ReadString("VERSION", "skinname", "");
  SkinAuthor = ini.ReadString("VERSION", "skinauthor", "");
  AuthorEmail = ini.ReadString("VERSION", "authoremail", "");
  AuthorUrl = ini.ReadString("VERSION", "authorurl", "");
  SkinComments = ini.ReadString("VERSION", "skincomments", "");

  PictureName = ini.ReadString("PICTURES", "picture", "");
  InactivePictureName = ini.ReadString("PICTURES", "inactivepicture", "");
  MaskName = ini.ReadString("PICTURES", "mask", "");
  // One name per active picture present (a missing key gives an empty
  // name): neither a damaged count nor a far index such as "99999999=x"
  // asks for more.
  const std::map<int, std::string> names =
      ReadIndexedEntries(ini, "PICTURES", std::string("activepictures") + "count");
  // The stated count is capped at the number of pictures actually unpacked. For example, a count
  // of 5 with 3 pictures gives 3 names. If index 1 has no key, it still gets an empty name, so
  // names stay aligned with picture positions.
  const int count = std::min(ini.ReadInteger("PICTURES", std::string("activepictures") + "count", 0),
                             static_cast<int>(ActivePictures.size()));
  for (int i = 0; i < count; ++i) {
    const auto found = names.find(i);
    ActivePictureNames.Add(found != names.end() ? found->second : std::string());
  }

  // The form geometry is read before the objects and controls.
  ReadFormInfo(ini);
  PopupWindow.LoadFromIni(ini);
  HintWindow.LoadFromIni(ini);
  ReadSkinObjects(ini);
  ReadSkinControls(ini);

  // The data is marked non-empty only after every reader has returned. An exception thrown while
  // reading leaves it empty.
  FIsEmpty = false;
  SendSkinMessage(SKINMSG_CHANGE);
  SendSkinMessage(SKINMSG_AFTERCHANGE);
}

void TbsSkinData::ClearSkin()
{
  ClearSkinRecords();
  // Assigning fresh TBitmap objects drops the old pixel data.
  Picture = TBitmap();
  Mask = TBitmap();
  InactivePicture = TBitmap();
  PictureName.clear();
  MaskName.clear();
  FIsEmpty = true;
}

void TbsSkinData::ClearSkinRecords()
{
  SkinObjects.clear();
  SkinControls.clear();
  ActivePictures.clear();
  // The popup and hint windows refer to active pictures, which are gone now. -1 marks that no
  // picture is set.
  PopupWindow.WindowPictureIndex = -1;
  HintWindow.WindowPictureIndex = -1;
  ActivePictureNames.Clear();
}

int TbsSkinData::FindSkinObject(const std::string& name) const
{
  // This is a linear, case-sensitive search that returns the first match, or -1 when no name
  // matches.
  for (size_t i = 0; i < SkinObjects.size(); ++i)
    if (SkinObjects[i]->IDName == name)
      return static_cast<int>(i);
  return -1;
}

int TbsSkinData::FindSkinControl(const std::string& name) const
{
  for (size_t i = 0; i < SkinControls.size(); ++i)
    if (SkinControls[i]->IDName == name)
      return static_cast<int>(i);
  return -1;
}

void TbsSkinData::SplitNameKind(const std::string& entry, std::string& name, std::string& kind)
{
  // The entry is split at its first colon: "close:button" gives name "close" and kind "button",
  // and "a:b:c" gives "a" and "b:c". With no colon, both parts come back empty.
  const size_t colon = entry.find(':');
  if (colon == std::string::npos) {
    name.clear();
    kind.clear();
    return;
  }
  name = entry.substr(0, colon);
  kind = entry.substr(colon + 1);
}

void TbsSkinData::ReadSkinObjects(const TMemIniFile& ini)
{
  // Indexes without a key read as an empty entry, which creates nothing.
  for (const auto& [index, entry] : ReadIndexedEntries(ini, "SKINOBJECTS", "count")) {
    std::string name, kind;
    SplitNameKind(entry, name, kind);
    // Kinds the factory does not know give nullptr, and such entries are skipped.
    std::unique_ptr<TbsDataSkinObject> record = CreateSkinObjectRecord(kind, name);
    if (record == nullptr)
      continue;
    // The record is stored before it loads its fields, so a record that throws while loading is
    // still in the list.
    SkinObjects.push_back(std::move(record));
    SkinObjects.back()->LoadFromIni(ini);
  }
}

void TbsSkinData::ReadSkinControls(const TMemIniFile& ini)
{
  // Indexes without a key read as an empty entry, which creates nothing.
  for (const auto& [index, entry] : ReadIndexedEntries(ini, "SKINCONTROLS", "count")) {
    std::string name, kind;
    SplitNameKind(entry, name, kind);
    // Kinds the factory does not know give nullptr, and such entries are skipped.
    std::unique_ptr<TbsDataSkinControl> record = CreateSkinControlRecord(kind, name);
    if (record == nullptr)
      continue;
    SkinControls.push_back(std::move(record));
    SkinControls.back()->LoadFromIni(ini);
  }
}

namespace {

// A hit-test point with an unset coordinate takes the corner point's value.
void DefaultHitTestPoint(TPoint& hitTest, const TPoint& corner)
{
  // A single zero coordinate replaces the whole point. For example, (0, 12) with corner (4, 4)
  // becomes (4, 4).
  if (hitTest.X == 0 || hitTest.Y == 0)
    hitTest = corner;
}

}  // namespace

void TbsSkinData::ReadFormInfo(const TMemIniFile& ini)
{
  // Integer fields fall back to the given default (-1 for picture indexes) when the skin does not
  // set them.
  TbsIniFieldReader r(ini, "FORMINFO");
  r.Point("LeftTopPoint", "lefttoppoint", LeftTopPoint);
  r.Point("RightTopPoint", "righttoppoint", RightTopPoint);
  r.Point("LeftBottomPoint", "leftbottompoint", LeftBottomPoint);
  r.Point("RightBottomPoint", "rightbottompoint", RightBottomPoint);
  r.Rect("ClientRect", "clientrect", ClientRect);
  r.Integer("BgPictureIndex", "bgpictureindex", BgPictureIndex, -1);
  r.Integer("MdiBgPictureIndex", "mdibgpictureindex", MdiBgPictureIndex, -1);
  r.Boolean("TopStretch", "topstretch", TopStretch);
  r.Boolean("LeftStretch", "leftstretch", LeftStretch);
  r.Boolean("RightStretch", "rightstretch", RightStretch);
  r.Boolean("BottomStretch", "bottomstretch", BottomStretch);
  r.Rect("MaskRectArea", "maskrectarea", MaskRectArea);
  r.Point("HitTestLeftTopPoint", "hittestlefttoppoint", HitTestLeftTopPoint);
  r.Point("HitTestRightTopPoint", "hittestrighttoppoint", HitTestRightTopPoint);
  r.Point("HitTestLeftBottomPoint", "hittestleftbottompoint", HitTestLeftBottomPoint);
  r.Point("HitTestRightBottomPoint", "hittestrightbottompoint", HitTestRightBottomPoint);

  // A shaped skin needs a mask area that covers the client area, and hit-test
  // points for every corner.
  if (!MaskName.empty()) {
    // An empty mask area becomes the client rect. Otherwise it grows to the union of the two: mask
    // (5, 5, 100, 80) with client (10, 20, 120, 70) gives (5, 5, 120, 80).
    if (MaskRectArea.Width() < 1 || MaskRectArea.Height() < 1) {
      MaskRectArea = ClientRect;
    } else {
      MaskRectArea.Left = std::min(MaskRectArea.Left, ClientRect.Left);
      MaskRectArea.Top = std::min(MaskRectArea.Top, ClientRect.Top);
      MaskRectArea.Right = std::max(MaskRectArea.Right, ClientRect.Right);
      MaskRectArea.Bottom = std::max(MaskRectArea.Bottom, ClientRect.Bottom);
    }
    // Hit-test defaults are applied only for shaped skins.
    DefaultHitTestPoint(HitTestLeftTopPoint, LeftTopPoint);
    DefaultHitTestPoint(HitTestRightTopPoint, RightTopPoint);
    DefaultHitTestPoint(HitTestLeftBottomPoint, LeftBottomPoint);
    DefaultHitTestPoint(HitTestRightBottomPoint, RightBottomPoint);
  }

  r.Rect("ButtonsRect", "buttonsrect", ButtonsRect);
  r.Rect("CaptionRect", "captionrect", CaptionRect);
  r.Integer("ButtonsOffset", "buttonsoffset", ButtonsOffset, 0);
  r.Boolean("ButtonsInLeft", "buttonsinleft", ButtonsInLeft);
  r.Boolean("MainMenuPopupUp", "mainmenupopupup", MainMenuPopupUp);
  r.Integer("BorderWidth", "borderwidth", BorderWidth, 0);
  r.Boolean("AutoRenderingInactiveImage", "autorenderinginactiveimage", AutoRenderingInactiveImage);
  r.Enum("InactiveEffect", "inactiveeffect", InactiveEffect, bsInactiveEffectNames);

  // Without distinct corners the skin has no resizable frame geometry.
  if (RightBottomPoint.X == LeftTopPoint.X || RightBottomPoint.Y == LeftTopPoint.Y)
    return;
  // Each corner is pulled inside the client rect. For example, LeftTopPoint (3, 4) with client
  // Left 10 and Top 20 becomes (10, 20).
  LeftTopPoint.X = std::max(LeftTopPoint.X, ClientRect.Left);
  LeftTopPoint.Y = std::max(LeftTopPoint.Y, ClientRect.Top);
  RightTopPoint.X = std::min(RightTopPoint.X, ClientRect.Right);
  RightTopPoint.Y = std::max(RightTopPoint.Y, ClientRect.Top);
  LeftBottomPoint.X = std::max(LeftBottomPoint.X, ClientRect.Left);
  LeftBottomPoint.Y = std::min(LeftBottomPoint.Y, ClientRect.Bottom);
  RightBottomPoint.X = std::min(RightBottomPoint.X, ClientRect.Right);
  RightBottomPoint.Y = std::min(RightBottomPoint.Y, ClientRect.Bottom);
}

void TbsSkinData::VisitFrameFields(TbsSkinFieldVisitor& v)
{
  v.Rect("ButtonsRect", "buttonsrect", ButtonsRect);
  v.Rect("CaptionRect", "captionrect", CaptionRect);
  v.Integer("ButtonsOffset", "buttonsoffset", ButtonsOffset, 0);
  v.Boolean("ButtonsInLeft", "buttonsinleft", ButtonsInLeft);
  v.Boolean("AutoRenderingInactiveImage", "autorenderinginactiveimage", AutoRenderingInactiveImage);
  v.Enum("InactiveEffect", "inactiveeffect", InactiveEffect, bsInactiveEffectNames);
  v.Point("LeftTopPoint", "lefttoppoint", LeftTopPoint);
  v.Point("RightTopPoint", "righttoppoint", RightTopPoint);
  v.Point("LeftBottomPoint", "leftbottompoint", LeftBottomPoint);
  v.Point("RightBottomPoint", "rightbottompoint", RightBottomPoint);
  v.Integer("BgPictureIndex", "bgpictureindex", BgPictureIndex, -1);
  v.Integer("MdiBgPictureIndex", "mdibgpictureindex", MdiBgPictureIndex, -1);
  v.Boolean("MainMenuPopupUp", "mainmenupopupup", MainMenuPopupUp);
  v.Rect("MaskRectArea", "maskrectarea", MaskRectArea);
  v.Point("HitTestLeftTopPoint", "hittestlefttoppoint", HitTestLeftTopPoint);
  v.Point("HitTestRightTopPoint", "hittestrighttoppoint", HitTestRightTopPoint);
  v.Point("HitTestLeftBottomPoint", "hittestleftbottompoint", HitTestLeftBottomPoint);
  v.Point("HitTestRightBottomPoint", "hittestrightbottompoint", HitTestRightBottomPoint);
  v.Rect("ClientRect", "clientrect", ClientRect);
  v.Integer("BorderWidth", "borderwidth", BorderWidth, 0);
  v.Boolean("TopStretch", "topstretch", TopStretch);
  v.Boolean("LeftStretch", "leftstretch", LeftStretch);
  v.Boolean("RightStretch", "rightstretch", RightStretch);
  v.Boolean("BottomStretch", "bottomstretch", BottomStretch);
}
