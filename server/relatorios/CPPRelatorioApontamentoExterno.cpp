#include "server/relatorios/CPPRelatorioApontamentoExterno.h"

#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "rules/PPQuantidade.h"

namespace {
namespace RelatorioApontamentoExterno {

using Relatorio = CPPRelatorioApontamentoExterno;

// Each report with its returns and its shipment; the returns without their movements.
constexpr uint16_t kLeituraApontamentos = 32;

CString Chave(uint32_t ulChave) { return ulChave ? QVChaveParaTexto(ulChave) : CString(); }

// A quantity of the return level; empty on a line without a return.
CString QuantidadeRetorno(const Relatorio& r, const CY& valor) {
  return r.TemRetorno() ? PPQuantidadeProduto(r, valor) : CString();
}

// The report's own columns and those of its outgoing invoice.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoData, 0, [](const Relatorio& r) { return PPDataOuVazio(r, r.GetApontamento().GetDataGravacao()); }},
    // The quantities print with the product's decimals, so they need the product as much as its
    // code does.
    {106, 16, kTipoCampoQuantidade, Relatorio::kLeProduto,
     [](const Relatorio& r) {
       return r.GetApontamento().GetPonteiroOP() ? PPQuantidadeProduto(r, r.GetApontamento().GetQuantidadeApontada()) : CString();
     }},
    {107, 16, kTipoCampoValor, 0,
     [](const Relatorio& r) {
       return r.GetApontamento().GetPonteiroOP() ? QVFormataValor8(r.GetApontamento().Getv8CustoTerceirizacao().int64, 8)
                                                 : CString();
     }},
    {301, 12, kTipoCampoChave, 0, [](const Relatorio& r) { return Chave(r.GetApontamento().GetPonteiroNotaFiscalSaida()); }},
    {302, 10, kTipoCampoTexto, 0,
     [](const Relatorio& r) {
       CString texto;
       if (r.GetApontamento().GetPonteiroNotaFiscalSaida()) texto.Format("%d", r.GetNota().GetNumeroNotaFiscal());
       return texto;
     }},
    {303, 8, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetNota().GetSerie(); }},
    {304, 32, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetContaNota().GetCodigoUsado(); }},
    {305, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetContaNota().GetNome(); }},
    {306, 12, kTipoCampoData, 0,
     [](const Relatorio& r) { return PPDataOuVazio(r, static_cast<uint16_t>(r.GetNota().GetDataEmissao())); }},
};

// The return level: written by the second writer, on the report's line and on subordinate lines.
const PPColunaRelatorio<Relatorio> kColunasRetorno[] = {
    {401, 12, kTipoCampoChave, 0, [](const Relatorio& r) { return Chave(r.GetRetorno().GetPonteiroRegistroEntrada()); }},
    {402, 14, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetRecebimento().GetNumeroNotaFiscal(); }},
    {403, 8, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetRecebimento().GetSerieNotaFiscal(); }},
    {404, 12, kTipoCampoData, 0,
     [](const Relatorio& r) { return PPDataOuVazio(r, static_cast<uint16_t>(r.GetRecebimento().GetDataEntrada())); }},
    {405, 16, kTipoCampoQuantidade, Relatorio::kLeProduto,
     [](const Relatorio& r) { return QuantidadeRetorno(r, r.GetRetorno().GetQuantidadeRetornada()); }},
    {406, 32, kTipoCampoTexto, Relatorio::kLeContaRetorno,
     [](const Relatorio& r) { return r.GetContaRetorno().GetCodigoUsado(); }},
    {407, 52, kTipoCampoTexto, Relatorio::kLeContaRetorno,
     [](const Relatorio& r) { return r.GetContaRetorno().GetNome(); }},
    {408, 16, kTipoCampoQuantidade, Relatorio::kLeProduto,
     [](const Relatorio& r) { return QuantidadeRetorno(r, r.GetRetorno().GetQuantidadeRefugo()); }},
    {409, 12, kTipoCampoTexto, Relatorio::kLeMotivoRefugo,
     [](const Relatorio& r) { return r.GetMotivoRefugo().GetCodigo(); }},
    {410, 52, kTipoCampoTexto, Relatorio::kLeMotivoRefugo,
     [](const Relatorio& r) { return r.GetMotivoRefugo().GetDescricao(); }},
    {411, 502, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetRetorno().GetMotivoEncerramentoForcado(); }},
    {412, 16, kTipoCampoQuantidade, Relatorio::kLeProduto,
     [](const Relatorio& r) { return QuantidadeRetorno(r, r.GetSaldoEncerramento()); }},
    {413, 202, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetRetorno().GetComentario(); }},
};

}  // namespace RelatorioApontamentoExterno
}  // namespace

CPPRelatorioApontamentoExterno::CPPRelatorioApontamentoExterno() = default;
CPPRelatorioApontamentoExterno::~CPPRelatorioApontamentoExterno() = default;

void CPPRelatorioApontamentoExterno::LimpaNivelApontamento() {
  LimpaApontamento();
  nota_.Limpar();
  contaNota_.Limpar();
}

void CPPRelatorioApontamentoExterno::LimpaNivelRetorno() {
  bTemRetorno_ = false;
  retorno_.Limpar();
  recebimento_.Limpar();
  contaRetorno_.Limpar();
  motivoRefugo_.Limpar();
}

