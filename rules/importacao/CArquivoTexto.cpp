/*
 * Fills one array of lines from a file read whole or from a caller's buffer, both cut by the same
 * splitter; each load replaces the previous lines.
 */
#include "rules/importacao/CArquivoTexto.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/family/salvik/LinhasTexto.h"

namespace {

void GuardaLinhas(CStringArray& destino, const std::vector<std::string>& linhas) {
  for (const std::string& linha : linhas) destino.Add(CString(linha));
}

}  // namespace

bool CArquivoTexto::Carrega(CString nome) {
  strLinhas.RemoveAll();
  if (m_hFile != hFileNull) Close();
  if (!Open(nome, modeRead | shareDenyWrite | typeBinary)) return false;
  std::string bytes;
  try {
    char bloco[65536];
    for (UINT lidos; (lidos = Read(bloco, sizeof bloco)) > 0;) bytes.append(bloco, lidos);
  } catch (const CFileException&) {
    // Lines are stored only after the whole read, so a failure midway leaves none.
    return false;
  }
  GuardaLinhas(strLinhas, SeparaLinhasImportacao(TextoDoArquivoImportacao(bytes)));
  return true;
}

bool CArquivoTexto::CarregaTexto(unsigned long tamanho, char* texto) {
  strLinhas.RemoveAll();
  if (!texto || tamanho == 0) return true;
  // Must come before the loop, which overwrites the LFs that separate the lines.
  GuardaLinhas(strLinhas, SeparaLinhasImportacao(std::string_view(texto, tamanho)));
  for (unsigned long i = 0; i < tamanho; ++i) {
    if (texto[i] != '\n') continue;
    texto[i] = '\0';
    // "A\r\nB" becomes A, 0, 0, B; an LF at index 0 has no byte before it.
    if (i > 0 && texto[i - 1] == '\r') texto[i - 1] = '\0';
  }
  return true;
}
