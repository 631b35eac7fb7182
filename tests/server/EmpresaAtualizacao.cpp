/*
 * Builds the company "TESTE" on disk at chosen versions, upgrades it and compares the files that
 * result byte for byte. EmpresaTeste owns the pinned clock and the installation, and reads,
 * writes, snapshots and restores its files. The fake converters follow the real order of a step
 * (leftovers checked, lists declared, work run inside Executa), and TabelaFalsa puts them in a
 * copy of the driver's table. For the kill tests the upgrade runs in a forked child that counts
 * its changes on disk and reports through a RelatoQueda in shared memory, so a first run can be
 * killed at a chosen change and a second one must finish the work from the files left behind.
 */
#include "tests/server/EmpresaAtualizacao.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "foundation/QVCaminho.h"
#include "platform/com/apartment.h"
#include "platform/family/comum/RelogioInstalacao.h"
#include "platform/family/historico/StandInHistorico.h"
#include "platform/win32/codepage.h"
#include "server/CPPNomesArquivos.h"
#include "tests/support/VersoesAntigasCadastros.h"
#include "tests/support/VersoesAntigasFichas.h"
#include "tests/support/VersoesAntigasOP.h"

namespace fs = std::filesystem;

uint16_t Dia(int d, int m, int y) {
  using namespace std::chrono;
  // Subtracting 30/12/1847 makes the following day number 1; 10/05/2024 gives 64415. The result is
  // kept in 16 bits, so the last date that fits is 04/06/2027 (65535).
  auto dias = sys_days(year_month_day(year(y), month(m), day(d))) - sys_days(year(1847) / December / 30);
  return static_cast<uint16_t>(dias.count());
}

uint16_t DiaFixado() { return Dia(10, 5, 2024); }

// Starts from a copy of the targets, so groups not named stay at their target version. The index
// is not range-checked, so a group must be below kPPQuantidadeGrupos; if one is named twice, the
// later pair wins.
Versoes VersoesAlvoCom(std::initializer_list<std::pair<int, uint16_t>> mudancas) {
  Versoes versoes = kPPVersoesAlvo;
  for (const auto& [grupo, versao] : mudancas) versoes[static_cast<size_t>(grupo)] = versao;
  return versoes;
}

_REG_VARMO_INICIALIZAPS SessaoTeste() {
  _REG_VARMO_INICIALIZAPS sessao{};
  std::strcpy(sessao.szEmpresa, Instalacao::kEmpresa);
  sessao.usUsuario = kUsuarioTeste;
  sessao.lNumeroSessao = kSessaoTeste;
  return sessao;
}

// The clock is declared before the installation, so it is constructed first and destroyed last.
EmpresaTeste::EmpresaTeste(TestClock::SleepMode modo) : relogio_(modo) {
  // The TestClock starts at 15/01/2024 09:00; the override makes that 10/05/2024 10:00.
  instalacao_.GravaValor("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "QV_DATETIME",
                         "1;10/05/2024;10:00:00:000;15/01/2024;09:00:00:000");
}

void EmpresaTeste::PoeMomento(const SYSTEMTIME& momento) {
  instalacao_.GravaValor("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "QV_DATETIME",
                         OverrideDesdeAgora(momento));
}

std::string EmpresaTeste::Le(const std::string& nome) const {
  return instalacao_.dir().Read("empresas/TESTE/PP/" + nome);
}

void EmpresaTeste::Escreve(const std::string& nome, const std::string& bytes) const {
  instalacao_.dir().Write("empresas/TESTE/PP/" + nome, bytes);
}

bool EmpresaTeste::Existe(const std::string& nome) const {
  return fs::exists(instalacao_.dir().path() + "/empresas/TESTE/PP/" + nome);
}

void EmpresaTeste::Apaga(const std::string& nome) const {
  fs::remove(instalacao_.dir().path() + "/empresas/TESTE/PP/" + nome);
}

