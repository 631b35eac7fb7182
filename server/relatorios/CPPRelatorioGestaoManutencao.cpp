/*
 * Reads the maintenance orders that pass a filter and turns them into rows of finished text, which
 * column tables then hand out cell by cell. Monta sets the filter, fetches the orders and fills
 * the rows through PreenchePrincipal and PreencheComponente. The write methods need those rows:
 * they point linhaAtual_ at one of them and let a getter from the table pick its text.
 * EscreveCampo also leaves the row's key in chaveAtual_, which TemLinhaSubordinada compares with
 * the component rows. The raw orders stay in manutencoes_ until the destructor frees their
 * component arrays.
 */
#include "server/relatorios/CPPRelatorioGestaoManutencao.h"

#include <cstring>

#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosUnMedida.h"
#include "platform/com/taskmem.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"

namespace {
namespace RelatorioGestaoManutencao {

using Relatorio = CPPRelatorioGestaoManutencao;
using Linha = CPPRelatorioGestaoManutencao::Linha;

// The one kind of order whose plan PreenchePrincipal reads; for other kinds the plan columns stay
// empty.
constexpr uint8_t kManutencaoPreventiva = 1;
// Reading kinds of the maintenance handler: the header with its texts, and also the components.
constexpr uint16_t kLeCabecalho = 2;
constexpr uint16_t kLeComComponentes = 6;

// The field is a template argument, so each column gets a plain function of its own that fits the
// table. It reads the row under linhaAtual_, which must be set before a table is used.
template <CString Linha::*campo>
CString Texto(const Relatorio& r) {
  return r.GetLinha().*campo;
}

// Codes, widths and cell types of the order's columns. The quantity column too takes a ready text,
// since Contador has already applied the decimals.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoTexto, 0, Texto<&Linha::chave>},
    {102, 52, kTipoCampoTexto, 0, Texto<&Linha::descricao>},
    {103, 32, kTipoCampoTexto, 0, Texto<&Linha::numeroRequisitante>},
    {104, 52, kTipoCampoTexto, 0, Texto<&Linha::nomeRequisitante>},
    {105, 12, kTipoCampoTexto, 0, Texto<&Linha::codigoRecurso>},
    {106, 52, kTipoCampoTexto, 0, Texto<&Linha::nomeRecurso>},
    {107, 32, kTipoCampoTexto, 0, Texto<&Linha::codigoPlano>},
    {108, 52, kTipoCampoTexto, 0, Texto<&Linha::nomePlano>},
    {109, 12, kTipoCampoTexto, 0, Texto<&Linha::dataEmissao>},
    {110, 6, kTipoCampoTexto, 0, Texto<&Linha::horaEmissao>},
    {111, 12, kTipoCampoTexto, 0, Texto<&Linha::dataInicio>},
    {112, 6, kTipoCampoTexto, 0, Texto<&Linha::horaInicio>},
    {113, 12, kTipoCampoTexto, 0, Texto<&Linha::dataFim>},
    {114, 6, kTipoCampoTexto, 0, Texto<&Linha::horaFim>},
    {115, 30, kTipoCampoTexto, 0, Texto<&Linha::tipo>},
    {116, 30, kTipoCampoTexto, 0, Texto<&Linha::situacao>},
    {117, 16, kTipoCampoQuantidade, 0, Texto<&Linha::contador>},
};

// These codes all lie above 200, the limit by which AdicionaColuna chooses between the two tables.
const PPColunaRelatorio<Relatorio> kColunasComponente[] = {
    {201, 30, kTipoCampoTexto, 0, Texto<&Linha::tipoComponente>},
    {202, 22, kTipoCampoTexto, 0, Texto<&Linha::codigoProduto>},
    {203, 122, kTipoCampoTexto, 0, Texto<&Linha::nomeProduto>},
    {204, 52, kTipoCampoTexto, 0, Texto<&Linha::grade1>},
    {205, 52, kTipoCampoTexto, 0, Texto<&Linha::grade2>},
    {206, 52, kTipoCampoTexto, 0, Texto<&Linha::grade3>},
    {207, 16, kTipoCampoQuantidade, 0, Texto<&Linha::requisitada>},
    {208, 16, kTipoCampoQuantidade, 0, Texto<&Linha::atendida>},
    {209, 16, kTipoCampoQuantidade, 0, Texto<&Linha::consumida>},
    {210, 12, kTipoCampoTexto, 0, Texto<&Linha::unidade>},
    {211, 12, kTipoCampoTexto, 0, Texto<&Linha::chaveRequisicao>},
    {212, 30, kTipoCampoTexto, 0, Texto<&Linha::situacaoRequisicao>},
};

// The order's texts, which a builder with subordinate lines prints once, on the order's first line.
void LimpaPrincipal(Linha& linha) {
  // chaveComponente is left out of this list on purpose of the grouping: a row that lost it could
  // no longer be matched to its order. A new order field in Linha has to be added here, or it
  // would repeat on every component row.
  for (CString Linha::*campo :
       {&Linha::chave, &Linha::descricao, &Linha::codigoRecurso, &Linha::nomeRecurso, &Linha::codigoPlano,
        &Linha::nomePlano, &Linha::numeroRequisitante, &Linha::nomeRequisitante, &Linha::horaEmissao,
        &Linha::horaInicio, &Linha::horaFim, &Linha::dataEmissao, &Linha::dataInicio, &Linha::dataFim, &Linha::tipo,
        &Linha::situacao, &Linha::contador})
    linha.*campo = CString();
}

}  // namespace RelatorioGestaoManutencao
}  // namespace

