// The family's report builder: a report hands it the texts of its lines column by column, and the
// builder owns the user's choice of columns (a layout of the report, picked by name), the output
// and the extra-information columns.
//
//   CMontaRelatorio      one report's use of the builder: opened with the report's identity,
//                        fed line by line, generated, closed.
//   CRelatorioInfoExtra  the extra-information columns (codes 9001 to 9005) of the builder.
//   CadastroRelatorios   the stand-in's side for tests and the run command: layouts, the
//                        transcript of calls, injected results.
//
// Stand-in. The layouts of a report code live in one text file of the installation's
// report-definitions directory (value "Relatorios"), read afresh at every AbreRelatorio: per layout
// name the column codes in order and the switches for subordinate lines and for the filter summary
// (GravaLayoutRelatorio writes them). GeraRelatorio writes the file name that AbreRelatorio got with
// ".html" and with ".txt", each first under a temporary name and then renamed, so that a failed write
// leaves no file; nothing is written without GeraRelatorio. The output holds what the report sent
// under the builder's own head (company name, the report's title and code, layout name, the period
// when set, the date and time of GeraRelatorio) and heading rows that name the declared column codes
// as the builder's definitions do (a code they lack as itself): a row per main and per subordinate
// line, the free lines, and the filter summary; no totals of its own. Texts arrive in Windows-1252
// and are written as UTF-8.
//
// Every call of every builder is recorded, in order, with its arguments (CadastroRelatorios::
// Transcricao), and the results of AbreRelatorio and GeraRelatorio can be injected. The output
// (SaidaRelatorio.cpp) and the layout file (LayoutsRelatorio.cpp) describe their formats.
//
// One builder serves one thread at a time; the recording and the injections are guarded by a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"

// What DemonstrarFiltros answers: whether the filter summary is printed.
enum TipoDemonstrarFiltros : int32_t {
  TDF_NAO_DEMONSTRAR = 0,
  TDF_DEMONSTRAR = 1,
};

// The kinds of a declared column.
constexpr int kTipoCampoTexto = 1;
constexpr int kTipoCampoTextoLongo = 7;
constexpr int kTipoCampoData = 8;
constexpr int kTipoCampoPercentual = 32;
constexpr int kTipoCampoQuantidade = 34;
constexpr int kTipoCampoValor = 38;
constexpr int kTipoCampoChave = 40;

// The special lines of AdicionaLinhaEspecial.
constexpr int kLinhaEspecialQuebraPagina = 1;
constexpr int kLinhaEspecialEmBranco = 100;

class CMontaRelatorio;

class CRelatorioInfoExtra {
 public:
  // Codes 9001 to 9005: the value of field (code - 9000, from 1) of the record's link.
  bool IsCampoInformacaoExtra(uint16_t usCodigo) const;
  // Adds the value of that field of the link of `ulChave` to the open line, a cell 40 characters
  // wide: the link of the first header of the kind of record of SetProcesso, in the session's
  // extra-information library (opened at the first call after AbreRelatorio). An empty text without
  // a header or a link. 0, or the library's failure, E_INVALIDARG for another code, E_UNEXPECTED
  // before AbreRelatorio (the cell is then added empty).
  int32_t AdicionaPorInformacaoExtra(uint16_t usCodigo, uint32_t ulChave);
  // Declares the column of that code, as AdicionaDetalhe does (kind text, width 40).
  void AdicionaDetalhePorInformacaoExtra(uint16_t usCodigo);
  // The kind of record whose extra information the columns show.
  void SetProcesso(int32_t lProcesso);

 private:
  friend class CMontaRelatorio;
  explicit CRelatorioInfoExtra(CMontaRelatorio& montagem) : montagem_(montagem) {}

  CMontaRelatorio& montagem_;
  int32_t lProcesso_ = 0;
};

class CMontaRelatorio {
 public:
  CMontaRelatorio();
  virtual ~CMontaRelatorio();
  CMontaRelatorio(const CMontaRelatorio&) = delete;
  CMontaRelatorio& operator=(const CMontaRelatorio&) = delete;