std::map<std::string, std::string> EmpresaTeste::Arquivos() const {
  std::map<std::string, std::string> arquivos;
  // Not recursive: this covers the PP directory itself, while ArquivosModulos walks the whole
  // company.
  for (const auto& entrada : fs::directory_iterator(instalacao_.dir().path() + "/empresas/TESTE/PP"))
    arquivos[entrada.path().filename().string()] = Le(entrada.path().filename().string());
  return arquivos;
}

// Deletes what is there before writing, so files that a run added do not survive into the next
// one.
void EmpresaTeste::Restaura(const std::map<std::string, std::string>& arquivos) const {
  for (const auto& entrada : fs::directory_iterator(instalacao_.dir().path() + "/empresas/TESTE/PP"))
    fs::remove(entrada.path());
  for (const auto& [nome, bytes] : arquivos) Escreve(nome, bytes);
}

std::map<std::string, std::string> EmpresaTeste::ArquivosModulos() const {
  const fs::path raiz = instalacao_.dir().path() + "/empresas/TESTE";
  std::map<std::string, std::string> arquivos;
  for (const auto& entrada : fs::recursive_directory_iterator(raiz)) {
    // Directories are skipped, so a directory that holds no file leaves no trace in the snapshot.
    if (!entrada.is_regular_file()) continue;
    const std::string relativo = fs::relative(entrada.path(), raiz).string();
    arquivos[relativo] = instalacao_.dir().Read("empresas/TESTE/" + relativo);
  }
  return arquivos;
}

void EmpresaTeste::RestauraModulos(const std::map<std::string, std::string>& arquivos) const {
  // One snapshot, taken before anything is touched, decides both what to delete and what to
  // rewrite.
  const auto atuais = ArquivosModulos();
  for (const auto& [relativo, bytes] : atuais)
    if (!arquivos.count(relativo)) fs::remove(instalacao_.dir().path() + "/empresas/TESTE/" + relativo);
  for (const auto& [relativo, bytes] : arquivos) {
    const auto atual = atuais.find(relativo);
    if (atual == atuais.end() || atual->second != bytes) instalacao_.dir().Write("empresas/TESTE/" + relativo, bytes);
  }
}

// Works in two passes over sorted maps: new and changed files come first, mixed in path order,
// then the ones that are gone. A test that compares the whole vector must list them in that order.
std::vector<std::string> EmpresaTeste::MudadosDesde(const std::map<std::string, std::string>& antes) const {
  const auto agora = ArquivosModulos();
  std::vector<std::string> mudados;
  // A match at position 0 means the path starts with "ES/"; "ES/SALDOS.DAT" is left out, but an
  // "ES/" deeper in a path is not.
  const auto doEstoque = [](const std::string& relativo) { return relativo.rfind("ES/", 0) == 0; };
  for (const auto& [relativo, bytes] : agora) {
    if (doEstoque(relativo)) continue;
    const auto antigo = antes.find(relativo);
    if (antigo == antes.end()) {
      mudados.push_back("+" + relativo);
    } else if (antigo->second != bytes) {
      mudados.push_back(relativo);
    }
  }
  for (const auto& [relativo, bytes] : antes)
    if (!doEstoque(relativo) && !agora.count(relativo)) mudados.push_back("-" + relativo);
  return mudados;
}

void EmpresaTeste::EscreveVersao(const Versoes& versoes, uint16_t usVersaoOrvel, uint16_t usCriacao,
                                 uint16_t usUltima) const {
  // Twice the record size: the first half stays zero as the header, and poe adds one record size
  // to its offsets to land in record 1.
  std::string bytes(2 * kPPTamanhoRegistroVersao, '\0');
  // Writes the low byte first, whatever the host's byte order: 30000 (0x7530) becomes 30 75 in
  // hexadecimal.
  auto poe = [&](size_t deslocamento, uint16_t valor) {
    bytes[kPPTamanhoRegistroVersao + deslocamento] = static_cast<char>(valor & 0xFF);
    bytes[kPPTamanhoRegistroVersao + deslocamento + 1] = static_cast<char>(valor >> 8);
  };
  // Slot g sits at byte 2 * g of the record, so group 5 is at bytes 10 and 11. The slots must end
  // before byte 58, where the three closing values start.
  for (size_t grupo = 0; grupo < versoes.size(); ++grupo) poe(2 * grupo, versoes[grupo]);
  poe(58, usVersaoOrvel);
  poe(60, usCriacao);
  poe(62, usUltima);
  Escreve("PPVERSAO.DAT", bytes);
}

