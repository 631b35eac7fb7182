// The edit in which a screen takes a production order. Its position is the order's period key
// (0: none). The user types the key in the mask "####-######" (month and two-digit year, a dash,
// the order number) in overwrite mode, or, when the master settings name a barcode layout, F11
// switches to reading a barcode's text, which the barcode object resolves into an order. Leaving
// the edit positions it on the order the text names; a text that names none leaves it empty with
// the focus back in it (value state 3), so that a key without an order never passes as chosen.
//
// The lookup lists the orders that the control's filter lets through, with their product, process
// flow and project; its "Incluir" starts the order registration program. The description beside
// the edit is the order's product with its grid items.
//
// The control holds two hubs of servers: the base's buffer, and its own product handler, which
// also gives it the order, process, collection, process-flow and master-settings servers.
// A missing server or a failed read is reported through QVTrataErro2 and the control goes on with
// what it has. One thread at a time: the window's.
#pragma once

#include <cstdint>

#include "access/CPPProdutoServico.h"
#include "controls/CQVCBarras.h"
#include "controls/CQVPPBaseEdit.h"
#include "model/CPPDadosOP.h"
#include "server/idl/VarmoOP.h"

// The input modes.
constexpr uint8_t kModoChaveOP = 0;
constexpr uint8_t kModoCodigoBarras = 1;
// The key that switches between them.
constexpr UINT VK_MODO_BARRAS = 0x7A;  // F11

class CEditOP : public CQVPPBaseEdit {
  DECLARE_DYNAMIC(CEditOP)

 public:
  static constexpr const char* kMascaraChaveOP = "####-######";

  CEditOP();
  ~CEditOP() override;

  // Slots of the base, then the three of the positioned controls in this order.
  void MandaMensagem() override;
  CString GetStaticText() override;
  // Whether the position names an order (true without one); the text is not used.
  bool Existe(CString* codigo) override;
  void OnConsulta(CConsulta* consulta) override;
  void Finaliza() override;
  // Always true: a missing server is reported and the control goes on without it.
  bool Inicializa(const char* empresa, unsigned short usuario, long sessao) override;
  // Shows the order of the key (0: none). Always true.
  virtual bool SetPosicao(unsigned long chave);
  virtual unsigned long GetPosicao();
  // The key while the value state is 0 (else 0), and the order into `registro` when given; false
  // when the order cannot be read.
  virtual bool GetPosicao(unsigned long& chave, _REG_VARMO_OPPS* registro);

  uint8_t GetModo() const { return m_cModo; }
  void SetUsaBarras(bool usa) { m_bUsaBarras = usa; }
  bool GetUsaBarras() const { return m_bUsaBarras; }
  void SetLeiauteBarras(long leiaute);
  long GetLeiauteBarras() const { return m_lLeiauteBarras; }
  void SetFiltro(_REG_VARMO_FILTROPS filtro) { m_regFiltro = filtro; }
  _REG_VARMO_FILTROPS* GetFiltro() { return &m_regFiltro; }

  // The text; an empty one becomes the mode's default.
  void SetText(CString texto);
  // "0000-000000" while typing keys, empty while reading barcodes.
  CString GetTextoDefault() const;
  // The key that a text "MMAA-NNNNNN" names; 0 when it names none (also for a number beyond six
  // digits, which the key's 20 bits would cut into another order's number).
  static unsigned long GetChaveCompostaFromString(CString texto);
  // 0 while reading barcodes, else the key of the text.
  unsigned long GetChaveComposta();
  // The order of the text read whole; empty, with value state 3, when there is none.
  CPPDadosOP GetOP();

  IQVPP_OP* GetIOP() { return m_ProdutoServico.GetIOP(); }
  CQVCBarrasOP* GetCodigoBarras() { return &m_CodigoBarras; }
  CPPProdutoServico* GetProdutoServico() { return &m_ProdutoServico; }

  // The lookup's callback: function 1 fills the line of an order key, function 2 starts the order
  // registration program with the control's session.
  static void F4(long contexto, unsigned short funcao, long id, unsigned short, CString* colunas);

 protected:
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // The edit's kill-focus notification: TRUE keeps it from the parent.
  BOOL OnKillFocus();
  DECLARE_MESSAGE_MAP()

 private:
  unsigned long GetPosicaoAtual() const { return m_ulPosicaoAtual; }
  void SetPosicaoAtual(unsigned long chave) { m_ulPosicaoAtual = chave; }
  void SetModo(uint8_t modo);

  // Typed-key editing with the mask; false when the key is not the mask's to handle.
  bool EditaComMascara(UINT nChar);
  void DigitaNaMascara(char digito);
  bool NaMascara(int posicao) const;
  // Whether the mask has a separator (not "#") at that position; false past its end.
  bool SeparadorNaMascara(int posicao) const;
  // The caret after an edit at `posicao`: one further, two when the next one is a separator.
  int PosicaoAposEdicao(int posicao) const;
  void PoeTextoECursor(const CString& texto, int cursor);
  // Leaving in barcode mode: the key that the text resolves to; false when the text could not be
  // read (the user was told and the control emptied).
  bool ChaveDoCodigoBarras(const CString& texto, unsigned long* chave);
  bool MostraPosicaoAtual(const CString& texto) const;
  void PreencheLinha(unsigned long chave, CString* colunas);
  void Aviso(const char* texto);
  int32_t LeOP(unsigned long chave, CPPDadosOP* op, uint16_t leitura);

  unsigned long m_ulPosicaoAtual = 0;
  uint8_t m_cModo = kModoChaveOP;
  bool m_bUsaBarras = false;
  long m_lLeiauteBarras = 0;
  CQVCBarrasOP m_CodigoBarras;
  _REG_VARMO_FILTROPS m_regFiltro;
  CPPProdutoServico m_ProdutoServico;
};
