/*
 * Turns a registration script into registry changes in two phases. The text first passes through
 * parameter replacement, tokenizing and a recursive-descent parse, which build a tree of roots,
 * keys and values in memory without calling the registry. Only a complete tree is then walked,
 * depth first and in script order, either to create keys or to remove them. Script errors come
 * back as an empty optional or false, while registry errors travel up the recursion as Win32 codes
 * and become an HRESULT at the end.
 */
#include "platform/com/registrar.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/win32/path.h"
#include "platform/win32/registry.h"

namespace {

constexpr HRESULT kUnreadableScript = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// `type` decides which payload counts: `text` for REG_SZ, `number` for REG_DWORD. The other one
// keeps its zero or empty initial value.
struct Value {
  std::string name;  // empty: the key's default value
  DWORD type;
  std::string text;
  DWORD number;
};

struct Key {
  std::string name;
  bool no_remove = false;
  bool force_remove = false;
  std::vector<Value> values;
  std::vector<Key> keys;
};

struct Root {
  HKEY hkey;
  std::vector<Key> keys;
};

struct RootName {
  std::string_view short_name;
  std::string_view long_name;
  HKEY hkey;
};

const RootName kRoots[] = {
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
};

// Makes a single pass, so a parameter's value is not searched for further % signs. Names compare
// without regard to case, and when two parameters share a name the later one wins, because the
// search does not stop at the first match.
std::optional<std::string> ReplaceParameters(std::string_view script,
                                             const std::vector<RegistrarParameter>& parameters) {
  std::string out;
  for (size_t at = 0; at < script.size(); ++at) {
    if (script[at] != '%') {
      out += script[at];
      continue;
    }
    const size_t end = script.find('%', at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view name = script.substr(at + 1, end - at - 1);
    // Leaves `at` on the closing %, which the loop's increment then skips. For "%MODULE%" at 0,
    // `end` is 7 and the name is the 6 characters from 1; for "%%" the name is empty and one % is
    // written.
    at = end;
    if (name.empty()) {
      out += '%';
      continue;
    }
    const RegistrarParameter* found = nullptr;
    for (const RegistrarParameter& parameter : parameters)
      if (EqualNoCase(parameter.name, name)) found = &parameter;
    if (!found) return std::nullopt;
    out += found->value;
  }
  return out;
}

enum class TokenKind { kWord, kQuoted, kOpen, kClose, kEquals };

struct Token {
  TokenKind kind;
  std::string text;
};

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// Splits the text into words, quoted texts and "=" signs; an unclosed quote yields no tokens at
// all. Quoted texts keep their own kind, so that the parser can tell a quoted 'val' or '{' from
// the keyword or the brace.
std::optional<std::vector<Token>> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  size_t at = 0;
  while (at < text.size()) {
    const char ch = text[at];
    if (IsBlank(ch)) {
      ++at;
    } else if (ch == '=') {
      tokens.push_back({TokenKind::kEquals, "="});
      ++at;
    } else if (ch == '\'') {
      std::string quoted;
      for (++at;; ++at) {
        if (at >= text.size()) return std::nullopt;
        if (text[at] != '\'') {
          // A doubled quote adds one quote and goes on: 'it''s' gives it's, and '' alone gives an
          // empty text.
          quoted += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '\'') {
          quoted += '\'';
          ++at;
        } else {
          break;
        }
      }
      ++at;
      tokens.push_back({TokenKind::kQuoted, std::move(quoted)});
    } else {
      // A word also ends at "=" or a quote, so Name=s'x' gives four tokens without any blanks:
      // Name, =, s and the quoted x.
      const size_t start = at;
      while (at < text.size() && !IsBlank(text[at]) && text[at] != '=' && text[at] != '\'') ++at;
      std::string word(text.substr(start, at - start));
      // A brace counts only when it is the whole word. An unquoted {FE06} stays one ordinary word,
      // and so does "{val".
      const TokenKind kind = word == "{"   ? TokenKind::kOpen
                             : word == "}" ? TokenKind::kClose
                                           : TokenKind::kWord;
      tokens.push_back({kind, std::move(word)});
    }
  }
  return tokens;
}

// Reads the tokens with one token of lookahead in `at_`, which only moves forward. A false result
// may leave partly filled output behind, so the caller has to discard it.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  bool Parse(std::vector<Root>* roots) {
    while (at_ < tokens_.size()) {
      Root root{};
      if (!RootKey(&root.hkey) || !Take(TokenKind::kOpen) || !Entries(&root.keys, nullptr))
        return false;
      roots->push_back(std::move(root));
    }
    return true;
  }

 private:
  // The bounds check here is what lets IsWord and RootKey index `tokens_[at_]` after a successful
  // test.
  bool Is(TokenKind kind) const { return at_ < tokens_.size() && tokens_[at_].kind == kind; }
  bool IsWord(std::string_view word) const {
    return Is(TokenKind::kWord) && EqualNoCase(tokens_[at_].text, word);
  }
  bool Take(TokenKind kind) {
    if (!Is(kind)) return false;
    ++at_;
    return true;
  }

  bool RootKey(HKEY* hkey) {
    if (!Is(TokenKind::kWord)) return false;
    for (const RootName& root : kRoots)
      if (EqualNoCase(tokens_[at_].text, root.short_name) ||
          EqualNoCase(tokens_[at_].text, root.long_name)) {
        *hkey = root.hkey;
        ++at_;
        return true;
      }
    return false;
  }

  bool Name(std::string* name) {
    if (!Is(TokenKind::kWord) && !Is(TokenKind::kQuoted)) return false;
    *name = tokens_[at_++].text;
    return true;
  }

  // After the '=': s 'text' or d number.
  bool Data(Value* value) {
    // Only a bare s or d is accepted as the type, but the data after it may be bare or quoted,
    // since Name reads both.
    const bool text = IsWord("s");
    if (!text && !IsWord("d")) return false;
    ++at_;
    std::string data;
    if (!Name(&data)) return false;
    value->type = text ? REG_SZ : REG_DWORD;
    if (text) {
      value->text = std::move(data);
      return true;
    }
    char* end = nullptr;
    // Base 0 lets the prefix choose the notation: 42, 0x2A and 052 all give 42. The check below
    // refuses empty data and trailing characters, as in 42x.
    value->number = static_cast<DWORD>(std::strtoul(data.c_str(), &end, 0));
    return !data.empty() && *end == '\0';
  }

  // The entries of a block, after its '{' and up to and with its '}'. `values` is null at a root.
  bool Entries(std::vector<Key>* keys, std::vector<Value>* values) {
    // Calls itself for nested blocks, each call consuming its own closing brace. Running out of
    // tokens first means that a block was left open.
    while (!Take(TokenKind::kClose)) {
      if (at_ >= tokens_.size()) return false;
      // Tested before the key syntax, so a key that is really called val must be quoted. Directly
      // under a root there is no list to hold values, and the script is refused.
      if (IsWord("val")) {
        ++at_;
        Value value{};
        if (!values || !Name(&value.name) || !Take(TokenKind::kEquals) || !Data(&value))
          return false;
        values->push_back(std::move(value));
        continue;
      }
      Key key;
      // Modifiers may come in either order and may repeat. A key named like one of them must be
      // quoted.
      for (;; ++at_) {
        if (IsWord("NoRemove")) {
          key.no_remove = true;
        } else if (IsWord("ForceRemove")) {
          key.force_remove = true;
        } else {
          break;
        }
      }
      if (!Name(&key.name)) return false;
      if (Take(TokenKind::kEquals)) {
        // The name stays empty, which WriteValue takes as the key's default value.
        Value value{};
        if (!Data(&value)) return false;
        key.values.push_back(std::move(value));
      }
      // The block fills the local `key`, which joins the list only afterwards, so no pointer into
      // the growing vector is held during the recursion.
      if (Take(TokenKind::kOpen) && !Entries(&key.keys, &key.values)) return false;
      keys->push_back(std::move(key));
    }
    return true;
  }

  std::vector<Token> tokens_;
  size_t at_ = 0;
};

