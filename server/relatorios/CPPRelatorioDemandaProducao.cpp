#include "server/relatorios/CPPRelatorioDemandaProducao.h"

#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosFichaTecnica.h"
#include "model/CPPDadosMestre.h"
#include "platform/com/currency.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"

namespace {
namespace RelatorioDemandaProducao {

using Relatorio = CPPRelatorioDemandaProducao;

// The reads of a line that the chosen columns need. Every quantity prints with its product's
// decimals, so it needs the product read as much as the product's code does; the net to produce
// adds the outside demand, so it needs that read as much as column 114.
constexpr uint32_t kLeFilial = 1;
constexpr uint32_t kLeProduto = 2;
constexpr uint32_t kLeProjeto = 4;
constexpr uint32_t kLeEstoque = 8;
constexpr uint32_t kLeDemandaFora = 16;

constexpr int64_t kUm = 10000;  // 1 as a four-decimal money value


// (balance with scrap + outside demand) - (both stock quantities), never below 0, exact: stocks far
// above the demand give 0, however large. False when it passes the field.
bool LiquidoProduzirDe(const Relatorio& r, CY& liquido) {
  PPSomaExata soma;
  soma.Mais(r.GetDemanda().GetSaldoProduzirComQuebra().int64).Mais(r.GetDemandaFora().int64);
  soma.Menos(r.GetEstoque1().int64).Menos(r.GetEstoque2().int64);
  liquido.int64 = 0;
  return soma.Sinal() <= 0 || soma.Resultado(liquido.int64);
}

// A net that does not fit never reaches here: the report ends first.
CString LiquidoProduzir(const Relatorio& r) {
  CY liquido{};
  return LiquidoProduzirDe(r, liquido) ? PPQuantidadeProduto(r, liquido) : CString();
}

// (balance with scrap / balance - 1) x 100, exact at four decimals. False when it passes the field
// (a balance with scrap far above a tiny balance); a balance of 0 gives 0.
bool PercentualQuebraDe(const CPPDadosQtdsNecessarias& demanda, CY& percentual) {
  constexpr int64_t kCem = 100 * kUm;
  percentual.int64 = 0;
  const int64_t saldo = demanda.GetSaldoProduzir().int64;
  if (saldo == 0) return true;
  int64_t razao = 0;
  return PPProdutoQuociente(demanda.GetSaldoProduzirComQuebra().int64, kCem, saldo, 1, razao) &&
         !__builtin_sub_overflow(razao, kCem, &percentual.int64);
}

// A balance of 0 has no percentage: the cell stays empty rather than show a quotient by zero. A
// percentage that does not fit never reaches here: the report ends first.
CString PercentualQuebra(const Relatorio& r) {
  CY percentual{};
  if (r.GetDemanda().GetSaldoProduzir().int64 == 0 || !PercentualQuebraDe(r.GetDemanda(), percentual))
    return CString();
  return QVFormataValorDecimais(percentual, 4);
}

const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 6, kTipoCampoTexto, kLeFilial,
     [](const Relatorio& r) {
       const int32_t codigo = r.GetFilial().GetCodigo();
       return codigo == 0 ? CString() : PPInteiroParaTexto(codigo);
     }},
    {102, 22, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {103, 122, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {104, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {105, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {106, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {107, 16, kTipoCampoQuantidade, kLeProduto,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetDemanda().GetSaldoProduzir()); }},
    {108, 12, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetUnidadeMedida(); }},
    {109, 12, kTipoCampoTexto, kLeProjeto, [](const Relatorio& r) { return r.GetProjeto().GetCodigo(); }},
    {110, 52, kTipoCampoTexto, kLeProjeto, [](const Relatorio& r) { return r.GetProjeto().GetDescricao(); }},
    {111, 16, kTipoCampoQuantidade, kLeEstoque | kLeProduto,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetEstoque1()); }},
    {112, 16, kTipoCampoQuantidade, kLeEstoque | kLeProduto,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetEstoque2()); }},
    {113, 16, kTipoCampoQuantidade, kLeEstoque | kLeDemandaFora | kLeProduto, LiquidoProduzir},
    {114, 16, kTipoCampoQuantidade, kLeDemandaFora | kLeProduto,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetDemandaFora()); }},
    {115, 16, kTipoCampoQuantidade, kLeProduto,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetDemanda().GetSaldoProduzirComQuebra()); }},
    {116, 16, kTipoCampoQuantidade, 0, PercentualQuebra},
};

