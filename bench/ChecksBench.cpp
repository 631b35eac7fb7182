// The consistency checks over large files. First, whole runs as a host runs them (see
// ChecksExecucaoBench.h), each in a child process of its own: a month of 10,000 orders (5 processes
// of 10 inputs each) and 10,000 requirements among 1,200 months without files, with the cost of the
// empty walk, and the main flow's company with 10,000 orders (or the counts given); each check's
// records, seconds, records per second and error lines, and the whole run's time. Then the process
// check over N processes with distinct codes, each with one resource link, once for 10,000 and once
// for 100,000 processes (or the counts given). Each run prints its time and the process records it
// went through per second, then the cost per record of the larger run against the smaller: the map
// of the codes seen keeps it flat.
//
// The processes and their links are written straight into "PPPROCES.DAT" and "PPPRCREC.DAT" in their
// layouts; the one section and the one resource they point at are saved through the server's
// classes. The check runs as the host's run creates it, with the whole runs' callbacks counting the
// lines: a clean file sends only the check's two header lines.
//
// Usage: bench_checks [smaller count] [directory] [larger count] [orders of the month] [requirements
// of the month] [orders of the flow]. The directory (default: a fresh one under TMPDIR or /tmp)
// holds a registry file of its own and the process check's company directory; all of it is removed
// at the end. The whole runs make their companies in fresh directories and remove them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/Bench.h"
#include "bench/ChecksExecucaoBench.h"
#include "bench/EmpresaBench.h"
#include "checks/CPPCheckProcesso.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/cadastros/CPPServidorSecao.h"

namespace {

constexpr uint32_t kMenor = 10000;
constexpr uint32_t kMaior = 100000;
constexpr uint32_t kMaximo = 1000000;
constexpr uint32_t kOrdens = 10000;
constexpr uint32_t kMaximoOrdens = 60000;
constexpr uint32_t kLinhasMostradas = 10;

template <size_t N>
void Texto(char (&campo)[N], const char* texto) {
  std::memset(campo, 0, N);
  std::strncpy(campo, texto, N - 1);
}

// The section and the resource that every process points at: records 1 of their files.
void GravaCadastros() {
  CPPServidorSecao secoes;
  if (const HRESULT hr = secoes.Inicializa(EmpresaBench::Sessao(), 0)) Falha("Inicializa (sections)", hr);
  _REG_PP_SECAOPS secao{};
  Texto(secao.szCodigo, "S1");
  Texto(secao.szDescricao, "Secao");
  uint32_t ponteiroSecao = 0;
  if (const HRESULT hr = secoes.Grava(0, secao, &ponteiroSecao)) Falha("Grava (section)", hr);
  secoes.Finaliza();

  CPPServidorRecursos recursos;
  if (const HRESULT hr = recursos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("Inicializa (resources)", hr);
  _REG_PP_RECURSOPS recurso{};
  Texto(recurso.szCodigo, "R1");
  Texto(recurso.szDescricao, "Recurso");
  recurso.lPonteiroSecao = ponteiroSecao;
  recurso.usPonteiroFilial = 1;
  recurso.cAtivo = 'A';
  recurso.cTipo = 2;
  int32_t ponteiroRecurso = 0;
  if (const HRESULT hr = recursos.Grava(0, recurso, &ponteiroRecurso)) Falha("Grava (resource)", hr);
  recursos.Finaliza();
}

// Process i (1 .. n) with code "P%07u" and its link in record i.
void GravaProcessos(const CString& diretorio, uint32_t quantidade) {
  std::vector<uint8_t> processos((quantidade + 1) * sizeof(PPProcessoDisco));
  std::vector<uint8_t> vinculos((quantidade + 1) * sizeof(PPProcessoRecursoDisco));
  for (uint32_t i = 1; i <= quantidade; ++i) {
    PPProcessoDisco processo;
    std::memset(&processo, 0, sizeof processo);
    processo.lPonteiroSecao = 1;
    char codigo[16];
    std::snprintf(codigo, sizeof codigo, "P%07u", i);
    std::memcpy(processo.cCodigo, codigo, 8);
    std::snprintf(processo.cDescricao, sizeof processo.cDescricao, "Processo %u", i);
    processo.cAtivo = 'A';
    processo.ulPrimeiroRecurso = i;
    processo.usQtdRecursos = 1;
    std::memcpy(&processos[i * sizeof processo], &processo, sizeof processo);
    PPProcessoRecursoDisco vinculo;
    std::memset(&vinculo, 0, sizeof vinculo);
    vinculo.lPonteiroRecurso = 1;
    vinculo.cSomarCapacidadeDisponivel = 1;
    std::memcpy(&vinculos[i * sizeof vinculo], &vinculo, sizeof vinculo);
  }
  GravaArquivo(diretorio + "PPPROCES.DAT", processos);
  GravaArquivo(diretorio + "PPPRCREC.DAT", vinculos);
}

// The seconds per process record of one run of the process check.
double MedeProcessos(const CString& diretorio, uint32_t quantidade) {
  const Relogio::time_point escrita = Relogio::now();
  GravaProcessos(diretorio, quantidade);
  std::printf("%u processes with one resource link each written in %.2f s\n", quantidade, Segundos(escrita));

  CPPCheckProcesso check;
  check.Inicializa(EmpresaBench::kEmpresa, EmpresaBench::kUsuario, 1);
  HostBench host(kLinhasMostradas);
  host.Inicia();
  const Relogio::time_point inicio = Relogio::now();
  const int32_t resultado = check.Executar(&HostBench::Mensagem, &HostBench::Progresso, &host, 0);
  const double segundos = Segundos(inicio);
  host.Termina(resultado);
  Mostra("CPPCheckProcesso", quantidade, inicio);
  if (resultado != 0) Falha("CPPCheckProcesso", resultado);
  if (host.Checks().size() != 1) Falha("CPPCheckProcesso: checks seen (its header expected)", host.Checks().size());
  const HostBench::Check& visto = host.Checks().front();
  if (visto.identificacoes + visto.erros != 0)
    Falha("CPPCheckProcesso: lines sent (2 headers expected)", visto.identificacoes + visto.erros);
  if (visto.registros != 2 * quantidade) Falha("CPPCheckProcesso: progress calls", visto.registros);
  return segundos / quantidade;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t menor = ContagemDoArgumento(argc, argv, 1, kMenor, kMaximo, "smaller count");
  const uint32_t maior = ContagemDoArgumento(argc, argv, 3, kMaior, kMaximo, "larger count");
  const uint32_t ordensMes = ContagemDoArgumento(argc, argv, 4, kOrdens, kMaximoOrdens, "orders of the month");
  const uint32_t necessidades = ContagemDoArgumento(argc, argv, 5, kOrdens, kMaximo, "requirements of the month");
  const uint32_t ordensFluxo = ContagemDoArgumento(argc, argv, 6, kOrdens, kMaximoOrdens, "orders of the flow");
  // The children fork before this process starts a thread of its own.
  MedeExecucoes(ordensMes, necessidades, ordensFluxo);
  EmpresaBench empresa(argc, argv);
  empresa.IniciaSessoes();
  GravaCadastros();
  const double porRegistroMenor = MedeProcessos(empresa.Diretorio(), menor);
  const double porRegistroMaior = MedeProcessos(empresa.Diretorio(), maior);
  std::printf("\nper process record: %.2f us at %u, %.2f us at %u (ratio %.2f)\n", porRegistroMenor * 1e6, menor,
              porRegistroMaior * 1e6, maior, porRegistroMaior / porRegistroMenor);
  return 0;
}
