// The document model over pugixml: a COM node is a pugixml handle plus a share of the tree it
// belongs to, so that nodes outlive their document's later loads and its release.
#include <atomic>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "platform/msxml/standin.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path.h"

namespace {

using Arvore = std::shared_ptr<pugi::xml_document>;

// Reference counting for the objects below, which may answer several interfaces.
template <class... Interfaces>
class ObjetoContado : public Interfaces... {
 public:
  ULONG AddRef() override { return ++referencias_; }
  // The new count is kept in a local because the object may be gone after delete, so the member
  // can't be read again for the return value.
  ULONG Release() override {
    const ULONG restantes = --referencias_;
    if (restantes == 0) delete this;
    return restantes;
  }

 protected:
  // Protected, so the objects end through Release, and virtual, because Release deletes through
  // this base and the derived part with its share of the tree must be destroyed too.
  virtual ~ObjetoContado() = default;

 private:
  // Starts at 1: whoever calls new already owns a reference, which is why fresh objects are handed
  // to callers without an AddRef.
  std::atomic<ULONG> referencias_{1};
};

template <class Interface, const IID& kIid>
class ObjetoDeUmaInterface : public ObjetoContado<Interface> {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, kIid)) return E_NOINTERFACE;
    this->AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
};

// The caller owns the returned string. An empty text still yields a non-null BSTR of length 0, so
// null here means only that the allocation failed.
HRESULT Texto(const std::string& utf8, BSTR* resultado) {
  if (!resultado) return E_POINTER;
  const std::u16string texto = WideFromUtf8(utf8);
  *resultado = SysAllocStringLen(texto.data(), static_cast<UINT>(texto.size()));
  return *resultado ? S_OK : E_OUTOFMEMORY;
}

HRESULT ValorTexto(const std::string& utf8, VARIANT* valor) {
  if (!valor) return E_POINTER;
  VariantInit(valor);
  // The type is set before the text: if the allocation fails, the variant holds a null BSTR, which
  // VariantClear accepts.
  valor->vt = VT_BSTR;
  return Texto(utf8, &valor->bstrVal);
}

HRESULT ValorNulo(VARIANT* valor) {
  if (!valor) return E_POINTER;
  VariantInit(valor);
  valor->vt = VT_NULL;
  return S_OK;
}

// Answers "there is none" with a null pointer and S_FALSE. S_FALSE passes SUCCEEDED, so a caller
// has to test the pointer or compare with S_OK before using the result.
template <class Interface>
HRESULT Nenhum(Interface** resultado) {
  if (!resultado) return E_POINTER;
  *resultado = nullptr;
  return S_FALSE;
}

// pugixml, reading a fragment so that text beside the document element stays visible, takes
// several elements or text at the top; XML does not.
bool UmaRaiz(const pugi::xml_document& documento) {
  int elementos = 0;
  for (const pugi::xml_node filho : documento.children()) {
    if (filho.type() == pugi::node_element) ++elementos;
    // Text at the top rejects the document at once, while comments are neither counted nor
    // refused. A comment followed by one element counts 1 and passes; two elements count 2 and an
    // empty file 0, and both fail.
    if (filho.type() == pugi::node_pcdata || filho.type() == pugi::node_cdata) return false;
  }
  return elementos == 1;
}

// A null BSTR reads as the empty string. The view is built from the bare pointer, so the text ends
// at its first zero character, whatever length the BSTR carries.
std::string Utf8(BSTR texto) { return Utf8FromWide(std::u16string_view(texto ? texto : u"")); }

class AtributoXml final : public ObjetoDeUmaInterface<IXMLDOMNode, IID_IXMLDOMNode> {
 public:
  AtributoXml(Arvore arvore, pugi::xml_attribute atributo) : arvore_(std::move(arvore)), atributo_(atributo) {}

  HRESULT get_nodeName(BSTR* name) override { return Texto(atributo_.name(), name); }
  HRESULT get_nodeValue(VARIANT* value) override { return ValorTexto(atributo_.value(), value); }
  HRESULT get_nodeType(DOMNodeType* type) override {
    if (!type) return E_POINTER;
    *type = NODE_ATTRIBUTE;
    return S_OK;
  }
  HRESULT get_firstChild(IXMLDOMNode** child) override { return Nenhum(child); }
  HRESULT get_nextSibling(IXMLDOMNode** sibling) override { return Nenhum(sibling); }
  HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override { return Nenhum(attributes); }

 private:
  // Keeps the tree's memory alive for as long as this object exists; the pugixml handle beside it
  // owns nothing.
  const Arvore arvore_;
  const pugi::xml_attribute atributo_;
};

class AtributosXml final : public ObjetoDeUmaInterface<IXMLDOMNamedNodeMap, IID_IXMLDOMNamedNodeMap> {
 public:
  AtributosXml(Arvore arvore, pugi::xml_node elemento) : arvore_(std::move(arvore)), elemento_(elemento) {}

  HRESULT getNamedItem(BSTR name, IXMLDOMNode** item) override {
    const pugi::xml_attribute atributo = elemento_.attribute(Utf8(name).c_str());
    // Nenhum does its own null check, so a missing name is dealt with before item is tested.
    if (!atributo) return Nenhum(item);
    if (!item) return E_POINTER;
    *item = new AtributoXml(arvore_, atributo);
    return S_OK;
  }

 private:
  const Arvore arvore_;
  const pugi::xml_node elemento_;
};

// Any node of the tree, the document included; it answers IXMLDOMElement only for an element
// and IXMLDOMDocument only for the document that was created.
class NoXml final : public ObjetoContado<IXMLDOMElement, IXMLDOMDocument> {
 public:
  NoXml(Arvore arvore, pugi::xml_node no, bool documento)
      : arvore_(std::move(arvore)), no_(no), documento_(documento) {}

