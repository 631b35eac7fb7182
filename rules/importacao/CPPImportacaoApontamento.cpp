#include "rules/importacao/CPPImportacaoApontamento.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/CQVCurrencyEx.h"
#include "foundation/QVChave.h"
#include "model/CPPDadosCategoria.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosLocalES.h"
#include "model/CPPDadosOperacaoProducao.h"
#include "model/CPPDadosProcesso.h"
#include "model/CPPDadosProduto.h"
#include "model/CPPDadosRecurso.h"
#include "model/CPPDadosUnMedida.h"
#include "platform/win32/codepage.h"
#include "rules/PPQuantidade.h"

namespace {
namespace ImportacaoApontamento {

constexpr uint8_t kTipoApontamentoImportado = 5;
// What the reads of the header and of the lines ask of the classes: the order's header only (its
// product is all the importer needs), a process with its resources, a resource whole.
constexpr uint16_t kLeituraCabecalhoOP = 0;
constexpr uint8_t kLeituraProcesso = 2;
constexpr uint8_t kLeituraRecurso = 255;

constexpr char kProducaoExterna = 0;  // "E"
constexpr char kProducaoInterna = 1;  // "I", and what any other text becomes (also "e" and "i")

// The last minute of a day; ConverteHora marks a bad time as 0xFFFF.
constexpr WORD kUltimoMinutoDia = 1439;

// Refusals of GravaApontamento that have a message of their own, by the HRESULT's low 16 bits.
constexpr WORD kRecusaSituacaoOP = 1592;        // the order or process is not open
constexpr WORD kRecusaSaldoApontamento = 1596;  // more than the balance allows
constexpr WORD kRecusaProcessoAnterior = 1604;  // more than the previous process made

}  // namespace ImportacaoApontamento
}  // namespace

CPPImportacaoApontamento::CPPImportacaoApontamento() = default;

CPPImportacaoApontamento::~CPPImportacaoApontamento() = default;

void CPPImportacaoApontamento::InicializaImportacao(CString empresa, WORD usuario, long sessao) {
  CPPTrataDadosApontamento::Inicializa(empresa, usuario, static_cast<int32_t>(sessao));
}

void CPPImportacaoApontamento::OnInicializa() {
  CPPTrataDadosApontamento::OnInicializa();
  SetTitulo(CString(AnsiFromUtf8("Importação de Apontamentos")));
  SetFuncao(CString("APP"));
  apontamentoAtual.Limpar();
  SetAcumularMsgErros(true);
  CPPImportacaoV3::Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
}

void CPPImportacaoApontamento::TrataLinha() {
  switch (GetTipoLinha(GetLinhaAtual(), false)) {
    case kLetraApontamento:
      TrataLinhaApontamento();
      // After the pending report was closed, so that its messages went to its own first line.
      NovoRegistro();
      break;
    case kLetraRecurso:
      ContinuaRegistro();
      TrataLinhaRecurso();
      break;
    case kLetraMovimento:
      ContinuaRegistro();
      TrataLinhaMovimento();
      break;
    default:
      break;
  }
}

void CPPImportacaoApontamento::IniciaRegistro() {
  apontamentoAtual.Limpar();
  bDescartaApontamento = false;
  bOPIlegivel = false;
  SetSemRegistro(true);
}

void CPPImportacaoApontamento::FinalizaRegistro() {
  if (GetSemRegistro()) return;
  const int linha = GetLinhaInicioRegistro();

  // What drops the report was logged at its line: the report is not checked (the rule would judge
  // a date clamped by its converter, or quantities read without their decimals) nor saved, and its
  // lines stay for the user to correct.
  if (bDescartaApontamento) {
    IniciaRegistro();
    return;
  }

  PPMensagemErro erro{};
  if (!TrataGravacao(&apontamentoAtual, erro)) {
    RegistraRecusa(erro);
    IniciaRegistro();
    return;
  }
  // The order could not be read (logged at the header): the rule may find it now, but the
  // quantities were read without its product's decimals.
  if (bOPIlegivel) {
    IniciaRegistro();
    return;
  }

  _REG_VARMO_OP_APONTAMENTO registro;
  std::memset(static_cast<void*>(&registro), 0, sizeof registro);
  int32_t resultado = E_FAIL;
  bool bMarcado = false;
  try {
    // Marked before the save, and taken back when it fails: nothing that can fail follows a save,
    // so a saved report is always marked in the log's copy.
    RegistroGravado();
    bMarcado = true;
    apontamentoAtual.CopiarPara(&registro);
    IQVPP_OP* ordens = GetIOP();
    uint32_t chave = 0;
    resultado = ordens ? ordens->GravaApontamento(registro, &chave) : (GetHR() < 0 ? GetHR() : E_FAIL);
  } catch (const std::bad_alloc&) {
    resultado = E_OUTOFMEMORY;
  }
  // Whatever happened: the arrays are CopiarPara's (also those it made before an allocation failed).
  CPPDadosOPProcessoApontamento::LiberaArraysDeCopiarPara(&registro);
  if (resultado < 0) {
    if (bMarcado) lstRegistrosGravados.RemoveAt(lstRegistrosGravados.GetSize() - 1);
    RegistraErroMensagem(linha, MensagemRecusaGravacao(resultado));
  }
  IniciaRegistro();
}

