#include "tests/checks/HostChecks.h"

#include <algorithm>

#include "platform/win32/codepage.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"
#include "server/idl/VarmoIdentificadores.h"
#include "tests/server/EmpresaAtualizacao.h"

HostChecks::~HostChecks() {
  if (modulo_) FreeLibrary(modulo_);
}

bool HostChecks::Carrega() {
  modulo_ = LoadLibraryA("Tessil.dll");
  if (!modulo_) return false;
  Inicializa = reinterpret_cast<PP_QVCHECK_InicializaFn>(GetProcAddress(modulo_, "PP_QVCHECK_Inicializa"));
  Excutar = reinterpret_cast<PP_QVCHECK_ExcutarFn>(GetProcAddress(modulo_, "PP_QVCHECK_Excutar"));
  Finaliza = reinterpret_cast<PP_QVCHECK_FinalizaFn>(GetProcAddress(modulo_, "PP_QVCHECK_Finaliza"));
  return Inicializa && Excutar && Finaliza;
}

int HostChecks::Executa(void* handle, bool reparar) {
  linhas.clear();
  progresso = 0;
  return Excutar(handle, &Host::Mensagem, &Host::Progresso, static_cast<Host*>(this), reparar ? 1 : 0);
}

int HostChecks::Sessao(const char* empresa, bool reparar) {
  void* handle = nullptr;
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
  gravadora_.reset();
  EmpresaChecks::TearDown();
}

int ChecksHost::Roda(bool reparar) {
  const int resultado = host_.Sessao(Instalacao::kEmpresa, reparar);
  for (const LinhaCheck& linha : host_.linhas) EXPECT_TRUE(linha.nivel == 0 || linha.nivel == 2) << linha.nivel;
  const std::vector<LinhaCheck> cabecalho = Cabecalho("V E R S Ã O");
  EXPECT_TRUE(host_.linhas.size() >= 2 && std::equal(cabecalho.begin(), cabecalho.end(), host_.linhas.begin()));
  return resultado;
}

std::vector<LinhaCheck> ChecksHost::Cabecalho(const char* tituloUtf8) {
  return {{0, ""}, {0, AnsiFromUtf8(tituloUtf8)}};
}

std::vector<LinhaCheck> ChecksHost::CabecalhosVersaoMestre() {
  std::vector<LinhaCheck> linhas = Cabecalho("V E R S Ã O");
  for (const LinhaCheck& linha : Cabecalho("M E S T R E")) linhas.push_back(linha);
  return linhas;
}

std::vector<LinhaCheck> ChecksHost::CabecalhosDepoisDoMestre() { return Cabecalho("F I C H A S  T É C N I C A S"); }

std::vector<LinhaCheck> ChecksHost::LinhasComMestre(const std::vector<LinhaCheck>& erros) {
  std::vector<LinhaCheck> linhas = CabecalhosVersaoMestre();
  linhas.insert(linhas.end(), erros.begin(), erros.end());
  for (const LinhaCheck& linha : CabecalhosDepoisDoMestre()) linhas.push_back(linha);
  return linhas;
}

std::vector<LinhaCheck> ChecksHost::Erros(std::initializer_list<const char*> textosUtf8) {
  std::vector<LinhaCheck> linhas;
  for (const char* texto : textosUtf8) linhas.push_back({2, AnsiFromUtf8(texto)});
  return linhas;
}

void ChecksHost::ComClasseGravadora() {
  gravadora_.emplace(CLSID_QVPP_MestrePP, IID_IQVPP_MestrePP, typeid(IQVPP_MestrePP), S_OK);
  ASSERT_EQ(gravadora_->Registro(), S_OK);
}
