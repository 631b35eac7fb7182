/*
 * Fills one caller-owned record with an account of the chart and its participant, using a chart
 * server and an accounting server. Inicializa creates and initialises the servers (the chart only
 * when m_bUsaPlano is set) and loads the configuration that decides whether a number in the record
 * names an account or a participant. LeParticipanteConta takes the key out of that record, clears
 * it, and passes control to LeParticipante when a participant is linked. A failed read drops both
 * servers through Libera, so Inicializa must run again before the next one. The two Formata
 * methods only rewrite text in place.
 */
#include "rules/contabilizacao/CESIntegracaoContabil.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "access/CPPServidores.h"
#include "rules/contabilizacao/ConversaoParticipante.h"

namespace {

constexpr DWORD kFlagsCriacao = kQVCriaRegistraEvento | kQVCriaRetentaIndisponivel;

bool TextoVazio(const char* texto) { return texto[0] == 0; }

}  // namespace

CESIntegracaoContabil::CESIntegracaoContabil() {
  // Zeroed, the configuration reads as account-number mode, since cModoParticipante is then not
  // 'S'.
  memset(&m_regConfiguracao, 0, sizeof m_regConfiguracao);
  memset(m_szEmpresa, 0, sizeof m_szEmpresa);
}

// The holders release in reverse order of declaration: the accounting server, then the chart.
CESIntegracaoContabil::~CESIntegracaoContabil() = default;

// May be called again: servers already held are kept and only initialised anew. Only S_OK means
// that every step ran; a positive answer from a checked step also ends the sequence, but without
// releasing the servers.
HRESULT CESIntegracaoContabil::Inicializa(const char* szEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) {
  m_usUsuario = usUsuario;
  m_lNumeroSessao = lNumeroSessao;
  // A longer company code is cut to leave room for the terminator.
  const size_t tamanhoEmpresa = strnlen(szEmpresa, sizeof m_szEmpresa - 1);
  memcpy(m_szEmpresa, szEmpresa, tamanhoEmpresa);
  m_szEmpresa[tamanhoEmpresa] = 0;

  HRESULT hr = S_OK;
  if (!m_pPlano.GetInterface() && m_bUsaPlano) {
    hr = m_pPlano.CreateInstance(CLSID_QVDF_Plano, nullptr, kQVContextoServidor, kFlagsCriacao);
    if (FAILED(hr)) return hr;
  }
  if (!m_pContabilidade.GetInterface()) {
    hr = m_pContabilidade.CreateInstance(CLSID_QVCT_Contabilidade, nullptr, kQVContextoServidor, kFlagsCriacao);
    if (FAILED(hr)) return hr;
  }

  _REG_DF_INICIALIZA_PLANOPS regInicializa;
  memset(&regInicializa, 0, sizeof regInicializa);
  // The copy stops one byte short of the field, so the zeroed record always supplies the
  // terminator.
  memcpy(regInicializa.szEmpresa, m_szEmpresa, strnlen(m_szEmpresa, sizeof regInicializa.szEmpresa - 1));
  regInicializa.usUsuario = m_usUsuario;
  regInicializa.lNumeroSessao = m_lNumeroSessao;
  regInicializa.cTipoPlano = kPlanoContabil;

  if (IQVDF_Plano* const plano = m_pPlano.GetInterface()) {
    hr = QVRetentaIndisponivel([&] { return plano->Inicializa(regInicializa); });
    if (FAILED(hr)) Libera();
    if (hr != S_OK) return hr;
    plano->Abre();
    hr = QVRetentaIndisponivel([&] { return plano->Prepara(0, 0); });
    if (FAILED(hr)) Libera();
    if (hr != S_OK) return hr;
    hr = QVRetentaIndisponivel([&] { return plano->LeConfiguracao(&m_regConfiguracao); });
    if (FAILED(hr)) Libera();
    if (hr != S_OK) return hr;
  }

  const BSTR bsEmpresa = PPEmpresaBSTR(CString(m_szEmpresa));
  IQVCT_Contabilidade* const contabilidade = m_pContabilidade.GetInterface();
  hr = QVRetentaIndisponivel([&] { return contabilidade->Inicializa(bsEmpresa, m_usUsuario, m_lNumeroSessao); });
  // Freed only after the last attempt, because the call uses the same string on each retry.
  SysFreeString(bsEmpresa);
  if (FAILED(hr)) Libera();
  return hr;
}

