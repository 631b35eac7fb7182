// Valuation of production entries: what a quantity of an order's product is worth as direct,
// indirect and input cost, from what its processes recorded and, through reprocess orders and
// origin reports, from the orders linked to it; and the cost of the resources of the processes
// that take no reports of their own just before a reported one.
//
// Both read only. A valuation opens its month's files read-only and only those that exist, so
// that valuing never makes a file. Amounts are kept to eight decimals; a quotient whose divisor is
// not above 0 gives 0. Products, quotients and sums are exact on the counts: one whose result passes
// the eight-decimal field ends the valuation with 0x8004042A (message 1066) and an all-zero output,
// never a figure that kept its old value or wrapped round.
//
// The links between orders are stored data and may close a circle (a reprocess order's report
// naming as its origin a report of an order higher up its own chain): a valuation whose arguments,
// the quantities apart, are those of one already under way would repeat it without end, so it
// contributes 0. A chain without such a repeat keeps its whole value.
#include <cstring>
#include <memory>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/CQVCurrencyEx.h"
#include "foundation/CQVDataHora.h"
#include "foundation/QVChave.h"
#include "rules/PPQuantidade.h"
#include "server/CPPArqEx.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/CPPNomesArquivos.h"
#include "server/PPTextosStatus.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPRegistrosOP.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace ServidorOPValorEntrada {

using Arquivos = CPPArquivosOP;
using Entrada = _REG_VARMO_VALOR_ENTRADA_INPS;
using Valor = CQVCurrencyEx8;

// OP IT PR AP RI AR ME RA. The operations of resource reports are read from PPAO on their own:
// opening the resource-operation group would make the group's files that do not exist yet.
constexpr uint32_t kArquivosValoracao = Arquivos::kArqOP | Arquivos::kArqItem | Arquivos::kArqProcesso |
                                        Arquivos::kArqApontamento | Arquivos::kArqRetornoIndExterna |
                                        Arquivos::kArqApontamentoRecurso | Arquivos::kArqMovtoApontamento |
                                        Arquivos::kArqRA;
constexpr uint8_t kTipoOperacaoProducao = 'P';
constexpr uint8_t kTipoRecursoSemProducao = 2;  // a resource of this type is not costed for 'P' operations

constexpr int64_t kUm = 100000000;  // 1 at eight decimals

// Hours from one date-time to the other, at eight decimals: the four-decimal hours times 10.000,
// which the day numbers' span (below 2^40 hours' counts) keeps far inside the field.
Valor Horas(uint16_t usDataInicio, uint16_t usHoraInicio, uint16_t usDataFim, uint16_t usHoraFim) {
  const CQVCurrencyEx horas =
      CQVDataHora(usDataInicio, usHoraInicio).CalculaDiferencaHoras(CQVDataHora(usDataFim, usHoraFim));
  Valor oito;
  return oito.SetValorBruto(horas.GetValorBruto() * 10000);
}

bool ConcluidoOuParado(uint8_t cSituacao) {
  return cSituacao == kSituacaoConcluida || cSituacao == kSituacaoConcluidaComPerda ||
         cSituacao == kSituacaoSuspensa || cSituacao == kSituacaoInterrompida;
}

// The arguments that make one valuation what it is: all but the quantities.
bool MesmaValoracao(const Entrada& a, const Entrada& b) {
  return a.lChaveOP == b.lChaveOP && a.ulChaveOPSolicitante == b.ulChaveOPSolicitante &&
         a.lChaveApontamento == b.lChaveApontamento && a.ulChaveOPOrigem == b.ulChaveOPOrigem &&
         a.lPonteiroProcesso == b.lPonteiroProcesso && a.cCalculoES == b.cCalculoES;
}

// What one process's reports add up to before they are shared out.
struct SomasProcesso {
  Valor quantidadeInterna;  // CYsum
  uint32_t internos = 0;    // n
  Valor quantidadeExterna;  // QEXT
  Valor direto, indireto, insumos, terceirizacao;
};

}  // namespace ServidorOPValorEntrada
}  // namespace

// ---------------------------------------------------------------------------------------------------
// One valuation

class CPPServidorOP::ValoracaoEntrada {
 public:
  // The valuation's arithmetic on the counts of 10^-8. A result past the field gives 0 and is
  // remembered, so that the valuation answers kPPErroValorExcedeCampo.
  class Conta {
   public:
    using Valor = ServidorOPValorEntrada::Valor;
    static constexpr int64_t kUm = ServidorOPValorEntrada::kUm;

