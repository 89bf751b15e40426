#pragma once
// The skin sections the wizard window draws from: the records its controls,
// its message box and its frame look up. The window names its controls'
// sections from here, and `skinpack lint` checks that a skin provides each
// of them, so the two cannot drift apart.

#include <array>

namespace bsSection {
constexpr const char* Panel = "panel";
constexpr const char* GroupBox = "groupbox";
constexpr const char* StdLabel = "stdlabel";
constexpr const char* Button = "button";
constexpr const char* RadioBox = "radiobox";
constexpr const char* VScrollBar = "vscrollbar";
constexpr const char* Memo = "memo";
constexpr const char* Edit = "edit";
constexpr const char* ComboBox = "combobox";
constexpr const char* SpinEdit = "spinedit";
}  // namespace bsSection

// A [SKINCONTROLS] record the wizard needs: its name, the kind it must be
// listed with, and who draws from it.
struct TbsWizardSection {
  const char* Name;
  const char* Kind;
  const char* User;
};

inline constexpr std::array<TbsWizardSection, 10> bsWizardSections{{
    {bsSection::Panel, "panel", "the tool bar, banner, link and wizard strips, the notebook and its pages"},
    {bsSection::GroupBox, "panel", "the template preview box"},
    {bsSection::StdLabel, "stdlabel", "the labels, the sponsor links and the message box text"},
    {bsSection::Button, "button", "the tool bar, Back, Next, Finish and the message box buttons"},
    {bsSection::RadioBox, "checkradio", "the output choice on the finish page"},
    {bsSection::VScrollBar, "scrollbar", "the memos' scroll bars"},
    {bsSection::Memo, "memo", "the text fields of steps 2 to 4"},
    {bsSection::Edit, "edit", "the title and file name fields"},
    {bsSection::ComboBox, "combobox", "the template, colour and font choices"},
    {bsSection::SpinEdit, "spinedit", "the size fields"},
}};
