// The import entry points as a host program reaches them: libTessil.so loaded by name, the three
// functions taken with GetProcAddress, a handle kept between calls, the dialog scripted. Over the
// company of EmpresaRegras with codes for its products and service, branch 1 as "F01", a section
// "S01", a resource type "TR1", and a layout "LEI" for sheets, one for resources and one for production
// reports.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/com/classobject.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/salvik/CFazImportacaoDlgV3.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/win32/module.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/shell.h"
#include "rules/importacao/CPP_Importacao.h"
#include "model/CPPDadosFichaTecnica.h"
#include "model/CPPDadosRecurso.h"
#include "server/VarmoPrograma.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ImportacaoTeste.h"
#include "tests/support/EsperaFilhos.h"

namespace {

// The entry points of a library loaded by name.
struct PontosDeEntrada {
  HMODULE modulo = nullptr;
  PP_IMPORTACAO_InicializaFn Inicializa = nullptr;
  PP_IMPORTACAO_FazImportacaoFn FazImportacao = nullptr;
  PP_IMPORTACAO_FinalizaFn Finaliza = nullptr;

  bool Carrega() {
    modulo = LoadLibraryA("Tessil.dll");
    if (!modulo) return false;
    Inicializa = reinterpret_cast<PP_IMPORTACAO_InicializaFn>(GetProcAddress(modulo, "PP_IMPORTACAO_Inicializa"));
    FazImportacao =
        reinterpret_cast<PP_IMPORTACAO_FazImportacaoFn>(GetProcAddress(modulo, "PP_IMPORTACAO_FazImportacao"));
    Finaliza = reinterpret_cast<PP_IMPORTACAO_FinalizaFn>(GetProcAddress(modulo, "PP_IMPORTACAO_Finaliza"));
    return Inicializa && FazImportacao && Finaliza;
  }
};

constexpr BYTE kFichas = 1;
constexpr BYTE kApontamentos = 2;
constexpr BYTE kRecursos = 3;
constexpr BYTE kTipoDesconhecido = 4;

PP_IMPORTACAO_Parametros Bloco(const std::string& arquivo, const std::string& formato, BYTE cModo, BYTE cTipo) {
  PP_IMPORTACAO_Parametros p;
  std::memset(&p, 0, sizeof p);
  Texto(p.szArquivo, arquivo);
  Texto(p.szFormato, formato);
  p.cModo = cModo;
  p.cTipo = cTipo;
  return p;
}

std::string Nome(const char (&campo)[260]) { return std::string(campo, strnlen(campo, sizeof campo)); }

CampoLeiaute Campo(WORD numero, char letra, int coluna) {
  CampoLeiaute campo;
  campo.numero = numero;
  campo.letra = letra;
  campo.nome = "Campo " + std::to_string(numero);
  campo.coluna = coluna;
  return campo;
}

// Sheets: 'G' kind, product or service, grid items 1 and 2, flow, branch, active; 'P' process and
// capacity; 'I' product; 'T' tolerance.
LeiauteImportacao LeiauteFichas() {
  LeiauteImportacao leiaute;
  leiaute.nome = "LEI";
  leiaute.campos = {Campo(1010, 'G', 2), Campo(1001, 'G', 3), Campo(1002, 'G', 4), Campo(1003, 'G', 5),
                    Campo(1006, 'G', 6), Campo(1007, 'G', 7), Campo(1009, 'G', 8), Campo(2001, 'P', 2),
                    Campo(2005, 'P', 3), Campo(3001, 'I', 2), Campo(4001, 'T', 2), Campo(4002, 'T', 3),
                    Campo(4003, 'T', 4)};
  return leiaute;
}

// Resources: code, description, branch, section, active, resource type.
LeiauteImportacao LeiauteRecursos() {
  LeiauteImportacao leiaute;
  leiaute.nome = "LEI";
  leiaute.campos = {Campo(1, 'R', 2), Campo(2, 'R', 3),  Campo(3, 'R', 4),
                    Campo(5, 'R', 5), Campo(12, 'R', 6), Campo(13, 'R', 7)};
  return leiaute;
}

// Production reports: the order key alone.
LeiauteImportacao LeiauteApontamentos() {
  LeiauteImportacao leiaute;
  leiaute.nome = "LEI";
  leiaute.campos = {Campo(1001, 'P', 2)};
  return leiaute;
}

// Three clean sheets: the product without grids with a process and a tolerance, the service, the
// product with grids in size 1 and colour 7.
constexpr const char* kFichasValidas =
    "G;P;P20;;;FA;F01;A\n"
    "P;PA;2,5\n"
    "T;Faixa;1;5\n"
    "G;S;S1;;;FA;F01;A\n"
    "P;PA;0\n"
    "G;P;P10;1;7;FA;F01;A\n"
    "P;PA;1\n";
// An input line before any process: logged, nothing saved.
constexpr const char* kFichasComErro = "G;P;P20;;;FA;F01;A\nI;P20\n";
constexpr const char* kRecursosValidos = "R;RX1;Serra;F01;S01;S;TR1\nR;RX2;Torno;F01;S01;N;TR1\n";
// A branch that does not exist: logged, nothing saved.
constexpr const char* kRecursosComErro = "R;RX9;Erro;NAOHA;S01;S;TR1\n";
// An order key that is none: logged, and the report refused.
constexpr const char* kApontamentosComErro = "P;XX-1\n";

class ImportacaoHost : public EmpresaRegras {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    ASSERT_NO_FATAL_FAILURE(SemeiaCodigos());
    auto tipo = Zerado<_REG_PP_TIPO_RECURSOPS>();
    Texto(tipo.szCodigo, "TR1");
    Texto(tipo.szDescricao, "Tipo de recurso");
    tipo.cTipo = 1;
    ASSERT_EQ(hub_.GetITipoRecurso()->Grava(0, tipo, &tipoRecurso_), S_OK);
    // A resource is refused without its section.
    auto secao = Zerado<_REG_PP_SECAOPS>();
    Texto(secao.szCodigo, "S01");
    Texto(secao.szDescricao, "Secao");
    ASSERT_EQ(hub_.GetISecao()->Grava(0, secao, &secao_), S_OK);
    ASSERT_TRUE(GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", "FTP", LeiauteFichas()));
    ASSERT_TRUE(GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", "REC", LeiauteRecursos()));
    ASSERT_TRUE(GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", "APP", LeiauteApontamentos()));
    ASSERT_TRUE(pontos_.Carrega()) << "libTessil.so or its entry points not found";
    // Message n reads "Mensagem n", so that a log shown with a failure names what failed.
    empresa_.GetInstalacao().GravaCatalogo(CatalogoNumerado());
  }
  void TearDown() override {
    if (pontos_.Finaliza) pontos_.Finaliza(&handle_);
    if (pontos_.modulo) FreeLibrary(pontos_.modulo);
    EmpresaRegras::TearDown();
  }

  // Codes for the base system's products (P10, P20, P30) and service (S1), branch 1 as "F01" and
  // the branch server's company record, which its lookups need.
  void SemeiaCodigos() {
    const std::string df = empresa_.GetInstalacao().dir().windows_path() + "empresas\\TESTE\\DF\\";
    std::vector<_REG_PRODUTOPS> produtos;
    ASSERT_EQ(LeTabelaFamilia(df, "PRODUTOS.DAT", produtos), S_OK);
    for (auto& p : produtos) Texto(p.szCodigo, "P" + std::to_string(p.lPonteiroProduto));
    ASSERT_EQ(SemeiaTabelaFamilia(Instalacao::kEmpresa, "DF", "PRODUTOS.DAT", sizeof(_REG_PRODUTOPS),
                                  RegistrosFamilia(produtos)),
              S_OK);
    std::vector<_REG_SERVICOSPS> servicos;
    ASSERT_EQ(LeTabelaFamilia(df, "SERVICOS.DAT", servicos), S_OK);
    ASSERT_EQ(servicos.size(), 1u);
    Texto(servicos[0].szCodigo, "S1");
    ASSERT_EQ(SemeiaTabelaFamilia(Instalacao::kEmpresa, "DF", "SERVICOS.DAT", sizeof(_REG_SERVICOSPS),
                                  RegistrosFamilia(servicos)),
              S_OK);
    ASSERT_NO_FATAL_FAILURE(SemeiaFilialComCodigo("F01"));
  }

  // A text file of the test; its path as the system writes it.
  std::string Arquivo(const std::string& nome, const std::string& conteudo) {
    empresa_.GetInstalacao().dir().Write("importar/" + nome, conteudo);
    return CaminhoImportar(nome);
  }
  std::string CaminhoImportar(const std::string& nome) {
    return empresa_.GetInstalacao().dir().windows_path() + "importar\\" + nome;
  }
  static std::string LogDe(const std::string& arquivo) { return arquivo.substr(0, arquivo.rfind('.')) + ".log"; }
  // The log of an imported file, to show with a failure.
  std::string Log(const std::string& arquivo) {
    const std::string raiz = empresa_.GetInstalacao().dir().windows_path();
    const std::string nome = LogDe(arquivo).substr(raiz.size());
    std::string relativo = nome;
    for (char& c : relativo)
      if (c == '\\') c = '/';
    return empresa_.GetInstalacao().dir().Read(relativo);
  }

  int Inicializa(const char* empresa = Instalacao::kEmpresa, WORD usuario = kUsuarioTeste,
                 int32_t sessao = kSessaoTeste) {
    return pontos_.Inicializa(&handle_, empresa, usuario, sessao);
  }

  // The sheet of that position (type 'P' unless given) over the active flow at branch 1, without a
  // collection; its process count and first process, or nothing when the class holds none.
  bool LeFicha(_REG_POSICAO_PRODUTOPS posicao, char tipo, CPPDadosFichaTecnica& ficha) {
    auto chave = Zerado<_REG_VARMO_KEY_FICHA_TECNICAPS>();
    chave.regPosicaoProdutoServico = posicao;
    chave.lPonteiroFluxoProcesso = fluxo_[0];
    chave.usPonteiroFilial = kFilial;
    chave.cTipoProdutoServico = static_cast<uint8_t>(tipo);
    int32_t ponteiro = 0;
    if (hub_.GetIFichaTecnica()->Existe(chave, &ponteiro) != S_OK || ponteiro == 0) return false;
    auto registro = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
    if (hub_.GetIFichaTecnica()->LePonteiros(1, &ponteiro, &registro) != S_OK) return false;
    ficha.CopiarDe(&registro);
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&registro);
    return true;
  }
  int32_t QuantidadeFichas() {
    _REG_VARMO_PONTEIROSPS lista{};
    EXPECT_EQ(hub_.GetIFichaTecnica()->BuscaPonteiros(&lista), S_OK);
    return static_cast<int32_t>(PonteirosLista(lista).size());
  }

  PontosDeEntrada pontos_;
  CPP_Importacao* handle_ = nullptr;
  uint32_t tipoRecurso_ = 0;
  uint32_t secao_ = 0;
};

// ---- Modes by kinds ------------------------------------------------------------------------------

enum class Nomes { Dados, Vazios, SoArquivo, ArquivoAusente, Outros };
enum class Roteiro { Nenhum, Confirma, Cancela };

TEST_F(ImportacaoHost, ModesByKindsGiveTheImportTheDialogOrItsAnswer) {
  // The files hold an error, so that a run import answers 0: 1 is a confirmed dialog alone, 2 a
  // dialog not confirmed.
  const std::string fichas = Arquivo("fichas_erro.txt", kFichasComErro);
  const std::string recursos = Arquivo("recursos_erro.txt", kRecursosComErro);
  const std::string apontamentos = Arquivo("apontamentos_erro.txt", kApontamentosComErro);
  const std::string ausente = CaminhoImportar("ausente.txt");
  struct Caso {
    std::vector<BYTE> tipos;
    BYTE cModo;
    Nomes nomes;
    Roteiro roteiro;
    int resultado;
    int dialogos;
    int deveExistir;  // of the dialog, when one ran
    size_t pedidosShell;
    Nomes depois;
  } casos[] = {
      {{kFichas, kApontamentos, kRecursos}, 0, Nomes::Dados, Roteiro::Nenhum, 0, 1, 1, 1, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 0, Nomes::Dados, Roteiro::Cancela, 2, 1, 1, 0, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 0, Nomes::Vazios, Roteiro::Confirma, 0, 1, 1, 1, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 0, Nomes::Vazios, Roteiro::Nenhum, 2, 1, 1, 0, Nomes::Vazios},
      {{kFichas, kApontamentos, kRecursos}, 0, Nomes::ArquivoAusente, Roteiro::Nenhum, 2, 1, 1, 0, Nomes::ArquivoAusente},
      {{kFichas, kApontamentos, kRecursos}, 1, Nomes::Dados, Roteiro::Nenhum, 1, 1, 0, 0, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 1, Nomes::ArquivoAusente, Roteiro::Nenhum, 1, 1, 0, 0, Nomes::ArquivoAusente},
      {{kFichas, kApontamentos, kRecursos}, 1, Nomes::Outros, Roteiro::Confirma, 1, 1, 0, 0, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 1, Nomes::Dados, Roteiro::Cancela, 2, 1, 0, 0, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 2, Nomes::Dados, Roteiro::Cancela, 0, 0, 0, 0, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 2, Nomes::SoArquivo, Roteiro::Confirma, 0, 1, 1, 0, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 2, Nomes::Vazios, Roteiro::Cancela, 2, 1, 1, 0, Nomes::Vazios},
      {{kFichas, kApontamentos, kRecursos}, 3, Nomes::Dados, Roteiro::Cancela, 1, 0, 0, 0, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 3, Nomes::SoArquivo, Roteiro::Confirma, 1, 1, 1, 0, Nomes::Dados},
      {{kFichas, kApontamentos, kRecursos}, 3, Nomes::Vazios, Roteiro::Cancela, 2, 1, 1, 0, Nomes::Vazios},
      // An unknown kind builds nothing.
      {{kTipoDesconhecido}, 0, Nomes::Dados, Roteiro::Confirma, 0, 0, 0, 0, Nomes::Dados},
      {{kTipoDesconhecido}, 1, Nomes::Dados, Roteiro::Confirma, 0, 0, 0, 0, Nomes::Dados},
      {{kTipoDesconhecido}, 2, Nomes::Dados, Roteiro::Confirma, 0, 0, 0, 0, Nomes::Dados},
      {{kTipoDesconhecido}, 3, Nomes::Vazios, Roteiro::Confirma, 0, 0, 0, 0, Nomes::Vazios},
  };
  ASSERT_EQ(Inicializa(), 1);
  const auto arquivoDe = [&](BYTE tipo) {
    return tipo == kRecursos ? recursos : tipo == kApontamentos ? apontamentos : fichas;
  };
  const auto nomes = [&](Nomes n, BYTE tipo) -> std::pair<std::string, std::string> {
    switch (n) {
      case Nomes::Dados: return {arquivoDe(tipo), "LEI"};
      case Nomes::Vazios: return {"", ""};
      case Nomes::SoArquivo: return {arquivoDe(tipo), ""};
      case Nomes::ArquivoAusente: return {ausente, "LEI"};
      case Nomes::Outros: return {ausente, "OUTRO"};
    }
    return {};
  };
  for (const Caso& caso : casos) {
    for (BYTE tipo : caso.tipos) {
      SCOPED_TRACE(testing::Message() << "cTipo " << int{tipo} << " cModo " << int{caso.cModo} << " nomes "
                                      << static_cast<int>(caso.nomes) << " roteiro " << static_cast<int>(caso.roteiro));
      const auto [arquivo, formato] = nomes(caso.nomes, tipo);
      PP_IMPORTACAO_Parametros p = Bloco(arquivo, formato, caso.cModo, tipo);
      ShellExecuteCapture shell;
      DialogoImportacaoRoteiro roteiro;
      if (caso.roteiro == Roteiro::Confirma) roteiro.Confirma(arquivoDe(tipo), "LEI");
      if (caso.roteiro == Roteiro::Cancela) roteiro.Cancela();

      EXPECT_EQ(pontos_.FazImportacao(&handle_, &p), caso.resultado);

      const auto vistos = roteiro.vistos();
      ASSERT_EQ(vistos.size(), static_cast<size_t>(caso.dialogos));
      if (caso.dialogos == 1) {
        EXPECT_EQ(vistos[0].arquivo, arquivo);
        EXPECT_EQ(vistos[0].formato, formato);
        EXPECT_EQ(vistos[0].arquivoDeveExistir, caso.deveExistir);
        EXPECT_EQ(vistos[0].funcao, tipo == kRecursos ? "REC" : tipo == kApontamentos ? "APP" : "FTP");
      }
      const auto pedidos = shell.requests();
      ASSERT_EQ(pedidos.size(), caso.pedidosShell);
      if (!pedidos.empty()) {
        EXPECT_EQ(pedidos[0].verb, "open");
        EXPECT_EQ(pedidos[0].file, LogDe(arquivoDe(tipo)));
      }
      const auto [arquivoDepois, formatoDepois] = nomes(caso.depois, tipo);
      EXPECT_EQ(Nome(p.szArquivo), arquivoDepois);
      EXPECT_EQ(Nome(p.szFormato), formatoDepois);
      EXPECT_EQ(p.cModo, caso.cModo);
      EXPECT_EQ(p.cTipo, tipo);
    }
  }
  EXPECT_EQ(QuantidadeFichas(), 0);
}

// A name written back is cut to what its field holds with the terminator.
TEST_F(ImportacaoHost, ANameLongerThanItsFieldIsWrittenBackCut) {
  ASSERT_EQ(Inicializa(), 1);
  const std::string longo = CaminhoImportar(std::string(300, 'x') + ".txt");
  PP_IMPORTACAO_Parametros p = Bloco("", "", 1, kFichas);
  DialogoImportacaoRoteiro roteiro;
  roteiro.Confirma(longo, "LEI");
  EXPECT_EQ(pontos_.FazImportacao(&handle_, &p), 1);
  EXPECT_EQ(Nome(p.szArquivo), longo.substr(0, 259));
  EXPECT_EQ(Nome(p.szFormato), "LEI");
}

// ---- Handles and blocks --------------------------------------------------------------------------

TEST_F(ImportacaoHost, NullHandlesBlocksAndUnterminatedNamesDoNothing) {
  const std::string fichas = Arquivo("fichas.txt", kFichasValidas);
  PP_IMPORTACAO_Parametros p = Bloco(fichas, "LEI", 2, kFichas);
  DialogoImportacaoRoteiro roteiro;
  roteiro.Confirma();

  CPP_Importacao* nulo = nullptr;
  EXPECT_EQ(pontos_.Inicializa(nullptr, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste), 0);
  EXPECT_EQ(pontos_.FazImportacao(nullptr, &p), 0);
  EXPECT_EQ(pontos_.FazImportacao(&nulo, &p), 0);
  EXPECT_EQ(pontos_.Finaliza(nullptr), 1);
  EXPECT_EQ(pontos_.Finaliza(&nulo), 1);
  EXPECT_EQ(nulo, nullptr);

  ASSERT_EQ(Inicializa(), 1);
  ASSERT_NE(handle_, nullptr);
  EXPECT_EQ(pontos_.FazImportacao(&handle_, nullptr), 0);
  // A host that fills a name's 260 bytes: nothing is read past them, nothing imported.
  for (bool arquivo : {true, false}) {
    PP_IMPORTACAO_Parametros cheio = p;
    char* alvo = arquivo ? cheio.szArquivo : cheio.szFormato;
    std::memset(alvo, 'a', 260);
    for (BYTE modo : {0, 1, 2}) {
      cheio.cModo = modo;
      EXPECT_EQ(pontos_.FazImportacao(&handle_, &cheio), 0);
    }
    EXPECT_EQ(std::string(alvo, 260), std::string(260, 'a'));
  }
  EXPECT_TRUE(roteiro.vistos().empty());
  EXPECT_EQ(QuantidadeFichas(), 0);

  EXPECT_EQ(pontos_.Finaliza(&handle_), 1);
  EXPECT_EQ(handle_, nullptr);
}

TEST_F(ImportacaoHost, ANullCompanyIsAnEmptyOne) {
  ASSERT_EQ(pontos_.Inicializa(&handle_, nullptr, kUsuarioTeste, kSessaoTeste), 1);
  ASSERT_NE(handle_, nullptr);
  EXPECT_EQ(std::string(handle_->GetEmpresa()), "");
  EXPECT_TRUE(handle_->GetInicializado());
}

// The unscripted dialog confirms only when the layout exists for the session's company.
TEST_F(ImportacaoHost, InicializaOnALiveHandleStartsTheNextImportWithTheNewSession) {
  const std::string fichas = Arquivo("fichas_erro.txt", kFichasComErro);
  ASSERT_EQ(Inicializa("OUTRA", 3, 99), 1);
  CPP_Importacao* const primeiro = handle_;
  PP_IMPORTACAO_Parametros p = Bloco(fichas, "LEI", 0, kFichas);
  {
    DialogoImportacaoRoteiro roteiro;
    EXPECT_EQ(pontos_.FazImportacao(&handle_, &p), 2);
  }
  ASSERT_EQ(Inicializa(), 1);
  EXPECT_EQ(handle_, primeiro);
  EXPECT_EQ(std::string(handle_->GetEmpresa()), Instalacao::kEmpresa);
  EXPECT_EQ(handle_->GetUsuario(), kUsuarioTeste);
  EXPECT_EQ(handle_->GetNumeroSessao(), kSessaoTeste);
  ShellExecuteCapture shell;
  DialogoImportacaoRoteiro roteiro;
  EXPECT_EQ(pontos_.FazImportacao(&handle_, &p), 0);  // imported, with the file's error
  EXPECT_EQ(roteiro.vistos().size(), 1u);
  EXPECT_EQ(shell.requests().size(), 1u);
}

// ---- End to end ----------------------------------------------------------------------------------

TEST_F(ImportacaoHost, ResourcesAndSheetsImportedWithoutDialogAreSavedThroughTheirClasses) {
  ASSERT_EQ(Inicializa(), 1);
  ShellExecuteCapture shell;
  DialogoImportacaoRoteiro roteiro;
  PP_IMPORTACAO_Parametros recursos = Bloco(Arquivo("recursos.txt", kRecursosValidos), "LEI", 2, kRecursos);
  EXPECT_EQ(pontos_.FazImportacao(&handle_, &recursos), 1) << Log(recursos.szArquivo);
  PP_IMPORTACAO_Parametros fichas = Bloco(Arquivo("fichas.txt", kFichasValidas), "LEI", 2, kFichas);
  EXPECT_EQ(pontos_.FazImportacao(&handle_, &fichas), 1) << Log(fichas.szArquivo);
  EXPECT_TRUE(roteiro.vistos().empty());
  EXPECT_TRUE(shell.requests().empty());

  for (auto [codigo, descricao, ativo] : {std::tuple{"RX1", "Serra", 'A'}, std::tuple{"RX2", "Torno", 'I'}}) {
    SCOPED_TRACE(codigo);
    int32_t ponteiro = 0;
    ASSERT_EQ(hub_.ExisteRecurso(codigo, ponteiro), S_OK);
    ASSERT_NE(ponteiro, 0);
    CPPDadosRecurso recurso;
    ASSERT_EQ(hub_.LeRecurso(ponteiro, &recurso, 0), S_OK);
    EXPECT_EQ(std::string(recurso.GetDescricao()), descricao);
    EXPECT_EQ(recurso.GetPonteiroFilial(), kFilial);
    EXPECT_EQ(recurso.GetPonteiroSecao(), secao_);
    EXPECT_EQ(recurso.GetPonteiroTipoRecurso(), tipoRecurso_);
    EXPECT_EQ(recurso.GetAtivo(), ativo);
  }

  EXPECT_EQ(QuantidadeFichas(), 3);
  CPPDadosFichaTecnica ficha;
  ASSERT_TRUE(LeFicha({kProdutoSemGrade, 0, 0, 0}, 'P', ficha));
  ASSERT_EQ(ficha.GetQuantidadeProcesso(), 1);
  EXPECT_EQ(ficha.GetAtivo(), 'A');
  const CPPDadosFichaTecnicaProcesso processo = ficha.GetProcesso(0);
  EXPECT_EQ(processo.GetPonteiroProcesso(), processo_[0]);
  EXPECT_EQ(processo.GetCapacidadeProdutiva().int64, 25000);
  ASSERT_EQ(processo.GetQuantidadeTolerancia(), 1);
  EXPECT_EQ(processo.GetTolerancia(0).GetQtdMaxima().int64, 50000);
  ASSERT_TRUE(LeFicha({kServico, 0, 0, 0}, 'S', ficha));
  EXPECT_EQ(ficha.GetQuantidadeProcesso(), 1);
  ASSERT_TRUE(LeFicha({kProdutoComGrades, 1, 7, 0}, 'P', ficha));
  EXPECT_EQ(ficha.GetQuantidadeProcesso(), 1);
}

// ---- Across processes ----------------------------------------------------------------------------

// Two programs of the company import a file of two sheets each through the entry points at once.
// The children are forked before the fixture's company starts its server; once the parent has
// seeded the company and ended its server's run, each child links the stand-ins and the server
// into its own process, as a program of the company does, and imports its file.
class ImportacaoHostDoisProcessos : public ImportacaoHost {
 protected:
  void SetUp() override {
    arquivos_[0] = CaminhoImportar("fichas_a.txt");
    arquivos_[1] = CaminhoImportar("fichas_b.txt");
    ASSERT_NO_FATAL_FAILURE(filhos_.Bifurca(
        [this](int indice, const std::function<void()>& barreira) { return ImportaNoFilho(indice, barreira); },
        std::chrono::seconds(60)));
    ImportacaoHost::SetUp();
  }

