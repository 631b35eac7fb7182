/*
 * Ties the document's class identifier to the function that creates it.
 */
#include "platform/msxml/standin.h"

MsxmlStandIn::MsxmlStandIn() { server_.AddClass(CLSID_DOMDocument30, &CreateDomDocument); }