const PPColunaRelatorio<Relatorio> kColunasItem[] = {
    {201, 12, kTipoCampoChave, 0,
     [](const Relatorio& r) { return QVChaveParaTexto(r.GetItem().GetPonteiroPedidoNecessidade()); }},
    {202, 8, kTipoCampoTexto, 0,
     [](const Relatorio& r) {
       CString texto;
       texto.Format("%i", r.GetItem().GetIdxItemPedido() + 1);
       return texto;
     }},
    {203, 32, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetCliente().GetCodigoUsado(); }},
    {204, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetCliente().GetNome(); }},
    {205, 12, kTipoCampoData, 0,
     [](const Relatorio& r) {
       if (r.GetItem().GetTipoItem() != 3) return CString();
       return PPDataRelatorio(r, r.GetItem().GetDataEntrega());
     }},
    {206, 42, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetMunicipio().GetNome(); }},
    {207, 4, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetMunicipio().GetSiglaEstado(); }},
    {208, 16, kTipoCampoQuantidade, kLeProduto,
     [](const Relatorio& r) {
       return QVFormataValorDecimais(r.GetItem().GetQuantidadeSaldo(), r.GetProdutoItem().GetCasasDecimais());
     }},
    {209, 12, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProdutoItem().GetUnidadeMedida(); }},
    {210, 30, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return PPTextoTipoItemOP(static_cast<uint8_t>(r.GetItem().GetTipoItem())); }},
};

// The demand's need of each input of its sheet (or of the product itself, without one) into the
// accumulator; false when a need or a sum passes the field.
template <class Acumula>
bool AcumulaNecessidades(const _REG_VARMO_FICHA_TECNICAPS& ficha, const _REG_VARMO_QTDS_NECESSARIASPS& demanda,
                         Acumula& acumula) {
  // Without a sheet the product is what has to be made.
  if (ficha.usQuantidadeProcessos == 0 || ficha.pregProcessos == nullptr)
    return acumula(demanda.regPosicaoProduto, demanda.usFilial, demanda.lPonteiroColecao, demanda.vSaldoProduzir,
                   demanda.vSaldoProduzirComQuebra);
  for (uint16_t p = 0; p < ficha.usQuantidadeProcessos; ++p) {
    const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo = ficha.pregProcessos[p];
    for (uint16_t i = 0; processo.pregProdutos && i < processo.usQuantidadeProdutos; ++i) {
      const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& insumo = processo.pregProdutos[i];
      // A need past the four-decimal field ends the report rather than count as 0.
      CY quantidade{};
      CY quantidadeComQuebra{};
      if (!PPMultiplicaFixo({insumo.vQuantidade.int64, 4}, {demanda.vSaldoProduzir.int64, 4}, 4, 4, quantidade.int64) ||
          !PPMultiplicaFixo({insumo.vQtdComQuebra.int64, 4}, {demanda.vSaldoProduzir.int64, 4}, 4, 4,
                            quantidadeComQuebra.int64) ||
          !acumula(insumo.regPosicaoProduto, ficha.usPonteiroFilial, demanda.lPonteiroColecao, quantidade,
                   quantidadeComQuebra))
        return false;
    }
  }
  return true;
}

}  // namespace RelatorioDemandaProducao
}  // namespace

CPPRelatorioDemandaProducao::CPPRelatorioDemandaProducao() = default;
CPPRelatorioDemandaProducao::~CPPRelatorioDemandaProducao() = default;

CY CPPRelatorioDemandaProducao::GetEstoque1() const { return estoque_.vSaldoTipoEstoque2; }
CY CPPRelatorioDemandaProducao::GetEstoque2() const { return estoque_.vQuantidadeReservada; }

CPPRelatorioDemandaProducao::Chave CPPRelatorioDemandaProducao::ChaveDe(const _REG_POSICAO_PRODUTOPS& posicao,
                                                                        uint16_t usFilial, int32_t lProjeto) {
  return {posicao.lPonteiroProduto, posicao.iPonteiroItemGrade1, posicao.iPonteiroItemGrade2,
          posicao.iPonteiroItemGrade3, usFilial, lProjeto};
}

