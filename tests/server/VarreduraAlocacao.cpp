#include "tests/server/VarreduraAlocacao.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/crash/Queda.h"
#include "tests/server/FalhaDeAlocacao.h"
#include "tests/support/EsperaFilhos.h"

namespace {

constexpr auto kLimiteFilho = std::chrono::minutes(20);

// How a child ends.
constexpr int kFim = 0;        // the call ran with memory enough
constexpr int kRestaura = 3;   // the call took effect: the company must be put back
constexpr int kNaoAbriu = 4;
constexpr int kExcecao = 5;   // an exception left the child's own code

// The call, whose caller's own code (the test's records and texts) may run out of memory as well:
// that answers as a server that ran out would, and is counted, since an exception out of an
// interface or a platform call would arrive here too.
HRESULT Chama(const CenarioAlocacao& cenario, ContagemAlocacao& c) {
  try {
    return cenario.chama();
  } catch (const std::bad_alloc&) {
    ++c.excecoes;
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    ++c.excecoes;
    return E_OUTOFMEMORY;
  }
}

// A child that ends through std::terminate (an exception out of a destructor or a noexcept
// function) prints where it is: the frames of the throw, which the search for a handler left in
// place.
[[noreturn]] void TerminaComPilha() {
  void* quadros[48];
  const int quantos = backtrace(quadros, 48);
  std::fprintf(stderr, "terminate at:\n");
  backtrace_symbols_fd(quadros, quantos, 2);
  std::abort();
}

// Runs a child's work and leaves the child with its code: nothing in it may return to the test.
[[noreturn]] void Filho(const std::function<int()>& corpo) {
  std::set_terminate(&TerminaComPilha);
  int codigo = kExcecao;
  try {
    codigo = corpo();
  } catch (...) {
  }
  std::cout.flush();
  _exit(codigo);
}

struct Relato {
  uint32_t ponto;  // being tried; 0: the whole run
  uint32_t alocacoes;
  HRESULT hrInteira;
  ContagemAlocacao contagem;
};

std::string Diferencas(const EstadoVarredura& referencia, const EstadoVarredura& estado) {
  std::string texto;
  std::map<std::string, int> partes;
  for (const auto& [parte, bytes] : referencia) partes[parte] |= 1;
  for (const auto& [parte, bytes] : estado) partes[parte] |= 2;
  for (const auto& [parte, onde] : partes) {
    if (onde == 3 && referencia.at(parte) == estado.at(parte)) continue;
    texto += (texto.empty() ? "" : ", ") + parte + (onde == 1 ? " (missing)" : onde == 2 ? " (left over)" : "");
  }
  return texto;
}

// The answers that say that something of the installation is not there: the call's company and
// classes are all there, so at a point that ran out of memory they name the wrong fault.
bool EhAusencia(HRESULT hr) {
  constexpr HRESULT kSemDiretorioDados = static_cast<HRESULT>(0x800403CF);  // message 975
  return hr == REGDB_E_CLASSNOTREG || hr == kSemDiretorioDados;
}

std::string Hex(HRESULT hr) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "0x%08x", static_cast<unsigned>(hr));
  return texto;
}

// The lines of a text, each with its "\n".
std::vector<std::string_view> Linhas(std::string_view texto) {
  std::vector<std::string_view> linhas;
  for (size_t fim; (fim = texto.find('\n')) != std::string_view::npos; texto.remove_prefix(fim + 1))
    linhas.push_back(texto.substr(0, fim + 1));
  if (!texto.empty()) linhas.push_back(texto);
  return linhas;
}

// A part as its text: an absent file reads as empty, as the state leaves empty files out.
std::string_view Parte(const EstadoVarredura& estado, const std::string& parte) {
  const auto achada = estado.find(parte);
  return achada == estado.end() ? std::string_view() : std::string_view(achada->second);
}

bool UmaLinhaAMenos(std::string_view texto, std::string_view textoDepois) {
  std::vector<std::string_view> linhas = Linhas(texto);
  const std::vector<std::string_view> linhasDepois = Linhas(textoDepois);
  if (linhas.size() + 1 != linhasDepois.size()) return false;
  const auto diferente = std::mismatch(linhas.begin(), linhas.end(), linhasDepois.begin()).first;
  linhas.insert(diferente, linhasDepois[static_cast<size_t>(diferente - linhas.begin())]);
  return linhas == linhasDepois;
}