    // A four-decimal quantity at eight decimals.
    Valor Oito(CY quatro) {
      int64_t bruto = 0;
      const bool cabe = PPProdutoQuociente(quatro.int64, 10000, 1, 1, bruto);
      return Guarda(cabe, bruto);
    }
    Valor Produto(const Valor& a, const Valor& b) {
      int64_t bruto = 0;
      const bool cabe = PPProdutoQuociente(a.GetValorBruto(), b.GetValorBruto(), kUm, 1, bruto);
      return Guarda(cabe, bruto);
    }
    // A divisor not above 0 gives 0.
    Valor Quociente(const Valor& a, const Valor& b) {
      if (b.GetValorBruto() <= 0) return Valor();
      int64_t bruto = 0;
      const bool cabe = PPProdutoQuociente(a.GetValorBruto(), kUm, b.GetValorBruto(), 1, bruto);
      return Guarda(cabe, bruto);
    }
    void Soma(Valor& total, const Valor& parcela) {
      int64_t bruto = 0;
      const bool cabe = PPSoma(total.GetValorBruto(), parcela.GetValorBruto(), bruto);
      total = Guarda(cabe, bruto);
    }
    void Subtrai(Valor& total, const Valor& parcela) {
      int64_t bruto = 0;
      const bool cabe = PPDiferenca(total.GetValorBruto(), parcela.GetValorBruto(), bruto);
      total = Guarda(cabe, bruto);
    }
    // Rounded half away from zero to the cent, as the value class rounds it, but one that the
    // rounding takes past the field is remembered rather than wrapped round.
    void Centavos(Valor& valor) {
      CY arredondado{};
      const bool cabe = PPArredondaOitoCasas(valor.GetCY(), 2, arredondado);
      valor = Guarda(cabe, arredondado.int64);
    }
    bool Excedeu() const { return excedeu_; }

   private:
    Valor Guarda(bool cabe, int64_t bruto) {
      excedeu_ = excedeu_ || !cabe;
      return Valor(CYDeInt64(cabe ? bruto : 0));
    }

    bool excedeu_ = false;
  };

  using Caminho = std::vector<ServidorOPValorEntrada::Entrada>;

  ValoracaoEntrada(CPPServidorOP& op, const ServidorOPValorEntrada::Entrada& entrada, Caminho& caminho)
      : op_(op),
        entrada_(entrada),
        caminho_(caminho),
        usMesAno_(QVGetMesAnoDaChave(entrada.lChaveOP)),
        quantidade_(conta_.Oito(entrada.vQuantidade)) {}

  HRESULT Executa(ServidorOPValorEntrada::Arquivos* arquivos, _REG_VARMO_VALOR_ENTRADA_OUTPS* pRegOut);

 private:
  HRESULT AbreMes(ServidorOPValorEntrada::Arquivos* arquivos);
  HRESULT LeOrdem();
  HRESULT ValoraProcesso(uint16_t usIndice, bool* pbFim);
  HRESULT QuantidadeApontada(const PPDiscoProcesso& processo);
  HRESULT SomaApontamentos(uint16_t usIndice, const PPDiscoProcesso& processo,
                           ServidorOPValorEntrada::SomasProcesso& somas);
  HRESULT SomaApontamento(uint16_t usIndice, const PPDiscoApontamento& apontamento,
                          ServidorOPValorEntrada::SomasProcesso& somas);
  HRESULT ValoraReprocesso(const PPDiscoApontamento& apontamento);
  HRESULT ValoraOrigemApontamento(const PPDiscoApontamento& apontamento);
  HRESULT SomaRetornos(const PPDiscoApontamento& apontamento, ServidorOPValorEntrada::SomasProcesso& somas);
  HRESULT SomaRecursos(uint16_t usIndice, const PPDiscoApontamento& apontamento,
                       ServidorOPValorEntrada::SomasProcesso& somas);
  HRESULT SomaRecursosNaoApontados(uint16_t usIndice, const PPDiscoApontamento& apontamento,
                                   ServidorOPValorEntrada::SomasProcesso& somas);
  HRESULT CustoRecurso(const PPDiscoApontamento& apontamento, const PPDiscoApontamentoRecurso& recurso,
                       ServidorOPValorEntrada::Valor* pCusto);
  HRESULT SomaMovimentos(uint32_t ulPrimeiro, uint16_t usQtd, ServidorOPValorEntrada::Valor& insumos);
  void ReparteProcesso(const PPDiscoProcesso& processo, const ServidorOPValorEntrada::SomasProcesso& somas);
  HRESULT ValoraSemApontamentos(const PPDiscoProcesso& processo);
  void Fecha(_REG_VARMO_VALOR_ENTRADA_OUTPS* pRegOut);

  // The valuation of another order (or of this one with other arguments), on this set when it is
  // of this month. One whose arguments are on the path contributes 0.
  HRESULT ValoraRecursivo(const ServidorOPValorEntrada::Entrada& entrada, _REG_VARMO_VALOR_ENTRADA_OUTPS* pValor);
  // Its costs added to the accumulators, as they are or each times fator.
  void Acumula(const _REG_VARMO_VALOR_ENTRADA_OUTPS& valor);
  void Acumula(const _REG_VARMO_VALOR_ENTRADA_OUTPS& valor, const ServidorOPValorEntrada::Valor& fator);
  // A record of the key's month: from the set when it is this valuation's month, else by path.
  template <class Disco>
  HRESULT LeRegistroChave(PPArquivoPeriodoOP arquivo, CPPArqEx& doMes, uint32_t ulChave, Disco* pDisco) const;
  HRESULT LeProcesso(uint16_t usIndice, PPDiscoProcesso* pProcesso) {
    return PPLeRegistroOP(arquivos_->m_arqProcesso, ordem_.ulPrimeiroProcesso + usIndice, pProcesso);
  }
  bool EhProcessoEntrada(const PPDiscoProcesso& processo) const {
    return processo.lPonteiroProcesso == entrada_.lPonteiroProcesso;
  }
  // K: the process's indirect cost, once per internal report when it is costed per report.
  ServidorOPValorEntrada::Valor CustoIndireto(const PPDiscoProcesso& processo, uint32_t internos);

