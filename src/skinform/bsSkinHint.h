#pragma once
// TbsSkinHint: the hint window a frame shows for its objects (caption
// buttons) while the pointer is on them. One small pop-up window that never
// takes activation, placed below and right of the pointer inside the work
// area. With a skin whose [HINTWINDOW] names a window picture, the window is
// that picture nine-sliced to the text's size and the text is drawn in the
// record's font inside its client rect; otherwise it is the classic tool-tip:
// info background, a black line round it, info text.

#include <memory>
#include <string>

#include "gfx/Types.h"
#include "vcl/Classes.h"

class TbsSkinData;
class TbsSkinHintWindow;

class TbsSkinHint : public TComponent {
public:
  explicit TbsSkinHint(TComponent* owner);
  ~TbsSkinHint() override;

  TbsSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TbsSkinData* skinData);

  // Shows text near the screen point (the pointer); empty text hides.
  void ActivateHint(TPoint screenPoint, const std::string& text);
  void HideHint();
  bool Showing() const;
  const std::string& Text() const { return FText; }
  // The window's bounds on the screen while shown.
  TRect WindowBounds() const;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TbsSkinHintWindow;
  TbsSkinData* FSkinData = nullptr;
  std::string FText;
  std::unique_ptr<TbsSkinHintWindow> FWindow;
};