int32_t CPPRelatorioApontamentoExterno::Monta() {
  // The report writes its own lines; a chosen return column makes the returns subordinate lines.
  SetUsaLaco(false);
  const uint32_t leituras = PreparaColunas(RelatorioApontamentoExterno::kColunas) |
                            Necessidades(RelatorioApontamentoExterno::kColunasRetorno);
  SetTemLinhaSub(CampoEscolhidoEntre(401, 499));

  // The reports that pass, copied before their list is given back.
  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  int32_t hr = BuscaApontamentos(RelatorioApontamentoExterno::kLeituraApontamentos, &lista);
  std::vector<CPPDadosOPProcessoApontamento> apontamentos(hr >= 0 ? lista.lQuantidade : 0);
  for (size_t i = 0; i < apontamentos.size(); ++i) apontamentos[i].CopiarDe(&lista.pregApontamentos[i]);
  LiberaApontamentos(&lista);

  // Each report's level read, then its line and those of its returns.
  for (size_t i = 0; hr >= 0 && i < apontamentos.size(); ++i) {
    LimpaNivelApontamento();
    LimpaNivelRetorno();
    SetModoSubordinado(false);
    apontamento_ = apontamentos[i];
    hr = CarregaNivelApontamento(leituras);
    if (hr >= 0) hr = AdicionaLinhas(leituras);
  }
  return hr;
}

int32_t CPPRelatorioApontamentoExterno::CarregaNivelApontamento(uint32_t leituras) {
  int32_t hr = CarregaApontamento(leituras);
  if (hr < 0) return hr;
  if (apontamento_.GetPonteiroNotaFiscalSaida()) {
    hr = buffer_.LeNotaFiscalFT(apontamento_.GetPonteiroNotaFiscalSaida(), &nota_);
    if (hr < 0) return hr;
  }
  const int32_t lConta = nota_.GetPonteiroCliente() ? nota_.GetPonteiroCliente()
                                                    : apontamento_.GetRemessaIndustrializacao().GetPonteiroFornecedor();
  if (lConta) {
    hr = buffer_.LeBufferContaContabil(lConta, &contaNota_);
    if (hr < 0) return hr;
  }
  // What is still out: the quantity sent less each return; past the field it ends the report.
  saldoEncerramento_ = CY{};
  return PPDiferenca(0, apontamento_.GetQuantidadeApontada().int64, saldo_.int64) ? S_OK : kPPErroValorExcedeCampo;
}

int32_t CPPRelatorioApontamentoExterno::AdicionaLinhas(uint32_t leituras) {
  if (!GetTemLinhaSub() || apontamento_.GetQtdRetornoIndustExt() == 0) return AdicionaLinhaRelatorio();
  // The returns after the first are subordinate lines, whose report columns the second writer
  // leaves empty; the report level stays loaded, as the return quantities print with its
  // product's decimals.
  for (int j = 0; j < apontamento_.GetQuantidadeRetornoIndustrializacao(); ++j) {
    if (GetUsaLinhaSub() && j > 0) SetModoSubordinado(true);
    LimpaNivelRetorno();
    int32_t hr = CarregaRetorno(apontamento_.GetRetornoIndustrializacao(j), leituras);
    if (hr >= 0) hr = AdicionaLinhaRelatorio();
    if (hr < 0) return hr;
  }
  return S_OK;
}

int32_t CPPRelatorioApontamentoExterno::CarregaRetorno(const CPPDadosRetornoIndustrializacaoExterna& retorno,
                                                      uint32_t leituras) {
  bTemRetorno_ = true;
  retorno_ = retorno;
  if (!PPSoma(saldo_.int64, retorno_.GetQuantidadeRetornada().int64, saldo_.int64)) return kPPErroValorExcedeCampo;
  if (retorno_.GetEncerramentoForcado()) saldoEncerramento_ = saldo_;
  int32_t hr = S_OK;
  if (retorno_.GetPonteiroRegistroEntrada()) {
    hr = buffer_.LeNotaFiscalRE(retorno_.GetPonteiroRegistroEntrada(), &recebimento_);
    if (hr < 0) return hr;
  }
  if (leituras & kLeContaRetorno) {
    int32_t lConta = recebimento_.GetPonteiroFornecedor();
    if (!lConta) lConta = apontamento_.GetPonteiroIndustrializador();
    if (!lConta) lConta = nota_.GetPonteiroCliente();
    if (lConta) {
      hr = buffer_.LeBufferContaContabil(lConta, &contaRetorno_);
      if (hr < 0) return hr;
    }
  }
  if ((leituras & kLeMotivoRefugo) && retorno_.GetPonteiroMotivoRefugo()) {
    hr = buffer_.LeBufferMotivoRefugo(retorno_.GetPonteiroMotivoRefugo(), &motivoRefugo_);
    if (hr < 0) return hr;
  }
  return S_OK;
}

int32_t CPPRelatorioApontamentoExterno::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (EscreveColunaTabela(RelatorioApontamentoExterno::kColunas, usCodigo, *this)) return 0;
  return EscreveColunaOP(usCodigo);
}

// The return columns; on a subordinate line the report's columns are left empty, as if the report
// level were cleared.
int32_t CPPRelatorioApontamentoExterno::EscreveCampoExtra(uint16_t usCodigo, int32_t) {
  if (EscreveColunaTabela(RelatorioApontamentoExterno::kColunasRetorno, usCodigo, *this)) return 0;
  if (!GetModoSubordinado()) return EscreveColunaOP(usCodigo);
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

void CPPRelatorioApontamentoExterno::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  uint8_t tipo = TipoColunaTabela(RelatorioApontamentoExterno::kColunas, usCodigo);
  if (tipo == kTipoCampoTexto) tipo = TipoColunaTabela(RelatorioApontamentoExterno::kColunasRetorno, usCodigo);
  if (tipo == kTipoCampoTexto) tipo = TipoColunaOP(usCodigo);
  AdicionaCelula(usCodigo, texto, iLargura, tipo);
}
