/*
 * Adds up the good and scrapped quantities of production orders and prints them by branch, project
 * and product, with optional detail by process and scrap reason. Monta has Acumula fold each order
 * into linhas_ and releases it, and writes rows only once all orders are counted, so a failed read
 * or an overflowing sum ends the run before any line is added. EscreveLinha and EscreveProcesso
 * then load the members that the column table prints, skipping branch, project, product and
 * process reads that no chosen column needs.
 */
#include "server/relatorios/CPPRelatorioPerdas.h"

#include "access/PPLiberaRegistro.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"
#include "rules/PPQuantidade.h"

namespace {
namespace RelatorioPerdas {

using Relatorio = CPPRelatorioPerdas;

// The reads of a line that the chosen columns need. Quantities print with the product's decimals,
// so they need the product as much as its code does; good and scrap print only beside a read
// process, so they need the process as much as its code does.
constexpr uint32_t kLeFilial = 1;
// Each read has its own bit so that one column can ask for several: 203 needs process and product,
// 8 | 2 = 10.
constexpr uint32_t kLeProduto = 2;
constexpr uint32_t kLeProjeto = 4;
constexpr uint32_t kLeProcesso = 8;

CString Quantidade(const Relatorio& r, int64_t valor) {
  return CPPRelatorio::QuantidadeDecimais(valor, r.GetCasasDecimais());
}
// Prints blank when no process is loaded. On the second and later reason lines of a process the
// process is cleared while its sums stay set, so this test keeps them from being printed again.
CString QuantidadeDoProcesso(const Relatorio& r, int64_t valor) {
  return r.GetProcesso().GetPosicao() != 0 ? Quantidade(r, valor) : CString();
}

// The numbering carries meaning: Monta tests code ranges, with row columns below 201, process
// columns from 201 and reason columns from 301 to 399. A new column must take a number in its
// group. Columns 301 and 302 name no read because EscreveProcesso loads the reason whenever a
// column of that range is chosen.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 6, kTipoCampoTexto, kLeFilial,
     [](const Relatorio& r) {
       CString texto;
       if (r.GetFilial().GetCodigo() != 0) texto.Format("%d", static_cast<int>(r.GetFilial().GetCodigo()));
       return texto;
     }},
    {102, 22, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {103, 122, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {104, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {105, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {106, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {107, 12, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetUnidadeMedida(); }},
    {108, 12, kTipoCampoTexto, kLeProjeto, [](const Relatorio& r) { return r.GetProjeto().GetCodigo(); }},
    {109, 52, kTipoCampoTexto, kLeProjeto, [](const Relatorio& r) { return r.GetProjeto().GetDescricao(); }},
    {201, 12, kTipoCampoTexto, kLeProcesso, [](const Relatorio& r) { return r.GetProcesso().GetCodigo(); }},
    {202, 52, kTipoCampoTexto, kLeProcesso, [](const Relatorio& r) { return r.GetProcesso().GetDescricao(); }},
    {203, 16, kTipoCampoQuantidade, kLeProcesso | kLeProduto,
     [](const Relatorio& r) { return QuantidadeDoProcesso(r, r.GetQuantidadeBoa()); }},
    {204, 16, kTipoCampoQuantidade, kLeProcesso | kLeProduto,
     [](const Relatorio& r) { return QuantidadeDoProcesso(r, r.GetQuantidadeRefugo()); }},
    {301, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetMotivo().GetCodigo(); }},
    {302, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetMotivo().GetDescricao(); }},
    {303, 16, kTipoCampoQuantidade, kLeProduto,
     [](const Relatorio& r) { return Quantidade(r, r.GetQuantidadeMotivo()); }},
};

// Reports whose recording day lies outside the filter's dates are not counted.
bool NoPeriodo(uint16_t usData, uint16_t usInicial, uint16_t usFinal) {
  // Both ends are inclusive and a zero end is open: with initial 100 and final 0, day 100 counts
  // and day 99 does not.
  return (usInicial == 0 || usData >= usInicial) && (usFinal == 0 || usData <= usFinal);
}

}  // namespace RelatorioPerdas
}  // namespace

size_t CPPRelatorioPerdas::HashChaveLinha::operator()(const ChaveLinha& c) const {
  uint64_t h = c.lProduto;
  h = h * 1000003u ^ static_cast<uint32_t>(c.lProjeto);
  h = h * 1000003u ^ c.usFilial;
  // The three grade items are packed side by side, so 1, 2, 3 become 0x100020003 and swapping two
  // of them changes the hash.
  h = h * 1000003u ^ (static_cast<uint64_t>(c.iGrade1) << 32 | static_cast<uint64_t>(c.iGrade2) << 16 | c.iGrade3);
  return static_cast<size_t>(h ^ h >> 29);
}

