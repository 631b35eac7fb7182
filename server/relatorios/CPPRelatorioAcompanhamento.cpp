/*
 * Builds the production order follow-up: it reads the orders that pass the call's filter and walks
 * down each one through its items, processes, inputs and process reports, adding lines on the way.
 * The walk loads one level at a time into the shared row `linha_`, and the column table turns that
 * row into cells when the base calls back to write a line. CalculaNiveis has to run first, because
 * its flags decide which records are read, how stock keys are built and whether there are
 * subordinate lines. A level is blanked in the row once it has been printed, which leaves its
 * cells empty on the lines below. Branch balances stay in memory from one order to the next, while
 * the requisition belongs to a single order.
 */
#include "server/relatorios/CPPRelatorioAcompanhamento.h"

#include <cstring>

#include "access/PPContagemServidor.h"
#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "rules/PPQuantidade.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"
#include "server/relatorios/PPColunasOP.h"

namespace {
namespace RelatorioAcompanhamento {

using Relatorio = CPPRelatorioAcompanhamento;
using Coluna = PPColunaOP<Relatorio>;

// The level of the row that a column shows; while the row holds nothing of its level the column
// prints an empty text of its width.
constexpr uint32_t kNivelOP = 1;
constexpr uint32_t kNivelItem = 2;
constexpr uint32_t kNivelProcesso = 4;
constexpr uint32_t kNivelInsumo = 8;
constexpr uint32_t kNivelApontamento = 16;

// What LePonteiros reads of each order: everything but the texts (0x10) and the labels (0x200).
constexpr uint16_t kLeituraOrdens = 0xFDFF;

const CPPLinhaAcompanhamento& L(const Relatorio& r) { return r.Linha(); }
const CPPDadosOPProcessoInsumo& Insumo(const Relatorio& r) { return r.Linha().insumo.insumo; }

// A key of 0 stands for no record and prints empty.
CString Chave(uint32_t ulChave) { return ulChave ? QVChaveParaTexto(ulChave) : CString(); }
// A stored 0 is a legitimate value, so the presence flag comes from the record's pointer: a lot
// with 0 days prints 0, an input without a lot prints nothing.
CString Numero(int32_t valor, bool bPresente) { return bPresente ? PPInteiroParaTexto(valor) : CString(); }
// Decimals come from the product passed in, so inputs print with the input's product and items
// with the item's.
CString Quantidade(CY valor, const CPPDadosInfoProdServ& produto) {
  return QVFormataValorDecimais(valor, produto.GetCasasDecimais());
}
// Uses the decimals copied into the row and not those of the row's product: LimpaNivelOP blanks
// the product on subordinate lines, where column 305 still needs them.
CString QuantidadeOP(const Relatorio& r, CY valor) { return QVFormataValorDecimais(valor, L(r).casasOP); }
// Hours are held in ten-thousandths, so an hour and a half is 15000 and prints with four decimals.
CString Horas(CY valor) { return QVFormataValorDecimais(valor, 4); }

const PPColunaRelatorio<Relatorio> kColunas[] = {
    Coluna::Chave(101, kNivelOP),
    Coluna::CodigoFilial(102, kNivelOP),
    {103, 16, kTipoCampoTexto, kNivelOP, [](const Relatorio& r) { return PPInteiroParaTexto(r.GetOP().GetNumeroOP()); }},
    Coluna::CodigoProduto(104, kNivelOP),
    Coluna::NomeProduto(105, kNivelOP),
    Coluna::NomeItemGrade<1>(106, kNivelOP),
    Coluna::NomeItemGrade<2>(107, kNivelOP),
    Coluna::NomeItemGrade<3>(108, kNivelOP),
    Coluna::CodigoTipoOP(109, kNivelOP),
    Coluna::DescricaoTipoOP(110, kNivelOP),
    Coluna::CodigoFluxo(111, kNivelOP),
    Coluna::DescricaoFluxo(112, kNivelOP),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataEmissao>(113, kNivelOP),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataConclusao>(114, kNivelOP),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataPrevisaoInicio>(115, kNivelOP),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataPrevisaoConclusao>(116, kNivelOP),
    {117, 52, kTipoCampoTexto, kNivelOP,
     [](const Relatorio& r) { return PPTextoSituacaoOP(static_cast<uint8_t>(r.GetOP().GetSituacao())); }},
    {118, 12, kTipoCampoTexto, kNivelOP, [](const Relatorio& r) { return L(r).colecao.GetCodigo(); }},
    {119, 52, kTipoCampoTexto, kNivelOP, [](const Relatorio& r) { return L(r).colecao.GetDescricao(); }},
    {120, 16, kTipoCampoQuantidade, kNivelOP, [](const Relatorio& r) { return QuantidadeOP(r, L(r).totalOP); }},
    {121, 12, kTipoCampoChave, kNivelOP, [](const Relatorio& r) { return Chave(r.GetOP().GetChaveRequisicaoInterna()); }},

    {201, 12, kTipoCampoTexto, kNivelProcesso, [](const Relatorio& r) { return L(r).mestreProcesso.GetCodigo(); }},
    {202, 52, kTipoCampoTexto, kNivelProcesso, [](const Relatorio& r) { return L(r).mestreProcesso.GetDescricao(); }},
    {203, 4, kTipoCampoTexto, kNivelProcesso,
     [](const Relatorio& r) { return PPTextoSimNao(static_cast<uint8_t>(L(r).processo->GetRecebeApontamento())); }},
    {204, 52, kTipoCampoTexto, kNivelProcesso,
     [](const Relatorio& r) { return PPTextoSituacaoProcessoOP(static_cast<uint8_t>(L(r).processo->GetSituacao())); }},
    {205, 16, kTipoCampoQuantidade, kNivelProcesso, [](const Relatorio& r) { return Horas(L(r).horasPrevistas); }},
    {206, 16, kTipoCampoQuantidade, kNivelProcesso, [](const Relatorio& r) { return Horas(L(r).horasApontadas); }},

    {301, 20, kTipoCampoTexto, kNivelApontamento,
     [](const Relatorio& r) {
       return Relatorio::TextoDataHora(L(r).apontamento->GetDataApontamentoInicio(), L(r).apontamento->GetHoraApontamentoInicio());
     }},
    {302, 20, kTipoCampoTexto, kNivelApontamento,
     [](const Relatorio& r) {
       return Relatorio::TextoDataHora(L(r).apontamento->GetDataApontamentoFim(), L(r).apontamento->GetHoraApontamentoFim());
     }},
    {303, 12, kTipoCampoTexto, kNivelApontamento, [](const Relatorio& r) { return L(r).operacao.GetCodigo(); }},
    {304, 52, kTipoCampoTexto, kNivelApontamento, [](const Relatorio& r) { return L(r).operacao.GetDescricao(); }},
    {305, 16, kTipoCampoQuantidade, kNivelApontamento,
     [](const Relatorio& r) { return QuantidadeOP(r, L(r).apontamento->GetQuantidadeApontada()); }},
    {306, 202, kTipoCampoTexto, kNivelApontamento, [](const Relatorio& r) { return L(r).apontamento->GetComentario(); }},

    {401, 22, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).produtoInsumo.GetCodigo(); }},
    {402, 122, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).produtoInsumo.GetNomeProdServ(); }},
    {403, 6, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).produtoInsumo.GetCodigoItemGrade1(); }},
    {404, 6, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).produtoInsumo.GetCodigoItemGrade2(); }},
    {405, 6, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).produtoInsumo.GetCodigoItemGrade3(); }},
    {406, 52, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).produtoInsumo.GetNomeItemGrade1(); }},
    {407, 52, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).produtoInsumo.GetNomeItemGrade2(); }},
    {408, 52, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).produtoInsumo.GetNomeItemGrade3(); }},
    {409, 40, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).lote.GetNumeroLote(); }},
    {410, 12, kTipoCampoData, kNivelInsumo, [](const Relatorio& r) { return PPDataOuVazio(r, L(r).lote.GetDataFabricacao()); }},
    {411, 8, kTipoCampoTexto, kNivelInsumo,
     [](const Relatorio& r) { return Numero(L(r).lote.GetNumeroDias(), Insumo(r).GetPonteiroLote() != 0); }},
    {412, 12, kTipoCampoData, kNivelInsumo, [](const Relatorio& r) { return PPDataOuVazio(r, L(r).lote.GetDataValidade()); }},
    {413, 52, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).fornecedorLote.GetNome(); }},
    {414, 12, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).produtoInsumo.GetUnidadeMedida(); }},
    {415, 12, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).local.GetCodigo(); }},
    {416, 32, kTipoCampoTexto, kNivelInsumo, [](const Relatorio& r) { return L(r).local.GetNome(); }},
    {417, 16, kTipoCampoQuantidade, kNivelInsumo,
     [](const Relatorio& r) { return Quantidade(L(r).insumo.planejada, L(r).produtoInsumo); }},
    {418, 16, kTipoCampoQuantidade, kNivelInsumo,
     [](const Relatorio& r) { return Quantidade(L(r).insumo.consumida, L(r).produtoInsumo); }},
    {419, 16, kTipoCampoQuantidade, kNivelInsumo,
     [](const Relatorio& r) { return Quantidade(L(r).estoqueLocal, L(r).produtoInsumo); }},
    {420, 16, kTipoCampoQuantidade, kNivelInsumo,
     [](const Relatorio& r) { return Quantidade(L(r).estoqueTotal, L(r).produtoInsumo); }},
    {421, 16, kTipoCampoQuantidade, kNivelInsumo,
     [](const Relatorio& r) { return Quantidade(L(r).insumo.requisitada, L(r).produtoInsumo); }},
    {422, 16, kTipoCampoQuantidade, kNivelInsumo,
     [](const Relatorio& r) { return Quantidade(L(r).insumo.devolvida, L(r).produtoInsumo); }},

    {501, 52, kTipoCampoTexto, kNivelItem,
     [](const Relatorio& r) { return PPTextoTipoItemOP(static_cast<uint8_t>(L(r).item.GetTipoItem())); }},
    {502, 6, kTipoCampoTexto, kNivelItem,
     [](const Relatorio& r) { return Numero(L(r).filialItem.GetCodigo(), L(r).item.GetPonteiroFilial() != 0); }},
    {503, 40, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).filialItem.GetNomeFantasia(); }},
    {504, 12, kTipoCampoChave, kNivelItem,
     [](const Relatorio& r) { return Chave(static_cast<uint32_t>(L(r).item.GetPonteiroOPGeradora())); }},
    {505, 12, kTipoCampoChave, kNivelItem,
     [](const Relatorio& r) { return Chave(static_cast<uint32_t>(L(r).item.GetPonteiroPedidoNecessidade())); }},
    {506, 16, kTipoCampoTexto, kNivelItem,
     [](const Relatorio& r) { return PPNumeroParaTexto(static_cast<uint16_t>(L(r).item.GetIdxItemPedido() + 1)); }},
    {507, 32, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).cliente.GetCodigoUsado(); }},
    {508, 52, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).cliente.GetNome(); }},
    {509, 12, kTipoCampoData, kNivelItem, [](const Relatorio& r) { return PPDataOuVazio(r, L(r).item.GetDataEntrega()); }},
    {510, 12, kTipoCampoData, kNivelItem, [](const Relatorio& r) { return PPDataOuVazio(r, L(r).item.GetDataEmissao()); }},
    {511, 42, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).municipio.GetNome(); }},
    {512, 4, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).municipio.GetSiglaEstado(); }},
    {513, 22, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetCodigo(); }},
    {514, 62, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetReferencia(); }},
    {515, 122, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetNomeProdServ(); }},
    {517, 6, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetCodigoItemGrade1(); }},
    {518, 6, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetCodigoItemGrade2(); }},
    {519, 6, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetCodigoItemGrade3(); }},
    {520, 52, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetNomeItemGrade1(); }},
    {521, 52, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetNomeItemGrade2(); }},
    {522, 52, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetNomeItemGrade3(); }},
    {523, 12, kTipoCampoTexto, kNivelItem, [](const Relatorio& r) { return L(r).produtoItem.GetUnidadeMedida(); }},
    {524, 16, kTipoCampoQuantidade, kNivelItem,
     [](const Relatorio& r) { return Quantidade(L(r).item.GetQuantidadeProgramada(), L(r).produtoItem); }},
    {525, 16, kTipoCampoQuantidade, kNivelItem,
     [](const Relatorio& r) { return Quantidade(L(r).item.GetQuantidadePerdida(), L(r).produtoItem); }},
    {526, 16, kTipoCampoQuantidade, kNivelItem,
     [](const Relatorio& r) { return Quantidade(L(r).item.GetQuantidadeCancelada(), L(r).produtoItem); }},
    {527, 16, kTipoCampoQuantidade, kNivelItem,
     [](const Relatorio& r) { return Quantidade(L(r).item.GetQuantidadeProduzida(), L(r).produtoItem); }},
};

