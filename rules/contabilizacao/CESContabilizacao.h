// The accounting posting of one inventory movement of production: the branch's accounting grid for
// the movement's type gives one entry per grid line (value, debit and credit accounts, history and
// history complement); debits must equal credits; each entry is split by the management-accounting
// apportionment (Kelmar's CRateioGerencial) and checked by the accounting-integration server; the
// entries, with their splits, are left in the movement record's pregContabil for the caller to
// save through the inventory server. Nothing is written here.
//
// Used on the stack of one rule call: construct, Inicializa, SetIgnoraVerificacaoGerencial(0), one
// Contabilizar, destroy. The object owns its eight servers (released from the last field to the
// first) and its participant reader. One thread at a time.
//
// Ownership of what a posting leaves: pregContabil and every entry's pregGerencial are blocks of
// the COM task allocator that belong to the caller, who frees every pregGerencial and then
// pregContabil, also after a failure (a failure after the grid was read leaves the entries made so
// far). Entries already in the record handed in are replaced, never freed: their allocator is the
// caller's.
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/family/base/InterfacesBase.h"
#include "platform/family/contabil/InterfaceIntegracaoContabil.h"
#include "platform/family/estoque/InterfacesEstoque.h"
#include "platform/family/filiais/InterfaceFilial.h"
#include "platform/family/kelmar/CRateioGerencial.h"
#include "platform/mfc/CString.h"
#include "rules/contabilizacao/CESIntegracaoContabil.h"
#include "server/idl/VarmoOPIndustrializacao.h"

// What a failed posting tells: the HRESULT of the failing server call, the failing step's
// identifier and server module, the user's text, and for a missing account its catalogue message
// (529, 533 or 534) of the inventory system ("ES") and which account source was missing (1 to 6).
struct ESMensagemErro {
  int32_t lHResult = 0;
  int32_t lIdErro = 0;
  int32_t lModulo = 0;
  CString strMensagem;
  int32_t lCodigo = 0;
  CString strSistema;
  int32_t lDetalhe = 0;
};

class CESContabilizacao {
 public:
  // The component name under which Inicializa reports its failures (QVTrataErro2).
  static constexpr const char* kFonte = "ESContabilizacao";
  // The value of a grid line whose named total is zero when the movement is valued by a fixed
  // method (cFormaValorizacao 1): 100.0000.
  static constexpr int64_t kValorProvisorio = 100 * 10000;
  // The inventory master's day on which places with byte 98 set are not posted.
  static constexpr uint16_t kDataMestreSemETPE = 55011;

  CESContabilizacao();
  virtual ~CESContabilizacao();
  CESContabilizacao(const CESContabilizacao&) = delete;
  CESContabilizacao& operator=(const CESContabilizacao&) = delete;

  // Empty company; posting on, own-branch posting on, the management check skipped; the rest 0.
  void Limpar();
  // Creates the servers not yet created (CoCreateInstance, context 7, no retry) and initialises them
  // with the session; reads the inventory master's switches. Every failure is reported through
  // QVTrataErro2 (identifier of the step, server module, company, kFonte) and returned at once.
  HRESULT Inicializa(const char* szEmpresa, uint16_t usUsuario, int32_t lNumeroSessao);
  // Nonzero: CRateioGerencial::ContaPossuiRelacionamento is not asked.
  void SetIgnoraVerificacaoGerencial(int32_t lIgnora) { m_lIgnoraVerificacaoGerencial = lIgnora; }

