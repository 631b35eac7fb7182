#include <gtest/gtest.h>

#include <string>

#include "platform/com/apartment.h"
#include "platform/com/classobject.h"
#include "platform/msxml/standin.h"
#include "platform/win32/codepage.h"
#include "tests/support/Instalacao.h"

namespace {

// Releases at the end of the scope.
template <class Interface>
struct Ref {
  // Owns one reference. The methods called here write a counted pointer into p, so p should be
  // null when it is passed, or the old reference is lost.
  ~Ref() {
    if (p) p->Release();
  }
  Interface* operator->() const { return p; }
  Interface* p = nullptr;
};

// Gives a temporary string to a call: written inside the argument list, it lives until the call
// has returned and is then freed.
struct Bstr {
  explicit Bstr(const char* texto) {
    const std::u16string largo = WideFromAnsi(texto);
    b = SysAllocStringLen(largo.data(), static_cast<UINT>(largo.size()));
  }
  ~Bstr() { SysFreeString(b); }
  BSTR b;
};

// The caller owns the returned string, so it is copied to UTF-8 and freed here.
std::string Nome(IXMLDOMNode* no) {
  BSTR nome = nullptr;
  EXPECT_EQ(no->get_nodeName(&nome), S_OK);
  const std::string texto = Utf8FromWide(std::u16string_view(nome));
  SysFreeString(nome);
  return texto;
}

// The node value as text, or "(null)" for VT_NULL.
std::string Valor(IXMLDOMNode* no) {
  VARIANT valor;
  EXPECT_EQ(no->get_nodeValue(&valor), S_OK);
  const std::string texto = valor.vt == VT_BSTR ? Utf8FromWide(std::u16string_view(valor.bstrVal)) : "(null)";
  VariantClear(&valor);
  return texto;
}

class DomXml : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ASSERT_EQ(msxml_.Register(), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument30, nullptr, 23, IID_IXMLDOMDocument,
                               reinterpret_cast<void**>(&documento_.p)),
              S_OK);
  }
  void TearDown() override { CoUninitialize(); }

  // The result of loading `conteudo` written to a file of the installation.
  HRESULT Carrega(const std::string& conteudo, VARIANT_BOOL* sucesso) {
    // Written in lower case and loaded below in upper case, so a load also shows that file names
    // match whatever their case.
    instalacao_.dir().Write("mapa.xml", conteudo);
    return CarregaCaminho(instalacao_.dir().windows_path() + "MAPA.XML", sucesso);
  }
  HRESULT CarregaCaminho(const std::string& caminho, VARIANT_BOOL* sucesso) {
    Bstr texto(caminho.c_str());
    VARIANT origem;
    VariantInit(&origem);
    origem.vt = VT_BSTR;
    // The VARIANT only borrows the string, which texto frees; clearing it as well would free it
    // twice.
    origem.bstrVal = texto.b;
    return documento_->load(origem, sucesso);
  }

  Instalacao instalacao_;
  MsxmlStandIn msxml_;
  Ref<IXMLDOMDocument> documento_;
};

