#include "rules/CPPTrataDadosFichaTecnica.h"

#include <cstring>

#include "access/PPCodigoBSTR.h"
#include "foundation/QVRelogio.h"
#include "model/PPDescricoesCodigos.h"
#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

namespace {
namespace TrataDadosFichaTecnica {

using PPMensagemErro = CPPServidores::PPMensagemErro;

constexpr char kProduto = 'P';
constexpr char kServico = 'S';

// The failed look-up of the sheet's key.
constexpr PPFalhaConsulta kFalhaChave{kChaveFichaNaoVerificada, 1, CPPTrataDados::kContextoFichaTecnica};

// The failure of one row: its code and item number (0: the row passes).
struct FalhaLinha {
  int32_t lCodigo = 0;
  uint16_t usItem = 0;
};

// A tolerance bounds the quantity reported against a step: it needs a name and a range that
// holds a quantity other than zero.
FalhaLinha FalhaTolerancia(const CPPDadosFichaTecnicaTolerancia& tolerancia) {
  if (tolerancia.GetDescricao().IsEmpty()) return {kDescricaoObrigatoria, 1};
  const int64_t minima = tolerancia.GetQtdMinima().int64;
  const int64_t maxima = tolerancia.GetQtdMaxima().int64;
  if (minima == 0 && maxima == 0) return {kToleranciaZerada, 2};
  if (maxima < minima) return {kToleranciaMaximaMenorMinima, 3};
  return {};
}

}  // namespace TrataDadosFichaTecnica
}  // namespace

CPPTrataDadosFichaTecnica::~CPPTrataDadosFichaTecnica() = default;

// ---------------------------------------------------------------------------------------------
// The sheet.

bool CPPTrataDadosFichaTecnica::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosFichaTecnica& ficha = DadosDe(dados);
  if (!ConsistirTipo(ficha)) return false;
  const int32_t fluxo = ficha.GetPonteiroFluxoProcesso();
  if (fluxo == 0 && !Registra(kFluxoObrigatorio, 2)) return false;
  if (ficha.GetPonteiroFilial() == 0 && !Registra(kFilialObrigatoria, 3)) return false;
  if (ficha.GetDataGravacao() > QVGetDataAtual(false) && !Registra(kDataGravacaoFutura, 4)) return false;
  if (!VerificaAtivoInativo(static_cast<uint8_t>(ficha.GetAtivo())) && !AdicionaAcumuladoMsgErro()) return false;
  if (!ConsistirChave(ficha)) return false;
  if (fluxo != 0) {
    CPPDadosFluxo dadosFluxo;
    if (!VerificaFluxo(fluxo, dadosFluxo) && !RegistraNoItem(2)) return false;
  }
  if (const int32_t colecao = ficha.GetPonteiroColecao(); colecao != 0) {
    CPPDadosColecao dadosColecao;
    if (!VerificaColecao(colecao, dadosColecao) && !RegistraNoItem(5)) return false;
  }
  return ConsistirProcessos(ficha);
}

// What the sheet makes: a product or a service of the base system, the company's own.
bool CPPTrataDadosFichaTecnica::ConsistirTipo(const CPPDadosFichaTecnica& ficha) {
  const char tipo = static_cast<char>(ficha.GetTipoProdutoServico());
  if (GetDescricaoTipoProdutoServico(tipo).IsEmpty() && !Registra(kTipoProdutoServicoInvalido, 1)) return false;
  if (tipo == TrataDadosFichaTecnica::kServico) {
    CPPDadosServico servico;
    if (!VerificaServico(ficha.GetPosicaoProdutoServico(), servico)) return AdicionaAcumuladoMsgErro();
    if (servico.GetServicoDeTerceiros() != 0) return Registra(kServicoDeTerceiros, 1);
  } else if (tipo == TrataDadosFichaTecnica::kProduto) {
    CPPDadosProduto produto;
    if (!VerificaProduto(ficha.GetPosicaoProdutoServico(), produto)) return AdicionaAcumuladoMsgErro();
    if (produto.GetProdutoDeTerceiros() != 0) return Registra(kProdutoDeTerceiros, 1);
  }
  return true;
}

// One sheet per key. The sheet server stores whatever it is given, so a change that would move a
// sheet onto another sheet's key is refused here like a new sheet would be.
_REG_VARMO_KEY_FICHA_TECNICAPS CPPTrataDadosFichaTecnica::ChaveDaFicha(const CPPDadosFichaTecnica& ficha) {
  _REG_VARMO_KEY_FICHA_TECNICAPS chave;
  std::memset(&chave, 0, sizeof chave);
  chave.regPosicaoProdutoServico = ficha.GetPosicaoProdutoServico();
  chave.lPonteiroColecao = ficha.GetPonteiroColecao();
  chave.lPonteiroFluxoProcesso = ficha.GetPonteiroFluxoProcesso();
  chave.usPonteiroFilial = ficha.GetPonteiroFilial();
  chave.cTipoProdutoServico = ficha.GetTipoProdutoServico();
  return chave;
}

