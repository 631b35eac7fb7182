#include "server/relatorios/CPPRelatorioResumoIndustrializador.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosNotaFiscalFT.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"

namespace {
namespace RelatorioResumoIndustrializador {

using Relatorio = CPPRelatorioResumoIndustrializador;

// A share of what was sent in percent, exact at four decimals. False when it passes the field (a
// large return over a tiny quantity sent); nothing sent gives 0.
bool PercentualDoEnviado(int64_t parte, int64_t enviada, CY& percentual) {
  percentual.int64 = 0;
  return enviada == 0 || PPProdutoQuociente(parte, 100 * 10000, enviada, 1, percentual.int64);
}

// The share printed with two decimals; nothing when nothing was sent. A line whose share does not
// fit never reaches here: EscreveResumo ends the report first.
CString Percentual(const Relatorio& r, int64_t parte) {
  CY percentual{};
  if (r.GetResumo().enviada == 0 || !PercentualDoEnviado(parte, r.GetResumo().enviada, percentual)) return CString();
  return QVFormataValorDecimais(percentual, 2);
}

const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProcesso().GetCodigo(); }},
    {102, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProcesso().GetDescricao(); }},
    {201, 32, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetIndustrializador().GetCodigoUsado(); }},
    {202, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetIndustrializador().GetNome(); }},
    {301, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {302, 122, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {303, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade1(); }},
    {304, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade2(); }},
    {305, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade3(); }},
    {306, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {307, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {308, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {309, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetResumo().enviada); }},
    {310, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetResumo().retornada); }},
    {311, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetResumo().refugo); }},
    {312, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Percentual(r, r.GetResumo().retornada); }},
    {313, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Percentual(r, r.GetResumo().refugo); }},
};

// Project, process and processor compare signed; kind, product and grid items unsigned.
auto ChaveOrdenacao(const Relatorio::Resumo& r) {
  return std::make_tuple(r.lProjeto, r.lProcesso, r.lIndustrializador, r.cTipo, r.posicao.lPonteiroProduto,
                         r.posicao.iPonteiroItemGrade1, r.posicao.iPonteiroItemGrade2, r.posicao.iPonteiroItemGrade3);
}

// A report in the filter's dates: started not before the first day, ended not after the last.
bool NoPeriodo(const _REG_VARMO_OP_APONTAMENTO& a, uint16_t usInicial, uint16_t usFinal) {
  return (usInicial == 0 || a.usDataApontamentoInicio >= usInicial) &&
         (usFinal == 0 || a.usDataApontamentoFim <= usFinal);
}

}  // namespace RelatorioResumoIndustrializador
}  // namespace

CPPRelatorioResumoIndustrializador::CPPRelatorioResumoIndustrializador() = default;
CPPRelatorioResumoIndustrializador::~CPPRelatorioResumoIndustrializador() = default;

void CPPRelatorioResumoIndustrializador::LimpaLinha() {
  resumo_ = Resumo{};
  projeto_.Limpar();
  processo_.Limpar();
  industrializador_.Limpar();
  produto_.Limpar();
}

int32_t CPPRelatorioResumoIndustrializador::Monta() {
  // The report writes its lines as it makes them, not through the loop; a layout with processor or
  // product columns has subordinate lines.
  SetUsaLaco(false);
  SetTemLinhaSub(CampoEscolhidoEntre(201, UINT16_MAX));
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioResumoIndustrializador*>(GetDetalhe());
  usDataInicial_ = detalhe->GetDataInicial();
  usDataFinal_ = detalhe->GetDataFinal();
  lFornecedor_ = detalhe->GetPonteiroFornecedor();
  bQuebraPagina_ = detalhe->GetQuebrarPaginaProjeto() != 0;

  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;

  // The orders asked for that are started, concluded, suspended or interrupted.
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroOP = static_cast<int32_t>(detalhe->GetChaveOP());
  filtro.lPonteiroColecao = detalhe->GetPonteiroProjeto();
  filtro.usPonteiroFilial = detalhe->GetPonteiroFilial();
  filtro.cOPIniciada = filtro.cOPConcluida = filtro.cOPSuspensa = filtro.cOPInterrompida = 1;
  hr = servidorOP_.SetFiltro(filtro);
  if (hr < 0) return hr;

  // Read with their reports, each order collected and then given back.
  std::vector<_REG_VARMO_OPPS> ordens;
  hr = LeOrdensFiltro(ordens, 32);
  for (_REG_VARMO_OPPS& op : ordens) {
    if (hr >= 0) hr = Coleta(op);
    LiberaRegistroOP(&op, 0);
  }
  if (hr < 0) return hr;

  // One line per project, process, processor and product, in that order.
  if (!Agrupa()) return kPPErroValorExcedeCampo;

  for (const Resumo& resumo : resumos_) {
    hr = EscreveResumo(resumo);
    if (hr < 0) return hr;
  }
  return hr;
}

