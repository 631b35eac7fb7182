#include "server/relatorios/CPPRelatorioCustoProjeto.h"

#include <cstring>

#include "access/PPLiberaRegistro.h"
#include "foundation/CQVCurrencyExAproximado.h"  // sums and doubles still to be made exact
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/com/taskmem.h"
#include "server/relatorios/PPColunasOP.h"

namespace {
namespace RelatorioCustoProjeto {

using Relatorio = CPPRelatorioCustoProjeto;

// The read kind of a project's orders: items, and processes with their reports, movements and
// returns.
constexpr uint16_t kLeituraOrdens = 4616;

CString Centavos(const CQVCurrencyEx& valor) { return QVFormataValorDecimais(valor.GetCY(), 2); }

const auto& kColunasProduto = kColunasProdutoDetalhe<Relatorio, &Relatorio::GetProduto>;
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProjeto().GetCodigo(); }},
    {102, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProjeto().GetDescricao(); }},
    {207, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetConsumida()); }},
    {208, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetCustosDireto()); }},
    {209, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetCustosIndireto()); }},
    {210, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetValorProducao()); }},
    {211, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetProduzida()); }},
    {212, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetCustoTotal()); }},
};

CY Soma(CY a, CY b) {
  a.int64 += b.int64;
  return a;
}

}  // namespace RelatorioCustoProjeto
}  // namespace

// ---- Totals ------------------------------------------------------------------------------------

uint32_t PPTotaisProduto::Balde(const _REG_POSICAO_PRODUTOPS& posicao, char cTipo) {
  uint32_t h = posicao.lPonteiroProduto << 8 | (posicao.iPonteiroItemGrade1 & 0x1FFu);
  h = h << 4 | (posicao.iPonteiroItemGrade2 & 0xFu);
  h = h << 3 | (posicao.iPonteiroItemGrade3 & 0x7u);
  h = h << 1 | (cTipo != 'P' ? 1u : 0u);
  return h % kBaldes;
}

uint32_t PPChaveGrupo<PPChaveTotaisProduto>::Cadeia(const PPChaveTotaisProduto& chave) {
  return PPTotaisProduto::Balde(chave.regPosicao, chave.cTipo);
}

size_t PPChaveGrupo<PPChaveTotaisProduto>::Indice(const PPChaveTotaisProduto& chave) {
  size_t hash = PPMisturaHash(0, chave.regPosicao.lPonteiroProduto);
  hash = PPMisturaHash(hash, chave.regPosicao.iPonteiroItemGrade1);
  hash = PPMisturaHash(hash, chave.regPosicao.iPonteiroItemGrade2);
  hash = PPMisturaHash(hash, chave.regPosicao.iPonteiroItemGrade3);
  return PPMisturaHash(hash, static_cast<uint8_t>(chave.cTipo));
}

bool PPChaveGrupo<PPChaveTotaisProduto>::Igual(const PPChaveTotaisProduto& a, const PPChaveTotaisProduto& b) {
  return a.cTipo == b.cTipo && std::memcmp(&a.regPosicao, &b.regPosicao, sizeof a.regPosicao) == 0;
}

PPTotaisProduto::Entrada* PPTotaisProduto::Procura(const _REG_POSICAO_PRODUTOPS& posicao, char cTipo) {
  return grupos_.Procura({posicao, cTipo});
}

PPTotaisProduto::Entrada& PPTotaisProduto::Entra(const _REG_POSICAO_PRODUTOPS& posicao, char cTipo) {
  Entrada nova{};
  nova.regPosicao = posicao;
  nova.cTipo = cTipo;
  return grupos_.Entra({posicao, cTipo}, nova);
}

std::vector<PPTotaisProduto::Entrada*> PPTotaisProduto::EmOrdemDosBaldes() {
  std::vector<Entrada*> entradas;
  entradas.reserve(grupos_.GetCount());
  grupos_.ParaCada([&](const PPChaveTotaisProduto&, Entrada& entrada) {
    entradas.push_back(&entrada);
    return 0;
  });
  return entradas;
}

// ---- Report ------------------------------------------------------------------------------------

CPPRelatorioCustoProjeto::CPPRelatorioCustoProjeto() = default;
CPPRelatorioCustoProjeto::~CPPRelatorioCustoProjeto() = default;

void CPPRelatorioCustoProjeto::LimpaProduto() {
  produto_.Limpar();
  consumida_ = CQVCurrencyEx();
  produzida_ = CQVCurrencyEx();
  custosDireto_ = CQVCurrencyEx();
  custosIndireto_ = CQVCurrencyEx();
  valorProducao_ = CQVCurrencyEx();
  custoTotal_ = CQVCurrencyEx();
}