// Whether `estado` is `depois` but for what the call writes without heeding the answer.
bool SemHistorico(const CenarioAlocacao& cenario, const EstadoVarredura& estado, const EstadoVarredura& antes,
                  const EstadoVarredura& depois) {
  std::set<std::string> partes;
  for (const auto& [parte, bytes] : estado) partes.insert(parte);
  for (const auto& [parte, bytes] : depois) partes.insert(parte);
  for (const std::string& parte : partes) {
    const std::string_view agora = Parte(estado, parte), final = Parte(depois, parte);
    if (agora == final) continue;
    const bool auditoria = std::any_of(cenario.sufixosAuditoria.begin(), cenario.sufixosAuditoria.end(),
                                       [&](const std::string& sufixo) { return parte.ends_with(sufixo); });
    if (auditoria && agora == Parte(antes, parte)) continue;
    if (cenario.historico && parte == cenario.historico && UmaLinhaAMenos(agora, final)) continue;
    return false;
  }
  return true;
}

// The points from `primeiro` on, in this child, until one leaves the company changed; the child's
// exit code.
int CorrePontos(const CenarioAlocacao& cenario, uint32_t primeiro, uint32_t passo, Relato& r,
                const EstadoVarredura& antes, const EstadoVarredura& depois) {
  if (FAILED(cenario.abre())) return kNaoAbriu;
  ContagemAlocacao& c = r.contagem;
  for (uint32_t ponto = primeiro;; ponto += passo) {
    r.ponto = ponto;
    FalhaDeAlocacao::Arma(ponto, FalhaDeAlocacao::Excecao::BadAlloc, FalhaDeAlocacao::Alcance::Processo);
    const uint32_t excecoes = c.excecoes;
    const HRESULT hr = Chama(cenario, c);
    const bool bFalhou = FalhaDeAlocacao::Desarma();
    const EstadoVarredura estado = cenario.estado();
    const std::string nome = std::string(cenario.nome) + ", allocation " + std::to_string(ponto);
    if (c.excecoes != excecoes) std::cout << "  " << nome << ": an exception reached the caller" << std::endl;
    if (!bFalhou) {
      if (hr != r.hrInteira || estado != depois) {
        ++c.seguintesFalhas;
        std::cout << "  " << nome << " (none failed): answered " << Hex(hr) << ", not " << Hex(r.hrInteira)
                  << "; differs from after in " << Diferencas(depois, estado) << std::endl;
      }
      return kFim;
    }
    ++c.pontos;
    if (EhAusencia(hr)) {
      ++c.ausencias;
      std::cout << "  " << nome << ": answered " << Hex(hr) << ", an absence, for want of memory" << std::endl;
    }
    if (FAILED(hr) && estado == antes) {
      ++c.erros;
      continue;
    }
    if (FAILED(hr) && cenario.retomavel) {
      const HRESULT hrRetomada = Chama(cenario, c);
      const EstadoVarredura retomado = cenario.estado();
      if (hrRetomada == r.hrInteira && retomado == depois) {
        ++c.retomadas;
        return kRestaura;
      }
      ++c.danificados;
      std::cout << "  " << nome << ": answered " << Hex(hr) << "; the call with memory enough then answered "
                << Hex(hrRetomada) << " and differs from after in " << Diferencas(depois, retomado) << std::endl;
      return kRestaura;
    }
    if (hr == r.hrInteira && estado == depois) {
      ++c.inteiras;
      return kRestaura;
    }
    if (hr == r.hrInteira && SemHistorico(cenario, estado, antes, depois)) {
      ++c.semLinha;
      return kRestaura;
    }
    ++c.danificados;
    std::cout << "  " << nome << ": answered " << Hex(hr) << "; differs from before in " << Diferencas(antes, estado)
              << "; from after in " << Diferencas(depois, estado) << std::endl;
    return kRestaura;
  }
}