void CPPRelatorioDemandaProducao::LimpaPrincipal() {
  demanda_.Limpar();
  filial_.Limpar();
  produto_.Limpar();
  projeto_.Limpar();
  estoque_ = {};
  demandaFora_ = {};
}

void CPPRelatorioDemandaProducao::LimpaItem() {
  item_.Limpar();
  cliente_.Limpar();
  municipio_.Limpar();
  bTemItem_ = false;
}

int32_t CPPRelatorioDemandaProducao::Monta() {
  // The report writes its own lines; a chosen item column makes the sources' items subordinate
  // lines.
  SetUsaLaco(false);
  const uint32_t leituras =
      Necessidades(RelatorioDemandaProducao::kColunas) | Necessidades(RelatorioDemandaProducao::kColunasItem);
  if (CampoEscolhidoEntre(201, 299)) SetTemLinhaSub(true);
  detalhe_ = static_cast<const CPPDadosDetRelatorioDemanda*>(GetDetalhe());

  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  hr = servidorFichaTecnica_.Inicializa(GetPPInicializa(), 0);
  if (hr < 0) return hr;

  // Products read through the cache; the master settings say whether projects are kept apart.
  produtoServico_.SetUsaBufferProduto(true);
  produtoServico_.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
  CPPDadosMestre mestre;
  hr = buffer_.LeMestre(&mestre);
  if (hr < 0) return hr;

  // The demand that the filter asks for.
  _REG_PP_FILTRO_QTDS_NECESSARIASPS filtro{};
  filtro.regPosicaoProduto = detalhe_->GetPosicaoProduto();
  filtro.lPonteiroCliente = detalhe_->GetPonteiroCliente();
  filtro.lPonteiroColecao = detalhe_->GetPonteiroColecao();
  filtro.usDataEmissaoInicial = detalhe_->GetDataEmissaoInicial();
  filtro.usDataEmissaoFinal = detalhe_->GetDataEmissaoFinal();
  filtro.cLerPedidos = static_cast<uint8_t>(detalhe_->GetPedido());
  filtro.cLerNecessidades = static_cast<uint8_t>(detalhe_->GetNecessidade());
  filtro.cSepararColecoes = static_cast<uint8_t>(mestre.GetUtilizarColecaoProjeto());
  hr = LeDemandas(filtro, demandas_);
  if (hr < 0) return hr;

  // The whole demand, unfiltered, only when a chosen column shows it.
  if (leituras & RelatorioDemandaProducao::kLeDemandaFora) {
    hr = LeDemandas(_REG_PP_FILTRO_QTDS_NECESSARIASPS{}, demandasFora_);
    if (hr < 0) return hr;
    IndexaDemandaFora();
  }

  // A line per demand entry, with the items behind it unless the demand is taken to the inputs.
  const bool bItens = GetTemLinhaSub() && detalhe_->GetBaseNosInsumos() == 0;
  // A net or a scrap percentage shown that does not fit ends the report.
  const bool bLiquido = CampoEscolhidoEntre(113, 113);
  const bool bPercentual = CampoEscolhidoEntre(116, 116);
  for (const _REG_VARMO_QTDS_NECESSARIASPS& demanda : demandas_) {
    LimpaPrincipal();
    LimpaItem();
    produtoItem_.Limpar();
    SetModoSubordinado(false);
    demanda_.CopiarDe(&demanda);
    hr = LeLinha(leituras);
    if (hr < 0) return hr;
    CY liquido{}, percentual{};
    if ((bLiquido && !RelatorioDemandaProducao::LiquidoProduzirDe(*this, liquido)) ||
        (bPercentual && !RelatorioDemandaProducao::PercentualQuebraDe(demanda_, percentual)))
      return kPPErroValorExcedeCampo;
    hr = bItens ? AdicionaItens() : AdicionaLinhaRelatorio();
    if (hr < 0) return hr;
  }
  return hr;
}