void CPPImportacaoApontamento::RegistraRecusa(const PPMensagemErro& erro) {
  const int linha = GetLinhaInicioRegistro();
  if (erro.lCodigo == 0)
    RegistraFalhaServidor(linha, erro.hr);
  else
    RegistraErroMensagem(linha, static_cast<WORD>(erro.lCodigo));
}

WORD CPPImportacaoApontamento::MensagemRecusaGravacao(int32_t hr) {
  switch (static_cast<WORD>(static_cast<uint32_t>(hr) & 0xFFFF)) {
    case ImportacaoApontamento::kRecusaSituacaoOP:
      return kMsgApontamentoRecusado1592;
    case ImportacaoApontamento::kRecusaSaldoApontamento:
      return kMsgApontamentoRecusado1596;
    case ImportacaoApontamento::kRecusaProcessoAnterior:
      return kMsgApontamentoRecusado1604;
    default:
      return kMsgRegistroNaoGravado;
  }
}

namespace {
namespace ImportacaoApontamento {

// A required field: LeCampo, and a field that the layout does not place is logged too.
template <class Valor, class... Extra>
bool LeObrigatorio(CPPImportacaoV3& imp, WORD campo, Valor& valor, Extra... extra) {
  if (imp.LeCampo(campo, valor, extra...)) return true;
  if (imp.TaNoLeiaute(campo, 0) == 0) imp.RegistraErroCampo(campo);
  return false;
}

}  // namespace ImportacaoApontamento
}  // namespace

