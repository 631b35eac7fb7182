#include "rules/CPPTrataDados.h"

#include <cstdint>
#include <cstring>

#include "platform/com/taskmem.h"
#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

namespace {
namespace TrataDados {

// 0x80040000 | 1738: saving through a rule that does not save.
constexpr int32_t kGravarNaoSuportado = static_cast<int32_t>(0x800406CA);

// The light read of a product: kind 1.
constexpr int32_t kLeituraLeve = 1;
// The readers' price table 0: the master settings' own.
constexpr uint16_t kTabelaPrecoMestre = 0;
// The kind of reading of the data-class readers where a check needs nothing beyond the record.
constexpr uint8_t kLeituraSimples = 0;
constexpr uint8_t kLeituraRecurso = 1;

constexpr char kAtivo = 'A';
constexpr char kInativo = 'I';

}  // namespace TrataDados
}  // namespace

// ---------------------------------------------------------------------------------------------
// The frame.

bool CPPTrataDados::TrataGravacao(TQVBaseParaDados* dados, PPMensagemErro& erro) {
  Limpar(erro);
  if (!GetInicializado()) {
    UltimoErro().lCodigo = kNaoInicializado;
    erro.lCodigo = kNaoInicializado;
    return false;
  }
  AtualizaTipoOperacao(dados);
  if (Consistir(dados)) return true;
  erro = UltimoErro();
  return false;
}

bool CPPTrataDados::TrataExclusao(TQVBaseParaDados*, PPMensagemErro&) { return false; }

bool CPPTrataDados::Gravar(TQVBaseParaDados*, uint32_t*, PPMensagemErro& erro) {
  AnotaFalha(erro, TrataDados::kGravarNaoSuportado, {.usContexto = kContextoMestre});
  return false;
}

bool CPPTrataDados::AdicionaAcumuladoMsgErro() {
  if (!GetAcumularMsgErros()) return false;
  ErrosAcumulados().Add(UltimoErro());
  UltimoErro() = PPMensagemErro{};
  return true;
}

// ---------------------------------------------------------------------------------------------
// Products, services and grids.

bool CPPTrataDados::VerificaProduto(_REG_POSICAO_PRODUTOPS posicao, _REG_PRODUTOLITEPS& produto) {
  Zera(&produto);
  const int32_t ponteiro = static_cast<int32_t>(posicao.lPonteiroProduto);
  if (ponteiro == 0) {
    DefineErro(kProdutoNaoInformado);
    return false;
  }
  IQVDF_Produto* servidor = GetIProduto();
  const int32_t hr = servidor ? servidor->LeProdutoLite(ponteiro, TrataDados::kLeituraLeve, &produto) : GetHR();
  if (!Lido(hr, {.lCodigo = kProdutoNaoLido})) return false;
  const uint16_t item1 = posicao.iPonteiroItemGrade1;
  const uint16_t item2 = posicao.iPonteiroItemGrade2;
  const uint16_t item3 = posicao.iPonteiroItemGrade3;
  // A position without its first item is the product as a whole: its grids are not looked at.
  if (item1 == 0) return true;
  const uint16_t grade1 = produto.iPonteiroGrade1;
  const uint16_t grade2 = produto.iPonteiroGrade2;
  const uint16_t grade3 = produto.iPonteiroGrade3;
  if (grade1 == 0) {
    DefineErro(kSemGrade1);
    return false;
  }
  if (!VerificaItemGrade(grade1, item1)) return false;
  if (grade2 != 0) {
    if (!VerificaItemGrade(grade2, item2)) return false;
  } else if (item2 != 0) {
    DefineErro(kSemGrade2);
    return false;
  }
  if (grade3 != 0) {
    if (!VerificaItemGrade(grade3, item3)) return false;
  } else if (item3 != 0) {
    DefineErro(kSemGrade3);
    return false;
  }
  return true;
}

