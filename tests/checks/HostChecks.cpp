/*
 * Loads the library through its exported check functions, runs sessions over the fixture company
 * and compares what the callbacks recorded with expected lines and file contents. SetUp has to
 * load the entry points before Roda, since Executa and Sessao call them without testing for null.
 * EsperaReparo combines the rest: it snapshots the files, calls Roda without and with repair, and
 * hands both outcomes to EsperaSemMudanca. Expected texts are written in UTF-8 and converted to
 * the host's code page before they are compared.
 */
#include "tests/checks/HostChecks.h"

#include <algorithm>
#include <string>

#include "platform/win32/codepage.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"
#include "server/idl/VarmoIdentificadores.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/support/CamposTeste.h"

// The entry points lie inside the library, so they must not be called once this object is gone.
HostChecks::~HostChecks() {
  if (modulo_) FreeLibrary(modulo_);
}

// When an entry point is missing the module stays loaded in modulo_, and the destructor still
// releases it.
bool HostChecks::Carrega() {
  modulo_ = LoadLibraryA("Tessil.dll");
  if (!modulo_) return false;
  Inicializa = reinterpret_cast<PP_QVCHECK_InicializaFn>(GetProcAddress(modulo_, "PP_QVCHECK_Inicializa"));
  Excutar = reinterpret_cast<PP_QVCHECK_ExcutarFn>(GetProcAddress(modulo_, "PP_QVCHECK_Excutar"));
  Finaliza = reinterpret_cast<PP_QVCHECK_FinalizaFn>(GetProcAddress(modulo_, "PP_QVCHECK_Finaliza"));
  return Inicializa && Excutar && Finaliza;
}

int HostChecks::Executa(void* handle, bool reparar) {
  Limpa();
  // The callbacks are Host's own functions, so the context is cast to Host* to give them the
  // address of that base.
  return Excutar(handle, &Host::Mensagem, &Host::Progresso, static_cast<Host*>(this), reparar ? 1 : 0);
}

int HostChecks::Sessao(const char* empresa, bool reparar) {
  void* handle = nullptr;
  // Only Excutar's result reaches the caller; Inicializa fills the handle, and Finaliza takes its
  // address as well.
  Inicializa(&handle, empresa, kUsuarioTeste, kSessaoTeste);
  const int resultado = Executa(handle, reparar);
  Finaliza(&handle);
  return resultado;
}

void ChecksHost::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaChecks::SetUp());
  ASSERT_TRUE(host_.Carrega()) << "libTessil.so or its check entry points not found";
}

void ChecksHost::TearDown() {
  // The recording class goes before the base fixture is dismantled.
  gravadora_.reset();
  EmpresaChecks::TearDown();
}

int ChecksHost::Roda(bool reparar) {
  const int resultado = host_.Sessao(Instalacao::kEmpresa, reparar);
  for (const LinhaCheck& linha : host_.linhas) EXPECT_TRUE(linha.nivel == 0 || linha.nivel == 2) << linha.nivel;
  const std::vector<LinhaCheck> cabecalho = Cabecalho("V E R S Ã O");
  // The size is tested first because std::equal reads as many recorded lines as the header has,
  // two.
  EXPECT_TRUE(host_.linhas.size() >= 2 && std::equal(cabecalho.begin(), cabecalho.end(), host_.linhas.begin()));
  return resultado;
}

std::vector<LinhaCheck> ChecksHost::Cabecalho(const char* tituloUtf8) {
  return {{0, ""}, {0, AnsiFromUtf8(tituloUtf8)}};
}

// The titles of the run's steps, in order.
constexpr const char* kTitulosExecucao[] = {
    "V E R S Ã O",
    "M E S T R E",
    "T I P O  D E  O P",
    "T I P O  D E  R E C U R S O",
    "C O L E Ç Ã O  /  P R O J E T O",
    "C A L E N D Á R I O   I N D U S T R I A L",
    "S E Ç Õ E S  D E  P R O D U Ç Ã O",
    "R E C U R S O S",
    "P L A N O  D E  M A N U T E N Ç Ã O",
    "P R O C E S S O S",
    "F L U X O S  D E  P R O C E S S O S",
    "F I C H A S  T É C N I C A S",
    "O P E R A Ç Õ E S  D A  P R O D U Ç Ã O",
    "M E T A  D E  P R O D U Ç Ã O",
    "N E C E S S I D A D E S  D A  P R O D U Ç Ã O",
    "M O T I V O   D E   R E F U G O",
    "O R D E N S  D E  P R O D U Ç Ã O",
    "A P O N T A M E N T O S  D A  P R O D U Ç Ã O",
    "G E S T Ã O  D A  M A N U T E N Ç Ã O",
};