// Tells whether the row holds data of a column's level. In this table `leituras` is a single level
// and not a set of bits: two levels or-ed together would match no case and fall to the process
// report test. The item is a copy, not a pointer, so a type of 0 is what marks it as absent.
bool NivelPresente(const CPPLinhaAcompanhamento& linha, uint32_t nivel) {
  switch (nivel) {
    case kNivelOP: return linha.op != nullptr;
    case kNivelItem: return linha.item.GetTipoItem() != 0;
    case kNivelProcesso: return linha.processo != nullptr;
    case kNivelInsumo: return linha.temInsumo;
    default: return linha.apontamento != nullptr;
  }
}

// The reports of a process: its simple reports, or its full ones when it has none.
int QuantidadeApontamentos(const CPPDadosOPProcesso& processo) {
  // Simple reports win when both kinds exist: 2 simple and 3 full ones count as 2. Apontamento
  // makes the same choice, so an index below this count is valid in the list it picks; change both
  // together.
  const int simples = processo.GetQuantidadeApontamentoSimples();
  return simples > 0 ? simples : processo.GetQuantidadeApontamento();
}
// The reference points into the order's own data and lasts as long as the order object.
CPPDadosOPProcessoApontamento& Apontamento(CPPDadosOPProcesso& processo, int k) {
  return processo.GetQuantidadeApontamentoSimples() > 0 ? processo.GetRefApontamentoSimples(k)
                                                         : processo.GetRefApontamento(k);
}

