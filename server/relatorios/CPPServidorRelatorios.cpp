#include "server/relatorios/CPPServidorRelatorios.h"

#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosFiltroApontamento.h"
#include "server/CPPServidorMestrePP.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/relatorios/CPPRelatorioAcompanhamento.h"
#include "server/relatorios/CPPRelatorioAcompanhamentoPedNec.h"
#include "server/relatorios/CPPRelatorioApontamentoExterno.h"
#include "server/relatorios/CPPRelatorioApontamentoInterno.h"
#include "server/relatorios/CPPRelatorioApontamentoRecurso.h"
#include "server/relatorios/CPPRelatorioCapacidade.h"
#include "server/relatorios/CPPRelatorioCapacidadeRecurso.h"
#include "server/relatorios/CPPRelatorioCustoProducao.h"
#include "server/relatorios/CPPRelatorioCustoProjeto.h"
#include "server/relatorios/CPPRelatorioDemandaProducao.h"
#include "server/relatorios/CPPRelatorioEncerramentoApontamentos.h"
#include "server/relatorios/CPPRelatorioFichaTecnica.h"
#include "server/relatorios/CPPRelatorioGestaoManutencao.h"
#include "server/relatorios/CPPRelatorioInsumoPorOP.h"
#include "server/relatorios/CPPRelatorioNecessidade.h"
#include "server/relatorios/CPPRelatorioPerdas.h"
#include "server/relatorios/CPPRelatorioProdutoSemFichaTecnica.h"
#include "server/relatorios/CPPRelatorioProgramadoXProduzido.h"
#include "server/relatorios/CPPRelatorioRegistroHoras.h"
#include "server/relatorios/CPPRelatorioResumoIndustrializador.h"

HRESULT CPPServidorRelatorios::Inicializa(_REG_VARMO_INICIALIZAPS RegPS) {
  m_regSessao = RegPS;
  m_bInicializado = 1;
  return S_OK;
}

namespace {

// What a detail record must hold before anything is built: 0, or the method's refusal.
template <class Registro>
HRESULT ValidaDetalhe(const Registro&) {
  return S_OK;
}

// A list with a count and no array would be read through the null pointer.
bool ListaSemArray(const _REG_VARMO_PONTEIROS_ULONGPS& lista) { return lista.lQtd != 0 && lista.plPonteiro == nullptr; }

HRESULT ValidaDetalhe(const _REG_PP_DET_RELATORIO_INSUMO_POR_OPPS& registro) {
  if (ListaSemArray(registro.regListaOP) || ListaSemArray(registro.regListaProcesso))
    return PPErroHResult(kPPErroArgumentoInvalido);
  return S_OK;
}

HRESULT ValidaDetalhe(const _REG_PP_DET_RELATORIO_CAPACIDADEPS& registro) {
  if (registro.usQtdProdutosServicos > 0 && !registro.pregProdutosServicos)
    return PPErroHResult(kPPErroArgumentoInvalido);
  return S_OK;
}

}  // namespace

// RelatorioInsumoPorOP builds and prepares its report before it fills the data object; nothing
// that either step does depends on the other, so it runs through here as well.
template <class Dados, class Relatorio, class Registro>
HRESULT CPPServidorRelatorios::Relata(BSTR bsNomeArquivo, BSTR bsNomeEmpresa, BSTR bsRelatorioSelecionado,
                                      const Registro& regDetalhamento) {
  if (!m_bInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (const HRESULT hr = ValidaDetalhe(regDetalhamento); FAILED(hr)) return hr;
  // The record and its arrays stay the caller's.
  Dados dados;
  dados.CopiarDe(&regDetalhamento);
  // The report prepared for the session and run on the data.
  int32_t lResultado = 0;
  {
    Relatorio relatorio;
    relatorio.Prepara(m_regSessao, bsNomeArquivo, bsNomeEmpresa, bsRelatorioSelecionado);
    lResultado = relatorio.Executa(&dados);
  }
  // The report is gone before the data object.
  return lResultado;
}

#define PP_DEFINE_RELATORIO(metodo, Registro, Dados, Relatorio)                                                  \
  HRESULT CPPServidorRelatorios::metodo(BSTR bsNomeArquivo, BSTR bsNomeEmpresa, BSTR bsRelatorioSelecionado,     \
                                        Registro regDetalhamento) {                                              \
    return Relata<Dados, Relatorio>(bsNomeArquivo, bsNomeEmpresa, bsRelatorioSelecionado, regDetalhamento);      \
  }
PP_RELATORIOS(PP_DEFINE_RELATORIO)
#undef PP_DEFINE_RELATORIO
