/*
 * Drives a registry kept in one text file through the Win32 registry calls, and compares what they
 * return with what the file then holds. The fixture gives a test its own file and thin wrappers
 * that make keys and set or query values; tests about damage, dates or locks act on the file or
 * its lock file directly. Forked children inherit the open keys and the parent's view of the file,
 * then write while the parent reads or waits. The path comes from the environment, so redirecting
 * it affects the whole process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/registry.h"
#include "platform/win32/registry_text.h"
#include "tests/platform/win32/TemporaryRegistry.h"

namespace {

constexpr const char* kInstallation = "SOFTWARE\\QV Rivovoda";

// A string value's bytes as a query gives them: the text and its terminating zero.
std::string Z(const char* text) { return std::string(text) + '\0'; }

// Googletest builds a new fixture for each test, so keys and values made by one test are not there
// in the next.
class RegistryTest : public ::testing::Test {
 protected:
  // Opens the key when it exists already and makes missing parents on the way. A failure is
  // reported without ending the test, and the caller then gets whatever the call left in `key`,
  // which starts as null. The caller closes the handle.
  HKEY Create(HKEY root, const char* sub_key, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, sub_key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, disposition),
              ERROR_SUCCESS)
        << sub_key;
    return key;
  }

  // Passes size() + 1 so that the terminating zero, which c_str() guarantees, is stored as part of
  // the value: "\pp\" goes in as 5 bytes. The error is returned unchecked because several tests
  // expect a refusal.
  static LONG SetString(HKEY key, const char* name, const std::string& text, DWORD type = REG_SZ) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  }

  // Hands over the number's four bytes as they lie in memory; DwordBytes builds the same form for
  // comparison.
  static LONG SetDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value);
  }

  // The value's type and bytes, or the error of the query.
  struct Read {
    LONG error;
    DWORD type;
    std::string bytes;
  };
  // Reads into a fixed 256 bytes, so a longer value would come back as an error with empty bytes.
  // A null name asks for the key's default value.
  static Read Query(HKEY key, const char* name) {
    Read read{0, REG_NONE, std::string(256, '\0')};
    // In and out: the room in the buffer before the call, the value's length after it.
    auto size = static_cast<DWORD>(read.bytes.size());
    read.error = RegQueryValueExA(key, name, nullptr, &read.type,
                                  reinterpret_cast<BYTE*>(read.bytes.data()), &size);
    // Cuts the buffer to the value's real length, since the comparisons are of whole strings;
    // after an error no leftover zeros pass for data.
    read.bytes.resize(read.error == ERROR_SUCCESS ? size : 0);
    return read;
  }

  // What shows that the file was written again: every write renames a new file into place.
  std::string FileVersion() const {
    // Looks at the path anew on each call, so after a rename it describes the new file and not the
    // one seen before.
    struct stat status {};
    EXPECT_EQ(stat(registry_.path().c_str(), &status), 0);
    // Inode and nanosecond time together: a save within the same clock tick can still differ by
    // inode, and a reused inode by time.
    return std::to_string(status.st_ino) + "@" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec);
  }

  // While it lives the registry functions work on its file, as the RegistryFilePath test at the
  // end checks.
  TemporaryRegistry registry_;
};

TEST_F(RegistryTest, FourValueTypesRoundTripThroughTheFile) {
  // The string cases carry their terminating zero in `bytes`, and the binary ones are built with
  // an explicit length, as a zero inside the literal would otherwise end them early. The empty
  // name stands for the default value, and "Vazio" shows that a value of no bytes is still a
  // value.
  struct Case {
    const char* name;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {"Mensagens", REG_SZ, Z("\\srv\\qv\\Mensagens\\")},
      {"Titulo", REG_SZ, Z("Produ\xE7\xE3o \"PP\"\n2")},
      {"", REG_SZ, Z("padr\xE3o")},
      {"Caminho", REG_EXPAND_SZ, Z("%HOME%\\qv")},
      {"Versao", REG_DWORD, std::string("\x2a\0\0\0", 4)},
      {"Chave", REG_BINARY, std::string("\x00\x01\xff", 3)},
      {"Vazio", REG_BINARY, std::string()},
  };
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  for (const Case& c : cases)
    ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                             static_cast<DWORD>(c.bytes.size())),
              ERROR_SUCCESS);
  RegCloseKey(key);

  // The exact text pins the format: the parent key gets a heading of its own, values stay in
  // creation order, and backslash, quote and line feed are escaped while bytes such as E7 pass
  // unchanged. The expandable string is written as quoted text after hex(2):, and the bytes 2a 00
  // 00 00 become dword:0000002a, most significant digit first.
  EXPECT_EQ(registry_.Text(),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QV Rivovoda]\n"
            "\"Mensagens\"=\"\\\\srv\\\\qv\\\\Mensagens\\\\\"\n"
            "\"Titulo\"=\"Produ\xE7\xE3o \\\"PP\\\"\\n2\"\n"
            "@=\"padr\xE3o\"\n"
            "\"Caminho\"=hex(2):\"%HOME%\\\\qv\"\n"
            "\"Versao\"=dword:0000002a\n"
            "\"Chave\"=hex:00,01,ff\n"
            "\"Vazio\"=hex:\n"
            "\n");

  // Another file with the same text is parsed afresh: the values come back from the text alone.
  TemporaryRegistry copy;
  // Must come before the open below, which then finds a file that this process did not write
  // through the registry calls.
  copy.dir().Write("registry.reg", registry_.Text());
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallation, 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const Case& c : cases) {
    const Read read = Query(key, c.name);
    EXPECT_EQ(read.error, ERROR_SUCCESS) << c.name;
    EXPECT_EQ(read.type, c.type) << c.name;
    EXPECT_EQ(read.bytes, c.bytes) << c.name;
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, ReadsAHandWrittenExport) {
  // Differs from what the layer writes itself in several ways: the older header, CRLF line ends, a
  // comment, a key whose parents have no heading, a number of one digit, hex digits in both cases
  // and a repeated name.
  registry_.dir().Write("registry.reg",
                        "REGEDIT4\r\n"
                        "; written by the installation\r\n"
                        "\r\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QV Rivovoda\\Empresas\\001]\r\n"
                        "\"PP\"=\"\\\\srv\\\\qv\\\\001\\\\PP\\\\\"\r\n"
                        "\"Codigo\"=dword:7\r\n"
                        "\"PP\"=\"\\\\dados\\\\\"\r\n"
                        "[HKEY_CURRENT_USER]\r\n"
                        "@=hex:AB,cd\r\n");
  HKEY key;
  ASSERT_EQ(
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV Rivovoda\\Empresas\\001", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "PP").bytes, Z("\\dados\\"));  // the last one wins
  EXPECT_EQ(Query(key, "Codigo").bytes, std::string("\x07\0\0\0", 4));
  RegCloseKey(key);
  // Predefined roots serve as handles without being opened.
  EXPECT_EQ(Query(HKEY_CURRENT_USER, nullptr).bytes, "\xAB\xCD");
  // A root that the file does not mention counts as an empty key: the value is missing, the handle
  // is not wrong.
  EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "x").error, ERROR_FILE_NOT_FOUND);
}

// Every file saved after 19/01/2038 carries such a time: reading its status must not fail.
TEST_F(RegistryTest, AFileDatedPast2038IsReadAndWritten) {
  // Past 2,147,483,647, the largest value of a signed 32-bit time.
  constexpr int64_t k2040 = 2'208'988'800;  // 01/01/2040 00:00 UTC
  registry_.dir().Write("registry.reg",
                        "REGEDIT4\r\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QV Rivovoda]\r\n"
                        "\"PP\"=\"\\\\srv\\\\PP\\\\\"\r\n");
  registry_.dir().SetTimes("registry.reg", k2040);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallation, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "PP").bytes, Z("\\srv\\PP\\"));
  // This save renames a new file into place, which carries the present date; that is why the date
  // is set a second time afterwards.
  ASSERT_EQ(SetDword(key, "Codigo", 7), ERROR_SUCCESS);
  // The saved file dated past 2038 too: the reader's look at it tells it apart and reads it again.
  registry_.dir().SetTimes("registry.reg", k2040);
  const Read read = Query(key, "Codigo");
  EXPECT_EQ(read.error, ERROR_SUCCESS);
  EXPECT_EQ(read.bytes, std::string("\x07\0\0\0", 4));
  RegCloseKey(key);
}

// Makes a key and a value in one spelling, reaches and overwrites them in others, then checks that
// there is still one value and that the first spelling survived in memory and in the file.
TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheCaseTheyWereCreatedWith) {
  HKEY created = Create(HKEY_LOCAL_MACHINE, "Software\\QV Rivovoda\\Empresas\\001");
  ASSERT_EQ(SetString(created, "PP", "\\srv\\PP\\"), ERROR_SUCCESS);
  HKEY opened;
  // The trailing backslash is accepted and adds no empty level, unlike a doubled one in the middle
  // of a path.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\qv rivovoda\\EMPRESAS\\001\\", 0,
                          KEY_ALL_ACCESS, &opened),
            ERROR_SUCCESS);
  EXPECT_EQ(Query(opened, "pp").bytes, Z("\\srv\\PP\\"));
  // Replaces the data of "PP" rather than adding a second value; the count below would be 2
  // otherwise.
  ASSERT_EQ(SetString(opened, "pP", "\\outro\\"), ERROR_SUCCESS);

  DWORD count = 0;
  EXPECT_EQ(RegQueryInfoKeyA(created, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 1u);
  char name[16];
  DWORD name_size = sizeof name;
  EXPECT_EQ(RegEnumValueA(created, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "PP");
  EXPECT_NE(registry_.Text().find("[HKEY_LOCAL_MACHINE\\Software\\QV Rivovoda\\Empresas\\001]"),
            std::string::npos);
  DWORD disposition = 0;
  // Differs from the existing key in case alone, so the disposition must say opened, not created.
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV RIVOVODA", &disposition));
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(created);
  RegCloseKey(opened);
}

TEST_F(RegistryTest, EnumeratesKeysByNameAndValuesByCreationWithTheirLongestSizes) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  // Made out of order on purpose. The expected order A, b, Orvel Empresarial also tells a
  // comparison without case from one by bytes, which would put "Orvel Empresarial" before "b".
  for (const char* sub_key : {"b", "Orvel Empresarial", "A"}) RegCloseKey(Create(key, sub_key));
  ASSERT_EQ(SetString(key, "Relatorios", "\\rel\\"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "N", 3), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Ajuda", "\\ajuda\\longa\\"), ERROR_SUCCESS);

  std::vector<std::string> subkeys;
  char name[64];
  DWORD name_size;
  for (DWORD i = 0;; ++i) {
    // Has to be set again on each turn: the call replaces the buffer's size with the name's
    // length, without its zero, and the next name could then seem not to fit.
    name_size = sizeof name;
    if (RegEnumKeyExA(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr) != 0) break;
    EXPECT_EQ(name_size, strlen(name));
    subkeys.push_back(name);
  }
  EXPECT_EQ(subkeys, (std::vector<std::string>{"A", "b", "Orvel Empresarial"}));
  name_size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(key, 3, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  // One byte short: room for the 17 characters but not for the zero, which the caller must count
  // in although the length returned leaves it out.
  name_size = 17;  // "Orvel Empresarial" needs 18 with its zero
  EXPECT_EQ(RegEnumKeyExA(key, 2, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);

  std::vector<std::string> values;
  DWORD type;
  BYTE data[64];
  DWORD data_size;
  for (DWORD i = 0;; ++i) {
    name_size = sizeof name;
    // Like the name's size, overwritten by each call with the length of the data found.
    data_size = sizeof data;
    if (RegEnumValueA(key, i, name, &name_size, nullptr, &type, data, &data_size) != 0) break;
    values.push_back(name + std::string(":") + std::to_string(type) + ":" +
                     std::to_string(data_size));
  }
  // Name, type and data size in creation order. "\rel\" is 5 characters and a zero, hence 6; the
  // number has 4 bytes; "\ajuda\longa\" is 13 and a zero, hence 14.
  EXPECT_EQ(values, (std::vector<std::string>{"Relatorios:1:6", "N:4:4", "Ajuda:1:14"}));
  name_size = sizeof name;
  // One less than the 14 bytes of "Ajuda"; the call fails but still reports the size needed.
  data_size = 13;
  EXPECT_EQ(RegEnumValueA(key, 2, name, &name_size, nullptr, &type, data, &data_size),
            ERROR_MORE_DATA);
  EXPECT_EQ(data_size, 14u);

  DWORD subkey_count, longest_subkey, value_count, longest_name, longest_data;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkey_count, &longest_subkey,
                             nullptr, &value_count, &longest_name, &longest_data, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkey_count, 3u);
  // Name lengths leave out the terminating zero (17 for "Orvel Empresarial", 10 for "Relatorios"),
  // while the longest data of 14 includes it. A caller adds one to the name lengths before
  // allocating, not to the data length.
  EXPECT_EQ(longest_subkey, 17u);
  EXPECT_EQ(value_count, 3u);
  EXPECT_EQ(longest_name, 10u);
  EXPECT_EQ(longest_data, 14u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, QueriesGiveSizesMoreDataAndFileNotFound) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  ASSERT_EQ(SetString(key, "Imagens", "\\imagens\\"), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // Without a buffer the query succeeds and gives type and size, which is how a caller learns what
  // to allocate.
  EXPECT_EQ(RegQueryValueExA(key, "Imagens", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 10u);
  char small[6] = "xxxxx";
  // Six bytes against the ten of "\imagens\" with its zero: too small, and the size comes back as
  // 10 so that the caller can try again.
  size = sizeof small;
  EXPECT_EQ(
      RegQueryValueExA(key, "Imagens", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
      ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(Query(key, "Ajuda").error, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Query(key, nullptr).error, ERROR_FILE_NOT_FOUND);  // no default value was set

  // Starts as a non-null handle so that the check below proves that a failed open clears it.
  HKEY missing = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nada", 0, KEY_READ, &missing),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  // A root that the layer does not serve is a bad handle, whereas a served root without content
  // reports a missing key or value.
  EXPECT_EQ(RegOpenKeyExA(HKEY_USERS, "x", 0, KEY_READ, &missing), ERROR_INVALID_HANDLE);
  // The C++ literal holds two backslashes in a row, so the path has an empty level between them;
  // that is a malformed path rather than a missing key.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\\\QV", 0, KEY_READ, &missing),
            ERROR_BAD_PATHNAME);
  // Closing a root succeeds, so callers need not tell roots from keys they opened.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteKeyRefusesSubkeysAndDeleteTreeTakesEverything) {
  HKEY installation = Create(HKEY_LOCAL_MACHINE, kInstallation);
  HKEY company = Create(installation, "Empresas\\001");
  ASSERT_EQ(SetString(company, "PP", "\\pp\\"), ERROR_SUCCESS);

  // "Empresas" still holds "001", and the plain delete takes a key only when nothing lies under
  // it.
  EXPECT_EQ(RegDeleteKeyA(installation, "Empresas"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(installation, "Empresas\\002"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueA(company, "PP"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(company, "PP"), ERROR_FILE_NOT_FOUND);
  // Works now that the key has no subkeys, and finds it in another case. `company` stays open on
  // it for the next check.
  EXPECT_EQ(RegDeleteKeyA(installation, "EMPRESAS\\001"), ERROR_SUCCESS);
  EXPECT_EQ(Query(company, "PP").error, ERROR_KEY_DELETED);  // the open key refers to a gone path

  // "Empresas" outlived the deletion of "001"; this gives it two levels below, which the tree
  // deletion must remove together.
  RegCloseKey(Create(installation, "Empresas\\003\\Filial"));
  ASSERT_EQ(SetString(installation, "Mensagens", "\\msg\\"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeA(installation, "Empresas"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeA(installation, "Empresas"), ERROR_FILE_NOT_FOUND);
  HKEY gone;
  EXPECT_EQ(RegOpenKeyExA(installation, "Empresas\\003", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  // The value of the key that held the deleted tree is untouched.
  EXPECT_EQ(Query(installation, "Mensagens").error, ERROR_SUCCESS);

  RegCloseKey(Create(installation, "Outra"));
  EXPECT_EQ(RegDeleteTreeA(installation, nullptr), ERROR_SUCCESS);  // empties the key, keeps it
  // Start at 1 so that a query which left them alone would give a sum of 2 and not pass for an
  // empty key.
  DWORD subkeys = 1, values = 1;
  EXPECT_EQ(RegQueryInfoKeyA(installation, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                             &values, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys + values, 0u);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);  // a root stays
  RegCloseKey(company);
  RegCloseKey(installation);
}

TEST_F(RegistryTest, KeyOpenedForReadingRefusesWrites) {
  // Makes the installation key as well as "Existente", both needed below.
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV Rivovoda\\Existente"));
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallation, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(SetString(key, "Ajuda", "\\ajuda\\"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(key, "Ajuda"), ERROR_ACCESS_DENIED);
  HKEY sub;
  // Making "Nova" would change the registry, so the access of the parent handle decides.
  // "Existente" below is there already, so the same call amounts to an open and succeeds.
  EXPECT_EQ(RegCreateKeyExA(key, "Nova", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(
      RegCreateKeyExA(key, "Existente", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
      ERROR_SUCCESS);
  RegCloseKey(sub);
  RegCloseKey(key);
}

// Deeper keys than Windows keeps would make the file one that reading refuses as damaged.
TEST_F(RegistryTest, CreateRefusesKeysDeeperThanTheFileKeeps) {
  std::string deepest = "k";
  // Starts from one level and adds one per turn up to the limit: were it 3, the path would be
  // k\k\k.
  for (size_t level = 1; level < kRegistryMaxLevels; ++level) deepest += "\\k";
  HKEY key = Create(HKEY_CURRENT_USER, deepest.c_str());
  ASSERT_NE(key, nullptr);
  HKEY sub = nullptr;
  // The limit counts from the root and not from the handle: one level below the deepest key is
  // refused through that key's handle, and again below through the full path.
  EXPECT_EQ(RegCreateKeyExA(key, "mais", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(sub, nullptr);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (deepest + "\\mais").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);

  const std::string text = registry_.Text();
  // Parses the saved text directly: the deepest permitted key must be readable, and the refused
  // calls must have left no trace in the file.
  RegistryTree tree;
  EXPECT_TRUE(ParseRegistryText(text, tree));
  EXPECT_EQ(text.find("mais"), std::string::npos);
}

TEST_F(RegistryTest, DamagedFileIsRefusedAndNeverOverwritten) {
  // The entries without a remark are, in order: a heading not closed, an unknown root, an empty
  // level in a path, an escape that is not one (a lone backslash before x), a string not closed, a
  // number of nine digits, a list of bytes ending in a comma, a value type that is not accepted,
  // and text after the closing quote.
  const char* damaged[] = {
      "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n",                     // no header
      "Windows Registry Editor Version 5.00\n\"A\"=\"1\"\n",  // a value outside any key
      "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\SOFTWARE\n",
      "Windows Registry Editor Version 5.00\n[HKEY_NOWHERE\\SOFTWARE]\n",
      "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\\\SOFTWARE]\n",
      "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE]\n\"A\"=\"C:\\x\"\n",
      "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE]\n\"A\"=\"cut\n",
      "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE]\n\"A\"=dword:123456789\n",
      "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE]\n\"A\"=hex:01,\n",
      "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE]\n\"A\"=hex(8):00\n",
      "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE]\n\"A\"=\"1\" x\n",
  };
  for (const char* text : damaged) {
    registry_.dir().Write("registry.reg", text);
    HKEY key;
    // A null subkey asks for the root itself, so even the simplest open has to report the damage.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT)
        << text;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallation, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_REGISTRY_CORRUPT)
        << text;
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "A", 1), ERROR_REGISTRY_CORRUPT) << text;
    // Neither the create nor the set may replace the damaged text, as it may be all that is left
    // of someone's settings.
    EXPECT_EQ(registry_.Text(), text);
  }
  registry_.dir().Write("registry.reg", "Windows Registry Editor Version 5.00\n");
  EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "A", 1), ERROR_SUCCESS);  // a mended file is used again
}

// Gives names such as "w1_37", distinct for each pair of writer and number, so that two writers do
// not touch the same value.
std::string WriterValueName(int writer, int i) {
  char name[32];
  snprintf(name, sizeof name, "w%d_%d", writer, i);
  return name;
}

// Two children add 200 values each while the parent keeps querying a value that was there before
// them. A reader that met a missing or half-written file would fail such a query.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothingAndReadersNeverSeeHalfAFile) {
  constexpr int kValuesPerWriter = 200;
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  ASSERT_EQ(SetDword(key, "antes", 1), ERROR_SUCCESS);  // the parent has the file cached

  pid_t writers[2];
  for (int writer = 0; writer < 2; ++writer) {
    writers[writer] = fork();
    ASSERT_GE(writers[writer], 0);
    if (writers[writer] == 0) {
      int failures = 0;
      for (int i = 0; i < kValuesPerWriter; ++i) {
        HKEY own;
        const std::string name = WriterValueName(writer, i);
        failures += RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallation, 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &own, nullptr) != ERROR_SUCCESS;
        failures += SetDword(own, name.c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS;
        RegCloseKey(own);
      }
      // _exit leaves the child at once, without unwinding the fixture or running the rest of the
      // tests a second time; the status carries the result, as the parent does not see the child's
      // variables.
      _exit(failures == 0 ? 0 : 1);
    }
  }
  int finished = 0, bad_reads = 0, status = 0;
  while (finished < 2) {
    // Queries on every turn instead of blocking in waitpid, so that reads fall among the writers'
    // saves.
    bad_reads += Query(key, "antes").error != ERROR_SUCCESS;
    for (pid_t& writer : writers)
      if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Marks the child as collected. The test for > 0 then skips it, which matters because
        // waitpid with 0 would wait for any child of the process group.
        writer = 0;
        ++finished;
      }
  }
  EXPECT_EQ(bad_reads, 0);

  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // 200 from each writer and "antes": 401. A writer that saved over a stale copy would have
  // dropped some of the other's.
  EXPECT_EQ(values, 2u * kValuesPerWriter + 1);
  for (int writer = 0; writer < 2; ++writer)
    for (int i = 0; i < kValuesPerWriter; ++i) {
      const std::string name = WriterValueName(writer, i);
      EXPECT_EQ(Query(key, name.c_str()).error, ERROR_SUCCESS) << name;
    }
  RegCloseKey(key);
}

// A number's bytes as a query gives them.
std::string DwordBytes(DWORD value) {
  // Host byte order, the same that SetDword passes in.
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Every save of a test falls into one tick, as on a file system that keeps seconds.
void OneTick(struct stat& status) { status.st_mtim = status.st_ctim = timespec{}; }

// As OneTick, on a file system that also hands out inode numbers again (ext2 in a loop mount shows
// both): the numbers are folded so that they come back also where the file system never reuses
// them. A process's remembered identity of the file then matches later files of the same size.
void OneTickAndTwoInodes(struct stat& status) {
  // Run first so that time and inode are both blunted; folding by 2 leaves just the numbers 0 and
  // 1, so about every other save looks like the same file.
  OneTick(status);
  status.st_ino %= 2;
}

// Points the registry at a fresh directory in memory (/dev/shm, where the machine has one) while it
// lives, so that thousands of synced saves cost no disk writes.
class RegistryInMemory {
 public:
  // TMPDIR points to memory just while the temporary registry is being made, and is then put back
  // for the rest of the process.
  RegistryInMemory() {
    const char* previous = getenv("TMPDIR");
    // A copy, because the setenv below may invalidate the pointer that getenv gave.
    const std::string saved = previous ? previous : "";
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    registry_.emplace();
    if (previous) {
      setenv("TMPDIR", saved.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  // Optional so that it is built inside the constructor's body, after TMPDIR is set; a plain
  // member would be built before.
  std::optional<TemporaryRegistry> registry_;
};

// Eight processes each raise a value of their own from 0 to 300, while file times and inode
// numbers can no longer tell one save from another. A writer that trusted its remembered copy
// would put back old numbers of the others.
TEST_F(RegistryTest, ProcessesUpdatingAtOnceLoseNothingAlsoWhenTheFileLooksUnchanged) {
  constexpr int kWriters = 8;
  constexpr DWORD kUpdatesPerWriter = 300;
  RegistryInMemory in_memory;
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  // The format writes a number as eight hex digits, 00000000 to 0000012c here, so the updates
  // below leave the file's length as it is. All values must exist before the fork for that.
  for (int writer = 0; writer < kWriters; ++writer)  // numbers keep the file's size
    ASSERT_EQ(SetDword(key, WriterValueName(writer, 0).c_str(), 0), ERROR_SUCCESS);

  std::vector<pid_t> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.push_back(fork());
    ASSERT_GE(writers.back(), 0);
    if (writers.back() == 0) {  // may take a later file of the same size for the one it read
      // Installed in the child alone; the parent's reads at the end use the real file status.
      RegistryFileStatusForTests looks_unchanged(OneTickAndTwoInodes);
      const std::string name = WriterValueName(writer, 0);
      int failures = 0;
      for (DWORD i = 1; i <= kUpdatesPerWriter; ++i)
        failures += SetDword(key, name.c_str(), i) != ERROR_SUCCESS;
      _exit(failures == 0 ? 0 : 1);
    }
  }
  // All writers have to be done before the values are checked.
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int writer = 0; writer < kWriters; ++writer) {
    const std::string name = WriterValueName(writer, 0);
    // An old copy saved after a writer's last update would leave that writer's value below 300.
    EXPECT_EQ(Query(key, name.c_str()).bytes, DwordBytes(kUpdatesPerWriter)) << name;
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, ReaderSeesTheSavesOfAnotherProcessThatFallIntoOneTick) {
  // In place before the first save, and inherited by the forked writers, so both sides work with
  // times that do not move.
  RegistryFileStatusForTests one_tick(OneTick);
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  ASSERT_EQ(SetDword(key, "N", 0), ERROR_SUCCESS);
  // Two saves of the same size by another process: where the file system gives a freed inode
  // number to the next file (ext4 does), the second file gets the number of the one that this
  // process read unless the reader keeps it from being freed. Elsewhere this test cannot fail.
  for (DWORD round = 1; round <= 5; ++round) {
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    // Round 1 saves 1 and then 2, round 5 saves 9 and then 10. The parent must see the even
    // number, the second save.
    if (writer == 0)
      _exit(SetDword(key, "N", 2 * round - 1) == ERROR_SUCCESS &&
                    SetDword(key, "N", 2 * round) == ERROR_SUCCESS
                ? 0
                : 1);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(Query(key, "N").bytes, DwordBytes(2 * round)) << "round " << round;
  }
  RegCloseKey(key);
}

// Opening a key is answered from what the process saw last; what another process did since shows
// at the handle's first use, and a key that only another process made is looked for in the file.
TEST_F(RegistryTest, KeysThatAnotherProcessDeletedOrMadeShowAsSuchAfterAnOpen) {
  HKEY installation = Create(HKEY_LOCAL_MACHINE, kInstallation);
  HKEY old_key = Create(installation, "Velha");
  // Also puts "Velha" into this process's view, which the child then makes out of date.
  ASSERT_EQ(SetDword(old_key, "N", 1), ERROR_SUCCESS);
  RegCloseKey(old_key);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    HKEY made = nullptr;
    // The chain stops at the first failure, so status 0 means that "Velha" is gone and "Nova"
    // holds 2.
    const bool done = RegDeleteTreeA(installation, "Velha") == ERROR_SUCCESS &&
                      RegCreateKeyExA(installation, "Nova", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made,
                                      nullptr) == ERROR_SUCCESS &&
                      SetDword(made, "N", 2) == ERROR_SUCCESS;
    _exit(done ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExA(installation, "Velha", 0, KEY_READ, &key);
  // Both outcomes are accepted: an open answered from the old view, whose first query then reports
  // the deletion, or an open that already misses the key.
  if (opened == ERROR_SUCCESS) {
    EXPECT_EQ(Query(key, "N").error, ERROR_KEY_DELETED);  // never the value that was deleted
    RegCloseKey(key);
  } else {
    EXPECT_EQ(opened, ERROR_FILE_NOT_FOUND);
  }
  // Here there is no choice: the parent has not seen "Nova" yet, and a miss in its view may not be
  // the final answer.
  ASSERT_EQ(RegOpenKeyExA(installation, "Nova", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "N").bytes, DwordBytes(2));
  RegCloseKey(key);
  RegCloseKey(installation);
}

// Compares the file's identity before and after calls that ask for what is already there. A
// needless save would show as a new inode or time even with the same text.
TEST_F(RegistryTest, WriteThatChangesNothingLeavesTheFileAlone) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  ASSERT_EQ(SetString(key, "Mensagens", "\\msg\\"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "N", 7), ERROR_SUCCESS);
  const std::string before = FileVersion();

  // Another spelling of the name is not a change, as the stored name keeps its first case.
  EXPECT_EQ(SetString(key, "MENSAGENS", "\\msg\\"), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(key, "n", 7), ERROR_SUCCESS);
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, kInstallation));
  EXPECT_EQ(FileVersion(), before);

  HKEY empty = Create(key, "Vazia");
  const std::string with_empty_key = FileVersion();
  EXPECT_NE(with_empty_key, before);  // a real change does write
  // Emptying a key that is already empty succeeds and saves nothing.
  EXPECT_EQ(RegDeleteTreeA(empty, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(FileVersion(), with_empty_key);
  RegCloseKey(empty);
  RegCloseKey(key);
}

// A change that finds what it would make already there is a read: it does not wait for a writer of
// another process, while a real change does.
TEST_F(RegistryTest, ChangeThatChangesNothingDoesNotWaitForAnotherWriter) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  ASSERT_EQ(SetDword(key, "N", 7), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Mensagens", "\\msg\\"), ERROR_SUCCESS);
  // flock belongs to the open file description, so this separate open competes with the layer's
  // own lock even inside one process and can play the other writer. There is no O_CREAT: the saves
  // above must have made the lock file.
  const int writers_lock = open((registry_.path() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writers_lock, 0);
  ASSERT_EQ(flock(writers_lock, LOCK_EX), 0);

  // Runs in a thread so that a call which did wait for the lock shows as a timeout instead of
  // hanging the test here.
  auto unchanged = std::async(std::launch::async, [&] {
    HKEY same = nullptr;
    std::vector<LONG> errors = {SetDword(key, "n", 7), SetString(key, "MENSAGENS", "\\msg\\"),
                                RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallation, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                nullptr, &same, nullptr),
                                RegDeleteValueA(key, "Ausente")};
    RegCloseKey(same);
    return errors;
  });
  // Checked without leaving the test: the destructor of a future from std::async waits for its
  // thread, which could not end while the lock is still held.
  EXPECT_EQ(unchanged.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  auto changed = std::async(std::launch::async, [&] { return SetDword(key, "N", 8); });
  // Still waiting after 200 ms, since 7 to 8 is a real change and needs the lock.
  EXPECT_EQ(changed.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

  // Must come before the get() calls; the changing thread cannot finish until the lock is free.
  flock(writers_lock, LOCK_UN);
  close(writers_lock);
  // The missing value gives its usual error without the lock, the other three succeed.
  EXPECT_EQ(unchanged.get(), (std::vector<LONG>{ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_FILE_NOT_FOUND}));
  EXPECT_EQ(changed.get(), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "N").bytes, DwordBytes(8));
  RegCloseKey(key);
}

TEST_F(RegistryTest, FirstWriterMakesTheFilesDirectoriesAndAFileInTheirWayIsCantWrite) {
  const std::string nested = registry_.dir().path() + "/novo/qv/registry.reg";
  // Takes effect on the very next call, so the path is not fixed at the first use in the process.
  setenv("QV_REGISTRY", nested.c_str(), 1);
  EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "A", 1), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_regular_file(nested));
  registry_.dir().Write("arquivo", "x");
  // "arquivo" is a regular file, so no directory can be made below it and the save has nowhere to
  // go.
  setenv("QV_REGISTRY", (registry_.dir().path() + "/arquivo/qv/registry.reg").c_str(), 1);
  EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "A", 1), ERROR_CANTWRITE);
  // Points the process back at the fixture's own file.
  setenv("QV_REGISTRY", registry_.path().c_str(), 1);
}

TEST_F(RegistryTest, BatchReachesTheFileInOneWriteWhileOtherThreadsWait) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  ASSERT_EQ(SetString(key, "Antes", "1"), ERROR_SUCCESS);
  const std::string before = FileVersion();
  // Declared outside the batch's scope because it is joined after the batch has ended; a join
  // inside would wait for a thread that waits for the batch.
  std::thread other;
  {
    RegistryBatch batch;
    {
      // Its scope closes before the checks below, which find the file still untouched: the changes
      // wait for the outer batch.
      RegistryBatch inner;  // ends nothing
      HKEY sub = Create(key, "Classe\\LocalServer32");
      EXPECT_EQ(SetString(sub, nullptr, "Varmo"), ERROR_SUCCESS);
      RegCloseKey(sub);
    }
    EXPECT_EQ(SetDword(key, "N", 7), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "N").bytes, DwordBytes(7));  // the thread sees its own changes
    EXPECT_EQ(FileVersion(), before);
    EXPECT_EQ(registry_.Text().find("LocalServer32"), std::string::npos);
    // Another thread's change waits for the batch and is not lost under it.
    other = std::thread([key] { EXPECT_EQ(SetString(key, "Outra", "2"), ERROR_SUCCESS); });
    // Gives the other thread time to reach its change, so that the check after it means something.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(FileVersion(), before);
    // Writes the changes of both batches at once and lets the waiting thread go on.
    EXPECT_EQ(batch.End(), ERROR_SUCCESS);
  }
  // After this "Outra" is saved, so the text read next must hold the batch's changes and the
  // thread's together.
  other.join();
  const std::string text = registry_.Text();
  for (const char* line : {"\"N\"=dword:00000007", "\"Outra\"=\"2\"", "Classe\\LocalServer32]\n@=\"Varmo\""})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  const std::string after = FileVersion();
  {
    // Ends by leaving its scope, without a call to End().
    RegistryBatch unchanged;
    EXPECT_EQ(SetDword(key, "N", 7), ERROR_SUCCESS);
  }
  EXPECT_EQ(FileVersion(), after);  // a batch that changes nothing writes nothing
  RegCloseKey(key);
}

// A batch whose scope an exception leaves (memory that ran out in the middle of a registration) is
// dropped whole, also by the batch that holds it, and the registry goes on serving.
TEST_F(RegistryTest, ABatchLeftByAnExceptionWritesNothingAndTheBatchHoldingItEndsCancelled) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kInstallation);
  ASSERT_EQ(SetString(key, "Antes", "1"), ERROR_SUCCESS);
  const std::string before = FileVersion();
  EXPECT_THROW(
      {
        RegistryBatch batch;
        EXPECT_EQ(SetDword(key, "N", 7), ERROR_SUCCESS);
        throw std::bad_alloc();
      },
      std::bad_alloc);
  EXPECT_EQ(FileVersion(), before);
  EXPECT_EQ(Query(key, "N").error, ERROR_FILE_NOT_FOUND);  // the process's view forgot it too

  {
    RegistryBatch outer;
    EXPECT_EQ(SetDword(key, "Fora", 1), ERROR_SUCCESS);
    // The exception is caught inside the outer batch, which therefore goes on to its End() and has
    // to report there that it was cancelled.
    try {
      RegistryBatch inner;
      EXPECT_EQ(SetDword(key, "Dentro", 2), ERROR_SUCCESS);
      throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    // "Fora" was set before the inner batch began and is dropped all the same: a registration is
    // kept whole or not at all.
    EXPECT_EQ(outer.End(), static_cast<LONG>(ERROR_CANCELLED));
  }
  EXPECT_EQ(FileVersion(), before);
  EXPECT_EQ(Query(key, "Fora").error, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SetDword(key, "N", 8), ERROR_SUCCESS);  // nothing is left held
  EXPECT_EQ(Query(key, "N").bytes, DwordBytes(8));
  RegCloseKey(key);
}

// The returned length counts the terminating zero, and names are found without regard to case. In
// the fourth case the unknown name stays as written and the percent sign after it opens the next
// one, so QV_TESTE_DIR is still expanded.
TEST_F(RegistryTest, ExpandsEnvironmentNamesAndLeavesUnknownOnesAsWritten) {
  setenv("QV_TESTE_DIR", "/srv/qv", 1);
  struct Case {
    const char* source;
    const char* expanded;
  } cases[] = {
      {"%QV_TESTE_DIR%\\PP", "/srv/qv\\PP"},
      {"%qv_teste_dir%", "/srv/qv"},
      {"%QV_NAO_EXISTE%\\x", "%QV_NAO_EXISTE%\\x"},
      {"%QV_NAO_EXISTE%QV_TESTE_DIR%", "%QV_NAO_EXISTE/srv/qv"},
      {"100% %%", "100% %%"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char buffer[64];
    EXPECT_EQ(ExpandEnvironmentStringsA(c.source, buffer, sizeof buffer), strlen(c.expanded) + 1)
        << c.source;
    EXPECT_STREQ(buffer, c.expanded);
  }
  char small[4] = "abc";
  // "/srv/qv" and its zero need 8 bytes. With 4 the call returns that number and leaves the buffer
  // as it was, which the next line checks.
  EXPECT_EQ(ExpandEnvironmentStringsA("%QV_TESTE_DIR%", small, sizeof small), 8u);
  EXPECT_STREQ(small, "abc");
  unsetenv("QV_TESTE_DIR");
}

// Takes the sources away one by one: QV_REGISTRY first, then XDG_CONFIG_HOME, then .config under
// HOME. Paths are computed only, so the directories named need not exist.
TEST(RegistryFile, ComesFromQvRegistryThenTheUserConfiguration) {
  TemporaryRegistry registry;
  EXPECT_EQ(RegistryFilePath(), registry.path());
  const char* xdg = getenv("XDG_CONFIG_HOME");
  // Copied before the changes below, which may invalidate what getenv returned. From then on `xdg`
  // just tells whether the variable was set.
  const std::string home = getenv("HOME") ? getenv("HOME") : "", saved_xdg = xdg ? xdg : "";
  unsetenv("QV_REGISTRY");
  setenv("XDG_CONFIG_HOME", "/etc/xdg-qv", 1);
  EXPECT_EQ(RegistryFilePath(), "/etc/xdg-qv/qv/registry.reg");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/pp", 1);
  EXPECT_EQ(RegistryFilePath(), "/home/pp/.config/qv/registry.reg");
  setenv("HOME", home.c_str(), 1);
  // When it was not set before, it stays unset: an empty value would not be the same state.
  if (xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
}

}  // namespace
