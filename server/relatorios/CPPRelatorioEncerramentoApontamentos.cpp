/*
 * Builds the lines that compare, for each forced closing of a production report, the quantity that
 * was due with the quantity obtained. Monta runs in fixed phases: ColetaOrdens finds the orders
 * through their reports, each order is read and passed to ExaminaOrdem, and Registra merges the
 * findings by key into linhas_. Differences, sorting and EscreveLinha come only after the last
 * order, because different orders can add to the same line. EscreveLinha loads one line into the
 * members, from which the column table takes its texts. A quantity that does not fit its field
 * ends the report with an error.
 */
#include "server/relatorios/CPPRelatorioEncerramentoApontamentos.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/PPTextosStatus.h"

namespace {
namespace RelatorioEncerramentoApontamentos {

using Relatorio = CPPRelatorioEncerramentoApontamentos;


// Every read of a line is made when its pointer is set, whatever the columns: no column needs a
// read of its own.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProcesso().GetCodigo(); }},
    {102, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProcesso().GetDescricao(); }},
    {103, 30, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return PPTextoInternoExterno(r.GetLinha().chave.cTipoProducao); }},
    {104, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {105, 62, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetReferencia(); }},
    {106, 122, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {108, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetUnidadeMedida(); }},
    {109, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade1(); }},
    {110, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade2(); }},
    {111, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade3(); }},
    {112, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {113, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {114, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {115, 10, kTipoCampoTexto, 0,
     [](const Relatorio& r) {
       CString texto;
       // An internal closing is registered with invoice 0, so its cell stays empty instead of
       // showing a zero.
       if (r.GetNota().GetNumeroNotaFiscal() != 0) texto.Format("%d", static_cast<int>(r.GetNota().GetNumeroNotaFiscal()));
       return texto;
     }},
    {116, 8, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetNota().GetSerie(); }},
    {117, 32, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetConta().GetCodigoUsado(); }},
    {118, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetConta().GetNome(); }},
    {119, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetLinha().esperada); }},
    {120, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetLinha().obtida); }},
    {121, 16, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetLinha().diferenca); }},
    {122, 502, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetLinha().motivo; }},
    {123, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProjeto().GetCodigo(); }},
    {124, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProjeto().GetDescricao(); }},
};

// The printed order (process, project, processor, product), then kind, invoice and forced closing.
auto Ordem(const Relatorio::Chave& c) {
  // The tuple holds every field that ExaminaOrdem puts in a key. Two lines with different keys
  // therefore never tie, and the printed order does not depend on the order in which the lines
  // were found.
  return std::make_tuple(c.lProcesso, c.lProjeto, c.lIndustrializador, c.cTipoProdutoServico, c.lProduto, c.iGrade1,
                         c.iGrade2, c.iGrade3, c.cTipoProducao, c.ulNotaFiscal, c.ulEncerramento);
}

// The states of a process that a forced closing can have left: examined; others are passed over.
bool ProcessoExaminado(const _REG_VARMO_OP_PROCESSOPS& p) {
  return p.cRecebeApontamento != 0 && (p.cSituacao == 50 || p.cSituacao == 49 || p.cSituacao == 62);
}

}  // namespace RelatorioEncerramentoApontamentos
}  // namespace

// Mixes the fields one after the other, multiplying before each XOR so that the same values in
// other fields give another hash. A field added to the key's equality may be left out here at the
// cost of more collisions, but a field that equality ignores must not enter, or equal keys would
// land in different buckets.
size_t CPPRelatorioEncerramentoApontamentos::HashChave::operator()(const Chave& c) const {
  // The cast to 32 bits unsigned comes first so that a negative pointer is not sign-extended over
  // the upper half.
  uint64_t h = static_cast<uint32_t>(c.lProcesso);
  for (uint64_t v : {static_cast<uint64_t>(static_cast<uint32_t>(c.lProjeto)),
                     static_cast<uint64_t>(static_cast<uint32_t>(c.lIndustrializador)),
                     static_cast<uint64_t>(c.ulNotaFiscal), static_cast<uint64_t>(c.ulEncerramento),
                     static_cast<uint64_t>(c.lProduto),
                     static_cast<uint64_t>(c.iGrade1) << 32 | static_cast<uint64_t>(c.iGrade2) << 16 | c.iGrade3,
                     static_cast<uint64_t>(c.cTipoProducao) << 8 | c.cTipoProdutoServico})
    h = h * 1000003u ^ v;
  // The shift binds tighter than the XOR: the high bits are folded into the low ones, which matter
  // most when the bucket is chosen.
  return static_cast<size_t>(h ^ h >> 29);
}

