// The stand-in of the accounting-integration server (IQVCT_IntegracaoContabil), a class of the CT
// module (ServidorContabil). It keeps what the accounting posting of production reads and what it
// sends, in tables of the company's CT directory, read fresh by every call so that a posting in
// another process sees a change at its next call:
//
//   GRADECTB.DAT   GradeGravadaCT: one accounting grid per code, its header and its lines in order
//   PERIODCT.DAT   PeriodoContabilCT: the accounting period and the period blocked to integration
//   CONTASCT.DAT   ContaIntegracaoCT: the accounts that entries may name, analytic or not
//   CODINTCT.DAT   CodigoInjetadoCT: the integration code that VerificaLancamento is made to answer
//   DIARIOCT.DAT   RegistroDiarioCT: the journal of every start, entry and split that was sent
//
// VerificaLancamento answers, in this order: the injected code while one is in force; else
// kCTNaoEncontrado when the company has no period; else the first code that the entry earns of
//   1  date before the period's start or after its end
//   21 date inside the blocked period (when one is set)
//   7  value zero;  12 value below zero
//   2  debit and credit the same account (both not 0)
//   3, 5  debit account (when not 0) not kept, or kept but not analytic
//   4, 6  credit account (when not 0) likewise
// and 0 when it earns none. An account 0 is a side without account and is not checked. Codes 8 to
// 11, 13 to 20 (histories, branches, management splits...) are never earned: inject them.
//
// The journal holds every call of IniciaLancamentos, InformaLancamentoGerencial (one record per
// split) and VerificaLancamento that passed its entry (an injected failure or a call before the
// session's opening sends nothing and journals nothing), with what the call answered; it grows until
// it is cleared. What the family's server has and this one lacks: histories, branches, the
// entries' storage and the management-split checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/family/comum/ServidorFamilia.h"
#include "platform/family/contabil/InterfaceIntegracaoContabil.h"

// The most lines that a stored grid keeps: more than a posting reads, so that a grid longer than
// the posting's array can be seeded.
constexpr uint16_t kCTLinhasGradeGravada = 99;

#pragma pack(push, 1)

// A grid as its table keeps it.
struct GradeGravadaCT {
  uint16_t usCodigo;
  uint16_t usQuantidade;  // lines in use
  _REG_CT_CABECALHO_GRADEPS regCabecalho;
  _REG_CT_LINHA_GRADEPS regLinhas[kCTLinhasGradeGravada];
};
static_assert(sizeof(GradeGravadaCT) == 4 + 54 + 99 * 28);

// Days are the family's 16-bit day numbers. A blocked period of 0 to 0 is none.
struct PeriodoContabilCT {
  uint16_t usInicio;
  uint16_t usFim;
  uint16_t usBloqueioInicio;
  uint16_t usBloqueioFim;
};
static_assert(sizeof(PeriodoContabilCT) == 8);

// An account as the entries carry it (16 bits).
struct ContaIntegracaoCT {
  uint16_t usConta;
  uint8_t cAnalitica;  // nonzero: entries may be posted to it
  uint8_t cReservado;
};
static_assert(sizeof(ContaIntegracaoCT) == 4);

// The injected answer of VerificaLancamento: the next lPassam checks answer from the tables, the
// lVezes after them answer lCodigo (lVezes below 0: every one until cleared).
struct CodigoInjetadoCT {
  int32_t lCodigo;
  int32_t lVezes;
  int32_t lPassam;
};
static_assert(sizeof(CodigoInjetadoCT) == 12);

// Kinds of journal record.
constexpr uint8_t kDiarioCTInicio = 1;      // IniciaLancamentos
constexpr uint8_t kDiarioCTGerencial = 2;   // one split of InformaLancamentoGerencial
constexpr uint8_t kDiarioCTLancamento = 3;  // VerificaLancamento