  CPPServidorOP& op_;
  const ServidorOPValorEntrada::Entrada entrada_;
  Caminho& caminho_;
  const uint16_t usMesAno_;
  Conta conta_;
  const ServidorOPValorEntrada::Valor quantidade_;  // vQ
  ServidorOPValorEntrada::Arquivos* arquivos_ = nullptr;
  std::unique_ptr<ServidorOPValorEntrada::Arquivos> proprios_;
  PPDiscoOP ordem_{};
  ServidorOPValorEntrada::Valor base_;  // Q
  ServidorOPValorEntrada::Valor direto_, indireto_, insumos_;
};

HRESULT CPPServidorOP::ValoracaoEntrada::Executa(ServidorOPValorEntrada::Arquivos* arquivos,
                                                 _REG_VARMO_VALOR_ENTRADA_OUTPS* pRegOut) {
  std::memset(static_cast<void*>(pRegOut), 0, sizeof *pRegOut);
  for (const ServidorOPValorEntrada::Entrada& emCurso : caminho_) {
    if (ServidorOPValorEntrada::MesmaValoracao(emCurso, entrada_)) return S_OK;
  }
  caminho_.push_back(entrada_);
  HRESULT hr = AbreMes(arquivos);
  if (hr == S_OK) hr = LeOrdem();
  bool bFim = false;
  for (uint16_t i = 0; hr == S_OK && !bFim && i < ordem_.usQtdProcessos; ++i) hr = ValoraProcesso(i, &bFim);
  caminho_.pop_back();
  if (hr != S_OK) return hr;
  // The close rounds and divides too: its figures are checked with the rest.
  Fecha(pRegOut);
  if (!conta_.Excedeu()) return S_OK;
  std::memset(static_cast<void*>(pRegOut), 0, sizeof *pRegOut);
  return kPPErroValorExcedeCampo;
}

// The caller's set when it is open on the order's month; else a set of this valuation's own.
HRESULT CPPServidorOP::ValoracaoEntrada::AbreMes(ServidorOPValorEntrada::Arquivos* arquivos) {
  if (usMesAno_ == 0 || QVGetNumeroDaChave(entrada_.lChaveOP) == 0) return PPErroHResult(kPPErroChaveAusente);
  if (arquivos && arquivos->EstaAberto() && arquivos->GetPeriodo() == usMesAno_) {
    arquivos_ = arquivos;
    return S_OK;
  }
  proprios_ = std::make_unique<ServidorOPValorEntrada::Arquivos>();
  arquivos_ = proprios_.get();
  // A month without orders has nothing to value.
  uint32_t lAbertos = 0;
  if (HRESULT hr =
          proprios_->AbreExistentes(op_.m_strEmpresa, usMesAno_, ServidorOPValorEntrada::kArquivosValoracao, &lAbertos))
    return hr;
  return (lAbertos & ServidorOPValorEntrada::Arquivos::kArqOP) ? S_OK : PPErroHResult(kPPErroMesSemOP);
}

// Q: what the items still have to make (programmed - cancelled).
HRESULT CPPServidorOP::ValoracaoEntrada::LeOrdem() {
  if (HRESULT hr = PPLeRegistroOP(arquivos_->m_arqOP, QVGetNumeroDaChave(entrada_.lChaveOP), &ordem_)) return hr;
  return PPPercorreSequenciaOP<PPDiscoItem>(arquivos_->m_arqItem, ordem_.ulPrimeiroItem, ordem_.usQtdItens,
                                            [&](const PPDiscoItem& item) {
                                              conta_.Soma(base_, conta_.Oito(item.vQuantidadeProgramada));
                                              conta_.Subtrai(base_, conta_.Oito(item.vQuantidadeCancelada));
                                              return S_OK;
                                            });
}

HRESULT CPPServidorOP::ValoracaoEntrada::ValoraProcesso(uint16_t usIndice, bool* pbFim) {
  PPDiscoProcesso processo;
  if (HRESULT hr = LeProcesso(usIndice, &processo)) return hr;
  if (ServidorOPValorEntrada::ConcluidoOuParado(processo.cSituacao)) {
    if (HRESULT hr = QuantidadeApontada(processo)) return hr;
  }
  const bool bEntrada = EhProcessoEntrada(processo);
  *pbFim = bEntrada;
  if (processo.cRecebeApontamento && (!bEntrada || entrada_.cCalculoES == 1)) {
    ServidorOPValorEntrada::SomasProcesso somas;
    if (HRESULT hr = SomaApontamentos(usIndice, processo, somas)) return hr;
    ReparteProcesso(processo, somas);
    return S_OK;
  }
  return ValoraSemApontamentos(processo);
}