CPPRelatorioEncerramentoApontamentos::CPPRelatorioEncerramentoApontamentos() = default;
CPPRelatorioEncerramentoApontamentos::~CPPRelatorioEncerramentoApontamentos() = default;

// Empties all that the columns read. EscreveLinha skips the read of a zero pointer, so without
// this a line would show the project, invoice or account of the line before it.
void CPPRelatorioEncerramentoApontamentos::LimpaLinha() {
  linha_ = Linha{};
  projeto_.Limpar();
  processo_.Limpar();
  produto_.Limpar();
  nota_.Limpar();
  conta_.Limpar();
}

int32_t CPPRelatorioEncerramentoApontamentos::Monta() {
  // The report writes its own lines, none subordinate.
  SetUsaLaco(false);
  SetTemLinhaSub(false);
  // Both are cleared together, since indice_ holds positions in linhas_.
  linhas_.clear();
  indice_.clear();

  // The orders that have a report with a forced closing that the filter keeps.
  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  std::vector<uint32_t> chaves;
  hr = ColetaOrdens(chaves);
  if (hr < 0 || chaves.empty()) return hr;

  // Each order read once, in period-key order.
  std::sort(chaves.begin(), chaves.end(), [](uint32_t a, uint32_t b) { return QVComparaChave(a, b) < 0; });
  // One record per key. The loop below goes over all of them, also when the read failed, so that
  // whatever a partial read allocated is released.
  std::vector<_REG_VARMO_OPPS> ordens(chaves.size());
  hr = servidorOP_.LePonteiros(static_cast<uint32_t>(chaves.size()), chaves.data(), ordens.data(), 40);
  // Only a size hint that spares rehashing; the index still grows when the orders give more lines.
  indice_.reserve(static_cast<size_t>(static_cast<double>(chaves.size()) * 1.21));
  for (_REG_VARMO_OPPS& op : ordens) {
    // After the first failure the remaining orders are no longer examined, but each still passes
    // through the release on the next line.
    if (hr >= 0 && !ExaminaOrdem(op)) hr = kPPErroValorExcedeCampo;
    LiberaRegistroOP(&op, 0);
  }
  if (hr < 0) return hr;
  // The difference is obtained minus due, so a shortfall is negative: 75 obtained of 90 due gives
  // -15. It is taken from the finished sums, after every order has been added.
  for (Linha& linha : linhas_)
    if (!PPDiferenca(linha.obtida, linha.esperada, linha.diferenca)) return kPPErroValorExcedeCampo;

  // The lines in key order.
  std::sort(linhas_.begin(), linhas_.end(), [](const Linha& a, const Linha& b) {
    // Sorting moves the lines away from the positions that indice_ holds, so Registra must not be
    // called from here on.
    return RelatorioEncerramentoApontamentos::Ordem(a.chave) < RelatorioEncerramentoApontamentos::Ordem(b.chave);
  });
  for (const Linha& linha : linhas_) {
    hr = EscreveLinha(linha);
    if (hr < 0) return hr;
  }
  return hr;
}

