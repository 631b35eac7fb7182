// Whether some open description waits for a flock() of the file or directory with inode `inode`:
// /proc/locks lists each waiter after "->", with the file as major:minor:inode. Tests use it to know
// that another process has reached a lock that they hold, without a timed wait.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

inline bool SomeoneWaitsForAFlockOf(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string file = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("-> FLOCK") != std::string::npos && line.find(file) != std::string::npos) return true;
  return false;
}