// Adds a quantity to its reason, keeping the reasons in order of first appearance; indice holds
// each one's place in lista. Reason 7 with 5, 9 with 2, then 7 with 3 gives (7, 8), (9, 2).
// Returns false when the sum fails.
bool CPPRelatorioPerdas::Motivos::Soma(int32_t lPonteiroMotivo, int64_t quantidade) {
  // The list's size is taken before the push, so it is the place the new entry is about to fill.
  const auto [posicao, novo] = indice.try_emplace(lPonteiroMotivo, lista.size());
  if (!novo) return PPSoma(lista[posicao->second].quantidade, quantidade, lista[posicao->second].quantidade);
  lista.push_back({lPonteiroMotivo, quantidade});
  return true;
}

CPPRelatorioPerdas::CPPRelatorioPerdas() = default;
CPPRelatorioPerdas::~CPPRelatorioPerdas() = default;

void CPPRelatorioPerdas::LimpaLinha() {
  filial_.Limpar();
  projeto_.Limpar();
  produto_.Limpar();
  // Reset with the product, so a row whose product is not read does not print with the decimals of
  // the row before.
  casasDecimais_ = 0;
  processo_.Limpar();
  boa_ = refugo_ = 0;
  motivo_.Limpar();
  quantidadeMotivo_ = 0;
}

int32_t CPPRelatorioPerdas::Monta() {
  // The report writes its own lines; a chosen column of the processes or reasons makes them
  // subordinate lines.
  SetUsaLaco(false);
  leituras_ = Necessidades(RelatorioPerdas::kColunas);
  bMotivos_ = CampoEscolhidoEntre(301, 399);
  // The range has no upper end: choosing only a reason column still walks the processes, because
  // the reasons are held inside them.
  SetTemLinhaSub(CampoEscolhidoEntre(201, UINT16_MAX));
  // The totals are members and would otherwise carry over into another run. List and index are
  // emptied together, since the index holds positions in the list.
  linhas_.clear();
  indiceLinhas_.clear();
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioPerdas*>(GetDetalhe());
  // The dates are not passed to the order filter; Acumula applies them to each report. An order
  // without reports in the period therefore still makes a row.
  usDataInicial_ = detalhe->GetDataInicial();
  usDataFinal_ = detalhe->GetDataFinal();

  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;

  // The product orders asked for that are started, concluded, suspended or interrupted, read with
  // their processes and reports.
  servidorOP_.SetTrabalho1(1);
  servidorOP_.SetTrabalho2(1);
  _REG_VARMO_FILTROPS filtro{};
  filtro.regPosicaoProdutoServico = detalhe->GetPosicaoProduto();
  filtro.lPonteiroColecao = static_cast<int32_t>(detalhe->GetPonteiroProjeto());
  filtro.lPonteiroTipoOP = detalhe->GetPonteiroTipoOP();
  filtro.lPonteiroProcesso = detalhe->GetPonteiroProcesso();
  filtro.lPonteiroFluxoProcesso = detalhe->GetPonteiroFluxoProcesso();
  filtro.usPonteiroFilial = detalhe->GetPonteiroFilial();
  filtro.cOPIniciada = filtro.cOPConcluida = filtro.cOPSuspensa = filtro.cOPInterrompida = 1;
  filtro.cOPReprocesso = 2;
  filtro.cTipoProdutoServico = 'P';
  hr = servidorOP_.SetFiltro(filtro);
  if (hr < 0) return hr;

  // Each order's good and scrapped quantities of the period added to its line, then the order
  // given back.
  std::vector<_REG_VARMO_OPPS> ordens;
  hr = LeOrdensFiltro(ordens, 33);
  // The loop runs even after a failed read: such orders are not counted, but each one is still
  // given back.
  for (_REG_VARMO_OPPS& op : ordens) {
    if (hr >= 0 && !Acumula(op)) hr = kPPErroValorExcedeCampo;
    LiberaRegistroOP(&op, 0);
  }
  if (hr < 0) return hr;

  // The orders are already released here, which works because the rows hold copies of keys and
  // sums, not pointers into the records.
  for (const Linha& linha : linhas_) {
    hr = EscreveLinha(linha);
    if (hr < 0) return hr;
  }
  return hr;
}

