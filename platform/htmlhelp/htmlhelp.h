// HTML Help as the platform offers it: a library of ours ("AjudaHtml.dll", libAjudaHtml.so) that
// the installation registers as the location of the HTML Help control class; a program loads the
// library found there and takes its entry HtmlHelpA by name (HtmlHelpAProc). No help viewer
// opens: each call is recorded, one line in "htmlhelp.txt" beside the registry file (caller window,
// help file, command, topic, tab-separated, UTF-8), which HtmlHelpCalls() reads back for tests. It
// answers with a hidden window of the window layer, the same one for every call while it lives.
#pragma once

#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/win32/window.h"

// {ADB880A6-D8FF-11CF-9377-00AA003B7A11}
constexpr CLSID CLSID_HHCtrl = {
    0xADB880A6, 0xD8FF, 0x11CF, {0x93, 0x77, 0x00, 0xAA, 0x00, 0x3B, 0x7A, 0x11}};

// The one command the system gives: `data` is the topic path inside the help file.
constexpr UINT HH_DISPLAY_TOPIC = 0;

using HtmlHelpAProc = HWND (*)(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);

// Writes (or, with `do_register` false, removes) HKEY_CLASSES_ROOT\CLSID\{CLSID_HHCtrl} with the
// library's path (as the system writes paths) as its InprocServer32 location.
HRESULT RegisterHtmlHelp(const std::string& library_path, bool do_register);

struct HtmlHelpCall {
  HWND caller;
  std::string file;
  UINT command;
  std::string topic;  // for HH_DISPLAY_TOPIC; else the data as a number
};

// The calls recorded beside the registry now in use, oldest first.
std::vector<HtmlHelpCall> HtmlHelpCalls();
