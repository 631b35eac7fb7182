#include "rules/importacao/CPPImportacaoFichaTecnica.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "foundation/CQVCurrencyEx.h"
#include "foundation/QVAritmetica.h"
#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosLocalES.h"
#include "model/CPPDadosProcesso.h"
#include "model/CPPDadosProduto.h"
#include "model/CPPDadosUnMedida.h"

namespace {

constexpr char kProduto = 'P';

constexpr int64_t kMinutosPorHora = 60;

// The largest break percentage that 16 bits with two implied decimals hold, in hundredths.
constexpr uint32_t kMaiorPercentualQuebra = 65535;

// A number's text as the import library accepts it (an optional sign, digits, and the layout's
// decimal separator with more digits) in hundredths, the digits below them cut off; false when its
// value lies outside 0..655,35, however many digits it has. From the text's own digits: a double
// keeps some 16 of them and rounds the rest, so 12,339999999 would give 12,34 and 99,999999999 a
// break of 100 %.
bool CentesimosDoTexto(std::string_view texto, uint16_t& centesimos) {
  const bool negativo = !texto.empty() && texto.front() == '-';
  if (!texto.empty() && (negativo || texto.front() == '+')) texto.remove_prefix(1);
  const size_t separador = std::min(texto.find_first_not_of("0123456789"), texto.size());
  uint32_t valor = 0;
  for (char digito : texto.substr(0, separador)) {
    valor = valor * 10 + static_cast<uint32_t>(digito - '0');
    if (valor > kMaiorPercentualQuebra / 100) return false;
  }
  // The first two decimals (0 where the text has none), and whether a digit below them is not 0.
  const std::string_view decimais = texto.substr(std::min(separador + 1, texto.size()));
  for (size_t i = 0; i < 2; ++i) {
    const char digito = i < decimais.size() ? decimais[i] : '0';
    valor = valor * 10 + static_cast<uint32_t>(digito - '0');
  }
  const bool abaixo = decimais.size() > 2 && decimais.find_first_not_of('0', 2) != std::string_view::npos;
  if (valor > kMaiorPercentualQuebra || (valor == kMaiorPercentualQuebra && abaixo) ||
      (negativo && (valor != 0 || abaixo)))
    return false;
  centesimos = static_cast<uint16_t>(valor);
  return true;
}

}  // namespace

CPPImportacaoFichaTecnica::CPPImportacaoFichaTecnica()
    : PPImportacaoRegistros("Importação de Fichas Técnicas", "FTP") {}

CPPImportacaoFichaTecnica::~CPPImportacaoFichaTecnica() = default;

void CPPImportacaoFichaTecnica::TrataLinha() {
  switch (GetTipoLinha(GetLinhaAtual(), false)) {
    case kLetraCabecalho:
      AbreRegistro();
      TrataLinhaCabecalho();
      break;
    case kLetraProcesso:
      TrataLinhaProcesso();
      break;
    case kLetraInsumo:
      TrataLinhaInsumo();
      break;
    case kLetraTolerancia:
      TrataLinhaTolerancia();
      break;
    default:
      break;
  }
}

std::string CPPImportacaoFichaTecnica::ChaveRegistro(const CPPDadosFichaTecnica& ficha) const {
  const _REG_VARMO_KEY_FICHA_TECNICAPS chave = ChaveDaFicha(ficha);
  return std::string(reinterpret_cast<const char*>(&chave), sizeof chave);
}

int32_t CPPImportacaoFichaTecnica::Grava(_REG_VARMO_FICHA_TECNICAPS& registro) {
  IQVPP_FichaTecnica* fichas = GetIFichaTecnica();
  if (!fichas) return GetHR() < 0 ? GetHR() : E_FAIL;
  int32_t ponteiro = 0;
  return fichas->Grava(0, registro, &ponteiro);
}

void CPPImportacaoFichaTecnica::ConfereConsulta(WORD campo, int32_t resultado, bool encontrado) {
  if (resultado != 0 || !encontrado) RegistraErroCampo(campo);
}

_REG_POSICAO_PRODUTOPS CPPImportacaoFichaTecnica::LePosicaoProduto(WORD campo1, const CPPDadosProduto& produto) {
  const uint16_t grades[3] = {produto.GetPonteiroGrade1(), produto.GetPonteiroGrade2(), produto.GetPonteiroGrade3()};
  uint16_t itens[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const WORD campo = static_cast<WORD>(campo1 + k);
    CString codigo;
    if (!LeCampo(campo, codigo) || codigo.IsEmpty()) continue;
    CPPDadosGradeProduto item;
    const int32_t resultado = ExisteItemGrade(grades[k], codigo, &item);
    ConfereConsulta(campo, resultado, item.GetPosicao() != 0);
    itens[k] = item.GetPosicao();
  }
  return {static_cast<uint32_t>(produto.GetPonteiroProduto()), itens[0], itens[1], itens[2]};
}