// Finds or starts the row of an order. Two product orders with the same branch, project, product
// and grade items share one; a different project alone is enough to split them. Acumula uses the
// reference for a single order, as a later call may append to linhas_.
CPPRelatorioPerdas::Linha& CPPRelatorioPerdas::LinhaDaOrdem(const _REG_VARMO_OPPS& op) {
  const _REG_POSICAO_PRODUTOPS posicao = op.regPosicaoProdutoServico;
  const ChaveLinha chave{op.usPonteiroFilial,      op.lPonteiroColecao,          posicao.lPonteiroProduto,
                         posicao.iPonteiroItemGrade1, posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3};
  // Only product orders fold; any other starts a row of its own.
  if (op.cTipoProdutoServico == 'P') {
    const auto [posicaoIndice, novo] = indiceLinhas_.try_emplace(chave, linhas_.size());
    if (!novo) return linhas_[posicaoIndice->second];
  }
  linhas_.push_back(Linha{chave, {}, {}});
  return linhas_.back();
}

// Sums each process of the order locally, then merges it into the row. On false the row may be
// partly updated, so the caller has to abandon the totals.
bool CPPRelatorioPerdas::Acumula(const _REG_VARMO_OPPS& op) {
  // What a report or a return made good and scrapped, into the process's sums.
  const auto soma = [](int64_t produzida, int64_t sucata, int32_t lMotivo, int64_t& boa, int64_t& refugo,
                       Motivos& motivos) {
    // Good is produced less scrap: 100 produced with 4 scrapped adds 96 good, 4 scrap and 4 to the
    // reason. A report without scrap adds no reason entry.
    int64_t boaAqui = 0;
    return PPDiferenca(produzida, sucata, boaAqui) && PPSoma(boa, boaAqui, boa) && PPSoma(refugo, sucata, refugo) &&
           (sucata <= 0 || motivos.Soma(lMotivo, sucata));
  };
  Linha& linha = LinhaDaOrdem(op);
  for (uint16_t p = 0; p < op.usQtdProcessos; ++p) {
    const _REG_VARMO_OP_PROCESSOPS& processo = op.pregProcessos[p];
    // A process that takes no reports gets no entry at all, whereas one that takes them but has
    // none in the period is entered with zeros.
    if (processo.cRecebeApontamento == 0) continue;
    int64_t boa = 0;
    int64_t refugo = 0;
    Motivos motivos;
    for (uint16_t a = 0; a < processo.usQuantidadeApontamentos; ++a) {
      const _REG_VARMO_OP_APONTAMENTO& apontamento = processo.pregApontamentos[a];
      // Skipping a report also skips its returns, whose own dates are not looked at.
      if (!RelatorioPerdas::NoPeriodo(apontamento.usDataGravacao, usDataInicial_, usDataFinal_)) continue;
      if (apontamento.cTipoProducao == 1 &&
          !soma(apontamento.vQuantidadeApontada.int64, apontamento.vQuantidadeRefugo.int64,
                apontamento.lPonteiroMotivoRefugo, boa, refugo, motivos))
        return false;
      // Kind 1 counts by the report's own quantities, kind 0 by the returns listed under it; other
      // kinds add nothing.
      if (apontamento.cTipoProducao != 0) continue;
      for (uint16_t r = 0; r < apontamento.usQtdRetornoIndustExt; ++r) {
        const _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS& retorno = apontamento.pregRetornoIndustrializacao[r];
        if (!soma(retorno.vQuantidadeRetornada.int64, retorno.vQuantidadeRefugo.int64, retorno.lPonteiroMotivoRefugo,
                  boa, refugo, motivos))
          return false;
      }
    }
    // The record is packed: the map takes its key by reference, so it gets a copy.
    const int32_t lPonteiroProcesso = processo.lPonteiroProcesso;
    // The same process met again, in this order or in another of the same row, adds to its
    // existing entry.
    const auto [posicao, novo] = linha.indiceProcessos.try_emplace(lPonteiroProcesso, linha.processos.size());
    if (novo) {
      linha.processos.push_back(Processo{lPonteiroProcesso, boa, refugo, std::move(motivos)});
      continue;
    }
    Processo& entrada = linha.processos[posicao->second];
    if (!PPSoma(entrada.boa, boa, entrada.boa) || !PPSoma(entrada.refugo, refugo, entrada.refugo)) return false;
    // Merged reason by reason, so the entry keeps one sum for each reason pointer.
    for (const Motivo& motivo : motivos.lista)
      if (!entrada.motivos.Soma(motivo.lPonteiroMotivo, motivo.quantidade)) return false;
  }
  return true;
}

