#pragma once
// TbsSkinData: the loaded skin. Every skinned frame and control refers to one
// and names its record by section name; it holds the pictures, the frame
// geometry of [FORMINFO], the popup and hint window records and the two record
// lists, all read once from a skin archive and never changed afterwards.
//
// Loading runs empty -> loading (IsEmpty, SKINMSG_BEFORECHANGE sent, old skin
// cleared) -> loaded (IsEmpty cleared, SKINMSG_CHANGE and SKINMSG_AFTERCHANGE
// sent). A load that fails part-way stays in loading: what was read stays,
// IsEmpty stays true and no SKINMSG_CHANGE is sent.

#include <memory>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "gfx/Bitmap.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinMessages.h"
#include "skin/bsSkinRecords.h"
#include "vcl/Classes.h"

class TMemIniFile;
class TbsCompressedStoredSkin;
class TbsResourceStrData;

class TbsSkinData : public TComponent {
public:
  explicit TbsSkinData(TComponent* owner);
  // Sets IsEmpty and clears the records; sends no message.
  ~TbsSkinData() override;

  // The stored skin the data was loaded from (not owned). Setting a non-null
  // value loads it at once.
  TbsCompressedStoredSkin* CompressedStoredSkin() const { return FCompressedStoredSkin; }
  void SetCompressedStoredSkin(TbsCompressedStoredSkin* storedSkin);
  // The replaceable texts (not owned). Setting it, also to null, sends
  // SKINMSG_STRINGSCHANGE.
  TbsResourceStrData* ResourceStrData() const { return FResourceStrData; }
  void SetResourceStrData(TbsResourceStrData* resourceStrData);

  bool IsEmpty() const { return FIsEmpty; }

  // Loads an archive file through a temporary stored skin; an archive whose
  // header format is above 3 loads nothing and sends no message. Raises what
  // opening, reading and unpacking raise.
  void LoadFromCompressedFile(const std::string& fileName);
  // The loading sequence; does nothing for an empty stored skin.
  void LoadCompressedStoredSkin(const TbsCompressedStoredSkin& storedSkin);
  // ClearSkinRecords, then empties the three pictures and their names.
  void ClearSkin();
  // Frees every record and active picture, resets the window picture
  // indexes of PopupWindow and HintWindow to -1, empties ActivePictureNames.
  void ClearSkinRecords();

  // Index of the first record whose IDName equals name byte for byte, or -1.
  int FindSkinObject(const std::string& name) const;
  int FindSkinControl(const std::string& name) const;
  // Splits "name:kind" at the first ":"; without ":" both are empty.
  static void SplitNameKind(const std::string& entry, std::string& name, std::string& kind);

  // Sends the message to the owner when it is a form, then to every other
  // form of the application in list order, each synchronously, with wParam =
  // this skin data and lParam = 1000 (see bsSkinMessages.h).
  void SendSkinMessage(unsigned message);

  // [FORMINFO]
  TRect ButtonsRect;
  TRect CaptionRect;
  int ButtonsOffset = 0;
  bool ButtonsInLeft = false;
  bool AutoRenderingInactiveImage = false;
  TbsInactiveEffect InactiveEffect = ieBrightness;
  TbsDataSkinPopupWindow PopupWindow;
  TbsDataSkinHintWindow HintWindow;
  // Pictures, by archive position.
  TBitmap Picture;
  TBitmap InactivePicture;
  TBitmap Mask;
  std::vector<std::unique_ptr<TBitmap>> ActivePictures;
  // [PICTURES], informational; one name per active picture present.
  std::string PictureName;
  std::string InactivePictureName;
  std::string MaskName;
  TStringList ActivePictureNames;
  // [SKINOBJECTS] and [SKINCONTROLS] in entry order.
  std::vector<std::unique_ptr<TbsDataSkinObject>> SkinObjects;
  std::vector<std::unique_ptr<TbsDataSkinControl>> SkinControls;
  // [FORMINFO]
  TPoint LeftTopPoint;
  TPoint RightTopPoint;
  TPoint LeftBottomPoint;
  TPoint RightBottomPoint;
  int BgPictureIndex = -1;
  int MdiBgPictureIndex = -1;
  bool MainMenuPopupUp = false;
  TRect MaskRectArea;
  TPoint HitTestLeftTopPoint;
  TPoint HitTestRightTopPoint;
  TPoint HitTestLeftBottomPoint;
  TPoint HitTestRightBottomPoint;
  TRect ClientRect;
  int BorderWidth = 0;
  bool TopStretch = false;
  bool LeftStretch = false;
  bool RightStretch = false;
  bool BottomStretch = false;
  // [VERSION]
  std::string SkinName;
  std::string SkinAuthor;
  std::string AuthorUrl;
  std::string AuthorEmail;
  std::string SkinComments;

  // Lists the [FORMINFO] fields, with their keys, in declaration order (the
  // adjustments made after reading are not part of the list).
  void VisitFrameFields(TbsSkinFieldVisitor& visitor);

private:
  void Notification(TComponent* component, TOperation operation) override;
  void ReadFormInfo(const TMemIniFile& ini);
  void ReadSkinObjects(const TMemIniFile& ini);
  void ReadSkinControls(const TMemIniFile& ini);

  TbsCompressedStoredSkin* FCompressedStoredSkin = nullptr;
  TbsResourceStrData* FResourceStrData = nullptr;
  bool FIsEmpty = true;
};
