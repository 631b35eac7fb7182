/*
 * Carries out file operations as Win32 calls on one handle and turns their failures into
 * CFileException values. Most methods throw; Open reports through pError and its result instead.
 * m_hFile equals hFileNull while no file is open, and m_bCloseOnDelete says whether the destructor
 * closes the handle. Reads, writes and seeks share the handle's file position, so their order
 * matters.
 */
#include "platform/mfc/CFile.h"

#include <utility>

#include "platform/win32/file.h"

// Reduces many system codes to a few causes: ERROR_FILE_EXISTS and ERROR_DIR_NOT_EMPTY both become
// accessDenied, and an unlisted code becomes genericException. The throwing helpers pass the
// system code along too, for callers that need the difference.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (static_cast<DWORD>(lOsError)) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_NO_MORE_FILES:
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return diskFull;
    default: return genericException;
  }
}

void CFileException::Throw(int cause, LONG lOsError, const char* lpszFileName) {
  throw CFileException(cause, lOsError, lpszFileName);
}

void CFileException::ThrowOsError(LONG lOsError, const char* lpszFileName) {
  throw CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// Takes over the handle: the destructor will close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(TRUE) {}

// Delegating to CFile() sets the null handle that Open requires. It also means the destructor runs
// when the body throws; it finds hFileNull and closes nothing.
CFile::CFile(const char* lpszFileName, UINT nOpenFlags) : CFile() {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) throw error;
}

CFile::~CFile() {
  // A failed close goes unnoticed here, since a destructor must not throw; call Close to learn of
  // it.
  if (m_hFile != hFileNull && m_bCloseOnDelete) CloseHandle(m_hFile);
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER position;
  // Moving by 0 from the current position reports the position without changing it.
  if (!SetFilePointerEx(m_hFile, LARGE_INTEGER{.QuadPart = 0}, &position, FILE_CURRENT)) ThrowLastError();
  return static_cast<ULONGLONG>(position.QuadPart);
}

// In "C:\a\b.txt" the last backslash is at 4, so the name starts at 5. Without a backslash
// ReverseFind gives -1, and the + 1 makes that 0, the whole text.
CString CFile::GetFileName() const { return m_strFileName.Mid(m_strFileName.ReverseFind('\\') + 1); }

CString CFile::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  // Only the last extension goes: "a.tar.gz" gives "a.tar".
  return dot < 0 ? name : name.Left(dot);
}

CString CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(const char* lpszNewName) { m_strFileName = lpszNewName; }

namespace {

// The CreateFileA arguments that the framework's open flags stand for; false for flags that
// name no access or no share mode.
bool TranslateOpenFlags(UINT flags, DWORD* access, DWORD* share, DWORD* disposition) {
  // The access is one number in the low two bits and the sharing one in the bits of 0x70, so each
  // is masked out and compared whole, not tested bit by bit.
  switch (flags & 0x3) {
    case CFile::modeRead: *access = GENERIC_READ; break;
    case CFile::modeWrite: *access = GENERIC_WRITE; break;
    case CFile::modeReadWrite: *access = GENERIC_READ | GENERIC_WRITE; break;
    default: return false;
  }
  switch (flags & 0x70) {
    case CFile::shareCompat:
    case CFile::shareExclusive: *share = 0; break;
    // The framework's flags name what others are denied, the Win32 flags what they are allowed, so
    // denying writers becomes sharing for reading.
    case CFile::shareDenyWrite: *share = FILE_SHARE_READ; break;
    case CFile::shareDenyRead: *share = FILE_SHARE_WRITE; break;
    case CFile::shareDenyNone: *share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: return false;
  }
  // modeNoTruncate counts only together with modeCreate: both open an existing file with its
  // contents or create a new one, while modeCreate alone empties an existing file. Without
  // modeCreate the file must exist.
  if (!(flags & CFile::modeCreate)) *disposition = OPEN_EXISTING;
  else *disposition = (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  return true;
}

}  // namespace

BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // Each failure leaves through here; with a null pError the caller learns only FALSE.
  const auto fail = [&](DWORD os_error) {
    if (pError) *pError = CFileException(CFileException::OsErrorToException(os_error), os_error, lpszFileName);
    return FALSE;
  };
  // An object that already holds a file keeps it, and its name, unchanged.
  if (m_hFile != hFileNull) return fail(ERROR_INVALID_FUNCTION);
  DWORD access, share, disposition;
  if (!TranslateOpenFlags(nOpenFlags, &access, &share, &disposition)) return fail(ERROR_INVALID_PARAMETER);
  m_strFileName = lpszFileName;
  HANDLE file = CreateFileA(lpszFileName, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(GetLastError());
  m_hFile = file;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

// The caller owns the new object, which closes its own copy of the handle when destroyed.
CFile* CFile::Duplicate() const {
  HANDLE copy = DuplicateFileHandle(m_hFile);
  if (copy == INVALID_HANDLE_VALUE) ThrowLastError();
  CFile* file = new CFile(copy);
  file->m_strFileName = m_strFileName;
  return file;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  LARGE_INTEGER position;
  if (!SetFilePointerEx(m_hFile, LARGE_INTEGER{.QuadPart = lOff}, &position, nFrom)) ThrowLastError();
  return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  // SetEndOfFile cuts or extends the file at the current position, so the seek must come first.
  // The position stays at the new end: after SetLength(10) it is 10.
  Seek(static_cast<LONGLONG>(dwNewLen), begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
  return static_cast<ULONGLONG>(size.QuadPart);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  DWORD read = 0;
  // A count of 0 skips the call, so the buffer is not touched. Reaching the end of the file is no
  // error: the result is then smaller than nCount, or 0.
  if (nCount != 0 && !ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) ThrowLastError();
  return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  DWORD written = 0;
  if (nCount != 0 && !WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowLastError();
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  // LockFile takes each 64-bit value as two halves, low half first: position 0x100000002 is passed
  // as 2 and 1.
  if (!LockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                static_cast<DWORD>(dwCount >> 32)))
    ThrowLastError();
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  if (!UnlockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                  static_cast<DWORD>(dwCount >> 32)))
    ThrowLastError();
}

// Unlike Close, ignores a failure of CloseHandle and does not throw for it.
void CFile::Abort() {
  if (m_hFile == hFileNull) return;
  CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_strFileName.Empty();
}

void CFile::Flush() {
  if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  // The object lets go of the handle before anything that may throw, so that nothing closes it
  // twice.
  const HANDLE handle = std::exchange(m_hFile, hFileNull);
  m_bCloseOnDelete = FALSE;
  // Kept in a local because the member is emptied before the close, while the exception still
  // needs the name. ThrowLastError would report the emptied member.
  const CString name = std::move(m_strFileName);
  m_strFileName.Empty();
  if (!CloseHandle(handle)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), name);
}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName) {
  // The exception carries the old name, even when the new one caused the failure.
  if (!MoveFileA(lpszOldName, lpszNewName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(const char* lpszFileName) {
  if (!DeleteFileA(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

// Call it straight after the failed call, because another system call in between may replace the
// error code.
void CFile::ThrowLastError() const {
  CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}