// The record is both input and output: a positive lNumeroConta is the key, otherwise the short
// code, otherwise the account code. With no key, or when the chart answers a positive code, the
// result is kNadaParaLer and the record keeps what the caller put in it.
HRESULT CESIntegracaoContabil::LeParticipanteConta(RegParticipanteConta* pRegistro) {
  if (!m_bUsaPlano || !m_pPlano.GetInterface() || !m_pContabilidade.GetInterface()) return kNaoInicializado;
  IQVDF_Plano* const plano = m_pPlano.GetInterface();
  const int32_t lNumeroConta = pRegistro->lNumeroConta;
  if (lNumeroConta == 0 && TextoVazio(pRegistro->szCodigoCurto) && TextoVazio(pRegistro->szCodigoConta))
    return kNadaParaLer;

  // In this mode a number is already the participant's, so the chart is not read for it; a code is
  // still looked up, and the number found becomes the participant.
  const bool porParticipante = m_regConfiguracao.cModoParticipante == 'S';
  int32_t lLer = lNumeroConta;
  _RegContaPS conta;
  memset(&conta, 0, sizeof conta);
  HRESULT hr = S_OK;
  if (lNumeroConta > 0) {
    if (!porParticipante) {
      hr = QVRetentaIndisponivel([&] { return plano->Le(lNumeroConta, &conta); });
      if (FAILED(hr)) Libera();
      if (FAILED(hr)) return hr;
      if (hr != S_OK) return kNadaParaLer;
    }
  } else {
    const char* const szCodigo =
        TextoVazio(pRegistro->szCodigoCurto) ? pRegistro->szCodigoConta : pRegistro->szCodigoCurto;
    const BSTR bsCodigo = PPEmpresaBSTR(CString(szCodigo));
    int32_t lEncontrada = 0;
    hr = QVRetentaIndisponivel([&] { return plano->Existe(bsCodigo, &lEncontrada, &conta); });
    SysFreeString(bsCodigo);
    if (FAILED(hr)) Libera();
    if (FAILED(hr)) return hr;
    if (hr != S_OK) return kNadaParaLer;
    if (porParticipante) lLer = lEncontrada;
  }

  // Clearing has to wait until here because szCodigo points into this same record. From this point
  // a failure leaves the record empty or partly filled.
  LimpaRegistro(pRegistro);
  if (porParticipante)
    pRegistro->lParticipante = lLer;
  else
    ESConverteConta(conta, pRegistro);
  // An account without a participant is a complete answer, not an error.
  if (pRegistro->lParticipante == 0) {
    pRegistro->cSituacao = 'A';
    return S_OK;
  }
  return LeParticipante(pRegistro, porParticipante ? lLer : 0);
}