bool CPPTrataDados::VerificaProduto(_REG_POSICAO_PRODUTOPS posicao, CPPDadosProduto& produto) {
  const int32_t ponteiro = static_cast<int32_t>(posicao.lPonteiroProduto);
  if (ponteiro == 0) {
    DefineErro(kProdutoNaoInformado);
    return false;
  }
  if (!Lido(LeProduto(ponteiro, &produto, TrataDados::kTabelaPrecoMestre), {kProdutoNaoLido, 0, kContextoBaseSistema}))
    return false;
  const struct {
    uint16_t grade;
    uint16_t item;
    int32_t semGrade;
  } grades[] = {{static_cast<uint16_t>(produto.GetPonteiroGrade1()), posicao.iPonteiroItemGrade1, kSemGrade1},
                {static_cast<uint16_t>(produto.GetPonteiroGrade2()), posicao.iPonteiroItemGrade2, kSemGrade2},
                {static_cast<uint16_t>(produto.GetPonteiroGrade3()), posicao.iPonteiroItemGrade3, kSemGrade3}};
  for (const auto& g : grades) {
    // An item 0 of a grid the product has is checked too: the reader answers it without a call.
    if (g.grade != 0) {
      if (!VerificaItemGrade(g.grade, g.item)) return false;
    } else if (g.item != 0) {
      DefineErro(g.semGrade);
      return false;
    }
  }
  return true;
}

bool CPPTrataDados::VerificaServico(_REG_POSICAO_PRODUTOPS posicao, CPPDadosServico& servico) {
  const int32_t ponteiro = static_cast<int32_t>(posicao.lPonteiroProduto);
  if (ponteiro == 0) {
    DefineErro(kServicoNaoInformado);
    return false;
  }
  if (!Lido(LeServico(ponteiro, &servico, TrataDados::kTabelaPrecoMestre), {kServicoNaoLido, 0, kContextoBaseSistema}))
    return false;
  if (posicao.iPonteiroItemGrade1 != 0 || posicao.iPonteiroItemGrade2 != 0 || posicao.iPonteiroItemGrade3 != 0) {
    DefineErro(kServicoComGrade);
    return false;
  }
  return true;
}

bool CPPTrataDados::VerificaItemGrade(uint16_t grade, uint16_t item) {
  CPPDadosGradeProduto itemGrade;
  return Lido(LeItemGrade(grade, item, &itemGrade), {kItemGradeOuRequisitanteNaoLido, 0, kContextoBaseSistema});
}

int32_t CPPTrataDados::CarregarListaGrades(_REG_POSICAO_PRODUTOPS posicao, T_Lista<CPPDadosGradeProduto>& lista,
                                           uint16_t& grade) {
  lista.RemoveAll();
  grade = 0;
  // The check sets only what its failure names: an earlier call's HRESULT must not stand in for a
  // check code, whose answer is 0.
  UltimoErro() = PPMensagemErro{};
  _REG_PRODUTOLITEPS produto;
  if (!VerificaProduto(posicao, produto)) return UltimoErro().hr;

  // The grid to expand: the first one the product has whose item the position leaves open.
  const uint16_t grades[] = {produto.iPonteiroGrade1, produto.iPonteiroGrade2, produto.iPonteiroGrade3};
  const uint16_t itens[] = {posicao.iPonteiroItemGrade1, posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3};
  uint16_t escolhida = 0;
  for (int i = 0; i < 3 && escolhida == 0; ++i) {
    if (grades[i] != 0 && itens[i] == 0) escolhida = grades[i];
  }
  if (escolhida == 0) return S_OK;
  grade = escolhida;

  IQVDF_GradesProduto* servidor = GetIGradeProduto();
  if (!servidor) return GetHR();
  HRESULT hr = PPInicializaEmpresaUsuarioSessao(servidor, GetEmpresa(), GetUsuario(), GetNumeroSessao());
  if (FAILED(hr)) return hr;

  int32_t reservado = 0;
  _REG_DF_LISTA_ITENS_GRADEPS numeros{};
  hr = servidor->ItensGrade(escolhida, 0, &reservado, &numeros);
  // Packed record: the array's pointer copied out before use; it goes back on every path below.
  uint16_t* const array = numeros.piItens;
  const uint16_t quantidade = numeros.usQtd;
  if (SUCCEEDED(hr)) {
    for (uint16_t i = 0; i < quantidade && array != nullptr; ++i) {
      _REG_ITENS_GRADE_PRODUTOPS registro;
      Zera(&registro);
      hr = servidor->LeItemGrade(escolhida, array[i], &registro);
      if (FAILED(hr)) break;
      CPPDadosGradeProduto item;
      item.CopiarDe(&registro);
      lista.Add(item);
    }
  }
  if (array != nullptr) CoTaskMemFree(array);
  return hr;
}

