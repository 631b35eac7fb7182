/*
 * Validates a resource type with its operations and their rows, and also saves it. Consistir
 * checks the type's own fields and then passes each operation to ValidarOperacao, which reads the
 * production operation and runs four row lists through ValidarLinhas. ValidarOperacaoProducao
 * checks a single operation and first looks for a repetition in the copy kept by SetDados, so that
 * copy must be set beforehand. The operation checks write their failure to the error they are
 * given and stop at the first. They also change the caller's data, by dropping row lists that are
 * switched off and normalising date intervals.
 */
#include "rules/CPPTrataDadosTipoRecurso.h"

#include <cstring>
#include <new>

#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

namespace {
namespace TrataDadosTipoRecurso {

using PPMensagemErro = CPPServidores::PPMensagemErro;

// Failures of the operation list and of an operation itself use this item; the fields of its rows
// use items 5 to 16.
constexpr uint16_t kItemOperacao = 4;

// Both bounds are accepted, so the valid kinds are 1 and 2.
constexpr uint8_t kTipoMinimo = 1;
constexpr uint8_t kTipoMaximo = 2;
constexpr uint16_t kMaximoDigitos = 9;
constexpr uint16_t kMaximoCaracteres = 1000;
constexpr uint8_t kUnidadeProduto = 'P';
constexpr uint8_t kUnidadeServico = 'S';

}  // namespace TrataDadosTipoRecurso
}  // namespace

CPPTrataDadosTipoRecurso::~CPPTrataDadosTipoRecurso() = default;

// The argument is dereferenced without a test, so it must not be null. Later changes to the
// caller's operations need another call before the repetition check can see them.
void CPPTrataDadosTipoRecurso::SetDados(CPPDadosTipoRecurso* dados) { tipoRecurso_ = *dados; }

// ---------------------------------------------------------------------------------------------
// Saving.

bool CPPTrataDadosTipoRecurso::Gravar(TQVBaseParaDados* dados, uint32_t* ponteiro, PPMensagemErro& erro) {
  const CPPDadosTipoRecurso& tipoRecurso = DadosDe(dados);
  _REG_PP_TIPO_RECURSOPS registro;
  // Zeroed before CopiarPara, so that if the copy stops early the release below finds null in the
  // pointers it had not yet set.
  std::memset(static_cast<void*>(&registro), 0, sizeof registro);
  *ponteiro = 0;
  // This value stands only if the copy runs out of memory: the handler is empty, and every other
  // path overwrites it.
  int32_t hr = E_OUTOFMEMORY;
  try {
    tipoRecurso.CopiarPara(&registro);
    IQVPP_TipoRecurso* servidor = GetITipoRecurso();
    hr = servidor ? servidor->Grava(tipoRecurso.GetPosicao(), registro, ponteiro) : GetHR();
  } catch (const std::bad_alloc&) {
    // CopiarPara stopped part way; the record reaches what it built.
  }
  // Released only after Grava has returned, since the record passed to it refers to these arrays.
  // Success, a server failure and a caught allocation failure all come through here.
  CPPDadosTipoRecurso::LiberaArraysDeCopiarPara(&registro);
  erro.hr = hr;
  // The context is added only when the low 16 bits hold a code: 0x80004005 gets it, 0x80040000
  // does not.
  if (FAILED(hr) && (static_cast<uint32_t>(hr) & 0xFFFFu) != 0) erro.usExtra = kContextoTipoRecurso;
  return SUCCEEDED(hr);
}

// ---------------------------------------------------------------------------------------------
// The whole type.