  // The object has two interface bases at different addresses, so each answer is cast to the base
  // asked for before it goes through void**. IUnknown goes through the IXMLDOMElement base every
  // time, which keeps the object's COM identity one single pointer.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IXMLDOMNode) ||
        (IsEqualIID(riid, IID_IXMLDOMElement) && no_.type() == pugi::node_element))
      *object = static_cast<IXMLDOMElement*>(this);
    else if (IsEqualIID(riid, IID_IXMLDOMDocument) && documento_)
      *object = static_cast<IXMLDOMDocument*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  HRESULT get_nodeName(BSTR* name) override { return Texto(Nome(), name); }
  HRESULT get_nodeValue(VARIANT* value) override {
    const pugi::xml_node_type tipo = no_.type();
    if (tipo == pugi::node_element || tipo == pugi::node_document) return ValorNulo(value);
    return ValorTexto(no_.value(), value);
  }
  HRESULT get_nodeType(DOMNodeType* type) override {
    if (!type) return E_POINTER;
    *type = Tipo();
    return S_OK;
  }
  HRESULT get_firstChild(IXMLDOMNode** child) override { return No(no_.first_child(), child); }
  HRESULT get_nextSibling(IXMLDOMNode** sibling) override { return No(no_.next_sibling(), sibling); }
  HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override {
    if (no_.type() != pugi::node_element) return Nenhum(attributes);
    if (!attributes) return E_POINTER;
    *attributes = new AtributosXml(arvore_, no_);
    return S_OK;
  }

  HRESULT get_tagName(BSTR* name) override { return Texto(no_.name(), name); }
  HRESULT getAttribute(BSTR name, VARIANT* value) override {
    const pugi::xml_attribute atributo = no_.attribute(Utf8(name).c_str());
    // A missing attribute gives VT_NULL and S_FALSE, unlike one that is present but empty, which
    // gives an empty string and S_OK. ValorNulo fails only for a null value, hence E_POINTER.
    if (!atributo) return ValorNulo(value) == S_OK ? S_FALSE : E_POINTER;
    return ValorTexto(atributo.value(), value);
  }

  HRESULT get_documentElement(IXMLDOMElement** element) override {
    const pugi::xml_node raiz = arvore_->document_element();
    if (!raiz) return Nenhum(element);
    if (!element) return E_POINTER;
    *element = new NoXml(arvore_, raiz, false);
    return S_OK;
  }
  HRESULT load(VARIANT source, VARIANT_BOOL* successful) override {
    if (!successful) return E_POINTER;
    *successful = VARIANT_FALSE;
    // Refused before the tree is touched, so a source of another type leaves the loaded document
    // as it was.
    if (source.vt != VT_BSTR) return E_INVALIDARG;
    // A new tree instead of a load into the old one: nodes handed out earlier share the old tree
    // and would lose their memory. no_ must move along with it, as it would otherwise point into a
    // tree that may just have been freed. From here on a failed load leaves the document empty.
    arvore_ = std::make_shared<pugi::xml_document>();
    no_ = arvore_->root();
    const ResolvedPath caminho = ResolvePath(AnsiFromWide(std::u16string_view(source.bstrVal ? source.bstrVal : u"")));
    if (caminho.error != ERROR_SUCCESS) return S_FALSE;
    if (!arvore_->load_file(caminho.path.c_str(), pugi::parse_default | pugi::parse_comments | pugi::parse_fragment) ||
        !UmaRaiz(*arvore_)) {
      // Drops what was parsed before the error, or a tree with a wrong top level, so no partial
      // content can be walked. The failure is reported as S_FALSE with successful at
      // VARIANT_FALSE, not as an error code.
      arvore_->reset();
      return S_FALSE;
    }
    *successful = VARIANT_TRUE;
    return S_OK;
  }

 private:
  std::string Nome() const {
    switch (no_.type()) {
      case pugi::node_document: return "#document";
      case pugi::node_pcdata: return "#text";
      case pugi::node_cdata: return "#cdata-section";
      case pugi::node_comment: return "#comment";
      default: return no_.name();
    }
  }
  DOMNodeType Tipo() const {
    switch (no_.type()) {
      case pugi::node_document: return NODE_DOCUMENT;
      case pugi::node_element: return NODE_ELEMENT;
      case pugi::node_pcdata: return NODE_TEXT;
      case pugi::node_cdata: return NODE_CDATA_SECTION;
      case pugi::node_comment: return NODE_COMMENT;
      case pugi::node_pi: return NODE_PROCESSING_INSTRUCTION;
      default: return NODE_INVALID;
    }
  }
  // Wraps the node in a new object on each call, so reaching the same node twice gives two
  // different pointers; they can't be compared to tell whether nodes are the same. The false flag
  // keeps these objects from answering IXMLDOMDocument.
  HRESULT No(pugi::xml_node no, IXMLDOMNode** resultado) {
    if (!no) return Nenhum(resultado);
    if (!resultado) return E_POINTER;
    *resultado = static_cast<IXMLDOMElement*>(new NoXml(arvore_, no, false));
    return S_OK;
  }

  // Not const, unlike in the attribute classes, because load replaces the tree.
  Arvore arvore_;
  pugi::xml_node no_;
  const bool documento_;
};

}  // namespace

HRESULT CreateDomDocument(REFIID riid, void** object) {
  auto arvore = std::make_shared<pugi::xml_document>();
  auto* documento = new NoXml(arvore, arvore->root(), true);
  const HRESULT hr = documento->QueryInterface(riid, object);
  // Gives up the creator's reference. After a successful query the count goes from 2 to 1, the
  // caller's; after a refused interface it goes from 1 to 0 and the object is deleted here.
  documento->Release();
  return hr;
}
