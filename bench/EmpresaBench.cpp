#include "bench/EmpresaBench.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/Bench.h"
#include "foundation/CQVRegistryKey.h"
#include "foundation/QVData.h"
#include "platform/com/apartment.h"
#include "platform/com/classobject.h"
#include "platform/family/ServidoresFamilia.h"
#include "platform/family/base/UsuarioDF.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/historico/StandInHistorico.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/path.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/VarmoPrograma.h"

namespace {

// PP has to stay in this list: the constructor takes the directory for the company's data files
// from its entry.
const char* const kModulos[] = {"PP", "DF", "CN", "ES", "FT"};

// The settings of a company implanted in 01/2020, price tables 1, and the loss rule asked for.
void GravaMestre(const CString& diretorio, uint8_t cTipoPerdaInsumo) {
  PPRegistroMestre mestre{};
  mestre.usMesAnoImplantacao = QVMontaMesAno(1, 2020);
  mestre.cTipoPerdaInsumo = cTipoPerdaInsumo;
  mestre.ulPonteiroTabelaPrecoVendaProduto = 1;
  mestre.ulPonteiroTabelaPrecoVendaServico = 1;
  // The file is this single record, byte for byte as it lies in memory, so the struct's layout is
  // the file's layout.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&mestre);
  GravaArquivo(diretorio + "PPMESTRE.DAT", std::vector<uint8_t>(bytes, bytes + sizeof mestre));
}

void GravaUsuario() {
  UsuarioDF usuario{};
  // The same key that Sessao puts in usUsuario, so sessions are opened as this supervisor.
  usuario.lChave = EmpresaBench::kUsuario;
  usuario.regUsuario.cUsuarioSupervisor = 1;
  usuario.regPermissoes.cPermissao[0] = 1;
  usuario.regPermissoes.cPermissao[1] = 1;
  if (const HRESULT hr = GravaUsuariosDF(EmpresaBench::kEmpresa, {usuario})) Falha("GravaUsuariosDF", hr);
}

}  // namespace

void Mostra(const char* o_que, uint32_t registros, Relogio::time_point inicio) {
  // The time is read once, so the seconds and the rate printed agree: 560,000 records in 0.7 s
  // give 800,000 records/s.
  const double segundos = Segundos(inicio);
  std::printf("%-52s %9u records %8.3f s %12.0f records/s\n", o_que, registros, segundos, registros / segundos);
}

