#include "tests/checks/CheckTeste.h"

#include "platform/win32/codepage.h"

void PrintTo(const LinhaHost& linha, std::ostream* os) { *os << linha.nivel << ": " << Utf8FromAnsi(linha.texto); }

int Host::Mensagem(void* contexto, int nivel, const char* texto) {
  static_cast<Host*>(contexto)->linhas.push_back({nivel, texto});
  return 0;
}

int Host::Progresso(void* contexto) {
  ++static_cast<Host*>(contexto)->progresso;
  return 0;
}

std::vector<std::string> Linhas(const CStringArray& lista) {
  std::vector<std::string> linhas;
  for (int i = 0; i < lista.GetSize(); ++i) linhas.push_back(lista[i].str());
  return linhas;
}

CheckAvulso::CheckAvulso(Host& host, bool repara) {
  pfnMensagem = &Host::Mensagem;
  pfnProgresso = &Host::Progresso;
  contexto = &host;
  reparar = repara ? 1 : 0;
}

CheckDeclaradoAvulso::CheckDeclaradoAvulso(const PPDeclaracaoCheck& declaracao, Host& host)
    : CPPCheckDeclarado(declaracao) {
  pfnMensagem = &Host::Mensagem;
  pfnProgresso = &Host::Progresso;
  contexto = &host;
}

void CheckDeclaradoAvulso::Roda(const std::string& diretorio) {
  SetDiretorio(diretorio.c_str());
  if (!AbrirArquivos()) return;
  VerificarArquivos();
  FecharArquivos();
}
