// Descriptors of closed files, kept for the next open of the same name; for the file layer's sources
// only.
//
// An open costs the system two calls before it can look at the share markers: opening the name and
// asking the descriptor what it opened. The daily flow opens the same few dozen files again and
// again, one call at a time, so the layer keeps the descriptor of a regular file whose last handle
// closed, with every lock of its open description dropped first. An open description without locks
// takes part in no share check: another open, of this process or another, sees a closed file, as
// on Windows, and an exclusive open succeeds. The next open of the name with the same access takes
// the descriptor back and goes through the share check as any open does; the look at the name that
// every open makes under the guard tells whether the name still leads to that file. One that no
// longer does (deleted, renamed or replaced by another process) is closed then and opened afresh.
//
// What stays visible: a file deleted by another process keeps its disk space while this process
// keeps a descriptor of it, until its name is opened again or the descriptor is pushed out by newer
// ones (at most 64 are kept, and no more than a sixteenth of the process's descriptor limit). A
// delete or rename through this process forgets the name's descriptors at once, and any call of the
// layer that finds the process out of descriptors forgets them all and tries again
// (WithDescriptorsToSpare).
//
// fork(): a child shares its parent's open descriptions, and the locks of one are one owner's, so
// the two must never both use one. The child drops what it inherited; a handle opened before a
// fork closes its descriptor without keeping it (its child may still hold the markers through it,
// as file.h says), in the parent and in the child.
//
// Everything here may run on any thread.
#pragma once

#include <sys/types.h>

#include <string>

// A kept descriptor and the file that it was opened on.
struct IdleDescriptor {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

// The descriptor kept for `path` (the Linux path it was opened by) and `access_flags` (O_RDONLY or
// O_RDWR), the most recently kept first, or one with fd -1; the caller owns it from now on.
IdleDescriptor TakeIdleDescriptor(const std::string& path, int access_flags);
// The close of the last handle of an open: keeps `descriptor` with every lock of its open
// description dropped, unless `generation` (ForkGeneration() before it was opened) has passed, or
// the locks cannot be dropped, or there is no memory to keep it; then it is closed, and its locks
// stay while another process shares the description. Throws nothing: handles close in destructors.
void KeepIdleDescriptor(const std::string& path, int access_flags, IdleDescriptor descriptor,
                        unsigned generation) noexcept;
// Closes the descriptors kept for `path`, which this process is about to delete or rename.
void ForgetIdleDescriptors(const std::string& path);
// Closes every kept descriptor (the process ran out of them); false when none was kept.
bool ForgetAllIdleDescriptors();
// The frame of every call of the layer that opens descriptors (files, directories, searches, the
// registry's files): runs `call`, and when `ran_out(result)` says that it failed for want of
// descriptors (ERROR_TOO_MANY_OPEN_FILES) while some were kept here, gives those back and runs it
// once more. What the second run answers stands: a process that holds its limit in descriptors of
// its own still gets ERROR_TOO_MANY_OPEN_FILES, never an answer made up from a look that could not
// be had. `call` must change nothing before it fails so.
template <class Call, class RanOut>
auto WithDescriptorsToSpare(const Call& call, const RanOut& ran_out) {
  auto result = call();
  if (ran_out(result) && ForgetAllIdleDescriptors()) result = call();
  return result;
}
// A number that every fork() changes, in the parent and in the child: a handle notes it before it
// opens, and keeps its descriptor at close only while it is the same.
unsigned ForkGeneration();
