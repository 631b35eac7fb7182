/*
 * Runs the server program's command lines and compares what they leave under HKEY_CLASSES_ROOT
 * with lists of text lines. ChavesEsperadas builds the full list for a module path and Registro
 * reads the real one, both sorted, so that a missing or an extra entry shows. The tests that write
 * create a TemporaryRegistry first, which gives them an empty registry of their own. They cover
 * reading the switch, registering, failing halfway and unregistering.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/registry.h"
#include "server/CPPModulo.h"
#include "server/VarmoPrograma.h"
#include "tests/platform/com/RegistryContent.h"
#include "tests/platform/win32/TemporaryRegistry.h"

namespace VarmoRegistroTest {

namespace {

using Lines = std::vector<std::string>;

const std::string kAppId = "{1817191A-992A-4DD6-A30A-4BD9E5198653}";
const std::string kLibId = "{102BD1D5-3BD5-407C-A130-5EA165D3F883}";

// What registration writes under HKEY_CLASSES_ROOT for a program at `modulo`, as the tables of the
// registry keys give it.
Lines ChavesEsperadas(const std::string& modulo, const std::string& diretorio) {
  // A bare path stands for a key, and a path followed by a name, an equals sign and a text for a
  // value in it, with @ as the key's default value.
  Lines chaves = {"AppID",
                  "AppID\\" + kAppId,
                  "AppID\\" + kAppId + " @ = Varmo",
                  "AppID\\Varmo.EXE",
                  "AppID\\Varmo.EXE AppID = " + kAppId,
                  "CLSID"};
  for (const ClasseVarmo& c : kClassesVarmo) {
    // With nome QVPP_TipoOP, versao is Varmo.QVPP_TipoOP.1 and independente is Varmo.QVPP_TipoOP.
    // The CLSID key names both, both lead back to the CLSID, and CurVer leads from the second to
    // the first.
    const std::string nome = c.nome, clsid = c.textoClsid, descricao = nome + " Class";
    const std::string chave = "CLSID\\" + clsid, versao = "Varmo." + nome + ".1",
                      independente = "Varmo." + nome;
    Lines daClasse = {chave,
                      chave + " @ = " + descricao,
                      chave + " AppID = " + kAppId,
                      chave + "\\LocalServer32",
                      chave + "\\LocalServer32 @ = " + modulo,
                      chave + "\\ProgID",
                      chave + "\\ProgID @ = " + versao,
                      chave + "\\TypeLib",
                      chave + "\\TypeLib @ = " + kLibId,
                      chave + "\\VersionIndependentProgID",
                      chave + "\\VersionIndependentProgID @ = " + independente,
                      independente,
                      independente + " @ = " + descricao,
                      independente + "\\CLSID",
                      independente + "\\CLSID @ = " + clsid,
                      independente + "\\CurVer",
                      independente + "\\CurVer @ = " + versao,
                      versao,
                      versao + " @ = " + descricao,
                      versao + "\\CLSID",
                      versao + "\\CLSID @ = " + clsid};
    chaves.insert(chaves.end(), daClasse.begin(), daClasse.end());
  }
  const std::string biblioteca = "TypeLib\\" + kLibId;
  // The program itself is registered as the library's win32 file, and HELPDIR gets its directory
  // without a final backslash.
  Lines tipos = {"TypeLib",
                 biblioteca,
                 biblioteca + "\\1.0",
                 biblioteca + "\\1.0 @ = Varmo 1.0 Type Library",
                 biblioteca + "\\1.0\\409",
                 biblioteca + "\\1.0\\409\\win32",
                 biblioteca + "\\1.0\\409\\win32 @ = " + modulo,
                 biblioteca + "\\1.0\\FLAGS",
                 biblioteca + "\\1.0\\FLAGS @ = 0",
                 biblioteca + "\\1.0\\HELPDIR",
                 biblioteca + "\\1.0\\HELPDIR @ = " + diretorio};
  chaves.insert(chaves.end(), tipos.begin(), tipos.end());
  // The lists are compared position by position, so both sides need the same order, whatever order
  // the keys were written or enumerated in.
  std::sort(chaves.begin(), chaves.end());
  return chaves;
}

Lines Registro() {
  Lines linhas = RegistryContent(HKEY_CLASSES_ROOT, "");
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

bool Contem(const Lines& linhas, const std::string& linha) {
  return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
}

// Missing parent keys are created along the way, so one call for a LocalServer32 key also makes
// CLSID and the class key. ASSERT_EQ needs a function that returns void.
void CriaChave(const char* chave) {
  HKEY aberta;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, chave, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &aberta, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(aberta);
}

}  // namespace

// A switch counts in either letter case, but with nothing after it: a second switch or even one
// blank makes the program serve instead of register.
TEST(RegistroVarmo, SwitchesCountAfterDashOrSlashOnlyWhenTheyEndTheLine) {
  struct Caso {
    const char* linha;
    PPComandoServidor comando;
  } casos[] = {
      {"\\opt\\qv\\Varmo /RegServer", PPComandoServidor::kRegistra},
      {"\\opt\\qv\\Varmo -regserver", PPComandoServidor::kRegistra},
      {"\\opt\\qv\\Varmo /REGSERVER", PPComandoServidor::kRegistra},
      {"\\opt\\qv\\Varmo -UnregServer", PPComandoServidor::kDesregistra},
      {"\\opt\\qv\\Varmo /unregserver", PPComandoServidor::kDesregistra},
      // a dash earlier in the line is scanned past
      {"\\opt\\qv-2\\Varmo /RegServer", PPComandoServidor::kRegistra},
      {"\\opt\\qv\\Varmo /RegServer /Silent", PPComandoServidor::kExecuta},
      {"\\opt\\qv\\Varmo /RegServer ", PPComandoServidor::kExecuta},
      {"\\opt\\qv\\Varmo RegServer", PPComandoServidor::kExecuta},
      {"\\opt\\qv\\Varmo -Embedding", PPComandoServidor::kExecuta},
      {"\\opt\\qv\\Varmo", PPComandoServidor::kExecuta},
  };
  for (const Caso& caso : casos) EXPECT_EQ(PPComandoLinha(caso.linha), caso.comando) << caso.linha;

  // The path ends at the first blank unless it is quoted; the quotes are then dropped and the
  // blank inside is kept.
  EXPECT_EQ(PPCaminhoPrograma("\\opt\\qv\\Varmo /RegServer"), "\\opt\\qv\\Varmo");
  EXPECT_EQ(PPCaminhoPrograma("\"\\opt\\meu qv\\Varmo\" -Embedding"), "\\opt\\meu qv\\Varmo");
}

TEST(RegistroVarmo, RegistrationWritesTheKeysOfEveryClassAndTheTypeLibrary) {
  for (const char* linha : {"\\opt\\qv\\Varmo /RegServer", "\\opt\\qv\\Varmo -regserver"}) {
    // A new registry per round, so that the second spelling cannot pass on the keys that the first
    // one wrote.
    TemporaryRegistry registro;
    EXPECT_EQ(VarmoExecuta(linha), S_OK) << linha;
    const Lines linhas = Registro();
    EXPECT_EQ(linhas, ChavesEsperadas("\\opt\\qv\\Varmo", "\\opt\\qv")) << linha;
    // one class spelled out, so that a slip in the class table shows too
    EXPECT_TRUE(Contem(
        linhas,
        "CLSID\\{FE060C07-D7ED-4A54-9D21-6D399323812B}\\LocalServer32 @ = \\opt\\qv\\Varmo"));
    EXPECT_TRUE(Contem(linhas, "Varmo.QVPP_TipoOP\\CurVer @ = Varmo.QVPP_TipoOP.1"));
    EXPECT_TRUE(
        Contem(linhas, "Varmo.QVPP_TipoOP.1\\CLSID @ = {FE060C07-D7ED-4A54-9D21-6D399323812B}"));
  }
}

TEST(RegistroVarmo, ProgramPathBecomesTheModuleWithItsQuotesAndBlanks) {
  // The length limit is tried on both sides: 1 + 252 + 6 = 259 characters register, and one more
  // fails. An apostrophe, or a blank within quotes, reaches the registry unchanged.
  struct Caso {
    std::string linha;
    HRESULT resultado;
    std::string modulo;
  } casos[] = {
      {"\\opt\\d'agua\\Varmo /RegServer", S_OK, "\\opt\\d'agua\\Varmo"},
      {"\"\\opt\\meu qv\\Varmo\" /RegServer", S_OK, "\\opt\\meu qv\\Varmo"},
      {"\\" + std::string(252, 'x') + "\\Varmo /RegServer", S_OK,
       "\\" + std::string(252, 'x') + "\\Varmo"},
      {"\\" + std::string(253, 'x') + "\\Varmo /RegServer", E_OUTOFMEMORY, ""},  // 260 characters
  };
  for (const Caso& caso : casos) {
    TemporaryRegistry registro;
    EXPECT_EQ(VarmoExecuta(caso.linha.c_str()), caso.resultado) << caso.linha;
    const Lines linhas = Registro();
    // One comparison serves both outcomes: the line must be there when registration succeeds and
    // absent when it fails.
    EXPECT_EQ(Contem(linhas, "CLSID\\{FE060C07-D7ED-4A54-9D21-6D399323812B}\\LocalServer32 @ = " +
                                 caso.modulo),
              caso.resultado == S_OK)
        << caso.linha;
    if (FAILED(caso.resultado)) {  // the AppID script fails the same way, without counting
      EXPECT_EQ(linhas, Lines{}) << caso.linha;
    }
  }
}

TEST(RegistroVarmo, RegistrationStopsAtTheFirstClassThatFailsAndGivesItsError) {
  TemporaryRegistry registro;
  // A copy, so that the shared class table keeps its own script number.
  ClasseVarmo semScript = kClassesVarmo[1];
  semScript.script = 106;  // the number that has no script
  const PPClasseServidor classes[] = {
      {&kClassesVarmo[0], nullptr}, {&semScript, nullptr}, {&kClassesVarmo[2], nullptr}};
  CPPModulo& modulo = PPModulo();
  modulo.Inicializa(classes, 3, kPPBibliotecaVarmo);
  // 1814 is ERROR_RESOURCE_NAME_NOT_FOUND. EXPECT_EQ, unlike ASSERT_EQ, lets the test go on to
  // Termina when the value differs.
  EXPECT_EQ(modulo.RegistraServidor("\\opt\\qv\\Varmo"), HRESULT_FROM_WIN32(1814));
  modulo.Termina();

  const Lines linhas = Registro();
  // Nothing is rolled back: the AppID and the first class stay. The type library comes after the
  // classes, so it was not reached.
  EXPECT_TRUE(Contem(linhas, "AppID\\Varmo.EXE"));
  EXPECT_TRUE(Contem(linhas, "Varmo.QVPP_TipoOP"));
  EXPECT_FALSE(Contem(linhas, "Varmo.QVPP_FluxoProcesso"));
  EXPECT_FALSE(Contem(linhas, "TypeLib"));
}

TEST(RegistroVarmo, UnregistrationLeavesTheAppIdAndClsidKeysAndOthersEntries) {
  TemporaryRegistry registro;
  // Entries of another server under the same parents, which unregistration must leave alone.
  CriaChave("CLSID\\{00000000-1111-2222-3333-444444444444}\\LocalServer32");
  CriaChave("AppID\\Outro.EXE");
  ASSERT_EQ(VarmoExecuta("\\opt\\qv\\Varmo /RegServer"), S_OK);
  EXPECT_EQ(VarmoExecuta("\\opt\\qv\\Varmo -UnregServer"), S_OK);
  // The parent keys AppID, CLSID and TypeLib remain, the last one empty. The list is compared as
  // enumerated, without the sort of Registro.
  EXPECT_EQ(
      RegistryContent(HKEY_CLASSES_ROOT, ""),
      (Lines{"AppID", "AppID\\Outro.EXE", "CLSID", "CLSID\\{00000000-1111-2222-3333-444444444444}",
             "CLSID\\{00000000-1111-2222-3333-444444444444}\\LocalServer32", "TypeLib"}));
  // nothing left to remove is no failure either
  EXPECT_EQ(VarmoExecuta("\\opt\\qv\\Varmo /UnregServer"), S_OK);
}

}  // namespace VarmoRegistroTest
