/*
 * Splits an accounting entry's value among management accounts in proportion to integer weights.
 * CRateioGerencial fetches the accounts' records through an inner object, which reads the
 * company's table anew on each LeContas. SetConta computes the splits and keeps them;
 * GetLancamentosGerenciais reads no table and only copies out what was kept. Inicializa has to
 * succeed first, because the other calls go through the inner object.
 */
#include "platform/family/kelmar/CRateioGerencial.h"

#include <cstdio>

#include "platform/com/nothrow.h"
#include "platform/com/taskmem.h"
#include "platform/family/comum/ConsultaFamilia.h"

namespace {
namespace RateioGerencial {

const char kModulo[] = "DF";
const char kArquivoRateio[] = "RATEIOGR.DAT";

// {31B2FB05-DFD8-4539-83D8-C680F4F6C1CE} / {0605A78E-F1DC-4E8D-841C-C32E94AD17C7}
constexpr CLSID CLSID_QVKL_RateioGerencial = {
    0x31B2FB05, 0xDFD8, 0x4539, {0x83, 0xD8, 0xC6, 0x80, 0xF4, 0xF6, 0xC1, 0xCE}};
constexpr IID IID_IQVKL_RateioGerencial = {
    0x0605A78E, 0xF1DC, 0x4E8D, {0x84, 0x1C, 0xC3, 0x2E, 0x94, 0xAD, 0x17, 0xC7}};

}  // namespace RateioGerencial
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The library's inner object: the session, and the apportionment of one account per call.
struct IQVKL_RateioGerencial : IUnknown {
  virtual HRESULT Inicializa(BSTR bsEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) = 0;
  // One call of a method (its name for injections and counts): the records of `quantidade`
  // accounts; achadas[i] false for an account without record (contas[i] then zero).
  virtual HRESULT LeContas(const char* metodo, int quantidade, const uint16_t* iContas, ContaRateioGerencial* contas,
                           bool* achadas) = 0;
  // Only answers whether the object can serve (injections and counts of a method without data).
  virtual HRESULT Entra(const char* metodo) = 0;
};
#pragma GCC diagnostic pop

namespace {
namespace RateioGerencial {

class QVKL_RateioGerencial : public ObjetoEmpresaUsuarioSessao<IQVKL_RateioGerencial> {
 public:
  using ObjetoEmpresaUsuarioSessao::ObjetoEmpresaUsuarioSessao;

  // Answers for all requested accounts from one reading of the table, so both sides of an entry
  // see the same state. On failure the output arrays may be partly filled, and callers must not
  // use them.
  HRESULT LeContas(const char* metodo, int quantidade, const uint16_t* iContas, ContaRateioGerencial* contas,
                   bool* achadas) override {
    if (const HRESULT hr = Entrada(metodo); FAILED(hr)) return hr;
    std::vector<ContaRateioGerencial> tabela;
    if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kArquivoRateio, tabela); FAILED(hr)) return hr;
    for (int i = 0; i < quantidade; ++i) {
      contas[i] = ContaRateioGerencial{};
      achadas[i] = false;
      // The first record of an account wins; a later duplicate is never reached. The part count is
      // checked on the matching record only, so a damaged record of another account does not fail
      // the call.
      for (const ContaRateioGerencial& conta : tabela) {
        if (conta.iContaContabil != iContas[i]) continue;
        // A record damaged past its parts is the file's fault, not an empty apportionment.
        if (conta.cQuantidadePartes > kMaximoPartesRateio) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
        contas[i] = conta;
        achadas[i] = true;
        break;
      }
    }
    return S_OK;
  }
  HRESULT Entra(const char* metodo) override { return Entrada(metodo); }
};

// v * peso / total, rounded to the unit (a ten-thousandth) half away from zero, without a 128-bit
// product: v = q * total + r, and r * peso stays far inside 64 bits.
int64_t Parte(int64_t v, uint32_t peso, uint32_t total) {
  const int64_t q = v / total;
  const int64_t r = v % total;  // the sign of v
  int64_t parte = q * peso + (r * peso) / total;
  const int64_t resto = (r * peso) % total;
  // The remainder is doubled rather than the total halved, so an odd total loses nothing. resto
  // carries the sign of v, hence the magnitude in the test and a correction of -1 for negative
  // values: -100000 in the example above gives -66667.
  if (2 * (resto < 0 ? -resto : resto) >= static_cast<int64_t>(total)) parte += resto < 0 ? -1 : 1;
  return parte;
}

// The splits of one side of an entry.
void Rateia(const ContaRateioGerencial& conta, CY valor, std::vector<tagRegGerencial_ps>& lancamentos) {
  // At most eight 16-bit weights are added, so the sum cannot overflow.
  uint32_t total = 0;
  for (int i = 0; i < conta.cQuantidadePartes; ++i) total += conta.partes[i].iPeso;
  // A zero sum would make Parte divide by zero; such an account simply yields no splits.
  if (conta.cQuantidadePartes == 0 || total == 0) return;
  int64_t restante = valor.int64;
  for (int i = 0; i < conta.cQuantidadePartes; ++i) {
    tagRegGerencial_ps lancamento{};
    // The last part takes what is left instead of its own rounded share, which makes the side add
    // up exactly. With 10.0000 and three equal weights the splits are 3.3333, 3.3333 and 3.3334.
    const int64_t parte = i + 1 == conta.cQuantidadePartes ? restante : Parte(valor.int64, conta.partes[i].iPeso, total);
    restante -= parte;
    lancamento.vValor.int64 = parte;
    lancamento.iContaContabil = conta.iContaContabil;
    lancamento.iContaGerencial = conta.partes[i].iContaGerencial;
    lancamentos.push_back(lancamento);
  }
}

}  // namespace RateioGerencial
}  // namespace

