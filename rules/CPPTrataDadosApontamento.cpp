/*
 * Checks an imported production report before it is saved and completes it on the way: derived
 * fields are reset, resource lines are filled from their resources, and stock entries are priced
 * and posted. Consistir refuses other report types and hands imported ones to
 * ConsistirApontamentoImportacao, which reads the shared records first because the later checks
 * use them, and calls ContabilizaMovimento for each stock entry. The report is changed in place as
 * the checks advance, so a refused one may be partly rewritten. ValidarApontamentoRecursoOperacao
 * is a separate path that checks one operation line of a resource against its resource type and
 * answers in the caller's record, not in the current error.
 */
#include "rules/CPPTrataDadosApontamento.h"

#include <cstdint>
#include <cstring>

#include "access/PPCodigoBSTR.h"
#include "foundation/QVChave.h"
#include "foundation/QVRelogio.h"
#include "rules/PPMensagensRegras.h"
#include "rules/PPQuantidade.h"
#include "rules/contabilizacao/CESContabilizacao.h"

using namespace PPMensagensRegras;

namespace {
namespace TrataDadosApontamento {

// The items of a resource-operation line that a failure names.
constexpr uint16_t kItemOperacao = 1;
constexpr uint16_t kItemPeriodo = 2;
constexpr uint16_t kItemContador = 3;
constexpr uint16_t kItemQuantidade = 4;
// An interval failure names one of three items: 5 when the definition's kind is unknown, 6 for a
// numeric interval and 7 for one of dates.
constexpr uint16_t kItemTipoIntervalo = 5;
constexpr uint16_t kItemIntervaloValor = 6;
constexpr uint16_t kItemIntervaloData = 7;
constexpr uint16_t kItemDetalhe = 8;

constexpr uint8_t kApontamentoImportado = 5;
// The read flags: the order with its processes and items, a process with its resources, a resource
// with its values, a resource whole, a resource type with its operations.
constexpr uint16_t kLeituraOP = 139;
constexpr uint8_t kLeituraProcesso = 2;
constexpr uint8_t kLeituraRecursoApontamento = 1;
constexpr uint8_t kLeituraRecursoCompleta = 255;
constexpr uint16_t kLeituraTipoRecurso = 4;
constexpr uint16_t kTabelaPrecoMestre = 0;

// The type decides which quantities a report must carry: above zero for 'O', all zero for 'P'.
constexpr char kOperacaoProducao = 'O';
constexpr char kOperacaoParada = 'P';
constexpr char kOperacaoAtiva = 'A';
constexpr uint8_t kTipoMovimentoApontamento = 12;
// Which of these two an entry gets depends on whether it came with a unit value.
constexpr uint8_t kValorDoSaldo = 0;
constexpr uint8_t kValorInformado = 2;
constexpr uint8_t kIntervaloNumerico = 0;
constexpr uint8_t kIntervaloData = 1;
constexpr uint16_t kNivelDetalheSaldo = 24;

// A date and a minute of the day, compared as one instant.
constexpr uint32_t Instante(uint16_t data, uint16_t minuto) { return (static_cast<uint32_t>(data) << 16) | minuto; }

// The movement record handed to the posting. CopiarPara gets an entry without accounting entries,
// so the record holds no array of ours: whatever it holds afterwards the posting allocated (task
// allocator), and it goes back on every path.
class RegistroContabilizacao {
 public:
  // Zeroing has to come first: the destructor frees the arrays the record points to, so a record
  // that was never filled must hold null pointers.
  RegistroContabilizacao() { std::memset(static_cast<void*>(&registro_), 0, sizeof registro_); }
  ~RegistroContabilizacao() { CPPDadosOPMovimento::LiberaArraysDoServidor(&registro_); }
  // A copy would hold the same array pointers and free them a second time.
  RegistroContabilizacao(const RegistroContabilizacao&) = delete;
  RegistroContabilizacao& operator=(const RegistroContabilizacao&) = delete;
  // The holder keeps ownership, so the pointer must not outlive it.
  _REG_ES_MOVIMENTOPS* Get() { return &registro_; }

 private:
  _REG_ES_MOVIMENTOPS registro_;
};

}  // namespace TrataDadosApontamento
}  // namespace

CPPTrataDadosApontamento::~CPPTrataDadosApontamento() = default;