void CPPImportacaoApontamento::TrataLinhaApontamento() {
  if (!GetSemRegistro()) FinalizaRegistro();
  CPPDadosOPProcessoApontamento& apontamento = apontamentoAtual;
  const int linha = GetLinhaAtual();
  CString texto;

  uint32_t chaveOP = 0;
  CPPDadosInfoProdServ produtoOP;
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoOP, texto)) {
    chaveOP = QVTextoParaChave(texto);
    CPPDadosOP op;
    if (chaveOP == 0 || LeOP(chaveOP, &op, ImportacaoApontamento::kLeituraCabecalhoOP) != 0) {
      RegistraErroMensagem(linha, kMsgOPIlegivel);
      bOPIlegivel = true;
    } else if (LeBufferProdutoServico(op.GetPosicaoProdutoServico(), &produtoOP,
                                      static_cast<char>(op.GetTipoProdutoServico()), 0) != 0) {
      // Without the product the quantities below have no decimals: the report is not saved.
      RegistraErroMensagem(linha, kMsgProdutoIlegivel);
      bDescartaApontamento = true;
    }
  }
  CPPDadosProcesso processo;
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoProcesso, texto)) {
    if (ExisteBufferProcesso(texto, &processo, ImportacaoApontamento::kLeituraProcesso) != 0)
      RegistraErroCampo(kCampoProcesso);
    else if (processo.GetPosicao() == 0)
      RegistraErroMensagem(linha, kMsgProcessoObrigatorio);
  }
  CPPDadosOperacaoProducao operacao;
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoOperacao, texto)) {
    if (ExisteBufferOperacao(texto, &operacao) != 0)
      RegistraErroCampo(kCampoOperacao);
    else if (operacao.GetPosicao() == 0)
      RegistraErroMensagem(linha, kMsgOperacaoObrigatoria);
  }
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoDataInicio, texto))
    apontamento.SetDataApontamentoInicio(DataDoApontamento(texto, kCampoDataInicio));
  if (LeCampo(kCampoHoraInicio, texto) && !texto.IsEmpty())
    apontamento.SetHoraApontamentoInicio(HoraDoApontamento(texto, kCampoHoraInicio));
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoDataFim, texto))
    apontamento.SetDataApontamentoFim(DataDoApontamento(texto, kCampoDataFim));
  if (LeCampo(kCampoHoraFim, texto) && !texto.IsEmpty())
    apontamento.SetHoraApontamentoFim(HoraDoApontamento(texto, kCampoHoraFim));
  // Quantities with the decimals of the order's product (0 when it could not be read, and the
  // report is then dropped).
  const WORD decimais = static_cast<WORD>(std::clamp<int>(produtoOP.GetQuantidadeCasasDecimais(), 0, 4));
  CY quantidade{};
  if (LeCampo(kCampoQuantidadeBruta, quantidade, decimais)) apontamento.SetQuantidadeBruta(quantidade);
  if (LeCampo(kCampoQuantidadeTara, quantidade, decimais)) apontamento.SetQuantidadeTara(quantidade);
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoQuantidadeApontada, quantidade, decimais))
    apontamento.SetQuantidadeApontada(quantidade);
  // An unknown code is no error here: the category stays 0 and the rule decides whether one is
  // required.
  uint16_t categorias[3] = {0, 0, 0};
  for (int n = 0; n < 3; ++n) {
    const WORD campo = static_cast<WORD>(kCampoInfSuplementar1 + n);
    // An empty field names no category: nothing to look up, nor to log when a look-up fails.
    if (!LeCampo(campo, texto) || texto.IsEmpty()) continue;
    CPPDadosCategoria categoria;
    if (ExisteBufferInfSuplementar(texto, &categoria) != 0)
      RegistraErroCampo(campo);
    else
      categorias[n] = static_cast<uint16_t>(categoria.GetPosicao());
  }
  if (LeCampo(kCampoComentario, texto)) apontamento.SetComentario(texto);

  apontamento.SetPonteiroOperacaoProducao(static_cast<uint32_t>(operacao.GetPosicao()));
  apontamento.SetPonteiroSuplementoInfo1(categorias[0]);
  apontamento.SetPonteiroSuplementoInfo2(categorias[1]);
  apontamento.SetPonteiroSuplementoInfo3(categorias[2]);
  apontamento.SetPonteiroOP(chaveOP);
  apontamento.SetPonteiroProcesso(static_cast<uint32_t>(processo.GetPosicao()));
  apontamento.SetTipoApontamento(ImportacaoApontamento::kTipoApontamentoImportado);
  SetSemRegistro(false);
}

void CPPImportacaoApontamento::TrataLinhaRecurso() {
  CPPDadosApontamentoRecurso linhaRecurso;
  CString texto;
  CPPDadosRecurso recurso;
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoRecurso, texto)) {
    if (ExisteBufferRecurso(texto, &recurso, ImportacaoApontamento::kLeituraRecurso) != 0)
      RegistraErroCampo(kCampoRecurso);
    else if (recurso.GetPosicao() == 0)
      RegistraErroMensagem(GetLinhaAtual(), kMsgRecursoObrigatorio);
  }
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoDesconsiderarTempos, texto))
    linhaRecurso.SetDesconsiderarTempos(ConverteSimNao(texto, kCampoDesconsiderarTempos));

  linhaRecurso.SetPonteiroRecurso(static_cast<uint32_t>(recurso.GetPosicao()));
  apontamentoAtual.AdicionaRecurso(linhaRecurso);
  SetSemRegistro(false);
}