CRateioGerencial::~CRateioGerencial() { Finaliza(); }

// Returns the object to its newly built state, so kept splits do not outlive the session that
// computed them.
void CRateioGerencial::Finaliza() {
  if (m_pInterface) m_pInterface->Release();
  m_pInterface = nullptr;
  m_bContaInformada = false;
  m_lancamentos.clear();
}

HRESULT CRateioGerencial::Inicializa(const char* empresa, uint16_t usUsuario, int32_t lNumeroSessao, int32_t,
                                     int32_t) {
  Finaliza();
  return AbreObjetoFamilia<RateioGerencial::QVKL_RateioGerencial>(RateioGerencialKelmar::Classe(), empresa, usUsuario,
                                                 lNumeroSessao, &m_pInterface);
}

HRESULT CRateioGerencial::ContaPossuiRelacionamento(uint16_t iConta, uint16_t, uint16_t, int32_t* plExigeGerencial,
                                                    CStringArray* pMensagens, void*) {
  if (!plExigeGerencial) return E_POINTER;
  *plExigeGerencial = 0;
  // The outputs are reset before the session is checked, so a call without a session, or a failed
  // read, leaves no answer of an earlier call in them.
  if (pMensagens) pMensagens->RemoveAll();
  if (!m_pInterface) return kFamiliaNaoInicializado;
  ContaRateioGerencial conta{};
  bool achada = false;
  if (const HRESULT hr = m_pInterface->LeContas("ContaPossuiRelacionamento", 1, &iConta, &conta, &achada);
      FAILED(hr))
    return hr;
  if (!achada) return S_OK;
  *plExigeGerencial = conta.cExigeGerencial ? 1 : 0;
  if (!pMensagens) return S_OK;
  return HresultOfCall([&] {
    for (int i = 0; i < conta.cQuantidadePartes; ++i) {
      // A 16-bit account number has at most five digits, so the text always fits.
      char texto[16];
      std::snprintf(texto, sizeof texto, "%d", conta.partes[i].iContaGerencial);
      pMensagens->Add(CString(texto));
    }
    return S_OK;
  });
}

HRESULT CRateioGerencial::SetConta(tagRegContabilidade_ps regContabilidade, void*, int32_t) {
  // The earlier splits go before anything can fail; otherwise a failed call would let
  // GetLancamentosGerenciais hand out the previous entry's splits.
  m_bContaInformada = false;
  m_lancamentos.clear();
  if (!m_pInterface) return kFamiliaNaoInicializado;
  // Both accounts travel in one LeContas call, so SetConta passes the method's entry check once
  // per entry, not once per side.
  const uint16_t iContas[2] = {regContabilidade.iContaDebito, regContabilidade.iContaCredito};
  ContaRateioGerencial contas[2];
  bool achadas[2];
  if (const HRESULT hr = m_pInterface->LeContas("SetConta", 2, iContas, contas, achadas); FAILED(hr)) return hr;
  return HresultOfCall([&] {
    // Built in a local list and moved into the member only when both sides are done, so an
    // exception halfway leaves no partial result.
    std::vector<tagRegGerencial_ps> lancamentos;
    // Index 0 is the debit side and 1 the credit side. Both split the same value with the same
    // sign; a split tells its side only by iContaContabil. Account 0 is skipped even if the table
    // holds a record under that number.
    for (int lado = 0; lado < 2; ++lado)
      if (iContas[lado] != 0 && achadas[lado])
        RateioGerencial::Rateia(contas[lado], regContabilidade.vValor, lancamentos);
    m_lancamentos = std::move(lancamentos);
    m_bContaInformada = true;
    return S_OK;
  });
}

bool CRateioGerencial::GetLancamentosGerenciais(uint16_t* pusQuantidade, tagRegGerencial_ps** ppLancamentos) {
  if (!pusQuantidade || !ppLancamentos) return false;
  *pusQuantidade = 0;
  *ppLancamentos = nullptr;
  if (!m_pInterface || !m_bContaInformada) return false;
  // The splits are already in memory; this call only lets the method be counted and made to fail
  // like the others.
  if (FAILED(m_pInterface->Entra("GetLancamentosGerenciais"))) return false;
  // The count is handed out in 16 bits. Two sides of at most eight parts give at most 16 splits,
  // so this matters only if the limits grow.
  if (m_lancamentos.size() > UINT16_MAX) return false;
  // The count stays 0 until the copy has succeeded, so a caller never sees a count without its
  // array.
  if (!CopiaParaTarefaFamilia(m_lancamentos, ppLancamentos)) return false;
  *pusQuantidade = static_cast<uint16_t>(m_lancamentos.size());
  return true;
}

ClasseFamilia& RateioGerencialKelmar::Classe() {
  // One instance for the process, built on first use: what a test injects here reaches the objects
  // that Inicializa creates.
  static ClasseFamilia classe("QVKL_RateioGerencial", RateioGerencial::CLSID_QVKL_RateioGerencial,
                              RateioGerencial::IID_IQVKL_RateioGerencial, RateioGerencial::kModulo);
  return classe;
}

HRESULT RateioGerencialKelmar::Grava(const std::string& empresa, const std::vector<ContaRateioGerencial>& contas) {
  // The whole list is checked before anything is written, so a rejected one leaves the existing
  // table as it was. LeContas would refuse such a record when reading it.
  for (const ContaRateioGerencial& conta : contas)
    if (conta.cQuantidadePartes > kMaximoPartesRateio) return E_INVALIDARG;
  return SemeiaTabelaFamilia(empresa, RateioGerencial::kModulo, RateioGerencial::kArquivoRateio,
                             sizeof(ContaRateioGerencial), RegistrosFamilia(contas));
}
