#include "platform/win32/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/win32/path.h"
#include "platform/win32/processes.h"

namespace {

// "Salvik.dll" -> "libSalvik.so"; a name that already is a shared object stays as it is.
std::string NomeLinux(std::string nome) {
  if (nome.find(".so") != std::string::npos) return nome;
  size_t ponto = nome.rfind('.');
  if (ponto != std::string::npos) nome.erase(ponto);
  return "lib" + nome + ".so";
}

std::string CaminhoDoPrograma() {
  char caminho[PATH_MAX];
  ssize_t tamanho = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
  return tamanho > 0 ? std::string(caminho, static_cast<size_t>(tamanho)) : std::string();
}

std::string DiretorioDoPrograma() {
  std::string programa = CaminhoDoPrograma();
  return programa.substr(0, programa.rfind('/') + 1);
}

std::string DiretorioAtual() {
  char caminho[PATH_MAX];
  return getcwd(caminho, sizeof caminho) ? std::string(caminho) + "/" : std::string();
}

// Modules of the original platform that the layer itself provides: their entry points are the
// layer's functions of the same name.
struct BuiltInEntry {
  const char* name;
  FARPROC procedure;
};
struct BuiltInModule {
  const char* name;
  std::initializer_list<BuiltInEntry> entries;
};
const BuiltInModule kBuiltIn[] = {
    {"KERNEL32.DLL",
     {{"CreateToolhelp32Snapshot", reinterpret_cast<FARPROC>(&CreateToolhelp32Snapshot)},
      {"Process32First", reinterpret_cast<FARPROC>(&Process32First)},
      {"Process32Next", reinterpret_cast<FARPROC>(&Process32Next)}}},
    {"Shell32.dll", {{"ShellExecuteExA", reinterpret_cast<FARPROC>(&ShellExecuteExA)}}},
};

const BuiltInModule* BuiltIn(HMODULE module) {
  for (const BuiltInModule& builtIn : kBuiltIn)
    if (module == &builtIn) return &builtIn;
  return nullptr;
}

void* Abre(const std::string& caminho) { return access(caminho.c_str(), R_OK) == 0 ? dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr; }

}  // namespace

HMODULE LoadLibraryA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  for (const BuiltInModule& builtIn : kBuiltIn)
    if (EqualNoCase(name, builtIn.name)) return const_cast<BuiltInModule*>(&builtIn);
  const std::string nome = NomeLinux(name);
  void* modulo = nome.find('/') != std::string::npos ? dlopen(nome.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!modulo && nome.find('/') == std::string::npos) {
    modulo = Abre(DiretorioDoPrograma() + nome);
    if (!modulo) modulo = Abre(DiretorioAtual() + nome);
    if (!modulo) modulo = dlopen(nome.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!modulo) SetLastError(ERROR_MOD_NOT_FOUND);
  return modulo;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (const BuiltInModule* builtIn = BuiltIn(module)) {
    for (const BuiltInEntry& entry : builtIn->entries)
      if (name && strcmp(name, entry.name) == 0) return entry.procedure;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* simbolo = module && name ? dlsym(module, name) : nullptr;
  if (!simbolo) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(simbolo);
}

BOOL FreeLibrary(HMODULE module) {
  if (BuiltIn(module)) return TRUE;
  return module && dlclose(module) == 0 ? TRUE : FALSE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string path = CaminhoDoPrograma();
  const auto length = path.size();
  if (length == 0 || size == 0) {
    SetLastError(length == 0 ? ERROR_GEN_FAILURE : ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::replace(path.begin(), path.end(), '/', '\\');
  const auto copied = std::min(static_cast<DWORD>(length), size - 1);
  memcpy(buffer, path.data(), copied);
  buffer[copied] = '\0';
  if (copied < static_cast<DWORD>(length)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  SetLastError(ERROR_SUCCESS);
  return copied;
}