std::vector<LinhaCheck> ChecksHost::LinhasRun(std::initializer_list<LinhasCheck> linhas) {
  std::vector<LinhaCheck> run;
  for (const char* titulo : kTitulosExecucao) {
    for (const LinhaCheck& linha : Cabecalho(titulo)) run.push_back(linha);
    // Titles are matched byte for byte, double spaces included, and lines under an unknown title
    // are left out. Without extra lines the 19 steps give 38 lines; one error under "R E C U R S O
    // S" makes 39.
    for (const auto& [tituloLinhas, linhasCheck] : linhas)
      if (tituloLinhas == titulo) run.insert(run.end(), linhasCheck.begin(), linhasCheck.end());
  }
  return run;
}

std::vector<LinhaCheck> ChecksHost::Erros(std::initializer_list<const char*> textosUtf8) {
  std::vector<LinhaCheck> linhas;
  for (const char* texto : textosUtf8) linhas.push_back({2, AnsiFromUtf8(texto)});
  return linhas;
}

bool CriadoVazio(const std::string& bytes) {
  // A file of zero length also counts, as the search then finds no non-zero byte.
  return bytes == "QV" || bytes.find_first_not_of('\0') == std::string::npos;
}

void ChecksHost::EsperaSemMudanca(const std::map<std::string, std::string>& antes,
                                  const std::map<std::string, std::string>& depois) {
  for (const auto& [nome, bytes] : depois) {
    if (nome == kArquivoControle) continue;
    if (antes.count(nome) == 0) {
      EXPECT_TRUE(CriadoVazio(bytes)) << nome;
    } else {
      EXPECT_EQ(bytes, antes.at(nome)) << nome;
    }
  }
  // The loop above sees only files present afterwards, so deletions need this second pass.
  for (const auto& [nome, bytes] : antes) EXPECT_EQ(depois.count(nome), 1u) << nome << " was deleted";
}

void ChecksHost::EsperaReparo(const std::vector<LinhaCheck>& esperadas, const std::vector<std::string>& arquivos) {
  const auto danificados = Arquivos();
  EXPECT_EQ(Roda(false), 0);
  EXPECT_EQ(host_.linhas, esperadas);
  EsperaSemMudanca(danificados, Arquivos());

  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, esperadas);
  auto reparados = danificados;
  // Each name must be in the snapshot with at least four bytes: operator[] would insert an empty
  // string for an unknown one, and index 3 would lie outside it.
  for (const std::string& arquivo : arquivos) reparados[arquivo][3] = '\0';
  EsperaSemMudanca(reparados, Arquivos());
}

void ChecksHost::SemeiaLocalEstoque(ServidorEstoque& estoque, uint16_t filial) {
  Instalacao& instalacao = empresa_.GetInstalacao();
  // Writing a placeholder file brings the module's directory into being before the registry value
  // names it.
  instalacao.dir().Write("empresas/TESTE/ES/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\TESTE", "ES",
                        instalacao.dir().windows_path() + "empresas\\TESTE\\ES\\");
  ASSERT_EQ(estoque.Registra(), S_OK);
  CadastroEstoqueES cadastro;
  LocalES local{};
  local.iPonteiroFilial = filial;
  Texto(local.regLocal.szCodigo, "ALM");
  cadastro.locais = {local};
  ASSERT_EQ(GravaCadastroEstoqueES(Instalacao::kEmpresa, cadastro), S_OK);
}

void ChecksHost::ComClasseGravadora() {
  gravadora_.emplace(CLSID_QVPP_MestrePP, IID_IQVPP_MestrePP, typeid(IQVPP_MestrePP), S_OK);
  ASSERT_EQ(gravadora_->Registro(), S_OK);
}