bool CPPImportacaoFichaTecnica::LePercentualQuebra(WORD campo, uint16_t& percentual) {
  // The library says whether the text is a number of the layout; the text gives its digits.
  double numero = 0;
  CString texto;
  if (!LeCampo(campo, numero, 0) || !LeCampo(campo, texto)) return false;
  // Kept in 16 bits: a value past them would wrap into another percentage.
  if (!CentesimosDoTexto(texto.str(), percentual)) {
    RegistraValorInvalido(campo);
    percentual = 0;
  }
  return true;
}

void CPPImportacaoFichaTecnica::TrataLinhaCabecalho() {
  CPPDadosFichaTecnica& ficha = registroAtual;
  CString texto;
  if (LeCampo(kCampoTipo, texto)) ficha.SetTipoProdutoServico(ConverteProdutoServico(texto, kCampoTipo));
  const bool produto = ficha.GetTipoProdutoServico() == kProduto;

  CPPDadosProduto dadosProduto;
  CPPDadosServico dadosServico;
  if (LeCampo(kCampoCodigo, texto)) {
    const int32_t resultado =
        produto ? ExisteProduto(texto, &dadosProduto, 0) : ExisteServico(texto, &dadosServico, 0);
    ConfereConsulta(kCampoCodigo, resultado,
                    produto ? dadosProduto.GetPonteiroProduto() != 0 : dadosServico.GetPosicao() != 0);
  }
  const _REG_POSICAO_PRODUTOPS posicaoProduto = LePosicaoProduto(kCampoItemGrade1, dadosProduto);
  CPPDadosColecao colecao;
  if (LeCampo(kCampoColecao, texto) && !texto.IsEmpty()) {
    const int32_t resultado = ExisteColecao(texto, &colecao);
    ConfereConsulta(kCampoColecao, resultado, colecao.GetPosicao() != 0);
  }
  CPPDadosFluxo fluxo;
  if (LeCampo(kCampoFluxo, texto)) {
    const int32_t resultado = ExisteFluxo(texto, &fluxo);
    ConfereConsulta(kCampoFluxo, resultado, fluxo.GetPosicao() != 0);
  }
  CPPDadosFilial filial;
  if (LeCampo(kCampoFilial, texto)) {
    const int32_t resultado = ExisteFilial(texto, &filial);
    ConfereConsulta(kCampoFilial, resultado, filial.GetPosicao() != 0);
  }
  if (LeCampo(kCampoDataGravacao, texto) && !texto.IsEmpty())
    ficha.SetDataGravacao(ConverteData(texto, kCampoDataGravacao));
  if (LeCampo(kCampoAtivo, texto)) ficha.SetAtivo(ConverteAtivoInativo(texto, kCampoAtivo));

  // Whatever was read: an object whose field was absent or not found is clear and gives 0.
  if (produto) {
    ficha.SetPosicaoProdutoServico(posicaoProduto);
    ficha.SetQuantidadeCasasDecimaisEstoque(static_cast<char>(dadosProduto.GetQuantidadeCasasDecimaisEstoque()));
  } else {
    ficha.SetPosicaoProdutoServico({dadosServico.GetPosicao(), 0, 0, 0});
    ficha.SetQuantidadeCasasDecimaisEstoque(static_cast<char>(dadosServico.GetQuantidadeCasasDecimais()));
  }
  ficha.SetPonteiroColecao(colecao.GetPosicao());
  ficha.SetPonteiroFluxoProcesso(fluxo.GetPosicao());
  ficha.SetPonteiroFilial(static_cast<uint16_t>(filial.GetPosicao()));
  SetSemRegistro(false);
}

