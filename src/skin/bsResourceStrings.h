#pragma once
// TbsResourceStrData: the replaceable user-interface texts of the skinned
// windows (frame menu, caption button hints, edit menu, message box buttons
// and captions, and the texts of the further dialogs), as KEY=Text lines.

#include <cstdint>
#include <string>

#include "base/StringList.h"
#include "vcl/Classes.h"

class TbsResourceStrData : public TComponent {
public:
  // Fills ResStrings with the 115 default lines; CharSet 1.
  explicit TbsResourceStrData(TComponent* owner);

  const TStringList& ResStrings() const { return FResStrings; }
  // Copies the lines.
  void SetResStrings(const TStringList& lines) { FResStrings.Assign(lines); }
  uint8_t CharSet() const { return FCharSet; }
  void SetCharSet(uint8_t charSet) { FCharSet = charSet; }

  // The text after the first "=" of the first line whose part before "="
  // equals key without regard to case; "" when no line matches.
  std::string GetResStr(const std::string& key) const;

  // The default lines, in their order.
  static const TStringList& DefaultStrings();

private:
  TStringList FResStrings;
  uint8_t FCharSet = 1;
};