PPRegistroVersao EmpresaTeste::LeVersao() const {
  const std::string bytes = Le("PPVERSAO.DAT");
  PPRegistroVersao registro{};
  EXPECT_EQ(bytes.size(), 2 * kPPTamanhoRegistroVersao);
  // EXPECT_EQ records a failure but does not stop, so the size is tested again before the copy; a
  // short file gives a record of zeros.
  if (bytes.size() >= 2 * kPPTamanhoRegistroVersao)
    std::memcpy(&registro, bytes.data() + kPPTamanhoRegistroVersao, sizeof registro);
  return registro;
}

std::vector<std::string> EmpresaTeste::AuditoriasVersao() const {
  // A record file of 82-byte records: record 0 is its zero header.
  const std::string bytes = Le("PPVERSAO.HIS");
  EXPECT_EQ(bytes.size() % 82, 0u);
  if (!bytes.empty()) {
    EXPECT_EQ(bytes.substr(0, 82), std::string(82, '\0'));
  }
  std::vector<std::string> registros;
  // Starts at 82 to pass over the header and takes whole records only. A file of 246 bytes gives
  // two records; one of 200 fails the check above and gives one, its last 36 bytes dropped.
  for (size_t inicio = 82; inicio + 82 <= bytes.size(); inicio += 82) registros.push_back(bytes.substr(inicio, 82));
  return registros;
}

std::vector<std::string> EmpresaTeste::Linhas() const {
  std::vector<EntradaHistorico> entradas;
  EXPECT_EQ(LeHistoricoEmpresa(Instalacao::kEmpresa, &entradas), S_OK);
  std::vector<std::string> linhas;
  for (const EntradaHistorico& entrada : entradas) {
    // Entries of other kinds are passed over before the checks, so the module and the operation
    // are checked on readable lines alone.
    if (entrada.tipo != EntradaHistorico::kLinha) continue;
    EXPECT_EQ(entrada.modulo, 19);
    EXPECT_EQ(entrada.operacao, 'I');
    linhas.push_back(entrada.texto);
  }
  return linhas;
}

std::unique_ptr<CPPServidorMestrePP> EmpresaTeste::Servidor() const {
  auto servidor = std::make_unique<CPPServidorMestrePP>();
  EXPECT_EQ(servidor->DefineSessao(SessaoTeste()), S_OK);
  return servidor;
}

// Gives 16, 20 and 24 bytes for versions 1, 2 and 3. The header has the size of one record, so
// record i starts at i times this size.
uint32_t TamanhoFalso(uint16_t versao) { return 12u + 4u * versao; }

// Builds the record as if it had gone through every step up to `versao`. Record 2 at version 3 is
// the bytes 32 to 47, then 02 00 02 00 from the first step and 02 00 03 00 from the second, 24
// bytes in all. The first 16 bytes repeat every 16 records, so it is the appended record number
// that tells record 17 from record 1.
std::string RegistroFalso(uint32_t i, uint16_t versao) {
  std::string bytes;
  for (uint32_t k = 0; k < 16; ++k) bytes += static_cast<char>((i * 16 + k) & 0xFF);
  for (uint16_t nova = 2; nova <= versao; ++nova) {
    bytes += static_cast<char>(i & 0xFF);
    bytes += static_cast<char>((i >> 8) & 0xFF);
    bytes += static_cast<char>(nova & 0xFF);
    bytes += static_cast<char>(nova >> 8);
  }
  return bytes;
}

// The zero header also has the size of the version: three records at version 2 make 20 + 3 * 20 =
// 80 bytes.
std::string ArquivoFalso(uint16_t versao, uint32_t registros) {
  std::string bytes(TamanhoFalso(versao), '\0');
  for (uint32_t i = 1; i <= registros; ++i) bytes += RegistroFalso(i, versao);
  return bytes;
}