bool CPPTrataDadosTipoRecurso::Consistir(TQVBaseParaDados* dados) {
  // Not through DadosDe: the operations' checks drop the rows of kinds that are not recorded.
  CPPDadosTipoRecurso& tipoRecurso = *static_cast<CPPDadosTipoRecurso*>(dados);
  // Each test returns Registra's answer directly, so a later test runs only on a type that passed
  // the earlier ones.
  if (tipoRecurso.GetCodigo().IsEmpty()) return Registra(kCodigoObrigatorio, 1);
  if (tipoRecurso.GetDescricao().IsEmpty()) return Registra(kDescricaoObrigatoria, 2);
  const uint8_t tipo = tipoRecurso.GetTipo();
  if (tipo < TrataDadosTipoRecurso::kTipoMinimo || tipo > TrataDadosTipoRecurso::kTipoMaximo)
    return Registra(kTipoRecursoInvalido, 3);

  const int quantidade = tipoRecurso.GetQuantidadeOperacao();
  // The flag and the list must agree: flag 0 accepts no operations, and a set flag needs at least
  // one.
  if (tipoRecurso.GetDetalharApontamento() == 0) {
    return quantidade == 0 || Registra(kOperacoesSemDetalhar, TrataDadosTipoRecurso::kItemOperacao);
  }
  if (quantidade == 0) return Registra(kDetalharSemOperacoes, TrataDadosTipoRecurso::kItemOperacao);
  for (int i = 0; i < quantidade; ++i) {
    // Passed by reference, so rows dropped or normalised by the check are changed in the caller's
    // object.
    if (!ValidarOperacao(tipoRecurso.GetRefOperacao(i), UltimoErro())) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Operations.

bool CPPTrataDadosTipoRecurso::ValidarOperacaoProducao(CPPDadosTipoRecursoOperacao& operacao, PPMensagemErro& erro,
                                                       bool novo, int indice) {
  Limpar(erro);
  const uint32_t producao = operacao.GetPonteiroOperacaoProducao();
  if (producao == 0) return FalhaEm(erro, kOperacaoObrigatoria, TrataDadosTipoRecurso::kItemOperacao);
  // A report of the resource could not tell two rows of one operation apart.
  for (int i = 0; i < tipoRecurso_.GetQuantidadeOperacao(); ++i) {
    // A new operation is compared with every row and indice is ignored; an edited one skips its
    // own row. With operations 10, 20, 30, editing index 1 may keep 20 but not take 30, while a
    // new 20 is refused.
    const bool outraLinha = novo || i != indice;
    if (outraLinha && tipoRecurso_.GetRefOperacao(i).GetPonteiroOperacaoProducao() == producao)
      return FalhaEm(erro, kOperacaoRepetida, TrataDadosTipoRecurso::kItemOperacao);
  }
  return ValidarOperacao(operacao, erro);
}

// The four row lists differ only in their accessors and row check, which are therefore template
// arguments.
template <auto GetAponta, auto GetQuantidade, auto GetRef, auto RemoveTodos, auto Valida>
bool CPPTrataDadosTipoRecurso::ValidarLinhas(CPPDadosTipoRecursoOperacao& operacao, PPMensagemErro& erro) {
  // A list whose flag is 0 is emptied without its rows being checked. A set flag with no rows
  // passes, as the loop has nothing to refuse.
  if ((operacao.*GetAponta)() == 0) {
    (operacao.*RemoveTodos)();
    return true;
  }
  const int quantidade = (operacao.*GetQuantidade)();
  for (int i = 0; i < quantidade; ++i) {
    if (!(this->*Valida)((operacao.*GetRef)(i), erro)) return false;
  }
  return true;
}

bool CPPTrataDadosTipoRecurso::ValidarOperacao(CPPDadosTipoRecursoOperacao& operacao, PPMensagemErro& erro) {
  Limpar(erro);
  const uint32_t ponteiro = operacao.GetPonteiroOperacaoProducao();
  // Tested again because Consistir comes here directly, without passing through
  // ValidarOperacaoProducao.
  if (ponteiro == 0) return FalhaEm(erro, kOperacaoObrigatoria, TrataDadosTipoRecurso::kItemOperacao);
  CPPDadosOperacaoProducao producao;
  if (!LidoEm(erro, LeOperacaoProducao(static_cast<int32_t>(ponteiro), &producao),
              {.usContexto = kContextoOperacaoProducao}))
    return false;
  if (producao.GetVisualizarEmApontamentoRecurso() == 0)
    return FalhaEm(erro, kOperacaoNaoVisivel, TrataDadosTipoRecurso::kItemOperacao);

  using O = CPPDadosTipoRecursoOperacao;
  using R = CPPTrataDadosTipoRecurso;
  // The && chain stops at the first list that fails, so the lists after it are neither checked nor
  // emptied in that call.
  return ValidarLinhas<&O::GetApontaContador, &O::GetQuantidadeContador, &O::GetRefContador,
                       &O::RemoveTodosContador, &R::ValidarOperacaoContador>(operacao, erro) &&
         ValidarLinhas<&O::GetApontaQuantidade, &O::GetQuantidadeQuantidade, &O::GetRefQuantidade,
                       &O::RemoveTodosQuantidade, &R::ValidarOperacaoQuantidade>(operacao, erro) &&
         ValidarLinhas<&O::GetApontaIntervalo, &O::GetQuantidadeIntervalo, &O::GetRefIntervalo,
                       &O::RemoveTodosIntervalo, &R::ValidarOperacaoIntervalo>(operacao, erro) &&
         ValidarLinhas<&O::GetApontaDetalhe, &O::GetQuantidadeDetalhe, &O::GetRefDetalhe, &O::RemoveTodosDetalhe,
                       &R::ValidarOperacaoDetalhe>(operacao, erro);
}

// ---------------------------------------------------------------------------------------------
// The rows of an operation.

bool CPPTrataDadosTipoRecurso::ValidarOperacaoContador(CPPDadosTipoRecursoOperacaoContador& contador,
                                                       PPMensagemErro& erro) {
  // A reading that updates the resource's counter takes the resource's own names, unit and digits.
  if (contador.GetAtualizarContadorRecurso() != 0) return true;
  if (contador.GetNomeInicial().IsEmpty()) return FalhaEm(erro, kNomeInicialObrigatorio, 5);
  if (contador.GetNomeFinal().IsEmpty()) return FalhaEm(erro, kNomeFinalObrigatorio, 6);
  if (!ValidarUnidade(contador.GetPonteiroUnidadeMedida(), contador.GetUnidadeProdutoServico(), 7, erro))
    return false;
  const uint16_t digitos = contador.GetNumeroDigitos();
  // From 1 to 9 digits are accepted; 0 and 10 give different messages under the same item.
  if (digitos == 0) return FalhaEm(erro, kDigitosObrigatorios, 8);
  if (digitos > TrataDadosTipoRecurso::kMaximoDigitos) return FalhaEm(erro, kDigitosDemais, 8);
  return true;
}

bool CPPTrataDadosTipoRecurso::ValidarOperacaoQuantidade(CPPDadosTipoRecursoOperacaoQuantidade& quantidade,
                                                         PPMensagemErro& erro) {
  if (quantidade.GetNome().IsEmpty()) return FalhaEm(erro, kNomeObrigatorio, 9);
  return ValidarUnidade(quantidade.GetPonteiroUnidadeMedida(), quantidade.GetUnidadeProdutoServico(), 10, erro);
}

bool CPPTrataDadosTipoRecurso::ValidarOperacaoIntervalo(CPPDadosTipoRecursoOperacaoIntervalo& intervalo,
                                                        PPMensagemErro& erro) {
  if (intervalo.GetNomeInicial().IsEmpty()) return FalhaEm(erro, kNomeInicialObrigatorio, 11);
  if (intervalo.GetNomeFinal().IsEmpty()) return FalhaEm(erro, kNomeFinalObrigatorio, 12);
  // An interval of dates and times has no unit: it is stored as the product kind without one.
  if (intervalo.GetValorData() != 0) {
    // Any unit the row carried is overwritten, and ValidarUnidade is bypassed because it refuses a
    // pointer of 0.
    intervalo.SetUnidadeProdutoServico(TrataDadosTipoRecurso::kUnidadeProduto);
    intervalo.SetPonteiroUnidadeMedida(0);
    return true;
  }
  return ValidarUnidade(intervalo.GetPonteiroUnidadeMedida(), intervalo.GetUnidadeProdutoServico(), 13, erro);
}

bool CPPTrataDadosTipoRecurso::ValidarOperacaoDetalhe(CPPDadosTipoRecursoOperacaoDetalhe& detalhe,
                                                      PPMensagemErro& erro) {
  if (detalhe.GetNome().IsEmpty()) return FalhaEm(erro, kNomeObrigatorio, 14);
  const uint16_t maximo = detalhe.GetMaxCaracteres();
  if (maximo == 0) return FalhaEm(erro, kMaxCaracteresObrigatorio, 15);
  if (maximo > TrataDadosTipoRecurso::kMaximoCaracteres) return FalhaEm(erro, kMaxCaracteresDemais, 15);
  // The minimum may equal the maximum: with a maximum of 20, a minimum of 20 passes and 21 fails.
  // A minimum of 0 passes too.
  if (detalhe.GetMinCaracteres() > maximo) return FalhaEm(erro, kMinAcimaDoMax, 16);
  return true;
}

bool CPPTrataDadosTipoRecurso::ValidarUnidade(uint32_t ponteiro, uint8_t cUnidadeProdutoServico, uint16_t usItem,
                                              PPMensagemErro& erro) {
  if (ponteiro == 0) return FalhaEm(erro, kUnidadeObrigatoria, usItem);
  const int32_t unidade = static_cast<int32_t>(ponteiro);
  // The kind decides whether the pointer is looked up among measurement or service units. The
  // record read is discarded: only the success of the reading counts.
  if (cUnidadeProdutoServico == TrataDadosTipoRecurso::kUnidadeProduto) {
    CPPDadosUnMedida medida;
    return LidoEm(erro, LeUnidadeMedida(unidade, &medida), {.usContexto = kContextoBaseSistema});
  }
  if (cUnidadeProdutoServico == TrataDadosTipoRecurso::kUnidadeServico) {
    CPPDadosUnServico servico;
    return LidoEm(erro, LeUnidadeServico(unidade, &servico), {.usContexto = kContextoBaseSistema});
  }
  // Any other kind is refused under the caller's item: 7 for a counter, 10 for a quantity, 13 for
  // an interval.
  return FalhaEm(erro, kUnidadeProdutoServicoInvalida, usItem);
}
