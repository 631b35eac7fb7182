// The XML document object model of the platform (version 3 of its XML services), as the system
// reads its XML files: a document created by its class identifier through the COM layer, loaded
// from a file, walked from the document element through first children and next siblings, with
// node names, node values and attributes.
//
// Kept: a file that is not well-formed does not load (load reports false and the document is left
// empty); text between elements that is only whitespace is no node, comments are nodes
// ("#comment"), texts are "#text"; node values are texts (VT_BSTR) for texts, comments and
// attributes and null (VT_NULL) for elements and the document; a missing child, sibling or
// attribute answers S_FALSE with a null result. Names compare with case, as XML's do.
// Not kept: automation (the interfaces declare only the methods the system calls, in the
// slot order their callers were compiled against, without the dispatch slots), editing, saving, XPath, asynchronous loading,
// validation, namespaces. A document and its nodes are used from one thread at a time; a node keeps
// the tree it came from alive, also across a later load of its document.
#pragma once

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// {F6D90F11-9C73-11D3-B32E-00C04F990BB4}: the document class of version 3.
constexpr CLSID CLSID_DOMDocument30 = {
    0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
// {2933BF80-7B36-11D2-B20E-00C04F983E60}
constexpr IID IID_IXMLDOMNode = {
    0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF81-7B36-11D2-B20E-00C04F983E60}
constexpr IID IID_IXMLDOMDocument = {
    0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF83-7B36-11D2-B20E-00C04F983E60}
constexpr IID IID_IXMLDOMNamedNodeMap = {
    0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF86-7B36-11D2-B20E-00C04F983E60}
constexpr IID IID_IXMLDOMElement = {
    0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
};

struct IXMLDOMNamedNodeMap;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct IXMLDOMNode : IUnknown {
  virtual HRESULT get_nodeName(BSTR* name) = 0;
  virtual HRESULT get_nodeValue(VARIANT* value) = 0;
  virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
  virtual HRESULT get_firstChild(IXMLDOMNode** child) = 0;
  virtual HRESULT get_nextSibling(IXMLDOMNode** sibling) = 0;
  // The attributes of an element; S_FALSE and null for other nodes.
  virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
};

struct IXMLDOMNamedNodeMap : IUnknown {
  // The attribute node of that name; S_FALSE and null when there is none.
  virtual HRESULT getNamedItem(BSTR name, IXMLDOMNode** item) = 0;
};

struct IXMLDOMElement : IXMLDOMNode {
  virtual HRESULT get_tagName(BSTR* name) = 0;
  // The attribute's text; S_FALSE and VT_NULL when there is none.
  virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;
};

struct IXMLDOMDocument : IXMLDOMNode {
  // S_FALSE and null while nothing is loaded.
  virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;
  // `source` is a VT_BSTR path as the system writes it. S_OK and VARIANT_TRUE when the file was
  // read and is well-formed; S_FALSE and VARIANT_FALSE otherwise, with the document left empty.
  virtual HRESULT load(VARIANT source, VARIANT_BOOL* successful) = 0;
};
#pragma GCC diagnostic pop
