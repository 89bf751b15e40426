/*
 * Keeps the lines in FItems and their object pointers in FObjects, two vectors that always have
 * the same length and are paired by index, so every insert, erase and reorder below touches both.
 * In sorted mode the lines stay ordered by CompareText: AddObject finds the place by binary
 * search, while Insert and SetStrings raise EListError. Every indexed accessor checks 0 <= index <
 * Count first. The name=value helpers scan the lines one by one, even in a sorted list, and split
 * each line at its first "=".
 */
#include "base/StringList.h"

#include <algorithm>
#include <numeric>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"

namespace {

// The message carries the bad index, so index 3 on a 3-line list reads "List index out of bounds
// (3)".
[[noreturn]] void RaiseIndexError(int index)
{
  throw EListError(Format("List index out of bounds (%d)", index));
}

[[noreturn]] void RaiseSortedError()
{
  throw EListError("Operation not allowed on sorted list");
}

// The part of a name=value line before the first "=", or npos without one.
size_t NameLength(const std::string& line)
{
  return line.find('=');
}

}  // namespace

const std::string& TStringList::operator[](int index) const
{
  if (index < 0 || index >= Count())
    RaiseIndexError(index);
  return FItems[static_cast<size_t>(index)];
}

void TStringList::SetStrings(int index, std::string value)
{
  // The sorted check comes before the index check, so a sorted list raises this error even when
  // the index is also bad.
  if (FSorted)
    RaiseSortedError();
  if (index < 0 || index >= Count())
    RaiseIndexError(index);
  FItems[static_cast<size_t>(index)] = std::move(value);
}

void* TStringList::Objects(int index) const
{
  if (index < 0 || index >= Count())
    RaiseIndexError(index);
  return FObjects[static_cast<size_t>(index)];
}

// Allowed on a sorted list, because the objects play no part in the order.
void TStringList::SetObjects(int index, void* object)
{
  if (index < 0 || index >= Count())
    RaiseIndexError(index);
  FObjects[static_cast<size_t>(index)] = object;
}

int TStringList::Add(std::string line)
{
  return AddObject(std::move(line), nullptr);
}

int TStringList::AddObject(std::string line, void* object)
{
  size_t position = FItems.size();
  if (FSorted) {
    int found = 0;
    // Find sets found to the first line that compares equal. dupIgnore hands that index back
    // without adding anything, and dupAccept falls through to the insert below.
    if (Find(line, found)) {
      if (FDuplicates == TDuplicates::dupIgnore)
        return found;
      if (FDuplicates == TDuplicates::dupError)
        throw EListError("String list does not allow duplicates");
    }
    // After every line equal to the new one, so equal lines keep the order
    // they were added in.
    position = static_cast<size_t>(
        std::upper_bound(FItems.begin(), FItems.end(), line,
                         [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; }) -
        FItems.begin());
  }
  // Both vectors take the same position, which keeps each line paired with its object.
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
  FObjects.insert(FObjects.begin() + static_cast<std::ptrdiff_t>(position), object);
  return static_cast<int>(position);
}

void TStringList::Insert(int index, std::string line)
{
  if (FSorted)
    RaiseSortedError();
  // index == Count is accepted and appends at the end.
  if (index < 0 || index > Count())
    RaiseIndexError(index);
  FItems.insert(FItems.begin() + index, std::move(line));
  FObjects.insert(FObjects.begin() + index, nullptr);
}

void TStringList::Delete(int index)
{
  if (index < 0 || index >= Count())
    RaiseIndexError(index);
  FItems.erase(FItems.begin() + index);
  FObjects.erase(FObjects.begin() + index);
}

void TStringList::Clear()
{
  FItems.clear();
  FObjects.clear();
}

void TStringList::AddStrings(const TStringList& other)
{
  // Adding a list to itself works from a copy. Otherwise other.Count() would grow with every pass
  // and the loop would never end.
  if (&other == this) {
    const TStringList copy = other;
    AddStrings(copy);
    return;
  }
  // Each line goes through AddObject, so sorting and the duplicate rule apply to each of them.
  for (int i = 0; i < other.Count(); ++i)
    AddObject(other.FItems[static_cast<size_t>(i)], other.FObjects[static_cast<size_t>(i)]);
}