int32_t CPPRelatorioDemandaProducao::LeDemandas(const _REG_PP_FILTRO_QTDS_NECESSARIASPS& filtro,
                                                std::vector<_REG_VARMO_QTDS_NECESSARIASPS>& lista) {
  _REG_VARMO_LISTA_QTDS_NECESSARIASPS resposta{};
  const int32_t hr = servidorOP_.BuscaQtdsNecessarias(filtro, &resposta);
  if (hr < 0) return hr;
  if (resposta.pRegQtdsNecessarias)
    lista.assign(resposta.pRegQtdsNecessarias, resposta.pRegQtdsNecessarias + resposta.lQuantidade);
  CoTaskMemFree(resposta.pRegQtdsNecessarias);
  if (detalhe_->GetBaseNosInsumos() == 0) return hr;
  return ExplodeDemandas(lista);
}

int32_t CPPRelatorioDemandaProducao::ExplodeDemandas(std::vector<_REG_VARMO_QTDS_NECESSARIASPS>& lista) {
  // The accumulator keeps only each entry's two sums: the per-process split of the inputs is
  // never printed, and integer sums come out the same in any grouping. A sum past the field ends
  // the report.
  std::vector<_REG_VARMO_QTDS_NECESSARIASPS> acumulado;
  std::map<Chave, size_t> indice;
  const auto acumula = [&](const _REG_POSICAO_PRODUTOPS& posicao, uint16_t usFilial, int32_t lProjeto, CY quantidade,
                           CY quantidadeComQuebra) -> bool {
    const auto [entrada, nova] = indice.try_emplace(ChaveDe(posicao, usFilial, lProjeto), acumulado.size());
    if (nova) {
      _REG_VARMO_QTDS_NECESSARIASPS registro{};
      registro.regPosicaoProduto = posicao;
      registro.usFilial = usFilial;
      registro.lPonteiroColecao = lProjeto;
      acumulado.push_back(registro);
    }
    _REG_VARMO_QTDS_NECESSARIASPS& destino = acumulado[entrada->second];
    return PPSoma(destino.vSaldoProduzir.int64, quantidade.int64, destino.vSaldoProduzir.int64) &&
           PPSoma(destino.vSaldoProduzirComQuebra.int64, quantidadeComQuebra.int64,
                  destino.vSaldoProduzirComQuebra.int64);
  };

  // One open set of the sheets' files for the whole list: opening it for every demand costs more
  // than composing the sheet.
  CPPArquivosFichaTecnica arquivos;
  int32_t hr = arquivos.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
  if (hr < 0) return hr;
  hr = arquivos.SetModo('L');
  if (hr < 0) return hr;

  for (const _REG_VARMO_QTDS_NECESSARIASPS& demanda : lista) {
    _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
    chave.regPosicaoProdutoServico = demanda.regPosicaoProduto;
    chave.lPonteiroColecao = demanda.lPonteiroColecao;
    chave.usPonteiroFilial = demanda.usFilial;
    chave.cUtilizarFormaRecursiva = 1;
    chave.cTipoProdutoServico = 'P';
    _REG_VARMO_FICHA_TECNICAPS ficha{};
    hr = servidorFichaTecnica_.SugerirFichaTecnica(chave, &ficha, &arquivos);
    if (hr < 0) {
      CPPDadosFichaTecnica::LiberaArraysDoServidor(&ficha);
      return hr;
    }
    const bool bCabe = RelatorioDemandaProducao::AcumulaNecessidades(ficha, demanda, acumula);
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&ficha);
    if (!bCabe) return kPPErroValorExcedeCampo;
  }
  lista = std::move(acumulado);
  return 0;
}

void CPPRelatorioDemandaProducao::IndexaDemandaFora() {
  for (const _REG_VARMO_QTDS_NECESSARIASPS& fora : demandasFora_)
    saldoFora_.try_emplace(ChaveDe(fora.regPosicaoProduto, fora.usFilial, 0), fora.vSaldoProduzir);
}