// An import always creates a record, so the object's key and pointer are not looked at.
void CPPTrataDadosApontamento::AtualizaTipoOperacao(TQVBaseParaDados*) { SetTipoOperacao(TipoInclusao); }

// The cast is unchecked: callers must pass a CPPDadosOPProcessoApontamento. TrataGravacao has
// already refused an object that was never initialised.
bool CPPTrataDadosApontamento::Consistir(TQVBaseParaDados* dados) {
  auto* apontamento = static_cast<CPPDadosOPProcessoApontamento*>(dados);
  if (apontamento->GetTipoApontamento() == TrataDadosApontamento::kApontamentoImportado)
    return ConsistirApontamentoImportacao(apontamento);
  DefineErro(kApontamentoNaoImportado);
  return false;
}

bool CPPTrataDadosApontamento::ConsistirApontamentoImportacao(CPPDadosOPProcessoApontamento* apontamento) {
  // Every failure ends the check, also when the rule accumulates: a report is saved whole or not.
  auto falha = [this](int32_t lCodigo) {
    // Only the code is set; item and context keep the clean state that TrataGravacao started from.
    DefineErro(lCodigo);
    return false;
  };

  // The server's date and time.
  _REG_VARMO_INFO_SERVIDORPS info;
  std::memset(&info, 0, sizeof info);
  {
    // A null server is not called; GetHR() then supplies the HRESULT that Lido records, so both
    // kinds of failure leave by the same path.
    IQVPP_OP* servidor = GetIOP();
    if (!Lido(servidor ? servidor->BuscaInfoServidor(&info) : GetHR(), {.lCodigo = kInfoServidorNaoLida}))
      return false;
  }
  // These stamp the stock entries further down, so that all entries of a report carry the same
  // date and time.
  const uint16_t usDataServidor = info.usDataAtual;
  const uint16_t usHoraServidor = info.usHoraAtual;

  // The inventory master.
  _REG_ES_MESTREPS mestreES;
  std::memset(&mestreES, 0, sizeof mestreES);
  // The last read before the report is altered: a failure up to here leaves the caller's object as
  // it was. Of this record only the valuation form is used, for each stock entry.
  if (!Lido(LeMestreES(&mestreES), {.lCodigo = kMestreESNaoLido})) return false;

  // The derived data are the server's to compute: nothing the file says about them is kept.
  apontamento->SetQuantidadeRefugo(CY{});
  apontamento->SetQuantidadeReprocessada(CY{});
  apontamento->Setv8CustoTerceirizacao(CY{});
  // A file that fills these fields is not refused; its values are simply overwritten.
  apontamento->SetPonteiroApontamento(0);
  apontamento->SetPonteiroNotaFiscalSaida(0);
  apontamento->SetPonteiroMotivoRefugo(0);
  apontamento->SetPonteiroIndustrializador(0);
  apontamento->SetPonteiroPedidoNecessidade(0);
  apontamento->SetChaveApontamentoOPOrigem(0);
  apontamento->SetChaveOPReprocesso(0);
  apontamento->SetPonteiroEncerramentoForcado(0);
  apontamento->SetDataGravacao(0);
  apontamento->SetHoraGravacao(0);
  apontamento->SetPonteiroUsuarioGravacao(0);
  apontamento->SetIdxItemPedido(0);
  apontamento->SetMotivoEncerramentoForcado("");
  apontamento->SetTipoProducao(1);
  apontamento->SetPossuiRefugo(0);
  apontamento->SetEncerramentoForcado(0);
  apontamento->SetGerouReprocesso(0);
  apontamento->SetLiberacaoItemPedido(0);
  apontamento->SetPossuiEntradaPendente(0);
  apontamento->SetUltimoProcesso(0);
  apontamento->SetExcluido(0);
  apontamento->SetEncerramentoRemIndustrializacao(0);
  apontamento->SetTipoItem(0);
  apontamento->SetMovimentoRefugo(CPPDadosOPMovimento());
  apontamento->SetRemessaIndustrializacao(CPPDadosRemessaIndustrializacao());
  apontamento->SetIdxTolerancia(-1);
  apontamento->RemoveTodosMvtoEntrada();
  apontamento->RemoveTodosRetornoIndustrializacao();
  apontamento->RemoveTodosRecursoNaoApontado();

  // The master settings.
  CPPDadosMestre mestre;
  // Supplies the bounds of the open period and the flags that make supplementary information
  // mandatory.
  if (!Lido(LeBufferMestrePP(&mestre), {.lCodigo = kMestreNaoLido})) return false;

  // The order.
  CPPDadosOP op;
  if (!Lido(LeOP(static_cast<uint32_t>(apontamento->GetPonteiroOP()), &op, TrataDadosApontamento::kLeituraOP),
            {.lCodigo = kOPNaoLida}))
    return false;

  // The process.
  CPPDadosProcesso processo;
  // Read with its resources, because each resource line is later looked up among them.
  if (!Lido(LeBufferProcesso(apontamento->GetPonteiroProcesso(), &processo, TrataDadosApontamento::kLeituraProcesso),
            {.lCodigo = kProcessoNaoLido}))
    return false;

  // The order's step of that process. The last one is reported through the order's closing.
  const int quantidadeProcessos = op.GetQuantidadeProcesso();
  // The search stops at the first match, so if a process appears twice in the order its first step
  // is the one that counts.
  int indiceProcesso = -1;
  for (int i = 0; i < quantidadeProcessos && indiceProcesso < 0; ++i) {
    if (op.GetRefProcesso(i).GetPonteiroProcesso() == apontamento->GetPonteiroProcesso()) indiceProcesso = i;
  }
  // This test must precede the next one: in an order without steps the index is -1 and so is the
  // count less one, and the failure would be named as the last step.
  if (indiceProcesso < 0) return falha(kProcessoForaDaOP);
  // With steps of processes 7, 9 and 12, a report on 9 has index 1 and passes, while one on 12 has
  // index 2, equal to 3 - 1, and is refused. An order with a single step is therefore refused too.
  if (indiceProcesso == quantidadeProcessos - 1) return falha(kUltimoProcesso);
  CPPDadosOPProcesso& processoOP = op.GetRefProcesso(indiceProcesso);
  if (!processoOP.GetRecebeApontamento()) return falha(kProcessoNaoRecebeApontamento);

  // The operation.
  CPPDadosOperacaoProducao operacao;
  if (!Lido(LeBufferOperacao(apontamento->GetPonteiroOperacaoProducao(), &operacao), {.lCodigo = kOperacaoNaoLida}))
    return false;
  // The operation's own record decides the type; whatever the file gave is replaced.
  apontamento->SetTipoOperacao(operacao.GetTipoOperacao());

  // Quantities by the operation's type.
  const int64_t apontada = apontamento->GetQuantidadeApontada().int64;
  // CY amounts are integers scaled by 10000, so 1.5 is 15000 and the comparisons below are exact.
  const int64_t bruta = apontamento->GetQuantidadeBruta().int64;
  const int64_t tara = apontamento->GetQuantidadeTara().int64;
  switch (operacao.GetTipoOperacao()) {
    case TrataDadosApontamento::kOperacaoProducao:
      if (apontada <= 0) return falha(kQuantidadeInvalida);
      // A step that reports gross weight needs the net to match to the last decimal: gross 12.5
      // and tare 0.5 give 125000 - 5000 = 120000, so the reported quantity must be exactly 12.
      if (processoOP.GetApontarPesoBruto() == 1) {
        if (bruta <= 0) return falha(kPesoBrutoInvalido);
        if (apontada != bruta - tara) return falha(kQuantidadeDiferentePeso);
      } else {
        // Weights the step does not ask for are cleared, not refused.
        apontamento->SetQuantidadeBruta(CY{});
        apontamento->SetQuantidadeTara(CY{});
      }
      break;
    case TrataDadosApontamento::kOperacaoParada:
      if (apontada != 0 || bruta != 0 || tara != 0) return falha(kQuantidadeEmOperacaoP);
      break;
    default:
      return falha(kTipoOperacaoInvalido);
  }

  // Dates against the open period, and the report's own.
  const uint16_t inferior = mestre.GetDataInferiorPeriodo();
  const uint16_t superior = mestre.GetDataSuperiorPeriodo();
  // Both bounds belong to the period: a date equal to either one passes.
  if (op.GetDataEmissao() < inferior || op.GetDataEmissao() > superior) return falha(kEmissaoForaDoPeriodo);
  const uint16_t hoje = QVGetDataAtual(false);
  if (hoje < inferior || hoje > superior) return falha(kDataAtualForaDoPeriodo);
  // Zero means not given. It is tested before the comparisons because a zero start would otherwise
  // be reported as earlier than the order's issue, and a zero end as a start after the end.
  if (apontamento->GetDataApontamentoInicio() == 0) return falha(kDataInicioNaoInformada);
  if (apontamento->GetDataApontamentoFim() == 0) return falha(kDataFimNaoInformada);
  // The date fills the high 16 bits, so it outweighs any minute: date 100 at minute 600 gives
  // 6554200, and date 101 at minute 0 gives 6619136.
  const uint32_t inicio =
      TrataDadosApontamento::Instante(apontamento->GetDataApontamentoInicio(), apontamento->GetHoraApontamentoInicio());
  const uint32_t fim =
      TrataDadosApontamento::Instante(apontamento->GetDataApontamentoFim(), apontamento->GetHoraApontamentoFim());
  // Equal instants pass, here and against the order's issue below.
  if (inicio > fim) return falha(kInicioMaiorFim);
  if (inicio < TrataDadosApontamento::Instante(op.GetDataEmissao(), op.GetHoraEmissao()))
    return falha(kInicioAntesDaEmissao);

  // Supplementary information n must be a category whose code begins with the digit n.
  const int32_t suplementos[] = {apontamento->GetPonteiroSuplementoInfo1(), apontamento->GetPonteiroSuplementoInfo2(),
                                 apontamento->GetPonteiroSuplementoInfo3()};
  const uint8_t obrigatorios[] = {mestre.GetObrigaInfSupl1(), mestre.GetObrigaInfSupl2(), mestre.GetObrigaInfSupl3()};
  // The slot index selects the digit and the error code together. In the second slot n is 1 and
  // the digit is '2': code "205" passes, while "105" is refused with kInfSuplementarInvalida[1].
  for (int n = 0; n < 3; ++n) {
    if (suplementos[n] != 0) {
      CPPDadosCategoria categoria;
      if (!Lido(LeBufferInfSuplementar(suplementos[n], &categoria), {.lCodigo = kInfSuplementarInvalida[n]}))
        return false;
      const CString codigo = categoria.GetCodigo();
      if (codigo.IsEmpty() || codigo[0] != static_cast<char>('1' + n)) return falha(kInfSuplementarInvalida[n]);
    } else if (obrigatorios[n] != 0) {
      // An empty slot fails only when the master settings make it mandatory; otherwise it is
      // skipped.
      return falha(kInfSuplementarObrigatoria[n]);
    }
  }

  // Resource lines: resources of the process, filled from the resource.
  for (int i = 0; i < apontamento->GetQuantidadeRecurso(); ++i) {
    // A reference, so the setters below write straight into the report, unlike the stock entries,
    // which are worked on as copies.
    CPPDadosApontamentoRecurso& linha = apontamento->GetRefRecurso(i);
    CPPDadosRecurso recurso;
    if (!Lido(LeBufferRecurso(linha.GetPonteiroRecurso(), &recurso, TrataDadosApontamento::kLeituraRecursoApontamento),
              {.lCodigo = kRecursoNaoLido}))
      return false;
    bool doProcesso = false;
    for (int j = 0; j < processo.GetQuantidadeRecurso() && !doProcesso; ++j)
      doProcesso = processo.GetRefRecurso(j).GetPonteiroRecurso() == linha.GetPonteiroRecurso();
    if (!doProcesso) return falha(kRecursoForaDoProcesso);
    // VerificaSimNao sets its own error, so the code is not set again here.
    if (!VerificaSimNao(linha.GetDesconsiderarTempos())) return false;
    // From here the line takes the resource's current figures, whatever the file gave for them.
    linha.SetCapacidade(recurso.GetCapacidade());
    linha.SetSetup(recurso.GetSetup());
    linha.Setv8Custo(recurso.Getv8Custo());
    linha.SetPercEficiencia(recurso.GetPercEficiencia());
    linha.SetPonteiroCentroCustos(recurso.GetPonteiroCentroCustos());
    linha.SetPonteiroProcesso(apontamento->GetPonteiroProcesso());
    linha.SetTipo(static_cast<char>(recurso.GetTipo()));
  }

  // The balance filter; its branch is set when the first entry needs a balance.
  CPPDadosFiltroSaldoProdutoES filtro;
  filtro.SetConsolGrades(0);
  filtro.SetNivelDetalhe(TrataDadosApontamento::kNivelDetalheSaldo);
  // No balances are loaded yet. They are read only if some entry lacks a unit value, so a report
  // with all values given never needs them.
  filtro.SetFilial(0);

  // Stock entries, each checked, valued and posted on a copy stored back when it passes.
  for (int i = 0; i < apontamento->GetQuantidadeMovimento(); ++i) {
    // A failure leaves this entry in the report as it was, but the entries before it have already
    // been stored back.
    CPPDadosOPMovimento movimento = apontamento->GetMovimento(i);

    // The entry is a report's, at the order's branch, dated by the server.
    movimento.SetPonteiroFilial(op.GetPonteiroFilial());
    movimento.SetDataMovimento(usDataServidor);
    movimento.SetHoraMovimento(usHoraServidor);
    movimento.SetHoraInclusao(usHoraServidor);
    movimento.SetTipoMovimento(TrataDadosApontamento::kTipoMovimentoApontamento);
    movimento.SetTipoEstoqueArmazenagem(0);

    // A product and a positive quantity.
    const _REG_POSICAO_PRODUTOPS posicao = movimento.GetregPosicaoProduto();
    // The same position, read once, later serves as the key of the balance.
    const int32_t ponteiroProduto = static_cast<int32_t>(posicao.lPonteiroProduto);
    if (ponteiroProduto == 0) return falha(kProdutoNaoInformado);
    CPPDadosProduto produto;
    if (!Lido(LeBufferProduto(ponteiroProduto, &produto, TrataDadosApontamento::kTabelaPrecoMestre),
              {.lCodigo = kProdutoNaoLido}))
      return false;
    if (movimento.GetQuantidade().int64 <= 0) return falha(kQuantidadeInvalida);

    // A place of goods of or with third parties takes no production.
    if (movimento.GetPonteiroLocalArmazenagem() == 0) return falha(kLocalNaoInformado);
    CPPDadosLocalES local;
    if (!Lido(LeBufferLocalES(movimento.GetPonteiroLocalArmazenagem(), &local), {.lCodigo = kLocalNaoLido}))
      return false;
    if (local.GetInativo() != 0) return falha(kLocalInativo);
    if (local.GetEPT() != 0 || local.GetETPE() != 0) return falha(kLocalEmTerceiros);
    // Set before ContabilizaMovimento, which posts from a record filled from this entry.
    movimento.SetPonteiroContaProdutoElaboracao(local.GetPonteiroContaCusto());

    // The entry's own value is kept when it is 0 or 1; the report's field of the same name was
    // forced to 1 above.
    if (movimento.GetTipoProducao() != 0 && movimento.GetTipoProducao() != 1) return falha(kTipoProducaoInvalido);

    // An entry without a unit value takes the stock's, of its position at its branch.
    CY valorUnitario = movimento.Getv8ValorUnitario();
    // Zero stands for not given, so a price of zero cannot be asked for explicitly: it is replaced
    // by the stock's value.
    if (valorUnitario.int64 == 0) {
      // Every entry was given the order's branch, so the balances are initialised at most once for
      // a report and later entries reuse them.
      if (filtro.GetFilial() != movimento.GetPonteiroFilial()) {
        filtro.SetFilial(movimento.GetPonteiroFilial());
        if (!Lido(InicializaBufferSaldosProdutosES(filtro), {.lCodigo = kSaldoNaoLido})) return false;
      }
      _REG_ES_KEY_SALDOS_PRODUTOSPS chave;
      // Clears the bytes that are not assigned below, which would otherwise go into the lookup
      // with stray contents.
      std::memset(&chave, 0, sizeof chave);
      chave.regPosicaoProduto = posicao;
      const uint16_t filial = movimento.GetPonteiroFilial();
      // The key carries the branch as two raw bytes in its reserved area; memcpy puts them there
      // without depending on alignment.
      std::memcpy(chave.cReservado10, &filial, sizeof filial);
      CPPDadosSaldoProdutoES saldo;
      if (!Lido(LeBufferSaldosProdutosES(chave, &saldo), {.lCodigo = kSaldoNaoLido})) return false;
      valorUnitario = saldo.GetSaldoProduto().v8ValorUnitario;
      movimento.SetTipoValor(TrataDadosApontamento::kValorDoSaldo);
    } else {
      movimento.SetTipoValor(TrataDadosApontamento::kValorInformado);
    }

    // The total from the unit value as given, to the cent, then the unit value to the product's
    // decimals; either refused when the movement's field cannot hold it.
    int64_t total = 0;
    // The arguments give each value with its decimals, 4 for the quantity and 8 for the unit
    // value, then the decimals to round to and those of the result. Quantity 3 (30000) at
    // 1.23456789 (123456789) makes 3.70370367, rounded to 3.70 and held as 37000.
    if (!PPMultiplicaFixo({movimento.GetQuantidade().int64, 4}, {valorUnitario.int64, 8}, 2, 4, total))
      return falha(kValorExcedeCampo);
    CY unitario{};
    // Rounding must follow the total. With two decimals 1.23456789 becomes 1.23, and 3 times that
    // would give 3.69 instead of 3.70.
    if (!PPArredondaOitoCasas(valorUnitario, produto.GetQuantidadeCasasDecimaisEstoque(), unitario))
      return falha(kValorExcedeCampo);
    movimento.Setv8ValorUnitario(unitario);
    movimento.SetValorTotal(CYDeInt64(total));
    movimento.SetFormaValorizacao(mestreES.cFormaValorizacao);

    // Value, total and valuation form must be in place by now, since the posting works from them.
    // The method sets its own error code.
    if (!ContabilizaMovimento(movimento, op)) return false;
    // Replaces the entry at its index, so the count that drives the loop does not change.
    apontamento->SetMovimento(i, movimento);
  }

  return true;
}