// The base is initialised before the members, so it is given `passos` while the vector is still
// full; only then is it moved into m_passos. m_arquivo keeps the pointer alone, so the name must
// outlive the converter, as the constants passed here do.
ConversorFalso::ConversorFalso(uint16_t grupo, const char* titulo, std::vector<const char*> passos,
                               const char* arquivo, void (*lista)(CStringArray&))
    : CPPAtualizaVersao(PPDescricaoConversor{grupo, titulo, passos, lista}),
      m_passos(std::move(passos)),
      m_arquivo(arquivo),
      m_lista(lista) {}

// Takes the files from usVersao to usVersao + 1. Versions count from 1 and m_passos from 0, so
// with two steps only 1 and 2 are accepted, and version 2 uses m_passos[1]. The leftovers check,
// the optional removal of old histories and the declaration of the lists come before Executa,
// whose lambda does the conversion.
HRESULT ConversorFalso::Converte(uint16_t usVersao) {
  SetLimparHistorico(true);
  if (usVersao < 1 || usVersao > m_passos.size()) return PPErroHResult(kPPErroAtualizacaoVersao);
  const CString passo = m_passos[usVersao - 1];
  const CString sobras = passo + " -> conversão anterior não terminou com sucesso"_ansi;
  const CString remover = passo + " -> remover arquivo: %s";
  const CString remocao = passo + " -> RemoveArquivosMovimentacao(aArquivos, usVersaoAtual)";
  const CString remocaoMestre = passo + " -> RemoveArquivos(aArquivos, usVersaoAtual)";

  CPPPassoConversao etapa(*this, usVersao);
  etapa.VerificaSobras({"*.TRA"}, sobras);
  if (s_bRemoveHistoricosAntigos) {
    // The names come from the converter's own list function, so the removal is limited to the
    // files of this group.
    CStringArray arquivos;
    m_lista(arquivos);
    etapa.RemoveHistoricosAntigos(arquivos, remover);
  }
  const int lista = etapa.Lista(CPPPassoConversao::kRemoveArquivosMovimentacao, remocao);
  const bool bRefazMestre = s_bRefazMestre && GetGrupo() == kPPGrupoMestre;
  // The -1 is never used as a list: the lambda reads listaMestre only under the same bRefazMestre.
  const int listaMestre = bRefazMestre ? etapa.Lista(CPPPassoConversao::kRemoveArquivos, remocaoMestre) : -1;
  return etapa.Executa([&]() -> HRESULT {
    HRESULT hr = ConverteArquivo(etapa, lista, m_arquivo, usVersao);
    if (SUCCEEDED(hr) && bRefazMestre) hr = ConverteArquivo(etapa, listaMestre, "PPMESTRE.DAT", usVersao);
    // The forced failure comes after the conversions have succeeded, so the step fails with its
    // converted files already written. An earlier real error is kept and returned instead.
    if (SUCCEEDED(hr) && s_usFalhaNaVersao == usVersao)
      return etapa.Falha(PPErroHResult(kQVErroEntradaSaida), "Ler registro - %i", 2);
    return hr;
  });
}

// Reads the old file with the record size of usVersao and writes the new one, entered in `lista`,
// with the size of usVersao + 1. A failure to open either file returns at once, before a record is
// converted.
HRESULT ConversorFalso::ConverteArquivo(CPPPassoConversao& etapa, int lista, const char* arquivo, uint16_t usVersao) {
  const CString dat = etapa.Caminho(arquivo);
  CPPArqEx* antigo = nullptr;
  CPPArqEx* convertido = nullptr;
  if (HRESULT hr = etapa.AbreAntigo(dat, TamanhoFalso(usVersao), false, "Abrir arquivo %s", &antigo); FAILED(hr))
    return hr;
  if (HRESULT hr = etapa.AbreTRA(lista, dat, TamanhoFalso(usVersao + 1), "Abrir arquivo %s", &convertido); FAILED(hr))
    return hr;
  const uint32_t tamanhoAntigo = TamanhoFalso(usVersao);
  // The old record is copied whole and the 4 bytes by which the new one is longer are filled.
  // Record 3 going from version 1 to 2 keeps its 16 bytes and gains 03 00 02 00, as
  // RegistroFalso(3, 2) expects.
  const auto regra = [&](uint32_t i, const uint8_t* velho, uint8_t* novo) {
    std::memcpy(novo, velho, tamanhoAntigo);
    const uint16_t valores[2] = {static_cast<uint16_t>(i), static_cast<uint16_t>(usVersao + 1)};
    std::memcpy(novo + tamanhoAntigo, valores, sizeof valores);
  };
  return etapa.ConverteRegistros(*antigo, *convertido, regra, "Ler registro - %i", "Gravar registro - %i",
                                 "Inconsistência na posição de gravação - %i"_ansi);
}

