// The family's text-import library as the module's importers see it: a run over one text file read
// by a layout that the user chose, typed field values, an error log, and the import dialog.
//
// Layouts are kept per module and function in the company's "DF" directory (LeiauteImportacao.h
// seeds them). A layout places the line's type letter and each field of each letter, either by
// column of a delimited line or by start and length of a fixed-width line, and gives each field a
// display name and the decimal separator of its numbers.
//
// The log is a UTF-8 text with a byte-order mark beside the imported file; each entry carries the
// file line it belongs to (0: none). A copy of the imported file written into it re-imports
// unchanged.
//
// The virtual operations keep the order in which the importers' slots follow them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com/currency.h"
#include "platform/mfc/CString.h"
#include "platform/win32/base.h"

struct LeiauteImportacao;

class CImportacaoEx {
 public:
  CImportacaoEx();
  virtual ~CImportacaoEx();
  CImportacaoEx(const CImportacaoEx&) = delete;
  CImportacaoEx& operator=(const CImportacaoEx&) = delete;

  // Starts a run on the file and layout set before: reads the layout and splits the file into
  // lines as CArquivoTexto::Carrega does (a byte-order mark dropped and the rest converted to the
  // system's code page; LF ends a line, a CR before it dropped; a last piece without LF trimmed
  // and kept only when something remains), and opens the log. A file or a layout that cannot be
  // read is logged at line 0 and gives no lines.
  virtual void IniciaImportacao();
  virtual int GetNumeroLinhas();
  // The line's type letter: '*' for a blank line, one starting with "*", or one out of range.
  virtual char GetTipoLinha(int linha);
  virtual void SetPathLog(CString caminho);
  virtual CString GetFileLog();
  // True once an error was logged in the run.
  virtual bool GetDeuErro();
  virtual bool GetDeuAviso();

  // A field of a line. An empty field gives the default and true; a field that the layout does not
  // place, a field beyond the line, or a text that is no value of the type (letters in a number,
  // out of range, a negative WORD) gives false and leaves the value as it was.
  // The 8-decimal value as its raw count of 10^-8 (the framework offers the CQVCurrencyEx8 form).
  virtual bool GetCampo(WORD campo, long linha, LONGLONG& valor8, LONGLONG padrao8);
  // Rounded half away from zero to `decimais` places, at most 4.
  virtual bool GetCampo(WORD campo, long linha, CY& valor, CY padrao, WORD decimais);
  virtual bool GetCampo(WORD campo, long linha, CString& valor, CString padrao);
  virtual bool GetCampo(WORD campo, long linha, double& valor, double padrao);
  virtual bool GetCampo(WORD campo, long linha, float& valor, float padrao);
  virtual bool GetCampo(WORD campo, long linha, WORD& valor, WORD padrao);
  virtual bool GetCampo(WORD campo, long linha, long& valor, long padrao);
  // A date "dd/mm/yyyy" as its day, month and year; false for a text that is no date.
  virtual bool GetCampoData(WORD campo, long linha, int& dia, int& mes, int& ano);
  // Non-zero when the layout places the field.
  virtual int TaNoLeiaute(WORD campo, long reservado = 0);

  // Binds the run to a module, a function (the layout's owner), the company, user and session.
  virtual void Inicializa(CString modulo, CString funcao, CString empresa, WORD usuario, long sessao);
  virtual void InicializaServidores();
  // The log's path for the file set: the file's path with ".log" for its extension.
  virtual CString GeraNomeLog();
  virtual void InicioImportacaoLog();
  // An error at a file line (from 1; 0 for a text that belongs to no line).
  virtual void ErrorLog(int linha, CString texto);
  virtual void AvisoLog(int linha, CString texto);
  // Closes the log; last call of every run.
  virtual void FimImportacaoLog();
  // rejeitada false: as GetTipoLinha (linha). True: '#' for a line of a known letter that does not
  // hold every field its layout places, else the letter as above.
  virtual char GetTipoLinha(int linha, bool rejeitada);

  // A field's display name from the layout; the field's number as text when it has none.
  CString GetNomeCampo(WORD campo);

 protected:
  void SetArquivo(CString arquivo) { strArquivo = arquivo; }
  void SetFormato(CString formato) { strFormato = formato; }

  // The file and the layout name, which the derived class reads back.
  CString strArquivo;
  CString strFormato;

 private:
  struct Execucao;
  std::unique_ptr<Execucao> execucao_;
};

class CImportacaoV3 : public CImportacaoEx {
 public:
  CImportacaoV3();
  ~CImportacaoV3() override;
};
