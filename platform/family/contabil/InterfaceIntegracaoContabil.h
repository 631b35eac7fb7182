// The interface of the family's accounting-integration server (CT) that the accounting posting of
// production creates, its identifiers and the records that it hands over: a grid of accounting
// lines read by its code, and the entries (and their management splits) that a posting has it
// check. The entries travel in the apportionment library's records (Kelmar's CRateioGerencial.h:
// tagRegContabilidade_ps, 544 bytes, and tagRegGerencial_ps, 20 bytes), as the posting builds them.
// Methods are named, not numbered (the slots between them that this system never calls are left
// out); [op N] gives the method's entry in the family's interface table, counted from 0 with the
// three of IUnknown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/family/contabil/InterfaceContabilidade.h"

struct tagRegContabilidade_ps;
struct tagRegGerencial_ps;

// {7E1D3B52-4C8F-4A32-8B66-2D3E4F5A6B72} / {7E1D3B53-4C8F-4A32-8B66-2D3E4F5A6B72}
constexpr CLSID CLSID_QVCT_IntegracaoContabil = {
    0x7E1D3B52, 0x4C8F, 0x4A32, {0x8B, 0x66, 0x2D, 0x3E, 0x4F, 0x5A, 0x6B, 0x72}};
constexpr IID IID_IQVCT_IntegracaoContabil = {
    0x7E1D3B53, 0x4C8F, 0x4A32, {0x8B, 0x66, 0x2D, 0x3E, 0x4F, 0x5A, 0x6B, 0x72}};

#pragma pack(push, 2)

// The header of an accounting grid. Only the code is filled by this server; the rest is carried as
// the grid was seeded.
struct _REG_CT_CABECALHO_GRADEPS {
  uint16_t usCodigo;      // the grid's code
  char szDescricao[40];   // Windows-1252, zero-terminated when shorter
  uint8_t cReservado42[12];
};
static_assert(sizeof(_REG_CT_CABECALHO_GRADEPS) == 54);
static_assert(offsetof(_REG_CT_CABECALHO_GRADEPS, szDescricao) == 2);

// The most lines that a posting asks for in one grid read.
constexpr uint16_t kCTMaximoLinhasGrade = 50;

// Value sources of a grid line (cCampoValor) that are not a total: 99 = the line is not posted.
constexpr uint8_t kCTCampoValorIgnorado = 99;

// One line of an accounting grid: the accounts, history and the sources of value, accounts and
// history complement that the posting computes the entry from.
struct _REG_CT_LINHA_GRADEPS {
  uint16_t usLinha;            // the line's number in its grid (carried, not used by the posting)
  uint16_t usContaDebito;      // a fixed account, unless cOrigemDebito replaces it
  uint16_t usContaCredito;
  uint16_t usHistorico;
  uint8_t cReservado8[4];
  uint8_t cOrigemDebito;       // 21..28: the account comes from the movement; else the fixed one
  uint8_t cOrigemCredito;
  uint8_t cCampoValor;         // 1..7 a total of the movement, kCTCampoValorIgnorado, other: 0
  uint8_t cReservado15;
  uint8_t cItensComplemento[4];  // the history complement's items, in order (0: none)
  uint8_t cReservado20[8];
};
static_assert(sizeof(_REG_CT_LINHA_GRADEPS) == 28);
static_assert(offsetof(_REG_CT_LINHA_GRADEPS, usContaDebito) == 2);
static_assert(offsetof(_REG_CT_LINHA_GRADEPS, usContaCredito) == 4);
static_assert(offsetof(_REG_CT_LINHA_GRADEPS, usHistorico) == 6);
static_assert(offsetof(_REG_CT_LINHA_GRADEPS, cOrigemDebito) == 12);
static_assert(offsetof(_REG_CT_LINHA_GRADEPS, cOrigemCredito) == 13);
static_assert(offsetof(_REG_CT_LINHA_GRADEPS, cCampoValor) == 14);
static_assert(offsetof(_REG_CT_LINHA_GRADEPS, cItensComplemento) == 16);

#pragma pack(pop)

// The integration codes that VerificaLancamento answers from its tables (see IntegracaoContabil.h);
// 0 accepts the entry. The posting knows the others (8 to 20) too; they come only when injected.
constexpr HRESULT kCTDataForaPeriodo = 1;
constexpr HRESULT kCTContasIguais = 2;
constexpr HRESULT kCTDebitoNaoCadastrado = 3;
constexpr HRESULT kCTCreditoNaoCadastrado = 4;
constexpr HRESULT kCTDebitoNaoAnalitico = 5;
constexpr HRESULT kCTCreditoNaoAnalitico = 6;
constexpr HRESULT kCTValorZero = 7;
constexpr HRESULT kCTValorNegativo = 12;
constexpr HRESULT kCTDataBloqueada = 21;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Inicializa opens the session; InicializaIntegracao, with the same arguments, opens it for the
// entries too: the three entry methods (IniciaLancamentos, InformaLancamentoGerencial,
// VerificaLancamento) answer E_UNEXPECTED without it, LeGradeContabil needs only Inicializa.
struct IQVCT_IntegracaoContabil : IUnknown {
  // [op 3] The session: company, user, session number.
  virtual HRESULT Inicializa(BSTR bsEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) = 0;
  // [op 5] The management splits of the entry that the next VerificaLancamento checks: usQuantidade
  // records of pRegGerenciais ([in]; the posting passes lOpcao 0). S_OK once journaled.
  virtual HRESULT InformaLancamentoGerencial(int32_t lOpcao, uint16_t usQuantidade,
                                             tagRegGerencial_ps* pRegGerenciais) = 0;
  // [op 6] Checks one entry ([in]; the posting passes lOpcao 0) and journals it: a negative HRESULT
  // when the check cannot run, else the integration code (0 = accepted).
  virtual HRESULT VerificaLancamento(int32_t lOpcao, tagRegContabilidade_ps* pRegLancamento) = 0;
  // [op 7] Starts the entries of one posting (the posting passes 0 and does not test the result).
  virtual HRESULT IniciaLancamentos(int32_t lOpcao) = 0;
  // [op 12] Opens the session for the entries: company, user, session number.
  virtual HRESULT InicializaIntegracao(BSTR bsEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) = 0;
  // [op 15] The grid of a code: its header, and its lines in order into pRegLinhas (room for
  // usMaximo lines). *pusQuantidade is the grid's whole count, which can exceed usMaximo: then only
  // usMaximo lines are written, and the caller must not read past them. An unknown code answers
  // kCTNaoEncontrado and leaves the outputs as they were.
  virtual HRESULT LeGradeContabil(uint16_t usGrade, _REG_CT_CABECALHO_GRADEPS* pRegCabecalho,
                                  uint16_t usMaximo, uint16_t* pusQuantidade,
                                  _REG_CT_LINHA_GRADEPS* pRegLinhas) = 0;
};

#pragma GCC diagnostic pop