int32_t CPPRelatorioCustoProjeto::Monta() {
  // The report writes its own lines; a chosen product column makes the products subordinate lines.
  SetUsaLaco(false);
  SetTemLinhaSub(CampoEscolhidoEntre(201, 0xFFFF));
  calculo_.Inicializa(&buffer_);
  // The projects: the one asked for, or every one that the project server lists.
  int32_t hr = servidorColecao_.Inicializa(GetPPInicializa(), 0);
  if (hr < 0) return hr;
  std::vector<_REG_PP_COLECAOPS> projetos;
  hr = LeProjetos(&projetos);
  if (hr < 0) return hr;
  // Each project's orders, one project after the other.
  hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  for (const _REG_PP_COLECAOPS& projeto : projetos) {
    hr = RelataProjeto(projeto);
    if (hr < 0) return hr;
  }
  return hr;
}

int32_t CPPRelatorioCustoProjeto::LeProjetos(std::vector<_REG_PP_COLECAOPS>* projetos) {
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioCustoProjeto*>(GetDetalhe());
  if (detalhe->GetPonteiroColecao() != 0) {
    projetos->resize(1);
    return servidorColecao_.Le(detalhe->GetPonteiroColecao(), projetos->data());
  }
  return LeListados<_REG_VARMO_PONTEIROSPS>(
      [&](_REG_VARMO_PONTEIROSPS* ponteiros) { return servidorColecao_.BuscaPonteiros(ponteiros); },
      [&](int32_t lQtd, int32_t* plPonteiros, _REG_PP_COLECAOPS* lidos) {
        return servidorColecao_.LePonteiros(lQtd, plPonteiros, lidos);
      },
      *projetos);
}

int32_t CPPRelatorioCustoProjeto::RelataProjeto(const _REG_PP_COLECAOPS& projeto) {
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroColecao = projeto.lPosicao;
  filtro.cOPIniciada = 1;
  filtro.cOPConcluida = 1;
  filtro.cOPSuspensa = 1;
  filtro.cOPInterrompida = 1;
  std::vector<_REG_VARMO_OPPS> registros;
  int32_t hr = LeOrdensFiltro(filtro, RelatorioCustoProjeto::kLeituraOrdens, registros);
  if (hr < 0 || registros.empty()) return hr;
  std::vector<CPPDadosOP> ordens(registros.size());
  for (size_t i = 0; i < registros.size(); ++i) {
    ordens[i].CopiarDe(&registros[i]);
    LiberaRegistroOP(&registros[i], 0);
  }

  // Lines 1.
  LimpaProduto();
  SetModoSubordinado(false);
  projeto_.CopiarDe(&projeto);
  // Lines 2.
  totais_.Limpa();
  for (CPPDadosOP& op : ordens) {
    hr = SomaOrdem(op);
    if (hr < 0) return hr;
  }
  // Lines 3. - 4.
  return AdicionaLinhasProjeto(ordens);
}

int32_t CPPRelatorioCustoProjeto::SomaOrdem(CPPDadosOP& op) {
  if (op.GetTipoProdutoServico() == 'S') {
    _REG_PP_CUSTO_OPPS custo{};
    const int32_t hr = calculo_.CalcularCustoRealizado(&op, &custo);
    if (hr < 0) return hr;
    PPTotaisProduto::Entrada& entrada = totais_.Entra(op.GetPosicaoProdutoServico(), 'S');
    entrada.vCustosDireto =
        RelatorioCustoProjeto::Soma(entrada.vCustosDireto, PPCustoEmCentavos(custo.v8CustoDireto).GetCY());
    entrada.vCustosIndireto =
        RelatorioCustoProjeto::Soma(entrada.vCustosIndireto, PPCustoEmCentavos(custo.v8CustoIndireto).GetCY());
  }
  for (int p = 0; p < op.GetQuantidadeProcesso(); ++p) {
    CPPDadosOPProcesso& processo = op.GetRefProcesso(p);
    for (int a = 0; a < processo.GetQuantidadeApontamento(); ++a) {
      CPPDadosOPProcessoApontamento& apontamento = processo.GetRefApontamento(a);
      for (int m = 0; m < apontamento.GetQuantidadeMovimento(); ++m) SomaMovimento(totais_, apontamento.GetRefMovimento(m));
      for (int m = 0; m < apontamento.GetQuantidadeMvtoEntrada(); ++m)
        SomaMovimento(totais_, apontamento.GetRefMvtoEntrada(m));
      if (apontamento.GetPossuiRefugo()) {
        CPPDadosOPMovimento refugo = apontamento.GetMovimentoRefugo();
        SomaMovimento(totais_, refugo);
      }
      for (int r = 0; r < apontamento.GetQuantidadeRetornoIndustrializacao(); ++r) {
        CPPDadosRetornoIndustrializacaoExterna& retorno = apontamento.GetRefRetornoIndustrializacao(r);
        for (int m = 0; m < retorno.GetQuantidadeMovimento(); ++m) SomaMovimento(totais_, retorno.GetRefMovimento(m));
        if (retorno.GetPossuiRefugo()) {
          CPPDadosOPMovimento refugo = retorno.GetMovimentoRefugo();
          SomaMovimento(totais_, refugo);
        }
      }
    }
  }
  return 0;
}

