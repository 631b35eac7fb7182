#include "bench/ChecksExecucaoBench.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "bench/EmpresaBench.h"
#include "bench/EmpresaFluxoBench.h"
#include "bench/RelatorioBench.h"
#include "checks/CPP_QVCheck.h"
#include "foundation/QVData.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path.h"
#include "server/CPPNomesArquivos.h"
#include "server/op/PPRegistrosOP.h"

namespace {
namespace ChecksExecucaoBench {

constexpr uint32_t kProcessosOrdem = 5;
constexpr uint32_t kInsumosProcesso = 10;
constexpr uint32_t kLinhasMostradas = 4;

double Entre(Relogio::time_point de, Relogio::time_point ate) {
  return std::chrono::duration<double>(ate - de).count();
}

}  // namespace ChecksExecucaoBench
}  // namespace

int HostBench::Mensagem(void* contexto, int nivel, const char* texto) {
  static_cast<HostBench*>(contexto)->Linha(nivel, texto ? texto : "");
  return 0;
}

int HostBench::Progresso(void* contexto) {
  ++static_cast<HostBench*>(contexto)->Atual().registros;
  return 0;
}

void HostBench::Inicia() {
  m_checks.clear();
  m_esperaTitulo = false;
  m_mostradas = 0;
  m_inicio = Relogio::now();
}

void HostBench::Termina(int32_t resultado) {
  const Relogio::time_point fim = Relogio::now();
  if (!m_checks.empty()) m_checks.back().segundos = ChecksExecucaoBench::Entre(m_checks.back().inicio, fim);
  m_segundos = ChecksExecucaoBench::Entre(m_inicio, fim);
  m_resultado = resultado;
}

HostBench::Check& HostBench::Atual() {
  // Calls before any header would be a fault of the run; they are kept apart rather than lost.
  if (m_checks.empty()) m_checks.push_back({"(before any header)", 0, 0, 0, m_inicio, 0});
  return m_checks.back();
}

void HostBench::Linha(int nivel, const char* texto) {
  const bool vazia = nivel == 0 && *texto == '\0';
  if (m_esperaTitulo && nivel == 0 && !vazia) {
    m_esperaTitulo = false;
    if (!m_checks.empty()) m_checks.back().segundos = ChecksExecucaoBench::Entre(m_checks.back().inicio, m_cabecalho);
    m_checks.push_back({Utf8FromAnsi(texto), 0, 0, 0, m_cabecalho, 0});
    m_mostradas = 0;
    return;
  }
  if (m_esperaTitulo) ++Atual().identificacoes;  // an empty line that opened no check
  m_esperaTitulo = vazia;
  if (vazia) {
    m_cabecalho = Relogio::now();
    return;
  }
  Check& check = Atual();
  ++(nivel == 0 ? check.identificacoes : check.erros);
  if (m_mostradas == m_linhasMostradas) return;
  ++m_mostradas;
  std::printf("  line of %s: %d %s\n", check.titulo.c_str(), nivel, Utf8FromAnsi(texto).c_str());
}

void HostBench::Mostra(const char* o_que) const {
  std::printf("%s\n", o_que);
  uint32_t registros = 0, erros = 0;
  for (const Check& check : m_checks) {
    const double porSegundo = check.segundos > 0 ? check.registros / check.segundos : 0;
    std::printf("  %-50s %9u records %8.3f s %12.0f records/s %8u error lines\n", check.titulo.c_str(),
                check.registros, check.segundos, porSegundo, check.erros);
    registros += check.registros;
    erros += check.erros;
  }
  std::printf("  %-50s %9u records %8.3f s %12.0f records/s %8u error lines, %zu checks, result %d\n", "whole run",
              registros, m_segundos, m_segundos > 0 ? registros / m_segundos : 0, erros, m_checks.size(),
              m_resultado);
}

const HostBench::Check* HostBench::Procura(const std::string& titulo) const {
  for (const Check& check : m_checks)
    if (check.titulo == titulo) return &check;
  return nullptr;
}

