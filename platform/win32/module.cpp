#include "platform/win32/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/win32/path.h"
#include "platform/win32/processes.h"

namespace {

// "Salvik.dll" -> "libSalvik.so"; a name that already is a shared object stays as it is. The
// directory of a path ("\opt\qv\AjudaHtml.dll", as the system writes it) resolves as files do.
std::string NomeLinux(std::string nome) {
  const size_t barra = nome.find_last_of("\\/");
  const std::string diretorio = barra == std::string::npos ? std::string() : nome.substr(0, barra + 1);
  nome.erase(0, diretorio.size());
  if (nome.find(".so") == std::string::npos) {
    size_t ponto = nome.rfind('.');
    if (ponto != std::string::npos) nome.erase(ponto);
    nome = "lib" + nome + ".so";
  }
  return diretorio.find('\\') == std::string::npos ? diretorio + nome : ResolvePath(diretorio + nome).path;
}

std::string LeCaminhoDoPrograma() {
  char caminho[PATH_MAX];
  ssize_t tamanho = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
  return tamanho > 0 ? std::string(caminho, static_cast<size_t>(tamanho)) : std::string();
}

// Read once, as the process starts: under the emulator the link resolves a program started by a
// relative path against the working directory of the moment, which the program may change.
const std::string& CaminhoDoPrograma() {
  static const std::string caminho = LeCaminhoDoPrograma();
  return caminho;
}
const std::string& caminho_lido_ao_iniciar = CaminhoDoPrograma();

std::string DiretorioDoPrograma() {
  std::string programa = CaminhoDoPrograma();
  return programa.substr(0, programa.rfind('/') + 1);
}

std::string DiretorioAtual() {
  char caminho[PATH_MAX];
  return getcwd(caminho, sizeof caminho) ? std::string(caminho) + "/" : std::string();
}

// Windows modules that the layer itself provides: their entry points are the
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

// The loaded object (the program or a shared library) whose memory holds `endereco`: a module's
// instance handle is the address of something of its own. The first object listed is the program.
std::string CaminhoDoObjeto(const void* endereco) {
  struct Busca {
    uintptr_t endereco;
    int indice = 0;
    std::string caminho;
  } busca{reinterpret_cast<uintptr_t>(endereco), 0, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* dados) {
        auto* busca = static_cast<Busca*>(dados);
        const int indice = busca->indice++;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segmento = info->dlpi_phdr[i];
          const uintptr_t inicio = info->dlpi_addr + segmento.p_vaddr;
          if (segmento.p_type != PT_LOAD || busca->endereco < inicio ||
              busca->endereco >= inicio + segmento.p_memsz)
            continue;
          busca->caminho = indice == 0 ? CaminhoDoPrograma() : std::string(info->dlpi_name);
          return 1;
        }
        return 0;
      },
      &busca);
  return busca.caminho;
}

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
  std::string path = module ? CaminhoDoObjeto(module) : CaminhoDoPrograma();
  if (module && path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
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
