// The control file "QVCTLARQ.DAT" of a data directory: a record file of 32-byte records, record 0
// zero, then one data-file name each (upper case, without directory, zero-padded; a name of 32
// characters or more is cut and has no terminator), only ever appended. It lists every data file
// that the engine created in the directory, so that a data file that disappears is reported missing
// (16055) instead of being re-created empty. CQVArqEx::CriaArquivo goes through it.
//
// Creators take turns on it: each holds it open 'G' (denying other writers, in this process and in
// others) from its search to its listing, and lists a name only once its file exists, so that a
// creation that fails or dies half way never leaves listed a name whose file was never made (that
// file would be "missing" for good). Hence a listed name whose file exists was made by a creator
// that held the control file while this one waited for it: that file is opened, not refused. Only a
// listed name whose file is absent gives 16055.
//
// An object serves one creation on one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/CQVArqEx.h"

class CQVArqControle {
 public:
  static constexpr uint32_t kTamanhoNome = 32;
  static constexpr DWORD kEsperaOcupado = 1000;  // ms before the one retry of a held control file

  // The control file of `diretorio`, a directory that ends with a backslash.
  explicit CQVArqControle(const CString& diretorio);

  // Has the missing data file `arquivo` of the directory (an upper-case name without directory)
  // made by `cria`, which must not empty a file that exists, and lists it; a control file that does
  // not exist yet is created first. 0 when the file is there afterwards (made now, or by another
  // creator meanwhile); 16055 when the name is listed and the file is absent; else the error of
  // `cria` or of the control file's open, read or write, and the name stays unlisted.
  int Cria(const CString& arquivo, const std::function<int()>& cria);

  // Finishes the existing data file `arquivo` of the directory if a creator began it and did not
  // finish it (a failure or a kill between its making and its listing): one that is empty or that
  // the control file does not list gets its header when empty and is listed, as a creation leaves
  // a new file; its records are never touched. A file made whole is not opened. The control file
  // is read without taking it from creators (a name caught half appended reads as unlisted, which
  // Cria then finds listed), and its block is kept for the object's next call. In a directory
  // without a control file only an empty file counts as half made: it gets its header, and a
  // control file is made to list it; a file that holds bytes there counts as made whole. 0, or the
  // error of the reads or of the creation's steps.
  int Completa(const CString& arquivo, uint32_t tamanhoRegistro);

  // The control file of `diretorio` (with its final separator).
  static CString Caminho(const CString& diretorio);
  // Whether the bytes of a control file list the data file `arquivo` (a name without directory, in
  // any case), record 0 included, as the search of Cria finds it.
  static bool Lista(const std::vector<uint8_t>& controle, const CString& arquivo);

 private:
  int Criado(const CString& arquivo, bool* criado);
  // Whether `arquivo` is listed in the open control file (record 0 included: a damaged file may
  // hold a name there), and when it is not, the number after the last record in *fim.
  int Procura(const CString& arquivo, bool* listado, uint32_t* fim);
  // Opens the control file 'G', creating it when missing (the engine writes record 0 into one left
  // empty); a control file held by another creator, a dying holder of the thread's lock as any
  // other, is tried once more after kEsperaOcupado.
  int Abre();

  CString m_strDiretorio;
  CQVArqEx m_arquivo;
};
