/*
 * Declares one code-table file to the shared frame and adds two decisions to it: which situations
 * pass the filter, and whether a collection may be removed. The removal check asks the order
 * handler twice and the technical-sheet handler once, and stops at the first use or failure.
 */
#include "server/cadastros/CPPServidorColecao.h"

#include "server/CPPNomesArquivos.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/op/CPPServidorOPUso.h"

namespace {
namespace ServidorColecao {

const PPArquivoCadastro kArquivos[] = {{&CPPNomesArquivos::ArqColecao, sizeof(PPRegistroTabelaCodigo)}};

const PPDeclaracaoCadastro kDeclaracao = PPDeclaracaoTabelaCodigo(kArquivos, 4, "Projeto: %s - %s");

using Verificacao = HRESULT (CPPServidorOPUso::*)(_REG_VARMO_FILTROPS, uint8_t*);

// Whether a check of the order handler finds the collection in use, or fails.
bool UsoOuFalha(CPPServidorOPUso& uso, Verificacao verificacao, const _REG_VARMO_FILTROPS& filtro) {
  uint8_t cEmUso = 0;
  // Only S_OK with a zero flag means free; S_FALSE counts as in use too.
  return (uso.*verificacao)(filtro, &cEmUso) != S_OK || cEmUso != 0;
}

}  // namespace ServidorColecao
}  // namespace

CPPServidorColecao::CPPServidorColecao() : CPPServidorTabelaCodigoDe(ServidorColecao::kDeclaracao) {}

bool CPPServidorColecao::PassaFiltro(uint8_t cSituacao) const {
  const uint8_t cFiltro = GetFiltro().cSituacao;
  // The filter is a bit mask: under filter 6, situation 2 passes (6 & 2 = 2) and situation 1 does
  // not, while situation 0 passes only under filter 0.
  return cFiltro == 0 || (cFiltro & cSituacao) != 0;
}

HRESULT CPPServidorColecao::VerificaUso(uint32_t ulPosicao) {
  const HRESULT kEmUso = PPErroHResult(kPPErroRegistroEmUso);
  CPPServidorOPUso uso;
  if (FAILED(uso.Inicializa(GetSessaoPS(), 0))) return kEmUso;
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroColecao = static_cast<int32_t>(ulPosicao);
  if (ServidorColecao::UsoOuFalha(uso, &CPPServidorOPUso::VerificaUsoFluxoColecao, filtro)) return kEmUso;
  if (ServidorColecao::UsoOuFalha(uso, &CPPServidorOPUso::VerificaUsoColecaoNecessidade, filtro)) return kEmUso;
  CPPServidorFichaTecnica fichas;
  if (FAILED(fichas.Inicializa(GetSessaoPS(), 0))) return kEmUso;
  uint8_t cFichaUsa = 0;
  if (fichas.FichaUsaColecaoOuFluxo(filtro, &cFichaUsa) != S_OK || cFichaUsa != 0) return kEmUso;
  return S_OK;
}
