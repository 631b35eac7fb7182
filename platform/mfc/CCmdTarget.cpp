/*
 * Finds and runs the handlers of commands and notifications. OnCmdMsg derives the message and code
 * to look for, and FindMessageEntry walks the maps from the object's own class to the empty one
 * here. The entry found unpacks the parameters and calls the member.
 */
#include "platform/mfc/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY kEntries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP kMap = {nullptr, &kEntries[0]};
  return &kMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
      // The first match wins, so a derived class's entry hides its base's; a range 100 to 109
      // takes 105.
      if (entry->nMessage == message && entry->nCode == code && entry->nID <= id &&
          id <= entry->nLastID) {
        return entry;
      }
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  // A notification carries WM_NOTIFY in the high word: code -2 arrives as 0x004EFFFE and is looked
  // up as 0xFFFE, the form ON_NOTIFY stores.
  if (HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY) {
    const AFX_MSGMAP_ENTRY* entry =
        FindMessageEntry(WM_NOTIFY, LOWORD(static_cast<UINT>(nCode)), nID);
    if (!entry) return FALSE;
    auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
    *notify->pResult = entry->pfn(this, WM_NOTIFY, nID, reinterpret_cast<LPARAM>(notify->pNMHDR));
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
  if (!entry) return FALSE;
  // A caller that only asks whether a handler exists (the idle update) gets no call.
  if (pHandlerInfo) return TRUE;
  entry->pfn(this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nCode)),
             reinterpret_cast<LPARAM>(pExtra));
  // The handler's own result is dropped.
  return TRUE;
}
