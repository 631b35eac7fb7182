#include "tests/checks/CheckTeste.h"

#include "platform/win32/codepage.h"

void PrintTo(const LinhaHost& linha, std::ostream* os) { *os << linha.nivel << ": " << Utf8FromAnsi(linha.texto); }

namespace {

// A check's header is an empty line and its title, both at level 0.
std::string TituloAtual(const std::vector<LinhaHost>& linhas) {
  for (size_t i = linhas.size(); i >= 2; --i)
    if (linhas[i - 2] == LinhaHost{0, ""} && linhas[i - 1].nivel == 0) return linhas[i - 1].texto;
  return {};
}

}  // namespace

int Host::Mensagem(void* contexto, int nivel, const char* texto) {
  static_cast<Host*>(contexto)->linhas.push_back({nivel, texto});
  return 0;
}

int Host::Progresso(void* contexto) {
  auto& host = *static_cast<Host*>(contexto);
  ++host.progresso;
  ++host.progressoPorCheck[TituloAtual(host.linhas)];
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
