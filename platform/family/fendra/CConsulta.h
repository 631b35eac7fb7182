// The family's lookup dialog (template 9017 of this library): a list of rows with the columns the
// caller declares, one row per record pointer given with SetIDLinhas. The caller does not hand over
// texts: when the dialog is first shown it asks the connected callback for each row (code 1, the
// row's pointer, an array of one CString per column to fill), then sorts the rows by the first
// column when sort on entry is on. The user moves the selection with Up/Down or a click and
// chooses with Enter, OK or a double click; Esc or Cancel give up. With inclusion on, an "Incluir"
// button calls the callback with code 2 (the caller starts the entity's registration program);
// the dialog stays open.
//
// FazConsulta runs the dialog modally and gives the chosen row's index in the SetIDLinhas array.
// The object is used for one lookup and by one thread; the pointer array stays the caller's.
// Not kept of the family's lookup window: its saved column widths and search field (the identifier given to
// SetIDConsulta and the F6 settings are recorded only), the drawing of the list.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CString.h"

// The template of the lookup dialog and the instance of this library that declares it.
constexpr UINT IDD_CONSULTA = 9017;
HINSTANCE FendraInstance();

// The codes the lookup calls its callback with.
constexpr unsigned short CONSULTA_PREENCHE_LINHA = 1;
constexpr unsigned short CONSULTA_INCLUSAO = 2;

// Control identifiers of template 9017.
constexpr int IDC_CONSULTA_LISTA = 1000;
constexpr int IDC_CONSULTA_INCLUIR = 1001;

class CListaConsultaDF;

class CConsulta : public CDialog {
  DECLARE_DYNAMIC(CConsulta)

 public:
  // controle: the object given to Conecta; codigo: 1 fill a row, 2 include; ponteiro: the row's
  // pointer (0 for code 2); colunas: one text per column for code 1 (null for code 2).
  using Callback = void (*)(long controle, unsigned short codigo, long ponteiro, unsigned short,
                            CString* colunas);

  struct Coluna {
    CString titulo;
    int largura;
    int a;
    int b;
  };
  struct ConfiguracaoF6 {
    CString texto;
    int reservado;
    CString empresa;
    unsigned short usuario;
    long sessao;
  };

  explicit CConsulta(CWnd* pParentWnd = nullptr, UINT nIDTemplate = IDD_CONSULTA);
  ~CConsulta() override;

  void AdicionaColuna(const char* titulo, int largura, int a, int b);
  void SetTitulo(const char* titulo);
  void SetIDConsulta(const char* id);
  void SetF6(CString texto, int reservado, CString empresa, unsigned short usuario, long sessao);
  void OrdenarNaEntrada(bool ordenar);
  void Conecta(Callback callback, void* controle);
  // The array is read when the dialog is shown; it must live until FazConsulta returns.
  void SetIDLinhas(long quantidade, const long* ponteiros);
  void HabilitaInclusao(int habilita);
  // True with *linha the chosen row's index in the SetIDLinhas array; false when given up.
  // Without a parent, the active window owns the dialog while it runs.
  bool FazConsulta(long* linha);

  // What was recorded, for the callers' tests.
  const std::vector<Coluna>& GetColunas() const { return colunas_; }
  const CString& GetTitulo() const { return titulo_; }
  const CString& GetIDConsulta() const { return id_consulta_; }
  const ConfiguracaoF6& GetF6() const { return f6_; }
  bool GetOrdenarNaEntrada() const { return ordenar_; }
  int GetInclusao() const { return inclusao_; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnIncluir();
  DECLARE_MESSAGE_MAP()

 private:
  struct Linha {
    long indice;  // in the SetIDLinhas array
    std::vector<CString> textos;
  };
  void PreencheLinhas();

  std::vector<Coluna> colunas_;
  CString titulo_;
  CString id_consulta_;
  ConfiguracaoF6 f6_ = {CString(), 0, CString(), 0, 0};
  bool ordenar_ = false;
  int inclusao_ = 0;
  Callback callback_ = nullptr;
  void* controle_ = nullptr;
  std::vector<long> ponteiros_;
  std::vector<Linha> linhas_;
  std::unique_ptr<CListaConsultaDF> lista_;
  long escolhida_ = -1;
};