  // Posts the movement in place (its entries stored); strMensagem receives the failure's text, empty
  // on success (also when a failure has no text).
  bool Contabilizar(_REG_ES_MOVIMENTOPS* pregMovimento, BSTR bsComplemento, CString& strMensagem);
  // The posting. With bSomenteValida the entries are computed and checked but neither allocated
  // nor stored (nor split). The error record is filled on failure.
  bool ContabilizarMovimento(_REG_ES_MOVIMENTOPS* pregMovimento, BSTR bsComplemento, bool bSomenteValida,
                             ESMensagemErro& erro);
  // Fills pregLancamento's 512-byte complement from the grid line's four items, each a text and a
  // line feed: 1 the document, 2 the date (dd/mm/yy), 3, 4, 7 the names of the supplier or customer,
  // stock-cost and in-process accounts, 5 the name of the place's account, 6 bsComplemento and a
  // blank, 8 the product's name, 9 and 10 the document type's two texts; a blank for an empty
  // source, nothing for another item. The last line feed is dropped, the text cut at 510 characters
  // and ended by a carriage return. A failed read gives an empty name.
  void MontaComplementoHistorico(const _REG_ES_MOVIMENTOPS& regMovimento, const _REG_CT_LINHA_GRADEPS& regLinha,
                                 BSTR bsComplemento, tagRegContabilidade_ps* pregLancamento);
  // true for code 0 (the message untouched); otherwise false and the code's message.
  bool GetMensagemIntegracao(const int32_t& lCodigo, CString& strMensagem);

  // The readers: true when the server answered a success. Each zeroes its record first, so a failed
  // read leaves an empty record (a place without accounts or flags, never what the caller had).
  bool LeLocal(uint16_t iPonteiroLocal, _REG_ES_LOCAISPS* pregLocal);
  bool LeConta(int32_t lConta, _RegContaPS* pregConta);
  bool LeProduto(int32_t lPonteiroProduto, _REG_PRODUTOLITEPS* pregProduto);
  bool LeTipoDocumento(uint16_t iPonteiroTipoDocumento, _REG_DF_TIPODOCUMENTOPS* pregTipoDocumento);
  bool LeFilial(uint16_t iPonteiroFilial, __MIDL___MIDL_itf_Brisel_0000_0003* pregFilial);
  // The participant of a supplier or customer pointer; true at once for pointer 0. The pointer
  // travels as its low 16 bits, as the apportionment's records hold accounts.
  bool LeParticipante(int32_t lPonteiro, RegParticipanteConta* pregParticipante);
  // true at once for operation 0.
  bool LeCFOP(uint16_t iPonteiroCFOP, uint16_t iData, _REG_DF_CFOPPS* pregCFOP);

  // The number at the start of a movement's 14-character document (leading blanks skipped, up to
  // the first character that is not a digit, 0 without one), read within the field; a number beyond
  // 32 bits gives 2147483647.
  static int32_t NumeroDocumento(const char (&cDocumento)[14]);

 private:
  // One server interface, released when the object goes: the members go in reverse order, so the
  // participant reader first, then the servers from the last to the first.
  template <class Interface>
  struct Servidor {
    Interface* p = nullptr;
    Servidor() = default;
    Servidor(const Servidor&) = delete;
    Servidor& operator=(const Servidor&) = delete;
    ~Servidor() {
      if (p) p->Release();
    }
    Interface* operator->() const { return p; }
  };
  template <class Interface>
  HRESULT Cria(Servidor<Interface>& servidor, REFCLSID clsid, REFIID iid);
  HRESULT Relata(HRESULT hr, int32_t lIdErro, int32_t lModulo, int32_t lLinha);

  CRateioGerencial m_rateio;
  CString m_strEmpresa;
  int32_t m_lContabiliza = 1;               // 0: post nothing
  int32_t m_lOrigemContabilizacao = 0;      // the master's byte 77
  int32_t m_lContabilizaFilialPropria = 1;  // 0: movements with the own branch are not posted
  int32_t m_lIgnoraVerificacaoGerencial = 1;
  uint16_t m_usUsuario = 0;
  uint16_t m_usDataMestre = 0;
  int32_t m_lNumeroSessao = 0;
  Servidor<IQVCT_IntegracaoContabil> m_pIntegracao;
  Servidor<IQVDF_Plano> m_pPlano;
  Servidor<IQVES_Armazenagem> m_pArmazenagem;
  Servidor<IQVES_Mestre> m_pMestre;
  Servidor<IQVCN_Filial> m_pFilial;
  Servidor<IQVDF_Produto> m_pProduto;
  Servidor<IQVDF_TipoDocumento> m_pTipoDocumento;
  Servidor<IQVDF_CFOP> m_pCFOP;
  CESIntegracaoContabil m_integracao;
};