namespace {

void ListaFalsoMestre(CStringArray& lista) {
  // Emptied first, so a list that is filled again holds no name twice.
  lista.RemoveAll();
  lista.Add(kArquivoFalsoMestre);
  // The flag is read at the time of the call, so it must be set before the list is asked for;
  // "PPMESTRE.DAT" is named only when the steps rebuild it.
  if (ConversorFalso::s_bRefazMestre) lista.Add("PPMESTRE.DAT");
}

void ListaFalsoFicha(CStringArray& lista) {
  lista.RemoveAll();
  lista.Add(kArquivoFalsoFicha);
}

std::unique_ptr<CPPAtualizaVersao> CriaNumeracaoColecao() {
  return std::make_unique<CPPAtualizaVersaoNumeracao>(kPPGrupoColecao, &CPPNomesArquivos::ListaArquivosColecao);
}

}  // namespace

std::unique_ptr<CPPAtualizaVersao> CriaFalsoMestre() {
  return std::make_unique<ConversorFalso>(kPPGrupoMestre, "AtualizaMestre",
                                          std::vector<const char*>{"AtualizaMestreV01_p_V02", "AtualizaMestreV02_p_V03"},
                                          kArquivoFalsoMestre, &ListaFalsoMestre);
}

std::unique_ptr<CPPAtualizaVersao> CriaFalsoFicha() {
  return std::make_unique<ConversorFalso>(kPPGrupoFichaTecnica, "Atualiza Fichas Técnicas"_ansi,
                                          std::vector<const char*>{"AtualizaV01_p_V02", "AtualizaV02_p_V03"},
                                          kArquivoFalsoFicha, &ListaFalsoFicha);
}

PPTabelaConversores TabelaFalsa() {
  // Works on a copy: the real table stays as it is, and the lines of the other groups keep their
  // real converters and their order.
  PPTabelaConversores tabela = kPPConversoresVersao;
  for (PPConversorGrupo& linha : tabela) {
    if (linha.usGrupo == kPPGrupoMestre) linha.pCria = &CriaFalsoMestre;
    if (linha.usGrupo == kPPGrupoFichaTecnica) linha.pCria = &CriaFalsoFicha;
    if (linha.usGrupo == kPPGrupoColecao) linha.pCria = &CriaNumeracaoColecao;
  }
  return tabela;
}

// ---------------------------------------------------------------------------------------------------
// A whole old company