CPPRelatorioGestaoManutencao::CPPRelatorioGestaoManutencao() = default;

// The component arrays belong to the raw records and a vector of plain structs does not free them,
// so they are released here, also after a Monta that failed halfway.
CPPRelatorioGestaoManutencao::~CPPRelatorioGestaoManutencao() { LiberaManutencoes(); }

void CPPRelatorioGestaoManutencao::LiberaManutencoes() {
  // The pointer is set to null after the release, so a second call frees nothing twice;
  // CoTaskMemFree accepts the null of an order without components.
  for (_REG_PP_MANUTENCAOPS& manutencao : manutencoes_) {
    CoTaskMemFree(manutencao.pregComponentes);
    manutencao.pregComponentes = nullptr;
  }
}

// The order of steps matters: the choice of columns decides whether components are read, the
// filter must be set before the pointers are fetched, and the resource and maintenance servers
// must be ready before the first row is filled. A negative code from any of these steps ends the
// build and is returned.
int32_t CPPRelatorioGestaoManutencao::Monta() {
  // A chosen component column makes the components subordinate lines.
  produtoServico_.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
  chaveAtual_ = CString();
  if (CampoEscolhidoEntre(201, 8999)) SetTemLinhaSub(true);
  Montagem().GetRelatorioInfoExtras().SetProcesso(18);

  // The maintenance filter as the report asks it.
  int32_t hr = 0;
  // A server that is already initialised is kept, so a repeated call does not set it up again.
  if (!servidorGestaoManutencao_.EstaInicializado()) {
    hr = servidorGestaoManutencao_.Inicializa(GetPPInicializa(), 0);
    if (hr < 0) return hr;
  }
  // The detail is copied into filtro_ first, then field by field into the handler's own filter
  // structure, whose remaining fields stay zero.
  static_cast<const CPPDadosDetRelatorioGestaoManutencao*>(GetDetalhe())->CopiarPara(&filtro_);
  _REG_PP_FILTRO_GESTAO_MANUTENCAOPS filtro{};
  filtro.lPonteiroPlanoManutencao = filtro_.lPonteiroPlanoManutencao;
  filtro.lPonteiroRecurso = filtro_.lPonteiroRecurso;
  filtro.lPonteiroRequisitante = filtro_.lPonteiroRequisitante;
  filtro.usDataEmissaoInicial = filtro_.usDataEmissaoInicial;
  filtro.usDataEmissaoFinal = filtro_.usDataEmissaoFinal;
  filtro.usDataExecucaoInicial = filtro_.usDataExecucaoInicial;
  filtro.usDataExecucaoFinal = filtro_.usDataExecucaoFinal;
  filtro.usPonteiroFilial = filtro_.usPonteiroFilial;
  filtro.cSituacaoManutencao = filtro_.cSituacaoManutencao;
  filtro.cTipoManutencao = filtro_.cTipoManutencao;
  hr = servidorGestaoManutencao_.SetFiltro(filtro);
  if (hr < 0) return hr;

  // The resource and maintenance servers that the lines read.
  if (!servidorRecursos_.EstaInicializado()) {
    hr = servidorRecursos_.Inicializa(GetPPInicializa(), 0);
    if (hr < 0) return hr;
  }
  if (!servidorManutencao_.EstaInicializado()) {
    hr = servidorManutencao_.Inicializa(GetPPInicializa(), 0);
    if (hr < 0) return hr;
  }

  // The maintenances that pass, with their components only when they are shown.
  const uint16_t usLeitura =
      GetTemLinhaSub() ? RelatorioGestaoManutencao::kLeComComponentes : RelatorioGestaoManutencao::kLeCabecalho;
  // The first function obtains the pointers that pass the filter, the second reads the records
  // behind them. The records land in a member, so the destructor can release their arrays
  // whichever way Monta returns.
  hr = LeListados<_REG_VARMO_PONTEIROS_ULONGPS>(
      [&](_REG_VARMO_PONTEIROS_ULONGPS* ponteiros) { return servidorGestaoManutencao_.BuscaPonteiros(ponteiros); },
      [&](uint32_t lQtd, uint32_t* plPonteiros, _REG_PP_MANUTENCAOPS* lidas) {
        return servidorGestaoManutencao_.LePonteiros(static_cast<int32_t>(lQtd), plPonteiros, lidas, usLeitura);
      },
      manutencoes_);
  if (hr < 0 || manutencoes_.empty()) return hr;

  // A line per maintenance, or per component with the maintenance only on the first.
  for (const _REG_PP_MANUTENCAOPS& manutencao : manutencoes_) {
    Linha linha;
    hr = PreenchePrincipal(manutencao, linha);
    if (hr < 0) return hr;
    // An order without components still gets one row. Its component texts and chaveComponente stay
    // empty.
    if (!GetTemLinhaSub() || manutencao.pregComponentes == nullptr || manutencao.usQtdComponentes == 0) {
      linhas_.push_back(linha);
      continue;
    }
    // One Linha serves all components of the order and a copy is stored each time, so the order's
    // texts carry over from row to row unless they are cleared.
    for (uint16_t c = 0; c < manutencao.usQtdComponentes; ++c) {
      // With subordinate lines, an order with three components gives three rows, of which the
      // second and third have the order's texts blank. Without them, all three rows repeat those
      // texts.
      if (c > 0 && GetUsaLinhaSub()) RelatorioGestaoManutencao::LimpaPrincipal(linha);
      hr = PreencheComponente(manutencao.pregComponentes[c], linha);
      if (hr < 0) return hr;
      // Taken from the record and not from linha.chave, which is already blank from the second
      // component on when subordinate lines are used.
      linha.chaveComponente = QVChaveParaTexto(manutencao.ulChave);
      linhas_.push_back(linha);
    }
  }
  return 0;
}

