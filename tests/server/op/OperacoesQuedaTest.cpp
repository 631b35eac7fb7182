// The operations of the order server that take the order lock, killed at each change that they make
// on disk, in the daily flow's company (tests/demo/EmpresaFluxo.h): GravaOP of the flow's order,
// GravaApontamento of its first process (with the input's consumption) and of its last (entry and
// scrap), RemoveApontamento of that last report, and the return of an outsourced report of the
// first process sent on in transit (GravaApontamentoRetornoIndustrializacao) and its removal
// (RemoveApontamentoRetornoIndustrializacao). A child process runs the call uninterrupted and
// counts its changes through the file layer's seam for crash tests (SetFileChangeObserver, set in
// the children only); then, for each change k, the company's files (all its modules') are put
// back as they were before the call, a child runs the call and kills itself right before its k-th
// change, and a second child opens a new session (the flow's objects' Inicializa, which resolves
// what a killed operation left) and reads the state. It must be the state before the call or the
// state after it; from before, the call run again in a new session must give the state after.
// More cases: the removal retried, after each kill, by a session that was open before it (its
// call takes the order lock, which resolves what the kill left), which must find it done once; the
// session that recovers a last report killed half way, itself killed at each of its changes, after
// which the next session must still find the report whole or not at all (skipped while a kill
// leaves no operation journal, "PPOPERACAO.DIA", to recover from); and the first report of a month
// killed right before it makes each of the month's files, with a reader between the kill and the
// resolution whose file set makes them, after which the month must read and check whole. Each case
// prints its kill points, how many were found before and after the call, and each point found in
// neither state with the parts in which it differs.
//
// The master data's changes of several records or files (kCadastros: a counter's correction, saves
// of a resource, process, order type, target, maintenance plan, maintenance order and resource
// type, a resource's removal with its plans, a change of many calendar days) are killed at each
// change in the same way, and after each kill the checks, run as a host runs them, must say what
// they say of the company before the call or after it; those whose answer follows their own files
// alone also fail at each change.
//
// The same operations fail on their own instead of dying: each of their changes in turn fails as a
// full disk or a failing device would (the observer answers the error and the process goes on),
// and each of their calls to another module's server in turn fails. The call must answer an error
// with no key and leave the company as before it (the call run again then gives the state after),
// or answer S_OK with the company as after it; and leave no journal entries behind.
//
// The state is what the company holds, not how the server keeps its books: every .DAT file of the
// PP directory byte for byte (but the lock files "XXMARCA*.DAT"; a file of zeros only, empty or its
// zero header alone, holds no record and counts as missing; the control file QVCTLARQ.DAT counts by
// the names it lists of files that are not there, whose creation it refuses), the inventory's
// balances (a key of zero balance counts as a key without one), its standing movements and its
// standing reservations as the stand-in lists them, the sales module's files, the lines of the
// company's history, and what the flow reads (LeEstadoFluxo: balances, reservations, the target's produced quantity, the order's item
// and situation, and the answer of the read). A movement taken back and posted again gets a new
// number from the inventory, so the state names each standing movement by its place in the list,
// in the inventory's records and in the copies of the order files (PPME) alike.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/CQVArqControle.h"
#include "foundation/CQVArqEx.h"
#include "foundation/CQVArqMarca.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "platform/com/apartment.h"
#include "platform/win32/codepage.h"
#include "platform/win32/file.h"
#include "server/CPPNomesArquivos.h"
#include "server/PPDiarioOperacao.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorTipoOP.h"
#include "server/cadastros/CPPServidorMetasProducao.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPRegistrosOP.h"
#include "tests/checks/HostChecks.h"
#include "tests/crash/Queda.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/server/op/EstoqueVigente.h"
#include "tests/demo/EmpresaFluxo.h"
#include "tests/support/ArquivosTravados.h"
#include "tests/support/EsperaFilhos.h"

namespace OperacoesQuedaTest {

namespace {

namespace fs = std::filesystem;

constexpr auto kLimiteFilho = std::chrono::minutes(2);
constexpr int kMudancasListadas = 4096;
constexpr int kServidoresListados = 64;
// What another module's server answers when it fails in the middle of its work.
constexpr HRESULT kFalhaServidor = HRESULT_FROM_WIN32(RPC_S_CALL_FAILED);
constexpr const char* kDiario = "PPOPERACAO.DIA";
// The data file that another program makes while an operation runs.
constexpr const char* kArquivoDoOutro = "PPOUTRO1.DAT";
// The outsourced report of the return: 6 of the order's 10 units, sent out to processor 5
// (a process reported whole is concluded and takes no return), come back whole with their receipt
// document and go on to processor 8 at the order's next process.
constexpr int64_t kEnviada = 6 * kUm;
constexpr int32_t kIndustrializadorRemessa = 5;
constexpr int32_t kIndustrializadorTransito = 8;
constexpr uint32_t kDocumentoEntrada = 55;
constexpr int64_t kConsumoRetorno = 25 * kUm / 10;  // of the input, at the outside processor
constexpr uint8_t kTipoConsumo = 12;
constexpr int64_t kContadorLido = 175 * kUm;  // the resource's counter after the report that reads it

// A change of an uninterrupted run, to name the kill points: the call and "<directory>/<file>".
struct MudancaListada {
  char chamada[20];
  char arquivo[44];
};

// What a child tells the test process, in memory that they share.
struct Relato {
  std::atomic<bool> contando;  // the changes made now are counted
  std::atomic<int> mudancas;   // counted so far
  int mataNa;                  // the change before which the child kills itself; 0: none
  int falhaNa;                 // the change that fails as a full disk or a failing device would; 0: none
  int falhaDepois;             // a second change that fails, later in the same run; 0: none
  bool falhaPersiste;          // every change from falhaNa on fails (a disk that stays full)
  int falhasHistorico;         // the changes that failed that were writes of the history service's files
  int falhaServidor;           // the stand-in class (its place in Servidores()) of the call that fails
  int falhaChamada;            // which of its calls from the call's start fails; 0: none
  int chamadasServidores[kServidoresListados];  // of each class, in the last call counted
  // A pause: after a write of a file whose name holds pausaArquivo, the child's next change tells
  // the test process (pausaPronta) and waits for its word (pausaSegue); then it dies (pausaMata) or
  // that change fails as a full disk.
  char pausaArquivo[16];
  bool pausaArmada;
  bool pausaMata;
  int pausaPronta;
  int pausaSegue;
  HRESULT hrSessao;  // the opening of the session
  HRESULT hrChamada;
  uint32_t relogioChamada;  // how long the call took on its process's clock, in ms
  HRESULT hrEstado;
  EstadoFluxo estado;
  CadastrosFluxo cadastros;
  uint32_t ulChaveOP;           // the flow's order (of three processes for the return)
  uint32_t ulChaveApontamento;  // the report of its last process; the outsourced one
  uint32_t ulChaveDada;         // what the call answered
  int32_t lCadastro;            // the master record that the call changes (a resource, a plan)
  HRESULT hrLeitura;            // a read of the reports of the order's first process
  int32_t apontamentosLidos;    // how many it found
  char linhasChecks[8192];      // the error lines of a run of the checks, one a line
  HRESULT hrChecks;             // what that run answered
  uint32_t relogioChecks;       // how long it took on its clock, in ms
  _REG_PP_PLANO_MANUTENCAOPS planoLido;  // the plan of lCadastro as a session reads it (no arrays)
  MudancaListada lista[kMudancasListadas];
};

Relato* g_relato = nullptr;

// A host of the checks that stops their run at its first record of the pass titled `titulo` (its
// files held) until the test process lets it go on.
struct HostParado : HostChecks {
  std::string titulo;  // Windows-1252; none: no stop
  int pronta = -1;
  int segue = -1;

  static int Progresso(void* contexto) {
    Host::Progresso(contexto);
    auto& host = static_cast<HostParado&>(*static_cast<Host*>(contexto));
    if (host.pronta < 0 || host.progressoAtual != &host.progressoPorCheck[host.titulo]) return 0;
    char sinal = 1;
    if (write(host.pronta, &sinal, 1) != 1 || read(host.segue, &sinal, 1) != 1) _exit(3);
    host.pronta = -1;
    return 0;
  }
};

// What a change fails with: a write, creation or rename finds the disk full; a cut or a removal
// meets a failing device.
DWORD ErroDaFalha(const char* chamada) {
  const std::string nome(chamada);
  if (nome == "SetEndOfFile" || nome == "DeleteFileA" || nome == "RemoveDirectoryA" || nome == "SetFileAttributesA")
    return ERROR_GEN_FAILURE;
  return ERROR_DISK_FULL;
}

DWORD Pausa(Relato& relato) {
  relato.pausaArquivo[0] = '\0';
  char sinal = 1;
  if (write(relato.pausaPronta, &sinal, 1) != 1 || read(relato.pausaSegue, &sinal, 1) != 1) raise(SIGKILL);
  if (relato.pausaMata) raise(SIGKILL);
  return ERROR_DISK_FULL;
}

DWORD AntesDaMudanca(const char* chamada, const char* caminho) {
  Relato& relato = *g_relato;
  if (!relato.contando) return ERROR_SUCCESS;
  if (relato.pausaArquivo[0]) {
    if (relato.pausaArmada) return Pausa(relato);
    relato.pausaArmada = std::strcmp(chamada, "WriteFile") == 0 && std::strstr(caminho, relato.pausaArquivo);
  }
  const int numero = ++relato.mudancas;
  if (numero == relato.mataNa) raise(SIGKILL);
  const fs::path arquivo(caminho);
  const std::string nome = arquivo.parent_path().filename().string() + "/" + arquivo.filename().string();
  if (numero == relato.falhaNa || numero == relato.falhaDepois || (relato.falhaPersiste && numero > relato.falhaNa)) {
    relato.falhasHistorico += nome.find("HISTORICO/") != std::string::npos ? 1 : 0;
    return ErroDaFalha(chamada);
  }
  if (relato.mataNa != 0 || relato.falhaNa != 0 || numero > kMudancasListadas) return ERROR_SUCCESS;
  MudancaListada& mudanca = relato.lista[numero - 1];
  std::snprintf(mudanca.chamada, sizeof mudanca.chamada, "%s", chamada);
  std::snprintf(mudanca.arquivo, sizeof mudanca.arquivo, "%s", nome.c_str());
  return ERROR_SUCCESS;
}

enum class Operacao {
  GravaOP,
  PrimeiroApontamento,
  PrimeiroApontamentoComContador,  // with a reading of the resource's counter, which it updates
  UltimoApontamento,
  RemoveApontamento,
  RetornoComTransito,
  RemoveRetorno,
  // The master-data changes of several records or files, each one operation of its lock's journal.
  CorrigeContador,    // AlteraManualContadorRecurso: the reason, the correction and the counter
  GravaRecurso,       // a new resource with its detail
  RemoveRecurso,      // a resource with two maintenance plans: the mark, then the plans
  GravaProcesso,      // a new process with its resource and observation
  GravaTipoOP,        // a new order type with two users
  GravaMeta,          // a new target of the input, with what the orders give it
  GravaPlano,         // a maintenance plan of the flow's resource, its detail and two components
  ConcluiManutencao,  // a maintenance order concluded, its texts and the date of its plan
  AlteraCalendario,   // every day of the flow's month made a holiday
  GravaTipoRecurso,   // a new resource type with its detail
};

constexpr Operacao kCadastros[] = {Operacao::CorrigeContador,   Operacao::GravaRecurso,      Operacao::RemoveRecurso,
                                   Operacao::GravaProcesso,     Operacao::GravaTipoOP,       Operacao::GravaMeta,
                                   Operacao::GravaPlano,        Operacao::ConcluiManutencao, Operacao::AlteraCalendario,
                                   Operacao::GravaTipoRecurso};
// Those whose answer follows the operation's files alone: a maintenance order concluded answers
// S_OK whatever its plan's update answers, so a failure of that write leaves it done with S_OK.
constexpr Operacao kCadastrosRespostaPropria[] = {
    Operacao::CorrigeContador, Operacao::GravaRecurso, Operacao::RemoveRecurso, Operacao::GravaProcesso,
    Operacao::GravaTipoOP,     Operacao::GravaMeta,    Operacao::GravaPlano,    Operacao::AlteraCalendario,
    Operacao::GravaTipoRecurso};
constexpr int64_t kContadorCorrigido = 3000000 * kUm;

const char* NomeOperacao(Operacao operacao) {
  switch (operacao) {
    case Operacao::GravaOP: return "GravaOP";
    case Operacao::PrimeiroApontamento: return "GravaApontamento (first process)";
    case Operacao::PrimeiroApontamentoComContador: return "GravaApontamento (first process, counter read)";
    case Operacao::UltimoApontamento: return "GravaApontamento (last process)";
    case Operacao::RemoveApontamento: return "RemoveApontamento";
    case Operacao::RetornoComTransito: return "GravaApontamentoRetornoIndustrializacao (transit)";
    case Operacao::RemoveRetorno: return "RemoveApontamentoRetornoIndustrializacao";
    case Operacao::CorrigeContador: return "AlteraManualContadorRecurso";
    case Operacao::GravaRecurso: return "Grava (resource)";
    case Operacao::RemoveRecurso: return "Remove (resource with plans)";
    case Operacao::GravaProcesso: return "Grava (process)";
    case Operacao::GravaTipoOP: return "Grava (order type)";
    case Operacao::GravaMeta: return "Grava (new target)";
    case Operacao::GravaPlano: return "Grava (maintenance plan)";
    case Operacao::ConcluiManutencao: return "Grava (maintenance order concluded)";
    case Operacao::AlteraCalendario: return "GravaAlteracaoMultipla";
    case Operacao::GravaTipoRecurso: return "Grava (resource type)";
  }
  return "";
}

// The order of the return has a third process after the flow's two, so that what comes back
// from the first may go on in transit to the second (never to the order's last).
HRESULT CadastraProcessoFinal(ObjetosFluxo& o, const CadastrosFluxo& c, int32_t& lProcesso) {
  _REG_VARMO_PROCESSOPS processo{};
  std::snprintf(processo.szCodigo, sizeof processo.szCodigo, "%s", "ACABAMENTO");
  std::snprintf(processo.szDescricao, sizeof processo.szDescricao, "%s", "ACABAMENTO");
  processo.cAtivo = 'A';
  processo.lPonteiroSecao = c.ulSecao;
  return o.processo->Grava(0, processo, &lProcesso);
}

// Part of the order's first process done outside, by processor 5.
HRESULT GravaApontamentoExterno(ObjetosFluxo& o, const CadastrosFluxo& c, uint32_t ulChaveOP,
                                uint32_t& ulChaveApontamento) {
  _REG_VARMO_OP_APONTAMENTO reg{};
  reg.lPonteiroOP = ulChaveOP;
  reg.lPonteiroProcesso = c.lProcessos[0];
  reg.lPonteiroOperacaoProducao = c.lOperacao;
  reg.vQuantidadeApontada.int64 = kEnviada;
  reg.cTipoProducao = 0;  // outsourced
  reg.lPonteiroIndustrializador = kIndustrializadorRemessa;
  reg.cTipoItem = 1;
  reg.usDataApontamentoInicio = QVGetDataAtual(false);
  reg.usHoraApontamentoInicio = 8 * 60;
  return o.op->GravaApontamento(reg, &ulChaveApontamento);
}

// The return of the outsourced report: all that went out, with the input that the processor
// consumed, sent on in transit to processor 8, who goes on within the order. The record points
// into the object, which therefore stays where it is made.
struct RetornoComTransito {
  RetornoComTransito(const ParametrosFluxo& p, uint32_t ulChaveOP, uint32_t ulChaveApontamento) {
    consumo.regPosicaoProduto.lPonteiroProduto = p.ulInsumo;
    consumo.vQuantidade.int64 = kConsumoRetorno;
    consumo.cTipoMovimento = kTipoConsumo;
    consumo.iPonteiroFilial = p.usFilial;
    consumo.iPonteiroLocalArmazenagem = p.usLocal;
    consumo.iDataMovimento = QVGetDataAtual(false);
    industrializador.vQuantidadeEnviada.int64 = kEnviada;
    industrializador.lPonteiroIndustrializador = kIndustrializadorTransito;
    reg.ulChaveOP = ulChaveOP;
    reg.ulPonteiroApontamento = QVGetNumeroDaChave(ulChaveApontamento);
    _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS& r = reg.regRetorno;
    r.vQuantidadeRetornada.int64 = kEnviada;
    r.lPonteiroRegistroEntrada = kDocumentoEntrada;
    r.usQtdMvtoEstoque = 1;
    r.pregMovimentos = &consumo;
    r.cGeraTransitoIndustrializacao = 1;
    r.usQtdIndustrializadores = 1;
    r.pregIndustrializadores = &industrializador;
  }
  RetornoComTransito(const RetornoComTransito&) = delete;
  RetornoComTransito& operator=(const RetornoComTransito&) = delete;