namespace {

// The sheet processes of the order fixture, which writes them in the current layout, taken back to
// version 1: the time at 8..15 and the process at 20, where the step to version 2 takes them from.
std::string ProcessosFichaV1(const std::string& atuais) {
  std::vector<std::string> antigos;
  // Starts at 88 because record 0 is the header. For the second record `inicio` is 176, so its
  // time is taken from byte 200 and its process from byte 212.
  for (size_t inicio = 88; inicio + 88 <= atuais.size(); inicio += 88) {
    std::string antigo(64, '\0');
    // Replaces 8 bytes with 8 and, below, 4 with 4, so the record stays 64 bytes long and the
    // other fields stay zero.
    antigo.replace(8, 8, atuais, inicio + 24, 8);
    antigo.replace(20, 4, atuais, inicio + 36, 4);
    antigos.push_back(antigo);
  }
  return VersoesAntigasFichas::ArquivoDeRegistros(VersoesAntigasFichas::kTamanhoProcessoFichaV1, antigos);
}

// The orders of two months with the movements and invoices they name. The servers of the family
// that this starts run threads, which a process forked under the emulator cannot carry: the test's
// own process starts none, so the seeding runs in a child of its own.
bool SemeiaOrdens(EmpresaTeste& empresa) {
  const pid_t filho = fork();
  if (filho == 0) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EmpresaOPVersao1 ordens;
    const HRESULT hr =
        EscreveEmpresaOPVersao1(DiretorioPP(empresa.GetInstalacao()), Instalacao::kEmpresa, 1, &ordens);
    // The exit status is all that the parent learns. _exit ends the child here, without returning
    // into the copy of the test run that it inherited and without running exit handlers.
    _exit(hr == S_OK ? 0 : 1);
  }
  int estado = 0;
  // The seeding that follows reads and replaces files the child wrote, so it must have ended
  // first.
  waitpid(filho, &estado, 0);
  // A child ended by a signal also counts as a failure, not only one with a status other than 0.
  return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

}  // namespace

void SemeiaEmpresaVersao1(EmpresaTeste& empresa) {
  // Groups not named here stay at their target version, so the upgrade has nothing to raise for
  // them.
  empresa.EscreveVersao(VersoesAlvoCom({{kPPGrupoMestre, 1},
                                        {kPPGrupoTipoOP, 1},
                                        {kPPGrupoFluxoProcesso, 1},
                                        {kPPGrupoOperacaoProducao, 1},
                                        {kPPGrupoFichaTecnica, 1},
                                        {kPPGrupoOrdemProducao, 1},
                                        {kPPGrupoRecurso, 1},
                                        {kPPGrupoPlanoManutencao, 0},
                                        {kPPGrupoGestaoManutencao, 0},
                                        {kPPGrupoColecao, 0},
                                        {kPPGrupoMotivoRefugo, 0},
                                        {kPPGrupoMetasProducao, 1},
                                        {kPPGrupoTipoRecurso, 0}}));
  for (const auto& [nome, bytes] : VersoesAntigasCadastros::CadastrosV1()) empresa.Escreve(nome, bytes);
  empresa.Escreve("PPMESTRE.HIS", "auditoria do mestre");
  // A failure here returns from this function only, so the caller has to check for it, as SetUp
  // does with ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(SemeiaOrdens(empresa));
  // Must come after SemeiaOrdens, which writes this file in the current layout; the version record
  // already says 1 for its group.
  empresa.Escreve("PPFTPROC.DAT", ProcessosFichaV1(empresa.Le("PPFTPROC.DAT")));
  VersoesAntigasFichas antigas(DiretorioPP(empresa.GetInstalacao()));
  antigas.RecursosV1(3);
  for (uint16_t mes : {2113, 2114, 2115}) antigas.MetasV1(mes, 2);
}

// COM is initialised and the history, the module directories and the family are registered before
// the seeding, whose child inherits this state through fork.
void EmpresaVersao1Teste::SetUp() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ASSERT_EQ(historico_.Register(), S_OK);
  RegistraDiretorioModulo(empresa_.GetInstalacao(), "ES");
  RegistraDiretorioModulo(empresa_.GetInstalacao(), "DF");
  ASSERT_EQ(familia_.Registra(), S_OK);
  ASSERT_NO_FATAL_FAILURE(SemeiaEmpresaVersao1(empresa_));
  // Taken last, so it holds the complete old company, but only its PP directory.
  inicial_ = empresa_.Arquivos();
}

// Each call runs only if the one before succeeded, and the first error is returned. The journal is
// resolved first, so the search for the main file and the upgrade see the files as that leaves
// them.
HRESULT AbreSessaoAtualizando(const PPTabelaConversores& tabela) {
  CPPServidorMestrePP servidor;
  HRESULT hr = servidor.DefineSessao(SessaoTeste());
  if (SUCCEEDED(hr)) hr = servidor.ResolveDiarioAtualizacao(tabela);
  if (SUCCEEDED(hr) && !QVExisteArquivo(servidor.GetArquivoPrincipal())) hr = PPErroHResult(kPPErroArquivoMestre);
  if (SUCCEEDED(hr)) hr = servidor.AtualizaVersaoArquivos(tabela);
  return hr;
}

