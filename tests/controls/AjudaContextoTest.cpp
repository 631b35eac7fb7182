/*
 * Checks how F1 on a field finds its topic in an XML help map and passes it to HTML Help. The
 * table test writes one map per case, presses F1 and compares the recorded HtmlHelp calls, which
 * pile up during a test. Further tests cover an empty help directory, the contents and general
 * help topics, and the functions that load and search the map, called directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "controls/AjudaXml.h"
#include "tests/controls/TelaAjuda.h"

namespace {

class AjudaContextoTest : public TelaAjuda {};

// A map, the field the user presses F1 on, and the topic shown ("" for none).
struct Caso {
  const char* descricao;
  std::string mapa;
  // The control's identifier, which the map must repeat as idHelp: the maps use 101 for kNome and
  // 102 for kQuantidade.
  int campo;
  const char* arquivo;
  const char* topico;
};

// Puts the forms under the root element as they are, without escaping or checking, which lets a
// case pass in malformed XML.
std::string Mapa(const std::string& formularios) { return "<?xml version=\"1.0\"?>\n<mapa>\n" + formularios + "</mapa>\n"; }

TEST_F(AjudaContextoTest, F1ShowsTheTopicOfTheFieldInTheMapOfItsProgram) {
  const std::string programa = kPrograma;
  // Where two entries compete, the wrong one has a link of its own, so a mistaken match shows in
  // the topic. In the case of the unreadable idHelp, the first field counts as 0 and is passed
  // over, while " 101 " is read as 101 despite its spaces and gives "certo".
  const Caso casos[] = {
      {"the field in the program's form", Mapa("  <" + programa + " helpFile=\"tela.chm\">\n    <c idHelp=\"101\" link=\"tela.htm#nome\"/>\n    <c idHelp=\"102\" link=\"tela.htm#qtd\"/>\n  </" + programa + ">\n"),
       kQuantidade, "tela.chm", "tela.htm#qtd"},
      {"a field not in the map", Mapa("<" + programa + " helpFile=\"tela.chm\"><c idHelp=\"101\" link=\"tela.htm\"/></" + programa + ">"),
       kQuantidade, "", ""},
      {"an element named as the program in another case", Mapa("<TEST_CONTROLS_HELP helpFile=\"tela.chm\"><c idHelp=\"101\" link=\"tela.htm\"/></TEST_CONTROLS_HELP>"),
       kNome, "", ""},
      {"\"formName\" in another case, after another program's form",
       Mapa("<form formName=\"outro.exe\" helpFile=\"o.chm\"><c idHelp=\"101\" link=\"o.htm\"/></form>"
            "<form formName=\"Test_Controls_HELP\" helpFile=\"f.chm\"><c idHelp=\"101\" link=\"f.htm\"/></form>"),
       kNome, "f.chm", "f.htm"},
      {"a \"Form\" element is no form", Mapa("<Form formName=\"" + programa + "\" helpFile=\"f.chm\"><c idHelp=\"101\" link=\"f.htm\"/></Form>"),
       kNome, "", ""},
      {"a comment before the field ends the search", Mapa("<" + programa + " helpFile=\"t.chm\"><!-- nome --><c idHelp=\"101\" link=\"t.htm\"/></" + programa + ">"),
       kNome, "", ""},
      {"a comment after the field", Mapa("<" + programa + " helpFile=\"t.chm\"><c idHelp=\"101\" link=\"t.htm\"/><!-- fim --></" + programa + ">"),
       kNome, "t.chm", "t.htm"},
      {"a comment between forms", Mapa("<!-- telas --><" + programa + " helpFile=\"t.chm\"><c idHelp=\"101\" link=\"t.htm\"/></" + programa + ">"),
       kNome, "t.chm", "t.htm"},
      {"an \"idHelp\" that is no number is 0", Mapa("<" + programa + " helpFile=\"t.chm\"><c idHelp=\"cento e um\" link=\"errado\"/><c idHelp=\" 101 \" link=\"certo\"/></" + programa + ">"),
       kNome, "t.chm", "certo"},
      {"a field without its link", Mapa("<" + programa + " helpFile=\"t.chm\"><c idHelp=\"101\"/></" + programa + ">"),
       kNome, "", ""},
      {"a form without its help file", Mapa("<" + programa + "><c idHelp=\"101\" link=\"t.htm\"/></" + programa + ">"),
       kNome, "", ""},
      {"a malformed map", Mapa("<" + programa + " helpFile=\"t.chm\"><c idHelp=\"101\" link=\"t.htm\"></" + programa + ">"),
       kNome, "", ""},
  };
  // Topics shown so far. The list of calls is not emptied between cases: the first case brings it
  // to 1, the next two leave it there, and the fourth makes it 2.
  size_t mostrados = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    EscreveMapa(caso.mapa);
    const int resultado = F1(caso.campo);
    const std::vector<HtmlHelpCall> chamadas = HtmlHelpCalls();
    if (*caso.topico == '\0') {
      EXPECT_EQ(resultado, 0);
      EXPECT_EQ(chamadas.size(), mostrados);
      continue;
    }
    // Must stop the test on failure, since back() would otherwise read an empty list or the call
    // of an earlier case.
    ASSERT_EQ(chamadas.size(), ++mostrados);
    const HtmlHelpCall& chamada = chamadas.back();
    EXPECT_EQ(chamada.caller, GetDlgItem(tela_, caso.campo));
    // Joined without a separator, so DiretorioAjuda() has to end with one.
    EXPECT_EQ(chamada.file, DiretorioAjuda() + caso.arquivo);
    EXPECT_EQ(chamada.command, HH_DISPLAY_TOPIC);
    EXPECT_EQ(chamada.topic, caso.topico);
    // F1 returns the help window's handle as an int; it is widened to pointer size before it
    // becomes a handle again.
    EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(resultado))));
  }
}

TEST_F(AjudaContextoTest, WithoutAHelpDirectoryTheMapIsTheBareNameInTheWorkingDirectory) {
  // The empty value stands for an installation without a help directory, so both the map and the
  // help file are named without a path.
  instalacao_.GravaValor("SOFTWARE\\QV Rivovoda", "Ajuda", "");
  instalacao_.dir().Write("PP.ContextHelp", Mapa(std::string("<") + kPrograma + " helpFile=\"t.chm\"><c idHelp=\"101\" link=\"t.htm\"/></" + kPrograma + ">"));
  char anterior[4096];
  ASSERT_NE(getcwd(anterior, sizeof anterior), nullptr);
  ASSERT_EQ(chdir(instalacao_.dir().path().c_str()), 0);
  const int resultado = F1(kNome);
  // The working directory belongs to the whole process, so it is put back before any check of the
  // result could end the test.
  ASSERT_EQ(chdir(anterior), 0);
  EXPECT_NE(resultado, 0);
  const std::vector<HtmlHelpCall> chamadas = HtmlHelpCalls();
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].file, "t.chm");
  EXPECT_EQ(chamadas[0].topic, "t.htm");
}

TEST_F(AjudaContextoTest, ContentsAndGeneralHelpAreTheTopicsOfTheLibrarysOwnForm) {
  // This form is named after the library instead of the program and has no fields: the topics come
  // from its own attributes.
  EscreveMapa(Mapa("<libOndrel.so helpFile=\"pp.chm\" conteudoIndice=\"indice.htm\" ajudaOrvel=\"geral.htm\"/>"));
  EXPECT_NE(AjudaConteudo("PP"), 0);
  EXPECT_NE(AjudaGeral("PP"), 0);
  // With ajudaOrvel gone, general help gives 0 even though the help file and the contents topic
  // are still there.
  EscreveMapa(Mapa("<libOndrel.so helpFile=\"pp.chm\" conteudoIndice=\"indice.htm\"/>"));
  EXPECT_EQ(AjudaGeral("PP"), 0);
  // The same attributes on the program's form do not count for the contents topic.
  EscreveMapa(Mapa(std::string("<") + kPrograma + " helpFile=\"pp.chm\" conteudoIndice=\"indice.htm\"/>"));
  EXPECT_EQ(AjudaConteudo("PP"), 0);

  const std::vector<HtmlHelpCall> chamadas = HtmlHelpCalls();
  // Only the first two of the four requests reach HTML Help; the refused ones leave no call
  // behind.
  ASSERT_EQ(chamadas.size(), 2u);
  EXPECT_EQ(chamadas[0].caller, nullptr);
  EXPECT_EQ(chamadas[0].file, DiretorioAjuda() + "pp.chm");
  EXPECT_EQ(chamadas[0].topic, "indice.htm");
  EXPECT_EQ(chamadas[1].topic, "geral.htm");
}

TEST_F(AjudaContextoTest, AttributesReadAsTextAndNumbersWithEmptyAndZeroForTheRest) {
  EscreveMapa(Mapa("<f><c idHelp=\"abc\" link=\"zero\"/><c idHelp=\"4294967295\" link=\"max\"/><c idHelp=\"-3\"/></f>"));
  IXMLDOMDocument* documento = nullptr;
  ASSERT_EQ(CarregaMapaAjuda((DiretorioAjuda() + "pp.contexthelp").c_str(), &documento), S_OK);
  IXMLDOMElement* formulario = nullptr;
  ASSERT_EQ(ProcuraFormulario(documento, "f", &formulario), S_OK);
  IXMLDOMElement* controle = nullptr;
  // Finds the first field, because "abc" is read as 0.
  ASSERT_EQ(ProcuraControle(formulario, 0, &controle), S_OK);
  EXPECT_EQ(LeAtributoTexto(controle, "link"), "zero");
  EXPECT_EQ(LeAtributoTexto(controle, "ausente"), "");
  EXPECT_EQ(LeAtributoNumero(controle, "ausente"), 0u);
  // A found element comes with a reference that the caller must release before reusing the
  // variable for the next search.
  controle->Release();
  // The largest 32-bit unsigned value has to match exactly, without being cut to a signed range.
  ASSERT_EQ(ProcuraControle(formulario, 4294967295u, &controle), S_OK);
  EXPECT_EQ(LeAtributoTexto(controle, "link"), "max");
  controle->Release();
  // The field with "-3" must not be taken for 3. A failed search also sets the pointer to null, so
  // the element released just before is not left in it.
  EXPECT_EQ(ProcuraControle(formulario, 3, &controle), E_FAIL);
  EXPECT_EQ(controle, nullptr);
  formulario->Release();
  EXPECT_EQ(ProcuraFormulario(documento, "g", &formulario), E_FAIL);
  documento->Release();
  EXPECT_EQ(CarregaMapaAjuda((DiretorioAjuda() + "nenhum.xml").c_str(), &documento), E_FAIL);
  EXPECT_EQ(documento, nullptr);
}

}  // namespace
