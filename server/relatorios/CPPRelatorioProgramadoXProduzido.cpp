#include "server/relatorios/CPPRelatorioProgramadoXProduzido.h"

#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"

namespace {

using Relatorio = CPPRelatorioProgramadoXProduzido;

// The reads of a line that the chosen columns need. The quantities print with the product's
// decimals, so they need the product as much as its code does.
constexpr uint32_t kLeFilial = 1;
constexpr uint32_t kLeProduto = 2;
constexpr uint32_t kLeTipoOP = 4;
constexpr uint32_t kLeFluxo = 8;

CString Data(const Relatorio& r, uint16_t usData) { return PPFormataData(usData, r.QuatroDigitos()); }
CString Quantidade(const Relatorio& r, const CQVCurrencyEx& valor) {
  return QVFormataValorDecimais(valor.GetCY(), r.GetProduto().GetCasasDecimais());
}

const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoChave, 0, [](const Relatorio& r) { return QVChaveParaTexto(r.GetOP().GetChaveOP()); }},
    {102, 6, kTipoCampoTexto, kLeFilial,
     [](const Relatorio& r) { return PPNumeroParaTexto(static_cast<uint16_t>(r.GetFilial().GetCodigo())); }},
    {103, 8, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPInteiroParaTexto(r.GetOP().GetNumeroOP()); }},
    {104, 22, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {105, 122, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {106, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {107, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {108, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {109, 12, kTipoCampoTexto, kLeTipoOP, [](const Relatorio& r) { return r.GetTipoOP().GetCodigo(); }},
    {110, 52, kTipoCampoTexto, kLeTipoOP, [](const Relatorio& r) { return r.GetTipoOP().GetDescricao(); }},
    {111, 12, kTipoCampoTexto, kLeFluxo, [](const Relatorio& r) { return r.GetFluxo().GetCodigo(); }},
    {112, 52, kTipoCampoTexto, kLeFluxo, [](const Relatorio& r) { return r.GetFluxo().GetDescricao(); }},
    {113, 12, kTipoCampoData, 0, [](const Relatorio& r) { return Data(r, r.GetOP().GetDataEmissao()); }},
    {114, 12, kTipoCampoData, 0, [](const Relatorio& r) { return Data(r, r.GetOP().GetDataConclusao()); }},
    {115, 12, kTipoCampoData, 0, [](const Relatorio& r) { return Data(r, r.GetOP().GetDataPrevisaoInicio()); }},
    {116, 12, kTipoCampoData, 0, [](const Relatorio& r) { return Data(r, r.GetOP().GetDataPrevisaoConclusao()); }},
    {117, 30, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return PPTextoSituacaoOP(static_cast<uint8_t>(r.GetOP().GetSituacao())); }},
    {118, 16, kTipoCampoQuantidade, kLeProduto, [](const Relatorio& r) { return Quantidade(r, r.GetProgramado()); }},
    {119, 16, kTipoCampoQuantidade, kLeProduto, [](const Relatorio& r) { return Quantidade(r, r.GetProduzido()); }},
    {120, 16, kTipoCampoQuantidade, kLeProduto, [](const Relatorio& r) { return Quantidade(r, r.GetDiferenca()); }},
};

}  // namespace

CPPRelatorioProgramadoXProduzido::CPPRelatorioProgramadoXProduzido() = default;
CPPRelatorioProgramadoXProduzido::~CPPRelatorioProgramadoXProduzido() = default;

void CPPRelatorioProgramadoXProduzido::LimpaLinha() {
  op_.Limpar();
  filial_.Limpar();
  tipoOP_.Limpar();
  fluxo_.Limpar();
  produto_.Limpar();
  programado_ = CQVCurrencyEx();
  produzido_ = CQVCurrencyEx();
  diferenca_ = CQVCurrencyEx();
}

int32_t CPPRelatorioProgramadoXProduzido::Monta() {
  SetUsaLaco(false);
  const uint32_t leituras = Necessidades(kColunas);
  if (CampoEscolhidoEntre(9001, 9005)) Montagem().GetRelatorioInfoExtras().SetProcesso(17);
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioProgramadoXProduzido*>(GetDetalhe());

  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  servidorOP_.SetTrabalho1(1);

  _REG_VARMO_FILTROPS filtro = FiltroOrdens(*detalhe);
  filtro.cOPConcluida = 1;
  filtro.cOPInterrompida = 1;
  std::vector<_REG_VARMO_OPPS> registros;
  hr = LeOrdensFiltro(filtro, 8, registros);
  if (hr < 0) return hr;

  size_t i = 0;
  for (; i < registros.size(); ++i) {
    LimpaLinha();
    SetModoSubordinado(false);
    op_.CopiarDe(&registros[i]);
    LiberaRegistroOP(&registros[i], 0);

    for (int item = 0; item < op_.GetQuantidadeItem(); ++item) {
      programado_ += op_.GetItem(item).GetQuantidadeProgramada();
      produzido_ += op_.GetItem(item).GetQuantidadeProduzida();
    }
    diferenca_ = programado_.GetCY() - produzido_.GetCY();
    if (detalhe->GetApenasOPComDiferenca() != 0 && diferenca_.GetCY().int64 == 0) continue;

    if (leituras & kLeFilial) {
      hr = buffer_.LeBufferFilial(op_.GetPonteiroFilial(), &filial_);
      if (hr < 0) break;
    }
    if (leituras & kLeProduto) {
      hr = buffer_.LeBufferProdutoServico(op_.GetPosicaoProdutoServico(), &produto_,
                                          static_cast<char>(op_.GetTipoProdutoServico()), 0);
      if (hr < 0) break;
    }
    if (leituras & kLeTipoOP) {
      hr = buffer_.LeBufferTipoOP(op_.GetPonteiroTipoOP(), &tipoOP_, 0);
      if (hr < 0) break;
    }
    if (leituras & kLeFluxo) {
      hr = buffer_.LeFluxo(op_.GetPonteiroFluxoProcesso(), &fluxo_);
      if (hr < 0) break;
    }
    hr = AdicionaLinhaRelatorio();
    if (hr < 0) break;
  }
  // The records after a failure still hold their arrays.
  for (; i < registros.size(); ++i) LiberaRegistroOP(&registros[i], 0);
  return hr;
}

int32_t CPPRelatorioProgramadoXProduzido::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (EscreveColunaTabela(kColunas, usCodigo, *this)) return 0;
  if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
    return AdicionaInfoExtra(usCodigo, op_.GetChaveOP());
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

void CPPRelatorioProgramadoXProduzido::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(kColunas, usCodigo));
}