// ---------------------------------------------------------------------------------------------------
// The kill tests

namespace {

// The observer is a plain function with no context argument, so it finds its report here. Only the
// child sets it, after the fork; in the test's own process it stays null.
RelatoQueda* g_relatoQueda = nullptr;

void ObservaQueda(const char* operacao, const char* arquivo) {
  // Counted before the comparison, so the first change is number 1 and a mataNa of 0 never
  // matches.
  const int numero = ++g_relatoQueda->operacoes;
  if (g_relatoQueda->mataNa == 0 && g_relatoQueda->pAnota)
    g_relatoQueda->pAnota(*g_relatoQueda, numero, operacao, arquivo);
  // SIGKILL cannot be caught, so no destructor or clean-up runs and the files stay as this change
  // left them.
  if (numero == g_relatoQueda->mataNa) raise(SIGKILL);
}

}  // namespace

// `relato` must lie in memory shared across fork, or the child's counts and result would never
// reach the caller. The fields are reset before the fork, so a killed child leaves E_FAIL and
// false rather than the values of an earlier run. pAnota is left as the caller set it.
int CorreAtualizacaoFilho(RelatoQueda& relato, int mataNa, const PPTabelaConversores& tabela) {
  relato.operacoes = 0;
  relato.mataNa = mataNa;
  relato.resultado = E_FAIL;
  relato.terminou = false;
  const pid_t filho = fork();
  if (filho == 0) {
    g_relatoQueda = &relato;
    PPDefineObservadorAtualizacao(&ObservaQueda);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    relato.resultado = AbreSessaoAtualizando(tabela);
    // Set after the result, so when it is true `resultado` belongs to this run. The exit status is
    // 0 even if the upgrade returned an error.
    relato.terminou = true;
    _exit(0);
  }
  int estado = 0;
  waitpid(filho, &estado, 0);
  return estado;
}

void MataERetomaEmCada(EmpresaTeste& empresa, RelatoQueda& relato, const PPTabelaConversores& tabela,
                       const std::map<std::string, std::string>& inicial,
                       const std::map<std::string, std::string>& esperado, int operacoes,
                       const std::vector<int>& mudancas) {
  const auto inicio = std::chrono::steady_clock::now();
  for (int mataNa : mudancas) {
    empresa.Restaura(inicial);
    int estado = CorreAtualizacaoFilho(relato, mataNa, tabela);
    // If the run makes fewer changes than mataNa, the child ends normally and this reports it
    // instead of counting an ordinary run as a kill.
    ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "change " << mataNa << " did not come";
    // The files are not restored in between: this run starts from what the killed one left.
    estado = CorreAtualizacaoFilho(relato, 0, tabela);
    ASSERT_TRUE(WIFEXITED(estado) && relato.terminou) << "rerun after change " << mataNa;
    EXPECT_EQ(relato.resultado, S_OK) << "rerun after change " << mataNa;
    auto final = empresa.Arquivos();
    // If the audit file does not exist, the lookup adds an empty entry and 0 bytes pass the check.
    EXPECT_EQ(final["PPVERSAO.HIS"].size() % 82, 0u) << "after change " << mataNa;
    // Taken out because the comparison below is exact, so `esperado` must come without
    // "PPVERSAO.HIS" too.
    final.erase("PPVERSAO.HIS");
    // A lock file of the killed run keeps its holder's record until the lock is taken again.
    for (auto& [nome, bytes] : final)
      if (nome.starts_with("XXMARCA") && esperado.count(nome)) bytes = esperado.at(nome);
    EXPECT_EQ(final, esperado) << "killed after change " << mataNa;
    // HasFailure covers the whole current test, so a failure recorded before this call also ends
    // the loop after its first change.
    if (::testing::Test::HasFailure()) break;
  }
  const auto segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  std::cout << operacoes << " changes on disk, " << mudancas.size() << " of them killed at and run again, in "
            << segundos << " s\n";
}