// A process that is over replaces Q by what it actually made: its internal reports' quantities and
// its outsourced reports' returns, removed reports left out; the last such process decides.
HRESULT CPPServidorOP::ValoracaoEntrada::QuantidadeApontada(const PPDiscoProcesso& processo) {
  ServidorOPValorEntrada::Valor apontada;
  HRESULT hr = PPPercorreSequenciaOP<PPDiscoListaApontamento>(
      arquivos_->m_arqRA, processo.ulPrimeiroApontamento, processo.usQuantidadeApontamentos,
      [&](const PPDiscoListaApontamento& lista) {
        PPDiscoApontamento apontamento;
        if (HRESULT hr = PPLeRegistroOP(arquivos_->m_arqApontamento, lista.ulRegistroApontamento, &apontamento))
          return hr;
        if (apontamento.cExcluido) return S_OK;
        if (apontamento.cTipoProducao != kProducaoExterna) {
          conta_.Soma(apontada, conta_.Oito(apontamento.vQuantidadeApontada));
          return S_OK;
        }
        return PPPercorreSequenciaOP<PPDiscoRetorno>(arquivos_->m_arqRetornoIndExterna,
                                                     apontamento.ulPrimeiroRetorno, apontamento.usQtdRetornoIndustExt,
                                                     [&](const PPDiscoRetorno& retorno) {
                                                       conta_.Soma(apontada, conta_.Oito(retorno.vQuantidadeRetornada));
                                                       return S_OK;
                                                     });
      });
  if (hr) return hr;
  if (apontada.GetValorBruto() > 0) base_ = apontada;
  return S_OK;
}

// The process's reports in its list order, up to the stop report when there is one.
HRESULT CPPServidorOP::ValoracaoEntrada::SomaApontamentos(uint16_t usIndice, const PPDiscoProcesso& processo,
                                                         ServidorOPValorEntrada::SomasProcesso& somas) {
  const uint32_t ulRegistroOP = QVGetNumeroDaChave(entrada_.lChaveOP);
  const HRESULT hr = PPPercorreSequenciaOP<PPDiscoListaApontamento>(
      arquivos_->m_arqRA, processo.ulPrimeiroApontamento, processo.usQuantidadeApontamentos,
      [&](const PPDiscoListaApontamento& lista) {
        PPDiscoApontamento apontamento;
        if (HRESULT hr = PPLeRegistroOP(arquivos_->m_arqApontamento, lista.ulRegistroApontamento, &apontamento))
          return hr;
        if (apontamento.cExcluido || apontamento.ulRegistroOP != ulRegistroOP ||
            apontamento.lPonteiroProcesso != processo.lPonteiroProcesso)
          return S_OK;
        if (HRESULT hr = SomaApontamento(usIndice, apontamento, somas)) return hr;
        const bool bParada = entrada_.lChaveApontamento != 0 &&
                             entrada_.lChaveApontamento == QVMontaChave(usMesAno_, lista.ulRegistroApontamento);
        return bParada ? S_FALSE : S_OK;
      });
  return hr == S_FALSE ? S_OK : hr;
}

HRESULT CPPServidorOP::ValoracaoEntrada::SomaApontamento(uint16_t usIndice, const PPDiscoApontamento& apontamento,
                                                        ServidorOPValorEntrada::SomasProcesso& somas) {
  if (apontamento.cGerouReprocesso && !apontamento.cUltimoProcesso &&
      apontamento.ulChaveOPReprocesso != entrada_.ulChaveOPSolicitante) {
    if (HRESULT hr = ValoraReprocesso(apontamento)) return hr;
  }
  if (apontamento.ulChaveApontamentoOPOrigem && apontamento.cUltimoProcesso) {
    if (HRESULT hr = ValoraOrigemApontamento(apontamento)) return hr;
  }
  if (apontamento.cTipoProducao != kProducaoExterna) {
    somas.internos += 1;
    conta_.Soma(somas.quantidadeInterna, conta_.Oito(apontamento.vQuantidadeApontada));
  } else if (HRESULT hr = SomaRetornos(apontamento, somas)) {
    return hr;
  }
  if (apontamento.cTipoProducao == kProducaoInterna) {
    if (HRESULT hr = SomaRecursos(usIndice, apontamento, somas)) return hr;
  }
  return SomaMovimentos(apontamento.ulPrimeiroEstoque, apontamento.usQtdMvtoEstoque, somas.insumos);
}

// The reprocess order that the report made, valued at its last process for the report's quantity.
HRESULT CPPServidorOP::ValoracaoEntrada::ValoraReprocesso(const PPDiscoApontamento& apontamento) {
  const uint32_t ulChaveReprocesso = apontamento.ulChaveOPReprocesso;
  PPDiscoOP reprocesso;
  if (HRESULT hr = LeRegistroChave(PPArquivoPeriodoOP::OP, arquivos_->m_arqOP, ulChaveReprocesso, &reprocesso))
    return hr;
  ServidorOPValorEntrada::Entrada entrada{};
  entrada.vQuantidade = apontamento.vQuantidadeApontada;
  entrada.lChaveOP = ulChaveReprocesso;
  entrada.cCalculoES = 1;
  if (reprocesso.usQtdProcessos > 0) {
    PPDiscoProcesso ultimo;
    const uint32_t ulUltimo = QVMontaChave(QVGetMesAnoDaChave(ulChaveReprocesso),
                                           reprocesso.ulPrimeiroProcesso + reprocesso.usQtdProcessos - 1u);
    if (HRESULT hr = LeRegistroChave(PPArquivoPeriodoOP::PR, arquivos_->m_arqProcesso, ulUltimo, &ultimo)) return hr;
    entrada.lPonteiroProcesso = ultimo.lPonteiroProcesso;
  }
  _REG_VARMO_VALOR_ENTRADA_OUTPS valor;
  if (HRESULT hr = ValoraRecursivo(entrada, &valor)) return hr;
  Acumula(valor, conta_.Quociente(quantidade_, conta_.Oito(apontamento.vQuantidadeApontada)));
  return S_OK;
}