int32_t CPPRelatorioEncerramentoApontamentos::ColetaOrdens(std::vector<uint32_t>& chaves) {
  // The cast is not checked at run time: the detail object must be the one of this report.
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioEncerramentoForcado*>(GetDetalhe());
  // Section and processor do not go into the handler's filter; they are kept in members for
  // ApontamentoEscolhe to test report by report.
  ulSecao_ = detalhe->GetPonteiroSecao();
  ulIndustrializador_ = detalhe->GetPonteiroIndustrializador();
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  filtro.lChaveOP = detalhe->GetChaveOP();
  filtro.regPosicaoProdutoServico = detalhe->GetPosicaoProdutoServico();
  filtro.lPonteiroProjeto = static_cast<int32_t>(detalhe->GetPonteiroProjeto());
  filtro.lPonteiroTipoOP = static_cast<int32_t>(detalhe->GetPonteiroTipoOP());
  filtro.lPonteiroProcesso = static_cast<int32_t>(detalhe->GetPonteiroProcesso());
  filtro.lPonteiroFluxoProcesso = static_cast<int32_t>(detalhe->GetPonteiroFluxo());
  filtro.lPonteiroSuplemento1 = static_cast<int32_t>(detalhe->GetPonteiroSupl1());
  filtro.lPonteiroSuplemento2 = static_cast<int32_t>(detalhe->GetPonteiroSupl2());
  filtro.lPonteiroSuplemento3 = static_cast<int32_t>(detalhe->GetPonteiroSupl3());
  filtro.usPonteiroFilial = detalhe->GetPonteiroFilial();
  filtro.usDataApontamentoInicio = detalhe->GetDataInicial();
  filtro.usDataApontamentoFim = detalhe->GetDataFinal();
  filtro.cTipoProdutoServico = detalhe->GetTipoProdutoServico();
  // Products add 1 and services add 2, so both together give 3 and neither gives 0.
  filtro.cFiltroProdutoServico =
      static_cast<uint8_t>((detalhe->GetFiltroProdutos() != 0 ? 1 : 0) + (detalhe->GetFiltroServicos() != 0 ? 2 : 0));
  int32_t hr = servidorOP_.SetFiltroApontamento(filtro);
  if (hr < 0) return hr;
  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  hr = servidorOP_.BuscaApontamentos(&lista, nullptr, 32);

  std::unordered_set<uint32_t> vistas;
  for (int32_t i = 0; i < lista.lQuantidade && hr >= 0; ++i) {
    const _REG_VARMO_OP_APONTAMENTO& apontamento = lista.pregApontamentos[i];
    // Must start false for every report: ApontamentoEscolhe leaves it untouched when it rejects
    // one early.
    bool escolhe = false;
    hr = ApontamentoEscolhe(apontamento, &escolhe);
    // A copy: the set takes its key by reference, and the packed record's field may be unaligned.
    const uint32_t lPonteiroOP = apontamento.lPonteiroOP;
    // The test of escolhe comes first so that a rejected report does not mark its order as seen; a
    // later report of the same order can still bring it in.
    if (escolhe && vistas.insert(lPonteiroOP).second) chaves.push_back(lPonteiroOP);
  }
  // Runs on the error path too, and hr keeps the error of the search or of the process read.
  LiberaListaApontamentos(&lista);
  return hr;
}

int32_t CPPRelatorioEncerramentoApontamentos::ApontamentoEscolhe(const _REG_VARMO_OP_APONTAMENTO& apontamento,
                                                                 bool* escolhe) {
  // An internal report counts only when it closed by force, and never for a processor.
  if (apontamento.cTipoProducao == 1 && (apontamento.cEncerramentoForcado == 0 || ulIndustrializador_ != 0))
    return 0;
  // A section asked for keeps the reports of its processes alone.
  if (ulSecao_ != 0) {
    // processo_ serves here as a scratch record; EscreveLinha clears it before any line is
    // written.
    const int32_t hr = buffer_.LeBufferProcesso(apontamento.lPonteiroProcesso, &processo_, 0);
    if (hr < 0) return hr;
    if (static_cast<uint32_t>(processo_.GetPonteiroSecao()) != ulSecao_) return 0;
  }
  // Kind 1 gets here only with a forced closing and no processor asked for. The remaining test
  // below is for kind 0 alone.
  if (apontamento.cTipoProducao != 0) {
    *escolhe = true;
    return 0;
  }
  // An outsourced report of the processor asked for, when one is, whose returns closed it by force.
  if (ulIndustrializador_ != 0 && static_cast<uint32_t>(apontamento.lPonteiroIndustrializador) != ulIndustrializador_)
    return 0;
  *escolhe = apontamento.usQtdRetornoIndustExt > 0 && apontamento.cEncerramentoForcado != 0;
  return 0;
}