int Espera(pid_t filho) {
  std::vector<int> estados;
  EXPECT_NO_FATAL_FAILURE(estados = EsperaFilhos(std::span<const pid_t>(&filho, 1), kLimiteFilho));
  return estados.empty() ? -1 : estados[0];
}

}  // namespace

uint32_t PassoAlocacao(uint32_t alocacoes, uint32_t pontosSemPasso) {
  if (const char* passo = std::getenv("QV_PASSO_ALOCACAO"); passo && std::atoi(passo) > 0)
    return static_cast<uint32_t>(std::atoi(passo));
  return std::max<uint32_t>(1, alocacoes / std::max<uint32_t>(1, pontosSemPasso));
}

ContagemAlocacao VarreAlocacoes(const CenarioAlocacao& cenario, uint32_t pontosSemPasso) {
  const auto inicio = std::chrono::steady_clock::now();
  Partilhado<Relato> relato;
  Relato& r = *relato;
  const EstadoVarredura antes = cenario.estado();
  std::cout.flush();
  pid_t filho = fork();
  if (filho == 0) {
    Filho([&] {
      if (FAILED(cenario.abre())) return kNaoAbriu;
      FalhaDeAlocacao::Conta(FalhaDeAlocacao::Alcance::Processo);
      r.hrInteira = cenario.chama();
      r.alocacoes = FalhaDeAlocacao::Alocacoes();
      FalhaDeAlocacao::Desarma();
      return kFim;
    });
  }
  int estado = Espera(filho);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == kFim) << cenario.nome << ": the whole run";
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != kFim) return r.contagem;
  const EstadoVarredura depois = cenario.estado();
  cenario.restaura();
  EXPECT_EQ(cenario.estado(), antes) << cenario.nome << ": the company is not put back";
  r.contagem.alocacoes = r.alocacoes;
  const uint32_t passo = PassoAlocacao(r.alocacoes, pontosSemPasso);
  // QV_PRIMEIRO_ALOCACAO: the first point, so that runs side by side at one stride share a sweep.
  const char* inicial = std::getenv("QV_PRIMEIRO_ALOCACAO");
  for (uint32_t primeiro = inicial && std::atoi(inicial) > 0 ? static_cast<uint32_t>(std::atoi(inicial)) : 1;;) {
    std::cout.flush();
    filho = fork();
    if (filho == 0) Filho([&] { return CorrePontos(cenario, primeiro, passo, r, antes, depois); });
    estado = Espera(filho);
    if (WIFEXITED(estado) && WEXITSTATUS(estado) == kFim) break;
    if (WIFSIGNALED(estado)) {
      ++r.contagem.pontos;
      ++r.contagem.quedas;
      std::cout << "  " << cenario.nome << ", allocation " << r.ponto << ": the process died (signal "
                << WTERMSIG(estado) << ")" << std::endl;
    } else if (!WIFEXITED(estado) || WEXITSTATUS(estado) != kRestaura) {
      ADD_FAILURE() << cenario.nome << ": the child ended with " << estado << " at allocation " << r.ponto;
      break;
    }
    cenario.restaura();
    primeiro = r.ponto + passo;
  }
  cenario.restaura();
  const ContagemAlocacao& c = r.contagem;
  const auto segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  std::cout << cenario.nome << ": " << c.alocacoes << " allocations, " << c.pontos << " points (stride " << passo
            << "): " << c.erros << " errors with nothing changed, " << c.retomadas << " errors after whole steps, "
            << c.inteiras << " whole, " << c.semLinha << " whole but for a history line or audit record, " << c.quedas
            << " crashes, " << c.danificados << " damaged, " << c.seguintesFalhas
            << " calls with memory enough that did not end as the whole run, " << c.excecoes
            << " exceptions that reached the caller, " << c.ausencias << " absences answered for want of memory ("
            << segundos << " s)" << std::endl;
  EXPECT_GT(c.pontos, 0u) << cenario.nome;
  EXPECT_EQ(c.quedas, 0u) << cenario.nome;
  EXPECT_EQ(c.danificados, 0u) << cenario.nome;
  EXPECT_EQ(c.seguintesFalhas, 0u) << cenario.nome;
  EXPECT_EQ(c.ausencias, 0u) << cenario.nome;
  return c;
}