  _REG_ES_MOVIMENTOPS consumo{};
  _REG_PP_TRANSITO_INDUSTRIALIZADORESPS industrializador{};
  _REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS reg{};
};

// The report of the first process with a reading of its resource's counter, which the report
// writes into the resource (PPRECURS.DAT, under the resources' own lock).
HRESULT GravaApontamentoComContador(ObjetosFluxo& o, const ParametrosFluxo& p, const CadastrosFluxo& c,
                                    uint32_t ulChaveOP, uint32_t& ulChave, int64_t vLeitura = kContadorLido,
                                    int64_t vParte = 0) {
  AnexosRelato anexos;
  _REG_VARMO_OP_APONTAMENTO reg = RelatoProcesso(p, c, ulChaveOP, 0, anexos);
  // A part of the order, without the input's consumption, when one is given.
  if (vParte) {
    reg.vQuantidadeApontada.int64 = vParte;
    reg.usQtdMvtoEstoque = 0;
  }
  _REG_PP_APONTAMENTO_RECURSO_OPERACAO_CONTADORPS contador{};
  contador.vContadorInicial.int64 = 150 * kUm;
  contador.vContadorFinal.int64 = vLeitura;
  contador.cAtualizarContadorRecurso = 1;
  _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS operacao{};
  operacao.ulPonteiroOperacaoProducao = static_cast<uint32_t>(c.lOperacao);
  operacao.usDataApontamentoInicial = operacao.usDataApontamentoFinal = QVGetDataAtual(false);
  operacao.usHoraApontamentoInicial = 8 * 60;
  operacao.usHoraApontamentoFinal = 9 * 60;
  operacao.cApontaContador = 1;
  operacao.usQuantApontamentoContador = 1;
  operacao.pregContadores = &contador;
  anexos.recurso.usQuantidadeApontamentoOperacao = 1;
  anexos.recurso.pregOperacoes = &operacao;
  return o.op->GravaApontamento(reg, &ulChave);
}

// ---------------------------------------------------------------------------------------------------
// The state of the company

struct Estado {
  std::map<std::string, std::string> pp;
  std::map<std::string, int64_t> saldos;  // key bytes -> quantity
  std::vector<std::string> movimentos;
  std::vector<std::string> reservas;      // sorted: what stands, not in which order it was made
  std::map<std::string, std::string> ft;
  std::vector<std::string> listadosAusentes;  // by the control file
  std::vector<LinhaCadastro> linhas;          // of the company's history
  HRESULT hrFluxo = S_OK;
  EstadoFluxo fluxo;
  bool operator==(const Estado&) const = default;
};

template <class Registro>
std::string Bytes(const Registro& registro) {
  return std::string(reinterpret_cast<const char*>(&registro), sizeof registro);
}

// Where `estado` differs from `referencia`, part by part ("PP/PPOP0524.DAT", "ES movements"...).
std::vector<std::string> Diferencas(const Estado& referencia, const Estado& estado) {
  std::vector<std::string> partes;
  std::map<std::string, int> nomes;
  for (const auto& [nome, bytes] : referencia.pp) nomes[nome] |= 1;
  for (const auto& [nome, bytes] : estado.pp) nomes[nome] |= 2;
  for (const auto& [nome, onde] : nomes) {
    if (onde == 1) {
      partes.push_back("PP/" + nome + " (missing)");
    } else if (onde == 2) {
      partes.push_back("PP/" + nome + " (left over, " + std::to_string(estado.pp.at(nome).size()) + " bytes)");
    } else if (referencia.pp.at(nome) != estado.pp.at(nome)) {
      partes.push_back("PP/" + nome);
    }
  }
  if (referencia.listadosAusentes != estado.listadosAusentes) {
    std::string nomes;
    for (const std::string& nome : estado.listadosAusentes) nomes += " " + nome;
    partes.push_back("PP/QVCTLARQ.DAT (lists as made, of the missing files:" + nomes + ")");
  }
  if (referencia.saldos != estado.saldos) partes.push_back("ES balances");
  if (referencia.movimentos != estado.movimentos) partes.push_back("ES movements");
  if (referencia.reservas != estado.reservas) partes.push_back("ES reservations");
  if (referencia.ft != estado.ft) partes.push_back("FT files");
  if (referencia.linhas != estado.linhas) {
    partes.push_back("history (" + std::to_string(estado.linhas.size()) + " lines, not " +
                     std::to_string(referencia.linhas.size()) + ")");
  }
  if (referencia.hrFluxo != estado.hrFluxo) {
    std::ostringstream texto;
    texto << "flow state (read 0x" << std::hex << estado.hrFluxo << ", not 0x" << referencia.hrFluxo << ")";
    partes.push_back(texto.str());
  } else if (!(referencia.fluxo == estado.fluxo)) {
    partes.push_back("flow state");
  }
  return partes;
}

std::string Junta(const std::vector<std::string>& partes) {
  std::string texto;
  for (const std::string& parte : partes) texto += (texto.empty() ? "" : ", ") + parte;
  return texto;
}

// ---------------------------------------------------------------------------------------------------
// The fixture: the children and the kill runs

struct Contagem {
  int pontos = 0;
  int antes = 0;
  int depois = 0;
  int depoisSemLinhas = 0;  // after, killed once the journal was emptied, before its lines were sent
  int outros = 0;
  int repeticoesErradas = 0;  // runs again from before that did not give the state after
};

// The changes that the last uninterrupted child listed, named "call directory/file".
std::vector<std::string> MudancasListadas(const Relato& relato) {
  std::vector<std::string> nomes;
  for (int i = 0; i < std::min<int>(relato.mudancas, kMudancasListadas); ++i)
    nomes.push_back(std::string(relato.lista[i].chamada) + " " + relato.lista[i].arquivo);
  return nomes;
}

std::string NomePonto(int ponto, const std::vector<std::string>& mudancas) {
  const std::string nome = ponto >= 1 && ponto <= static_cast<int>(mudancas.size())
                               ? mudancas[static_cast<size_t>(ponto - 1)]
                               : std::string("?");
  return std::to_string(ponto) + " (" + nome + ")";
}

std::vector<int> Todos(int mudancas) {
  std::vector<int> todos(static_cast<size_t>(mudancas));
  std::iota(todos.begin(), todos.end(), 1);
  return todos;
}

// `quantos` of the changes 1 to `mudancas`, drawn with the seed given rather than at a fixed stride,
// so that changes that come in a regular order (a journal's entry, then the write it guards) are
// all met, with the first and the last; all of them when they are fewer.
std::vector<int> Amostra(int mudancas, int quantos, unsigned semente) {
  std::vector<int> todos = Todos(mudancas);
  if (quantos >= mudancas) return todos;
  std::vector<int> pontos{1, mudancas};
  std::sample(todos.begin() + 1, todos.end() - 1, std::back_inserter(pontos), std::max(quantos - 2, 0),
              std::mt19937(semente));
  std::sort(pontos.begin(), pontos.end());
  return pontos;
}

// The pairs of failures and the full disks of each operation that CI runs (the emulator makes
// each point a few seconds).
constexpr int kPontosDuplos = 12;
constexpr int kPersistentes = 6;

// The kill points to run: every change, unless a call makes more than kPontosSempre changes and
// the machine is slow (the emulator: QuantidadeNestaMaquina); then as many as the machine affords.
constexpr int kPontosSempre = 100;

std::vector<int> Pontos(int mudancas) {
  return Amostra(mudancas, std::max(kPontosSempre, QuantidadeNestaMaquina(mudancas)), static_cast<unsigned>(mudancas));
}

class OperacoesQueda : public Fluxo {
 protected:
  void SetUp() override {
    Fluxo::SetUp();
    g_relato = &*relato_;
    signal(SIGPIPE, SIG_IGN);  // a child that died early must not take the test with it
  }

  // Forks a child that opens a session (the flow's objects, its changes counted when
  // `contaAbertura`) and then runs `corpo`, killed before change mataNa (0: never); waits for it and
  // gives its wait status. The child leaves with _exit: 0 when `corpo` answered a success, 2 when
  // the session did not open.
  int Filho(int mataNa, bool contaAbertura, const std::function<HRESULT(ObjetosFluxo&)>& corpo) {
    return Espera(Lanca(mataNa, contaAbertura, corpo));
  }

  // Filho's child, not waited for.
  pid_t Lanca(int mataNa, bool contaAbertura, const std::function<HRESULT(ObjetosFluxo&)>& corpo) {
    relato_->mudancas = 0;
    relato_->mataNa = mataNa;
    relato_->ulChaveDada = 0;
    relato_->contando = contaAbertura;
    relato_->hrSessao = E_UNEXPECTED;
    relato_->hrChamada = E_UNEXPECTED;
    relato_->hrEstado = E_UNEXPECTED;
    relato_->estado = {};
    const pid_t filho = fork();
    if (filho == 0) {
      SetFileChangeObserver(&AntesDaMudanca);  // only in the children: the test process counts nothing
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      ObjetosFluxo objetos;
      std::ostringstream saida;
      relato_->hrSessao = objetos.Cria(Parametros(), saida);
      if (FAILED(relato_->hrSessao)) _exit(2);
      relato_->contando = false;
      _exit(SUCCEEDED(corpo(objetos)) ? 0 : 1);
    }
    return filho;
  }

  static int Espera(pid_t filho) {
    std::vector<int> estados;
    EXPECT_NO_FATAL_FAILURE(estados = EsperaFilhos(std::span<const pid_t>(&filho, 1), kLimiteFilho));
    return estados.empty() ? -1 : estados[0];
  }

  // The classes of the other modules' stand-ins, as "module class".
  std::vector<std::pair<std::string, ClasseFamilia*>> Servidores() {
    std::vector<std::pair<std::string, ClasseFamilia*>> servidores;
    for (const ModuloFamilia* modulo : {static_cast<const ModuloFamilia*>(&estoque_), static_cast<const ModuloFamilia*>(&vendas_),
                                        static_cast<const ModuloFamilia*>(&base_)}) {
      for (const auto& classe : modulo->Classes())
        servidores.emplace_back(std::string(modulo->Codigo()) + " " + classe->Nome(), classe.get());
    }
    return servidores;
  }

  // The call, counted, in a session that is already open.
  HRESULT Chama(Operacao operacao, ObjetosFluxo& objetos) {
    Relato& r = *relato_;
    // The maintenance handlers, which the flow's objects do not hold, open before the count.
    CPPServidorManutencao planos;
    CPPServidorGestaoManutencao gestao;
    HRESULT hrSessao = S_OK;
    if (operacao == Operacao::GravaPlano) hrSessao = planos.Inicializa(SessaoTeste(), 1);
    if (operacao == Operacao::ConcluiManutencao) hrSessao = gestao.Inicializa(SessaoTeste(), 1);
    if (FAILED(hrSessao)) return r.hrChamada = hrSessao;
    const auto servidores = Servidores();
    std::vector<int> chamadasAntes;
    for (const auto& servidor : servidores) chamadasAntes.push_back(servidor.second->ChamadasTodas());
    if (r.falhaChamada) servidores.at(static_cast<size_t>(r.falhaServidor)).second->FalhaEnesimaChamada(r.falhaChamada, kFalhaServidor);
    const struct Contador {
      Relato& r;
      const std::vector<std::pair<std::string, ClasseFamilia*>>& servidores;
      const std::vector<int>& antes;
      ~Contador() {
        for (size_t i = 0; i < servidores.size() && i < kServidoresListados; ++i)
          r.chamadasServidores[i] = servidores[i].second->ChamadasTodas() - antes[i];
      }
    } contador{r, servidores, chamadasAntes};
    r.contando = true;
    const DWORD inicio = GetTickCount();
    switch (operacao) {
      case Operacao::GravaOP:
        r.hrChamada = GravaOPFluxo(objetos, Parametros(), r.cadastros, r.ulChaveDada);
        break;
      case Operacao::PrimeiroApontamentoComContador:
        r.hrChamada = GravaApontamentoComContador(objetos, Parametros(), r.cadastros, r.ulChaveOP, r.ulChaveDada);
        break;
      case Operacao::PrimeiroApontamento:
      case Operacao::UltimoApontamento:
        r.hrChamada = GravaApontamentoFluxo(objetos, Parametros(), r.cadastros, r.ulChaveOP,
                                            operacao == Operacao::PrimeiroApontamento ? 0 : 1, r.ulChaveDada);
        break;
      case Operacao::RemoveApontamento:
        r.hrChamada = objetos.op->RemoveApontamento(r.ulChaveApontamento);
        break;
      case Operacao::RetornoComTransito: {
        RetornoComTransito retorno(Parametros(), r.ulChaveOP, r.ulChaveApontamento);
        r.hrChamada = objetos.op->GravaApontamentoRetornoIndustrializacao(retorno.reg, &r.ulChaveDada);
        break;
      }
      case Operacao::RemoveRetorno: {
        RetornoComTransito retorno(Parametros(), r.ulChaveOP, r.ulChaveApontamento);
        r.hrChamada = objetos.op->RemoveApontamentoRetornoIndustrializacao(retorno.reg);
        break;
      }
      default:
        r.hrChamada = ChamaCadastro(operacao, objetos, planos, gestao);
        break;
    }
    r.contando = false;
    r.relogioChamada = GetTickCount() - inicio;
    return r.hrChamada;
  }