namespace {
namespace ChecksExecucaoBench {

// One session of one run over the bench's company, as a host runs it, repair off; its figures
// printed when `mostra`. A result other than 0 ends the bench once the figures are printed.
HostBench Executa(const char* o_que, bool mostra = true) {
  HostBench host(mostra ? kLinhasMostradas : 0);
  void* handle = nullptr;
  if (const int32_t hr = PP_QVCHECK_Inicializa(&handle, EmpresaBench::kEmpresa, EmpresaBench::kUsuario,
                                               EmpresaBench::Sessao().lNumeroSessao))
    Falha("PP_QVCHECK_Inicializa", hr);
  std::printf("%s...\n", o_que);
  std::fflush(stdout);
  host.Inicia();
  host.Termina(PP_QVCHECK_Excutar(handle, &HostBench::Mensagem, &HostBench::Progresso, &host, 0));
  PP_QVCHECK_Finaliza(&handle);
  if (mostra || host.Resultado() != 0) host.Mostra(o_que);
  if (host.Resultado() != 0) Falha(o_que, host.Resultado());
  return host;
}

uint16_t Dia() { return QVMontaData(15, 5, 2024); }
uint16_t MesAno() { return QVMontaMesAno(5, 2024); }
constexpr const char* kSufixoMes = "0524.DAT";

// The inputs and the resource of one process of an order, appended to their files.
PPDiscoProcesso Processo(const CadastrosFluxo& cadastros, uint32_t j, ArquivoMes& insumos, MesOrdens& mes) {
  auto processo = Zerado<PPDiscoProcesso>();
  processo.lPonteiroProcesso = cadastros.lProcessos[j % 2];
  processo.cRecebeApontamento = 1;
  processo.cSituacao = 1;
  processo.ulPrimeiroInsumo = insumos.Proximo();
  processo.usQuantidadeInsumos = kInsumosProcesso;
  for (uint32_t k = 0; k < kInsumosProcesso; ++k) {
    auto insumo = Zerado<PPDiscoInsumo>();
    insumo.vQuantidadeUnitaria = insumo.vQuantUnitariaComQuebra = Unidades(1);
    insumo.vQuantidadeTotal = insumo.vQuantTotalComQuebra = Unidades(10);
    insumo.lPonteiroProduto = ParametrosFluxoBench().ulInsumo;
    insumo.usPonteiroLocalEstocagem = ParametrosFluxoBench().usLocal;
    insumo.cCasasDecimais = 2;
    insumos.Acrescenta(insumo);
  }
  auto recurso = Zerado<PPDiscoRecursoProcesso>();
  recurso.lPonteiroRecurso = cadastros.lRecurso;
  recurso.cTipo = 2;  // machine, as the flow's resource
  processo.ulPrimeiroRecurso = mes.recurso.Acrescenta(recurso);
  processo.usQuantidadeRecursos = 1;
  return processo;
}

// Order i of the month: one complement item of the product and its processes.
PPDiscoOP Ordem(const CadastrosFluxo& cadastros, uint32_t i, ArquivoMes& insumos, MesOrdens& mes) {
  const ParametrosFluxo parametros = ParametrosFluxoBench();
  auto item = Zerado<PPDiscoItem>();
  item.vQuantidadeProgramada = Unidades(10);
  item.lPonteiroProduto = parametros.ulProduto;
  item.cTipoItem = 1;
  item.cTipoProdutoServico = 'P';
  auto op = Zerado<PPDiscoOP>();
  op.ulPrimeiroItem = mes.item.Acrescenta(item);
  op.usQtdItens = 1;
  op.ulPrimeiroProcesso = mes.processo.Proximo();
  op.usQtdProcessos = kProcessosOrdem;
  for (uint32_t j = 0; j < kProcessosOrdem; ++j) mes.processo.Acrescenta(Processo(cadastros, j, insumos, mes));
  op.lNumeroOP = i;
  op.lPonteiroTipoOP = cadastros.lTipoOP;
  op.lPonteiroFluxoProcesso = cadastros.lFluxo;
  op.lPonteiroProduto = parametros.ulProduto;
  op.usPonteiroUsuarioEmissao = op.usPonteiroUsuarioGravacao = parametros.usUsuario;
  op.usPonteiroFilial = parametros.usFilial;
  op.usDataEmissao = op.usDataPrevisaoInicio = Dia();
  op.usDataPrevisaoConclusao = static_cast<uint16_t>(Dia() + 5);
  op.cSituacao = 1;
  op.cQuantidadeCasasDecimaisEstoque = 2;
  op.cTipoProdutoServico = 'P';
  return op;
}

// The month's orders and requirements, requirement i made by order i (cycling over the orders).
void GravaMes(const CString& diretorio, const CadastrosFluxo& cadastros, uint32_t ordens, uint32_t necessidades) {
  const Relogio::time_point inicio = Relogio::now();
  MesOrdens mes;
  ArquivoMes insumos(CPPNomesArquivos::PrefixoOPInsumo(), sizeof(PPDiscoInsumo));
  for (uint32_t i = 1; i <= ordens; ++i) mes.op.Acrescenta(Ordem(cadastros, i, insumos, mes));
  ArquivoMes arquivo(CPPNomesArquivos::PrefixoNecessidade(), sizeof(PPDiscoNecessidade));
  const ParametrosFluxo parametros = ParametrosFluxoBench();
  for (uint32_t i = 0; i < necessidades; ++i) {
    auto necessidade = Zerado<PPDiscoNecessidade>();
    necessidade.vQtdSolicitada = necessidade.vQtdProgramada = Unidades(10);
    necessidade.lPonteiroOPGeradora = static_cast<int32_t>(i % ordens + 1);
    necessidade.lPonteiroProduto = parametros.ulProduto;
    necessidade.usPonteiroFilial = parametros.usFilial;
    necessidade.usPonteiroUsuarioEmissao = parametros.usUsuario;
    necessidade.usDataEmissao = Dia();
    necessidade.cTipoRegistro = 1;  // made by an order
    arquivo.Acrescenta(necessidade);
  }
  mes.Grava(diretorio, MesAno());
  insumos.Grava(diretorio, MesAno());
  arquivo.Grava(diretorio, MesAno());
  std::printf("%u orders (%u processes, %u inputs) and %u requirements of 05/2024 written in %.2f s\n", ordens,
              mes.processo.Quantidade(), insumos.Quantidade(), necessidades, Segundos(inicio));
}

// Removes every file of 05/2024 from the company's data directory: the orders, the requirements,
// the targets that step 1 saved and what the runs created beside them.
void RemoveMes(const CString& diretorio) {
  const std::string sufixo = kSufixoMes;
  uint32_t removidos = 0;
  const std::string caminho = ResolvePath(static_cast<const char*>(diretorio)).path;
  for (const auto& entrada : std::filesystem::directory_iterator(caminho)) {
    const std::string nome = entrada.path().filename().string();
    if (nome.size() > sufixo.size() && EqualNoCase(nome.substr(nome.size() - sufixo.size()), sufixo))
      removidos += std::filesystem::remove(entrada.path()) ? 1 : 0;
  }
  std::printf("%u files of 05/2024 removed\n", removidos);
}

// The time of each check without the month's files beside its time with them.
void MostraCaminhadaVazia(const HostBench& cheio, const HostBench& vazio) {
  std::printf("(a) the empty walk: each check's seconds without any month file against with the month's\n");
  for (const HostBench::Check& check : cheio.Checks()) {
    const HostBench::Check* semMes = vazio.Procura(check.titulo);
    std::printf("  %-50s %8.3f s against %8.3f s\n", check.titulo.c_str(), semMes ? semMes->segundos : 0.0,
                check.segundos);
  }
  std::printf("  %-50s %8.3f s against %8.3f s\n", "whole run", vazio.Segundos(), cheio.Segundos());
}

// (a): the flow's master data, the month written and a run, then a run over the same company with
// every file of the month removed (none left in any of the 1,200 months). A first run before the
// month is written pays what only the process's first run pays (the server's start, the first
// reads of the masters), so that neither timed run does.
void MedeMes(uint32_t ordens, uint32_t necessidades) {
  EmpresaFluxoBench empresa("bench_checks", ordens);
  CadastrosFluxo cadastros;
  {
    const SessaoFluxoBench sessao;
    cadastros = sessao.cadastros;
  }
  const HostBench primeira = Executa("(a) the first run of the process, before the month is written", false);
  std::printf("  first run: %.3f s\n", primeira.Segundos());
  const CString& diretorio = empresa.empresa.Diretorio();
  GravaMes(diretorio, cadastros, ordens, necessidades);
  char titulo[160];
  std::snprintf(titulo, sizeof titulo, "(a) %u orders and %u requirements in 05/2024, 1,199 months without files",
                ordens, necessidades);
  const HostBench cheio = Executa(titulo);
  RemoveMes(diretorio);
  const HostBench vazio = Executa("(a) the same company without the files of 05/2024: the 1,200 months empty");
  MostraCaminhadaVazia(cheio, vazio);
}

// (b): the main flow's company with its orders, then one run.
void MedeFluxo(uint32_t ordens) {
  EmpresaFluxoBench empresa("bench_checks", ordens);
  {
    SessaoFluxoBench sessao;
    std::ostream nada(nullptr);
    const Relogio::time_point inicio = Relogio::now();
    for (uint32_t i = 1; i <= ordens; ++i) {
      sessao.Ordem(nada);
      if (i % 1000 == 0 || i == ordens) {
        std::printf("  %u orders of the flow, %.1f s\n", i, Segundos(inicio));
        std::fflush(stdout);
      }
    }
  }
  char titulo[160];
  std::snprintf(titulo, sizeof titulo, "(b) the main flow's company: %u orders with their reports in 05/2024", ordens);
  Executa(titulo);
}

}  // namespace ChecksExecucaoBench
}  // namespace

void MedeExecucoes(uint32_t ordensMes, uint32_t necessidades, uint32_t ordensFluxo) {
  BytesDoFilho("the run over a month of orders", [=] {
    ChecksExecucaoBench::MedeMes(ordensMes, necessidades);
    return std::string();
  });
  BytesDoFilho("the run over the main flow's company", [=] {
    ChecksExecucaoBench::MedeFluxo(ordensFluxo);
    return std::string();
  });
}