// A reprocess order's last-process report carries the cost of the origin report it continues,
// valued up to that report. The origin's order does not come back into the order that asks.
HRESULT CPPServidorOP::ValoracaoEntrada::ValoraOrigemApontamento(const PPDiscoApontamento& apontamento) {
  const uint32_t ulChaveOrigem = apontamento.ulChaveApontamentoOPOrigem;
  PPDiscoApontamento origem;
  if (HRESULT hr = LeRegistroChave(PPArquivoPeriodoOP::AP, arquivos_->m_arqApontamento, ulChaveOrigem, &origem))
    return hr;
  ServidorOPValorEntrada::Entrada entrada{};
  entrada.vQuantidade = apontamento.vQuantidadeApontada;
  entrada.lChaveOP = QVMontaChave(QVGetMesAnoDaChave(ulChaveOrigem), origem.ulRegistroOP);
  entrada.ulChaveOPSolicitante = entrada_.lChaveOP;
  entrada.lChaveApontamento = ulChaveOrigem;
  entrada.lPonteiroProcesso = origem.lPonteiroProcesso;
  entrada.cCalculoES = 1;
  _REG_VARMO_VALOR_ENTRADA_OUTPS valor;
  if (HRESULT hr = ValoraRecursivo(entrada, &valor)) return hr;
  Acumula(valor, conta_.Quociente(quantidade_, conta_.Oito(apontamento.vQuantidadeApontada)));
  return S_OK;
}

// An outsourced report: what came back, the inputs that the returns consumed, and the outsourcing
// cost of what came back.
HRESULT CPPServidorOP::ValoracaoEntrada::SomaRetornos(const PPDiscoApontamento& apontamento,
                                                      ServidorOPValorEntrada::SomasProcesso& somas) {
  ServidorOPValorEntrada::Valor retornada;
  const HRESULT hr = PPPercorreSequenciaOP<PPDiscoRetorno>(
      arquivos_->m_arqRetornoIndExterna, apontamento.ulPrimeiroRetorno, apontamento.usQtdRetornoIndustExt,
      [&](const PPDiscoRetorno& retorno) {
        conta_.Soma(retornada, conta_.Oito(retorno.vQuantidadeRetornada));
        return SomaMovimentos(retorno.ulPrimeiroMovimento, retorno.usQtdMvtoEstoque, somas.insumos);
      });
  if (hr) return hr;
  conta_.Soma(somas.quantidadeExterna, retornada);
  conta_.Soma(somas.terceirizacao,
              conta_.Produto(retornada, ServidorOPValorEntrada::Valor(apontamento.v8CustoTerceirizacao)));
  return S_OK;
}

HRESULT CPPServidorOP::ValoracaoEntrada::SomaRecursos(uint16_t usIndice, const PPDiscoApontamento& apontamento,
                                                     ServidorOPValorEntrada::SomasProcesso& somas) {
  HRESULT hr = PPPercorreSequenciaOP<PPDiscoApontamentoRecurso>(
      arquivos_->m_arqApontamentoRecurso, apontamento.ulPrimeiroRecurso, apontamento.usQtdRecursos,
      [&](const PPDiscoApontamentoRecurso& recurso) {
        ServidorOPValorEntrada::Valor custo;
        if (HRESULT hr = CustoRecurso(apontamento, recurso, &custo)) return hr;
        conta_.Soma(recurso.cTipoCusto == 1 ? somas.direto : somas.indireto, custo);
        return S_OK;
      });
  if (hr) return hr;
  return SomaRecursosNaoApontados(usIndice, apontamento, somas);
}