void GravaArquivo(const CString& caminho, const std::vector<uint8_t>& bytes) {
  // CREATE_ALWAYS empties a file that already exists, so the result holds these bytes alone. One
  // WriteFile call carries the whole vector, whose size must therefore fit a DWORD; a short write
  // counts as a failure.
  HANDLE arquivo =
      CreateFileA(caminho, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (arquivo == INVALID_HANDLE_VALUE) Falha("CreateFileA", static_cast<long>(GetLastError()));
  DWORD escritos = 0;
  const BOOL ok = WriteFile(arquivo, bytes.data(), static_cast<DWORD>(bytes.size()), &escritos, nullptr);
  CloseHandle(arquivo);
  if (!ok || escritos != bytes.size()) Falha("WriteFile", static_cast<long>(GetLastError()));
}

void SemeiaFilialBench() {
  if (const HRESULT hr = ServidorFiliais::GravaEmpresa(EmpresaBench::kEmpresa, "Bench")) Falha("GravaEmpresa", hr);
  if (const HRESULT hr = ServidorFiliais::GravaFiliais(EmpresaBench::kEmpresa, {__MIDL___MIDL_itf_Brisel_0000_0003{}}))
    Falha("GravaFiliais", hr);
  CadastroEstoqueES estoque;
  LocalES local{};
  local.iPonteiroFilial = 1;
  estoque.locais = {local};
  if (const HRESULT hr = GravaCadastroEstoqueES(EmpresaBench::kEmpresa, estoque)) Falha("GravaCadastroEstoqueES", hr);
}

uint32_t ArquivoMes::Novo() {
  // resize fills the added record with zeros, so fields that are never copied in stay zero. The
  // count after growing is the new record's number.
  m_bytes.resize(m_bytes.size() + m_tamanho);
  return Quantidade();
}

void ArquivoMes::Copia(uint32_t registro, uint32_t deslocamento, const void* origem, size_t tamanho) {
  // A field may end exactly at the record's end: in a 64-byte record, 4 bytes at offset 60 fit and
  // at offset 61 do not. Record 0 is refused below because data records start at 1; record 3 at
  // offset 12 begins at byte 204.
  if (deslocamento + tamanho > m_tamanho) Falha("a field outside its record", deslocamento);
  if (registro == 0 || registro > Quantidade()) Falha("a record outside the file", static_cast<long>(registro));
  std::memcpy(&m_bytes[static_cast<size_t>(registro) * m_tamanho + deslocamento], origem, tamanho);
}

void ArquivoMes::Grava(const CString& diretorio, uint16_t usMesAno) const {
  // The name comes from the program's own name builder, so the bench follows its naming of month
  // files. The directory must end in a separator, as it is joined directly to the prefix.
  GravaArquivo(CPPNomesArquivos::MontaNomeArquivoPeriodo(diretorio + m_prefixo, usMesAno), m_bytes);
}

// The family's stand-ins and the history service live as long as the sessions may be opened.
struct EmpresaBench::Sessoes {
  ServidoresFamilia familia;
  StandInHistorico historico;
};

EmpresaBench::EmpresaBench(int argc, char** argv)
    : m_raiz(DiretorioDoBench(argc, argv)), m_bRaizPropria(argc <= 2) {
  setenv("QV_REGISTRY", (m_raiz + "/registry.reg").c_str(), 1);
  const CString chave = CString("SOFTWARE\\QV Rivovoda\\Empresas\\") + kEmpresa;
  for (const char* modulo : kModulos) {
    const std::string diretorio = m_raiz + "/" + kEmpresa + "/" + modulo;
    std::filesystem::create_directories(diretorio);
    // The trailing backslash lets file names be appended directly, as GravaMestre does.
    const CString sistema = (SystemPathOf(diretorio) + "\\").c_str();
    if (const LONG erro = QVGravaRegistroString(HKEY_LOCAL_MACHINE, chave, modulo, sistema))
      Falha("QVGravaRegistroString", erro);
    if (CString(modulo) == "PP") m_diretorio = sistema;
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
}

EmpresaBench::~EmpresaBench() {
  // Null when IniciaSessoes was not called, in which case there is no server to stop.
  if (m_sessoes) {
    if (const DWORD execucao = LocalServerRunThread(kPPNomeModuloVarmo)) PostThreadMessageA(execucao, WM_QUIT, 0, 0);
    WaitForLocalServerRunEnd(kPPNomeModuloVarmo, INFINITE);
    UnlinkLocalServer(kPPNomeModuloVarmo);
    m_sessoes.reset();
  }
  CoUninitialize();
  std::filesystem::remove_all(m_raiz + "/" + kEmpresa);
  std::filesystem::remove(m_raiz + "/registry.reg");
  if (m_bRaizPropria) std::filesystem::remove_all(m_raiz);
}

_REG_VARMO_INICIALIZAPS EmpresaBench::Sessao() {
  _REG_VARMO_INICIALIZAPS sessao{};
  std::snprintf(sessao.szEmpresa, sizeof sessao.szEmpresa, "%s", kEmpresa);
  sessao.usUsuario = kUsuario;
  sessao.lNumeroSessao = 1;
  return sessao;
}

void EmpresaBench::IniciaSessoes(uint8_t cTipoPerdaInsumo) {
  // Created before the steps that can fail, and kept as the destructor's sign that there is a
  // server to stop.
  m_sessoes = std::make_unique<Sessoes>();
  if (const HRESULT hr = m_sessoes->historico.Register()) Falha("the history service", hr);
  if (const HRESULT hr = m_sessoes->familia.Registra()) Falha("the family's stand-ins", hr);
  if (const HRESULT hr = ServidorFiliais::GravaParametros(kEmpresa, _REG_CN_PARAMETROSPS{}))
    Falha("GravaParametros", hr);
  const uint16_t inicio = QVMontaData(1, 1, 2020);
  // The period covers 1 to 31 January 2020, the month of implantation that GravaMestre writes.
  if (const HRESULT hr = ServidorFiliais::GravaPeriodo(kEmpresa, {inicio, static_cast<uint16_t>(inicio + 30), {}}))
    Falha("GravaPeriodo", hr);
  GravaUsuario();
  GravaMestre(m_diretorio, cTipoPerdaInsumo);
  // The server is registered and then linked only after the company's records are written.
  if (const int erro = VarmoExecuta("\\opt\\qv\\Varmo /RegServer")) Falha("Varmo /RegServer", erro);
  if (!VinculaServidorVarmo()) Falha("VinculaServidorVarmo", 0);
}