  // A master-data change of kCadastros, with what Prepara made for it.
  HRESULT ChamaCadastro(Operacao operacao, ObjetosFluxo& o, CPPServidorManutencao& planos,
                        CPPServidorGestaoManutencao& gestao) {
    const CadastrosFluxo& c = relato_->cadastros;
    int32_t lPonteiro = 0;
    uint32_t ulPonteiro = 0;
    switch (operacao) {
      case Operacao::CorrigeContador: {
        _REG_PP_RECURSO_HISTORICO_CONTADORPS correcao{};
        correcao.ulPonteiroRecurso = static_cast<uint32_t>(c.lRecurso);
        correcao.vContadorGravado.int64 = kContadorCorrigido;
        std::snprintf(correcao.szMotivo, sizeof correcao.szMotivo, "%s", "AFERICAO");
        return o.recursos->AlteraManualContadorRecurso(correcao);
      }
      case Operacao::GravaRecurso:
        return o.recursos->Grava(0, RecursoNovo("PRENSA"), &lPonteiro);
      case Operacao::RemoveRecurso:
        return o.recursos->Remove(relato_->lCadastro);
      case Operacao::GravaProcesso: {
        _REG_PP_PROCESSO_RECURSOPS recurso{};
        recurso.lPonteiroRecurso = c.lRecurso;
        _REG_VARMO_PROCESSOPS processo{};
        std::snprintf(processo.szCodigo, sizeof processo.szCodigo, "%s", "PASSADORIA");
        std::snprintf(processo.szDescricao, sizeof processo.szDescricao, "%s", "PASSADORIA");
        std::snprintf(processo.szObservacao, sizeof processo.szObservacao, "%s", "A VAPOR");
        processo.cAtivo = 'A';
        processo.lPonteiroSecao = c.ulSecao;
        processo.usQtdRecursos = 1;
        processo.pregRecursos = &recurso;
        return o.processo->Grava(0, processo, &lPonteiro);
      }
      case Operacao::GravaTipoOP: {
        _REG_VARMO_TIPO_OP_USUARIOPS usuarios[2] = {{kUsuarioTeste, 1, 1, 1, {}}, {kUsuarioTeste + 1, 1, 0, 0, {}}};
        _REG_VARMO_TIPO_OPPS tipo{};
        std::snprintf(tipo.szCodigo, sizeof tipo.szCodigo, "%s", "REPOSICAO");
        std::snprintf(tipo.szDescricao, sizeof tipo.szDescricao, "%s", "REPOSICAO");
        tipo.usQtdUsuarios = 2;
        tipo.pregTipoOPUsuario = usuarios;
        return o.tipoOP->Grava(0, tipo, &lPonteiro);
      }
      case Operacao::GravaMeta: {
        _REG_PP_META_PRODUCAOPS meta{};
        meta.regKey.ulPonteiroFilial = kFilial;
        meta.regKey.usMesAno = QVDataParaMesAno(QVGetDataAtual(false));
        meta.regKey.regPosicaoProdutoServico.lPonteiroProduto = kInsumo;
        meta.regKey.cTipoProdutoServico = 'P';
        meta.vQuantPretendida.int64 = 40 * kUm;
        return o.metas->Grava(0, meta, &ulPonteiro);
      }
      case Operacao::GravaPlano:
        return planos.Grava(0, PlanoNovo("LUBRIFICA", c.lRecurso), &lPonteiro);
      case Operacao::ConcluiManutencao: {
        _REG_PP_MANUTENCAOPS ordem{};
        ordem.lPonteiroRecurso = c.lRecurso;
        ordem.lPonteiroPlano = relato_->lCadastro;
        ordem.cTipoManutencao = 1;
        ordem.cSituacao = kPPManutencaoConcluida;
        ordem.usDataInicio = ordem.usDataFim = QVGetDataAtual(false);
        ordem.usHoraInicio = 8 * 60;
        ordem.usHoraFim = 9 * 60;
        ordem.vContadorEncerramento.int64 = 120 * kUm;
        std::snprintf(ordem.szDescricao, sizeof ordem.szDescricao, "%s", "TROCA DE AGULHA");
        std::snprintf(ordem.szComplemento, sizeof ordem.szComplemento, "%s", "AGULHA 90");
        return gestao.Grava(0, ordem, &ulPonteiro);
      }
      case Operacao::AlteraCalendario: {
        _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO alteracao{};
        alteracao.ulPonteiroCalendario = 1;
        alteracao.usDataInicio = Dia(1, 5, 2024);
        alteracao.usDataFim = Dia(31, 5, 2024);
        alteracao.cDomingo = alteracao.cSegundaFeira = alteracao.cTercaFeira = alteracao.cQuartaFeira = 1;
        alteracao.cQuintaFeira = alteracao.cSextaFeira = alteracao.cSabado = 1;
        alteracao.cTipoData = 2;
        return o.calendario->GravaAlteracaoMultipla(alteracao);
      }
      case Operacao::GravaTipoRecurso: {
        _REG_PP_TIPO_RECURSOPS tipo{};
        std::snprintf(tipo.szCodigo, sizeof tipo.szCodigo, "%s", "CALDEIRA");
        std::snprintf(tipo.szDescricao, sizeof tipo.szDescricao, "%s", "CALDEIRA");
        std::snprintf(tipo.szDetalhamento, sizeof tipo.szDetalhamento, "%s", "A LENHA");
        return o.tipoRecurso->Grava(0, tipo, &ulPonteiro);
      }
      default:
        return E_UNEXPECTED;
    }
  }

  // A resource of the flow's section and branch, with a detail.
  _REG_PP_RECURSOPS RecursoNovo(const char* codigo) const {
    const CadastrosFluxo& c = relato_->cadastros;
    _REG_PP_RECURSOPS recurso{};
    std::snprintf(recurso.szCodigo, sizeof recurso.szCodigo, "%s", codigo);
    std::snprintf(recurso.szDescricao, sizeof recurso.szDescricao, "%s", codigo);
    std::snprintf(recurso.szDetalhe, sizeof recurso.szDetalhe, "%s", "DE BANCADA");
    recurso.cAtivo = 'A';
    recurso.usPonteiroFilial = kFilial;
    recurso.lPonteiroSecao = c.ulSecao;
    recurso.ulPonteiroTipoRecurso = c.ulTipoRecurso;
    return recurso;
  }

  // A monthly plan of the resource, with its detail and two components. The record points into the
  // object, which therefore stays where it is made.
  struct PlanoNovo {
    PlanoNovo(const char* codigo, int32_t lRecurso) {
      std::snprintf(plano.szCodigo, sizeof plano.szCodigo, "%s", codigo);
      std::snprintf(plano.szDescricao, sizeof plano.szDescricao, "%s", codigo);
      std::snprintf(plano.szDetalhamento, sizeof plano.szDetalhamento, "%s", "OLEO FINO");
      plano.lPonteiroRecurso = lRecurso;
      plano.cTipoPeriodicidade = 'M';
      plano.usDataInicio = Dia(1, 5, 2024);
      plano.cAtivo = 1;
      for (int i = 0; i < 2; ++i) {
        componentes[i].vQuantidade.int64 = (i + 1) * kUm;
        componentes[i].regProdutoServico.lPonteiroProduto = kInsumo;
        componentes[i].cTipoProdutoServico = 'P';
        std::snprintf(componentes[i].szComplemento, sizeof componentes[i].szComplemento, "%s", "LATA");
      }
      plano.usQuantComponentes = 2;
      plano.pregComponentes = componentes;
    }
    PlanoNovo(const PlanoNovo&) = delete;
    PlanoNovo& operator=(const PlanoNovo&) = delete;
    operator const _REG_PP_PLANO_MANUTENCAOPS&() const { return plano; }
    _REG_PP_PLANO_MANUTENCAO_COMPONENTEPS componentes[2]{};
    _REG_PP_PLANO_MANUTENCAOPS plano{};
  };

  // What a master-data change needs before it: the flow's resource with a counter to correct, a
  // resource with two plans to remove, a plan for the maintenance order to date.
  HRESULT PreparaCadastro(Operacao operacao, ObjetosFluxo& o) {
    Relato& r = *relato_;
    if (operacao == Operacao::CorrigeContador) {
      CPPServidorRecursos recursos;
      return MarcaComContador(recursos);
    }
    if (operacao == Operacao::GravaPlano) {
      CPPServidorManutencao planos;  // its session makes its files, as every state's reader's does
      return planos.Inicializa(SessaoTeste(), 1);
    }
    if (operacao != Operacao::RemoveRecurso && operacao != Operacao::ConcluiManutencao) return S_OK;
    int32_t lRecurso = r.cadastros.lRecurso;
    if (operacao == Operacao::RemoveRecurso) {
      if (HRESULT hr = o.recursos->Grava(0, RecursoNovo("TORNO"), &lRecurso); FAILED(hr)) return hr;
      r.lCadastro = lRecurso;
    }
    CPPServidorManutencao planos;
    if (HRESULT hr = planos.Inicializa(SessaoTeste(), 1); FAILED(hr)) return hr;
    int32_t lPlano = 0;
    for (const char* codigo : {"REVISAO", "LIMPEZA"}) {
      if (HRESULT hr = planos.Grava(0, PlanoNovo(codigo, lRecurso), &lPlano); FAILED(hr)) return hr;
      if (operacao == Operacao::ConcluiManutencao) r.lCadastro = lPlano;
    }
    return S_OK;
  }

  // The state that the flow reads, in a session that opens the maintenance classes too (the flow's
  // objects leave them out), so that it opens every master-data class of the company.
  HRESULT LeFluxo(ObjetosFluxo& objetos) {
    CPPServidorManutencao planos;
    CPPServidorGestaoManutencao gestao;
    if (HRESULT hr = planos.Inicializa(SessaoTeste(), 1); FAILED(hr)) return relato_->hrEstado = hr;
    if (HRESULT hr = gestao.Inicializa(SessaoTeste(), 1); FAILED(hr)) return relato_->hrEstado = hr;
    relato_->hrEstado = LeEstadoFluxo(objetos, Parametros(), relato_->cadastros, relato_->ulChaveOP, relato_->estado);
    return S_OK;
  }

  // The flow up to the call: its master data, and the steps of PreparaChamada.
  void Prepara(Operacao operacao) {
    const int estado = Filho(0, false, [&](ObjetosFluxo& o) {
      std::ostringstream saida;
      const HRESULT hr = CadastraFluxo(o, Parametros(), relato_->cadastros, saida);
      return FAILED(hr) ? hr : PreparaChamada(operacao, o);
    });
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "preparing " << NomeOperacao(operacao);
  }

  // The steps between the master data and the call: for the reports those before them, each
  // report followed by the refresh that the flow asks after it; for the return, the order of three
  // processes and its outsourced report, and for the return's removal the return too.
  HRESULT PreparaChamada(Operacao operacao, ObjetosFluxo& o) {
    Relato& r = *relato_;
    if (std::find(std::begin(kCadastros), std::end(kCadastros), operacao) != std::end(kCadastros))
      return PreparaCadastro(operacao, o);
    HRESULT hr = S_OK;
    if (operacao == Operacao::RetornoComTransito || operacao == Operacao::RemoveRetorno) {
      int32_t lProcessoFinal = 0;
      hr = CadastraProcessoFinal(o, r.cadastros, lProcessoFinal);
      if (SUCCEEDED(hr)) hr = GravaOPFluxo(o, Parametros(), r.cadastros, r.ulChaveOP, lProcessoFinal);
      if (SUCCEEDED(hr)) hr = GravaApontamentoExterno(o, r.cadastros, r.ulChaveOP, r.ulChaveApontamento);
      if (SUCCEEDED(hr)) hr = AtualizaSituacaoFluxo(o, r.cadastros, r.ulChaveOP, 0);
      if (SUCCEEDED(hr) && operacao == Operacao::RemoveRetorno) {
        RetornoComTransito retorno(Parametros(), r.ulChaveOP, r.ulChaveApontamento);
        uint32_t ulChaveTransito = 0;
        hr = o.op->GravaApontamentoRetornoIndustrializacao(retorno.reg, &ulChaveTransito);
      }
      return hr;
    }
    if (operacao != Operacao::GravaOP) hr = GravaOPFluxo(o, Parametros(), r.cadastros, r.ulChaveOP);
    const int relatos = operacao == Operacao::UltimoApontamento ? 1 : operacao == Operacao::RemoveApontamento ? 2 : 0;
    for (int processo = 0; processo < relatos && SUCCEEDED(hr); ++processo) {
      hr = GravaApontamentoFluxo(o, Parametros(), r.cadastros, r.ulChaveOP, processo, r.ulChaveApontamento);
      if (SUCCEEDED(hr)) hr = AtualizaSituacaoFluxo(o, r.cadastros, r.ulChaveOP, processo);
    }
    return hr;
  }

  // A new session opens on the company as it is, and the state is read; false when the session
  // did not open (then only the files' part of the state is there).
  bool LeEstado(Estado& estado) {
    const int filho = Filho(0, false, [&](ObjetosFluxo& o) { return LeFluxo(o); });
    estado = EstadoNoDisco();
    return WIFEXITED(filho) && WEXITSTATUS(filho) == 0;
  }

  // The files' part of the state, with the flow's state that the last child read.
  Estado EstadoNoDisco() {
    Estado estado;
    estado.hrFluxo = relato_->hrEstado;
    estado.fluxo = relato_->estado;
    std::vector<SaldoGravadoES> saldos;
    std::vector<MovimentoGravadoES> movimentos;
    std::vector<ReservaGravadaES> reservas;
    EXPECT_EQ(LeSaldosES(Instalacao::kEmpresa, saldos), S_OK);
    EXPECT_EQ(LeMovimentosES(Instalacao::kEmpresa, movimentos), S_OK);
    EXPECT_EQ(LeReservasES(Instalacao::kEmpresa, reservas), S_OK);
    // What the inventory numbers anew is named by its place, here and in the order files' copies.
    const LugaresEstoque lugares = LugaresNoEstoque(movimentos);
    for (const SaldoGravadoES& saldo : saldos)
      if (saldo.vQuantidade.int64 != 0)
        estado.saldos[ChaveSaldoPorLugar(saldo.regChave, lugares)] += saldo.vQuantidade.int64;
    for (const ReservaGravadaES& reserva : reservas) estado.reservas.push_back(Bytes(reserva));
    std::sort(estado.reservas.begin(), estado.reservas.end());
    for (const MovimentoGravadoES& movimento : movimentos)
      estado.movimentos.push_back(MovimentoPorLugar(movimento, lugares));
    const auto arquivos = empresa_.ArquivosModulos();
    std::set<std::string> presentes;
    std::string controle;
    for (const auto& [relativo, bytes] : arquivos) {
      const fs::path caminho(relativo);
      const std::string nome = Maiusculas(caminho.filename().string());
      const std::string diretorio = Maiusculas(caminho.parent_path().string());
      if (diretorio == "FT") estado.ft[nome] = bytes;
      if (diretorio != "PP") continue;
      presentes.insert(nome);
      if (nome == "QVCTLARQ.DAT") controle = bytes;
      if (!nome.ends_with(".DAT") || nome.starts_with("XXMARCA") || nome == "QVCTLARQ.DAT" || SoZeros(bytes)) continue;
      estado.pp[nome] = nome.starts_with("PPME") ? NomeiaMovimentosPorLugar(bytes, lugares) : bytes;
    }
    estado.listadosAusentes = ListadosAusentes(controle, presentes);
    estado.linhas = Linhas();
    return estado;
  }

