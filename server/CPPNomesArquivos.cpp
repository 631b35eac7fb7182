/*
 * Expands the name tables into one function per fixed file, period prefix and list, and builds
 * paths from the results. The lists call the name functions, so a file name changes in one table
 * entry. Period paths start at the company's directory, gain the prefix, then the month.
 */
#include "server/CPPNomesArquivos.h"

#include "foundation/QVCaminho.h"
#include "foundation/QVChave.h"
#include "foundation/QVInstalacao.h"
#include "foundation/QVSistema.h"
#include "server/PPTextosStatus.h"

// The header declares from the same table, so entry Mestre gets both the declaration and the body
// of ArqMestre.
#define PP_DEFINE_ARQUIVO(nome, texto) \
  CString CPPNomesArquivos::Arq##nome() { return texto; }
PP_ARQUIVOS_FIXOS(PP_DEFINE_ARQUIVO)
#undef PP_DEFINE_ARQUIVO

#define PP_DEFINE_PREFIXO(nome, texto) \
  CString CPPNomesArquivos::Prefixo##nome() { return texto; }
PP_PREFIXOS_PERIODO(PP_DEFINE_PREFIXO)
#undef PP_DEFINE_PREFIXO

#define Arq(nome) lista.Add(Arq##nome());
#define Pre(nome) lista.Add(Prefixo##nome());
#define PP_DEFINE_LISTA(nome, entradas)                  \
  void CPPNomesArquivos::Lista##nome(CStringArray& lista) { \
    lista.RemoveAll();                                   \
    entradas                                             \
  }
PP_LISTAS(PP_DEFINE_LISTA)
#undef PP_DEFINE_LISTA
#undef Pre
#undef Arq

CString CPPNomesArquivos::GetDiretorioDados(const char* empresa) { return QVGetDiretorioEmpresa(kQVSistemaPP, empresa); }

CString CPPNomesArquivos::MontaCaminhoArquivoPeriodo(const char* empresa, const char* prefixo, uint16_t usMesAno) {
  // An empty directory is not reported here, so callers must check GetDiretorioDados themselves.
  return MontaNomeArquivoPeriodo(QVConcatenaCaminho(GetDiretorioDados(empresa), prefixo), usMesAno);
}

// Needs no company lookup, which suits loops over many months such as CalculaMesAnoImplantacao.
CString CPPNomesArquivos::MontaNomeArquivoPeriodo(const char* diretorioEPrefixo, uint16_t usMesAno) {
  return QVNomeArquivoPeriodo(diretorioEPrefixo, usMesAno);
}