bool CPPTrataDadosFichaTecnica::ConsistirChave(const CPPDadosFichaTecnica& ficha) {
  _REG_VARMO_KEY_FICHA_TECNICAPS chave = ChaveDaFicha(ficha);

  IQVPP_FichaTecnica* servidor = GetIFichaTecnica();
  if (!servidor) return RegistraFalhaServidor(GetHR(), TrataDadosFichaTecnica::kFalhaChave);
  int32_t encontrada = 0;
  if (const HRESULT hr = servidor->Existe(chave, &encontrada); FAILED(hr))
    return RegistraFalhaServidor(hr, TrataDadosFichaTecnica::kFalhaChave);
  if (encontrada != 0 && static_cast<uint32_t>(encontrada) != Chave(ficha)) return Registra(kFichaRepetida, 1);
  if (encontrada == 0 && GetTipoOperacao() == TipoAlteracao) return Registra(kFichaNaoEncontrada, 1);
  return true;
}

bool CPPTrataDadosFichaTecnica::ConsistirProcessos(const CPPDadosFichaTecnica& ficha) {
  const char tipo = static_cast<char>(ficha.GetTipoProdutoServico());
  for (int i = 0; i < ficha.GetQuantidadeProcesso(); ++i) {
    const CPPDadosFichaTecnicaProcesso processo = ficha.GetProcesso(i);
    // A service has no material of its own to lose or to weigh.
    if (tipo == TrataDadosFichaTecnica::kServico) {
      if (processo.GetPercentualQuebra() > 0 && !Registra(kFichaServicoComQuebra)) return false;
      if (processo.GetApontarPesoBruto() != 0 && !Registra(kFichaServicoComPesoBruto)) return false;
    }
    if (!ConsistirProdutos(processo, ficha.GetPonteiroFilial())) return false;
    if (!ConsistirTolerancias(processo)) return false;
    // Labels go on products only.
    if (tipo == TrataDadosFichaTecnica::kProduto) {
      if (!ConsistirEtiquetas(processo)) return false;
    } else if (processo.GetQuantidadeEtiqueta() != 0 && !Registra(kFichaServicoComEtiquetas)) {
      return false;
    }
  }
  return true;
}

bool CPPTrataDadosFichaTecnica::ConsistirProdutos(const CPPDadosFichaTecnicaProcesso& processo, uint16_t filial) {
  for (int i = 0; i < processo.GetQuantidadeProduto(); ++i) {
    const CPPDadosFichaTecnicaProduto produto = processo.GetProduto(i);
    // A product that cannot be read leaves the record zeroed: no kit.
    _REG_PRODUTOLITEPS lido;
    if (!VerificaProduto(produto.GetPosicaoProduto(), lido) && !AdicionaAcumuladoMsgErro()) return false;
    // A kit is only sold as a set: a step consumes its parts.
    if (lido.cKit != 0 && !Registra(kProdutoKit)) return false;

    const uint16_t ponteiroLocal = produto.GetPonteiroLocalEstocagem();
    CPPDadosLocalES local;
    if (!VerificaLocalES(ponteiroLocal, local) && !AdicionaAcumuladoMsgErro()) return false;
    // Stock held by third parties (EPT) is not at hand for a step to consume.
    if (local.GetEPT() == 1 && !Registra(kLocalEPT)) return false;
    // Grid quantities, when given, say how much of each item; the row's own quantity then counts
    // for nothing.
    if (produto.GetQuantidadeGrade() == 0 && produto.GetQuantidade().int64 <= 0 && !Registra(kQuantidadeInvalida))
      return false;
    if (ponteiroLocal == 0) {
      if (!Registra(kLocalNaoInformado)) return false;
    } else if (!ConsistirGrupoArmazenagem(local.GetClassificacao(), filial)) {
      return false;
    }
  }
  return true;
}

// A location's storage group is named by its classification up to the first "."; the group must
// belong to the sheet's branch.
bool CPPTrataDadosFichaTecnica::ConsistirGrupoArmazenagem(const CString& classificacao, uint16_t filial) {
  IQVES_Armazenagem* servidor = GetIArmazenagem();
  if (!servidor) return RegistraFalhaServidor(GetHR(), {});
  _REG_ES_GRUPO_ARMAZENAGEMPS grupo;
  std::memset(&grupo, 0, sizeof grupo);
  if (const HRESULT hr = servidor->LeGrupoArmazenagem(PPCodigoBSTR(classificacao.SpanExcluding(".")), &grupo);
      FAILED(hr))
    return RegistraFalhaServidor(hr, {});
  const uint16_t filialGrupo = grupo.iPonteiroFilial;
  if (filialGrupo != filial) return Registra(kGrupoArmazenagemOutraFilial, 14);
  return true;
}