// Cr: per hour of each operation (or of the report when it has none), or the plain cost.
HRESULT CPPServidorOP::ValoracaoEntrada::CustoRecurso(const PPDiscoApontamento& apontamento,
                                                      const PPDiscoApontamentoRecurso& recurso,
                                                      ServidorOPValorEntrada::Valor* pCusto) {
  const ServidorOPValorEntrada::Valor custo(recurso.v8Custo);
  if (recurso.cCustoTempoPorUnidade != 1) {
    *pCusto = custo;
    return S_OK;
  }
  if (recurso.ulPrimeiraOperacao == 0 || recurso.usQuantidadeApontamentoOperacao == 0) {
    *pCusto = conta_.Produto(
        ServidorOPValorEntrada::Horas(apontamento.usDataApontamentoInicio, apontamento.usHoraApontamentoInicio,
                                      apontamento.usDataApontamentoFim, apontamento.usHoraApontamentoFim),
        custo);
    return S_OK;
  }
  std::vector<PPDiscoOperacaoRecurso> operacoes;
  const CString caminho =
      CPPNomesArquivos::MontaCaminhoArquivoPeriodo(op_.m_strEmpresa, CPPNomesArquivos::PrefixoOPAO(), usMesAno_);
  if (HRESULT hr = PPLeSequenciaMesOP(caminho, recurso.ulPrimeiraOperacao, recurso.usQuantidadeApontamentoOperacao,
                                      operacoes))
    return hr;
  ServidorOPValorEntrada::Valor soma;
  for (const PPDiscoOperacaoRecurso& operacao : operacoes) {
    if (operacao.cTipoOperacaoProducao == ServidorOPValorEntrada::kTipoOperacaoProducao &&
        recurso.cTipo == ServidorOPValorEntrada::kTipoRecursoSemProducao)
      continue;
    conta_.Soma(soma, conta_.Produto(ServidorOPValorEntrada::Horas(
                                         operacao.usDataApontamentoInicial, operacao.usHoraApontamentoInicial,
                                         operacao.usDataApontamentoFinal, operacao.usHoraApontamentoFinal),
                                     custo));
  }
  *pCusto = soma;
  return S_OK;
}

// A resource not reported costs its share of the report's quantity over the quantity of the earlier
// process that plans it; one of no earlier process costs nothing.
HRESULT CPPServidorOP::ValoracaoEntrada::SomaRecursosNaoApontados(uint16_t usIndice,
                                                                 const PPDiscoApontamento& apontamento,
                                                                 ServidorOPValorEntrada::SomasProcesso& somas) {
  return PPPercorreSequenciaOP<PPDiscoApontamentoRecurso>(
      arquivos_->m_arqApontamentoRecurso, apontamento.ulPrimeiroRecursoNaoApontado,
      apontamento.usQtdRecursosNaoApontados, [&](const PPDiscoApontamentoRecurso& recurso) {
        for (uint16_t i = 0; i < usIndice; ++i) {
          PPDiscoProcesso anterior;
          if (HRESULT hr = LeProcesso(i, &anterior)) return hr;
          if (anterior.lPonteiroProcesso != recurso.lPonteiroProcesso) continue;
          ServidorOPValorEntrada::Valor valor(recurso.v8Custo);
          if (recurso.cCustoTempoPorUnidade == 1)
            valor = conta_.Quociente(conta_.Produto(conta_.Oito(apontamento.vQuantidadeApontada), valor),
                                     conta_.Oito(anterior.vCapacidadeProdutiva));
          conta_.Soma(recurso.cTipoCusto == 1 ? somas.direto : somas.indireto, valor);
          return S_OK;
        }
        return S_OK;
      });
}

// Movements of stock kind 0 valued as the inventory holds them. One the inventory never took (or
// gave back) holds nothing there to value.
HRESULT CPPServidorOP::ValoracaoEntrada::SomaMovimentos(uint32_t ulPrimeiro, uint16_t usQtd,
                                                        ServidorOPValorEntrada::Valor& insumos) {
  return PPPercorreSequenciaOP<PPDiscoMovimento>(
      arquivos_->m_arqMovtoApontamento, ulPrimeiro, usQtd, [&](const PPDiscoMovimento& disco) {
        if (disco.cTipoEstoqueArmazenagem != 0 || !disco.cLancado || disco.ulChaveMovimento == 0) return S_OK;
        HRESULT hr = S_OK;
        IQVES_Movimento* estoque = op_.GetIMovimento(&hr);
        if (!estoque) return FAILED(hr) ? hr : E_NOINTERFACE;
        _REG_ES_MOVIMENTOPS movimento;
        std::memset(static_cast<void*>(&movimento), 0, sizeof movimento);
        hr = estoque->LeMovimento(disco.ulChaveMovimento, &movimento);
        LiberaRegistroMovimentoES(&movimento, 0);
        if (FAILED(hr)) return hr;
        conta_.Soma(insumos, conta_.Produto(conta_.Oito(movimento.vQuantidade),
                                            ServidorOPValorEntrada::Valor(movimento.v8ValorUnitario)));
        return S_OK;
      });
}

ServidorOPValorEntrada::Valor CPPServidorOP::ValoracaoEntrada::CustoIndireto(const PPDiscoProcesso& processo,
                                                                             uint32_t internos) {
  const ServidorOPValorEntrada::Valor custo(processo.v8CustoIndireto);
  if (!processo.cCustoPorApontamento) return custo;
  const int64_t vezes = int64_t{internos} * ServidorOPValorEntrada::kUm;
  return conta_.Produto(custo, ServidorOPValorEntrada::Valor(CYDeInt64(vezes)));
}

