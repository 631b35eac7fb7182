/*
 * Checks the path helpers in two groups: those that only work on text, driven by tables of input
 * and expected parts, and those that touch the disk, run inside a TempDir. The text cases use
 * Windows paths with backslashes and include null, empty and dotted names. The disk test builds on
 * its own steps: it creates a directory tree, probes it for writing, adds a file and probes again.
 */
#include "foundation/QVCaminho.h"
#include "platform/win32/file.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace QVCaminhoTest {

TEST(QVCaminho, StringHelpers) {
  // The directory ends at the last backslash and the extension starts after the last dot of the
  // name, so "b.c.d" splits into "b.c" and "d". A dot in a directory, as in "dir.x", does not
  // count, and ".perfil" is all extension with an empty base name.
  struct Caso { const char* caminho; const char* diretorio; const char* nome; const char* semExtensao; const char* extensao; } casos[] = {
      {"\\srv\\qv\\EMP\\PP\\PPMESTRE.DAT", "\\srv\\qv\\EMP\\PP\\", "PPMESTRE.DAT", "PPMESTRE", "DAT"},
      {"\\srv\\dir.x\\arquivo", "\\srv\\dir.x\\", "arquivo", "arquivo", ""},
      {"C:\\a\\b.c.d", "C:\\a\\", "b.c.d", "b.c", "d"},
      {"C:\\a\\.perfil", "C:\\a\\", ".perfil", "", "perfil"},
      {"nome", "", "nome", "nome", ""},
  };
  for (const Caso& c : casos) {
    EXPECT_STREQ(QVGetDiretorio(c.caminho), c.diretorio) << c.caminho;
    EXPECT_STREQ(QVGetNomeArquivo(c.caminho), c.nome) << c.caminho;
    EXPECT_STREQ(QVGetNomeArquivoSemExtensao(c.caminho), c.semExtensao) << c.caminho;
    EXPECT_STREQ(QVGetExtensao(c.caminho), c.extensao) << c.caminho;
    EXPECT_EQ(QVTemExtensao(c.caminho), *c.extensao != 0 || CString(c.nome).Find('.') >= 0) << c.caminho;
  }
}

TEST(QVCaminho, ConcatenatesWithExactlyOneBackslash) {
  struct Caso { const char* dir; const char* nome; const char* esperado; } casos[] = {
      {"C:\\dados\\", "\\PP.DAT", "C:\\dados\\PP.DAT"}, {"C:\\dados", "PP.DAT", "C:\\dados\\PP.DAT"},
      {"C:\\dados\\", "PP.DAT", "C:\\dados\\PP.DAT"},   {"C:\\dados", "\\PP.DAT", "C:\\dados\\PP.DAT"},
      {"", "PP.DAT", "PP.DAT"},                         {nullptr, "PP.DAT", "PP.DAT"},
      {"C:\\dados\\", nullptr, "C:\\dados\\"},
  };
  for (const Caso& c : casos) EXPECT_STREQ(QVConcatenaCaminho(c.dir, c.nome), c.esperado) << (c.dir ? c.dir : "null");
}

TEST(QVCaminho, ChangesTheExtensionOfTheFileNameOnly) {
  // The new extension may come with or without its dot. A path that ends in a backslash has no
  // file name and returns unchanged, while a null path or a null extension gives an empty text.
  struct Caso { const char* caminho; const char* extensao; const char* esperado; } casos[] = {
      {"C:\\d\\PPOP.DAT", "TRA", "C:\\d\\PPOP.TRA"},   {"C:\\d\\PPOP.DAT", ".HIS", "C:\\d\\PPOP.HIS"},
      {"C:\\d\\PPOP", "TRA", "C:\\d\\PPOP.TRA"},       {"C:\\d.x\\PPOP", "TRA", "C:\\d.x\\PPOP.TRA"},
      {"C:\\d.x\\", "TRA", "C:\\d.x\\"},               {"", "TRA", ""},
      {nullptr, "TRA", ""},                           {"C:\\d\\PPOP.DAT", nullptr, ""},
  };
  for (const Caso& c : casos) EXPECT_STREQ(QVTrocaExtensao(c.caminho, c.extensao), c.esperado) << (c.caminho ? c.caminho : "null");
}

TEST(QVCaminho, DrivePart) {
  EXPECT_STREQ(QVGetUnidade("C:\\a\\b"), "C:\\");
  EXPECT_STREQ(QVGetUnidade("C:arquivo"), "C:");
  // For a network path the part ends after the server and leaves the share out.
  EXPECT_STREQ(QVGetUnidade("\\\\servidor\\share\\a"), "\\\\servidor\\");
  EXPECT_STREQ(QVGetUnidade("\\\\servidor"), "\\\\servidor");
  EXPECT_STREQ(QVGetUnidade("\\a\\b"), "");
}

TEST(QVCaminho, FileSystemHelpers) {
  TempDir tmp;
  CString base(tmp.windows_path().c_str());
  CString novo = base + "EMP\\PP\\";
  EXPECT_FALSE(QVEhDiretorio(novo));
  // Neither EMP nor PP exists yet, so one call has to create the whole chain down to "sub".
  EXPECT_TRUE(QVCriaDiretorio(novo + "sub"));
  EXPECT_TRUE(QVEhDiretorio(novo + "SUB"));
  // A missing file counts as not writable, even though its directory accepts new files, as the
  // next check shows.
  EXPECT_FALSE(QVPodeGravar(novo + "nada.dat"));
  EXPECT_TRUE(QVPodeGravar(novo));
  EXPECT_FALSE(QVExisteArquivo(novo + "DF0001.tmp"));  // the probe file is removed again
  tmp.Write("EMP/PP/PPMESTRE.DAT", "x");
  // The probe of an existing file must leave its content alone, which the read of "x" below
  // confirms.
  EXPECT_TRUE(QVPodeGravar(novo + "ppmestre.dat"));
  EXPECT_TRUE(QVExisteArquivo(novo + "PPMESTRE.DAT"));
  EXPECT_EQ(tmp.Read("EMP/PP/PPMESTRE.DAT"), "x");
  // The call creates the file on disk as well as its name, so the caller has to delete it, as the
  // last line does.
  CString temporario = QVGetArquivoTemporario(nullptr);
  EXPECT_TRUE(QVExisteArquivo(temporario));
  EXPECT_EQ(QVGetNomeArquivo(temporario).Left(2), "QV");
  EXPECT_STREQ(QVGetDiretorio(temporario), QVGetDiretorioTemporario());
  EXPECT_TRUE(DeleteFileA(temporario));
}

}  // namespace QVCaminhoTest