// Every bad tolerance of the step is listed when accumulating; the check ends after them all the
// same, since the reports of the step could not be bounded.
bool CPPTrataDadosFichaTecnica::ConsistirTolerancias(const CPPDadosFichaTecnicaProcesso& processo) {
  bool valida = true;
  for (int i = 0; i < processo.GetQuantidadeTolerancia(); ++i) {
    const TrataDadosFichaTecnica::FalhaLinha falha = TrataDadosFichaTecnica::FalhaTolerancia(processo.GetTolerancia(i));
    if (falha.lCodigo == 0) continue;
    valida = false;
    if (!Registra(falha.lCodigo, falha.usItem)) return false;
  }
  return valida;
}

// The first bad label ends the check, accumulating or not; it stays as the rule's error.
bool CPPTrataDadosFichaTecnica::ConsistirEtiquetas(const CPPDadosFichaTecnicaProcesso& processo) {
  for (int i = 0; i < processo.GetQuantidadeEtiqueta(); ++i) {
    const CPPDadosFichaTecnicaEtiqueta etiqueta = processo.GetEtiqueta(i);
    TrataDadosFichaTecnica::FalhaLinha falha;
    if (etiqueta.GetQuantidade() == 0) {
      falha = {kQuantidadeEtiquetasObrigatoria, 1};
    } else if (etiqueta.GetDescricao().IsEmpty()) {
      falha = {kDescricaoEtiquetaObrigatoria, 2};
    } else if (etiqueta.GetLeiaute().IsEmpty()) {
      falha = {kLeiauteObrigatorio, 3};
    } else {
      continue;
    }
    DefineErro(falha.lCodigo, falha.usItem);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// One row at a time, for the screens.

bool CPPTrataDadosFichaTecnica::AbreLinha(PPMensagemErro& erro) {
  Limpar(erro);
  if (GetInicializado()) return true;
  erro.lCodigo = kNaoInicializado;
  return false;
}

bool CPPTrataDadosFichaTecnica::TrataProduto(const CPPDadosFichaTecnicaProduto& produto, PPMensagemErro& erro) {
  if (!AbreLinha(erro)) return false;
  const _REG_POSICAO_PRODUTOPS posicao = produto.GetPosicaoProduto();
  const int32_t ponteiro = static_cast<int32_t>(posicao.lPonteiroProduto);
  if (ponteiro == 0) return FalhaEm(erro, kProdutoNaoInformado, 1);
  CPPDadosProduto lido;
  if (!LidoEm(erro, LeProduto(ponteiro, &lido, 0), {kProdutoKit, 1})) return false;
  if (lido.GetKit() != 0) return FalhaEm(erro, kProdutoKit, 1);
  // Only zero is refused here; the sheet check refuses a negative quantity too.
  if (produto.GetQuantidadeGrade() == 0 && produto.GetQuantidade().int64 == 0)
    return FalhaEm(erro, kQuantidadeInvalida, 2);
  if (produto.GetPonteiroLocalEstocagem() == 0) return FalhaEm(erro, kLocalProdutoObrigatorio, 3);
  return true;
}

bool CPPTrataDadosFichaTecnica::TrataTolerancia(const CPPDadosFichaTecnicaTolerancia& tolerancia,
                                                PPMensagemErro& erro) {
  if (!AbreLinha(erro)) return false;
  const TrataDadosFichaTecnica::FalhaLinha falha = TrataDadosFichaTecnica::FalhaTolerancia(tolerancia);
  return falha.lCodigo == 0 || FalhaEm(erro, falha.lCodigo, falha.usItem);
}

bool CPPTrataDadosFichaTecnica::TrataEtiqueta(const CPPDadosFichaTecnicaEtiqueta& etiqueta, PPMensagemErro& erro) {
  if (!AbreLinha(erro)) return false;
  if (etiqueta.GetDescricao().IsEmpty()) return FalhaEm(erro, kDescricaoObrigatoria, 1);
  if (etiqueta.GetQuantidade() == 0) return FalhaEm(erro, kQuantidadeInvalida, 2);
  if (etiqueta.GetLeiaute().IsEmpty()) return FalhaEm(erro, kLeiauteObrigatorio, 3);
  return true;
}
