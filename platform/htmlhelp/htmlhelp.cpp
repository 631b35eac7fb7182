/*
 * Puts the help control's class into the registry through a script, and parses the log of help
 * calls kept beside the registry file.
 */
#include "platform/htmlhelp/htmlhelp.h"

#include <fstream>
#include <sstream>

#include "platform/com/registrar.h"
#include "platform/win32/registry.h"

HRESULT RegisterHtmlHelp(const std::string& library_path, bool do_register) {
  std::string quoted;
  // The path lands inside a quoted script string, where a quote must be doubled: d'or becomes
  // d''or.
  for (char c : library_path) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  const char* script =
      "HKCR { NoRemove CLSID { ForceRemove '%CLSID%' = s 'HHCtrl Object' {"
      " InprocServer32 = s '%MODULE%' } } }";
  return UpdateRegistryFromScript(script, {{"CLSID", GuidToText(CLSID_HHCtrl)}, {"MODULE", quoted}},
                                  do_register);
}

std::vector<HtmlHelpCall> HtmlHelpCalls() {
  std::vector<HtmlHelpCall> calls;
  std::ifstream file(PathBesideRegistry("htmlhelp.txt"));
  std::string line;
  // A log that cannot be opened gives no lines, hence an empty list.
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string caller, help_file, command, topic;
    std::getline(fields, caller, '\t');
    std::getline(fields, help_file, '\t');
    std::getline(fields, command, '\t');
    // Reads to the line's end, so a tab within the topic survives.
    std::getline(fields, topic);
    // The window was logged in hexadecimal: 1f reads back as 31.
    calls.push_back({reinterpret_cast<HWND>(std::stoul(caller, nullptr, 16)), help_file,
                     static_cast<UINT>(std::stoul(command)), topic});
  }
  return calls;
}
