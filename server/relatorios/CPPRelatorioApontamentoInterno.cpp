/*
 * Prints production reports one line at a time from a table of columns, where an entry ties a
 * column code to its width, cell type, needed reads and text function. Monta turns the chosen
 * columns into a mask of reads, fetches the selected reports and, for one report after another,
 * clears the row, loads it and has it printed. CarregaLinha fills the members that the text
 * functions later read through the getters, so a row must be loaded before it is written. Codes
 * that the table lacks go to the base class's order columns.
 */
#include "server/relatorios/CPPRelatorioApontamentoInterno.h"

#include "foundation/QVTexto.h"

namespace {
namespace RelatorioApontamentoInterno {

using Relatorio = CPPRelatorioApontamentoInterno;

// The order handler reads each report with its entry movements from the month's files: the
// location and lot columns come from the first of them.
constexpr uint16_t kLeituraApontamentos = 96;


// The lot gives its dates as 32-bit numbers and the cast passes on the low 16 bits, so a date from
// 0 to 65535 keeps its value.
CString DataLote(const Relatorio& r, int32_t iData) { return PPDataOuVazio(r, static_cast<uint16_t>(iData)); }

// The fourth value of an entry names the records its function reads. The lot, for instance, is
// read only when kLeLote is in the mask, so a lot column without that bit would print from a
// cleared record. Codes not listed, such as 102, are left to EscreveColunaOP.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoData, 0, [](const Relatorio& r) { return PPDataOuVazio(r, r.GetApontamento().GetDataGravacao()); }},
    {106, 12, kTipoCampoData, 0,
     [](const Relatorio& r) { return PPDataOuVazio(r, r.GetApontamento().GetDataApontamentoInicio()); }},
    {107, 6, kTipoCampoTexto, 0,
     [](const Relatorio& r) {
       return Relatorio::TextoHora(r.GetApontamento().GetDataApontamentoInicio(),
                              r.GetApontamento().GetHoraApontamentoInicio());
     }},
    {108, 12, kTipoCampoData, 0, [](const Relatorio& r) { return PPDataOuVazio(r, r.GetApontamento().GetDataApontamentoFim()); }},
    {109, 6, kTipoCampoTexto, 0,
     [](const Relatorio& r) {
       return Relatorio::TextoHora(r.GetApontamento().GetDataApontamentoFim(), r.GetApontamento().GetHoraApontamentoFim());
     }},
    // The quantities print with the product's decimals, so they need the product as much as its
    // code does.
    {110, 16, kTipoCampoQuantidade, Relatorio::kLeProduto,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetApontamento().GetQuantidadeBruta()); }},
    {111, 16, kTipoCampoQuantidade, Relatorio::kLeProduto,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetApontamento().GetQuantidadeTara()); }},
    {112, 16, kTipoCampoQuantidade, Relatorio::kLeProduto,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetApontamento().GetQuantidadeApontada()); }},
    {113, 12, kTipoCampoTexto, Relatorio::kLeSuplemento1, [](const Relatorio& r) { return r.GetSuplemento(0).GetCodigo(); }},
    {114, 68, kTipoCampoTexto, Relatorio::kLeSuplemento1,
     [](const Relatorio& r) { return r.GetSuplemento(0).GetDescricao(); }},
    {115, 12, kTipoCampoTexto, Relatorio::kLeSuplemento2, [](const Relatorio& r) { return r.GetSuplemento(1).GetCodigo(); }},
    {116, 68, kTipoCampoTexto, Relatorio::kLeSuplemento2,
     [](const Relatorio& r) { return r.GetSuplemento(1).GetDescricao(); }},
    {117, 12, kTipoCampoTexto, Relatorio::kLeSuplemento3, [](const Relatorio& r) { return r.GetSuplemento(2).GetCodigo(); }},
    {118, 68, kTipoCampoTexto, Relatorio::kLeSuplemento3,
     [](const Relatorio& r) { return r.GetSuplemento(2).GetDescricao(); }},
    {119, 12, kTipoCampoTexto, Relatorio::kLeLocal, [](const Relatorio& r) { return r.GetLocal().GetCodigo(); }},
    {120, 32, kTipoCampoTexto, Relatorio::kLeLocal, [](const Relatorio& r) { return r.GetLocal().GetNome(); }},
    {121, 40, kTipoCampoTexto, Relatorio::kLeLote, [](const Relatorio& r) { return r.GetLote().GetNumeroLote(); }},
    {122, 12, kTipoCampoData, Relatorio::kLeLote,
     [](const Relatorio& r) { return DataLote(r, r.GetLote().GetDataFabricacao()); }},
    {123, 6, kTipoCampoTexto, Relatorio::kLeLote,
     [](const Relatorio& r) {
       // Without a lot the day count of the cleared record would print as a number, so an empty
       // lot number makes the cell blank instead.
       return r.GetLote().GetNumeroLote().IsEmpty() ? CString() : PPInteiroParaTexto(r.GetLote().GetNumeroDias());
     }},
    {124, 12, kTipoCampoData, Relatorio::kLeLote,
     [](const Relatorio& r) { return DataLote(r, r.GetLote().GetDataValidade()); }},
    {125, 0, kTipoCampoTextoLongo, 0, [](const Relatorio& r) { return r.GetApontamento().GetComentario(); }},
    {126, 16, kTipoCampoQuantidade, Relatorio::kLeProduto,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetApontamento().GetQuantidadeRefugo()); }},
    {127, 12, kTipoCampoTexto, Relatorio::kLeMotivoRefugo,
     [](const Relatorio& r) { return r.GetMotivoRefugo().GetCodigo(); }},
    {128, 52, kTipoCampoTexto, Relatorio::kLeMotivoRefugo,
     [](const Relatorio& r) { return r.GetMotivoRefugo().GetDescricao(); }},
    {129, 0, kTipoCampoTextoLongo, 0,
     [](const Relatorio& r) { return r.GetApontamento().GetMotivoEncerramentoForcado(); }},
};

}  // namespace RelatorioApontamentoInterno
}  // namespace

