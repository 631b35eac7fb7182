/*
 * Exercises the registry layer from the bottom up: the table of systems, the key class, the free
 * functions that take a root and a path, and the directory lookups built on stored values. Each
 * test that touches the registry first creates an Instalacao, and the values it reads back are
 * ones written through that installation, the key class or the free functions. Failed reads are
 * told apart from real values by passing a default that differs from what was stored.
 */
#include "foundation/CQVRegistryKey.h"

#include <gtest/gtest.h>

#include "foundation/QVInstalacao.h"
#include "foundation/QVSistema.h"
#include "tests/support/Instalacao.h"

namespace CQVRegistryKeyTest {

TEST(QVSistema, TableByIndexCodeAndNumber) {
  EXPECT_EQ(QVGetIndiceSistema("pp"), 20);
  // The index, a position in the table, and the number are separate keys: "PP" has index 20 and
  // number 24. Codes match in either case, an unknown code or number gives -1, and an index
  // without a system, such as 0 or 22, gives an empty code.
  EXPECT_EQ(QVGetIndiceSistema("PP"), 20);
  EXPECT_STREQ(QVGetCodigoSistema(20), "PP");
  EXPECT_EQ(QVGetNumeroSistema(20), 24);
  EXPECT_EQ(QVGetIndiceSistema("ZZ"), -1);
  EXPECT_EQ(QVGetIndiceSistema(""), -1);
  EXPECT_STREQ(QVGetTituloSistema(1), "Orvel Empresarial");
  EXPECT_STREQ(QVGetCodigoSistema(0), "");
  EXPECT_STREQ(QVGetCodigoSistema(22), "");
  EXPECT_EQ(QVGetIndiceSistemaPorNumero(15), 3);
  EXPECT_EQ(QVGetIndiceSistemaPorNumero(99), -1);
}

TEST(CQVRegistryKey, WritesReadsAndHonoursTheWriteEmptyFlag) {
  Instalacao instalacao;
  CQVRegistryKey chave;
  ASSERT_EQ(chave.CriaMaquina("Teste\\Sub"), ERROR_SUCCESS);
  EXPECT_EQ(chave.GravaString("Texto", "valor"), ERROR_SUCCESS);
  EXPECT_EQ(chave.GravaDword("Numero", 42), ERROR_SUCCESS);
  // The zero in the middle shows that the length decides what is stored; a copy that stopped at a
  // zero byte would lose the 2.
  const BYTE bytes[3] = {1, 0, 2};
  EXPECT_EQ(chave.GravaBinario("Bytes", bytes, 3), ERROR_SUCCESS);
  // With the flag off, writing an empty text or a zero still returns ERROR_SUCCESS, so the count
  // of values is what shows that nothing was stored.
  chave.SetGravaVazio(false);
  EXPECT_EQ(chave.GravaString("Vazio", ""), ERROR_SUCCESS);
  EXPECT_EQ(chave.GravaDword("Zero", 0), ERROR_SUCCESS);
  EXPECT_EQ(chave.GetQtdeValores(), 3u);  // the empty text and the zero were not written

  CQVRegistryKey leitura;
  // A second key object, opened with other letter case while the first stays open, sees the first
  // one's writes and removals.
  ASSERT_EQ(leitura.AbreMaquina("teste\\SUB", false), ERROR_SUCCESS);
  EXPECT_STREQ(leitura.LeString("texto"), "valor");
  EXPECT_STREQ(leitura.LeString("falta", "padrao"), "padrao");
  // The lengths sit on both sides of MAX_PATH, which is 260: 259 characters and a terminator just
  // fill such a buffer, while 260 no longer fit. A read limited to it would return "padrao" or a
  // shortened text.
  for (size_t tamanho : {size_t{1}, size_t{MAX_PATH - 1}, size_t{MAX_PATH}, size_t{MAX_PATH + 1}, size_t{5000}}) {
    const std::string longo(tamanho, 'x');
    ASSERT_EQ(chave.GravaString("Longo", longo.c_str()), ERROR_SUCCESS);
    EXPECT_EQ(std::string(leitura.LeString("Longo", "padrao")), longo) << tamanho;
  }
  // Removed so that the later list of names holds just the three values written at the start.
  ASSERT_EQ(chave.RemoveValor("Longo"), ERROR_SUCCESS);
  EXPECT_EQ(leitura.LeDword("Numero", 7), 42u);
  EXPECT_EQ(leitura.LeDword("falta", 7), 7u);
  EXPECT_EQ(leitura.LeTipoValor("Bytes"), REG_BINARY);
  BYTE lidos[8] = {};
  // Goes in as the capacity of the buffer, 8, and comes back as the bytes read, 3.
  DWORD tamanho = sizeof lidos;
  EXPECT_EQ(leitura.LeBinario("Bytes", lidos, &tamanho), ERROR_SUCCESS);
  EXPECT_EQ(tamanho, 3u);
  EXPECT_EQ(lidos[2], 2);
  std::vector<CString> nomes;
  leitura.LeNomesValores(nomes);
  ASSERT_EQ(nomes.size(), 3u);
  EXPECT_STREQ(nomes[0], "Texto");

  // Only the values go: the key itself remains, and its parent still lists "Sub" below.
  EXPECT_EQ(chave.RemoveValores(), ERROR_SUCCESS);
  EXPECT_EQ(leitura.GetQtdeValores(), 0u);
  CQVRegistryKey pai;
  ASSERT_EQ(pai.AbreMaquina("Teste", true), ERROR_SUCCESS);
  // The vector still holds three value names here, so a size of 1 afterwards shows that the list
  // is replaced and not appended to.
  pai.LeSubChaves(nomes);
  ASSERT_EQ(nomes.size(), 1u);
  EXPECT_STREQ(nomes[0], "Sub");
}

TEST(CQVRegistryKey, ExpandsExpandableStringsOnlyWhenAsked) {
  Instalacao instalacao;
  setenv("QV_TESTE_RAIZ", "/raiz", 1);
  CQVRegistryKey chave;
  ASSERT_EQ(chave.CriaMaquina("Teste"), ERROR_SUCCESS);
  const char texto[] = "%QV_TESTE_RAIZ%\\dados";
  // Desvincula hands the raw handle to the test, which must then close it. It is closed before the
  // ASSERT, since a failed ASSERT returns from the test at once.
  HKEY aberta = chave.Desvincula();
  // sizeof counts the terminating zero, which the registry expects as part of a string value.
  LONG gravacao = RegSetValueExA(aberta, "Dir", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(texto), sizeof texto);
  RegCloseKey(aberta);
  ASSERT_EQ(gravacao, ERROR_SUCCESS);
  EXPECT_STREQ(QVLeRegistroString(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV Rivovoda\\Teste", "Dir"), "/raiz\\dados");
  EXPECT_STREQ(QVLeRegistroString(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV Rivovoda\\Teste", "Dir", nullptr, false), texto);
}

TEST(CQVRegistryKey, FreeFunctions) {
  Instalacao instalacao;
  // The write succeeds without the key being created first, whereas reading below a missing key
  // gives the default and removing there gives ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(QVGravaRegistroDword(HKEY_CURRENT_USER, "Software\\X", "N", 5), ERROR_SUCCESS);
  EXPECT_EQ(QVLeRegistroDword(HKEY_CURRENT_USER, "Software\\X", "N", 0), 5u);
  EXPECT_EQ(QVLeRegistroDword(HKEY_CURRENT_USER, "Software\\Falta", "N", 9), 9u);
  EXPECT_EQ(QVRemoveValorRegistro(HKEY_CURRENT_USER, "Software\\X", "N"), ERROR_SUCCESS);
  EXPECT_EQ(QVRemoveValorRegistro(HKEY_CURRENT_USER, "Software\\Falta", "N"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_STREQ(QVLeRegistroString(HKEY_CURRENT_USER, "Software\\Falta", "N", "d"), "d");
}

TEST(QVInstalacao, DirectoriesGetOneTrailingBackslash) {
  Instalacao instalacao;
  // One value has its final backslash, one lacks it and one is empty. The first two must come back
  // with a single backslash at the end, and the empty one must stay empty instead of turning into
  // a root path.
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", "\\srv\\rel\\");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Ajuda", "\\srv\\ajuda");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Imagens", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Planejamento da Producao", "Path", "\\srv\\pp");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Orvel Empresarial", "QVIndice", "");
  EXPECT_STREQ(QVGetDiretorioRelatorios(), "\\srv\\rel\\");
  EXPECT_STREQ(QVGetDiretorioAjuda(), "\\srv\\ajuda\\");
  EXPECT_STREQ(QVGetDiretorioImagens(), "");
  EXPECT_STREQ(QVGetDiretorioCadastros(), "");
  EXPECT_STREQ(QVGetDiretorioMensagens(), instalacao.DiretorioMensagens().c_str());
  EXPECT_STREQ(QVGetPathSistema(kQVSistemaPP), "\\srv\\pp\\");
  EXPECT_STREQ(QVGetDiretorioEmpresa(kQVSistemaPP, "teste"), instalacao.DiretorioEmpresa().c_str());
  EXPECT_STREQ(QVGetDiretorioEmpresa(kQVSistemaPP, "OUTRA"), "");

  // The marker text shows that a failed lookup returns 16217 and leaves the output as it was.
  CString saida("intocada");
  EXPECT_EQ(QVLeDiretorioCadastros(saida), 16217);
  EXPECT_STREQ(saida, "intocada");
  EXPECT_EQ(QVLeDiretorioIndice(saida), 16217);  // an empty index value counts as missing
  EXPECT_EQ(QVLePathSistema("zz", saida), 16217);
  EXPECT_EQ(QVLePathSistema("pp", saida), 0);
  EXPECT_STREQ(saida, "\\srv\\pp\\");
  EXPECT_EQ(QVLeDiretorioAjuda(saida), 0);
  EXPECT_STREQ(saida, "\\srv\\ajuda\\");
  // The result has the opposite sense here: 1 means found and 0 not found, while the lookups above
  // return 0 on success.
  EXPECT_EQ(QVLeDiretorioEmpresa("PP", "TESTE", saida), 1);
  EXPECT_STREQ(saida, instalacao.DiretorioEmpresa().c_str());
  EXPECT_EQ(QVLeDiretorioEmpresa("ES", "TESTE", saida), 0);
}

}  // namespace CQVRegistryKeyTest