int32_t CPPRelatorioGestaoManutencao::PreenchePrincipal(const _REG_PP_MANUTENCAOPS& m, Linha& linha) {
  linha.chave = QVChaveParaTexto(m.ulChave);
  linha.descricao = CString(m.szDescricao);

  const _REG_PP_RECURSOPS* recurso = nullptr;
  // Unlike the plan and the requester, the resource is read without testing its pointer, so an
  // order whose resource cannot be read ends the report.
  int32_t hr = LeRecurso(m.lPonteiroRecurso, &recurso);
  if (hr < 0) return hr;
  linha.codigoRecurso = CString(recurso->szCodigo);
  linha.nomeRecurso = CString(recurso->szDescricao);
  // The counter is formatted here because its decimals depend on the resource just read.
  hr = Contador(*recurso, m.vContadorEncerramento, linha.contador);
  if (hr < 0) return hr;

  // A corrective order may name a plan, but it does not carry the plan out.
  if (m.cTipoManutencao == RelatorioGestaoManutencao::kManutencaoPreventiva && m.lPonteiroPlano > 0) {
    const _REG_PP_PLANO_MANUTENCAOPS* plano = nullptr;
    hr = LePlano(m.lPonteiroPlano, &plano);
    if (hr < 0) return hr;
    linha.codigoPlano = CString(plano->szCodigo);
    linha.nomePlano = CString(plano->szDescricao);
  }

  // A pointer of zero or less means no requester, and both of its texts stay empty.
  if (m.lPonteiroRequisitante > 0) {
    const tagREG_REQUERENTEPS* requisitante = nullptr;
    hr = LeRequisitante(m.lPonteiroRequisitante, &requisitante);
    if (hr < 0) return hr;
    linha.numeroRequisitante.Format("%d", static_cast<int>(requisitante->lCodigo));
    // The buffer is one byte longer than the field and starts zeroed, so a nickname that fills the
    // whole field still ends in a terminator when it becomes a CString.
    char szApelido[sizeof requisitante->szApelido + 1] = {};
    std::memcpy(szApelido, requisitante->szApelido, sizeof requisitante->szApelido);
    linha.nomeRequisitante = CString(szApelido);
  }

  linha.horaEmissao = PPFormataHora(m.usHoraEmissao);
  linha.horaInicio = PPFormataHora(m.usHoraInicio);
  linha.horaFim = PPFormataHora(m.usHoraFim);
  linha.dataEmissao = PPFormataData(m.usDataEmissao, false);
  linha.dataInicio = PPFormataData(m.usDataInicio, false);
  linha.dataFim = PPFormataData(m.usDataFim, false);
  linha.tipo = PPTextoTipoManutencao(m.cTipoManutencao);
  linha.situacao = PPTextoSituacaoManutencao(m.cSituacao);
  return 0;
}