// The participant of a read: its record, its tax rates, its sub-records and its address, in the
// order that the servers expect (the sub-records name the participant that LeParticipante made
// current).
// lPorNumero is the participant's number in participant-number mode, 0 otherwise.
HRESULT CESIntegracaoContabil::LeParticipante(RegParticipanteConta* pRegistro, int32_t lPorNumero) {
  IQVCT_Contabilidade* const servidor = m_pContabilidade.GetInterface();
  const int32_t lParticipante = pRegistro->lParticipante;

  _REG_CT_PARTICIPANTEPS participante;
  memset(&participante, 0, sizeof participante);
  HRESULT hr = QVRetentaIndisponivel([&] { return servidor->LeParticipante(lParticipante, &participante); });
  if (FAILED(hr)) Libera();
  if (hr != S_OK) return hr;

  ESConverteParticipante(participante, pRegistro);
  if (lPorNumero != 0) ESConverteIdentificacaoParticipante(participante, lPorNumero, pRegistro);
  ESCopiaCamposParticipante(participante, pRegistro);

  const uint16_t usCodigoAliquota = participante.usCodigoAliquota;
  // Either flag is enough, but code 0 means that there are no rates to read, and the converter is
  // then given a null pointer.
  if ((participante.cTemAliquota == 'S' || participante.cAliquota == 'S') && usCodigoAliquota != 0) {
    _REG_CT_ALIQUOTASPS aliquotas;
    memset(&aliquotas, 0, sizeof aliquotas);
    hr = QVRetentaIndisponivel([&] { return servidor->LeAliquotas(usCodigoAliquota, &aliquotas); });
    if (FAILED(hr)) Libera();
    if (hr != S_OK) return hr;
    ESConverteAliquotas(&aliquotas, pRegistro);
  } else {
    ESConverteAliquotas(nullptr, pRegistro);
  }
  ESConvertePercentuaisParticipante(participante, pRegistro);

  // A positive answer of these reads is not looked at.
  const bool pessoa = (participante.cFlags & kCTParticipantePessoa) != 0;
  // All three are zeroed because only one branch fills its own, and because a positive answer lets
  // the code go on with whatever the record holds.
  _REG_CT_DADOS_PESSOAPS dadosPessoa;
  _REG_CT_DADOS_PESSOA_COMPLEMENTOPS complementoPessoa;
  _REG_CT_DADOS_EMPRESAPS dadosEmpresa;
  memset(&dadosPessoa, 0, sizeof dadosPessoa);
  memset(&complementoPessoa, 0, sizeof complementoPessoa);
  memset(&dadosEmpresa, 0, sizeof dadosEmpresa);
  bool leuComplementoPessoa = false;
  if (pessoa) {
    hr = QVRetentaIndisponivel([&] { return servidor->LeDadosPessoa(0, &dadosPessoa); });
    if (FAILED(hr)) Libera();
    if (FAILED(hr)) return hr;
    if (dadosPessoa.usComplemento > 0) {
      hr = QVRetentaIndisponivel([&] { return servidor->LeDadosPessoaComplemento(0, &complementoPessoa); });
      if (FAILED(hr)) Libera();
      if (FAILED(hr)) return hr;
      leuComplementoPessoa = true;
    }
  } else {
    hr = QVRetentaIndisponivel([&] { return servidor->LeDadosEmpresa(0, &dadosEmpresa); });
    if (FAILED(hr)) Libera();
    if (FAILED(hr)) return hr;
  }

  _REG_CT_PARTICIPANTE_COMPLEMENTOPS complemento;
  memset(&complemento, 0, sizeof complemento);
  hr = QVRetentaIndisponivel([&] { return servidor->LeParticipanteComplemento(0, &complemento); });
  if (FAILED(hr)) Libera();
  if (FAILED(hr)) return hr;
  ESConverteParticipanteComplemento(complemento, pRegistro);

  if (participante.usAdicional > 0) {
    _REG_CT_PARTICIPANTE_ADICIONALPS adicional;
    memset(&adicional, 0, sizeof adicional);
    hr = QVRetentaIndisponivel([&] { return servidor->LeParticipanteAdicional(0, &adicional); });
    if (FAILED(hr)) Libera();
    if (FAILED(hr)) return hr;
    ESConverteParticipanteAdicional(adicional, pRegistro);
  }

  _REG_CT_ENDERECOPS endereco;
  memset(&endereco, 0, sizeof endereco);
  hr = QVRetentaIndisponivel([&] { return servidor->LeEndereco(0, &endereco); });
  if (FAILED(hr)) Libera();
  // Unlike the reads before it, a positive answer here ends the method, leaving out the address,
  // the person or company data and the final fields.
  if (hr != S_OK) return hr;
  ESConverteEndereco(endereco, *this, pRegistro);
  if (endereco.usComplemento > 0) {
    _REG_CT_ENDERECO_COMPLEMENTOPS complementoEndereco;
    memset(&complementoEndereco, 0, sizeof complementoEndereco);
    hr = QVRetentaIndisponivel([&] { return servidor->LeEnderecoComplemento(0, &complementoEndereco); });
    if (FAILED(hr)) Libera();
    if (hr != S_OK) return hr;
    ESConverteEnderecoComplemento(complementoEndereco, pRegistro);
  }

  // Converted after the address although read before it, so these values prevail in any field that
  // both write.
  if (pessoa) {
    ESConverteDadosPessoa(dadosPessoa, pRegistro);
    if (leuComplementoPessoa) ESConverteDadosPessoaComplemento(complementoPessoa, *this, pRegistro);
  } else {
    ESConverteDadosEmpresa(dadosEmpresa, pRegistro);
  }

  ESCopiaCamposFinaisParticipante(participante, pRegistro);
  return S_OK;
}

