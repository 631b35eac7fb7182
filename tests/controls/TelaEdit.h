// The screen of the edit controls' tests, and what they read of it: the rows of an open lookup as
// the user sees them, the lookup object behind its dialog, and the error reports of the controls.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "controls/CQVPPBaseEdit.h"
#include "platform/family/fendra/CConsulta.h"
#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/mfc/CDialog.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"

constexpr int IDD_TELA_EDIT = 600;
constexpr int ID_CODIGO = 100;
constexpr int ID_DESCRICAO = 101;
constexpr int ID_OUTRO = 102;
constexpr char kTituloTela[] = "Cadastro";

// `estiloCodigo`: more styles of the edit under test; `topo`: where the screen opens (dialog units),
// lower for a test whose dialogs open at the top of the screen and must not lie under it.
inline void DeclaraTela(DWORD estiloCodigo, int topo = 10) {
  DialogTemplate tela = {kTituloTela, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 10, topo, 260, 80, "", 0};
  tela.items = {
      {ID_CODIGO, "Edit", "", 10, 8, 60, 14, WS_VISIBLE | WS_TABSTOP | WS_BORDER | estiloCodigo, 0},
      {ID_DESCRICAO, "Static", "", 100, 8, 150, 14, WS_VISIBLE, 0},
      {ID_OUTRO, "Edit", "", 10, 40, 60, 14, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0},
  };
  RegisterDialogTemplate(AfxGetResourceHandle(), IDD_TELA_EDIT, tela);
}

// A screen with one entity edit, its description static and another edit to move to.
class Tela : public CDialog {
 public:
  explicit Tela(CQVPPBaseEdit& edit, bool botao = true, DWORD estiloCodigo = 0, int topo = 10)
      : CDialog(IDD_TELA_EDIT), edit_(edit), botao_(botao) {
    DeclaraTela(estiloCodigo, topo);
    Create(IDD_TELA_EDIT);
  }
  ~Tela() override { DestroyWindow(); }
  HWND Codigo() const { return edit_.m_hWnd; }
  HWND Descricao() const { return ::GetDlgItem(m_hWnd, ID_DESCRICAO); }
  HWND Outro() const { return ::GetDlgItem(m_hWnd, ID_OUTRO); }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    edit_.SetUsaBtnConsulta(botao_);
    edit_.SubclassDlgItem(ID_CODIGO, this);
    edit_.SetStatic(ID_DESCRICAO);
    return TRUE;
  }

 private:
  CQVPPBaseEdit& edit_;
  bool botao_;
};

// The rows of an open lookup as the user reads them: the texts drawn per line, heading first.
inline std::vector<std::vector<std::string>> LinhasVistas(HWND consulta) {
  std::map<LONG, std::vector<std::string>> porAltura;
  for (const PaintRecord& r : WindowDisplayList(::GetDlgItem(consulta, IDC_CONSULTA_LISTA))) {
    if (r.kind != PaintKind::kDrawText) continue;
    porAltura[r.rect.top].push_back(r.lines.empty() ? std::string() : r.lines[0].text);
  }
  std::vector<std::vector<std::string>> linhas;
  for (auto& [altura, textos] : porAltura) linhas.push_back(textos);
  return linhas;
}

inline CConsulta& ConsultaDe(HWND dialogo) { return *dynamic_cast<CConsulta*>(CWnd::FromHandlePermanent(dialogo)); }

// Our build's text, as every report carries it.
constexpr char kCompilacao[] = "Dec 13 2026 12:30:00";

// The seven values of a report, comparable at once.
inline auto Relato(const RelatoErroRudda& r) {
  return std::tuple(r.hr, r.lIdErro, r.lModulo, r.empresa, r.fonte, r.lLinha, r.data);
}