  bool DiarioDeixado() const {
    for (const auto& [relativo, bytes] : empresa_.ArquivosModulos())
      if (Maiusculas(relativo) == std::string("PP/") + kDiario) return true;
    return false;
  }

  // Whether a journal holds entries (the order operations' or a master-data lock's): an operation
  // that has not ended, or one that was not resolved.
  bool DiarioComEntradas() const {
    for (const auto& [relativo, bytes] : empresa_.ArquivosModulos()) {
      const std::string nome = Maiusculas(relativo);
      if (nome.starts_with("PP/") && nome.ends_with(".DIA") && !bytes.empty()) return true;
    }
    return false;
  }

  // The call uninterrupted from the state before it: its changes, listed, and the states before
  // and after it. The company is left as before the call.
  void Mede(Operacao operacao) {
    antes_ = empresa_.ArquivosModulos();
    const int estado = Filho(0, false, [&](ObjetosFluxo& o) { return Chama(operacao, o); });
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0)
        << NomeOperacao(operacao) << " uninterrupted: 0x" << std::hex << relato_->hrChamada;
    mudancas_ = MudancasListadas(*relato_);
    ASSERT_GT(mudancas_.size(), 0u) << NomeOperacao(operacao);
    if (operacao == Operacao::GravaOP) relato_->ulChaveOP = relato_->ulChaveDada;
    if (operacao == Operacao::UltimoApontamento) relato_->ulChaveApontamento = relato_->ulChaveDada;
    ASSERT_TRUE(LeEstado(estadoDepois_));
    empresa_.RestauraModulos(antes_);
    ASSERT_TRUE(LeEstado(estadoAntes_));
    ASSERT_TRUE(estadoAntes_ != estadoDepois_) << NomeOperacao(operacao) << " changed nothing";
    // Before GravaOP the order to read is not there yet.
    if (operacao != Operacao::GravaOP) {
      ASSERT_EQ(estadoAntes_.hrFluxo, S_OK);
    }
    ASSERT_EQ(estadoDepois_.hrFluxo, S_OK);
  }

  // Which of the two states the company is in after a kill, counted, once a new session opened
  // (`abriu`). From before, the call runs again in a new session and must give the state after;
  // `repete` false when the state is already that of a call run again.
  void Classifica(Operacao operacao, bool abriu, const Estado& estado, const std::string& ponto, bool repete,
                  Contagem& contagem) {
    ++contagem.pontos;
    if (!abriu) {
      ++contagem.outros;
      std::cout << "  " << ponto << ": no session opens on what the kill left (0x" << std::hex << relato_->hrSessao
                << std::dec << ")\n";
      return;
    }
    if (estado == estadoDepois_) {
      ++contagem.depois;
      return;
    }
    // The history service cannot be asked what it holds, so an operation's lines go out once it has
    // taken effect (its journal emptied): a kill between the two loses those not sent yet.
    Estado semLinhas = estado;
    semLinhas.linhas = estadoDepois_.linhas;
    if (semLinhas == estadoDepois_ && FaltamUltimasLinhas(estado) && DepoisDoEsvaziamento(ponto)) {
      ++contagem.depoisSemLinhas;
      std::cout << "  " << ponto << ": after, its history lines not sent\n";
      return;
    }
    if (estado != estadoAntes_) {
      ++contagem.outros;
      std::cout << "  " << ponto << ": neither; differs from before in " << Junta(Diferencas(estadoAntes_, estado))
                << "; from after in " << Junta(Diferencas(estadoDepois_, estado)) << "\n";
      return;
    }
    ++contagem.antes;
    if (!repete) {
      std::cout << "  " << ponto << ": before\n";
      return;
    }
    RepeteDeAntes(operacao, ponto, contagem);
  }

  // Whether the change named `ponto` comes after the last emptying of the journal in the
  // uninterrupted run.
  bool DepoisDoEsvaziamento(const std::string& ponto) const {
    const int numero = std::atoi(ponto.c_str());
    // The order operations' journal, or a master-data lock's ("PPCAD<lock>.DIA").
    for (size_t i = mudancas_.size(); i-- > 0;) {
      const std::string mudanca = Maiusculas(mudancas_[i]);
      if (mudanca.starts_with("SETENDOFFILE PP/") && mudanca.ends_with(".DIA")) return numero > static_cast<int>(i + 1);
    }
    return false;
  }

  // The call run again, in a new session, from the state before it must give the state after.
  void RepeteDeAntes(Operacao operacao, const std::string& ponto, Contagem& contagem) {
    const int filho = Filho(0, false, [&](ObjetosFluxo& o) {
      Chama(operacao, o);
      return LeFluxo(o);
    });
    EXPECT_TRUE(WIFEXITED(filho)) << ponto << ": the call again";
    const Estado repetido = EstadoNoDisco();
    if (repetido != estadoDepois_) {
      ++contagem.repeticoesErradas;
      std::cout << "  " << ponto << ": before; the call again (0x" << std::hex << relato_->hrChamada << std::dec
                << ") differs from after in " << Junta(Diferencas(estadoDepois_, repetido)) << "\n";
    }
  }

  static void Imprime(const std::string& caso, int mudancas, const Contagem& c,
                      std::chrono::steady_clock::time_point inicio) {
    const auto segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::cout << caso << ": " << mudancas << " changes, " << c.pontos << " kill points: " << c.antes
              << " recovered to before, " << c.depois << " to after, " << c.depoisSemLinhas
              << " to after without its history lines, " << c.outros << " other; " << c.repeticoesErradas
              << " runs again from before that did not end as after (" << segundos << " s)\n";
  }

  // Kills the call at each of its changes and checks what a new session finds; with `bChecks`, a
  // run of the checks after that session must say what it says of the company before the call or
  // after it.
  void MataEmCada(Operacao operacao, bool bChecks = false) {
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(Prepara(operacao));
    ASSERT_NO_FATAL_FAILURE(Mede(operacao));
    std::vector<std::string> checksAntes;
    std::vector<std::string> checksDepois;
    if (bChecks) {
      checksAntes = LinhasDosChecks();
      ASSERT_EQ(Filho(0, false, [&](ObjetosFluxo& o) { return Chama(operacao, o); }), 0);
      checksDepois = LinhasDosChecks();
    }
    Contagem contagem;
    for (int ponto : Pontos(static_cast<int>(mudancas_.size()))) {
      empresa_.RestauraModulos(antes_);
      const int morto = Filho(ponto, false, [&](ObjetosFluxo& o) { return Chama(operacao, o); });
      ASSERT_TRUE(WIFSIGNALED(morto) && WTERMSIG(morto) == SIGKILL) << "change " << ponto << " did not come";
      Estado estado;
      const bool abriu = LeEstado(estado);
      Classifica(operacao, abriu, estado, NomePonto(ponto, mudancas_), true, contagem);
      if (!bChecks) continue;
      const std::vector<std::string> linhas = LinhasDosChecks();
      EXPECT_TRUE(linhas == checksAntes || linhas == checksDepois)
          << NomePonto(ponto, mudancas_) << ": the checks say " << ::testing::PrintToString(linhas);
    }
    Imprime(NomeOperacao(operacao), static_cast<int>(mudancas_.size()), contagem, inicio);
    EXPECT_EQ(contagem.outros, 0);
    EXPECT_EQ(contagem.repeticoesErradas, 0);
  }

  // What a call answered when one of its changes failed, and what it left: every file of the
  // company as before the call with an error and no key, or as after it with S_OK (a retry made the
  // change good); the journal left with no entries either way.
  struct ContagemFalhas {
    int pontos = 0;
    int erroAntes = 0;
    int sucessoDepois = 0;
    int sucessoSemLinha = 0;  // S_OK and after, but for the history line whose write failed
    // An error with the journal's entries kept, which the next session (with room on the disk)
    // resolves to the state before, or after for a removal carried on.
    int erroDiarioResolvido = 0;
    int outros = 0;
    int repeticoesErradas = 0;
  };

  // Fails the call's changes one at a time, each on the company as it was before the call.
  void FalhaEmCada(Operacao operacao) {
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(Prepara(operacao));
    ASSERT_NO_FATAL_FAILURE(Mede(operacao));
    ContagemFalhas c;
    for (int ponto : Pontos(static_cast<int>(mudancas_.size()))) {
      relato_->falhaNa = ponto;
      const std::string nome = NomePonto(ponto, mudancas_);
      ASSERT_NO_FATAL_FAILURE(ClassificaFalha(operacao, nome, c));
    }
    ImprimeFalhas(std::string(NomeOperacao(operacao)) + ", " + std::to_string(mudancas_.size()) + " changes", c, inicio);
  }

  // Fails change N of the call and then, in the same run, change N + k (k from 1 to the end of the
  // run that fails at N alone: its rollback included), and fails every change from N on (a disk
  // that stays full; the session that reads the state has room again). Every change N, and every
  // k, when QV_FALHAS_DUPLAS_TODAS is set (scripts/falhas_duplas.sh); else about kPontosDuplos
  // pairs drawn with a fixed seed and the disk full from a few changes N.
  void FalhaDuasVezes(Operacao operacao) {
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(Prepara(operacao));
    ASSERT_NO_FATAL_FAILURE(Mede(operacao));
    const bool bTodas = std::getenv("QV_FALHAS_DUPLAS_TODAS") != nullptr;
    const int mudancas = static_cast<int>(mudancas_.size());
    const auto semente = static_cast<unsigned>(mudancas);
    const std::vector<int> persistentes = bTodas ? Todos(mudancas) : Amostra(mudancas, kPersistentes, semente * 37u);
    std::vector<std::pair<int, int>> pares;  // N, N + k
    std::mt19937 acaso(semente);
    for (int ponto : bTodas ? Todos(mudancas) : Amostra(mudancas, kPontosDuplos, semente * 31u)) {
      const int fim = MudancasFalhandoEm(operacao, ponto);
      if (!bTodas && fim > ponto) pares.push_back({ponto, std::uniform_int_distribution<int>(ponto + 1, fim)(acaso)});
      for (int depois = ponto + 1; bTodas && depois <= fim; ++depois) pares.push_back({ponto, depois});
    }
    ContagemFalhas c;
    for (const auto& [ponto, depois] : pares) {
      relato_->falhaNa = ponto;
      relato_->falhaDepois = depois;
      ASSERT_NO_FATAL_FAILURE(ClassificaFalha(operacao, NomePonto(ponto, mudancas_) + " then " + std::to_string(depois), c));
    }
    for (int ponto : persistentes) {
      relato_->falhaNa = ponto;
      relato_->falhaPersiste = true;
      ASSERT_NO_FATAL_FAILURE(ClassificaFalha(operacao, NomePonto(ponto, mudancas_) + " and on (disk full)", c));
    }
    ImprimeFalhas(std::string(NomeOperacao(operacao)) + ", " + std::to_string(mudancas) + " changes, " +
                      std::to_string(pares.size()) + " pairs of failures and " + std::to_string(persistentes.size()) +
                      " full disks",
                  c, inicio);
  }

  // How many changes a run makes that fails at change `ponto` alone, its rollback included.
  int MudancasFalhandoEm(Operacao operacao, int ponto) {
    empresa_.RestauraModulos(antes_);
    relato_->falhaNa = ponto;
    Filho(0, false, [&](ObjetosFluxo& o) { return Chama(operacao, o); });
    relato_->falhaNa = 0;
    return relato_->mudancas;
  }

  // Fails the call's calls to the other modules' servers one at a time, each on the company as it
  // was before the call.
  void FalhaServidoresEmCada(Operacao operacao) {
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(Prepara(operacao));
    ASSERT_NO_FATAL_FAILURE(Mede(operacao));
    const auto servidores = Servidores();
    ASSERT_LE(servidores.size(), static_cast<size_t>(kServidoresListados));
    const std::vector<int> chamadas(relato_->chamadasServidores, relato_->chamadasServidores + servidores.size());
    ContagemFalhas c;
    int total = 0;
    for (size_t i = 0; i < servidores.size(); ++i) {
      total += chamadas[i];
      for (int n = 1; n <= chamadas[i]; ++n) {
        relato_->falhaServidor = static_cast<int>(i);
        relato_->falhaChamada = n;
        ASSERT_NO_FATAL_FAILURE(ClassificaFalha(operacao, servidores[i].first + " call " + std::to_string(n), c));
      }
    }
    ASSERT_GT(total, 0) << NomeOperacao(operacao) << " calls no other module";
    ImprimeFalhas(std::string(NomeOperacao(operacao)) + ", " + std::to_string(total) + " calls to other modules", c,
                  inicio);
  }

  // Whether the history holds the lines of before and the first of the operation's, not all of them.
  bool FaltamUltimasLinhas(const Estado& estado) const {
    const auto& linhas = estado.linhas;
    return linhas.size() >= estadoAntes_.linhas.size() && linhas.size() < estadoDepois_.linhas.size() &&
           std::equal(linhas.begin(), linhas.end(), estadoDepois_.linhas.begin());
  }

  // The call with the failure that relato_ names, on the company as it was before the call, and
  // what it answered and left. A write of the history that fails (`bHistorico`) leaves the
  // operation whole without the line, since the operations ignore the history's answer.
  void ClassificaFalha(Operacao operacao, const std::string& nome, ContagemFalhas& c) {
    empresa_.RestauraModulos(antes_);
    relato_->falhasHistorico = 0;
    const int filho = Filho(0, false, [&](ObjetosFluxo& o) { return Chama(operacao, o); });
    const int falhasHistorico = relato_->falhasHistorico;
    const bool bHistorico = falhasHistorico > 0;
    const bool bPersiste = relato_->falhaPersiste;
    relato_->falhaNa = 0;
    relato_->falhaDepois = 0;
    relato_->falhaPersiste = false;
    relato_->falhaChamada = 0;
    ASSERT_TRUE(WIFEXITED(filho)) << nome << " failed: the process did not go on";
    const HRESULT hr = relato_->hrChamada;
    const uint32_t chave = relato_->ulChaveDada;
    const bool bDiario = DiarioComEntradas();
    Estado estado;
    const bool abriu = LeEstado(estado);
    ++c.pontos;
    if (abriu && !bDiario && FAILED(hr) && chave == 0 && estado == estadoAntes_) {
      ++c.erroAntes;
      Contagem repeticao;
      RepeteDeAntes(operacao, nome, repeticao);
      c.repeticoesErradas += repeticao.repeticoesErradas;
      return;
    }
    if (abriu && !bDiario && SUCCEEDED(hr) && estado == estadoDepois_) {
      ++c.sucessoDepois;
      return;
    }
    Estado semLinhas = estado;
    semLinhas.linhas = estadoDepois_.linhas;
    // A disk that stays full fails every line from the first that fails on; else each failure of a
    // line (one, or both of a pair) loses that line.
    const bool bSemLinhas = bPersiste ? FaltamUltimasLinhas(estado)
                                      : estado.linhas.size() + falhasHistorico == estadoDepois_.linhas.size();
    if (bHistorico && abriu && !bDiario && SUCCEEDED(hr) && semLinhas == estadoDepois_ && bSemLinhas) {
      ++c.sucessoSemLinha;
      return;
    }
    // The session that read the state resolved what the journal kept.
    if (abriu && bDiario && FAILED(hr) && chave == 0 && !DiarioComEntradas() &&
        (estado == estadoAntes_ || estado == estadoDepois_)) {
      ++c.erroDiarioResolvido;
      return;
    }
    ++c.outros;
    std::cout << "  " << nome << ": answered 0x" << std::hex << hr << std::dec << (chave ? " with a key" : "")
              << (bDiario ? ", journal left with entries" : "") << (abriu ? "" : ", no session opens")
              << "; differs from before in " << Junta(Diferencas(estadoAntes_, estado)) << "; from after in "
              << Junta(Diferencas(estadoDepois_, estado)) << "\n";
  }

