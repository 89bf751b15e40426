#pragma once
// An ordered list of 8-bit text lines, each with an optional object pointer.
//
// Text() joins the lines with CR LF after every line; SetText() splits at
// CR LF, lone CR and lone LF, and a NUL byte ends the text. Sorting and
// searching of a sorted list compare without regard to ASCII letter case.

#include <string>
#include <vector>

class TStringList {
public:
  TStringList() = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  const std::string& operator[](int index) const;
  const std::string& Strings(int index) const { return (*this)[index]; }
  void SetStrings(int index, std::string value);
  void* Objects(int index) const;
  void SetObjects(int index, void* object);

  // Adds at the end, or at the sorted position when Sorted is on; returns the index.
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

  std::string Text() const;
  void SetText(const std::string& text);
  // name=value access: the line "NAME=..." matched without regard to case.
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
};