// With a counter, twice the decimals of the counter's unit; without one, the resource has no unit
// to take them from, so the counter prints as the component quantities do.
int32_t CPPRelatorioGestaoManutencao::Contador(const _REG_PP_RECURSOPS& recurso, CY valor, CString& texto) {
  if (recurso.cPossuiContador == 0) {
    texto = QVFormataValor(valor);
    return 0;
  }
  // The same pointer field refers to a product unit or a service unit; cUnidadeProdutoServico
  // tells which of the two reads applies.
  const auto ponteiro = static_cast<int32_t>(recurso.ulPonteiroUnidadeMedidaContador);
  int casas = 0;
  if (recurso.cUnidadeProdutoServico == 'P') {
    CPPDadosUnMedida unidade;
    const int32_t hr = buffer_.LeBufferUnMedida(ponteiro, &unidade);
    if (hr < 0) return hr;
    casas = unidade.GetCasasDecimais();
  } else {
    CPPDadosUnServico unidade;
    const int32_t hr = buffer_.LeBufferUnServico(ponteiro, &unidade);
    if (hr < 0) return hr;
    casas = unidade.GetCasasDecimais();
  }
  // A unit with 2 decimals prints the counter with 4, and a unit with none prints it without
  // decimals.
  texto = QVFormataValorDecimais(valor, 2 * casas);
  return 0;
}

// Sets every component text except chaveComponente, which Monta fills. As the row is reused, a
// field skipped here would show the previous component's value.
int32_t CPPRelatorioGestaoManutencao::PreencheComponente(const _REG_PP_MANUTENCAO_COMPONENTEPS& c, Linha& linha) {
  CPPDadosInfoProdServ produto;
  const int32_t hr =
      produtoServico_.GetInfoProdutoServico(c.regProdutoServico, produto, static_cast<char>(c.cTipoProdutoServico), 1);
  if (hr < 0) return hr;
  linha.tipoComponente = PPTextoProdutoServico(c.cTipoProdutoServico);
  linha.codigoProduto = produto.GetCodigo();
  linha.nomeProduto = produto.GetNomeProdServ();
  linha.grade1 = produto.GetNomeItemGrade1();
  linha.grade2 = produto.GetNomeItemGrade2();
  linha.grade3 = produto.GetNomeItemGrade3();
  linha.requisitada = QVFormataValor(c.vQtdRequisitada);
  linha.atendida = QVFormataValor(c.vQtdAtendida);
  linha.consumida = QVFormataValor(c.vQtdConsumida);
  linha.unidade = produto.GetUnidadeMedida();
  linha.chaveRequisicao = QVChaveParaTexto(c.ulChaveRequisicaoInterna);
  linha.situacaoRequisicao = PPTextoSituacaoRI(c.cSituacaoRI);
  return 0;
}

