// Checks the page templates shipped in data/Templates against what the page
// renderer and the template list rely on: every placeholder is there, every
// bullet sits in its exact list item (so an empty bullet leaves no empty item
// behind), the bytes are plain 8-bit text with CR LF line ends, nothing is
// loaded from outside the page, and each template has its preview picture
// under its display name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path KTemplateFolder = fs::path(CORVELLA_DATA) / "Templates";

const char* const KPlaceholders[] = {
  "%%HCOLOR%%", "%%HFONT%%", "%%HSIZE%%", "%%ICOLOR%%", "%%IFONT%%", "%%ISIZE%%",
  "%%BCOLOR%%", "%%BFONT%%", "%%BSIZE%%", "%%TITLE%%", "%%METATAGS%%", "%%HEADLINE%%",
  "%%INTRO%%", "%%BULLET1%%", "%%BULLET2%%", "%%BULLET3%%", "%%BULLET4%%", "%%BULLET5%%",
  "%%BULLET6%%", "%%AUTORESPONDER%%"};

// The list items the renderer removes for an empty bullet, byte for byte.
const std::pair<const char*, const char*> KBulletSnippets[] = {
  {"%%BULLET1%%", "<li class=\"list_bullet\" style=\"margin-top: 0px;\">%%BULLET1%%</li>"},
  {"%%BULLET2%%", "<li class=\"list_bullet\">%%BULLET2%%</li>"},
  {"%%BULLET3%%", "<li class=\"list_bullet\">%%BULLET3%%</li>"},
  {"%%BULLET4%%", "<li class=\"list_bullet\">%%BULLET4%%</li>"},
  {"%%BULLET5%%", "<li class=\"list_bullet\">%%BULLET5%%</li>"},
  {"%%BULLET6%%", "<li class=\"list_bullet\">%%BULLET6%%</li>"}};

std::string LowerAscii(std::string text)
{
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

struct TTemplate {
  std::string FileName;
  std::string Bytes;
};

// The ordinary files of the folder whose names end in ".tem" in any case.
std::vector<TTemplate> LoadTemplates()
{
  std::vector<TTemplate> templates;
  for (const fs::directory_entry& entry : fs::directory_iterator(KTemplateFolder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.starts_with(".") || !LowerAscii(name).ends_with(".tem"))
      continue;
    std::ifstream file(entry.path(), std::ios::binary);
    templates.push_back({name, std::string(std::istreambuf_iterator<char>(file), {})});
  }
  std::sort(templates.begin(), templates.end(),
            [](const TTemplate& a, const TTemplate& b) { return a.FileName < b.FileName; });
  return templates;
}

size_t CountOf(const std::string& text, const std::string& needle)
{
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
    ++count;
  return count;
}

// The name the template list shows: every ".tem" removed, the first letter in
// upper case.
std::string DisplayName(std::string fileName)
{
  for (size_t at = fileName.find(".tem"); at != std::string::npos; at = fileName.find(".tem", at))
    fileName.erase(at, 4);
  if (!fileName.empty() && fileName[0] >= 'a' && fileName[0] <= 'z')
    fileName[0] = static_cast<char>(fileName[0] - 'a' + 'A');
  return fileName;
}

// The folder's file of that name, compared without regard to case.
std::optional<fs::path> FindWithoutCase(const std::string& name)
{
  for (const fs::directory_entry& entry : fs::directory_iterator(KTemplateFolder))
    if (LowerAscii(entry.path().filename().string()) == LowerAscii(name))
      return entry.path();
  return std::nullopt;
}

// Width and height from the frame header of a JPEG file; nothing when the
// bytes are not a JPEG or end before the frame header.
std::optional<std::pair<int, int>> JpegSize(const std::string& bytes)
{
  auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
    return std::nullopt;
  size_t at = 2;
  while (at + 4 <= bytes.size() && byte(at) == 0xFF) {
    const uint8_t marker = byte(at + 1);
    const size_t length = byte(at + 2) << 8 | byte(at + 3);
    const bool isFrameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                               marker != 0xC8 && marker != 0xCC;
    if (isFrameHeader) {
      if (at + 9 > bytes.size())
        return std::nullopt;
      return std::make_pair(byte(at + 7) << 8 | byte(at + 8), byte(at + 5) << 8 | byte(at + 6));
    }
    at += 2 + length;
  }
  return std::nullopt;
}

} // namespace

TEST(Templates, AtLeastFourAreShipped)
{
  EXPECT_GE(LoadTemplates().size(), 4u);
}

TEST(Templates, HoldEveryPlaceholder)
{
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.FileName);
    for (const char* placeholder : KPlaceholders)
      EXPECT_TRUE(page.Bytes.find(placeholder) != std::string::npos) << "missing " << placeholder;
  }
}

TEST(Templates, HoldEachBulletOnlyInsideItsExactListItem)
{
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.FileName);
    for (const auto& [placeholder, snippet] : KBulletSnippets) {
      EXPECT_GE(CountOf(page.Bytes, snippet), 1u) << snippet;
      EXPECT_EQ(CountOf(page.Bytes, placeholder), CountOf(page.Bytes, snippet)) << placeholder;
    }
  }
}

TEST(Templates, AreAsciiTextWithCrLfLineEnds)
{
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.FileName);
    const std::string& bytes = page.Bytes;
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (size_t i = 0; i < bytes.size(); ++i) {
      const uint8_t c = static_cast<uint8_t>(bytes[i]);
      ASSERT_TRUE(c != 0 && c < 0x80) << "byte " << int(c) << " at " << i;
      if (c == '\r') {
        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at " << i;
      }
      if (c == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
      }
    }
  }
}

TEST(Templates, LoadNothingFromOutsideThePage)
{
  const char* const outsideReferences[] = {"://", "@import", "=\"//", "='//", "url(//",
                                           "url(\"//", "url('//"};
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.FileName);
    const std::string lower = LowerAscii(page.Bytes);
    for (const char* reference : outsideReferences)
      EXPECT_TRUE(lower.find(reference) == std::string::npos) << "holds " << reference;
  }
}

TEST(Templates, AreFoundAgainByTheirDisplayNameWithAPreviewThatFitsTheBox)
{
  for (const TTemplate& page : LoadTemplates()) {
    SCOPED_TRACE(page.FileName);
    const std::string name = DisplayName(page.FileName);
    const std::optional<fs::path> found = FindWithoutCase(name + ".tem");
    ASSERT_TRUE(found.has_value()) << name << ".tem";
    EXPECT_EQ(found->filename().string(), page.FileName);

    const std::optional<fs::path> preview = FindWithoutCase(name + ".jpg");
    ASSERT_TRUE(preview.has_value()) << name << ".jpg";
    std::ifstream file(*preview, std::ios::binary);
    const std::optional<std::pair<int, int>> size =
      JpegSize(std::string(std::istreambuf_iterator<char>(file), {}));
    ASSERT_TRUE(size.has_value()) << "not a JPEG picture";
    EXPECT_EQ(*size, std::make_pair(400, 290));
  }
}