// Appends the raw bytes of a value to a key. Equal values give equal keys only if the type holds
// no padding and no pointers, so pass plain fields or packed records.
template <class Campo>
void Acrescenta(std::string& chave, const Campo& campo) {
  chave.append(reinterpret_cast<const char*>(&campo), sizeof campo);
}

}  // namespace RelatorioAcompanhamento
}  // namespace

// `casasOP` is left alone on purpose: subordinate lines still format process report quantities
// with the order's decimals after its product is gone.
void CPPLinhaAcompanhamento::LimpaNivelOP() {
  op = nullptr;
  colecao.Limpar();
  filial.Limpar();
  produto.Limpar();
  tipoOP.Limpar();
  fluxo.Limpar();
  totalOP = CY{};
}

void CPPLinhaAcompanhamento::LimpaNivelItem() {
  item.Limpar();
  produtoItem.Limpar();
  filialItem.Limpar();
  cliente.Limpar();
  municipio.Limpar();
}

// Inputs and process reports hang under a process, so they are blanked with it. Callers therefore
// set the new process or load the new input after this call, or it would be wiped.
void CPPLinhaAcompanhamento::LimpaNivelProcesso() {
  processo = nullptr;
  mestreProcesso.Limpar();
  horasPrevistas = CY{};
  horasApontadas = CY{};
  temInsumo = false;
  insumo = CPPInsumoAcompanhamento();
  produtoInsumo.Limpar();
  local.Limpar();
  lote.Limpar();
  fornecedorLote.Limpar();
  estoqueLocal = CY{};
  estoqueTotal = CY{};
  LimpaNivelApontamento();
}

void CPPLinhaAcompanhamento::LimpaNivelApontamento() {
  apontamento = nullptr;
  operacao.Limpar();
}

CPPRelatorioAcompanhamento::CPPRelatorioAcompanhamento() = default;
CPPRelatorioAcompanhamento::~CPPRelatorioAcompanhamento() = default;

// Turns the chosen column codes into flags. One code can raise several: 409 raises lot, input and
// process, 305 raises process and process report, while 120 raises none.
void CPPRelatorioAcompanhamento::CalculaNiveis() {
  niveis_ = Niveis();
  for (int i = 0; i < GetQtdeCampos(); ++i) {
    uint16_t c = 0;
    Montagem().GetCampoEscolhido(i, c);
    niveis_.filial |= c == 102;
    niveis_.tipoOP |= c >= 109 && c <= 110;
    niveis_.fluxo |= c >= 111 && c <= 112;
    niveis_.colecao |= c >= 118 && c <= 119;
    niveis_.lote |= c >= 409 && c <= 413;
    niveis_.requisicao |= c >= 421 && c <= 422;
    // The range spans 201 to 499 because process reports and inputs are reached through their
    // process: choosing one of their columns has to open the process walk too.
    niveis_.processo |= c >= 201 && c <= 499;
    niveis_.apontamento |= c >= 301 && c <= 399;
    niveis_.insumo |= c >= 401 && c <= 499;
    niveis_.item |= c >= 501 && c <= 599;
    niveis_.infoExtra |= c >= 9001 && c <= 9005;
  }
  // A layout made up of order columns alone gives one line per order and has no subordinate lines.
  SetTemLinhaSub(niveis_.lote || niveis_.processo || niveis_.apontamento || niveis_.insumo || niveis_.item);
}

// Reads all the selected orders first and then reports them one by one, stopping at the first
// negative result.
int32_t CPPRelatorioAcompanhamento::Monta() {
  // The report writes its own lines; the chosen columns say which levels it reads and whether it
  // has subordinate lines.
  SetUsaLaco(false);
  CalculaNiveis();
  if (niveis_.infoExtra) Montagem().GetRelatorioInfoExtras().SetProcesso(17);
  // The session must be in place before RelataOrdem asks `acesso_` for a requisition.
  acesso_.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());

  std::vector<_REG_VARMO_OPPS> registros;
  // A failure here leaves `registros` empty, so the early return has nothing to give back.
  int32_t hr = LeOrdens(registros);
  if (hr < 0) return hr;

  // Each record becomes its order object and is given back before the order is reported.
  size_t i = 0;
  // The index moves on as soon as a record is released and before its order is reported, so after
  // a failure it names the first record that still holds arrays. If the order at index 2 of 5
  // fails, the loop below releases 3 and 4 and does not release 2 twice.
  while (i < registros.size()) {
    // The row keeps pointers into this object, which dies at the end of the pass; RelataOrdem
    // drops them before it loads the next order.
    CPPDadosOP ordem;
    ordem.CopiarDe(&registros[i]);
    LiberaRegistroOP(&registros[i], 0);
    ++i;
    hr = RelataOrdem(ordem);
    if (hr < 0) break;
  }
  // The records after a failure still hold their arrays.
  for (; i < registros.size(); ++i) LiberaRegistroOP(&registros[i], 0);
  // A positive result counts as success and is returned as 0.
  return hr < 0 ? hr : 0;
}