CPPRelatorioApontamentoInterno::CPPRelatorioApontamentoInterno() = default;
CPPRelatorioApontamentoInterno::~CPPRelatorioApontamentoInterno() = default;

// CarregaLinha skips records that a report does not name, so the row must be emptied first.
// Otherwise a report with no entry movement would print the location and lot of the report before
// it.
void CPPRelatorioApontamentoInterno::LimpaLinha() {
  LimpaApontamento();
  for (CPPDadosCategoria& suplemento : suplementos_) suplemento.Limpar();
  local_.Limpar();
  lote_.Limpar();
  motivoRefugo_.Limpar();
}

// The first negative result, from the search, a load or a written line, ends the loop and is
// returned; lines added before it are not taken back.
int32_t CPPRelatorioApontamentoInterno::Monta() {
  // The report writes its own lines, one per report.
  SetUsaLaco(false);
  const uint32_t leituras = PreparaColunas(RelatorioApontamentoInterno::kColunas);

  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  int32_t hr = BuscaApontamentos(RelatorioApontamentoInterno::kLeituraApontamentos, &lista);

  for (int32_t i = 0; hr >= 0 && i < lista.lQuantidade; ++i) {
    LimpaLinha();
    SetModoSubordinado(false);
    hr = CarregaLinha(lista.pregApontamentos[i], leituras);
    if (hr >= 0) hr = AdicionaLinhaRelatorio();
  }
  // Reached after a failure too, since the loop ends on its condition and not with a return; an
  // early return above would leave the list unreleased.
  LiberaApontamentos(&lista);
  return hr;
}

// Needs a row cleared by LimpaLinha. The report is copied first because the pointers followed
// below come from it. A zero pointer is no error: the record stays cleared and the result is still
// S_OK.
int32_t CPPRelatorioApontamentoInterno::CarregaLinha(const _REG_VARMO_OP_APONTAMENTO& registro, uint32_t leituras) {
  apontamento_.CopiarDe(&registro);
  int32_t hr = CarregaApontamento(leituras);
  if (hr < 0) return hr;
  const int32_t ponteirosSuplementos[] = {apontamento_.GetPonteiroSuplementoInfo1(),
                                          apontamento_.GetPonteiroSuplementoInfo2(),
                                          apontamento_.GetPonteiroSuplementoInfo3()};
  // The shift relies on the three supplement flags being neighbouring bits in index order: s = 2
  // gives kLeSuplemento1 << 2, which is kLeSuplemento3. Moving one flag in the header would read
  // the wrong supplement.
  for (int s = 0; s < 3; ++s) {
    if (!(leituras & (kLeSuplemento1 << s)) || !ponteirosSuplementos[s]) continue;
    hr = buffer_.LeBufferInfSuplementar(ponteirosSuplementos[s], &suplementos_[s]);
    if (hr < 0) return hr;
  }
  // The count is tested before entry 0 is taken. With several entries only the first one gives the
  // location and lot, as the report has a single line.
  if (apontamento_.GetQtdMvtoEntrada() > 0) {
    const CPPDadosOPMovimento& entrada = apontamento_.GetMvtoEntrada(0);
    if ((leituras & kLeLocal) && entrada.GetPonteiroLocalArmazenagem()) {
      hr = buffer_.LeBufferLocalES(entrada.GetPonteiroLocalArmazenagem(), &local_);
      if (hr < 0) return hr;
    }
    if ((leituras & kLeLote) && entrada.GetPonteiroLote()) {
      hr = buffer_.LeBufferLoteES(entrada.GetPonteiroLote(), &lote_);
      if (hr < 0) return hr;
    }
  }
  if ((leituras & kLeMotivoRefugo) && apontamento_.GetPonteiroMotivoRefugo()) {
    hr = buffer_.LeBufferMotivoRefugo(apontamento_.GetPonteiroMotivoRefugo(), &motivoRefugo_);
    if (hr < 0) return hr;
  }
  return S_OK;
}

// The own table is tried first, so a code present in both places prints from kColunas.
int32_t CPPRelatorioApontamentoInterno::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (EscreveColunaTabela(RelatorioApontamentoInterno::kColunas, usCodigo, *this)) return 0;
  return EscreveColunaOP(usCodigo);
}

// No column goes to the second writer and the listing has no subordinate lines.
int32_t CPPRelatorioApontamentoInterno::EscreveCampoExtra(uint16_t usCodigo, int32_t) {
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// A text type from the own table does not settle the matter, so the order's columns are asked
// next. Code 110 is a quantity here and stays one, while 107 is text here and takes what
// TipoColunaOP answers.
void CPPRelatorioApontamentoInterno::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  const uint8_t tipo = TipoColunaTabela(RelatorioApontamentoInterno::kColunas, usCodigo);
  AdicionaCelula(usCodigo, texto, iLargura, tipo != kTipoCampoTexto ? tipo : TipoColunaOP(usCodigo));
}
