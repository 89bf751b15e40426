#pragma once
// Checks a skin folder (a description file and the bitmaps beside it) the way
// a skin author needs it: every finding names the section and key it is about.
//
// Errors are faults that keep the skin from loading or from drawing what the
// description says: a rect or point that does not parse, a picture that is
// missing or cannot be read, a rect outside its picture, an anchor point or
// area outside its rectangle, a picture index that selects no picture, a
// number that does not parse (its default is used instead), a record the
// wizard needs that is missing or of the wrong kind. Warnings are things that
// load and draw but are probably not meant: keys no record reads, words an
// enumeration does not know, booleans other than 0 and 1, pictures in the
// folder no key uses, text colours below the 4.5:1 contrast ratio against
// the background they are drawn on.
//
// The checks read the description through the same INI reader and the same
// record classes as the loader, so a key is known exactly when a record
// reads it.

#include <string>
#include <vector>

enum class TbsLintLevel { Warning, Error };

struct TbsLintFinding {
  TbsLintLevel Level = TbsLintLevel::Error;
  std::string Section;  // empty: about the file as a whole
  std::string Key;      // empty: about the section as a whole
  std::string Message;

  friend bool operator==(const TbsLintFinding&, const TbsLintFinding&) = default;
};

// Lints the skin described by iniFile. Never raises: a file that cannot be
// read is itself a finding.
std::vector<TbsLintFinding> LintSkinFolder(const std::string& iniFile);

// "skin.ini: [Section] key: error: message", with the parts that are empty
// left out.
std::string FormatLintFinding(const std::string& iniName, const TbsLintFinding& finding);

bool HasLintErrors(const std::vector<TbsLintFinding>& findings);

// WCAG relative-luminance contrast ratio of two colours (1 to 21).
double ContrastRatio(unsigned rgb1, unsigned rgb2);