// ---------------------------------------------------------------------------------------------
// Requesters, users, flags.

bool CPPTrataDados::VerificaRequisitante(uint16_t requisitante, tagREG_REQUERENTEPS& registro) {
  if (!Lido(LeRequisitante(requisitante, &registro), {.lCodigo = kItemGradeOuRequisitanteNaoLido})) return false;
  const int32_t inativo = registro.bInativo;
  if (GetTipoOperacao() == TipoInclusao && inativo != 0) {
    DefineErro(kRequisitanteUsuarioOuManutencaoInvalido);
    return false;
  }
  return true;
}

bool CPPTrataDados::VerificaUsuario(uint16_t usuario, REGUSU_PS& registro) {
  if (!Lido(LeUsuario(usuario, &registro))) return false;
  // The base system answers a user that no longer exists with an empty record.
  static const REGUSU_PS kVazio{};
  if (std::memcmp(&registro, &kVazio, sizeof registro) == 0) {
    DefineErro(kUsuarioInexistente);
    return false;
  }
  return true;
}

bool CPPTrataDados::VerificaAtivoInativo(uint8_t cAtivo) {
  if (cAtivo != TrataDados::kAtivo && cAtivo != TrataDados::kInativo) {
    DefineErro(kAtivoInativoInvalido);
    return false;
  }
  return true;
}

