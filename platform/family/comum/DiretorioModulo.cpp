#include "platform/family/comum/DiretorioModulo.h"

#include <vector>

#include "platform/win32/registry.h"

namespace {

// A string value of a key of HKEY_LOCAL_MACHINE as a directory with a trailing backslash; empty when
// the key or the value is missing. A registry short of memory is no missing directory: it throws.
std::string DiretorioDoValor(const std::string& chave, const char* nome) {
  HKEY aberta = nullptr;
  if (NoAbsenceForWantOfMemory(RegOpenKeyExA(HKEY_LOCAL_MACHINE, chave.c_str(), 0, KEY_READ, &aberta)) != ERROR_SUCCESS)
    return {};
  DWORD tipo = REG_NONE;
  DWORD tamanho = 0;
  std::vector<char> valor;
  LONG erro = RegQueryValueExA(aberta, nome, nullptr, &tipo, nullptr, &tamanho);
  if (erro == ERROR_SUCCESS) {
    valor.resize(tamanho + 1);
    erro = RegQueryValueExA(aberta, nome, nullptr, &tipo, reinterpret_cast<BYTE*>(valor.data()), &tamanho);
  }
  RegCloseKey(aberta);
  NoAbsenceForWantOfMemory(erro);
  if (erro != ERROR_SUCCESS || (tipo != REG_SZ && tipo != REG_EXPAND_SZ)) return {};
  std::string diretorio(valor.data());
  if (tipo == REG_EXPAND_SZ) {
    std::vector<char> expandido(ExpandEnvironmentStringsA(diretorio.c_str(), nullptr, 0) + 1);
    ExpandEnvironmentStringsA(diretorio.c_str(), expandido.data(), static_cast<DWORD>(expandido.size()));
    diretorio = expandido.data();
  }
  if (!diretorio.empty() && diretorio.back() != '\\') diretorio += '\\';
  return diretorio;
}

}  // namespace

std::string DiretorioModuloEmpresa(const std::string& empresa, const char* modulo) {
  if (empresa.empty() || empresa.find('\\') != std::string::npos) return {};
  return DiretorioDoValor("SOFTWARE\\QV Rivovoda\\Empresas\\" + empresa, modulo);
}

std::string DiretorioInstalacao(const char* nome) { return DiretorioDoValor("SOFTWARE\\QV Rivovoda", nome); }