int TStringList::IndexOf(const std::string& s) const
{
  if (FSorted) {
    int index = 0;
    return Find(s, index) ? index : -1;
  }
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i], s))
      return static_cast<int>(i);
  return -1;
}

bool TStringList::Find(const std::string& s, int& index) const
{
  // Needs FItems ordered by CompareText, which is why IndexOf calls it only when FSorted is set.
  // For ["a","c"], Find("b") sets index 1 and returns false.
  const auto first = std::lower_bound(FItems.begin(), FItems.end(), s,
                                      [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  index = static_cast<int>(first - FItems.begin());
  return first != FItems.end() && CompareText(*first, s) == 0;
}

void TStringList::Sort()
{
  // Sorts a permutation of indices rather than the lines themselves, so each object can follow its
  // line. stable_sort keeps lines that compare equal in their old order.
  std::vector<size_t> order(FItems.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [this](size_t a, size_t b) { return CompareText(FItems[a], FItems[b]) < 0; });
  std::vector<std::string> items;
  std::vector<void*> objects;
  items.reserve(order.size());
  objects.reserve(order.size());
  for (const size_t i : order) {
    items.push_back(std::move(FItems[i]));
    objects.push_back(FObjects[i]);
  }
  FItems = std::move(items);
  FObjects = std::move(objects);
}

void TStringList::SetSorted(bool sorted)
{
  // Switching sorting on sorts once. Switching it off leaves the current order as it is.
  if (sorted && !FSorted)
    Sort();
  FSorted = sorted;
}

std::string TStringList::Text() const
{
  // Each line takes its length plus 2 for CR LF, so ["a","bc"] reserves 7 bytes for "a\r\nbc\r\n".
  size_t size = 0;
  for (const std::string& line : FItems)
    size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : FItems) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(const std::string& text)
{
  Clear();
  // Lines go through Add, so a sorted list files each one in order and applies FDuplicates to it.
  ForEachLine(text, [this](std::string_view line) { Add(std::string(line)); });
}

std::string TStringList::Names(int index) const
{
  const std::string& line = (*this)[index];
  const size_t length = NameLength(line);
  // "Key=a=b" gives "Key".
  return length == std::string::npos ? "" : line.substr(0, length);
}

int TStringList::IndexOfName(const std::string& name) const
{
  for (size_t i = 0; i < FItems.size(); ++i) {
    const size_t length = NameLength(FItems[i]);
    // Only the part before the first "=" is compared, so a line without "=" never matches.
    if (length != std::string::npos && SameText(std::string_view(FItems[i]).substr(0, length), name))
      return static_cast<int>(i);
  }
  return -1;
}

std::string TStringList::Values(const std::string& name) const
{
  const int index = IndexOfName(name);
  if (index < 0)
    return "";
  const std::string& line = FItems[static_cast<size_t>(index)];
  // Everything after the first "=": "A=b=c" gives "b=c". A missing name also gives "", the same as
  // "A=".
  return line.substr(NameLength(line) + 1);
}

void TStringList::SetValues(const std::string& name, const std::string& value)
{
  const int index = IndexOfName(name);
  // An empty value never stores "name=", it removes the line.
  if (value.empty()) {
    if (index >= 0)
      Delete(index);
    return;
  }
  if (index < 0) {
    Add(name + "=" + value);
  } else if (FSorted) {
    // The line's position may change with its text.
    Delete(index);
    Add(name + "=" + value);
  } else {
    // The line is rewritten with the caller's spelling of the name, so "KEY=1" set through "key"
    // becomes "key=2".
    FItems[static_cast<size_t>(index)] = name + "=" + value;
  }
}

void TStringList::LoadFromFile(const std::string& fileName)
{
  SetText(ReadFileBytes(fileName));
}

void TStringList::SaveToFile(const std::string& fileName) const
{
  WriteFileBytes(fileName, Text());
}
