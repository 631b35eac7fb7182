// The framework's growable array of strings (see CArray.h).
#pragma once

#include "platform/mfc/CArray.h"
#include "platform/mfc/CString.h"

class CStringArray : public CArray<CString> {};
