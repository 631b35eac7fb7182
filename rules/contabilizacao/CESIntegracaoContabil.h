// The accounting side as the production posting sees it: one object that holds the chart-of-accounts
// server (IQVDF_Plano, the 'C' chart) and the family's accounting server (IQVCT_Contabilidade), and
// reads the participants (customers, suppliers, representatives, carriers) that the posting's
// entries name into one composite record, RegParticipanteConta.
//
// The posting context owns the object as a member: Inicializa creates and initialises both servers
// once, every read works with them until the first call that fails, which releases both (Libera);
// from then on LeParticipanteConta answers kNaoInicializado until Inicializa runs again. Every
// server call but the creations and the chart's Abre is retried while the server answers that it
// is unavailable: up to 400 calls 500 ms apart on the process clock (platform/win32/clock.h).
//
// One thread at a time; no locks. The servers are other processes' state, read fresh on every call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/QVCom.h"
#include "platform/com/currency.h"
#include "platform/family/base/InterfacesBase.h"
#include "platform/family/contabil/InterfaceContabilidade.h"

#pragma pack(push, 2)

// A participant with its account, as the posting reads it. The caller owns it, sets lNumeroConta,
// szCodigoCurto or szCodigoConta and leaves the rest zero; LeParticipanteConta clears and fills it.
// Texts are zero-terminated within their field. The posting reads szCnpjCpf (whose first 10
// characters are the punctuated company root) and lNumeroConta at their fixed offsets.
struct RegParticipanteConta {
  int32_t lParticipante;  // the participant's number; 0: the account names none
  uint16_t usValor674;
  uint16_t usValor676;
  uint16_t usValor678;
  uint16_t usValor680;
  char cTipo;       // 'C' customer, 'F' supplier, 'R' representative, 'T' carrier, 'D', or blank
  char cSituacao;   // 'A' active, 'I' inactive
  char cAliquota;   // the participant's first tax-rate switch
  char szNome[52];
  char szCodigoConta[32];  // the account's code text (the chart's classification)
  char szCodigoUsado[32];  // the account's code in use; a copy of szCodigoCurto by participant number
  // Participant kind and answers, from its flag bytes.
  char cPessoa;      // 'F' a person, 'J' a company
  char cSimNao[4];   // 'S' or 'N'
  // Company data.
  char szInscricaoEstadual[20];
  char szInscricaoMunicipal[20];
  // Person data.
  char szRG[16];
  char cSexo;
  char szEstadoCivil[12];  // "Casado", "Solteiro", ... or empty
  // The participant complement's flag byte.
  char cContribuinte;          // 'A' set, 'P' clear
  char cSimNaoContribuinte;    // 'S' or 'N'
  uint8_t cChaves[6];          // 0 or 1 each
  uint8_t cReservado213[13];
  char szCnpjCpf[20];  // taxpayer number (CPF or CNPJ), punctuated
  char szTexto682[16];
  char szCodigoCurto[10];
  char cTipoConta;  // the chart's kind letter of the account
  char cLetra111;
  char cLetra648;
  char cLetra649;
  char cLetra56;
  char cLetra57;
  char cLetra58;
  uint8_t cReservado279[3];
  int32_t lNumeroConta;  // the account's number; the participant's number by participant number
  char cLetra95;
  uint8_t cReservado287;
  CY vAliquota1;  // percentages of the participant's tax-rate table; 0 without one
  CY vAliquota2;
  CY vAliquota3;
  CY vAliquota4;
  CY vAliquota5;
  uint16_t usValor90;
  uint16_t usValor92;
  int32_t lValor116;
  int32_t lValor120;
  uint16_t usValor124;
  uint16_t usValor126;
  char szTexto96[20];
  char cTemAliquota;  // the participant's second tax-rate switch
  char cLetra94;
  CY vPercentual1;  // the participant's own four percentages
  CY vPercentual2;
  CY vPercentual3;
  CY vPercentual4;
  CY cyValor62;
  CY cyValor70;
  int32_t lValor128;
  uint16_t usValor132;
  uint16_t usValor258;
  uint16_t usValor260;
  uint16_t usValor262;
  uint16_t usValor634;
  uint16_t usValor636;
  uint16_t usValor638;
  uint16_t usValor670;
  uint16_t usValor672;
  uint16_t usValor700;
  char szTextoAliquota[12];  // the text of the tax-rate table
  char cLetra278;
  char cLetra279;
  char szTexto650[20];
  char cLetra59;
  char cLetra698;
  int32_t lValor702;
  uint16_t usValor706;
  int32_t lValor776;
  uint16_t usValor780;
  // Further person data.
  char szProfissao[40];
  char szNomePai[52];
  char szNomeMae[52];
  char szConjuge[48];
  // Company data.
  char szNomeFantasia[52];
  // Address.
  char szCep[20];  // completed and, when cPontuaCep is 'S', punctuated
  char szNumero[10];
  char szLogradouro[60];
  char szComplemento[40];
  char szBairro[40];
  char szCidade[40];
  char szUF[4];
  char szTelefone[20];
  char szEmail[60];
  char cSituacaoEndereco;  // 'I' inactive, 'A' active
  char cPontuaCep;         // 'S' or 'N'
  char cSemValorEndereco;  // 'S' or 'N'
  uint8_t cReservado1027;
  int32_t lValorEndereco;  // taken only when cSemValorEndereco is 'N'
  // Further address data.
  char szPontoReferencia[60];
  char szCaixaPostal[12];
  // The participant complement and the additional record.
  char szCodigoExterno[20];
  char szInscricaoSuframa[20];
  int32_t lValorAdicional;
  uint8_t cReservado1148[1672];
};
static_assert(sizeof(RegParticipanteConta) == 2820);
static_assert(offsetof(RegParticipanteConta, szNome) == 15);
static_assert(offsetof(RegParticipanteConta, cPessoa) == 131);
static_assert(offsetof(RegParticipanteConta, szCnpjCpf) == 226);
static_assert(offsetof(RegParticipanteConta, szCodigoCurto) == 262);
static_assert(offsetof(RegParticipanteConta, lNumeroConta) == 282);
static_assert(offsetof(RegParticipanteConta, vAliquota1) == 288);
static_assert(offsetof(RegParticipanteConta, vPercentual1) == 366);
static_assert(offsetof(RegParticipanteConta, szTextoAliquota) == 438);
static_assert(offsetof(RegParticipanteConta, szProfissao) == 486);
static_assert(offsetof(RegParticipanteConta, szCep) == 730);
static_assert(offsetof(RegParticipanteConta, lValorEndereco) == 1028);
static_assert(offsetof(RegParticipanteConta, cReservado1148) == 1148);