int32_t CPPRelatorioAcompanhamento::LeOrdens(std::vector<_REG_VARMO_OPPS>& registros) {
  // The cast is unchecked: Executa must be given a CPPDadosDetRelatorioAcompanhamento for this
  // report.
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioAcompanhamento*>(GetDetalhe());
  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  // In-process use: the processes and their reports come with every order read.
  servidorOP_.SetTrabalho1(1);
  servidorOP_.SetTrabalho2(1);

  // FiltroOrdens fills the shared fields and leaves the order situations at 0, so those must be
  // copied here.
  _REG_VARMO_FILTROPS filtro = FiltroOrdens(*detalhe);
  // The filter object's project is the order's collection: CarregaNivelOP reads the same pointer
  // through LeBufferProjeto.
  filtro.lPonteiroColecao = detalhe->GetPonteiroProjeto();
  filtro.lPonteiroProcesso = detalhe->GetPonteiroProcesso();
  filtro.cOPNaoIniciada = detalhe->GetOPNaoIniciada();
  filtro.cOPIniciada = detalhe->GetOPIniciada();
  filtro.cOPSuspensa = detalhe->GetOPSuspensa();
  filtro.cOPInterrompida = detalhe->GetOPInterrompida();
  filtro.cOPConcluida = detalhe->GetOPConcluida();
  filtro.cOPCancelada = detalhe->GetOPCancelada();
  // Fixed for every run, unlike the fields above, which come from the call's filter.
  filtro.cOPReprocesso = 2;
  return LeOrdensFiltro(filtro, RelatorioAcompanhamento::kLeituraOrdens, registros);
}

// Reports one order. The requisition and the balances are fetched before the lines are written,
// because MontaInsumos and CarregaInsumo look into them. The first negative result ends the order
// and, through Monta, the whole report.
int32_t CPPRelatorioAcompanhamento::RelataOrdem(CPPDadosOP& ordem) {
  // a.
  linha_.LimpaNivelOP();
  linha_.LimpaNivelItem();
  linha_.LimpaNivelProcesso();
  // The previous order may have ended in subordinate mode; an order has to open with a main line.
  SetModoSubordinado(false);
  int32_t hr = CarregaNivelOP(ordem);
  if (hr < 0) return hr;

  // b.
  temRequisicao_ = false;
  // `requisicao_` may still hold an earlier order's requisition, so the flag alone says whether
  // its content belongs to this order.
  if (niveis_.requisicao && ordem.GetChaveRequisicaoInterna() != 0) {
    hr = acesso_.LeRequisicaoInterna(ordem.GetChaveRequisicaoInterna(), &requisicao_);
    if (hr < 0) return hr;
    temRequisicao_ = true;
  }

  // c.
  if (niveis_.insumo && ordem.GetPonteiroFilial() != usFilialSaldos_) {
    // Balances are read again only when the branch changes. Orders of branches A, A, B, A cost
    // three reads, so orders grouped by branch are the cheap case.
    hr = LeSaldosFilial(ordem.GetPonteiroFilial());
    if (hr < 0) return hr;
  }

  // d. The total comes first, so that the order's columns print it whichever other columns are
  // chosen; then the item lines. A total past the field ends the report.
  for (int j = 0; j < ordem.GetQuantidadeItem(); ++j) {
    // The total is programmed less cancelled over all the items: 100 with 10 cancelled and 50 with
    // none give 140. Each step is checked, so an intermediate value past the field also ends the
    // report.
    const CPPDadosOPItem& item = ordem.GetRefItem(j);
    if (!PPSoma(linha_.totalOP.int64, item.GetQuantidadeProgramada().int64, linha_.totalOP.int64) ||
        !PPDiferenca(linha_.totalOP.int64, item.GetQuantidadeCancelada().int64, linha_.totalOP.int64))
      return kPPErroValorExcedeCampo;
  }
  // Stays false while no item line has been written. Without process columns the order then gets
  // one line of its own, so an order with no items, or a layout without item columns, is still
  // listed.
  bool bEscreveu = false;
  if (niveis_.item) {
    hr = RelataItens(ordem, bEscreveu);
    if (hr < 0) return hr;
  }

  // f.
  if (!niveis_.processo) return bEscreveu ? 0 : AdicionaLinhaRelatorio();
  // Runs across the processes of the order, since the requisition numbers its items over all of
  // them: after a first process with 3 inputs, the second starts at 3.
  uint32_t ulIndiceInsumo = 0;
  for (int j = 0; j < ordem.GetQuantidadeProcesso(); ++j) {
    hr = RelataProcesso(ordem.GetRefProcesso(j), j > 0, ulIndiceInsumo);
    if (hr < 0) return hr;
  }
  return 0;
}

// Loads the order level of the row through the cache, reading the optional records only when a
// chosen column shows them.
int32_t CPPRelatorioAcompanhamento::CarregaNivelOP(const CPPDadosOP& ordem) {
  // The row borrows the order and does not copy it; the caller keeps it alive while lines are
  // written.
  linha_.op = &ordem;
  int32_t hr = 0;
  if (niveis_.filial && (hr = buffer_.LeBufferFilial(ordem.GetPonteiroFilial(), &linha_.filial)) < 0) return hr;
  if (niveis_.colecao && ordem.GetPonteiroColecao() != 0 &&
      (hr = buffer_.LeBufferProjeto(ordem.GetPonteiroColecao(), &linha_.colecao)) < 0)
    return hr;
  // Read whatever columns are chosen, because the order's quantities take their decimals from this
  // product.
  hr = buffer_.LeBufferProdutoServico(ordem.GetPosicaoProdutoServico(), &linha_.produto,
                                      static_cast<char>(ordem.GetTipoProdutoServico()), 0);
  if (hr < 0) return hr;
  linha_.casasOP = linha_.produto.GetCasasDecimais();
  if (niveis_.tipoOP && (hr = buffer_.LeBufferTipoOP(ordem.GetPonteiroTipoOP(), &linha_.tipoOP, 0)) < 0) return hr;
  // A flow pointer of 0 means no flow and leaves the blank one in the row.
  if (niveis_.fluxo && ordem.GetPonteiroFluxoProcesso() != 0 &&
      (hr = buffer_.LeFluxo(ordem.GetPonteiroFluxoProcesso(), &linha_.fluxo)) < 0)
    return hr;
  return 0;
}