bool CPPTrataDados::VerificaSimNao(uint8_t cValor) {
  if (cValor != 0 && cValor != 1) {
    DefineErro(kSimNaoInvalido);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The module's records and the inventory's: a failed read gives its HRESULT; an inactive record
// is refused only for a new record, so that an existing one that refers to it can still change.

bool CPPTrataDados::FalhaEm(PPMensagemErro& erro, int32_t lCodigo, uint16_t usItem) {
  erro.lCodigo = lCodigo;
  erro.usCampo = usItem;
  return false;
}

void CPPTrataDados::AnotaFalha(PPMensagemErro& erro, int32_t hr, const PPFalhaConsulta& falha) {
  erro.hr = hr;
  if (falha.lCodigo != 0) erro.lCodigo = falha.lCodigo;
  if (falha.usItem != 0) erro.usCampo = falha.usItem;
  if (falha.usContexto != 0) erro.usExtra = falha.usContexto;
}

bool CPPTrataDados::LidoEm(PPMensagemErro& erro, int32_t hr, const PPFalhaConsulta& falha) {
  if (SUCCEEDED(hr)) return true;
  AnotaFalha(erro, hr, falha);
  return false;
}

bool CPPTrataDados::Lido(int32_t hr, const PPFalhaConsulta& falha) { return LidoEm(UltimoErro(), hr, falha); }

bool CPPTrataDados::AceitoNaInclusao(bool inativo, int32_t lCodigo) {
  if (GetTipoOperacao() != TipoInclusao || !inativo) return true;
  DefineErro(lCodigo);
  return false;
}

bool CPPTrataDados::VerificaTipoOP(int32_t ponteiro, CPPDadosTipoOP& tipoOP) {
  return Lido(LeTipoOP(ponteiro, &tipoOP, TrataDados::kLeituraSimples)) &&
         AceitoNaInclusao(tipoOP.GetAtivo() == TrataDados::kInativo, kTipoOPInativo);
}

bool CPPTrataDados::VerificaFluxo(int32_t ponteiro, CPPDadosFluxo& fluxo) {
  return Lido(LeFluxo(ponteiro, &fluxo)) && AceitoNaInclusao(fluxo.GetAtivo() == TrataDados::kInativo, kFluxoInativo);
}

bool CPPTrataDados::VerificaProcesso(int32_t ponteiro, CPPDadosProcesso& processo) {
  return Lido(LeProcesso(ponteiro, &processo, TrataDados::kLeituraSimples)) &&
         AceitoNaInclusao(processo.GetAtivo() == TrataDados::kInativo, kProcessoInativo);
}

bool CPPTrataDados::VerificaRecurso(int32_t ponteiro, CPPDadosRecurso& recurso, bool aceitaInativo) {
  return Lido(LeRecurso(ponteiro, &recurso, TrataDados::kLeituraRecurso), {.usContexto = kContextoRecurso}) &&
         AceitoNaInclusao(!aceitaInativo && recurso.GetAtivo() == TrataDados::kInativo, kRecursoInativo);
}

bool CPPTrataDados::VerificaPlanoManutencao(int32_t ponteiro, CPPDadosPlanoManutencao& plano) {
  return Lido(LePlanoManutencao(ponteiro, &plano, TrataDados::kLeituraSimples)) &&
         AceitoNaInclusao(plano.GetAtivo() == TrataDados::kInativo, kPlanoManutencaoInativo);
}

bool CPPTrataDados::VerificaColecao(int32_t ponteiro, CPPDadosColecao& colecao) {
  return Lido(LeColecao(ponteiro, &colecao));
}

bool CPPTrataDados::VerificaLocalES(int32_t ponteiro, CPPDadosLocalES& local) {
  return Lido(LeLocalES(ponteiro, &local)) && AceitoNaInclusao(local.GetInativo() == 1, kLocalInativo);
}

// A record of the inventory's movement server read into a zeroed copy, which goes out also when
// the read fails.
template <class Registro>
bool CPPTrataDados::LeDoMovimento(HRESULT (IQVES_Movimento::*le)(int32_t, Registro*), int32_t ponteiro,
                                  Registro& registro) {
  Registro lido;
  Zera(&lido);
  IQVES_Movimento* servidor = GetIMovimento();
  const int32_t hr = servidor ? (servidor->*le)(ponteiro, &lido) : GetHR();
  registro = lido;
  return Lido(hr);
}

bool CPPTrataDados::VerificaLoteES(int32_t ponteiro, _REG_ES_LOTEPS& lote) {
  return LeDoMovimento(&IQVES_Movimento::LeLote, ponteiro, lote);
}

bool CPPTrataDados::VerificaVolumeES(int32_t ponteiro, _REG_ES_VOLUMEPS& volume) {
  return LeDoMovimento(&IQVES_Movimento::LeVolume, ponteiro, volume);
}

// ---------------------------------------------------------------------------------------------
// Master settings and repeated codes.

bool CPPTrataDados::GetDadosMestre(CPPDadosMestre& mestre) {
  // The failure is told by its code alone: a failed creation must not leave its HRESULT behind.
  const int32_t hrAnterior = UltimoErro().hr;
  IQVPP_MestrePP* servidor = GetIMestrePP();
  _REG_VARMO_MESTRE registro;
  Zera(&registro);
  if (!servidor || FAILED(servidor->Le(&registro))) {
    UltimoErro().hr = hrAnterior;
    DefineErro(kMestreNaoLido);
    return false;
  }
  mestre.CopiarDe(&registro);
  return true;
}

bool CPPTrataDados::EhCodigoRepetido(CMapStringToPtr* mapa, const CString& codigo, int32_t valor) {
  void* anterior = nullptr;
  if (mapa->Lookup(codigo, anterior)) {
    DefineErro(kCodigoRepetido);
    return true;
  }
  mapa->SetAt(codigo, reinterpret_cast<void*>(static_cast<intptr_t>(valor)));
  return false;
}