void CPPImportacaoFichaTecnica::TrataLinhaProcesso() {
  // A sheet begun by a 'P' line (no 'G' before it) gets its first line here.
  ContinuaRegistro();
  CPPDadosFichaTecnicaProcesso processo;
  CString texto;
  CPPDadosProcesso dadosProcesso;
  if (LeCampo(kCampoProcesso, texto)) {
    const int32_t resultado = ExisteProcesso(texto, &dadosProcesso);
    ConfereConsulta(kCampoProcesso, resultado, dadosProcesso.GetPosicao() != 0);
  }
  if (LeCampo(kCampoDetalhe, texto)) processo.SetDetalhe(texto);
  CQVCurrencyEx8 valor8;
  if (LeCampo(kCampoCustoProcesso, valor8)) processo.Setv8CustoProcesso(valor8.GetCY());
  if (LeCampo(kCampoCustoTerceirizacao, valor8)) processo.Setv8CustoProcessoTerceirizacao(valor8.GetCY());
  CY capacidade{};
  if (LeCampo(kCampoCapacidade, capacidade, 4)) {
    processo.SetCapacidadeProdutiva(capacidade);
    // Minutes per unit from units per hour, exact to eight decimals (rounded half away from zero):
    // 60 x 10^4 / k in counts of 10^-8; no capacity, no standard time. 60 over a capacity of 0,0001
    // still fits the field.
    CY tempo{};
    if (capacidade.int64 != 0)
      static_cast<void>(PPProdutoQuociente(kMinutosPorHora, 1000000000000, capacidade.int64, 1, tempo.int64));
    processo.Setv8TempoPadraoMinPorUnidade(tempo);
  }
  uint16_t percentual = 0;
  if (LePercentualQuebra(kCampoQuebraProcesso, percentual)) processo.SetPercentualQuebra(percentual);
  if (LeCampo(kCampoPesoBruto, texto))
    processo.SetApontarPesoBruto(static_cast<char>(ConverteSimNao(texto, kCampoPesoBruto)));

  processo.SetPonteiroProcesso(dadosProcesso.GetPosicao());
  registroAtual.AdicionaProcesso(processo);
  SetSemRegistro(false);
}

void CPPImportacaoFichaTecnica::TrataLinhaInsumo() {
  const int processos = registroAtual.GetQuantidadeProcesso();
  if (processos == 0) {
    RegistraErroMensagem(GetLinhaAtual(), kMsgInsumoSemProcesso);
    return;
  }
  ContinuaRegistro();
  CPPDadosFichaTecnicaProduto insumo;
  CString texto;
  CPPDadosProduto produto;
  CPPDadosUnMedida unidade;
  bool unidadeLida = false;
  if (LeCampo(kCampoInsumo, texto)) {
    const int32_t resultado = ExisteProduto(texto, &produto, 0);
    ConfereConsulta(kCampoInsumo, resultado, produto.GetPonteiroProduto() != 0);
    // The unit of a product not found is not looked for: its field already says what is wrong.
    if (resultado == 0 && produto.GetPonteiroProduto() != 0) {
      unidadeLida = LeUnidadeMedida(produto.GetPonteiroUnidadeMedidaEstoque(), &unidade) == 0;
      if (!unidadeLida) RegistraErroMensagem(GetLinhaAtual(), kMsgUnidadeInsumo);
    }
  }
  const _REG_POSICAO_PRODUTOPS posicao = LePosicaoProduto(kCampoInsumoItemGrade1, produto);
  // Quantities carry twice the unit's decimals (the library keeps at most 4).
  const WORD decimais = unidadeLida ? static_cast<WORD>(2 * unidade.GetCasasDecimais()) : 0;
  CY quantidade{};
  if (LeCampo(kCampoQuantidade, quantidade, decimais)) insumo.SetQuantidade(quantidade);
  uint16_t percentual = 0;
  if (LePercentualQuebra(kCampoQuebraInsumo, percentual)) insumo.SetPercentualQuebra(percentual);
  CQVCurrencyEx8 valor8;
  if (LeCampo(kCampoValorUnitario, valor8)) insumo.SetValorUnitario(valor8.GetCY());
  CPPDadosLocalES local;
  if (LeCampo(kCampoLocal, texto)) {
    const int32_t resultado = ExisteLocalES(texto, registroAtual.GetPonteiroFilial(), &local);
    ConfereConsulta(kCampoLocal, resultado, local.GetPosicao() != 0);
  }
  if (LeCampo(kCampoPermiteAlterar, texto))
    insumo.SetPermiteAlterar(static_cast<char>(ConverteSimNao(texto, kCampoPermiteAlterar)));

  insumo.SetPosicaoProduto(posicao);
  insumo.SetPonteiroLocalEstocagem(static_cast<uint16_t>(local.GetPosicao()));
  registroAtual.GetRefProcesso(processos - 1).AdicionaProduto(insumo);
  SetSemRegistro(false);
}

void CPPImportacaoFichaTecnica::TrataLinhaTolerancia() {
  const int processos = registroAtual.GetQuantidadeProcesso();
  if (processos == 0) {
    RegistraErroMensagem(GetLinhaAtual(), kMsgToleranciaSemProcesso);
    return;
  }
  ContinuaRegistro();
  CPPDadosFichaTecnicaTolerancia tolerancia;
  CString texto;
  if (LeCampo(kCampoDescricaoTolerancia, texto)) tolerancia.SetDescricao(texto);
  CY quantidade{};
  if (LeCampo(kCampoQtdMinima, quantidade, 4)) tolerancia.SetQtdMinima(quantidade);
  if (LeCampo(kCampoQtdMaxima, quantidade, 4)) tolerancia.SetQtdMaxima(quantidade);
  registroAtual.GetRefProcesso(processos - 1).AdicionaTolerancia(tolerancia);
  SetSemRegistro(false);
}