// Loads the balances of a branch into `estoque_`, asking first for the count and then for that
// many records. Both calls must use the same branch and lot detail, or the count would not fit the
// list.
int32_t CPPRelatorioAcompanhamento::LeSaldosFilial(uint16_t usFilial) {
  HRESULT hr = S_OK;
  IQVES_Movimento* movimento = servidorOP_.GetIMovimento(&hr);
  // Without the stock interface the result is the one GetIMovimento stored in `hr`.
  if (!movimento) return hr;
  // Lot detail is requested under the same flag that puts the lot fields into ChaveInsumo, so
  // balances and keys have the same grain.
  const int32_t lDetalheLote = niveis_.lote ? 1 : 0;
  uint32_t ulQtd = 0;
  hr = movimento->QuantidadeSaldosFilial(usFilial, lDetalheLote, &ulQtd);
  if (FAILED(hr)) return hr;
  std::vector<_REG_ES_SALDOS_PRODUTOSPS> saldos;
  hr = PPDimensionaPelaContagem(saldos, ulQtd);
  if (FAILED(hr)) return hr;
  hr = movimento->LeSaldosFilial(usFilial, lDetalheLote, ulQtd, saldos.data());
  if (FAILED(hr)) return hr;

  // The map describes one branch at a time. Keeping the old entries would add one branch's stock
  // to another's.
  estoque_.clear();
  for (const _REG_ES_SALDOS_PRODUTOSPS& saldo : saldos) {
    // A position's record starts with its whole balance key.
    _REG_ES_CHAVE_SALDOPS chave;
    std::memcpy(&chave, &saldo, sizeof chave);
    const _REG_POSICAO_PRODUTOPS posicao = chave.regPosicaoProduto;
    // The key leaves the location out, so positions that differ only by location share an entry,
    // created by the first of them.
    Estoque& estoque = estoque_[ChaveInsumo(posicao, chave.cTipoEstoque, chave.lPonteiroLote, chave.lPonteiroForLote,
                                            chave.lPonteiroForEPTETPE, chave.lPonteiroCliEPTETPE)];
    // Exact whatever the order of the positions; a sum past the field ends the report only when an
    // input shows it.
    const int64_t quantidade = saldo.vQuantidade.int64;
    // 30 at location 1 and 20 at location 2 give a total of 50 and two location sums of 30 and 20.
    estoque.total.Mais(quantidade);
    estoque.porLocal[chave.iPonteiroLocalArmazenagem].Mais(quantidade);
  }
  // Set last, so a branch whose read failed is not taken for the one in memory.
  usFilialSaldos_ = usFilial;
  return 0;
}

// Adds a line per item, but with process columns the last item is only loaded. With items A, B and
// C, A and B are written here and C waits in the row to share the line of the first process.
// `bEscreveu` turns true once a line has gone out.
int32_t CPPRelatorioAcompanhamento::RelataItens(CPPDadosOP& ordem, bool& bEscreveu) {
  const int quantidade = ordem.GetQuantidadeItem();
  for (int j = 0; j < quantidade; ++j) {
    // CarregaItem skips pointers that are 0, so without this an item with no customer would show
    // the previous item's.
    linha_.LimpaNivelItem();
    PreparaLinhaSeguinte(j > 0);
    const int32_t hr = CarregaItem(ordem.GetRefItem(j));
    if (hr < 0) return hr;
    // The last item's data stay in the row for the order's first process line.
    if (j == quantidade - 1 && niveis_.processo) return 0;
    if (const int32_t hrLinha = AdicionaLinhaRelatorio(); hrLinha < 0) return hrLinha;
    bEscreveu = true;
  }
  return 0;
}

// Expects a blank item level and fills it; the branch, customer and municipality are optional and
// 0 means none.
int32_t CPPRelatorioAcompanhamento::CarregaItem(const CPPDadosOPItem& item) {
  // A copy, so LimpaNivelItem can blank it without touching the order.
  linha_.item = item;
  int32_t hr = buffer_.LeBufferProdutoServico(item.GetPosicaoProdutoServico(), &linha_.produtoItem,
                                              static_cast<char>(item.GetTipoProdutoServico()), 0);
  if (hr < 0) return hr;
  if (item.GetPonteiroFilial() != 0 && (hr = buffer_.LeBufferFilial(item.GetPonteiroFilial(), &linha_.filialItem)) < 0)
    return hr;
  if (item.GetPonteiroCliente() != 0 &&
      (hr = buffer_.LeBufferContaContabil(item.GetPonteiroCliente(), &linha_.cliente)) < 0)
    return hr;
  if (item.GetPonteiroMunicipio() != 0 &&
      (hr = buffer_.LeBufferMunicipio(item.GetPonteiroMunicipio(), &linha_.municipio)) < 0)
    return hr;
  return 0;
}

// From the second line on, blanks the order level and switches to subordinate mode. In a layout
// without subordinate lines it does nothing, so the order's columns repeat on the lines that
// follow. The mode then holds until RelataOrdem resets it for the next order.
void CPPRelatorioAcompanhamento::PreparaLinhaSeguinte(bool bSeguinte) {
  if (!bSeguinte || !GetUsaLinhaSub()) return;
  linha_.LimpaNivelOP();
  SetModoSubordinado(true);
}

