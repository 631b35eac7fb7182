// The extra-information library's stand-in: headers and links kept in the company's base-system
// directory, read fresh, refused when damaged, changed exclusively between processes, left whole by
// a writer that dies part way, and failures injected.
#include "platform/family/hobrin/InfoExtras.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/family/comum/ConsultaFamilia.h"
#include "tests/support/EsperaFilhos.h"
#include "tests/support/Instalacao.h"

namespace {

constexpr HRESULT kInvalido = HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
constexpr HRESULT kNegado = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
const char kVinculos[] = "empresas/TESTE/DF/IEVINCUL.DAT";
const char kNovoVinculos[] = "empresas/TESTE/DF/IEVINCUL.NEW";

CIEVinculo Vinculo(int32_t posicao, uint32_t chave, const std::string& valor) {
  CIEVinculo vinculo;
  vinculo.SetOrigem({posicao, chave});
  vinculo.SetCampo(0, valor);
  return vinculo;
}

// The first value of the link of (posicao, chave), or the failure's text.
std::string Valor(int32_t posicao, uint32_t chave) {
  CIEVinculo vinculo;
  const HRESULT hr = BuscaVinculoByOrigem({posicao, chave}, vinculo);
  return FAILED(hr) ? "falha " + std::to_string(hr) : vinculo.GetCampo(0);
}

class InfoExtrasTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(conexao_.Abre(Instalacao::kEmpresa, 7, 1234), S_OK); }
  void TearDown() override { CadastroInfoExtras::Biblioteca().FalhaInicializacao(S_OK); }

  std::string Le(const char* arquivo) const { return instalacao_.dir().Read(arquivo); }
  void Escreve(const char* arquivo, const std::string& bytes) const { instalacao_.dir().Write(arquivo, bytes); }

  Instalacao instalacao_;
  CConexaoInfoExtras conexao_;
};

}  // namespace