TEST_F(DomXml, WalksElementsAndCommentsButNoWhitespaceAndReadsAttributes) {
  VARIANT_BOOL sucesso = VARIANT_FALSE;
  ASSERT_EQ(Carrega("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                    "<mapa>\n  <Tela.exe helpFile=\"t.chm\"/>\n  <!-- antes -->\n"
                    "  <form formName=\"Cad\xe9.exe\">texto</form>\n</mapa>\n",
                    &sucesso),
            S_OK);
  EXPECT_EQ(sucesso, VARIANT_TRUE);
  Ref<IXMLDOMElement> raiz;
  ASSERT_EQ(documento_->get_documentElement(&raiz.p), S_OK);
  EXPECT_EQ(Nome(raiz.p), "mapa");
  EXPECT_EQ(Valor(raiz.p), "(null)");

  Ref<IXMLDOMNode> tela, comentario, form, texto, fim;
  ASSERT_EQ(raiz->get_firstChild(&tela.p), S_OK);
  EXPECT_EQ(Nome(tela.p), "Tela.exe");
  ASSERT_EQ(tela->get_nextSibling(&comentario.p), S_OK);
  EXPECT_EQ(Nome(comentario.p), "#comment");
  EXPECT_EQ(Valor(comentario.p), " antes ");
  Ref<IXMLDOMElement> elemento;
  // The failed query must leave elemento null, as the same variable receives the form element
  // further down.
  EXPECT_EQ(comentario->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&elemento.p)), E_NOINTERFACE);
  Ref<IXMLDOMNamedNodeMap> semAtributos;
  EXPECT_EQ(comentario->get_attributes(&semAtributos.p), S_FALSE);
  EXPECT_EQ(semAtributos.p, nullptr);
  ASSERT_EQ(comentario->get_nextSibling(&form.p), S_OK);
  ASSERT_EQ(form->get_firstChild(&texto.p), S_OK);
  EXPECT_EQ(Nome(texto.p), "#text");
  EXPECT_EQ(Valor(texto.p), "texto");
  EXPECT_EQ(form->get_nextSibling(&fim.p), S_FALSE);
  EXPECT_EQ(fim.p, nullptr);

  ASSERT_EQ(form->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&elemento.p)), S_OK);
  Ref<IXMLDOMNamedNodeMap> atributos;
  ASSERT_EQ(elemento->get_attributes(&atributos.p), S_OK);
  Ref<IXMLDOMNode> nomeForm, ausente, maiusculas;
  ASSERT_EQ(atributos->getNamedItem(Bstr("formName").b, &nomeForm.p), S_OK);
  EXPECT_EQ(Valor(nomeForm.p), "Cad\xc3\xa9.exe");  // read as Latin-1, as declared
  // Attribute names are case-sensitive, unlike the file name. A missing one answers S_FALSE, which
  // is a success code, so a caller must compare the result and not just test for failure.
  EXPECT_EQ(atributos->getNamedItem(Bstr("FORMNAME").b, &maiusculas.p), S_FALSE);
  EXPECT_EQ(atributos->getNamedItem(Bstr("helpFile").b, &ausente.p), S_FALSE);
  EXPECT_EQ(ausente.p, nullptr);
  VARIANT valor;
  EXPECT_EQ(elemento->getAttribute(Bstr("idHelp").b, &valor), S_FALSE);
  EXPECT_EQ(valor.vt, VT_NULL);

  // Nodes keep their tree: a later load of the document leaves them readable.
  ASSERT_EQ(Carrega("<outro/>", &sucesso), S_OK);
  // The references held here must keep the old nodes alive after the document has moved on to
  // another tree.
  EXPECT_EQ(Nome(tela.p), "Tela.exe");
  EXPECT_EQ(Valor(nomeForm.p), "Cad\xc3\xa9.exe");
}

TEST_F(DomXml, AMalformedOrMissingFileDoesNotLoadAndLeavesTheDocumentEmpty) {
  // Covers a wrong closing tag, a missing one, empty input, an unquoted attribute, two roots, text
  // before the root and an unfinished comment.
  const char* malformados[] = {
      "<mapa><form></mapa>", "<mapa>", "", "<mapa a=1/>", "<a/><b/>", "texto<mapa/>",
      "<mapa><!-- sem fim </mapa>",
  };
  for (const char* conteudo : malformados) {
    SCOPED_TRACE(conteudo);
    VARIANT_BOOL sucesso = VARIANT_TRUE;
    // A good load comes first in each round, so the missing root below shows that the failed load
    // discarded a tree that was there.
    ASSERT_EQ(Carrega("<valido/>", &sucesso), S_OK);
    EXPECT_EQ(Carrega(conteudo, &sucesso), S_FALSE);
    EXPECT_EQ(sucesso, VARIANT_FALSE);
    Ref<IXMLDOMElement> raiz;
    EXPECT_EQ(documento_->get_documentElement(&raiz.p), S_FALSE);
    EXPECT_EQ(raiz.p, nullptr);
  }
  // Starts as true so that the check proves the load wrote false.
  VARIANT_BOOL sucesso = VARIANT_TRUE;
  EXPECT_EQ(CarregaCaminho(instalacao_.dir().windows_path() + "nada.xml", &sucesso), S_FALSE);
  EXPECT_EQ(sucesso, VARIANT_FALSE);
}

}  // namespace
