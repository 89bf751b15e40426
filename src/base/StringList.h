#pragma once
// An ordered list of 8-bit text lines, each with an optional object pointer.
//
// Text() joins the lines with CR LF after every line; SetText() splits at
// CR LF, lone CR and lone LF, and a NUL byte ends the text. Sorting and
// searching of a sorted list compare without regard to ASCII letter case.

#include <string>
#include <vector>

// What Add does with a line equal (without regard to case) to one already in
// a sorted list: keep the old one and return its index, add it anyway, or
// raise EListError "String list does not allow duplicates". Unsorted lists
// always accept duplicates.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
  TStringList() = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  const std::string& operator[](int index) const;
  const std::string& Strings(int index) const { return (*this)[index]; }
  // Changing a line of a sorted list raises EListError "Operation not allowed
  // on sorted list", as Insert does.
  void SetStrings(int index, std::string value);
  void* Objects(int index) const;
  void SetObjects(int index, void* object);

  // Adds at the end, or at the sorted position when Sorted is on (after the
  // lines equal to it); returns the index.
  int Add(std::string line);
  int AddObject(std::string line, void* object);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear();
  void Assign(const TStringList& other) { *this = other; }
  void AddStrings(const TStringList& other);

  // Index of the first line equal to s without regard to case, or -1.
  int IndexOf(const std::string& s) const;
  // Binary search in a sorted list; sets index to the match or insertion point.
  bool Find(const std::string& s, int& index) const;
  // Sorts without regard to case (stable for lines that compare equal).
  void Sort();
  bool Sorted() const { return FSorted; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates duplicates) { FDuplicates = duplicates; }

  std::string Text() const;
  void SetText(const std::string& text);
  // name=value access: the line "NAME=..." matched without regard to case.
  // Names() is the part before the first "=" ("" without one); setting an
  // empty value deletes the line.
  std::string Names(int index) const;
  std::string Values(const std::string& name) const;
  void SetValues(const std::string& name, const std::string& value);
  int IndexOfName(const std::string& name) const;

  // Whole-file access; reading raises EFOpenError, writing EFCreateError.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  std::vector<std::string>::const_iterator begin() const { return FItems.begin(); }
  std::vector<std::string>::const_iterator end() const { return FItems.end(); }

private:
  std::vector<std::string> FItems;
  std::vector<void*> FObjects;
  bool FSorted = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
};