// Posts one entry through a posting object of its own, opened with the rule's company, user and
// session. On success the entry holds the result; on failure the caller drops its copy. Both
// failures give the same code, so the code alone does not tell whether the opening or the posting
// failed.
bool CPPTrataDadosApontamento::ContabilizaMovimento(CPPDadosOPMovimento& movimento, const CPPDadosOP& op) {
  CESContabilizacao contabilizacao;
  // A negative result is a failure; its value is not kept in the error.
  if (contabilizacao.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao()) < 0) {
    DefineErro(kContabilizacaoFalhou);
    return false;
  }
  contabilizacao.SetIgnoraVerificacaoGerencial(0);

  // The entries are computed anew; the posting would overwrite the old ones without freeing them.
  movimento.RemoveTodosContabil();
  TrataDadosApontamento::RegistroContabilizacao registro;
  movimento.CopiarPara(registro.Get());

  CString complemento;
  // Format is variadic and needs a plain character pointer, hence the cast; the temporary text it
  // points to lives until the call ends.
  complemento.Format("Baixa ref. OP %s", static_cast<const char*>(QVChaveParaTexto(op.GetChaveOP())));
  const PPCodigoBSTR bsComplemento(complemento);
  CString mensagem;
  // The posting's own text is not kept: the log shows the rule's message.
  if (!contabilizacao.Contabilizar(registro.Get(), bsComplemento, mensagem)) {
    DefineErro(kContabilizacaoFalhou);
    return false;
  }
  // Must happen before the method returns, because the record's arrays are freed when it goes out
  // of scope.
  movimento.CopiarDe(registro.Get());
  return true;
}