TEST_F(InfoExtrasTest, FindsTheHeadersOfAProcessAndReadsThemFresh) {
  int32_t ordem = 0;
  ASSERT_EQ(CadastroInfoExtras::DefineHeader("TESTE", IE_PROCESSO_ORDEM_PRODUCAO, {"Cliente", "Lote"}, &ordem), S_OK);
  ASSERT_EQ(CadastroInfoExtras::DefineHeader("TESTE", IE_PROCESSO_RECURSO, {"Setor"}, nullptr), S_OK);
  EXPECT_EQ(ordem, 1);

  IE_HEADER_FILTRO_PS filtro{1, {}, IE_PROCESSO_ORDEM_PRODUCAO};
  CIEArrayPonteiros ponteiros;
  ASSERT_EQ(BuscaPtrsIEHeader(filtro, ponteiros), S_OK);
  ASSERT_EQ(ponteiros.GetQuantidade(), 1u);
  EXPECT_EQ(ponteiros.GetPosicoes()[0], 1);

  CIEHeader header;
  ASSERT_EQ(LeIEHeader(1, header), S_OK);
  EXPECT_EQ(header.GetProcesso(), IE_PROCESSO_ORDEM_PRODUCAO);
  ASSERT_EQ(header.GetQtdCampos(), 2);
  EXPECT_EQ(header.GetNomeCampo(1), "Lote");
  EXPECT_EQ(header.GetNomeCampo(2), "");

  // A header defined while the connection is open is seen by the next call.
  ASSERT_EQ(CadastroInfoExtras::DefineHeader("TESTE", IE_PROCESSO_ORDEM_PRODUCAO, {"Obra"}, nullptr), S_OK);
  ASSERT_EQ(BuscaPtrsIEHeader(filtro, ponteiros), S_OK);
  ASSERT_EQ(ponteiros.GetQuantidade(), 2u);
  EXPECT_EQ(ponteiros.GetPosicoes()[1], 3);

  // What it does not hold leaves the caller's header as it was.
  EXPECT_EQ(LeIEHeader(4, header), kFamiliaNaoEncontrado);
  EXPECT_EQ(header.GetPosicao(), 1);
  filtro.eProcesso = IE_PROCESSO_FICHA_TECNICA;
  ASSERT_EQ(BuscaPtrsIEHeader(filtro, ponteiros), S_OK);
  EXPECT_EQ(ponteiros.GetQuantidade(), 0u);
  filtro.cPorProcesso = 2;
  EXPECT_EQ(BuscaPtrsIEHeader(filtro, ponteiros), E_INVALIDARG);

  // Seeding refuses what the record cannot hold.
  EXPECT_EQ(CadastroInfoExtras::DefineHeader("TESTE", IE_PROCESSO_RECURSO, std::vector<std::string>(9, "x"), nullptr),
            E_INVALIDARG);
  EXPECT_EQ(CadastroInfoExtras::DefineHeader("TESTE", IE_PROCESSO_RECURSO, {std::string(21, 'x')}, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(CadastroInfoExtras::DefineHeader("OUTRA", IE_PROCESSO_RECURSO, {"x"}, nullptr), kFamiliaSemDiretorio);
}

TEST_F(InfoExtrasTest, KeepsOneLinkPerOriginAndAnswersNotFoundForOthers) {
  ASSERT_EQ(GravaCamposVinculo(Vinculo(1, 10, "azul")), S_OK);
  ASSERT_EQ(GravaCamposVinculo(Vinculo(2, 10, "verde")), S_OK);
  ASSERT_EQ(GravaCamposVinculo(Vinculo(1, 10, "preto")), S_OK);
  EXPECT_EQ(Valor(1, 10), "preto");
  EXPECT_EQ(Valor(2, 10), "verde");

  CIEVinculo vinculo = Vinculo(9, 9, "antes");
  EXPECT_EQ(BuscaVinculoByOrigem({1, 11}, vinculo), kFamiliaNaoEncontrado);
  EXPECT_EQ(vinculo.GetCampo(0), "antes");
  EXPECT_EQ(vinculo.GetOrigem().ulChave, 9u);

  // The values: an empty link is one whose values are all empty, whatever its origin.
  EXPECT_FALSE(vinculo.SetCampo(kMaxCamposIE, "x"));
  EXPECT_FALSE(vinculo.SetCampo(0, std::string(kLarguraValorIE, 'x')));
  EXPECT_EQ(vinculo.GetCampo(0), "antes");
  vinculo.SetCampo(0, "");
  EXPECT_TRUE(vinculo.IsCamposVazios());
  vinculo.SetCampo(kMaxCamposIE - 1, "fim");
  EXPECT_FALSE(vinculo.IsCamposVazios());
}

TEST_F(InfoExtrasTest, NothingWithoutAnOpenConnectionOrACompanyDirectory) {
  ClasseFamilia& biblioteca = CadastroInfoExtras::Biblioteca();
  const auto aberturas = biblioteca.Inicializacoes();
  ASSERT_FALSE(aberturas.empty());
  EXPECT_EQ(aberturas.back().metodo, "Abre");
  EXPECT_EQ(aberturas.back().empresa, "TESTE");
  EXPECT_EQ(aberturas.back().usuario, 7);
  EXPECT_EQ(aberturas.back().sessao, 1234);

  const int fechamentos = CadastroInfoExtras::Fechamentos();
  EXPECT_EQ(conexao_.Fecha(), S_OK);
  EXPECT_EQ(conexao_.Fecha(), S_FALSE);
  EXPECT_EQ(CadastroInfoExtras::Fechamentos(), fechamentos + 1);
  EXPECT_EQ(Valor(1, 1), "falha " + std::to_string(kFamiliaNaoInicializado));
  EXPECT_EQ(GravaCamposVinculo(Vinculo(1, 1, "x")), kFamiliaNaoInicializado);

  EXPECT_EQ(conexao_.Abre("OUTRA", 7, 1234), kFamiliaSemDiretorio);
  EXPECT_FALSE(conexao_.GetAberta());
  biblioteca.FalhaInicializacao(kNegado);
  EXPECT_EQ(conexao_.Abre("TESTE", 7, 1234), kNegado);
  EXPECT_FALSE(conexao_.GetAberta());
  EXPECT_EQ(GravaCamposVinculo(Vinculo(1, 1, "x")), kFamiliaNaoInicializado);
  EXPECT_TRUE(Le(kVinculos).empty());

  // The functions work on the latest connection still open: closing it falls back to the earlier.
  biblioteca.FalhaInicializacao(S_OK);
  instalacao_.dir().Write("empresas/OUTRA/DF/.keep", "");
  instalacao_.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\OUTRA", "DF",
                         instalacao_.dir().windows_path() + "empresas\\OUTRA\\DF\\");
  ASSERT_EQ(conexao_.Abre("TESTE", 7, 1234), S_OK);
  {
    CConexaoInfoExtras outra;
    ASSERT_EQ(outra.Abre("OUTRA", 8, 99), S_OK);
    EXPECT_EQ(GravaCamposVinculo(Vinculo(1, 1, "outra")), S_OK);
  }
  EXPECT_EQ(Valor(1, 1), "falha " + std::to_string(kFamiliaNaoEncontrado));
  EXPECT_FALSE(instalacao_.dir().Read("empresas/OUTRA/DF/IEVINCUL.DAT").empty());
  conexao_.Fecha();
  EXPECT_EQ(GravaCamposVinculo(Vinculo(1, 1, "x")), kFamiliaNaoInicializado);
}

TEST_F(InfoExtrasTest, AnInjectedFailureWritesNothingAndIsUsedUp) {
  ASSERT_EQ(GravaCamposVinculo(Vinculo(1, 1, "um")), S_OK);
  const std::string antes = Le(kVinculos);
  ClasseFamilia& biblioteca = CadastroInfoExtras::Biblioteca();
  biblioteca.FalhaMetodo("GravaCamposVinculo", 1, E_FAIL);
  EXPECT_EQ(GravaCamposVinculo(Vinculo(1, 2, "dois")), E_FAIL);
  EXPECT_EQ(Le(kVinculos), antes);
  EXPECT_EQ(GravaCamposVinculo(Vinculo(1, 2, "dois")), S_OK);
  EXPECT_EQ(Valor(1, 2), "dois");

  biblioteca.FalhaMetodo("BuscaVinculoByOrigem", 1, E_FAIL);
  EXPECT_EQ(Valor(1, 2), "falha " + std::to_string(E_FAIL));
  EXPECT_EQ(Valor(1, 2), "dois");
}

TEST_F(InfoExtrasTest, ADamagedFileIsRefusedAndNeverWrittenOver) {
  ASSERT_EQ(GravaCamposVinculo(Vinculo(1, 1, "um")), S_OK);
  ASSERT_EQ(GravaCamposVinculo(Vinculo(1, 2, "dois")), S_OK);
  const std::string bom = Le(kVinculos);
  struct Caso {
    const char* nome;
    std::string bytes;
  };
  std::string outroValor = bom;
  outroValor[12 + 8] ^= 1;  // the first value of the first link
  std::string outraAssinatura = bom;
  outraAssinatura[0] = 'X';
  std::string outraQuantidade = bom;
  outraQuantidade[8] = 3;
  const std::vector<Caso> casos{
      {"cut", bom.substr(0, bom.size() - 1)},
      {"longer", bom + std::string(1, '\0')},
      {"value changed", outroValor},
      {"signature", outraAssinatura},
      {"count", outraQuantidade},
      {"empty", ""},
  };
  for (const Caso& caso : casos) {
    Escreve(kVinculos, caso.bytes);
    EXPECT_EQ(Valor(1, 1), "falha " + std::to_string(kInvalido)) << caso.nome;
    EXPECT_EQ(GravaCamposVinculo(Vinculo(1, 3, "tres")), kInvalido) << caso.nome;
    EXPECT_EQ(Le(kVinculos), caso.bytes) << caso.nome;
  }
}

// A writer that dies part way leaves either the old content or the new, never a mixture, and the
// next change finishes or discards what it left.
TEST_F(InfoExtrasTest, AWriterThatDiedPartWayLeavesTheOldOrTheNewContent) {
  ASSERT_EQ(GravaCamposVinculo(Vinculo(1, 1, "velho")), S_OK);
  const std::string velho = Le(kVinculos);
  ASSERT_EQ(GravaCamposVinculo(Vinculo(1, 2, "novo")), S_OK);
  const std::string novo = Le(kVinculos);
  ASSERT_TRUE(Le(kNovoVinculos).empty());

  struct Caso {
    const char* nome;
    bool principal;          // the old file still in place
    std::string novoArquivo;  // what the dead writer left as the new file
    std::string segundo;      // what the reader finds for key 2
  };
  const std::vector<Caso> casos{
      {"died while writing the new file", true, novo.substr(0, novo.size() - 5), "falha " + std::to_string(kFamiliaNaoEncontrado)},
      {"died before deleting the old file", true, novo, "novo"},
      {"died between delete and rename", false, novo, "novo"},
  };
  for (const Caso& caso : casos) {
    instalacao_.dir().Write(kVinculos, velho);
    if (!caso.principal) std::remove((instalacao_.dir().path() + "/" + kVinculos).c_str());
    Escreve(kNovoVinculos, caso.novoArquivo);
    EXPECT_EQ(Valor(1, 1), "velho") << caso.nome;
    EXPECT_EQ(Valor(1, 2), caso.segundo) << caso.nome;

    ASSERT_EQ(GravaCamposVinculo(Vinculo(1, 3, "outro")), S_OK) << caso.nome;
    EXPECT_TRUE(Le(kNovoVinculos).empty()) << caso.nome;
    EXPECT_EQ(Valor(1, 2), caso.segundo) << caso.nome;
    EXPECT_EQ(Valor(1, 3), "outro") << caso.nome;
  }
}

// Two processes writing links at once lose none of them.
TEST_F(InfoExtrasTest, WritersOfTwoProcessesLoseNoLink) {
  constexpr uint32_t kPorFilho = 40;
  conexao_.Fecha();
  ASSERT_NO_FATAL_FAILURE(CorreDoisFilhos(
      [](int indice, const std::function<void()>& barreira) {
        CConexaoInfoExtras conexao;
        if (const HRESULT hr = conexao.Abre("TESTE", 7, indice); FAILED(hr)) return hr;
        barreira();
        for (uint32_t i = 0; i < kPorFilho; ++i)
          if (const HRESULT hr = GravaCamposVinculo(Vinculo(1, indice * 1000 + i, std::to_string(i))); FAILED(hr))
            return hr;
        return S_OK;
      },
      std::chrono::minutes(5), std::chrono::seconds(30)));
  ASSERT_EQ(conexao_.Abre("TESTE", 7, 1234), S_OK);
  for (uint32_t filho = 0; filho < 2; ++filho)
    for (uint32_t i = 0; i < kPorFilho; ++i) EXPECT_EQ(Valor(1, filho * 1000 + i), std::to_string(i));
}
