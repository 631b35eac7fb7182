// The XML document class (CLSID_DOMDocument30) as the platform offers it to its programs: served
// by a StandInServer under the module name "msxml3", so that a client creates it through the COM
// layer with the class context its callers pass (23 included), which a local server must satisfy too. A program or a test that
// lets the system read XML creates the stand-in after the registry that QV_REGISTRY names,
// registers it and destroys it before the registry goes (as every StandInServer).
#pragma once

#include "platform/com/standin.h"
#include "platform/msxml/msxml.h"

// A new, empty document answering `riid`.
HRESULT CreateDomDocument(REFIID riid, void** object);

class MsxmlStandIn {
 public:
  MsxmlStandIn();
  // The registry's error as an HRESULT, or S_OK.
  HRESULT Register() { return server_.Register(); }

 private:
  StandInServer server_{"msxml3"};
};
