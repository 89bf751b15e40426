#pragma once
// File system helpers. File names are compared without regard to ASCII case:
// a lookup tries the exact name, then a case-insensitive match in its folder.

#include <cstdint>
#include <string>
#include <vector>

// The program folder: the executable's folder with a trailing "/".
std::string ProgramFolder();
// The name as it exists on disk (exact, or the first case-insensitive match
// in its folder, whose own case is taken as is); "" when none exists. Folder
// components are resolved the same way. Of several case variants the
// ordinally smallest is "first", so the choice is stable.
std::string ResolveFileName(const std::string& fileName);
// The real name of an existing regular file (see ResolveFileName), "" when
// there is none. Open what this returns, not the asked-for name: the two
// differ whenever the case does.
std::string FindFile(const std::string& fileName);
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& folder);
// Creates the folder and its missing parents; false on failure.
bool ForceDirectories(const std::string& folder);
// Renames without ever overwriting an existing file (in any case variant).
bool RenameFile(const std::string& oldName, const std::string& newName);
bool DeleteFile(const std::string& fileName);
// Regular, non-hidden files of folder matching mask (fnmatch, case folded),
// bare names, sorted by upper-cased ordinal comparison. Not recursive. The
// classic mask "*.*" lists every file, with or without an extension.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask);
// Whole-file reads and writes. Reading raises EFOpenError, writing
// EFCreateError; writing replaces an existing case variant of the name.
std::string ReadFileBytes(const std::string& fileName);
// Reads a whole file that comes from outside (a configuration, a template, a
// branding file) and is bounded: it is opened without blocking, so a FIFO
// never stalls the caller, and only a regular file is read (a symbolic link
// counts as what it names). Anything else raises EFOpenError "Cannot open
// file "%s". It is not a regular file."; a file of more than maxBytes raises
// EFOpenError "Cannot open file "%s". It is larger than N MB, more than such
// a file ever holds." without being read.
std::string ReadBoundedFile(const std::string& fileName, int64_t maxBytes);
// Writes every byte to an open descriptor: 0, or the system's error code
// (ENOSPC when a write takes nothing). It calls only write(2), so a signal
// handler or a thread that must not allocate may use it.
int WriteAllToHandle(int handle, const char* data, size_t size);
void WriteFileBytes(const std::string& fileName, const std::string& bytes);
// Writes through a temporary file in the same folder and renames it over the
// target, so the target is either the old or the new content. Any failure,
// a full disk included, removes the temporary file and raises EFCreateError
// "Cannot create file "%s". %s" with the target's name and the system's reason.
void WriteFileAtomically(const std::string& fileName, const std::string& bytes);
// Path parts: "\\", "/" and ":" all separate folders, so the file-name part
// of a value written on Windows comes out right.
std::string ExtractFileName(const std::string& path);
// The folder part with its trailing separator, "" for a bare name.
std::string ExtractFilePath(const std::string& path);
std::string ExtractFileExt(const std::string& path);   // with the ".", "" when none
std::string ChangeFileExt(const std::string& path, const std::string& extension);
// Appends "/" unless present; "" (the current folder) stays "".
std::string IncludeTrailingPathDelimiter(const std::string& folder);
std::string TempFolder();  // $TMPDIR or /tmp, with trailing "/"
