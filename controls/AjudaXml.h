// The help map read through the platform's XML document (CLSID_DOMDocument30): loading it and
// finding a form and a control in it. Each returns S_OK with a referenced result that the caller
// releases, or an error with a null result; the attribute readers never fail.
#pragma once

#include <cstdint>

#include "platform/mfc/CString.h"
#include "platform/msxml/msxml.h"

// Creates a document and loads `caminho`; the creation's or load's HRESULT, or E_FAIL when the
// file did not load (missing or not well-formed).
HRESULT CarregaMapaAjuda(const char* caminho, IXMLDOMDocument** documento);

// The child of the document element whose name is `nome` (case counts), or the child element
// "form" whose attribute "formName" is `nome` without regard to case; the first one wins. E_FAIL
// when none is.
HRESULT ProcuraFormulario(IXMLDOMDocument* documento, const char* nome, IXMLDOMElement** formulario);

// The first child of the form whose "idHelp" is `id`. A child that is not an element (a comment)
// ends the search: E_FAIL, as when the children run out.
HRESULT ProcuraControle(IXMLDOMElement* formulario, uint32_t id, IXMLDOMElement** controle);

// The attribute as text; empty when it is missing.
CString LeAtributoTexto(IXMLDOMElement* elemento, const char* nome);
// The attribute as an unsigned 32-bit number; 0 when it is missing or not a number.
uint32_t LeAtributoNumero(IXMLDOMElement* elemento, const char* nome);
