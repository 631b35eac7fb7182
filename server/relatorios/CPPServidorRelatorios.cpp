#include "server/relatorios/CPPServidorRelatorios.h"

#include <type_traits>

#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosFiltroApontamento.h"
#include "server/CPPServidorMestrePP.h"
#include "server/relatorios/CPPRelatorioEncerramentoApontamentos.h"
#include "server/relatorios/CPPRelatorioNecessidade.h"
#include "server/relatorios/CPPRelatorioPerdas.h"
#include "server/relatorios/CPPRelatorioProdutoSemFichaTecnica.h"
#include "server/relatorios/CPPRelatorioProgramadoXProduzido.h"
#include "server/relatorios/CPPRelatorioResumoIndustrializador.h"

HRESULT CPPServidorRelatorios::Inicializa(_REG_VARMO_INICIALIZAPS RegPS) {
  m_regSessao = RegPS;
  m_bInicializado = 1;
  return S_OK;
}

// RelatorioInsumoPorOP, when it comes, builds and prepares its report before it fills the data
// object; nothing that either step does depends on the other, so it runs through here as well.
template <class Dados, class Relatorio, class Registro>
HRESULT CPPServidorRelatorios::Relata(BSTR bsNomeArquivo, BSTR bsNomeEmpresa, BSTR bsRelatorioSelecionado,
                                      const Registro& regDetalhamento) {
  if constexpr (std::is_same_v<Relatorio, PPRelatorioPendente>) {
    return E_NOTIMPL;
  } else {
    // 1.
    if (!m_bInicializado) return PPErroHResult(kPPErroNaoInicializado);
    // 2. The record and its arrays stay the caller's.
    Dados dados;
    dados.CopiarDe(&regDetalhamento);
    // 3. to 5.
    int32_t lResultado = 0;
    {
      Relatorio relatorio;
      relatorio.Prepara(m_regSessao, bsNomeArquivo, bsNomeEmpresa, bsRelatorioSelecionado);
      lResultado = relatorio.Executa(&dados);
    }
    // 6. The report is gone before the data object.
    return lResultado;
  }
}

#define PP_DEFINE_RELATORIO(metodo, Registro, Dados, Relatorio)                                                  \
  HRESULT CPPServidorRelatorios::metodo(BSTR bsNomeArquivo, BSTR bsNomeEmpresa, BSTR bsRelatorioSelecionado,     \
                                        Registro regDetalhamento) {                                              \
    return Relata<Dados, Relatorio>(bsNomeArquivo, bsNomeEmpresa, bsRelatorioSelecionado, regDetalhamento);      \
  }
PP_RELATORIOS(PP_DEFINE_RELATORIO)
#undef PP_DEFINE_RELATORIO