  HRESULT ImportaNoFilho(int indice, const std::function<void()>& barreira) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (HRESULT hr : {historico_.Register(), filiais_.Registra(), base_.Registra(), estoque_.Registra()})
      if (FAILED(hr)) return hr;
    if (!VinculaServidorVarmo()) return E_FAIL;
    PontosDeEntrada pontos;
    if (!pontos.Carrega()) return E_FAIL;
    CPP_Importacao* handle = nullptr;
    if (pontos.Inicializa(&handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste + 1 + indice) != 1)
      return E_FAIL;
    PP_IMPORTACAO_Parametros p = Bloco(arquivos_[indice], "LEI", 2, kFichas);
    barreira();
    const int resultado = pontos.FazImportacao(&handle, &p);
    pontos.Finaliza(&handle);
    // 0x8004020r: the import answered r.
    return resultado == 1 ? S_OK : static_cast<HRESULT>(0x80040200u + static_cast<uint32_t>(resultado));
  }

  std::string arquivos_[2];
  DoisFilhosEmEspera filhos_;
};

TEST_F(ImportacaoHostDoisProcessos, TwoProcessesImportingAtOnceSaveEverySheetOnce) {
  Arquivo("fichas_a.txt", "G;P;P20;;;FA;F01;A\nP;PA;1\nG;S;S1;;;FA;F01;A\nP;PA;1\n");
  Arquivo("fichas_b.txt", "G;P;P10;1;7;FA;F01;A\nP;PA;1\nG;P;P10;2;4;FA;F01;A\nP;PA;1\n");
  regras_.clear();
  hub_.Finaliza();
  if (const DWORD execucao = LocalServerRunThread(kPPNomeModuloVarmo)) PostThreadMessageA(execucao, WM_QUIT, 0, 0);
  WaitForLocalServerRunEnd(kPPNomeModuloVarmo, INFINITE);

  ASSERT_NO_FATAL_FAILURE(filhos_.Libera(std::chrono::seconds(240)));

  hub_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  EXPECT_EQ(QuantidadeFichas(), 4);
  CPPDadosFichaTecnica ficha;
  EXPECT_TRUE(LeFicha({kProdutoSemGrade, 0, 0, 0}, 'P', ficha));
  EXPECT_TRUE(LeFicha({kServico, 0, 0, 0}, 'S', ficha));
  EXPECT_TRUE(LeFicha({kProdutoComGrades, 1, 7, 0}, 'P', ficha));
  EXPECT_TRUE(LeFicha({kProdutoComGrades, 2, 4, 0}, 'P', ficha));
}

}  // namespace