int32_t CPPRelatorioDemandaProducao::LeLinha(uint32_t leituras) {
  int32_t hr = 0;
  if (leituras & RelatorioDemandaProducao::kLeFilial) {
    hr = buffer_.LeBufferFilial(demanda_.GetFilial(), &filial_);
    if (hr < 0) return hr;
  }
  if (leituras & RelatorioDemandaProducao::kLeProduto) {
    hr = produtoServico_.GetInfoProdutoServico(demanda_.GetPosicaoProduto(), produto_, 'P', 1);
    if (hr < 0) return hr;
    produtoItem_ = produto_;
  }
  if ((leituras & RelatorioDemandaProducao::kLeProjeto) && demanda_.GetPonteiroColecao() != 0) {
    hr = buffer_.LeBufferProjeto(demanda_.GetPonteiroColecao(), &projeto_);
    if (hr < 0) return hr;
  }
  if (leituras & RelatorioDemandaProducao::kLeEstoque) {
    hr = LeEstoque();
    if (hr < 0) return hr;
  }
  if (leituras & RelatorioDemandaProducao::kLeDemandaFora) {
    const auto fora = saldoFora_.find(ChaveDe(demanda_.GetPosicaoProduto(), demanda_.GetFilial(), 0));
    if (fora != saldoFora_.end() &&
        !PPDiferenca(fora->second.int64, demanda_.GetSaldoProduzir().int64, demandaFora_.int64))
      return kPPErroValorExcedeCampo;
  }
  return hr;
}

int32_t CPPRelatorioDemandaProducao::LeEstoque() {
  IQVES_Movimento* movimento = GetIMovimento();
  if (movimento == nullptr) return GetHR();
  _REG_ES_CHAVE_SALDOPS chave{};
  chave.regPosicaoProduto = demanda_.GetPosicaoProduto();
  chave.iPonteiroFilial = demanda_.GetFilial();
  const HRESULT hr = movimento->LeSaldoPosicao(chave, &estoque_, 0, 0);
  return hr < 0 ? hr : 0;
}

int32_t CPPRelatorioDemandaProducao::AdicionaItens() {
  _REG_VARMO_KEY_ITEM_PEDIDO_OPPS chave{};
  chave.regPosicaoProdutoServico = demanda_.GetPosicaoProduto();
  chave.usPonteiroFilial = demanda_.GetFilial();
  chave.cTipoProdutoServico = 'P';
  REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS resposta{};
  int32_t hr = servidorOP_.BuscaListaDadoPedido(chave, &resposta);
  if (hr < 0) return hr;
  std::vector<_REG_VARMO_OP_ITEMPS> itens;
  if (resposta.pRegDadoItemPedidoOP)
    itens.assign(resposta.pRegDadoItemPedidoOP, resposta.pRegDadoItemPedidoOP + resposta.lQuantidade);
  CoTaskMemFree(resposta.pRegDadoItemPedidoOP);

  for (size_t j = 0; j < itens.size(); ++j) {
    if (j > 0 && GetUsaLinhaSub()) {
      LimpaPrincipal();
      SetModoSubordinado(true);
    }
    LimpaItem();
    item_.CopiarDe(&itens[j]);
    bTemItem_ = true;
    if (item_.GetPonteiroCliente() > 0) {
      hr = buffer_.LeBufferContaContabil(item_.GetPonteiroCliente(), &cliente_);
      if (hr < 0) return hr;
      hr = buffer_.LeBufferMunicipio(item_.GetPonteiroMunicipio(), &municipio_);
      if (hr < 0) return hr;
    }
    hr = AdicionaLinhaRelatorio();
    if (hr < 0) return hr;
  }
  return hr;
}

int32_t CPPRelatorioDemandaProducao::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (!EscreveColunaTabela(RelatorioDemandaProducao::kColunas, usCodigo, *this)) AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

int32_t CPPRelatorioDemandaProducao::EscreveCampoExtra(uint16_t usCodigo, int32_t) {
  if (!EscreveColunaTabela(RelatorioDemandaProducao::kColunasItem, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// A line without an order item (an exploded input) leaves the item's cells empty, at their widths.
void CPPRelatorioDemandaProducao::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  if (usCodigo > 200) {
    AdicionaCelula(usCodigo, bTemItem_ ? texto : CString(), iLargura,
                   TipoColunaTabela(RelatorioDemandaProducao::kColunasItem, usCodigo));
    return;
  }
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioDemandaProducao::kColunas, usCodigo));
}