HRESULT Failure(LONG error) { return HRESULT_FROM_WIN32(static_cast<DWORD>(error)); }

// A missing key counts as success, so a first registration with ForceRemove and a repeated
// unregistration both go through.
bool Gone(LONG error) { return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND; }

LONG WriteValue(HKEY key, const Value& value) {
  // A null name addresses the key's default value.
  const char* name = value.name.empty() ? nullptr : value.name.c_str();
  if (value.type == REG_DWORD)
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number),
                          sizeof value.number);
  // The size of a REG_SZ includes its terminator, hence the + 1: "abc" is stored as 4 bytes.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                        static_cast<DWORD>(value.text.size() + 1));
}

// Creates the key or opens the existing one, then writes its values before descending. `no_remove`
// plays no part here.
LONG RegisterKey(HKEY parent, const Key& key) {
  if (key.force_remove) {
    const LONG error = RegDeleteTreeA(parent, key.name.c_str());
    if (!Gone(error)) return error;
  }
  HKEY opened;
  LONG error = RegCreateKeyExA(parent, key.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, &opened, nullptr);
  if (error != ERROR_SUCCESS) return error;
  for (const Value& value : key.values)
    if ((error = WriteValue(opened, value)) != ERROR_SUCCESS) break;
  for (const Key& subkey : key.keys) {
    // Also catches a failed value write from the loop above; leaving by `break` rather than
    // `return` makes sure `opened` is closed.
    if (error != ERROR_SUCCESS) break;
    error = RegisterKey(opened, subkey);
  }
  RegCloseKey(opened);
  return error;
}

