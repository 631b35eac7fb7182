/*
 * Makes a uniquely named directory under the system's temporary one and reads, writes and dates
 * files by paths relative to it.
 */
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "qvtest-XXXXXX").string();
  // mkdtemp replaces the X's inside the buffer, so pattern holds the real name only after this
  // call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // With the error code a failed removal is dropped instead of throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

std::string TempDir::windows_path() const {
  std::string result = path_;
  for (char& ch : result)
    if (ch == '/') ch = '\\';
  return result + "\\";
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
  fs::path full = fs::path(path_) / relative;
  fs::create_directories(full.parent_path());
  // The temporary stream closes at this statement's end, before the path is returned.
  std::ofstream(full, std::ios::binary) << bytes;
  return full.string();
}

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(fs::path(path_) / relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void TempDir::SetTimes(const std::string& relative, int64_t seconds) const {
  timespec times[2]{};
  times[0].tv_sec = times[1].tv_sec = seconds;
  if (utimensat(AT_FDCWD, (fs::path(path_) / relative).c_str(), times, 0) != 0)
    throw std::runtime_error("utimensat failed");
}
