/*
 * Answers reads of a company's users from a table of fixed-size records and seeds that table. The
 * reads by key go through one search that loads the table and scans it, while the full list does
 * its own pass and copies the result into task memory. Methods call Entrada first and return its
 * failure before looking at their arguments.
 */
#include "platform/family/base/UsuarioDF.h"

#include <cstring>

#include "platform/family/comum/ConsultaFamilia.h"

namespace {

const char kArquivoUsuarios[] = "USUARIOS.DAT";

// No separator is added, so the directory must already end with one. The record size is that of
// the packed struct: changing UsuarioDF changes the file's layout.
TabelaFamilia TabelaUsuarios(const std::string& diretorio) {
  return TabelaFamilia(diretorio + kArquivoUsuarios, sizeof(UsuarioDF));
}

}  // namespace

// Takes the first record with the key; `usuario` is written only when one is found.
HRESULT QVDF_Usuario::Procura(int32_t chave, UsuarioDF& usuario) const {
  std::vector<UsuarioDF> usuarios;
  if (const HRESULT hr = LeTodosFamilia(TabelaUsuarios(Sessao().diretorio), usuarios); FAILED(hr)) return hr;
  for (const UsuarioDF& candidato : usuarios) {
    if (candidato.lChave == chave) {
      usuario = candidato;
      // Blanks the caller's copy only; the key and cRemovido stay set, and the file is untouched.
      if (usuario.cRemovido) {
        std::memset(&usuario.regUsuario, 0, sizeof usuario.regUsuario);
        std::memset(&usuario.regPermissoes, 0, sizeof usuario.regPermissoes);
      }
      return S_OK;
    }
  }
  return kFamiliaNaoEncontrado;
}

HRESULT QVDF_Usuario::Le(int32_t lChave, REGUSU_PS* pRegUsuario) {
  if (const HRESULT hr = Entrada("Le"); FAILED(hr)) return hr;
  if (!pRegUsuario) return E_POINTER;
  UsuarioDF usuario;
  if (const HRESULT hr = Procura(lChave, usuario); FAILED(hr)) return hr;
  *pRegUsuario = usuario.regUsuario;
  return S_OK;
}

// The 16-bit user number is widened to the 32-bit key, so keys above 65535 can be reached through
// Le but not here.
HRESULT QVDF_Usuario::LePermissoes(uint16_t usUsuario, _REG_DF_PERMISSOES_USUARIOPS* pRegPermissoes) {
  if (const HRESULT hr = Entrada("LePermissoes"); FAILED(hr)) return hr;
  if (!pRegPermissoes) return E_POINTER;
  UsuarioDF usuario;
  if (const HRESULT hr = Procura(usUsuario, usuario); FAILED(hr)) return hr;
  *pRegPermissoes = usuario.regPermissoes;
  return S_OK;
}

HRESULT QVDF_Usuario::LeTodos(_REG_DF_LISTA_USUARIOSPS** ppLista) {
  if (const HRESULT hr = Entrada("LeTodos"); FAILED(hr)) return hr;
  if (!ppLista) return E_POINTER;
  *ppLista = nullptr;
  std::vector<UsuarioDF> usuarios;
  if (const HRESULT hr = LeTodosFamilia(TabelaUsuarios(Sessao().diretorio), usuarios); FAILED(hr)) return hr;
  // usQuantidade has 16 bits. The test counts removed users too, so 65536 records are refused even
  // if fewer would be listed.
  if (usuarios.size() > UINT16_MAX) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  std::vector<int32_t> chaves;
  std::vector<REGUSU_PS> registros;
  for (const UsuarioDF& usuario : usuarios) {
    if (usuario.cRemovido) continue;  // only a read by its key still finds it
    const int32_t chave = usuario.lChave;  // packed: copied out, never bound
    chaves.push_back(chave);
    registros.push_back(usuario.regUsuario);
  }
  auto* lista = static_cast<_REG_DF_LISTA_USUARIOSPS*>(CoTaskMemAlloc(sizeof(_REG_DF_LISTA_USUARIOSPS)));
  if (!lista) return E_OUTOFMEMORY;
  int32_t* blocoChaves = nullptr;
  REGUSU_PS* blocoRegistros = nullptr;
  // Both arrays keep the same order: entry i of one belongs to entry i of the other. The pointers
  // start as null so that this path can free a block that was not allocated.
  if (!CopiaParaTarefaFamilia(chaves, &blocoChaves) || !CopiaParaTarefaFamilia(registros, &blocoRegistros)) {
    CoTaskMemFree(blocoChaves);
    CoTaskMemFree(lista);
    return E_OUTOFMEMORY;
  }
  lista->usQuantidade = static_cast<uint16_t>(chaves.size());
  lista->plChaves = blocoChaves;
  lista->pRegUsuarios = blocoRegistros;
  *ppLista = lista;
  return S_OK;
}

HRESULT GravaUsuariosDF(const std::string& empresa, const std::vector<UsuarioDF>& usuarios) {
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoUsuarios, sizeof(UsuarioDF), RegistrosFamilia(usuarios));
}