// Reports one process: the hours first, then its inputs, then its process reports. The hours have
// to be in the row before those walks, because the process shares the first line they write and
// both may blank it afterwards.
int32_t CPPRelatorioAcompanhamento::RelataProcesso(CPPDadosOPProcesso& processo, bool bSeguinte,
                                                   uint32_t& ulIndiceInsumo) {
  // Item data left by RelataItens belong on the line of the first process; later processes drop
  // them in either kind of layout.
  if (bSeguinte) linha_.LimpaNivelItem();
  PreparaLinhaSeguinte(bSeguinte);
  linha_.LimpaNivelProcesso();
  linha_.processo = &processo;
  int32_t hr = buffer_.LeBufferProcesso(processo.GetPonteiroProcesso(), &linha_.mestreProcesso, 0);
  if (hr < 0) return hr;

  // A large total over a small capacity can pass the four-decimal field: that ends a report that
  // shows the planned hours.
  const CY capacidade = processo.GetCapacidadeProdutiva();
  if (capacidade.int64 > 0 && CampoEscolhidoEntre(205, 205)) {
    CY horas{};
    if (!PPProdutoQuociente(linha_.totalOP.int64, 10000, capacidade.int64, 1, horas.int64))
      return kPPErroValorExcedeCampo;
    linha_.horasPrevistas = horas;
  }
  // Adds up the time from start to end of each process report: 2 hours and 1.5 hours leave 35000.
  for (int k = 0; k < RelatorioAcompanhamento::QuantidadeApontamentos(processo); ++k) {
    const CPPDadosOPProcessoApontamento& apontamento = RelatorioAcompanhamento::Apontamento(processo, k);
    const CY horas = PPCalculaHoras(apontamento.GetDataApontamentoInicio(), apontamento.GetHoraApontamentoInicio(),
                                    apontamento.GetDataApontamentoFim(), apontamento.GetHoraApontamentoFim())
                         .GetCY();
    if (!PPSoma(linha_.horasApontadas.int64, horas.int64, linha_.horasApontadas.int64)) return kPPErroValorExcedeCampo;
  }

  // Tells RelataApontamentos that the line carrying the process is already out, so its first
  // process report has to go on a following line.
  bool bEscreveuInsumo = false;
  if (niveis_.insumo) {
    hr = RelataInsumos(processo, ulIndiceInsumo, bEscreveuInsumo);
    if (hr < 0) return hr;
  }
  bool bEscreveuApontamento = false;
  if (niveis_.apontamento) {
    hr = RelataApontamentos(processo, bEscreveuInsumo, bEscreveuApontamento);
    if (hr < 0) return hr;
  }
  // A process with neither input nor process report lines still gets a line of its own; otherwise
  // its columns went out on the first of those.
  if (bEscreveuInsumo || bEscreveuApontamento) return 0;
  return AdicionaLinhaRelatorio();
}

// Writes a line per entry of the list that MontaInsumos builds. The first entry shares its line
// with the process.
int32_t CPPRelatorioAcompanhamento::RelataInsumos(CPPDadosOPProcesso& processo, uint32_t& ulIndiceInsumo,
                                                  bool& bEscreveu) {
  std::vector<CPPInsumoAcompanhamento> insumos;
  int32_t hr = MontaInsumos(processo, ulIndiceInsumo, insumos);
  if (hr < 0) return hr;
  for (size_t k = 0; k < insumos.size(); ++k) {
    // From the second entry on, the levels above are blanked in a layout with subordinate lines.
    // This comes before CarregaInsumo because LimpaNivelProcesso also wipes the input level.
    if (k > 0 && GetUsaLinhaSub()) {
      linha_.LimpaNivelOP();
      linha_.LimpaNivelItem();
      linha_.LimpaNivelProcesso();
      SetModoSubordinado(true);
    }
    hr = CarregaInsumo(insumos[k]);
    if (hr < 0) return hr;
    hr = AdicionaLinhaRelatorio();
    if (hr < 0) return hr;
    bEscreveu = true;
  }
  // A report line shows its report, not the last input.
  linha_.temInsumo = false;
  return 0;
}