  static void ImprimeFalhas(const std::string& caso, const ContagemFalhas& c,
                            std::chrono::steady_clock::time_point inicio) {
    const auto segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::cout << caso << ", " << c.pontos << " failure points: " << c.erroAntes << " error and before, "
              << c.sucessoDepois << " S_OK and after, " << c.sucessoSemLinha << " S_OK and after without the history line that failed, "
              << c.erroDiarioResolvido << " error with the journal kept and resolved by the next session, "
              << c.outros << " other; " << c.repeticoesErradas
              << " runs again that did not end as after (" << segundos << " s)\n";
    EXPECT_EQ(c.outros, 0);
    EXPECT_EQ(c.repeticoesErradas, 0);
  }

  // A session that opens before `entre` runs in the test process, and then runs `depois`: the wait
  // status of its process, and in `aberta` whether it opened.
  int AbertaAntes(const std::function<void()>& entre, const std::function<void(ObjetosFluxo&)>& depois, bool& aberta) {
    aberta = false;
    int pronto[2], vai[2];
    if (pipe(pronto) != 0 || pipe(vai) != 0) {
      ADD_FAILURE() << "pipes";
      return -1;
    }
    const pid_t sessao = fork();
    if (sessao == 0) {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      ObjetosFluxo objetos;
      std::ostringstream saida;
      const bool abriu = SUCCEEDED(objetos.Cria(Parametros(), saida));
      char sinal = abriu ? 1 : 0;
      if (write(pronto[1], &sinal, 1) != 1 || read(vai[0], &sinal, 1) != 1 || !abriu) _exit(2);
      depois(objetos);
      _exit(0);
    }
    close(pronto[1]);
    close(vai[0]);
    char sinal = 0;
    aberta = read(pronto[0], &sinal, 1) == 1 && sinal == 1;
    close(pronto[0]);
    if (aberta) entre();
    if (write(vai[1], &sinal, 1) != 1) sinal = 0;
    close(vai[1]);
    return Espera(sessao);
  }

  // The reports of the order's first process, read as a client reads them, into relato_.
  void LeApontamentos(ObjetosFluxo& o) {
    _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
    relato_->hrLeitura = o.op->LeApontamentosProcesso(relato_->ulChaveOP, relato_->cadastros.lProcessos[0], &lista);
    relato_->apontamentosLidos = lista.lQuantidade;
    for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
    CoTaskMemFree(lista.pregApontamentos);
  }

  // The error lines of a run of the checks over the company as it stands, as a host runs them (in a
  // process of its own, as the other programs).
  std::vector<std::string> LinhasDosChecks() { return LinhasDosChecks(LancaChecks()); }