// The entry is inserted first and the server reads straight into it. Entries of a std::map do not
// move when others are added, so the pointer handed out stays valid while the entry remains.
int32_t CPPRelatorioGestaoManutencao::LeRecurso(int32_t lPonteiro, const _REG_PP_RECURSOPS** recurso) {
  auto [lido, novo] = recursos_.try_emplace(lPonteiro);
  if (novo) {
    const int32_t hr = servidorRecursos_.Le(lPonteiro, &lido->second, 0);
    // The empty entry is removed after a failed read; otherwise the next request for this pointer
    // would find it and take it for a record already read.
    if (hr < 0) {
      recursos_.erase(lido);
      return hr;
    }
  }
  *recurso = &lido->second;
  return 0;
}

// Works as LeRecurso does, with the plan read from the maintenance server.
int32_t CPPRelatorioGestaoManutencao::LePlano(int32_t lPonteiro, const _REG_PP_PLANO_MANUTENCAOPS** plano) {
  auto [lido, novo] = planos_.try_emplace(lPonteiro);
  if (novo) {
    // Kind 0 reads the plan without its arrays.
    const int32_t hr = servidorManutencao_.Le(lPonteiro, &lido->second, 0);
    if (hr < 0) {
      planos_.erase(lido);
      return hr;
    }
  }
  *plano = &lido->second;
  return 0;
}

// Caches like LeRecurso, but the server is an interface obtained at each new read; when there is
// none, the code from GetHR() takes the place of the read's result.
int32_t CPPRelatorioGestaoManutencao::LeRequisitante(int32_t lPonteiro, const tagREG_REQUERENTEPS** requisitante) {
  auto [lido, novo] = requisitantes_.try_emplace(lPonteiro);
  if (novo) {
    IQVDF_Requerente* servidor = GetIRequerente();
    const HRESULT hr = servidor == nullptr ? GetHR() : servidor->Le(lPonteiro, &lido->second);
    if (hr < 0) {
      requisitantes_.erase(lido);
      return hr;
    }
  }
  *requisitante = &lido->second;
  return 0;
}

// A row belongs under the current main line when its component key equals the key that
// EscreveCampo last stored. After the main row of order A, the next row of A matches, while a row
// of order B does not.
bool CPPRelatorioGestaoManutencao::TemLinhaSubordinada(int32_t lLinha) {
  return std::strcmp(static_cast<const char*>(linhas_[static_cast<size_t>(lLinha)].chaveComponente),
                     static_cast<const char*>(chaveAtual_)) == 0;
}

// Takes the codes that the column tables don't know. An extra-information field needs the key as a
// number, so the text is converted back; any other code gets an empty cell of width 1.
int32_t CPPRelatorioGestaoManutencao::EscreveInfoExtra(uint16_t usCodigo, const CString& chave) {
  if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
    return AdicionaInfoExtra(usCodigo, QVTextoParaChave(chave));
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

int32_t CPPRelatorioGestaoManutencao::EscreveCampo(uint16_t usCodigo, int32_t lLinha) {
  // The getters receive only the report, so the row must be selected before GetLinha() or the
  // table is used.
  linhaAtual_ = static_cast<size_t>(lLinha);
  chaveAtual_ = GetLinha().chave;
  if (EscreveColunaTabela(RelatorioGestaoManutencao::kColunas, usCodigo, *this)) return 0;
  return EscreveInfoExtra(usCodigo, GetLinha().chave);
}

// Leaves chaveAtual_ alone and passes chaveComponente to the extra information, because the row's
// own chave may have been blanked.
int32_t CPPRelatorioGestaoManutencao::EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) {
  linhaAtual_ = static_cast<size_t>(lLinha);
  if (EscreveColunaTabela(RelatorioGestaoManutencao::kColunasComponente, usCodigo, *this)) return 0;
  return EscreveInfoExtra(usCodigo, GetLinha().chaveComponente);
}

void CPPRelatorioGestaoManutencao::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  // Finds the cell type by code alone, so a cell with empty text gets its type by the same lookup.
  const uint8_t cTipo = usCodigo > 200 ? TipoColunaTabela(RelatorioGestaoManutencao::kColunasComponente, usCodigo)
                                       : TipoColunaTabela(RelatorioGestaoManutencao::kColunas, usCodigo);
  AdicionaCelula(usCodigo, texto, iLargura, cTipo);
}