// Joins three sources into one list: the planned inputs, the requisition's deliveries and the
// movements of the process reports. With 10 planned, 8 delivered under the same key and 3 consumed
// under another, it gives two entries: planned 10 with requested 8, and consumed 3 alone. Planned
// inputs come first, then keys first met in deliveries, then those first met in movements. The
// index is local, so equal keys in two processes stay apart.
int32_t CPPRelatorioAcompanhamento::MontaInsumos(CPPDadosOPProcesso& processo, uint32_t& ulIndiceInsumo,
                                                 std::vector<CPPInsumoAcompanhamento>& insumos) {
  // Each input is an entry of its own; deliveries and movements join the first entry of their key.
  std::unordered_map<std::string, size_t> indice;
  // Counts the planned inputs and is used below instead of the list's size, which grows as
  // deliveries open new entries.
  const int quantidade = processo.GetQuantidadeInsumo();
  for (int i = 0; i < quantidade; ++i) {
    CPPInsumoAcompanhamento entrada;
    entrada.insumo = processo.GetRefInsumo(i);
    entrada.planejada = entrada.insumo.GetQuantTotalComQuebra();
    // `emplace` keeps an index that is already there. If inputs 0 and 2 have the same key, both
    // stay in the list, but deliveries and movements are added to 0.
    indice.emplace(ChaveDoInsumo(entrada.insumo), insumos.size());
    insumos.push_back(entrada);
  }

  // The requisition's items stand in the order of the order's inputs, counted across its processes.
  if (temRequisicao_) {
    for (int i = 0; i < quantidade; ++i) {
      // With 3 inputs in earlier processes, the second input of this one looks at requisition item
      // 4, counted from 0.
      const uint32_t ulItem = ulIndiceInsumo + static_cast<uint32_t>(i);
      // A requisition may have fewer items than the order has inputs; the rest then have no
      // deliveries.
      if (ulItem >= static_cast<uint32_t>(requisicao_.GetQuantidadeItem())) break;
      const int32_t hr = SomaAtendimentos(requisicao_.GetRefItem(static_cast<int>(ulItem)), insumos, indice);
      if (hr < 0) return hr;
    }
  }
  // Advances by the planned inputs, not by the entries of the list, to stay in step with the
  // requisition's numbering.
  ulIndiceInsumo += static_cast<uint32_t>(quantidade);

  // Adds one movement to the consumed quantity of its key and answers false when the sum passes
  // the field.
  const auto consome = [&](const CPPDadosOPMovimento& movimento) {
    CPPDadosOPProcessoInsumo chave;
    chave.SetRegPosicaoProduto(movimento.GetregPosicaoProduto());
    chave.SetTipoEstoque(movimento.GetTipoEstoqueArmazenagem());
    chave.SetPonteiroLote(movimento.GetPonteiroLote());
    chave.SetPonteiroForLote(movimento.GetPonteiroForLote());
    chave.SetPonteiroForEPTETPE(movimento.GetPonteiroForEPTETPE());
    chave.SetPonteiroCliEPTETPE(movimento.GetPonteiroCliEPTETPE());
    // The location is not part of the key. It says where a newly opened entry stands; later
    // movements of the same key from other locations add to that entry.
    chave.SetPonteiroLocalEstocagem(movimento.GetPonteiroLocalArmazenagem());
    // The index offered is the slot a new entry will take: with 4 entries a new key gets 4, so the
    // entry must be appended at once to fill it.
    const auto [posicao, nova] = indice.emplace(ChaveDoInsumo(chave), insumos.size());
    if (nova) {
      insumos.emplace_back();
      insumos.back().insumo = chave;
    }
    // Taken after the append, since growth of the vector may move its elements.
    CY& consumida = insumos[posicao->second].consumida;
    return PPSoma(consumida.int64, movimento.GetQuantidade().int64, consumida.int64);
  };
  for (int k = 0; k < RelatorioAcompanhamento::QuantidadeApontamentos(processo); ++k) {
    CPPDadosOPProcessoApontamento& apontamento = RelatorioAcompanhamento::Apontamento(processo, k);
    for (int m = 0; m < apontamento.GetQuantidadeMovimento(); ++m)
      if (!consome(apontamento.GetRefMovimento(m))) return kPPErroValorExcedeCampo;
    // Movements that come with external processing returns count as consumption just like those
    // made directly by the process report.
    for (int r = 0; r < apontamento.GetQuantidadeRetornoIndustrializacao(); ++r) {
      CPPDadosRetornoIndustrializacaoExterna& retorno = apontamento.GetRefRetornoIndustrializacao(r);
      for (int m = 0; m < retorno.GetQuantidadeMovimento(); ++m)
        if (!consome(retorno.GetRefMovimento(m))) return kPPErroValorExcedeCampo;
    }
  }
  return 0;
}

// Adds the deliveries of one requisition item to the entries of their keys, opening an entry for a
// key not yet in the list. Product comes from the item, lot and location from the delivery.
int32_t CPPRelatorioAcompanhamento::SomaAtendimentos(CPPDadosRequisicaoInternaItem& item,
                                                     std::vector<CPPInsumoAcompanhamento>& insumos,
                                                     std::unordered_map<std::string, size_t>& indice) {
  for (int a = 0; a < item.GetQuantidadeAtendimento(); ++a) {
    const CPPDadosRequisicaoInternaItemAtendimento& atendimento = item.GetRefAtendimento(a);
    // Cancelled deliveries count neither as requested nor as returned, and open no entry.
    if (atendimento.GetCancelado() != 0) continue;
    // A delivery's stock type is that of the location it went to.
    uint8_t cTipoEstoque = 0;
    if (atendimento.GetLocalEstoqueDestino() != 0) {
      CPPDadosLocalES destino;
      const int32_t hr = buffer_.LeBufferLocalES(atendimento.GetLocalEstoqueDestino(), &destino);
      if (hr < 0) return hr;
      // EPT is tested first and wins if both are set. The type is part of the key, so a wrong one
      // would split the delivery from its planned input.
      cTipoEstoque = destino.GetEPT() ? 1 : destino.GetETPE() ? 2 : 0;
    }
    CPPDadosOPProcessoInsumo chave;
    chave.SetRegPosicaoProduto(item.GetProdutoServico());
    chave.SetTipoEstoque(cTipoEstoque);
    chave.SetPonteiroLote(atendimento.GetPonteiroLote());
    chave.SetPonteiroForLote(atendimento.GetFornecedorLote());
    chave.SetPonteiroForEPTETPE(atendimento.GetPonteiroForEPTETPE());
    chave.SetPonteiroCliEPTETPE(atendimento.GetPonteiroCliEPTETPE());
    chave.SetPonteiroLocalEstocagem(static_cast<uint16_t>(atendimento.GetLocalEstoqueDestino()));
    const auto [posicao, nova] = indice.emplace(ChaveDoInsumo(chave), insumos.size());
    if (nova) {
      insumos.emplace_back();
      insumos.back().insumo = chave;
    }
    CPPInsumoAcompanhamento& entrada = insumos[posicao->second];
    // Requested and returned are kept apart and not netted: 10 delivered with 2 returned show as
    // 10 and 2.
    if (!PPSoma(entrada.requisitada.int64, atendimento.GetQuantidade().int64, entrada.requisitada.int64) ||
        !PPSoma(entrada.devolvida.int64, atendimento.GetQtdDevolucao().int64, entrada.devolvida.int64))
      return kPPErroValorExcedeCampo;
  }
  return 0;
}