  // That run, not waited for; the time that it took on its clock goes to relato_ too. With
  // `pausa`, it stops at its first record of the pass titled `pausa` (UTF-8), holding that pass's
  // files, tells the test process through pausaPronta and goes on at its word through pausaSegue.
  pid_t LancaChecks(const char* pausa = nullptr) {
    relato_->linhasChecks[0] = '\0';
    relato_->hrChecks = E_UNEXPECTED;
    const pid_t checks = fork();
    if (checks == 0) {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      HostParado host;
      if (!host.Carrega()) _exit(2);
      if (pausa) {
        host.titulo = AnsiFromUtf8(pausa);
        host.pronta = relato_->pausaPronta;
        host.segue = relato_->pausaSegue;
      }
      const DWORD inicio = GetTickCount();
      void* handle = nullptr;
      host.Inicializa(&handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
      relato_->hrChecks = host.Excutar(handle, &Host::Mensagem, &HostParado::Progresso, static_cast<Host*>(&host), 0);
      host.Finaliza(&handle);
      relato_->relogioChecks = GetTickCount() - inicio;
      std::string linhas;
      for (const LinhaCheck& linha : host.linhas)
        if (linha.nivel == 2) linhas += Utf8FromAnsi(linha.texto) + "\n";
      std::snprintf(relato_->linhasChecks, sizeof relato_->linhasChecks, "%s", linhas.c_str());
      _exit(0);
    }
    return checks;
  }

  // The error lines of the run of LancaChecks, once it has ended.
  std::vector<std::string> LinhasDosChecks(pid_t checks) {
    const int estado = Espera(checks);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the checks' run";
    std::vector<std::string> linhas;
    std::istringstream texto(relato_->linhasChecks);
    for (std::string linha; std::getline(texto, linha);) linhas.push_back(linha);
    return linhas;
  }

  // The change of the uninterrupted run that makes the file of the month whose name begins with
  // `prefixo`: its number, 0 when none.
  int Criacao(const std::string& prefixo) const {
    for (size_t i = 0; i < mudancas_.size(); ++i)
      if (mudancas_[i].starts_with("CreateFileA PP/" + prefixo)) return static_cast<int>(i + 1);
    return 0;
  }

  // Another program's changes of the company while (or after) a call runs, in a process of its
  // own with none of the flow's objects, on a clock that moves in real time, so that a wait for
  // another program's lock lasts as long as that program holds it: `muda` under the locks of the
  // files it changes, then a data file of its own created, which lists it in the control file. It
  // writes a byte to `comecou` (when given) as it starts, and exits with 0 when all of it answered
  // S_OK.
  pid_t LancaOutroPrograma(const std::function<HRESULT()>& muda, int comecou = -1) {
    const std::string diretorio = empresa_.GetInstalacao().DiretorioEmpresa();
    const pid_t outro = fork();
    if (outro == 0) {
      RelogioTempoReal relogio;
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      const char sinal = 1;
      if (comecou >= 0 && write(comecou, &sinal, 1) != 1) _exit(2);
      if (FAILED(muda())) _exit(1);
      // Its calls let go of every file of the module that they took, whatever they waited for (the
      // inventory's stand-in keeps its own files open on purpose).
      if (!ArquivosTravados(empresa_.GetInstalacao().dir().path() + "/empresas/TESTE/PP").empty()) _exit(4);
      CQVArqEx proprio;
      _exit(proprio.Abre((diretorio + kArquivoDoOutro).c_str(), 'G', 32, true, true) == 0 ? 0 : 3);
    }
    return outro;
  }

  // What the other program of ChamaComOutroPrograma meets.
  enum class Outro {
    Espera,    // the call, paused, keeps the lock of a file that the other changes: the other waits
    Passa,     // the call, paused, wrote nothing that the other changes: the other ends meanwhile
    AposQueda  // the call dies at its pause, and the other runs after it
  };
  // A call that writes the file that the other program changes holds it up, or dies first.
  static Outro QuemEspera(bool bMata) { return bMata ? Outro::AposQueda : Outro::Espera; }
  // How long the paused call holds up another program that must wait for it, in real time.
  static constexpr auto kEsperaOutro = std::chrono::seconds(4);

  // The call paused right after its first write of the file whose path holds `arquivo`, and
  // another program that changes the company (`muda`, then a data file of its own; LancaOutroPrograma).
  // Started during the pause, the other program either waits on a lock that the call keeps to its
  // end (Outro::Espera: it must still be waiting a few seconds after it started, the call paused
  // all along) or ends without waiting for the call (Outro::Passa: before the call goes on); the
  // call then goes on and fails at its next change. Or (Outro::AposQueda) the call dies there and
  // the other program runs after the kill, resolving first what the call left. The other program
  // must succeed. Gives the company's files before the call.
  void ChamaComOutroPrograma(Operacao operacao, const std::string& arquivo, Outro outroPrograma,
                             const std::function<HRESULT()>& muda, std::map<std::string, std::string>& antes) {
    const bool bMata = outroPrograma == Outro::AposQueda;
    ASSERT_NO_FATAL_FAILURE(Prepara(operacao));
    ASSERT_NO_FATAL_FAILURE(Mede(operacao));
    // The files before the call as a session that read them leaves them (it may make a text file).
    antes = empresa_.ArquivosModulos();
    int pronta[2], segue[2];
    ASSERT_EQ(pipe(pronta), 0);
    ASSERT_EQ(pipe(segue), 0);
    std::snprintf(relato_->pausaArquivo, sizeof relato_->pausaArquivo, "%s", arquivo.c_str());
    relato_->pausaArmada = false;
    relato_->pausaMata = bMata;
    relato_->pausaPronta = pronta[1];
    relato_->pausaSegue = segue[0];
    const pid_t chamada = Lanca(0, false, [&](ObjetosFluxo& o) { return Chama(operacao, o); });
    close(pronta[1]);
    close(segue[0]);
    char sinal = 0;
    const bool pausou = read(pronta[0], &sinal, 1) == 1;
    close(pronta[0]);
    pid_t outro = -1;
    // Whether the other program started, and then was still running (Espera) or had ended with 0
    // (Passa) while the call stayed paused.
    bool comecou = false;
    bool comoDevia = false;
    if (pausou && !bMata) {
      int aviso[2];
      if (pipe(aviso) == 0) {
        outro = LancaOutroPrograma(muda, aviso[1]);
        close(aviso[1]);
        comecou = read(aviso[0], &sinal, 1) == 1;
        close(aviso[0]);
      }
      if (comecou && outroPrograma == Outro::Espera) {
        std::this_thread::sleep_for(kEsperaOutro);
        int estado = 0;
        comoDevia = waitpid(outro, &estado, WNOHANG) == 0;
      } else if (comecou) {
        const int estado = Espera(outro);
        outro = -1;
        comoDevia = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
      }
    }
    const bool segueu = write(segue[1], &sinal, 1) == 1;
    close(segue[1]);
    const int estadoChamada = Espera(chamada);
    relato_->pausaArquivo[0] = '\0';
    ASSERT_TRUE(pausou && segueu) << NomeOperacao(operacao) << " wrote no " << arquivo;
    if (bMata) {
      ASSERT_TRUE(WIFSIGNALED(estadoChamada) && WTERMSIG(estadoChamada) == SIGKILL);
      outro = LancaOutroPrograma(muda);
    } else {
      ASSERT_TRUE(comecou) << "the other program started";
      EXPECT_TRUE(comoDevia) << (outroPrograma == Outro::Espera
                                     ? "the other program waited for the paused call"
                                     : "the other program ended while the call was paused");
      ASSERT_TRUE(WIFEXITED(estadoChamada));
      EXPECT_TRUE(FAILED(relato_->hrChamada)) << std::hex << relato_->hrChamada;
      EXPECT_EQ(relato_->ulChaveDada, 0u);
    }
    if (outro < 0) return;
    const int estadoOutro = Espera(outro);
    ASSERT_TRUE(WIFEXITED(estadoOutro) && WEXITSTATUS(estadoOutro) == 0) << "the other program's changes";
  }

  // ChamaComOutroPrograma, after which the other program's changes stand: the file is as it left it
  // but for the field at `campo` (offset, size) of record `registro`, which the call had written and
  // which is as before the call; every other order file, the inventory and the flow's state are as
  // before; no journal entry stays.
  void OutroProgramaDurante(Operacao operacao, const std::string& arquivo, Outro outroPrograma,
                            uint32_t tamanhoRegistro, const std::function<uint32_t()>& registro, std::pair<uint32_t, uint32_t> campo,
                            const std::function<HRESULT()>& muda) {
    std::map<std::string, std::string> antes;
    ASSERT_NO_FATAL_FAILURE(ChamaComOutroPrograma(operacao, arquivo, outroPrograma, muda, antes));
    const std::string chave = ArquivoPP(arquivo);
    ASSERT_FALSE(chave.empty()) << arquivo;
    const auto deOutro = empresa_.ArquivosModulos();
    Estado estado;
    ASSERT_TRUE(LeEstado(estado)) << "a session opens after it: 0x" << std::hex << relato_->hrSessao;
    EXPECT_FALSE(DiarioComEntradas());
    const auto depois = empresa_.ArquivosModulos();

    ASSERT_GT(deOutro.at(chave).size(), antes.at(chave).size()) << "the other program appended a record";
    std::string esperado = deOutro.at(chave);
    const size_t posicao = static_cast<size_t>(registro()) * tamanhoRegistro + campo.first;
    esperado.replace(posicao, campo.second, antes.at(chave).substr(posicao, campo.second));
    EXPECT_EQ(depois.at(chave), esperado) << chave << ": the other program's records, and the call's field as before";
    EXPECT_TRUE(depois.count(std::string("PP/") + kArquivoDoOutro)) << "the other program's file";
    std::set<std::string> presentes;
    for (const auto& [relativo, bytes] : depois) presentes.insert(Maiusculas(fs::path(relativo).filename().string()));
    const std::string controle = depois.at("PP/QVCTLARQ.DAT");
    EXPECT_TRUE(ListadosAusentes(controle, presentes).empty());
    EXPECT_NE(controle.find(kArquivoDoOutro), std::string::npos) << "the other program's file stays listed";
    for (const auto& [relativo, bytes] : depois) {
      const std::string nome = Maiusculas(fs::path(relativo).filename().string());
      if (!relativo.starts_with("PP/") || relativo == chave || nome == "QVCTLARQ.DAT" || nome == kArquivoDoOutro ||
          nome.starts_with("XXMARCA") || nome == kDiario || SoZeros(bytes))
        continue;
      EXPECT_TRUE(antes.count(relativo) && antes.at(relativo) == bytes) << relativo << " is not as before the call";
    }
    EXPECT_EQ(estado.saldos, estadoAntes_.saldos);
    EXPECT_EQ(estado.movimentos, estadoAntes_.movimentos);
    EXPECT_EQ(estado.reservas, estadoAntes_.reservas);
    EXPECT_EQ(estado.fluxo, estadoAntes_.fluxo);
  }

  // Another program's changes of the resources, through their handler: a new resource "MAQ02" and
  // the flow's resource renamed.
  HRESULT MudaRecursos() {
    CPPServidorRecursos recursos;
    if (HRESULT hr = recursos.Inicializa(SessaoTeste(), 0); FAILED(hr)) return hr;
    _REG_PP_RECURSOPS recurso{};
    if (HRESULT hr = recursos.Le(relato_->cadastros.lRecurso, &recurso, 0); FAILED(hr)) return hr;
    _REG_PP_RECURSOPS novo = recurso;
    std::snprintf(novo.szCodigo, sizeof novo.szCodigo, "%s", "MAQ02");
    int32_t lPonteiro = 0;
    if (HRESULT hr = recursos.Grava(0, novo, &lPonteiro); FAILED(hr)) return hr;
    std::snprintf(recurso.szDescricao, sizeof recurso.szDescricao, "%s", "RENOMEADA");
    return recursos.Grava(relato_->cadastros.lRecurso, recurso, &lPonteiro);
  }

  // Another program's changes of the month's targets, as their writers make them under the
  // targets' lock: a target of another product appended, and the flow's target's intended
  // quantity changed.
  HRESULT MudaMetas() {
    const std::string diretorio = empresa_.GetInstalacao().DiretorioEmpresa();
    CQVArqMarca marca;
    if (HRESULT hr = PPMarcaAposDiarioOP(SessaoTeste(), diretorio.c_str(), kPPMarcaMetas, marca)) return hr;
    CQVArqEx arquivo;
    const std::string nome = diretorio + fs::path(ArquivoPP("PPMP")).filename().string();
    if (int erro = arquivo.Abre(nome.c_str(), 'G', sizeof(PPRegistroMetaProducao), false, true))
      return PPErroHResultMotor(erro);
    uint32_t registro = QVGetNumeroDaChave(relato_->cadastros.ulMeta);
    PPRegistroMetaProducao meta;
    if (int erro = arquivo.Le(registro, &meta)) return PPErroHResultMotor(erro);
    PPRegistroMetaProducao outra = meta;
    outra.regPosicaoProdutoServico.lPonteiroProduto = kInsumo;
    uint32_t nova = 0;
    if (int erro = arquivo.Grava(&outra, &nova)) return PPErroHResultMotor(erro);
    meta.vQuantPretendida.int64 = 77 * kUm;
    return PPErroHResultMotor(arquivo.Grava(&meta, &registro));
  }

  void OutroNosRecursos(bool bMata) {
    OutroProgramaDurante(
        Operacao::PrimeiroApontamentoComContador, "PPRECURS.DAT", QuemEspera(bMata), sizeof(PPRegistroRecurso),
        [&] { return static_cast<uint32_t>(relato_->cadastros.lRecurso); },
        {offsetof(PPRegistroRecurso, vContadorAtual), sizeof(CY)}, [&] { return MudaRecursos(); });
  }
  // Another program renames the plan that the maintenance order dates, through the plans' handler,
  // as the plan's screen does: read, then saved.
  HRESULT RenomeiaPlano() {
    CPPServidorManutencao planos;
    if (HRESULT hr = planos.Inicializa(SessaoTeste(), 1); FAILED(hr)) return hr;
    _REG_PP_PLANO_MANUTENCAOPS plano{};
    const uint8_t cLeitura = CPPServidorManutencao::kLeDetalhe | CPPServidorManutencao::kLeComplementos;
    if (HRESULT hr = planos.Le(relato_->lCadastro, &plano, cLeitura); FAILED(hr)) return hr;
    std::snprintf(plano.szDescricao, sizeof plano.szDescricao, "%s", "RENOMEADO");
    int32_t lGravado = 0;
    const HRESULT hr = planos.Grava(relato_->lCadastro, plano, &lGravado);
    PPLiberaPlanoManutencao(&plano);
    return hr;
  }

  // The maintenance order concluded fails, or dies, right after it dated its plan, while another
  // program renames the plan: the plan keeps the other program's name, with the last maintenance
  // that it had before the order (it never had one), and the rest of the company is as before.
  void PlanoRenomeadoDurante(bool bMata) {
    std::map<std::string, std::string> antes;
    ASSERT_NO_FATAL_FAILURE(ChamaComOutroPrograma(Operacao::ConcluiManutencao, "PPPLNMNT", QuemEspera(bMata),
                                                  [&] { return RenomeiaPlano(); }, antes));
    Estado estado;
    ASSERT_TRUE(LeEstado(estado)) << "a session opens after it: 0x" << std::hex << relato_->hrSessao;
    EXPECT_FALSE(DiarioComEntradas());
    relato_->planoLido = {};
    ASSERT_EQ(Filho(0, false,
                    [&](ObjetosFluxo&) {
                      CPPServidorManutencao planos;
                      const HRESULT hr = planos.Inicializa(SessaoTeste(), 1);
                      return FAILED(hr) ? hr : planos.Le(relato_->lCadastro, &relato_->planoLido, 0);
                    }),
              0);
    const _REG_PP_PLANO_MANUTENCAOPS& plano = relato_->planoLido;
    EXPECT_STREQ(plano.szDescricao, "RENOMEADO");
    EXPECT_EQ(plano.usDataUltimaManutencao, 0);
    EXPECT_EQ(plano.vContadorUltimaManutencao.int64, 0);
    for (const auto& [nome, bytes] : estado.pp) {
      if (nome.starts_with("PPPL") || nome.starts_with("PPPMCODS") || nome == kArquivoDoOutro) continue;
      EXPECT_TRUE(estadoAntes_.pp.count(nome) && estadoAntes_.pp.at(nome) == bytes) << nome << " is not as before the call";
    }
    EXPECT_EQ(estado.fluxo, estadoAntes_.fluxo);
  }

  void OutroNasMetas(bool bMata) {
    OutroProgramaDurante(
        Operacao::UltimoApontamento, "PPMP", QuemEspera(bMata), sizeof(PPRegistroMetaProducao),
        [&] { return QVGetNumeroDaChave(relato_->cadastros.ulMeta); },
        {offsetof(PPRegistroMetaProducao, vQuantProduzida), sizeof(CY)}, [&] { return MudaMetas(); });
  }

  // Another program marks the flow's resource as one with a counter and corrects the counter by
  // hand to the very reading that the report writes.
  HRESULT CorrigeContador() {
    CPPServidorRecursos recursos;
    if (HRESULT hr = MarcaComContador(recursos); FAILED(hr)) return hr;
    _REG_PP_RECURSO_HISTORICO_CONTADORPS correcao{};
    correcao.ulPonteiroRecurso = static_cast<uint32_t>(relato_->cadastros.lRecurso);
    correcao.vContadorGravado.int64 = kContadorLido;
    std::snprintf(correcao.szMotivo, sizeof correcao.szMotivo, "%s", "AFERICAO");
    return recursos.AlteraManualContadorRecurso(correcao);
  }

  // The flow's resource marked, through `recursos`, as one with a counter.
  HRESULT MarcaComContador(CPPServidorRecursos& recursos) {
    if (HRESULT hr = recursos.Inicializa(SessaoTeste(), 0); FAILED(hr)) return hr;
    _REG_PP_RECURSOPS recurso{};
    if (HRESULT hr = recursos.Le(relato_->cadastros.lRecurso, &recurso, 0); FAILED(hr)) return hr;
    recurso.cPossuiContador = 1;
    int32_t lPonteiro = 0;
    return recursos.Grava(relato_->cadastros.lRecurso, recurso, &lPonteiro);
  }

  // The report that reads the counter fails, or dies, while another program corrects the counter
  // to the value the report wrote: the correction stands, the report leaves nothing.
  void CorrecaoIgualAoRelato(bool bMata) {
    std::map<std::string, std::string> antes;
    ASSERT_NO_FATAL_FAILURE(ChamaComOutroPrograma(Operacao::PrimeiroApontamentoComContador, "PPRECURS.DAT",
                                                  QuemEspera(bMata),
                                                  [&] { return CorrigeContador(); }, antes));
    Estado estado;
    ASSERT_TRUE(LeEstado(estado)) << "a session opens after it: 0x" << std::hex << relato_->hrSessao;
    EXPECT_FALSE(DiarioComEntradas());
    const auto depois = empresa_.ArquivosModulos();
    const std::string& recursos = depois.at(ArquivoPP("PPRECURS.DAT"));
    const auto recurso = Registro<PPRegistroRecurso>(recursos, static_cast<uint32_t>(relato_->cadastros.lRecurso));
    const auto anterior =
        Registro<PPRegistroRecurso>(antes.at(ArquivoPP("PPRECURS.DAT")), static_cast<uint32_t>(relato_->cadastros.lRecurso));
    EXPECT_EQ(recurso.cPossuiContador, 1);
    EXPECT_EQ(recurso.vContadorAtual.int64, kContadorLido) << "the correction's counter";
    std::string correcoes;
    for (const auto& [relativo, bytes] : depois)
      if (Maiusculas(relativo) == "PP/" + Maiusculas(static_cast<const char*>(CPPNomesArquivos::ArqRecursoHistoricoContador())))
        correcoes = bytes;
    ASSERT_EQ(correcoes.size(), 2 * sizeof(PPRegistroCorrecaoContador)) << "its header and the one correction";
    const auto correcao = Registro<PPRegistroCorrecaoContador>(correcoes, 1);
    EXPECT_EQ(correcao.vContadorGravado.int64, kContadorLido);
    EXPECT_EQ(correcao.vContadorAnterior.int64, anterior.vContadorAtual.int64) << "what the counter held without the report";
    EXPECT_EQ(estado.saldos, estadoAntes_.saldos);
    EXPECT_EQ(estado.movimentos, estadoAntes_.movimentos);
    EXPECT_EQ(estado.fluxo, estadoAntes_.fluxo);
  }

  // Another program saves the flow's order type with last number 500, as the type's screen does.
  HRESULT RenumeraTipo() {
    CPPServidorTipoOP tipos;
    if (HRESULT hr = tipos.Inicializa(SessaoTeste(), 0); FAILED(hr)) return hr;
    _REG_VARMO_TIPO_OPPS tipo{};
    if (HRESULT hr = tipos.Le(relato_->cadastros.lTipoOP, &tipo, 0); FAILED(hr)) return hr;
    tipo.lUltimaOP = kUltimaOPDada;
    int32_t lPonteiro = 0;
    return tipos.Grava(relato_->cadastros.lTipoOP, tipo, &lPonteiro);
  }
  static constexpr uint32_t kUltimaOPDada = 500;

  // The targets calculated by another program, for the flow's target's key.
  HRESULT CalculaMetas() {
    CPPServidorMetasProducao metas;
    if (HRESULT hr = metas.Inicializa(SessaoTeste(), true); FAILED(hr)) return hr;
    const std::string diretorio = empresa_.GetInstalacao().DiretorioEmpresa();
    const auto registro = Registro<PPRegistroMetaProducao>(antes_.at(ArquivoPP("PPMP")), QVGetNumeroDaChave(relato_->cadastros.ulMeta));
    _REG_PP_FILTRO_CALCULO_META_PRODUCAOPS filtro{};
    filtro.usMesAnoInicio = filtro.usMesAnoFim = QVGetMesAnoDaChave(relato_->cadastros.ulMeta);
    filtro.ulPonteiroFilial = registro.ulPonteiroFilial;
    filtro.regPosicaoProdutoServico = registro.regPosicaoProdutoServico;
    filtro.cTipoProdutoServico = registro.cTipoProdutoServico;
    return metas.CalcularMetasProducao(filtro);
  }

  template <class T>
  static T Registro(const std::string& bytes, uint32_t registro) {
    T valor{};
    const size_t posicao = size_t{registro} * sizeof(T);
    EXPECT_LE(posicao + sizeof(T), bytes.size()) << "record " << registro;
    if (posicao + sizeof(T) <= bytes.size()) std::memcpy(static_cast<void*>(&valor), bytes.data() + posicao, sizeof(T));
    return valor;
  }

  // The company's file "PP/<name>" whose name begins with `prefixo`, as the call found it; empty
  // when none.
  std::string ArquivoPP(const std::string& prefixo) const {
    for (const auto& [relativo, bytes] : antes_)
      if (relativo.starts_with("PP/" + prefixo)) return relativo;
    return "";
  }

  Partilhado<Relato> relato_;
  std::map<std::string, std::string> antes_;
  std::vector<std::string> mudancas_;
  Estado estadoAntes_;
  Estado estadoDepois_;
};

// Under the emulator a process translates the code it runs, and a forked child inherits what its
// parent translated. The cases' children open sessions and run the calls by the hundred; from a test
// process that ran none of them, each child would translate the server's code anew, about half of
// its time. Before the cases, this process runs every call of theirs once, on a company that
// the fixture sets up and tears down as for a case of its own, as the daily flow's tests run sessions
// in the process before their case that forks.
class Aquecimento : public OperacoesQueda {
 public:
  void Corre() {
    SetUp();
    if (!HasFatalFailure()) TestBody();
    TearDown();
  }