// The process's sums shared out over the quantity valued.
void CPPServidorOP::ValoracaoEntrada::ReparteProcesso(const PPDiscoProcesso& processo,
                                                      const ServidorOPValorEntrada::SomasProcesso& somas) {
  ServidorOPValorEntrada::Valor total = somas.quantidadeExterna;
  conta_.Soma(total, somas.quantidadeInterna);
  const ServidorOPValorEntrada::Valor parte = conta_.Quociente(quantidade_, total);  // t
  ServidorOPValorEntrada::Valor indiretoProcesso = CustoIndireto(processo, somas.internos);
  conta_.Soma(indiretoProcesso, somas.indireto);  // K + INDp
  const ServidorOPValorEntrada::Valor custoDireto(processo.v8CustoDireto);
  if (!EhProcessoEntrada(processo)) {
    ServidorOPValorEntrada::Valor indireto, direto;  // X1, X2
    if (somas.quantidadeInterna.GetValorBruto() > 0) {
      const ServidorOPValorEntrada::Valor fracao = conta_.Quociente(somas.quantidadeInterna, base_);  // s
      conta_.Soma(indireto, conta_.Produto(fracao, indiretoProcesso));
      conta_.Soma(direto, conta_.Produto(fracao, somas.direto));
      conta_.Soma(direto, conta_.Produto(custoDireto, somas.quantidadeInterna));
    }
    if (somas.quantidadeExterna.GetValorBruto() > 0) conta_.Soma(direto, somas.terceirizacao);
    conta_.Soma(indireto_, conta_.Produto(parte, indireto));
    conta_.Soma(direto_, conta_.Produto(parte, direto));
  } else {
    const ServidorOPValorEntrada::Valor fracao = conta_.Quociente(quantidade_, base_);  // f
    conta_.Soma(indireto_, conta_.Produto(fracao, indiretoProcesso));
    conta_.Soma(direto_, conta_.Produto(custoDireto, quantidade_));
    conta_.Soma(direto_, conta_.Produto(fracao, somas.direto));
  }
  conta_.Soma(insumos_, conta_.Produto(parte, somas.insumos));
}

// A process without reports of its own, or the entry's process of a new entry: its own cost data,
// and for a reprocess order's new entry the cost of its origin report.
HRESULT CPPServidorOP::ValoracaoEntrada::ValoraSemApontamentos(const PPDiscoProcesso& processo) {
  if (EhProcessoEntrada(processo) && entrada_.ulChaveOPOrigem && entrada_.cCalculoES == 0) {
    PPDiscoApontamento origem;
    if (HRESULT hr = LeRegistroChave(PPArquivoPeriodoOP::AP, arquivos_->m_arqApontamento, entrada_.ulChaveOPOrigem,
                                     &origem))
      return hr;
    ServidorOPValorEntrada::Entrada entrada{};
    entrada.vQuantidade = entrada_.vQuantidade;
    entrada.lChaveOP = QVMontaChave(QVGetMesAnoDaChave(entrada_.ulChaveOPOrigem), origem.ulRegistroOP);
    entrada.ulChaveOPSolicitante = entrada_.lChaveOP;
    entrada.lChaveApontamento = entrada_.ulChaveOPOrigem;
    entrada.lPonteiroProcesso = origem.lPonteiroProcesso;
    entrada.cCalculoES = 1;
    _REG_VARMO_VALOR_ENTRADA_OUTPS valor;
    if (HRESULT hr = ValoraRecursivo(entrada, &valor)) return hr;
    Acumula(valor);
  }
  if (!processo.cRecebeApontamento && ordem_.cCustearSoProcessoApontado) return S_OK;
  const ServidorOPValorEntrada::Valor custoIndireto(processo.v8CustoIndireto);
  if (processo.cRecebeApontamento && processo.cCustoPorApontamento)
    conta_.Soma(indireto_, custoIndireto);
  else
    conta_.Soma(indireto_, conta_.Produto(custoIndireto, conta_.Quociente(quantidade_, base_)));
  conta_.Soma(direto_, conta_.Produto(ServidorOPValorEntrada::Valor(processo.v8CustoDireto), quantidade_));
  return S_OK;
}

void CPPServidorOP::ValoracaoEntrada::Fecha(_REG_VARMO_VALOR_ENTRADA_OUTPS* pRegOut) {
  if (entrada_.cCalculoES == 1) {
    conta_.Centavos(direto_);
    conta_.Centavos(indireto_);
    conta_.Centavos(insumos_);
  }
  pRegOut->v8PercentualApontado = conta_.Quociente(quantidade_, base_).GetCY();
  pRegOut->v8ValorCustoDireto = direto_.GetCY();
  pRegOut->v8ValorCustoIndireto = indireto_.GetCY();
  pRegOut->v8ValorCustoInsumos = insumos_.GetCY();
}

HRESULT CPPServidorOP::ValoracaoEntrada::ValoraRecursivo(const ServidorOPValorEntrada::Entrada& entrada,
                                                         _REG_VARMO_VALOR_ENTRADA_OUTPS* pValor) {
  const bool bMesmoMes = QVGetMesAnoDaChave(entrada.lChaveOP) == usMesAno_;
  return ValoracaoEntrada(op_, entrada, caminho_).Executa(bMesmoMes ? arquivos_ : nullptr, pValor);
}

void CPPServidorOP::ValoracaoEntrada::Acumula(const _REG_VARMO_VALOR_ENTRADA_OUTPS& valor) {
  conta_.Soma(direto_, ServidorOPValorEntrada::Valor(valor.v8ValorCustoDireto));
  conta_.Soma(indireto_, ServidorOPValorEntrada::Valor(valor.v8ValorCustoIndireto));
  conta_.Soma(insumos_, ServidorOPValorEntrada::Valor(valor.v8ValorCustoInsumos));
}