// Walks the processes in their stored order, carrying in esperada what the next one is due. With
// 100 programmed and 10 cancelled the first examined process is due 90. If it reports 80 with 5
// scrapped, it delivered 75: a forced closing there registers 90 due and 75 obtained, and the next
// examined process is due 75. Returns false as soon as a sum or difference does not fit.
bool CPPRelatorioEncerramentoApontamentos::ExaminaOrdem(const _REG_VARMO_OPPS& op) {
  const _REG_POSICAO_PRODUTOPS posicao = op.regPosicaoProdutoServico;
  // Project, product and product kind come from the order, the process from the report. The caller
  // gives the processor, invoice, closing and production kind.
  const auto chave = [&](const _REG_VARMO_OP_APONTAMENTO& a, int32_t lIndustrializador, uint32_t ulNota,
                         uint32_t ulEncerramento, uint8_t cTipoProducao) {
    return Chave{a.lPonteiroProcesso,       op.lPonteiroColecao,         lIndustrializador,
                 ulNota,                    ulEncerramento,              cTipoProducao,
                 op.cTipoProdutoServico,    posicao.lPonteiroProduto,    posicao.iPonteiroItemGrade1,
                 posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3};
  };
  // total += mais - menos, checked.
  const auto soma = [](int64_t& total, int64_t mais, int64_t menos) {
    int64_t liquida = 0;
    return PPDiferenca(mais, menos, liquida) && PPSoma(total, liquida, total);
  };

  // The first examined process is due the order's programme net of its cancellations.
  int64_t esperada = 0;
  for (uint16_t i = 0; i < op.usQtdItens; ++i)
    if (!soma(esperada, op.pregItens[i].vQuantidadeProgramada.int64, op.pregItens[i].vQuantidadeCancelada.int64))
      return false;

  // Each examined process's forced closings against what it was due; what it delivered is due to
  // the next.
  for (uint16_t p = 0; p < op.usQtdProcessos; ++p) {
    const _REG_VARMO_OP_PROCESSOPS& processo = op.pregProcessos[p];
    // A process passed over leaves esperada as it was, so the next examined one is due the same
    // quantity.
    if (!RelatorioEncerramentoApontamentos::ProcessoExaminado(processo)) continue;
    // Totals of this process: made internally net of scrap, sent out, and returned net of scrap.
    int64_t interna = 0, enviada = 0, retornada = 0;
    for (uint16_t a = 0; a < processo.usQuantidadeApontamentos; ++a) {
      const _REG_VARMO_OP_APONTAMENTO& apontamento = processo.pregApontamentos[a];
      if (apontamento.cTipoProducao == 1) {
        // Every internal report counts here, forced or not, because the closing is compared with
        // the whole internal output of the process.
        if (!soma(interna, apontamento.vQuantidadeApontada.int64, apontamento.vQuantidadeRefugo.int64)) return false;
        continue;
      }
      if (!PPSoma(enviada, apontamento.vQuantidadeApontada.int64, enviada)) return false;
      int64_t voltou = 0;
      for (uint16_t r = 0; r < apontamento.usQtdRetornoIndustExt; ++r) {
        const _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS& retorno = apontamento.pregRetornoIndustrializacao[r];
        // Added before the forced test, so the forced return's own quantity is part of what came
        // back: 20 returned earlier and 8 on the forced return give 28 obtained against the
        // quantity sent.
        if (!soma(voltou, retorno.vQuantidadeRetornada.int64, retorno.vQuantidadeRefugo.int64)) return false;
        if (retorno.cEncerramentoForcado != 1) continue;
        // Only the first forced return of a report is looked at.
        if (!Registra(chave(apontamento, apontamento.lPonteiroIndustrializador, apontamento.lPonteiroNotaFiscalSaida,
                            retorno.ulPonteiroEncerramentoForcado, 0),
                      apontamento.vQuantidadeApontada.int64, voltou, retorno.szMotivoEncerramentoForcado))
          return false;
        break;
      }
      if (!PPSoma(retornada, voltou, retornada)) return false;
    }
    if (interna > 0) {
      // A second pass, since the line needs the totals of all the reports: internal output in
      // interna and everything sent out in enviada.
      for (uint16_t a = 0; a < processo.usQuantidadeApontamentos; ++a) {
        const _REG_VARMO_OP_APONTAMENTO& apontamento = processo.pregApontamentos[a];
        if (apontamento.cTipoProducao != 1 || apontamento.cEncerramentoForcado != 1) continue;
        int64_t devida = 0;
        // What was sent out is not due internally: with 90 due and 30 sent, the internal part is
        // due 60. Processor and invoice are 0 for an internal closing.
        if (!PPDiferenca(esperada, enviada, devida) ||
            !Registra(chave(apontamento, 0, 0, apontamento.ulPonteiroEncerramentoForcado, 1), devida, interna,
                      apontamento.szMotivoEncerramentoForcado))
          return false;
        // One line stands for the process, as interna is already its total; registering a second
        // forced report under the same closing would add that total twice.
        break;
      }
    }
    // Replaces the due quantity rather than adding to it, and must come after the internal
    // closing, which still needs the old value.
    if (!PPSoma(interna, retornada, esperada)) return false;
  }
  return true;
}