// The operation kind is ignored: new and changed lines meet the same checks. The report's start
// and end must already be set, as the line is measured against them. The line itself may be
// altered: a section whose flag does not fit the definition loses its rows and its flag, without a
// failure.
bool CPPTrataDadosApontamento::ValidarApontamentoRecursoOperacao(PPTipoOperacaoDados, CPPDadosOPProcessoApontamento* apontamento,
                                                                 uint32_t recurso, CPPDadosApontamentoRecursoOperacao* linha,
                                                                 PPMensagemErro& erro) {
  // The helpers set only the fields they name, so remains of an earlier failure have to be cleared
  // first.
  erro = PPMensagemErro{};

  // The resource, its type and the line's operation.
  CPPDadosRecurso dadosRecurso;
  // Failures of these three reads carry the HRESULT and a context but no message number, so the
  // context tells which record could not be read.
  if (!LidoEm(
          erro,
          LeBufferRecurso(static_cast<int32_t>(recurso), &dadosRecurso, TrataDadosApontamento::kLeituraRecursoCompleta),
          {.usContexto = kContextoRecurso}))
    return false;
  CPPDadosTipoRecurso tipoRecurso;
  // Read with its operations, among which the line's definition is searched below.
  if (!LidoEm(erro,
              LeBufferTipoRecurso(dadosRecurso.GetPonteiroTipoRecurso(), &tipoRecurso,
                                  TrataDadosApontamento::kLeituraTipoRecurso),
              {.usContexto = kContextoTipoRecurso}))
    return false;
  CPPDadosOperacaoProducao operacao;
  if (!LidoEm(erro, LeBufferOperacao(static_cast<int32_t>(linha->GetPonteiroOperacaoProducao()), &operacao),
              {.usContexto = kContextoOperacaoProducao}))
    return false;

  // The operation must be one that resource reports show, and active.
  if (!operacao.GetVisualizarEmApontamentoRecurso())
    return FalhaEm(erro, kTipoOperacaoInvalido, TrataDadosApontamento::kItemOperacao);
  if (operacao.GetAtivo() != TrataDadosApontamento::kOperacaoAtiva)
    return FalhaEm(erro, kOperacaoInativa, TrataDadosApontamento::kItemOperacao);

  // The line lies within the report.
  const uint32_t inicioLinha =
      TrataDadosApontamento::Instante(linha->GetDataApontamentoInicial(), linha->GetHoraApontamentoInicial());
  const uint32_t fimLinha =
      TrataDadosApontamento::Instante(linha->GetDataApontamentoFinal(), linha->GetHoraApontamentoFinal());
  const uint32_t inicioApontamento =
      TrataDadosApontamento::Instante(apontamento->GetDataApontamentoInicio(), apontamento->GetHoraApontamentoInicio());
  const uint32_t fimApontamento =
      TrataDadosApontamento::Instante(apontamento->GetDataApontamentoFim(), apontamento->GetHoraApontamentoFim());
  // The bounds are inclusive, so a line may cover the whole report.
  if (inicioLinha < inicioApontamento || fimLinha > fimApontamento)
    return FalhaEm(erro, kPeriodoForaDoApontamento, TrataDadosApontamento::kItemPeriodo);
  // Still needed after the test above: in a report from minute 480 to 720, a line from 600 to 540
  // lies within both bounds but runs backwards.
  if (inicioLinha > fimLinha) return FalhaEm(erro, kDataInicioMaiorFim, TrataDadosApontamento::kItemPeriodo);

  // The type's definition of the operation drives the rest.
  int indiceDefinicao = -1;
  for (int i = 0; i < tipoRecurso.GetQuantidadeOperacao() && indiceDefinicao < 0; ++i) {
    if (tipoRecurso.GetRefOperacao(i).GetPonteiroOperacaoProducao() == linha->GetPonteiroOperacaoProducao())
      indiceDefinicao = i;
  }
  if (indiceDefinicao < 0) return FalhaEm(erro, kOperacaoForaDoTipoRecurso, TrataDadosApontamento::kItemOperacao);
  // A reference into tipoRecurso, which must stay alive and unchanged while the sections below use
  // it.
  CPPDadosTipoRecursoOperacao& definicao = tipoRecurso.GetRefOperacao(indiceDefinicao);

  // Each row is checked against the definition's row of its index; rows past the definition's have
  // nothing to be checked against.
  // Counters.
  if (definicao.GetApontaContador() && linha->GetApontaContador()) {
    // Stops at the shorter list: with three counters in the line and two in the definition, rows 0
    // and 1 are checked.
    for (int i = 0; i < linha->GetQuantidadeContador() && i < definicao.GetQuantidadeContador(); ++i) {
      const CPPDadosApontamentoRecursoOperacaoContador& contador = linha->GetRefContador(i);
      const CPPDadosTipoRecursoOperacaoContador& regra = definicao.GetRefContador(i);
      const int64_t inicial = contador.GetContadorInicial().int64;
      const int64_t final = contador.GetContadorFinal().int64;
      // Only a pair of zeros counts as missing; a counter going from 0 to 120 satisfies a
      // mandatory row.
      if (regra.GetObrigatorio() && inicial == 0 && final == 0)
        return FalhaEm(erro, kContadorObrigatorio, TrataDadosApontamento::kItemContador);
      // Also reached by an optional row left at 0 and 0, which is refused unless the definition
      // allows equal counters.
      if (inicial == final && !regra.GetPodeInicialIgualFinal())
        return FalhaEm(erro, kContadorInicialIgualFinal, TrataDadosApontamento::kItemContador);
    }
  } else {
    linha->RemoveTodosContador();
    linha->SetApontaContador(0);
  }

  // Quantities.
  if (linha->GetApontaQuantidade() == definicao.GetApontaQuantidade()) {
    for (int i = 0; i < linha->GetQuantidadeQuantidade() && i < definicao.GetQuantidadeQuantidade(); ++i) {
      // An optional quantity is accepted whatever its value.
      if (definicao.GetRefQuantidade(i).GetObrigatorio() && linha->GetRefQuantidade(i).GetQuantidade().int64 <= 0)
        return FalhaEm(erro, kQuantidadeInvalida, TrataDadosApontamento::kItemQuantidade);
    }
  } else {
    linha->RemoveTodosQuantidade();
    linha->SetApontaQuantidade(0);
  }

  // Intervals, of dates or of numbers.
  if (linha->GetApontaIntervalo() == definicao.GetApontaIntervalo()) {
    for (int i = 0; i < linha->GetQuantidadeIntervalo() && i < definicao.GetQuantidadeIntervalo(); ++i) {
      const CPPDadosApontamentoRecursoOperacaoIntervalo& intervalo = linha->GetRefIntervalo(i);
      const CPPDadosTipoRecursoOperacaoIntervalo& regra = definicao.GetRefIntervalo(i);
      const bool obrigatorio = regra.GetObrigatorio() != 0;
      // The definition, not the line, says whether the row holds dates or numbers, and so which of
      // its fields are read.
      switch (regra.GetValorData()) {
        case TrataDadosApontamento::kIntervaloData:
          // The order is checked for optional rows too; one left empty passes as 0 against 0. A
          // mandatory row with a start but no end fails here, as a start after its end, before the
          // test for missing dates.
          if (TrataDadosApontamento::Instante(intervalo.GetDataInicial(), intervalo.GetHoraInicial()) >
              TrataDadosApontamento::Instante(intervalo.GetDataFinal(), intervalo.GetHoraFinal()))
            return FalhaEm(erro, kDataInicioMaiorFim, TrataDadosApontamento::kItemIntervaloData);
          if (obrigatorio && (intervalo.GetDataInicial() == 0 || intervalo.GetDataFinal() == 0))
            return FalhaEm(erro, kIntervaloObrigatorio, TrataDadosApontamento::kItemIntervaloData);
          break;
        case TrataDadosApontamento::kIntervaloNumerico: {
          const int64_t inicial = intervalo.GetValorInicial().int64;
          const int64_t final = intervalo.GetValorFinal().int64;
          if (inicial > final)
            return FalhaEm(erro, kIntervaloInicialMaiorFinal, TrataDadosApontamento::kItemIntervaloValor);
          // Both ends must be above zero, so a mandatory interval from 0 to 10 is refused, while
          // an optional one passes.
          if (obrigatorio && (inicial <= 0 || final <= 0))
            return FalhaEm(erro, kIntervaloObrigatorio, TrataDadosApontamento::kItemIntervaloValor);
          break;
        }
        default:
          return FalhaEm(erro, kTipoIntervaloInvalido, TrataDadosApontamento::kItemTipoIntervalo);
      }
    }
  } else {
    linha->RemoveTodosIntervalo();
    linha->SetApontaIntervalo(0);
  }

  // Details: free texts within the definition's length.
  if (linha->GetApontaDetalhe() == definicao.GetApontaDetalhe()) {
    for (int i = 0; i < linha->GetQuantidadeDetalhe() && i < definicao.GetQuantidadeDetalhe(); ++i) {
      const CString texto = linha->GetRefDetalhe(i).GetDetalhe();
      const CPPDadosTipoRecursoOperacaoDetalhe& regra = definicao.GetRefDetalhe(i);
      // An empty text is judged only by whether it is mandatory, not by the minimum length. With
      // limits 5 and 20 an optional empty text passes, "abc" is refused, and lengths of exactly 5
      // or 20 pass.
      if (texto.IsEmpty()) {
        if (regra.GetObrigatorio()) return FalhaEm(erro, kDetalheObrigatorio, TrataDadosApontamento::kItemDetalhe);
      } else if (texto.GetLength() < regra.GetMinCaracteres() || texto.GetLength() > regra.GetMaxCaracteres()) {
        return FalhaEm(erro, kDetalheTamanho, TrataDadosApontamento::kItemDetalhe);
      }
    }
  } else {
    // Texts the definition does not match are dropped along with the flag, so that flag and rows
    // agree.
    linha->RemoveTodosDetalhe();
    linha->SetApontaDetalhe(0);
  }
  // The error record is still clean here. The caller should go on with the line as it now stands,
  // since sections may have been removed from it.
  return true;
}