 private:
  // The removals' preparations run every other call of the cases on the way.
  void TestBody() override {
    ObjetosFluxo o;
    std::ostringstream saida;
    ASSERT_EQ(o.Cria(Parametros(), saida), S_OK) << saida.str();
    ASSERT_EQ(CadastraFluxo(o, Parametros(), relato_->cadastros, saida), S_OK) << saida.str();
    for (Operacao operacao : {Operacao::RemoveApontamento, Operacao::RemoveRetorno}) {
      ASSERT_EQ(PreparaChamada(operacao, o), S_OK) << "preparing " << NomeOperacao(operacao);
      ASSERT_EQ(Chama(operacao, o), S_OK) << NomeOperacao(operacao);
    }
    LeFluxo(o);
    EXPECT_EQ(relato_->hrEstado, S_OK);
  }
};

class AmbienteAquecido : public ::testing::Environment {
  void SetUp() override { Aquecimento().Corre(); }
};

[[maybe_unused]] ::testing::Environment* const kAmbiente = ::testing::AddGlobalTestEnvironment(new AmbienteAquecido);

// The master-data changes of several records or files, each killed before each of its changes:
// the next session finds it whole or not at all (a removal carried on to its end), and the checks
// say of it what they say before or after it.
class CadastrosQueda : public OperacoesQueda, public ::testing::WithParamInterface<Operacao> {};

TEST_P(CadastrosQueda, KilledAtEachChangeItIsFoundBeforeOrAfterItAndTheChecksFindNothingElse) {
  MataEmCada(GetParam(), true);
}

// The same changes failing at each change as a full disk or a failing device would: an error with
// the company as before, or S_OK with it as after (a removal carried on to its end).
class CadastrosFalha : public CadastrosQueda {};

TEST_P(CadastrosFalha, FailingAtEachChangeItAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaEmCada(GetParam());
}

std::string NomeParametro(const ::testing::TestParamInfo<Operacao>& info) {
  std::string nome;
  for (char c : std::string(NomeOperacao(info.param)))
    if (std::isalnum(static_cast<unsigned char>(c))) nome += c;
  return nome;
}

INSTANTIATE_TEST_SUITE_P(MasterData, CadastrosQueda, ::testing::ValuesIn(kCadastros), NomeParametro);
INSTANTIATE_TEST_SUITE_P(MasterData, CadastrosFalha, ::testing::ValuesIn(kCadastrosRespostaPropria), NomeParametro);

TEST_F(OperacoesQueda, GravaOPKilledAtEachChangeIsFoundBeforeOrAfterIt) {
  MataEmCada(Operacao::GravaOP);
}

TEST_F(OperacoesQueda, AReportOfTheFirstProcessKilledAtEachChangeIsFoundBeforeOrAfterIt) {
  MataEmCada(Operacao::PrimeiroApontamento);
}

TEST_F(OperacoesQueda, AReportOfTheLastProcessKilledAtEachChangeIsFoundBeforeOrAfterIt) {
  MataEmCada(Operacao::UltimoApontamento);
}

TEST_F(OperacoesQueda, TheRemovalOfTheLastReportKilledAtEachChangeIsFoundBeforeOrAfterIt) {
  MataEmCada(Operacao::RemoveApontamento);
}

// The removal of the return takes back the transit's report and the input's consumption: killed
// after the consumption went back to stock, it is carried on to its end.
TEST_F(OperacoesQueda, TheRemovalOfAReturnSentOnInTransitKilledAtEachChangeIsFoundBeforeOrAfterIt) {
  MataEmCada(Operacao::RemoveRetorno);
}

// The return posts the input's consumption and, inside its lock, records the transit's report on
// the order's next process.
TEST_F(OperacoesQueda, AReturnSentOnInTransitKilledAtEachChangeIsFoundBeforeOrAfterIt) {
  MataEmCada(Operacao::RetornoComTransito);
  const auto relatorios = [](const Estado& estado) {
    size_t quantos = 0;
    for (const auto& [nome, bytes] : estado.pp)
      if (nome.starts_with("PPAP")) quantos += bytes.size() / sizeof(PPDiscoApontamento);
    return quantos;
  };
  EXPECT_EQ(relatorios(estadoDepois_), relatorios(estadoAntes_) + 1) << "the transit made its report on the next process";
}

// Each change of each operation made to fail, as a full disk or a failing device would, one at a
// time: the call answers an error with nothing changed, or S_OK with everything done.
TEST_F(OperacoesQueda, GravaOPFailingAtEachChangeAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaEmCada(Operacao::GravaOP);
}

TEST_F(OperacoesQueda, AReportOfTheFirstProcessFailingAtEachChangeAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaEmCada(Operacao::PrimeiroApontamento);
}

TEST_F(OperacoesQueda, AReportOfTheLastProcessFailingAtEachChangeAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaEmCada(Operacao::UltimoApontamento);
}

TEST_F(OperacoesQueda, TheRemovalOfTheLastReportFailingAtEachChangeAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaEmCada(Operacao::RemoveApontamento);
}

TEST_F(OperacoesQueda, AReturnSentOnInTransitFailingAtEachChangeAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaEmCada(Operacao::RetornoComTransito);
}

TEST_F(OperacoesQueda, TheRemovalOfAReturnFailingAtEachChangeAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaEmCada(Operacao::RemoveRetorno);
}

// Two failures in one run, the second while the first is put back (or a removal carried on), and
// a disk that stays full: the call answers as the company stands, the journal keeps its entries
// over a half state, and the next session, with room on the disk, ends the company whole.
TEST_F(OperacoesQueda, GravaOPFailingTwiceAnswersAsTheCompanyStandsAndTheNextSessionEndsItWhole) {
  FalhaDuasVezes(Operacao::GravaOP);
}

TEST_F(OperacoesQueda, AReportOfTheFirstProcessFailingTwiceAnswersAsTheCompanyStandsAndTheNextSessionEndsItWhole) {
  FalhaDuasVezes(Operacao::PrimeiroApontamento);
}

TEST_F(OperacoesQueda, AReportOfTheLastProcessFailingTwiceAnswersAsTheCompanyStandsAndTheNextSessionEndsItWhole) {
  FalhaDuasVezes(Operacao::UltimoApontamento);
}

TEST_F(OperacoesQueda, TheRemovalOfTheLastReportFailingTwiceAnswersAsTheCompanyStandsAndTheNextSessionEndsItWhole) {
  FalhaDuasVezes(Operacao::RemoveApontamento);
}

TEST_F(OperacoesQueda, AReturnSentOnInTransitFailingTwiceAnswersAsTheCompanyStandsAndTheNextSessionEndsItWhole) {
  FalhaDuasVezes(Operacao::RetornoComTransito);
}

TEST_F(OperacoesQueda, TheRemovalOfAReturnFailingTwiceAnswersAsTheCompanyStandsAndTheNextSessionEndsItWhole) {
  FalhaDuasVezes(Operacao::RemoveRetorno);
}

// Each call that an operation makes to another module's server (inventory, sales, base system)
// made to fail, one at a time.
TEST_F(OperacoesQueda, GravaOPWhoseCallToAnotherModuleFailsAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaServidoresEmCada(Operacao::GravaOP);
}

TEST_F(OperacoesQueda, AReportOfTheFirstProcessWhoseCallToAnotherModuleFailsAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaServidoresEmCada(Operacao::PrimeiroApontamento);
}

TEST_F(OperacoesQueda, AReportOfTheLastProcessWhoseCallToAnotherModuleFailsAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaServidoresEmCada(Operacao::UltimoApontamento);
}

TEST_F(OperacoesQueda, TheRemovalOfTheLastReportWhoseCallToAnotherModuleFailsAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaServidoresEmCada(Operacao::RemoveApontamento);
}

TEST_F(OperacoesQueda, AReturnSentOnInTransitWhoseCallToAnotherModuleFailsAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaServidoresEmCada(Operacao::RetornoComTransito);
}

TEST_F(OperacoesQueda, TheRemovalOfAReturnWhoseCallToAnotherModuleFailsAnswersAnErrorWithNothingChangedOrIsWhole) {
  FalhaServidoresEmCada(Operacao::RemoveRetorno);
}

// A report that writes its resource's counter (PPRECURS.DAT, under the resources' lock) and one
// that posts to the month's target (the targets' file, under theirs), while another program
// changes those files: a rollback puts back only what the report wrote there, whether the report
// fails or dies (and the next session resolves it after the other program's changes).
TEST_F(OperacoesQueda, AReportThatFailsPutsBackItsCounterAndKeepsWhatAnotherProgramDidToTheResources) {
  OutroNosRecursos(false);
}

TEST_F(OperacoesQueda, AReportKilledIsResolvedKeepingWhatAnotherProgramDidToTheResourcesSince) {
  OutroNosRecursos(true);
}

TEST_F(OperacoesQueda, AReportThatFailsPutsBackItsTargetPostingAndKeepsWhatAnotherProgramDidToTheTargets) {
  OutroNasMetas(false);
}

TEST_F(OperacoesQueda, AReportKilledIsResolvedKeepingWhatAnotherProgramDidToTheTargetsSince) {
  OutroNasMetas(true);
}

// A maintenance order concluded dates its plan under the plans' lock, which it keeps to its end:
// another program's save of the plan waits for it, or after a kill resolves what it left first, and
// the put-back gives the plan back only what the order wrote there.
TEST_F(OperacoesQueda, AMaintenanceOrderThatFailsPutsBackItsPlansDateAndKeepsAnotherProgramsSaveOfThePlan) {
  PlanoRenomeadoDurante(false);
}

TEST_F(OperacoesQueda, AMaintenanceOrderKilledIsResolvedBeforeAnotherProgramSavesItsPlan) {
  PlanoRenomeadoDurante(true);
}

// A counter corrected by hand to the reading that a report in flight wrote: the report's rollback
// cannot tell the two writes apart by their values, so the correction waits for the report's end
// on the resources' lock, or, after a kill, resolves what the report left before it reads the
// counter.
TEST_F(OperacoesQueda, ACounterCorrectedToTheReadingOfAReportThatFailsKeepsTheCorrection) {
  CorrecaoIgualAoRelato(false);
}

TEST_F(OperacoesQueda, ACounterCorrectedToTheReadingOfAReportKilledKeepsTheCorrection) {
  CorrecaoIgualAoRelato(true);
}

// A report that reads no counter writes no resource: paused after its first write of the order's
// reports, with the order lock held and its journal open, it does not hold up another program that
// reads the flow's resource and saves it renamed, and saves a new one. The report then fails and
// is put back, and what the other program saved stands.
TEST_F(OperacoesQueda, AResourceIsReadAndSavedWithoutWaitingForAReportThatWritesNoResource) {
  std::map<std::string, std::string> antes;
  ASSERT_NO_FATAL_FAILURE(ChamaComOutroPrograma(Operacao::PrimeiroApontamento, "PPAP", Outro::Passa,
                                                [&] { return MudaRecursos(); }, antes));
  Estado estado;
  ASSERT_TRUE(LeEstado(estado)) << "a session opens after it: 0x" << std::hex << relato_->hrSessao;
  EXPECT_FALSE(DiarioComEntradas());
  const std::string chave = ArquivoPP("PPRECURS.DAT");
  const std::string recursos = empresa_.ArquivosModulos().at(chave);
  const auto ponteiro = static_cast<uint32_t>(relato_->cadastros.lRecurso);
  const auto recurso = Registro<PPRegistroRecurso>(recursos, ponteiro);
  const auto anterior = Registro<PPRegistroRecurso>(antes.at(chave), ponteiro);
  EXPECT_EQ(std::string(recurso.szDescricao, strnlen(recurso.szDescricao, sizeof recurso.szDescricao)), "RENOMEADA");
  EXPECT_EQ(recurso.vContadorAtual.int64, anterior.vContadorAtual.int64);
  ASSERT_EQ(recursos.size(), antes.at(chave).size() + sizeof(PPRegistroRecurso)) << "the new resource appended";
  const auto ultimo = static_cast<uint32_t>(recursos.size() / sizeof(PPRegistroRecurso) - 1);
  const auto novo = Registro<PPRegistroRecurso>(recursos, ultimo);
  EXPECT_EQ(std::string(novo.szCodigo, strnlen(novo.szCodigo, sizeof novo.szCodigo)), "MAQ02");
  EXPECT_EQ(estado.saldos, estadoAntes_.saldos);
  EXPECT_EQ(estado.movimentos, estadoAntes_.movimentos);
  EXPECT_EQ(estado.reservas, estadoAntes_.reservas);
  EXPECT_EQ(estado.fluxo, estadoAntes_.fluxo);
}

// Two programs at once, 200 calls each: one records reports of the first process that read the
// resource's counter (readings 1000 + i), the other renames the resource and corrects its counter
// (to 5000 + j). None meets a lock's time-out, and the counter and the corrections end as one call
// after the other would leave them: each correction found the one before it or a reading later
// than any found before, and the counter holds the last correction or a later reading.
TEST_F(OperacoesQueda, ReportsReadingTheCounterAndCorrectionsOfItSideBySideEndAsOneAfterTheOther) {
  constexpr int kChamadas = 200;
  constexpr int64_t kLeitura = 1000 * kUm;
  constexpr int64_t kCorrecao = 5000 * kUm;
  constexpr int64_t kParte = kUm / 100;  // the order's 10 units hold a thousand such reports
  ASSERT_NO_FATAL_FAILURE(Prepara(Operacao::PrimeiroApontamento));
  const int preparo = Espera(LancaOutroPrograma([&] {
    CPPServidorRecursos recursos;
    return MarcaComContador(recursos);
  }));
  ASSERT_TRUE(WIFEXITED(preparo) && WEXITSTATUS(preparo) == 0);
  antes_ = empresa_.ArquivosModulos();

  const pid_t relatos = Lanca(0, false, [&](ObjetosFluxo& o) {
    for (int i = 1; i <= kChamadas; ++i) {
      uint32_t ulChave = 0;
      relato_->hrChamada = GravaApontamentoComContador(o, Parametros(), relato_->cadastros, relato_->ulChaveOP,
                                                       ulChave, kLeitura + i * kUm, kParte);
      if (FAILED(relato_->hrChamada)) return relato_->hrChamada;
    }
    return S_OK;
  });
  const pid_t correcoes = LancaOutroPrograma([&] {
    CPPServidorRecursos recursos;
    if (HRESULT hr = recursos.Inicializa(SessaoTeste(), 0); FAILED(hr)) return hr;
    for (int j = 1; j <= kChamadas; ++j) {
      _REG_PP_RECURSOPS recurso{};
      if (HRESULT hr = recursos.Le(relato_->cadastros.lRecurso, &recurso, 0); FAILED(hr)) return hr;
      std::snprintf(recurso.szDescricao, sizeof recurso.szDescricao, "PRENSA %d", j);
      int32_t lPonteiro = 0;
      if (HRESULT hr = recursos.Grava(relato_->cadastros.lRecurso, recurso, &lPonteiro); FAILED(hr)) return hr;
      _REG_PP_RECURSO_HISTORICO_CONTADORPS correcao{};
      correcao.ulPonteiroRecurso = static_cast<uint32_t>(relato_->cadastros.lRecurso);
      correcao.vContadorGravado.int64 = kCorrecao + j * kUm;
      relato_->hrEstado = recursos.AlteraManualContadorRecurso(correcao);
      if (FAILED(relato_->hrEstado)) return relato_->hrEstado;
    }
    return S_OK;
  });
  const pid_t ambos[] = {relatos, correcoes};
  const std::vector<int> estados = EsperaFilhos(ambos, std::chrono::minutes(20));
  ASSERT_EQ(estados.size(), 2u);
  EXPECT_TRUE(WIFEXITED(estados[0]) && WEXITSTATUS(estados[0]) == 0) << "the reports: 0x" << std::hex << relato_->hrChamada;
  EXPECT_TRUE(WIFEXITED(estados[1]) && WEXITSTATUS(estados[1]) == 0) << "the corrections: 0x" << std::hex << relato_->hrEstado;
  EXPECT_FALSE(DiarioComEntradas());

  const auto depois = empresa_.ArquivosModulos();
  const auto anterior = Registro<PPRegistroRecurso>(antes_.at(ArquivoPP("PPRECURS.DAT")),
                                                    static_cast<uint32_t>(relato_->cadastros.lRecurso));
  std::string historico;
  for (const auto& [relativo, bytes] : depois)
    if (Maiusculas(relativo) == "PP/" + Maiusculas(static_cast<const char*>(CPPNomesArquivos::ArqRecursoHistoricoContador())))
      historico = bytes;
  ASSERT_EQ(historico.size(), (kChamadas + 1) * sizeof(PPRegistroCorrecaoContador));
  int64_t ultimaLeitura = 0;  // the latest reading that a correction found, 0 before any
  for (int j = 1; j <= kChamadas; ++j) {
    const auto correcao = Registro<PPRegistroCorrecaoContador>(historico, static_cast<uint32_t>(j));
    SCOPED_TRACE(testing::Message() << "correction " << j);
    EXPECT_EQ(correcao.vContadorGravado.int64, kCorrecao + j * kUm);
    const int64_t achado = correcao.vContadorAnterior.int64;
    const int64_t antesDela = j == 1 ? anterior.vContadorAtual.int64 : kCorrecao + (j - 1) * kUm;
    if (achado == antesDela) continue;
    EXPECT_TRUE(achado > kLeitura && achado <= kLeitura + kChamadas * kUm && achado > ultimaLeitura)
        << "found " << achado << " after " << ultimaLeitura;
    ultimaLeitura = achado;
  }
  const int64_t contador =
      Registro<PPRegistroRecurso>(depois.at(ArquivoPP("PPRECURS.DAT")), static_cast<uint32_t>(relato_->cadastros.lRecurso))
          .vContadorAtual.int64;
  // The last call's: the last correction, or the last reading when no correction found it.
  EXPECT_TRUE(contador == kCorrecao + kChamadas * kUm || (contador == kLeitura + kChamadas * kUm && ultimaLeitura < contador))
      << contador << " after " << ultimaLeitura;
}

// An order type saved by hand after GravaOP numbered an order with it and was killed: the save
// resolves first, so the type shows no order numbered and the number given stands.
TEST_F(OperacoesQueda, AnOrderTypeRenumberedAfterAGravaOPKilledKeepsTheNumberGiven) {
  std::map<std::string, std::string> antes;
  ASSERT_NO_FATAL_FAILURE(
      ChamaComOutroPrograma(Operacao::GravaOP, "PPTOPCAB.DAT", Outro::AposQueda, [&] { return RenumeraTipo(); },
                            antes));
  Estado estado;
  ASSERT_TRUE(LeEstado(estado)) << "a session opens after it: 0x" << std::hex << relato_->hrSessao;
  EXPECT_FALSE(DiarioComEntradas());
  const auto depois = empresa_.ArquivosModulos();
  const auto tipo = Registro<PPRegistroTipoOP>(depois.at(ArquivoPP("PPTOPCAB.DAT")),
                                               static_cast<uint32_t>(relato_->cadastros.lTipoOP));
  EXPECT_EQ(tipo.lUltimaOP, kUltimaOPDada);
  EXPECT_EQ(estado.movimentos, estadoAntes_.movimentos);
  EXPECT_EQ(estado.reservas, estadoAntes_.reservas);
}

// The targets calculated after a report was killed right after it wrote its item: the
// calculation resolves what the report left before it sums the orders, so the target holds what
// the orders hold, as before the report.
TEST_F(OperacoesQueda, TheTargetsCalculatedAfterAReportKilledSumTheOrdersAsTheyStand) {
  std::map<std::string, std::string> antes;
  ASSERT_NO_FATAL_FAILURE(
      ChamaComOutroPrograma(Operacao::UltimoApontamento, "PPIT", Outro::AposQueda, [&] { return CalculaMetas(); },
                            antes));
  EXPECT_FALSE(DiarioComEntradas()) << "the calculation resolved what the report left";
  const auto calculada = Registro<PPRegistroMetaProducao>(empresa_.ArquivosModulos().at(ArquivoPP("PPMP")),
                                                          QVGetNumeroDaChave(relato_->cadastros.ulMeta));
  EXPECT_EQ(calculada.vQuantProduzida.int64, estadoAntes_.fluxo.vMetaProduzida);
  Estado estado;
  ASSERT_TRUE(LeEstado(estado));
  EXPECT_EQ(estado.fluxo, estadoAntes_.fluxo);
  EXPECT_EQ(estado.movimentos, estadoAntes_.movimentos);
}

// A session opened before the removal was killed retries it: its call takes the order lock, which
// finds what the kill left, so the removal ends done once, whatever the change it was killed at.
TEST_F(OperacoesQueda, ARemovalKilledAtEachChangeAndRetriedByASessionOpenedBeforeEndsDoneOnce) {
  const auto inicio = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(Prepara(Operacao::RemoveApontamento));
  ASSERT_NO_FATAL_FAILURE(Mede(Operacao::RemoveApontamento));
  Contagem contagem;
  for (int ponto : Pontos(static_cast<int>(mudancas_.size()))) {
    empresa_.RestauraModulos(antes_);
    int morto = -1;
    bool pronta = false;
    const int retomada = AbertaAntes(
        [&] { morto = Filho(ponto, false, [&](ObjetosFluxo& o) { return Chama(Operacao::RemoveApontamento, o); }); },
        [&](ObjetosFluxo& o) {
          relato_->hrChamada = o.op->RemoveApontamento(relato_->ulChaveApontamento);
          LeFluxo(o);
        },
        pronta);
    ASSERT_TRUE(pronta) << "the session opened before the kill";
    ASSERT_TRUE(WIFSIGNALED(morto) && WTERMSIG(morto) == SIGKILL) << "change " << ponto << " did not come";
    const Estado estado = EstadoNoDisco();
    Classifica(Operacao::RemoveApontamento, WIFEXITED(retomada) && WEXITSTATUS(retomada) == 0, estado,
               NomePonto(ponto, mudancas_), false, contagem);
  }
  Imprime("RemoveApontamento retried by a session opened before the kill", static_cast<int>(mudancas_.size()),
          contagem, inicio);
  EXPECT_EQ(contagem.outros, 0);
  EXPECT_EQ(contagem.antes, 0) << "a retried removal must be done";
}

// The first report of a month killed right before it makes each of the month's files in turn,
// while a session opened before the kill reads the order's reports: the reader's file set makes the
// month's missing files and lists them in the control file, and the resolution that follows leaves
// them to it (it takes away only what the report made), so that none is left listed and absent.
// The report made again, the read of the reports and the order read answer S_OK, and the checks
// say what they say after the report uninterrupted.
TEST_F(OperacoesQueda, AFirstReportKilledBeforeItMakesAMonthFileLeavesTheFileThatAReaderMadeMeanwhile) {
  // The report that reads the resource's counter makes all seven: the month's movements, and its
  // resource's report, operations, counters, quantities, intervals and details.
  constexpr Operacao kRelato = Operacao::PrimeiroApontamentoComContador;
  ASSERT_NO_FATAL_FAILURE(Prepara(kRelato));
  ASSERT_NO_FATAL_FAILURE(Mede(kRelato));
  const auto relata = [&](ObjetosFluxo& o) { return Chama(kRelato, o); };
  empresa_.RestauraModulos(antes_);
  ASSERT_EQ(Filho(0, false, relata), 0);
  const std::vector<std::string> esperadas = LinhasDosChecks();
  for (const std::string& linha : esperadas) EXPECT_EQ(linha.find("Não foi possível abrir"), std::string::npos) << linha;
  for (const char* prefixo : {"PPME", "PPAR", "PPAO", "PPAC", "PPAQ", "PPAI", "PPAD"}) {
    SCOPED_TRACE(prefixo);
    const int ponto = Criacao(prefixo);
    ASSERT_GT(ponto, 0) << "the report makes no " << prefixo << " file";
    empresa_.RestauraModulos(antes_);
    relato_->hrLeitura = E_UNEXPECTED;
    int morto = -1;
    bool aberta = false;
    const int leitor = AbertaAntes([&] { morto = Filho(ponto, false, relata); }, [&](ObjetosFluxo& o) { LeApontamentos(o); },
                                   aberta);
    ASSERT_TRUE(aberta) << "the reader's session opened before the kill";
    ASSERT_TRUE(WIFSIGNALED(morto) && WTERMSIG(morto) == SIGKILL) << "change " << NomePonto(ponto, mudancas_);
    ASSERT_TRUE(WIFEXITED(leitor) && WEXITSTATUS(leitor) == 0);
    EXPECT_EQ(relato_->hrLeitura, S_OK) << "the read beside the journal left";
    bool bFeito = false;
    for (const auto& [relativo, bytes] : empresa_.ArquivosModulos())
      bFeito |= Maiusculas(relativo).starts_with(std::string("PP/") + prefixo);
    ASSERT_TRUE(bFeito) << "the reader made the file";

    relato_->hrLeitura = E_UNEXPECTED;
    const int depois = Filho(0, false, [&](ObjetosFluxo& o) {
      if (HRESULT hr = relata(o); FAILED(hr)) return hr;
      LeApontamentos(o);
      return LeFluxo(o);
    });
    EXPECT_TRUE(WIFEXITED(depois) && WEXITSTATUS(depois) == 0) << "the report again: 0x" << std::hex << relato_->hrChamada;
    EXPECT_EQ(relato_->hrLeitura, S_OK) << "the read of the reports";
    EXPECT_EQ(relato_->apontamentosLidos, 1);
    EXPECT_EQ(relato_->hrEstado, S_OK) << "the order read";
    EXPECT_EQ(relato_->estado, estadoDepois_.fluxo);
    EXPECT_FALSE(DiarioComEntradas());
    EXPECT_EQ(EstadoNoDisco().listadosAusentes, std::vector<std::string>{});
    EXPECT_EQ(LinhasDosChecks(), esperadas);
  }
}

// The opening of a session that resolves what a report killed half way left, itself killed at
// each change it makes: the next session must still find the report whole or not at all.
TEST_F(OperacoesQueda, TheRecoveryOfAReportKilledHalfWayKilledAtEachOfItsChangesEndsBeforeOrAfter) {
  const auto inicio = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(Prepara(Operacao::UltimoApontamento));
  ASSERT_NO_FATAL_FAILURE(Mede(Operacao::UltimoApontamento));
  const int meio = static_cast<int>(mudancas_.size() + 1) / 2;
  empresa_.RestauraModulos(antes_);
  const int morto = Filho(meio, false, [&](ObjetosFluxo& o) { return Chama(Operacao::UltimoApontamento, o); });
  ASSERT_TRUE(WIFSIGNALED(morto) && WTERMSIG(morto) == SIGKILL);
  if (!DiarioDeixado())
    GTEST_SKIP() << NomeOperacao(Operacao::UltimoApontamento) << " killed at change " << NomePonto(meio, mudancas_)
                 << " left no " << kDiario << ": there is no recovery to kill";
  const auto deixado = empresa_.ArquivosModulos();

  // The recovery uninterrupted: the changes of the opening of a session.
  const int recuperacao = Filho(0, true, [&](ObjetosFluxo& o) { return LeFluxo(o); });
  ASSERT_TRUE(WIFEXITED(recuperacao) && WEXITSTATUS(recuperacao) == 0) << "the session that recovers";
  const std::vector<std::string> mudancas = MudancasListadas(*relato_);
  Contagem inteira;
  Classifica(Operacao::UltimoApontamento, true, EstadoNoDisco(), "the recovery uninterrupted", true, inteira);
  EXPECT_EQ(inteira.outros + inteira.repeticoesErradas, 0) << "the recovery uninterrupted";
  Contagem contagem;
  for (int ponto : Pontos(static_cast<int>(mudancas.size()))) {
    empresa_.RestauraModulos(deixado);
    const int recuperacaoMorta = Filho(ponto, true, [&](ObjetosFluxo& o) { return LeFluxo(o); });
    ASSERT_TRUE(WIFSIGNALED(recuperacaoMorta) && WTERMSIG(recuperacaoMorta) == SIGKILL)
        << "change " << ponto << " of the recovery did not come";
    Estado estado;
    const bool abriu = LeEstado(estado);
    Classifica(Operacao::UltimoApontamento, abriu, estado, "recovery " + NomePonto(ponto, mudancas), true, contagem);
  }
  Imprime("the recovery of GravaApontamento (last process) killed at change " + std::to_string(meio),
          static_cast<int>(mudancas.size()), contagem, inicio);
  EXPECT_EQ(contagem.outros, 0);
  EXPECT_EQ(contagem.repeticoesErradas, 0);
}


// The checks stand on a record of the targets' pass while an order save (the month's second order)
// is killed right after its write of the month's order file, and then go on. Their passes that
// read order types (whose last number the save wrote) meet what it left: the orders' pass holds
// the month's order files against writers, and a put-back that a read of an order type began there
// would find them held by the checks' own process. The checks end in about the time they take
// without the kill, on their clock, with the journal put back and the lines of the company as
// before the save. Then, with the checks standing on the orders' pass, an order save of another
// process meets the order file held: it answers at once (its opens' retries, then the file's
// error), where waiting for the checks would outlast the lock's 50 s, and leaves the company whole.
TEST_F(OperacoesQueda, TheChecksBesideAKilledOrderSavePutItBackInTheirOwnTimeAndTheOrderFlowGoesOn) {
  constexpr const char* kMetas = "M E T A  D E  P R O D U Ç Ã O";
  constexpr const char* kOrdens = "O R D E N S  D E  P R O D U Ç Ã O";
  // Far below the one wait of a lock (or of a file under it) that a hold by the checks would cost.
  constexpr uint32_t kFolga = CQVArqMarca::kEsperaMarca / 5;
  ASSERT_NO_FATAL_FAILURE(Prepara(Operacao::PrimeiroApontamento));  // the month's first order
  ASSERT_NO_FATAL_FAILURE(Mede(Operacao::GravaOP));
  const auto escrita = std::find_if(mudancas_.begin(), mudancas_.end(),
                                    [](const std::string& mudanca) { return mudanca.starts_with("WriteFile PP/PPOP0"); });
  ASSERT_NE(escrita, mudancas_.end()) << "the save writes no order file";
  const int ponto = static_cast<int>(escrita - mudancas_.begin()) + 2;
  empresa_.RestauraModulos(antes_);
  const std::vector<std::string> esperadas = LinhasDosChecks();
  const uint32_t semQueda = relato_->relogioChecks;
  ASSERT_EQ(relato_->hrChecks, 0);

  // Runs the checks stopped at their first record of `pausa`, `entre` while they stand there, and
  // then the rest of their run.
  const auto checksParados = [&](const char* pausa, const std::function<void()>& entre) {
    int pronta[2], segue[2];
    ASSERT_EQ(pipe(pronta), 0);
    ASSERT_EQ(pipe(segue), 0);
    relato_->pausaPronta = pronta[1];
    relato_->pausaSegue = segue[0];
    const pid_t checks = LancaChecks(pausa);
    close(pronta[1]);
    close(segue[0]);
    char sinal = 0;
    const bool parou = read(pronta[0], &sinal, 1) == 1;
    close(pronta[0]);
    if (parou) entre();
    const bool seguiu = write(segue[1], &sinal, 1) == 1;
    close(segue[1]);
    EXPECT_EQ(LinhasDosChecks(checks), esperadas) << "the checks' lines, stopped at " << pausa;
    ASSERT_TRUE(parou && seguiu) << "the checks stood at " << pausa;
    EXPECT_EQ(relato_->hrChecks, 0);
    EXPECT_LT(relato_->relogioChecks, semQueda + kFolga) << "ms on the checks' clock, stopped at " << pausa;
  };

  ASSERT_NO_FATAL_FAILURE(checksParados(kMetas, [&] {
    const int morto = Filho(ponto, false, [&](ObjetosFluxo& o) { return Chama(Operacao::GravaOP, o); });
    EXPECT_TRUE(WIFSIGNALED(morto) && WTERMSIG(morto) == SIGKILL) << "change " << NomePonto(ponto, mudancas_);
    EXPECT_TRUE(DiarioComEntradas()) << "the kill left the save's journal";
  }));
  EXPECT_FALSE(DiarioComEntradas()) << "the checks put the save back";
  Estado estado;
  ASSERT_TRUE(LeEstado(estado));
  EXPECT_EQ(Junta(Diferencas(estadoAntes_, estado)), "");

  ASSERT_NO_FATAL_FAILURE(checksParados(kOrdens, [&] {
    const int salva = Filho(0, false, [&](ObjetosFluxo& o) { return Chama(Operacao::GravaOP, o); });
    EXPECT_TRUE(WIFEXITED(salva)) << "the save beside the checks";
    EXPECT_LT(relato_->relogioChamada, kFolga) << "ms on the save's clock, its answer 0x" << std::hex
                                               << relato_->hrChamada;
  }));
  EXPECT_TRUE(FAILED(relato_->hrChamada)) << "the order file held: 0x" << std::hex << relato_->hrChamada;
  EXPECT_FALSE(DiarioComEntradas());
  ASSERT_TRUE(LeEstado(estado));
  EXPECT_EQ(Junta(Diferencas(estadoAntes_, estado)), "");
}

}  // namespace

}  // namespace OperacoesQuedaTest