// Adds a closing to the line of its key, or opens the line. Returns false when a sum does not fit,
// which makes Monta give up the report before any line is written.
bool CPPRelatorioEncerramentoApontamentos::Registra(const Chave& chave, int64_t esperada, int64_t obtida,
                                                     const char* motivo) {
  // The size before the insertion is the position that the new line will take, so the push must
  // follow directly whenever the key is new.
  const auto [posicao, novo] = indice_.try_emplace(chave, linhas_.size());
  if (novo) {
    // The reason is held as a CString because the order's record is released once the order has
    // been examined. The difference is left for Monta to fill in.
    linhas_.push_back(Linha{chave, esperada, obtida, CString(motivo)});
    return true;
  }
  // The first closing's reason stays.
  Linha& linha = linhas_[posicao->second];
  return PPSoma(linha.esperada, esperada, linha.esperada) && PPSoma(linha.obtida, obtida, linha.obtida);
}

// Loads the records behind one line and writes it; a negative read ends the report. Pointers of 0
// are not read and leave their record cleared, so an internal line has no invoice or processor.
int32_t CPPRelatorioEncerramentoApontamentos::EscreveLinha(const Linha& linha) {
  LimpaLinha();
  SetModoSubordinado(false);
  // Set after LimpaLinha, which resets linha_, and before the line is added, because the columns
  // take their quantities and reason from this member.
  linha_ = linha;
  const Chave& c = linha.chave;
  int32_t hr = 0;
  if (c.lProjeto != 0 && (hr = buffer_.LeBufferProjeto(c.lProjeto, &projeto_)) < 0) return hr;
  if (c.lProcesso != 0 && (hr = buffer_.LeBufferProcesso(c.lProcesso, &processo_, 0)) < 0) return hr;
  if (c.lProduto != 0) {
    const _REG_POSICAO_PRODUTOPS posicao{c.lProduto, c.iGrade1, c.iGrade2, c.iGrade3};
    hr = buffer_.LeBufferProdutoServico(posicao, &produto_, static_cast<char>(c.cTipoProdutoServico), 0);
    if (hr < 0) return hr;
  }
  if (c.ulNotaFiscal != 0 && (hr = buffer_.LeNotaFiscalFT(c.ulNotaFiscal, &nota_)) < 0) return hr;
  if (c.lIndustrializador != 0 && (hr = buffer_.LeContaContabil(c.lIndustrializador, &conta_)) < 0) return hr;
  return AdicionaLinhaRelatorio();
}

int32_t CPPRelatorioEncerramentoApontamentos::EscreveCampo(uint16_t usCodigo, int32_t) {
  // A code that the table does not have still gets a cell, empty and of width 1.
  if (!EscreveColunaTabela(RelatorioEncerramentoApontamentos::kColunas, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

void CPPRelatorioEncerramentoApontamentos::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioEncerramentoApontamentos::kColunas, usCodigo));
}