// Puts one entry in the row with its product, location, lot and stock. Relies on `estoque_`
// already holding the balances of the order's branch.
int32_t CPPRelatorioAcompanhamento::CarregaInsumo(const CPPInsumoAcompanhamento& entrada) {
  // Nothing of the previous entry stays: an entry without a lot shows none.
  linha_.insumo = entrada;
  linha_.temInsumo = true;
  linha_.produtoInsumo.Limpar();
  linha_.local.Limpar();
  linha_.lote.Limpar();
  linha_.fornecedorLote.Limpar();
  const CPPDadosOPProcessoInsumo& insumo = entrada.insumo;
  // An item carries its own product type, but an input is read with the fixed type 'P'.
  int32_t hr = buffer_.LeBufferProdutoServico(insumo.GetRegPosicaoProduto(), &linha_.produtoInsumo, 'P', 0);
  if (hr < 0) return hr;
  const uint16_t usLocal = insumo.GetPonteiroLocalEstocagem();
  if (usLocal != 0 && (hr = buffer_.LeBufferLocalES(usLocal, &linha_.local)) < 0) return hr;
  // Lot and lot supplier appear only in columns 409 to 413, so without them neither is read.
  if (niveis_.lote && insumo.GetPonteiroLote() != 0 &&
      (hr = buffer_.LeBufferLoteES(insumo.GetPonteiroLote(), &linha_.lote)) < 0)
    return hr;
  if (niveis_.lote && insumo.GetPonteiroForLote() != 0 &&
      (hr = buffer_.LeBufferContaContabil(insumo.GetPonteiroForLote(), &linha_.fornecedorLote)) < 0)
    return hr;

  // Cleared before the lookup: an input with no balance in the branch prints 0 and not the
  // previous entry's stock.
  linha_.estoqueLocal = CY{};
  linha_.estoqueTotal = CY{};
  const auto estoque = estoque_.find(ChaveDoInsumo(insumo));
  if (estoque == estoque_.end()) return 0;
  // Overflow is judged here, on the finished sum, so a balance too large for the field does no
  // harm unless an input asks for it.
  if (!estoque->second.total.Resultado(linha_.estoqueTotal.int64)) return kPPErroValorExcedeCampo;
  // With 30 at location 1 and 20 at location 2, an entry standing at 1 shows 30 locally and 50 in
  // total.
  const auto noLocal = estoque->second.porLocal.find(usLocal);
  if (noLocal != estoque->second.porLocal.end() && !noLocal->second.Resultado(linha_.estoqueLocal.int64))
    return kPPErroValorExcedeCampo;
  return 0;
}

// Writes a line per process report. The first shares the line of the process unless
// `bLinhaAnterior` says input lines have used it.
int32_t CPPRelatorioAcompanhamento::RelataApontamentos(CPPDadosOPProcesso& processo, bool bLinhaAnterior,
                                                       bool& bEscreveu) {
  for (int k = 0; k < RelatorioAcompanhamento::QuantidadeApontamentos(processo); ++k) {
    // Only a layout with subordinate lines blanks the levels above; otherwise order, item and
    // process columns repeat beside each process report.
    if (GetUsaLinhaSub() && (k > 0 || bLinhaAnterior)) {
      linha_.LimpaNivelOP();
      linha_.LimpaNivelItem();
      linha_.LimpaNivelProcesso();
      SetModoSubordinado(true);
    }
    // Needed even when the block above is skipped: a process report without an operation would
    // otherwise show the one before it.
    linha_.LimpaNivelApontamento();
    const CPPDadosOPProcessoApontamento& apontamento = RelatorioAcompanhamento::Apontamento(processo, k);
    linha_.apontamento = &apontamento;
    const int32_t lOperacao = apontamento.GetPonteiroOperacaoProducao();
    if (lOperacao != 0) {
      const int32_t hr = buffer_.LeBufferOperacao(lOperacao, &linha_.operacao);
      if (hr < 0) return hr;
    }
    const int32_t hr = AdicionaLinhaRelatorio();
    if (hr < 0) return hr;
    bEscreveu = true;
  }
  return 0;
}

// Builds the key under which inputs, deliveries, movements and balances meet. Without lot columns
// it stops at product position and stock type, so lots 7 and 9 of a product become one entry; with
// them they are two. All the keys of a run must be built under the same lot flag, or they would
// not match.
std::string CPPRelatorioAcompanhamento::ChaveInsumo(const _REG_POSICAO_PRODUTOPS& posicao, uint8_t cTipoEstoque,
                                                    int32_t lLote, int32_t lForLote, int32_t lForEPT,
                                                    int32_t lCliEPT) const {
  std::string chave;
  chave.reserve(sizeof posicao + 1 + 4 * sizeof(int32_t));
  RelatorioAcompanhamento::Acrescenta(chave, posicao);
  RelatorioAcompanhamento::Acrescenta(chave, cTipoEstoque);
  if (!niveis_.lote) return chave;
  RelatorioAcompanhamento::Acrescenta(chave, lLote);
  RelatorioAcompanhamento::Acrescenta(chave, lForLote);
  RelatorioAcompanhamento::Acrescenta(chave, lForEPT);
  RelatorioAcompanhamento::Acrescenta(chave, lCliEPT);
  return chave;
}

// The input's location stays out of the key; CarregaInsumo uses it separately to pick the local
// balance.
std::string CPPRelatorioAcompanhamento::ChaveDoInsumo(const CPPDadosOPProcessoInsumo& insumo) const {
  return ChaveInsumo(insumo.GetRegPosicaoProduto(), insumo.GetTipoEstoque(), insumo.GetPonteiroLote(),
                     insumo.GetPonteiroForLote(), insumo.GetPonteiroForEPTETPE(), insumo.GetPonteiroCliEPTETPE());
}

// Main and subordinate lines are written the same way, because the levels present in the row
// already decide which cells are filled.
int32_t CPPRelatorioAcompanhamento::EscreveCampo(uint16_t usCodigo, int32_t) { return Escreve(usCodigo); }

int32_t CPPRelatorioAcompanhamento::EscreveCampoExtra(uint16_t usCodigo, int32_t) { return Escreve(usCodigo); }

// Writes one cell of the open line from the current row, or an empty cell of the column's width if
// its level is absent.
int32_t CPPRelatorioAcompanhamento::Escreve(uint16_t usCodigo) {
  for (const PPColunaRelatorio<RelatorioAcompanhamento::Relatorio>& coluna : RelatorioAcompanhamento::kColunas) {
    if (coluna.usCodigo != usCodigo) continue;
    // The level is tested before the text is built because texts such as that of column 203
    // dereference row pointers that are null on lines without their level.
    AdicionaColuna(usCodigo,
                   RelatorioAcompanhamento::NivelPresente(linha_, coluna.leituras) ? coluna.texto(*this) : CString(),
                   coluna.usLargura);
    return 0;
  }
  // Extra information belongs to the order; a line whose order level has been blanked passes key
  // 0.
  if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
    return AdicionaInfoExtra(usCodigo, linha_.op ? linha_.op->GetChaveOP() : 0);
  // A code found in neither place, such as 516, still gets a cell, empty and one wide, so the
  // chosen columns and the cells of the line stay aligned.
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// Adds the column's kind from the table; a code outside the table is declared as text.
void CPPRelatorioAcompanhamento::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioAcompanhamento::kColunas, usCodigo));
}
