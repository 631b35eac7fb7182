// The base-system library's management-accounting apportionment: an accounting entry whose accounts
// are tied to management accounts is split into management entries, one per management account of
// each side, in the shares that the account's apportionment gives; the splits of a side add up to
// the entry's value exactly (the last split takes what the rounding of the others left).
//
//   Inicializa                   the session; finds the company's base-system directory.
//   ContaPossuiRelacionamento    whether an account requires management splits.
//   SetConta                     computes the splits of one entry (debit side, then credit side).
//   GetLancamentosGerenciais     hands the splits of the last SetConta to the caller.
//
// Stand-in. The apportionments live in the table "RATEIOGR.DAT" of the company's base-system
// directory (value "DF"), one ContaRateioGerencial per accounting account, read fresh on every
// call and seeded by RateioGerencialKelmar::Grava. An account without a record has no
// relationship: it requires nothing and is not split (that is an answer, not an unknown key). The
// branch and the date of a call are not consulted: an apportionment holds for every branch and
// day. The calls go through an object of the ClasseFamilia RateioGerencialKelmar::Classe(), made
// in the process by Inicializa, so tests inject per method ("Inicializa",
// "ContaPossuiRelacionamento", "SetConta", "GetLancamentosGerenciais") and count the calls
// (Chamadas). Not kept from the library: the apportionment's maintenance, periods and per-branch
// rules.
//
// An object serves one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/currency.h"
#include "platform/com/unknown.h"
#include "platform/family/comum/ServidorFamilia.h"
#include "platform/mfc/CStringArray.h"

#pragma pack(push, 2)

// One accounting entry as the library takes it. Accounts and history are 16-bit here.
struct tagRegContabilidade_ps {
  CY vValor;
  uint8_t cReservado8[8];
  int32_t lNumeroDocumento;
  uint16_t iPonteiroFilial;
  uint16_t iData;
  uint16_t iContaDebito;
  uint16_t iContaCredito;
  uint16_t iHistorico;
  char cCompHistorico[512];  // zero-terminated
  uint8_t cReservado542[2];
};
static_assert(sizeof(tagRegContabilidade_ps) == 544);
static_assert(offsetof(tagRegContabilidade_ps, lNumeroDocumento) == 16);
static_assert(offsetof(tagRegContabilidade_ps, iPonteiroFilial) == 20);
static_assert(offsetof(tagRegContabilidade_ps, iData) == 22);
static_assert(offsetof(tagRegContabilidade_ps, iContaDebito) == 24);
static_assert(offsetof(tagRegContabilidade_ps, iContaCredito) == 26);
static_assert(offsetof(tagRegContabilidade_ps, iHistorico) == 28);
static_assert(offsetof(tagRegContabilidade_ps, cCompHistorico) == 30);

// One management split: the part of the entry's value that an accounting account gives a
// management account.
struct tagRegGerencial_ps {
  CY vValor;
  uint8_t cReservado8[8];
  uint16_t iContaContabil;
  uint16_t iContaGerencial;
};
static_assert(sizeof(tagRegGerencial_ps) == 20);
static_assert(offsetof(tagRegGerencial_ps, iContaContabil) == 16);
static_assert(offsetof(tagRegGerencial_ps, iContaGerencial) == 18);

#pragma pack(pop)

#pragma pack(push, 1)
// The stand-in's record of one accounting account: whether its entries require management splits,
// and the management accounts it splits into with their weights (a split's share is its weight
// over the sum of the weights: 60 and 40, or 6000 and 4000, both give 60% and 40%).
struct ParteRateioGerencial {
  uint16_t iContaGerencial;
  uint16_t iPeso;
};
constexpr int kMaximoPartesRateio = 8;
struct ContaRateioGerencial {
  uint16_t iContaContabil;
  uint8_t cExigeGerencial;  // nonzero: an entry on this account must carry management splits
  uint8_t cQuantidadePartes;  // 0 .. kMaximoPartesRateio
  ParteRateioGerencial partes[kMaximoPartesRateio];
};
static_assert(sizeof(ContaRateioGerencial) == 36);
#pragma pack(pop)

struct IQVKL_RateioGerencial;

class CRateioGerencial {
 public:
  CRateioGerencial() = default;
  CRateioGerencial(const CRateioGerencial&) = delete;
  CRateioGerencial& operator=(const CRateioGerencial&) = delete;
  ~CRateioGerencial();

  // The session (empresa in Windows-1252). lOpcao and lReservado are the library's (callers that
  // post accounting entries pass 1 and 0); they are kept but change nothing here. A failure (no
  // company directory: kFamiliaSemDiretorio; an injected one) leaves the object uninitialised,
  // and every other call then fails with kFamiliaNaoInicializado (GetLancamentosGerenciais: false).
  HRESULT Inicializa(const char* empresa, uint16_t usUsuario, int32_t lNumeroSessao, int32_t lOpcao,
                     int32_t lReservado);

  // *plExigeGerencial = 1 when entries on iConta require management splits, else 0; pMensagens
  // (may be null) receives one text per management account of the account ("%d"). pReservado is
  // the library's (callers pass null). S_OK, or the failure (the outputs are then 0 and empty).
  HRESULT ContaPossuiRelacionamento(uint16_t iConta, uint16_t iPonteiroFilial, uint16_t iData,
                                    int32_t* plExigeGerencial, CStringArray* pMensagens, void* pReservado);

  // Computes the splits of one entry: for the debit account, then the credit account, each when it
  // is not 0 and has an apportionment, one split per management account with that side's account
  // as iContaContabil. The value is split in proportion to the weights, rounded to four decimals
  // (half away from zero); the last split of a side gets the rest, so a side's splits add up to
  // vValor. S_OK (also with no split), or the failure, which forgets any earlier splits.
  // pReservado and lReservado are the library's (callers pass null and 0).
  HRESULT SetConta(tagRegContabilidade_ps regContabilidade, void* pReservado, int32_t lReservado);

  // The splits of the last successful SetConta: *pusQuantidade and an array of the COM task
  // allocator (null when the count is 0) that the caller frees with CoTaskMemFree. false (outputs 0
  // and null) before a SetConta, when uninitialised, on an injected failure or without memory.
  bool GetLancamentosGerenciais(uint16_t* pusQuantidade, tagRegGerencial_ps** ppLancamentos);

 private:
  void Finaliza();

  IQVKL_RateioGerencial* m_pInterface = nullptr;
  bool m_bContaInformada = false;
  std::vector<tagRegGerencial_ps> m_lancamentos;
};

// The stand-in's side for tests and the run command.
class RateioGerencialKelmar {
 public:
  // The class of the library's objects, for injections and what the initialisations received.
  static ClasseFamilia& Classe();
  // Replaces the apportionments of `empresa`: S_OK, kFamiliaSemDiretorio, E_INVALIDARG for a
  // record with more than kMaximoPartesRateio parts, or the file's error as an HRESULT.
  static HRESULT Grava(const std::string& empresa, const std::vector<ContaRateioGerencial>& contas);
};