// Callers must return straight after this, since their local interface pointers are no longer
// backed by the holders.
void CESIntegracaoContabil::Libera() {
  m_pContabilidade.Release();
  if (m_bUsaPlano) m_pPlano.Release();
}

void CESIntegracaoContabil::LimpaRegistro(RegParticipanteConta* pRegistro) { memset(pRegistro, 0, sizeof *pRegistro); }

// Length alone picks the format, so the text must come without punctuation: 12345678901 becomes
// 123.456.789-01 and 12345678000199 becomes 12.345.678/0001-99. Other lengths stay as they are.
// The buffer needs 15 or 19 bytes, terminator included.
void CESIntegracaoContabil::FormataCpfCnpj(char* szTexto) {
  char antes[15];
  const size_t n = strlen(szTexto);
  if (n != 11 && n != 14) return;
  // snprintf may not read from the buffer that it writes, hence the copy.
  memcpy(antes, szTexto, n + 1);
  if (n == 11)
    snprintf(szTexto, 15, "%.3s.%.3s.%.3s-%.2s", antes, antes + 3, antes + 6, antes + 9);
  else
    snprintf(szTexto, 19, "%.2s.%.3s.%.3s/%.4s-%.2s", antes, antes + 2, antes + 5, antes + 8,
             antes + 12);
}

// Works in place within tamanho bytes; text under 7 characters, or a result that would not fit, is
// left alone. With punctuation on, 1310100 becomes 01310100 and then 01.310-100.
void CESIntegracaoContabil::FormataCep(char* szTexto, size_t tamanho) {
  size_t n = strlen(szTexto);
  if (n < 7) return;
  if (n == 7) {
    // A code that lost its leading zero as a number.
    if (tamanho < 9) return;
    // Moves n + 1 characters so that the terminator shifts too.
    memmove(szTexto + 1, szTexto, n + 1);
    szTexto[0] = '0';
    n = 8;
  }
  if (m_cPontuaCep != 'S') return;
  // Two marks and the terminator are added: 8 digits need 11 bytes.
  if (n + 2 + 1 > tamanho) return;
  const std::string antes(szTexto, n);
  // Groups are counted from the end: for 8 digits k is 2, so the point goes to index 2, the hyphen
  // to 6 and the terminator to 10.
  const size_t k = n - 6;
  memcpy(szTexto, antes.data(), k);
  szTexto[k] = '.';
  memcpy(szTexto + k + 1, antes.data() + k, 3);
  szTexto[k + 4] = '-';
  memcpy(szTexto + k + 5, antes.data() + k + 3, 3);
  szTexto[n + 2] = 0;
}