int32_t CPPRelatorioResumoIndustrializador::IndustrializadorDaNota(uint32_t ulNota, int32_t* plIndustrializador) {
  const auto lida = clientesNotas_.find(ulNota);
  if (lida != clientesNotas_.end()) {
    *plIndustrializador = lida->second;
    return 0;
  }
  CPPDadosNotaFiscalFT nota;
  const int32_t hr = buffer_.LeNotaFiscalFT(ulNota, &nota);
  if (hr < 0) return hr;
  *plIndustrializador = clientesNotas_[ulNota] = nota.GetPonteiroCliente();
  return hr;
}

int32_t CPPRelatorioResumoIndustrializador::Coleta(const _REG_VARMO_OPPS& op) {
  for (uint16_t p = 0; p < op.usQtdProcessos; ++p) {
    const _REG_VARMO_OP_PROCESSOPS& processo = op.pregProcessos[p];
    for (uint16_t a = 0; a < processo.usQuantidadeApontamentos; ++a) {
      const _REG_VARMO_OP_APONTAMENTO& apontamento = processo.pregApontamentos[a];
      // Only outsourced reports of the period that went out on an invoice.
      if (apontamento.cTipoProducao != 0 ||
          !RelatorioResumoIndustrializador::NoPeriodo(apontamento, usDataInicial_, usDataFinal_) ||
          apontamento.lPonteiroNotaFiscalSaida == 0)
        continue;
      // The processor that the report names, else the invoice's client; a supplier in the filter
      // keeps its own alone.
      int32_t lIndustrializador = apontamento.lPonteiroIndustrializador;
      if (lIndustrializador == 0) {
        const int32_t hr = IndustrializadorDaNota(apontamento.lPonteiroNotaFiscalSaida, &lIndustrializador);
        if (hr < 0) return hr;
      }
      if (lFornecedor_ != 0 && lFornecedor_ != lIndustrializador) continue;
      // What went out, and what each return brought back net of its scrap, as entries of their own
      // that Agrupa sums.
      Resumo remessa{apontamento.lPonteiroProcesso,
                     op.lPonteiroColecao,
                     lIndustrializador,
                     op.regPosicaoProdutoServico,
                     apontamento.vQuantidadeApontada.int64,
                     0,
                     0,
                     op.cTipoProdutoServico};
      resumos_.push_back(remessa);
      for (uint16_t r = 0; r < apontamento.usQtdRetornoIndustExt; ++r) {
        const _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS& retorno = apontamento.pregRetornoIndustrializacao[r];
        Resumo volta = remessa;
        volta.enviada = 0;
        volta.refugo = retorno.vQuantidadeRefugo.int64;
        if (!PPDiferenca(retorno.vQuantidadeRetornada.int64, volta.refugo, volta.retornada))
          return kPPErroValorExcedeCampo;
        resumos_.push_back(volta);
      }
    }
  }
  return 0;
}

