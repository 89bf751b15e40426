/*
 * Makes a folder with a unique name under TMPDIR, or under /tmp when TMPDIR is unset or empty, and
 * removes it with all its contents on destruction. Files are written and read whole, in binary
 * mode.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TTempFolder::TTempFolder()
{
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvella-test-XXXXXX";
  // mkdtemp fills in the six X's in place, which is why the pattern is a writable std::string that
  // then becomes the path.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temp folder");
  FPath = pattern + "/";
}

TTempFolder::~TTempFolder()
{
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(FPath, ignored);
}

std::string TTempFolder::Write(const std::string& name, const std::string& bytes) const
{
  const std::filesystem::path path(FPath + name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

std::string TTempFolder::Read(const std::string& fileName)
{
  std::ifstream in(fileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
