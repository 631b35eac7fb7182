/*
 * Captures what checks send to a host and wires single checks to that capture. The constructors
 * give a check the two static callbacks and the Host's address as context, so the Host must
 * outlive the check's calls. Mensagem picks the counter that Progresso then raises, and
 * ProgressoDe sums them by title.
 */
#include "tests/checks/CheckTeste.h"

#include "platform/win32/codepage.h"

void PrintTo(const LinhaHost& linha, std::ostream* os) { *os << linha.nivel << ": " << Utf8FromAnsi(linha.texto); }

// A check's header is an empty line and its title, both at level 0. Progress comes once per record,
// so the title is taken as its line arrives rather than searched for at each call.
int Host::Mensagem(void* contexto, int nivel, const char* texto) {
  auto& host = *static_cast<Host*>(contexto);
  host.linhas.push_back({nivel, texto});
  const size_t n = host.linhas.size();
  // Adding titles never moves a std::map's elements, so the pointer holds; a repeated title
  // resumes its earlier count.
  if (n >= 2 && host.linhas[n - 2] == LinhaHost{0, ""} && nivel == 0) host.progressoAtual = &host.progressoPorCheck[texto];
  return 0;
}

int Host::Progresso(void* contexto) {
  auto& host = *static_cast<Host*>(contexto);
  ++host.progresso;
  // Calls before the first header count under the empty title.
  ++(host.progressoAtual ? *host.progressoAtual : host.progressoPorCheck[""]);
  return 0;
}

int Host::ProgressoDe(std::initializer_list<const char*> titulosUtf8) const {
  int total = 0;
  for (const char* titulo : titulosUtf8) {
    const auto contagem = progressoPorCheck.find(AnsiFromUtf8(titulo));
    if (contagem != progressoPorCheck.end()) total += contagem->second;
  }
  return total;
}

void Host::Limpa() {
  linhas.clear();
  progresso = 0;
  progressoPorCheck.clear();
  // Clearing the map destroyed the count this pointed at, which the next Progresso would otherwise
  // write to.
  progressoAtual = nullptr;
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
  // When opening fails, FecharArquivos is not called either.
  if (!AbrirArquivos()) return;
  VerificarArquivos();
  FecharArquivos();
}