bool CPPRelatorioResumoIndustrializador::Agrupa() {
  std::stable_sort(resumos_.begin(), resumos_.end(), [](const Resumo& a, const Resumo& b) {
    return RelatorioResumoIndustrializador::ChaveOrdenacao(a) < RelatorioResumoIndustrializador::ChaveOrdenacao(b);
  });
  std::vector<Resumo> linhas;
  for (const Resumo& resumo : resumos_) {
    if (!linhas.empty() && RelatorioResumoIndustrializador::ChaveOrdenacao(linhas.back()) ==
                               RelatorioResumoIndustrializador::ChaveOrdenacao(resumo)) {
      Resumo& linha = linhas.back();
      if (!PPSoma(linha.enviada, resumo.enviada, linha.enviada) ||
          !PPSoma(linha.retornada, resumo.retornada, linha.retornada) ||
          !PPSoma(linha.refugo, resumo.refugo, linha.refugo))
        return false;
      continue;
    }
    linhas.push_back(resumo);
  }
  resumos_ = std::move(linhas);
  return true;
}

int32_t CPPRelatorioResumoIndustrializador::EscreveResumo(const Resumo& resumo) {
  // A share shown that does not fit ends the report.
  CY percentual{};
  if ((CampoEscolhidoEntre(312, 312) &&
       !RelatorioResumoIndustrializador::PercentualDoEnviado(resumo.retornada, resumo.enviada, percentual)) ||
      (CampoEscolhidoEntre(313, 313) &&
       !RelatorioResumoIndustrializador::PercentualDoEnviado(resumo.refugo, resumo.enviada, percentual)))
    return kPPErroValorExcedeCampo;
  LimpaLinha();
  SetModoSubordinado(false);
  resumo_ = resumo;
  // The project and the process.
  int32_t hr = 0;
  if (resumo.lProjeto != 0) {
    hr = buffer_.LeBufferProjeto(resumo.lProjeto, &projeto_);
    if (hr < 0) return hr;
  }
  hr = buffer_.LeBufferProcesso(resumo.lProcesso, &processo_, 0);
  if (hr < 0) return hr;
  // A line of the process before is a subordinate one, its process left blank; a new project
  // always starts a main line, whatever its first process.
  const std::pair<int32_t, int32_t> processo{resumo.lProjeto, resumo.lProcesso};
  const bool mesmoProcesso = processoAnterior_ == processo;
  if (!mesmoProcesso) industrializadorAnterior_.reset();
  processoAnterior_ = processo;
  if (GetUsaLinhaSub() && mesmoProcesso) {
    processo_.Limpar();
    SetModoSubordinado(true);
  }
  // The processor, left blank likewise when it is the one before.
  hr = buffer_.LeBufferContaContabil(resumo.lIndustrializador, &industrializador_);
  if (hr < 0) return hr;
  const bool mesmoIndustrializador = industrializadorAnterior_ == resumo.lIndustrializador;
  industrializadorAnterior_ = resumo.lIndustrializador;
  if (GetUsaLinhaSub() && mesmoIndustrializador) {
    industrializador_.Limpar();
    SetModoSubordinado(true);
  }
  if (resumo.posicao.lPonteiroProduto != 0) {
    hr = buffer_.LeBufferProdutoServico(resumo.posicao, &produto_, static_cast<char>(resumo.cTipo), 0);
    if (hr < 0) return hr;
  }
  return AdicionaLinhaRelatorio();
}

int32_t CPPRelatorioResumoIndustrializador::AdicionaLinhaRelatorio() {
  if (GetUsaColecao() && !GetModoSubordinado()) {
    if (GetLinhaAberta()) {
      Montagem().FinalizaLinha();
      SetPrimeiraLinha(false);
      SetLinhaAberta(false);
    }
    const bool outroProjeto = projetoTitulo_ != resumo_.lProjeto;
    if (bQuebraPagina_ && projetoTitulo_ && outroProjeto) Montagem().AdicionaLinhaEspecial(1);
    if (outroProjeto) {
      Montagem().AdicionaLinha("Projeto: " + projeto_.GetDescricao());
      Montagem().AdicionaLinhaEspecial(100);
    }
    projetoTitulo_ = resumo_.lProjeto;
  }
  return CPPRelatorio::AdicionaLinhaRelatorio();
}

int32_t CPPRelatorioResumoIndustrializador::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (!EscreveColunaTabela(RelatorioResumoIndustrializador::kColunas, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

int32_t CPPRelatorioResumoIndustrializador::EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) {
  return EscreveCampo(usCodigo, lLinha);
}

void CPPRelatorioResumoIndustrializador::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioResumoIndustrializador::kColunas, usCodigo));
}
