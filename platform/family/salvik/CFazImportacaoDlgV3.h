// The import dialog of the text-import library, with the script through which tests answer it.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/base.h"

// The import dialog. It never blocks: its modal run writes its title and names to standard error
// and answers IDOK (1) when the layout exists and, where it must, the file too, else IDCANCEL (2).
// Tests script it (DialogoImportacaoRoteiro).
class CFazImportacaoDlgV3 {
 public:
  explicit CFazImportacaoDlgV3(void* pai = nullptr);
  virtual ~CFazImportacaoDlgV3();

  void Inicializa(CString empresa, WORD usuario, long sessao);
  void SetTitulo(CString titulo);
  void SetModulo(CString modulo);
  void SetFuncao(CString funcao);
  void SetArquivo(CString arquivo);
  void SetFormato(CString formato);
  void SetArquivoDeveExistir(int deveExistir);
  virtual int DoModal();
  CString GetNomeArquivo() const;
  CString GetFormato() const;

 private:
  CString empresa_, titulo_, modulo_, funcao_, arquivo_, formato_;
  WORD usuario_ = 0;
  long sessao_ = 0;
  int arquivoDeveExistir_ = 1;
};

// One run of the dialog as a test sees it (texts in UTF-8).
struct DialogoImportacaoVisto {
  std::string titulo, modulo, funcao, arquivo, formato;
  int arquivoDeveExistir;
  int resposta;
};

// While one lives, the dialog's runs are recorded here. Each scripted answer serves the next run in
// order: it may give other file and layout names (as a user would choose them) and confirms or
// cancels; a run without a scripted answer decides as above. Scripts nest like scopes.
class DialogoImportacaoRoteiro {
 public:
  DialogoImportacaoRoteiro();
  ~DialogoImportacaoRoteiro();
  DialogoImportacaoRoteiro(const DialogoImportacaoRoteiro&) = delete;
  DialogoImportacaoRoteiro& operator=(const DialogoImportacaoRoteiro&) = delete;

  // Names in UTF-8, as the user types them; an empty name keeps the one the dialog was given.
  void Confirma(std::string arquivo = {}, std::string formato = {});
  void Cancela();
  std::vector<DialogoImportacaoVisto> vistos() const;

 private:
  friend class CFazImportacaoDlgV3;
  struct Resposta {
    bool confirma;
    std::string arquivo, formato;
  };
  std::vector<Resposta> respostas_;
  size_t proxima_ = 0;
  std::vector<DialogoImportacaoVisto> vistos_;
  DialogoImportacaoRoteiro* anterior_;
};