void CPPServidorOP::ValoracaoEntrada::Acumula(const _REG_VARMO_VALOR_ENTRADA_OUTPS& valor,
                                              const ServidorOPValorEntrada::Valor& fator) {
  conta_.Soma(direto_, conta_.Produto(fator, ServidorOPValorEntrada::Valor(valor.v8ValorCustoDireto)));
  conta_.Soma(indireto_, conta_.Produto(fator, ServidorOPValorEntrada::Valor(valor.v8ValorCustoIndireto)));
  conta_.Soma(insumos_, conta_.Produto(fator, ServidorOPValorEntrada::Valor(valor.v8ValorCustoInsumos)));
}

template <class Disco>
HRESULT CPPServidorOP::ValoracaoEntrada::LeRegistroChave(PPArquivoPeriodoOP arquivo, CPPArqEx& doMes,
                                                         uint32_t ulChave, Disco* pDisco) const {
  const uint16_t usMes = QVGetMesAnoDaChave(ulChave);
  const uint32_t ulRegistro = QVGetNumeroDaChave(ulChave);
  if (usMes == 0 || ulRegistro == 0) return PPErroHResult(kPPErroChaveAusente);
  if (usMes == usMesAno_) return PPLeRegistroOP(doMes, ulRegistro, pDisco);
  return PPLeRegistroMesOP(op_.CaminhoArquivo(arquivo, usMes), ulRegistro, pDisco);
}

// ---------------------------------------------------------------------------------------------------
// The operations

HRESULT CPPServidorOP::CalcularValorEntrada(_REG_VARMO_VALOR_ENTRADA_INPS regIn,
                                            _REG_VARMO_VALOR_ENTRADA_OUTPS* pRegOut, CPPArquivosOP* arquivos) {
  if (!pRegOut) return E_POINTER;
  std::memset(static_cast<void*>(pRegOut), 0, sizeof *pRegOut);
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  ValoracaoEntrada::Caminho caminho;
  return ValoracaoEntrada(*this, regIn, caminho).Executa(arquivos, pRegOut);
}

// Only the run of processes without reports of their own just before the reported one counts: a
// process with reports starts the sums again.
HRESULT CPPServidorOP::CalcularValorRecursosNaoApontados(_REG_VARMO_VALOR_ENTRADA_INPS regIn,
                                                         _REG_VARMO_VALOR_ENTRADA_OUTPS* pRegOut) {
  if (!pRegOut) return E_POINTER;
  std::memset(static_cast<void*>(pRegOut), 0, sizeof *pRegOut);
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  const uint16_t usMesAno = QVGetMesAnoDaChave(regIn.lChaveOP);
  const uint32_t ulRegistro = QVGetNumeroDaChave(regIn.lChaveOP);
  if (usMesAno == 0 || ulRegistro == 0) return PPErroHResult(kPPErroChaveAusente);
  PPDiscoOP ordem;
  if (HRESULT hr = PPLeRegistroMesOP(CaminhoArquivo(PPArquivoPeriodoOP::OP, usMesAno), ulRegistro, &ordem)) return hr;
  std::vector<PPDiscoProcesso> processos;
  if (HRESULT hr = PPLeSequenciaMesOP(CaminhoArquivo(PPArquivoPeriodoOP::PR, usMesAno), ordem.ulPrimeiroProcesso,
                                      ordem.usQtdProcessos, processos))
    return hr;

  ValoracaoEntrada::Conta conta;
  const ServidorOPValorEntrada::Valor quantidade = conta.Oito(regIn.vQuantidade);
  const ServidorOPValorEntrada::Valor percentual(regIn.v8PercentualApontado);
  ServidorOPValorEntrada::Valor direto, indireto;
  for (const PPDiscoProcesso& processo : processos) {
    if (processo.lPonteiroProcesso == regIn.lPonteiroProcesso) break;
    if (processo.cRecebeApontamento) {
      direto = indireto = ServidorOPValorEntrada::Valor();
      continue;
    }
    std::vector<PPDiscoRecursoProcesso> recursos;
    if (HRESULT hr = PPLeSequenciaMesOP(CaminhoArquivo(PPArquivoPeriodoOP::RP, usMesAno), processo.ulPrimeiroRecurso,
                                        processo.usQuantidadeRecursos, recursos))
      return hr;
    for (const PPDiscoRecursoProcesso& recurso : recursos) {
      const ServidorOPValorEntrada::Valor custo(recurso.v8Custo);
      const ServidorOPValorEntrada::Valor valor =
          recurso.cCustoTempoPorUnidade == 1
              ? conta.Quociente(conta.Produto(quantidade, custo), conta.Oito(processo.vCapacidadeProdutiva))
              : conta.Produto(percentual, custo);
      conta.Soma(recurso.cTipoCusto == 1 ? direto : indireto, valor);
    }
  }
  if (conta.Excedeu()) return kPPErroValorExcedeCampo;
  pRegOut->v8ValorCustoDireto = direto.GetCY();
  pRegOut->v8ValorCustoIndireto = indireto.GetCY();
  return S_OK;
}