// Only `no_remove` matters here; ForceRemove and the values in the script are ignored. Without it
// the whole tree goes in one call, including subkeys that the script does not name.
LONG UnregisterKey(HKEY parent, const Key& key) {
  if (!key.no_remove) {
    const LONG error = RegDeleteTreeA(parent, key.name.c_str());
    return Gone(error) ? ERROR_SUCCESS : error;
  }
  HKEY opened;
  LONG error = RegOpenKeyExA(parent, key.name.c_str(), 0, KEY_ALL_ACCESS, &opened);
  // If the NoRemove key itself is missing, nothing can be left below it, so this is a success.
  if (error != ERROR_SUCCESS) return Gone(error) ? ERROR_SUCCESS : error;
  for (const Key& subkey : key.keys)
    if ((error = UnregisterKey(opened, subkey)) != ERROR_SUCCESS) break;
  RegCloseKey(opened);
  return error;
}

}  // namespace

HRESULT UpdateRegistryFromScript(const char* script,
                                 const std::vector<RegistrarParameter>& parameters,
                                 bool do_register) {
  if (!script) return E_INVALIDARG;
  const std::optional<std::string> text = ReplaceParameters(script, parameters);
  if (!text) return kUnreadableScript;
  std::optional<std::vector<Token>> tokens = Tokens(*text);
  std::vector<Root> roots;
  if (!tokens || !Parser(std::move(*tokens)).Parse(&roots)) return kUnreadableScript;
  RegistryBatch batch;  // a script's hundreds of keys and values reach the file in one write
  for (const Root& root : roots)
    for (const Key& key : root.keys) {
      const LONG error = do_register ? RegisterKey(root.hkey, key) : UnregisterKey(root.hkey, key);
      if (error != ERROR_SUCCESS) {
        batch.End();  // what was applied before the failure stays
        return Failure(error);
      }
    }
  // Ending the batch can fail too, so S_OK is returned only after it has succeeded. On the error
  // path above, its result is dropped in favour of the first failure.
  const LONG error = batch.End();
  return error == ERROR_SUCCESS ? S_OK : Failure(error);
}
