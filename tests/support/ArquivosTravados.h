// The files under a directory that this process still holds a lock on: the file layer's share
// markers, LockFile ranges and read or write locks are open-file-description locks, which the kernel
// lists per descriptor in /proc/self/fdinfo ("lock:" lines, also under the i386 emulator). A call of
// the module lets go of every file it took before it returns, so that none of them is left held by
// the calling process (which would refuse its own later opens with a sharing violation).
#pragma once

#include <string>
#include <vector>

// One line per descriptor of this process that holds a lock on a file under `diretorio` (a Linux
// path), naming the file and its first lock; empty when there is none.
std::vector<std::string> ArquivosTravados(const std::string& diretorio);
