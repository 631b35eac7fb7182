// Barcodes of the screens: CQVCBarras drives the family's barcode component (created through COM
// by Inicializa, released by Finaliza and by the destructor), selects its layout, reads a text into
// fields, sets and gets fields and produces the text; CQVCBarrasOP adds the order fields of group 1
// (1 the order key, 2 the order type's pointer, 3 the order number, each as decimal text) and their
// resolution into an order through the order server that the screen hands it.
//
// Every operation returns the first failing HRESULT of the component or the server and goes no
// further; E_FAIL before Inicializa. The session given to Inicializa is kept, not passed to the
// component. One thread at a time: the screen's.
#pragma once

#include <memory>

#include "platform/family/codigobarras/InterfaceCodigoBarras.h"
#include "platform/mfc/CString.h"
#include "server/idl/VarmoOP.h"

class CQVCBarras {
 public:
  CQVCBarras();
  virtual ~CQVCBarras();
  CQVCBarras(const CQVCBarras&) = delete;
  CQVCBarras& operator=(const CQVCBarras&) = delete;

  HRESULT Inicializa(CString empresa, unsigned short usuario, long sessao);
  void Finaliza();
  // Selects a positive layout that differs from the current one in the component; the current
  // layout becomes `leiaute` when nothing failed (also 0 or negative: none).
  HRESULT SetLeiaute(long leiaute);
  // Reads `texto` by the layout; *situacao is the component's (negative: an invalid barcode).
  virtual HRESULT LeCodigo(long leiaute, CString texto, long* situacao);
  // Produces the text of the fields set (GetCodigo).
  virtual HRESULT GeraCodigo();
  virtual HRESULT SetCampo(tag_REG_DFCB_CAMPOSPS campo);
  // A field's value; empty when the component has none.
  HRESULT GetCampo(short grupo, short campo, CString& valor);

  const char* GetCodigo() const { return m_szCodigo; }
  long GetLeiaute() const { return m_lLeiaute; }
  bool IsInicializado() const { return m_bInicializado; }

 private:
  char m_szCodigo[kTamanhoCodigoBarras] = {};
  CString m_strEmpresa;
  unsigned short m_usUsuario = 0;
  long m_lSessao = 0;
  IQVDF_CodigoBarras* m_pCodigoBarras = nullptr;
  long m_lLeiaute = 0;
  bool m_bInicializado = false;
};

// The field numbers of an order in a barcode (group 1).
constexpr short kCampoChaveOP = 1;
constexpr short kCampoTipoOP = 2;
constexpr short kCampoNumeroOP = 3;

class CQVCBarrasOP : public CQVCBarras {
 public:
  CQVCBarrasOP();
  ~CQVCBarrasOP() override;

  // Holds the order server (a reference of its own; null lets go of the one held).
  void SetIOP(IQVPP_OP* pIOP);
  // Produces the text of an order by the layout (GetCodigo).
  HRESULT SetPosicao(long leiaute, unsigned long chave);
  // Sets the three order fields of the order's header.
  HRESULT MontaCampos(unsigned long chave);
  // After LeCodigo: the key that the read fields name (0 for none) and, when a record is given and
  // the key is not 0, the whole order.
  HRESULT BuscaOP(unsigned long* chave, _REG_VARMO_OPPS* registro);

 private:
  struct ServidorOP {
    ~ServidorOP();
    IQVPP_OP* pIOP = nullptr;
  };
  // The key of the order of a type and number: the server's first; 0 for none.
  HRESULT BuscaPorTipoENumero(const CString& tipo, const CString& numero, unsigned long* chave);

  std::unique_ptr<ServidorOP> m_pServidorOP;
};