// One journal record. The fields decoded from the entry or split are those the posting fills;
// cRegistro holds the record as it was sent, byte for byte (a split in its first 20 bytes).
struct RegistroDiarioCT {
  uint32_t ulOrdem;    // from 1 in the company's journal
  uint32_t ulLote;     // the number of IniciaLancamentos calls journaled up to this record
  uint8_t cTipo;       // kDiarioCT...
  uint8_t cReservado;
  int32_t lOpcao;      // the call's first argument
  int32_t lResultado;  // what the call answered (an entry: its integration code)
  uint16_t usIndice;   // a split: its place in its call, from 0
  uint16_t usQuantidade;  // a split: its call's count
  int64_t cyValor;     // entry and split: the currency value at offset 0
  // An entry: branch (20), date (22), debit (24), credit (26), history (28), document (16).
  uint16_t usFilial;
  uint16_t usData;
  uint16_t usContaDebito;
  uint16_t usContaCredito;
  uint16_t usHistorico;
  int32_t lDocumento;
  // A split: accounting account (16), management account (18).
  uint16_t usContaContabil;
  uint16_t usContaGerencial;
  uint8_t cRegistro[544];
};
static_assert(sizeof(RegistroDiarioCT) == 592);

#pragma pack(pop)

// A grid as the tests and the run command seed it.
struct GradeContabilCT {
  uint16_t usCodigo = 0;
  _REG_CT_CABECALHO_GRADEPS regCabecalho{};  // its usCodigo is set from usCodigo
  std::vector<_REG_CT_LINHA_GRADEPS> linhas;
};

// The seeding of a company's tables: S_OK, kFamiliaSemDiretorio, E_INVALIDARG (a grid of code 0 or
// of more than kCTLinhasGradeGravada lines, a period that ends before it starts), or the file's
// error as an HRESULT.
// Adds the grid of its code or replaces it whole (one change of the table).
HRESULT GravaGradeContabilCT(const std::string& empresa, const GradeContabilCT& grade);
HRESULT GravaPeriodoContabilCT(const std::string& empresa, const PeriodoContabilCT& periodo);
// Replaces the accounts.
HRESULT GravaContasIntegracaoCT(const std::string& empresa, const std::vector<ContaIntegracaoCT>& contas);
// Makes VerificaLancamento answer `codigo` (any value, a negative HRESULT too) for `vezes` checks
// after letting `passam` through; vezes below 0: every check until InjetaCodigoIntegracaoCT is given
// vezes 0, which clears it.
HRESULT InjetaCodigoIntegracaoCT(const std::string& empresa, int32_t codigo, int32_t vezes, int32_t passam = 0);

// The journal, in order of arrival; an empty one when nothing was journaled.
HRESULT LeDiarioCT(const std::string& empresa, std::vector<RegistroDiarioCT>& registros);
HRESULT ApagaDiarioCT(const std::string& empresa);

class QVCT_IntegracaoContabil : public ObjetoEmpresaUsuarioSessao<IQVCT_IntegracaoContabil> {
 public:
  using ObjetoEmpresaUsuarioSessao::ObjetoEmpresaUsuarioSessao;
  HRESULT Inicializa(BSTR bsEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) override;
  HRESULT InformaLancamentoGerencial(int32_t lOpcao, uint16_t usQuantidade,
                                     tagRegGerencial_ps* pRegGerenciais) override;
  HRESULT VerificaLancamento(int32_t lOpcao, tagRegContabilidade_ps* pRegLancamento) override;
  HRESULT IniciaLancamentos(int32_t lOpcao) override;
  HRESULT InicializaIntegracao(BSTR bsEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) override;
  HRESULT LeGradeContabil(uint16_t usGrade, _REG_CT_CABECALHO_GRADEPS* pRegCabecalho, uint16_t usMaximo,
                          uint16_t* pusQuantidade, _REG_CT_LINHA_GRADEPS* pRegLinhas) override;

 private:
  // The start of the three entry methods: Entrada, then E_UNEXPECTED before InicializaIntegracao.
  HRESULT EntradaLancamentos(const char* metodo);
  bool integracao_ = false;
};