#pragma pack(pop)

class CESIntegracaoContabil {
 public:
  // 0x00040000 + message 1504, a success code: nothing to read, or the chart does not know the
  // account. The record is left as it was.
  static constexpr HRESULT kNadaParaLer = static_cast<HRESULT>(0x000405E0);
  // 0x80040000 + message 16365: the servers are not there (never created, or released after a
  // failed call).
  static constexpr HRESULT kNaoInicializado = static_cast<HRESULT>(0x80043FED);
  // The server answers that it is not available (starting or ending): the call is made again.
  static constexpr HRESULT kServidorIndisponivel = static_cast<HRESULT>(0x800706BA);
  static constexpr int kTentativas = kQVTentativasChamada;
  static constexpr DWORD kPausaTentativa = kQVPausaTentativa;  // ms

  CESIntegracaoContabil();
  // Releases the accounting server, then the chart server.
  ~CESIntegracaoContabil();
  CESIntegracaoContabil(const CESIntegracaoContabil&) = delete;
  CESIntegracaoContabil& operator=(const CESIntegracaoContabil&) = delete;

  // Creates the servers that are missing (a creation failure is returned and nothing is released)
  // and initialises them with the session: the chart's Inicializa, Abre, Prepara(0, 0) and its
  // settings, then the accounting server's Inicializa. A failed call releases both servers; a
  // positive answer of a chart call is returned at once, before the accounting server is
  // initialised.
  HRESULT Inicializa(const char* szEmpresa, uint16_t usUsuario, int32_t lNumeroSessao);
  // Reads the participant of the account whose number (lNumeroConta), short code (szCodigoCurto)
  // or code (szCodigoConta) the record gives, in that order of preference; in participant-number
  // mode (the chart settings' cModoParticipante 'S') lNumeroConta is the participant's own number
  // and the chart record is not used. Returns 0 (filled), kNadaParaLer, kNaoInicializado, a
  // positive answer of the participant, address, further-address or tax-rate read unchanged (the
  // record then partly filled), or the failure of a server call (both servers then released).
  HRESULT LeParticipanteConta(RegParticipanteConta* pRegistro);
  // Releases the accounting server and, when the chart is wanted, the chart server.
  void Libera();
  void LimpaRegistro(RegParticipanteConta* pRegistro);

  // In place: 11 characters become 999.999.999-99, 14 become 99.999.999/9999-99, any other length
  // stays. The buffer holds at least 20 bytes. The punctuation flag is not looked at.
  void FormataCpfCnpj(char* szTexto);
  // In place, in a buffer of `tamanho` bytes: a text of 7 characters gains a leading '0'; with the
  // punctuation flag at 'S', a text of 7 or more then becomes 99.999-999 (its first length - 6
  // characters, '.', 3, '-', 3). Shorter than 7 characters, or a form that would not fit in the
  // buffer with its terminator, stays unchanged.
  void FormataCep(char* szTexto, size_t tamanho);

  // The punctuation flag of FormataCep, which the address conversion sets from the address.
  char GetPontuaCep() const { return m_cPontuaCep; }
  void SetPontuaCep(char cPontuaCep) { m_cPontuaCep = cPontuaCep; }

 private:
  HRESULT LeParticipante(RegParticipanteConta* pRegistro, int32_t lParticipante);

  CQVComPtr<IQVDF_Plano, IID_IQVDF_Plano> m_pPlano;
  CQVComPtr<IQVCT_Contabilidade, IID_IQVCT_Contabilidade> m_pContabilidade;
  char m_cPontuaCep = 0;
  _REG_DF_CONFIGURACAO_PLANOPS m_regConfiguracao;
  char m_szEmpresa[30];
  uint16_t m_usUsuario = 0;
  int32_t m_lNumeroSessao = 0;
  uint8_t m_bUsaPlano = 1;  // the chart is created at Inicializa and required by the reads
};