void CPPRelatorioCustoProjeto::SomaMovimento(PPTotaisProduto& totais, CPPDadosOPMovimento& movimento) {
  PPTotaisProduto::Entrada& entrada = totais.Entra(movimento.GetregPosicaoProduto(), 'P');
  if (movimento.GetTipoMovimento() == kMovimentoConsumo) {
    entrada.vConsumida = RelatorioCustoProjeto::Soma(entrada.vConsumida, movimento.GetQuantidade());
    entrada.vCustosDireto = RelatorioCustoProjeto::Soma(entrada.vCustosDireto, movimento.GetValorTotalCustosDireto());
    entrada.vCustosIndireto =
        RelatorioCustoProjeto::Soma(entrada.vCustosIndireto, movimento.GetValorTotalCustosIndireto());
    entrada.vSaldo.int64 -= movimento.GetValorTotalInsumos().int64;
  } else if (movimento.GetTipoMovimento() == kMovimentoProducao) {
    entrada.vProduzida = RelatorioCustoProjeto::Soma(entrada.vProduzida, movimento.GetQuantidade());
    CY& destino = movimento.GetTipoProducao() == 0 ? entrada.vValorProducao : entrada.vSaldo;
    destino = RelatorioCustoProjeto::Soma(destino, movimento.GetValorTotal());
  }
}

int32_t CPPRelatorioCustoProjeto::AdicionaLinhasProjeto(const std::vector<CPPDadosOP>& ordens) {
  // The orders' own products first, in the orders' order; then the rest as the buckets hold them.
  std::vector<PPTotaisProduto::Entrada*> linhas;
  for (const CPPDadosOP& op : ordens) {
    PPTotaisProduto::Entrada* entrada =
        totais_.Procura(op.GetPosicaoProdutoServico(), static_cast<char>(op.GetTipoProdutoServico()));
    if (!entrada || entrada->bImpresso) continue;
    entrada->bImpresso = true;
    linhas.push_back(entrada);
  }
  for (PPTotaisProduto::Entrada* entrada : totais_.EmOrdemDosBaldes()) {
    if (entrada->bImpresso) continue;
    entrada->bImpresso = true;
    linhas.push_back(entrada);
  }
  for (size_t i = 0; i < linhas.size(); ++i) {
    const int32_t hr = AdicionaLinhaProduto(*linhas[i], i == 0);
    if (hr < 0) return hr;
  }
  return 0;
}

int32_t CPPRelatorioCustoProjeto::AdicionaLinhaProduto(PPTotaisProduto::Entrada& entrada, bool primeira) {
  if (GetUsaLinhaSub() && !primeira) {
    projeto_.Limpar();
    SetModoSubordinado(true);
  }
  LimpaProduto();
  const int32_t hr = buffer_.LeBufferProdutoServico(entrada.regPosicao, &produto_, entrada.cTipo, 0);
  if (hr < 0) return hr;
  consumida_ = entrada.vConsumida;
  produzida_ = entrada.vProduzida;
  custosDireto_ = entrada.vCustosDireto;
  custosIndireto_ = entrada.vCustosIndireto;
  valorProducao_ = entrada.vValorProducao;
  if (entrada.vConsumida.int64 < entrada.vProduzida.int64) valorProducao_ += entrada.vSaldo;
  custoTotal_ = custosDireto_;
  custoTotal_ += custosIndireto_.GetCY();
  custoTotal_ += valorProducao_.GetCY();
  return AdicionaLinhaRelatorio();
}

int32_t CPPRelatorioCustoProjeto::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (!EscreveColunaTabela(RelatorioCustoProjeto::kColunas, usCodigo, *this) &&
      !EscreveColunaTabela(RelatorioCustoProjeto::kColunasProduto, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

int32_t CPPRelatorioCustoProjeto::EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) {
  return EscreveCampo(usCodigo, lLinha);
}

void CPPRelatorioCustoProjeto::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  const uint8_t cTipo = usCodigo >= 201 && usCodigo <= 206
                            ? TipoColunaTabela(RelatorioCustoProjeto::kColunasProduto, usCodigo)
                            : TipoColunaTabela(RelatorioCustoProjeto::kColunas, usCodigo);
  AdicionaCelula(usCodigo, texto, iLargura, cTipo);
}