int32_t CPPRelatorioPerdas::EscreveLinha(const Linha& linha) {
  LimpaLinha();
  SetModoSubordinado(false);
  int32_t hr = 0;
  if (leituras_ & RelatorioPerdas::kLeFilial) {
    hr = buffer_.LeBufferFilial(linha.chave.usFilial, &filial_);
    if (hr < 0) return hr;
  }
  // A row without a project has nothing to read and leaves the project columns empty.
  if ((leituras_ & RelatorioPerdas::kLeProjeto) && linha.chave.lProjeto != 0) {
    hr = buffer_.LeBufferProjeto(linha.chave.lProjeto, &projeto_);
    if (hr < 0) return hr;
  }
  if (leituras_ & RelatorioPerdas::kLeProduto) {
    const _REG_POSICAO_PRODUTOPS posicao{linha.chave.lProduto, linha.chave.iGrade1, linha.chave.iGrade2,
                                         linha.chave.iGrade3};
    hr = buffer_.LeBufferProdutoServico(posicao, &produto_, 'P', 0);
    if (hr < 0) return hr;
    // Kept apart from the product because EscreveProcesso clears the product on subordinate lines
    // whose quantities still need its decimals.
    casasDecimais_ = produto_.GetCasasDecimais();
  }
  // Without process or reason columns the row is a single line. With them the lines come only from
  // the processes, so a row that has none prints nothing.
  if (!GetTemLinhaSub()) return AdicionaLinhaRelatorio();
  for (size_t j = 0; j < linha.processos.size(); ++j) {
    hr = EscreveProcesso(linha.processos[j], j);
    if (hr < 0) return hr;
  }
  return hr;
}

// Writes one line for the process, or one for each of its reasons. The first process shares its
// line with the row's own columns, so j decides what is cleared. With subordinate lines in use, a
// first process with two reasons and a second with none give three lines: the full one, one with
// just the second reason, and one with just the second process.
int32_t CPPRelatorioPerdas::EscreveProcesso(const Processo& processo, size_t j) {
  processo_.Limpar();
  motivo_.Limpar();
  quantidadeMotivo_ = 0;
  // Subordinate lines repeat nothing of their row; the decimals of its product stay.
  if (GetUsaLinhaSub() && j > 0) {
    filial_.Limpar();
    projeto_.Limpar();
    produto_.Limpar();
    SetModoSubordinado(true);
  }
  if (leituras_ & RelatorioPerdas::kLeProcesso) {
    const int32_t hr = buffer_.LeBufferProcesso(processo.lPonteiroProcesso, &processo_, 0);
    if (hr < 0) return hr;
  }
  boa_ = processo.boa;
  refugo_ = processo.refugo;
  // A process without scrap still gets its line, with the reason cleared above.
  if (!bMotivos_ || processo.motivos.lista.empty()) return AdicionaLinhaRelatorio();

  for (size_t k = 0; k < processo.motivos.lista.size(); ++k) {
    const Motivo& motivo = processo.motivos.lista[k];
    motivo_.Limpar();
    // The first reason stays on the process's line; later ones also drop the process. Without
    // subordinate lines nothing is cleared and each line repeats the row.
    if (GetUsaLinhaSub() && k > 0) {
      filial_.Limpar();
      projeto_.Limpar();
      produto_.Limpar();
      processo_.Limpar();
      SetModoSubordinado(true);
    }
    // Pointer zero is scrap recorded without a reason. There is no record to read, so a fixed
    // description stands in and the quantity still shows.
    if (motivo.lPonteiroMotivo != 0) {
      const int32_t hr = buffer_.LeBufferMotivoRefugo(motivo.lPonteiroMotivo, &motivo_);
      if (hr < 0) return hr;
    } else {
      motivo_.SetDescricao(CString("Não informado"_ansi));
    }
    quantidadeMotivo_ = motivo.quantidade;
    const int32_t hr = AdicionaLinhaRelatorio();
    if (hr < 0) return hr;
  }
  return 0;
}

int32_t CPPRelatorioPerdas::EscreveCampo(uint16_t usCodigo, int32_t) {
  // A code missing from the table still gets an empty cell of width 1.
  if (!EscreveColunaTabela(RelatorioPerdas::kColunas, usCodigo, *this)) AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

int32_t CPPRelatorioPerdas::EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) {
  // Extra fields take the same path as ordinary columns, so both print from the row loaded at that
  // moment.
  return EscreveCampo(usCodigo, lLinha);
}

void CPPRelatorioPerdas::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioPerdas::kColunas, usCodigo));
}