void CPPImportacaoApontamento::TrataLinhaMovimento() {
  CPPDadosOPMovimento movimento;
  const int linha = GetLinhaAtual();
  CString texto;

  CPPDadosProduto produto;
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoProduto, texto)) {
    if (ExisteBufferProduto(texto, &produto, 0) != 0) {
      RegistraErroCampo(kCampoProduto);
    } else if (produto.GetPonteiroProduto() == 0) {
      RegistraErroMensagem(linha, kMsgProdutoNaoInformado);
    } else {
      CPPDadosUnMedida unidade;
      if (LeUnidadeMedida(produto.GetPonteiroUnidadeMedidaEstoque(), &unidade) != 0)
        RegistraErroMensagem(linha, kMsgUnidadeInsumo);
    }
  }

  const uint16_t grades[3] = {produto.GetPonteiroGrade1(), produto.GetPonteiroGrade2(), produto.GetPonteiroGrade3()};
  uint16_t itens[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const WORD campo = static_cast<WORD>(kCampoItemGrade1 + k);
    if (!LeCampo(campo, texto) || texto.IsEmpty()) continue;
    if (grades[k] == 0) {
      RegistraErroMensagem(linha, static_cast<WORD>(kMsgProdutoSemGrade1 + k));
      continue;
    }
    CPPDadosGradeProduto item;
    if (ExisteBufferGrade(grades[k], texto, &item) != 0)
      RegistraErroCampo(campo);
    else if (item.GetPosicao() == 0)
      RegistraErroMensagem(linha, kMsgItemGradeNaoEncontrado);
    // An item of grade 2 or 3 without the one before it.
    if (k > 0 && itens[k - 1] == 0) RegistraErroMensagem(linha, kMsgItemGradeAnteriorVazio);
    itens[k] = item.GetPosicao();
  }

  _REG_ES_LOTEPS lote;
  std::memset(&lote, 0, sizeof lote);
  // A number of the field's full width fills it without a terminator, as the record holds it.
  if (LeCampo(kCampoNumeroLote, texto))
    std::memcpy(lote.cNumeroLote, static_cast<const char*>(texto),
                std::min<size_t>(texto.GetLength(), sizeof lote.cNumeroLote));
  if (LeCampo(kCampoDataFabricacao, texto) && !texto.IsEmpty())
    lote.iDataFabricacao = DataDoApontamento(texto, kCampoDataFabricacao);
  if (LeCampo(kCampoDataValidade, texto) && !texto.IsEmpty())
    lote.iDataValidade = DataDoApontamento(texto, kCampoDataValidade);
  WORD dias = 0;
  if (LeCampo(kCampoNumeroDias, dias)) lote.iNumeroDias = dias;

  CY quantidade{};
  const WORD decimais = static_cast<WORD>(std::clamp<int>(produto.GetQuantidadeCasasDecimais(), 0, 4));
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoQuantidade, quantidade, decimais))
    movimento.SetQuantidade(quantidade);
  CQVCurrencyEx8 valorUnitario;
  if (LeCampo(kCampoValorUnitario, valorUnitario)) {
    CY arredondado{};
    // One that passes its field once rounded to the product's decimals drops the report.
    if (PPArredondaOitoCasas(valorUnitario.GetCY(), produto.GetQuantidadeCasasDecimaisEstoque(), arredondado)) {
      movimento.Setv8ValorUnitario(arredondado);
    } else {
      RegistraValorInvalido(kCampoValorUnitario);
      bDescartaApontamento = true;
    }
  }
  CPPDadosLocalES local;
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoLocal, texto)) {
    if (ExisteBufferLocalES(texto, &local) != 0) {
      RegistraErroCampo(kCampoLocal);
    } else if (local.GetPosicao() == 0) {
      RegistraErroMensagem(linha, kMsgLocalObrigatorio);
      RegistraErroCampo(kCampoLocal);
    }
  }
  // The letters in capitals only: "e" is no type.
  if (ImportacaoApontamento::LeObrigatorio(*this, kCampoTipoProducao, texto)) {
    if (texto == "E") {
      movimento.SetTipoProducao(ImportacaoApontamento::kProducaoExterna);
    } else if (texto == "I") {
      movimento.SetTipoProducao(ImportacaoApontamento::kProducaoInterna);
    } else {
      RegistraErroMensagem(linha, kMsgTipoProducaoInvalido);
      movimento.SetTipoProducao(ImportacaoApontamento::kProducaoInterna);
    }
  }

  movimento.SetregPosicaoProduto({static_cast<uint32_t>(produto.GetPonteiroProduto()), itens[0], itens[1], itens[2]});
  movimento.SetregLotePS(lote);
  movimento.SetPonteiroLocalArmazenagem(static_cast<uint16_t>(local.GetPosicao()));
  apontamentoAtual.AdicionaMovimento(movimento);
  SetSemRegistro(false);
}

WORD CPPImportacaoApontamento::DataDoApontamento(const CString& texto, WORD campo) {
  WORD numero = 0;
  if (!ConverteData(texto, campo, numero)) bDescartaApontamento = true;
  return numero;
}

WORD CPPImportacaoApontamento::HoraDoApontamento(const CString& texto, WORD campo) {
  const WORD minutos = ConverteHora(texto, campo);
  if (minutos > ImportacaoApontamento::kUltimoMinutoDia) bDescartaApontamento = true;
  return minutos;
}