  // Opens the layout `relatorioSelecionado` of report `codigo` of module `modulo` for the session,
  // dropping whatever the builder held; 0, or the HRESULT of the cause: E_INVALIDARG for an empty
  // file name (or a module or code that cannot name a file), HRESULT_FROM_WIN32 of
  // ERROR_PATH_NOT_FOUND (no report-definitions directory), ERROR_FILE_NOT_FOUND (no layout file),
  // ERROR_NOT_FOUND (no layout of that name), ERROR_INVALID_DATA (a damaged file), or an injected
  // result. A failed open leaves the builder closed. The file name may be a system path.
  virtual int32_t AbreRelatorio(const CString& empresa, uint16_t usUsuario, int32_t lSessao,
                                const CString& nomeEmpresa, const CString& modulo, const CString& codigo,
                                const CString& nomeArquivo, const CString& relatorioSelecionado, int32_t lReservado);
  // Ends the use of the builder; the lines kept are dropped.
  virtual void FechaRelatorio();

  // The columns of the layout, in its order (0 before AbreRelatorio).
  uint16_t GetQtdeCampos() const;
  // The code of column `indice`; 0 outside the layout.
  void GetCampoEscolhido(int indice, uint16_t& usCodigo) const;
  // Whether the layout prints subordinate lines.
  bool GetUtilizaLinhaSub(bool bConsiderarLayout) const;

  void InicializaLinha();
  void FinalizaLinha();
  void InicializaLinhaSubordinada();
  void FinalizaLinhaSubordinada();
  // The next column's text of the open line; width in characters, 0 for free length.
  void Adiciona(const CString& texto, int iLargura);
  // Declares a column of the open line's kind of line (main or subordinate): only the first line of
  // each kind declares; the declarations of later lines change nothing.
  void AdicionaDetalhe(uint16_t usCodigo, int iTipo, int iLargura, int iDecimais, const CString& mascara,
                       bool bVisivel);
  void AdicionaLinha(const CString& texto);
  void AdicionaLinhaEspecial(int iTipo);
  void AdicionaLinhaResumoDeFiltro(const CString& texto);
  TipoDemonstrarFiltros DemonstrarFiltros() const;
  void SetCabecalhoPeriodo(uint16_t usDataInicial, uint16_t usDataFinal, bool bQuatroDigitos);
  // Writes the files; 0, or the HRESULT of the failed write (no file left), E_UNEXPECTED when the
  // builder is not open, or an injected result.
  int32_t GeraRelatorio();
  CRelatorioInfoExtra& GetRelatorioInfoExtras() { return infoExtra_; }

 private:
  friend class CRelatorioInfoExtra;
  struct Estado;

  CRelatorioInfoExtra infoExtra_;
  std::unique_ptr<Estado> estado_;
};

// One layout of a report code.
struct LayoutRelatorio {
  std::string nome;  // Windows-1252
  std::vector<uint16_t> colunas;
  bool linhaSubordinada = false;
  bool resumoFiltro = false;
};

class CadastroRelatorios {
 public:
  // Stores the layout under its name in the report code's file of module `modulo`, replacing one of
  // the same name; through a lock file and a rename. False when the directory is not set or the file
  // cannot be written.
  static bool GravaLayoutRelatorio(const std::string& modulo, const std::string& codigo,
                                   const LayoutRelatorio& layout);
  // The path of that file as a Linux path (the run command prints it); empty without the
  // report-definitions directory.
  static std::string ArquivoLayouts(const std::string& modulo, const std::string& codigo);

  // Every call of every builder since the last LimpaTranscricao, one line each: the method's name
  // and its arguments, texts quoted in UTF-8 with \, " and control characters escaped as in C
  // (e.g. Adiciona("Produção", 22)); a call with a result adds " = " and it (HRESULTs other than 0 in
  // hexadecimal: AbreRelatorio(...) = 0x80070002, GetQtdeCampos() = 3, GetCampoEscolhido(0) = 101,
  // AdicionaPorInformacaoExtra(9001, 42) = "ACME", 0). GetRelatorioInfoExtras is not recorded.
  static std::vector<std::string> Transcricao();
  static void LimpaTranscricao();
  // Every AbreRelatorio or GeraRelatorio answers `hr` (when not 0) without doing anything else,
  // until given 0 again.
  static void InjetaAbreRelatorio(int32_t hr);
  static void InjetaGeraRelatorio(int32_t hr);
};
