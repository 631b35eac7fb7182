// An upgrade killed at every change it makes on disk. A child process upgrades a company of two fake
// groups (the master group from version 2 with an old history copy to clean up, in a step that
// also rebuilds "PPMESTRE.DAT" by deleting the old one; the technical sheets from version 1 in two
// steps that rebuild one file twice) and kills itself right after its N-th write, rename or delete,
// for every N of an uninterrupted run; a second child then opens a session again. A kill after the
// delete of "PPMESTRE.DAT" must not leave the company refused with 1616, so the session resolves
// the journal before it looks for the settings file, as Inicializa does. (Inicializa itself cannot
// run here: it upgrades with the program's own table of converters, which has none of these fakes.)
// Every file of the data directory must come out as the uninterrupted run left it
// (data files, history copies, the version record with its slots at the targets), with no ".TRA"
// file and no journal. Only the audit file of the version record may differ: a kill between the
// write of record 1 and its audit record loses that audit record.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <numeric>
#include <vector>

#include "platform/family/historico/StandInHistorico.h"
#include "server/CPPDiarioAtualizacao.h"
#include "tests/crash/Queda.h"
#include "tests/server/EmpresaAtualizacao.h"

namespace {

// The company of two fake groups, with the history registered here and started by each child for
// itself; its files.
std::map<std::string, std::string> EscreveEmpresa(EmpresaTeste& empresa, StandInHistorico& historico) {
  EXPECT_EQ(historico.Register(), S_OK);
  empresa.EscreveVersao(VersoesAlvoCom({{kPPGrupoMestre, 2}, {kPPGrupoFichaTecnica, 1}}));
  ConversorFalso::s_bRefazMestre = true;  // the children inherit it
  empresa.Escreve(kArquivoFalsoMestre, ArquivoFalso(2, 2));
  empresa.Escreve("PPMESTRE.DAT", ArquivoFalso(2, 1));
  empresa.Escreve("PPMESTRE.HIS", "auditoria do mestre");
  empresa.Escreve("PPFALSOA_V001.HIS", "copia da versao 1");
  empresa.Escreve(kArquivoFalsoFicha, ArquivoFalso(1, 2));
  return empresa.Arquivos();
}

TEST(AtualizaVersaoQueda, KilledAfterEachChangeOnDiskTheNextRunEndsAsTheUninterruptedOne) {
  EmpresaTeste empresa;
  StandInHistorico historico;
  const auto inicial = EscreveEmpresa(empresa, historico);
  Partilhado<RelatoQueda> relato;

  const int estado = CorreAtualizacaoFilho(*relato, 0, TabelaFalsa());
  ASSERT_TRUE(WIFEXITED(estado) && relato->terminou);
  ASSERT_EQ(relato->resultado, S_OK);
  const int operacoes = relato->operacoes;
  auto esperado = empresa.Arquivos();
  esperado.erase("PPVERSAO.HIS");
  // What the uninterrupted run leaves, written out.
  const PPRegistroVersao versao = empresa.LeVersao();
  for (size_t grupo = 0; grupo < kPPQuantidadeGrupos; ++grupo) ASSERT_EQ(versao.usVersao[grupo], kPPVersoesAlvo[grupo]);
  ASSERT_EQ(esperado[kArquivoFalsoMestre], ArquivoFalso(3, 2));
  ASSERT_EQ(esperado["PPFALSOA_V002.HIS"], ArquivoFalso(2, 2));
  ASSERT_EQ(esperado.count("PPFALSOA_V001.HIS"), 0u);
  ASSERT_EQ(esperado["PPMESTRE.DAT"], ArquivoFalso(3, 1));
  ASSERT_EQ(esperado["PPMESTRE_V002.HIS"], "auditoria do mestre");
  ASSERT_EQ(esperado.count("PPMESTRE.HIS"), 0u);
  ASSERT_EQ(esperado[kArquivoFalsoFicha], ArquivoFalso(3, 2));
  ASSERT_EQ(esperado["PPFALSOB_V001.HIS"], ArquivoFalso(1, 2));
  ASSERT_EQ(esperado["PPFALSOB_V002.HIS"], ArquivoFalso(2, 2));
  ASSERT_EQ(esperado.count("PPVERSAO.DIA"), 0u);
  ASSERT_EQ(esperado.count("PPFALSOB.TRA"), 0u);

  std::vector<int> mudancas(static_cast<size_t>(operacoes));
  std::iota(mudancas.begin(), mudancas.end(), 1);
  MataERetomaEmCada(empresa, *relato, TabelaFalsa(), inicial, esperado, operacoes, mudancas);
  ConversorFalso::ReiniciaControles();
}

// Every file but the lock files, whose holder's record a take of the lock rewrites.
std::map<std::string, std::string> SemMarcas(std::map<std::string, std::string> arquivos) {
  std::erase_if(arquivos, [](const auto& arquivo) { return arquivo.first.starts_with("XXMARCA"); });
  return arquivos;
}

// The journal as a run before its header's sum wrote it: zeros in the mark and the sum.
std::string SemSoma(std::string diario) {
  std::fill_n(diario.begin() + offsetof(PPCabecalhoDiario, ulMarcaSoma), 8, '\0');
  return diario;
}

// A kill leaves a committed step's journal, whose header then has one bit flipped. The next run
// must refuse the upgrade with 1615 and leave every file, the journal too, byte for byte: a made-up
// number would have it delete or move files, raise a slot or clean up history copies on its word.
// The journal as the kill left it still resumes to the uninterrupted run's end, also as a run
// before the header's sum wrote it. Such a journal is checked by its numbers alone, against the
// version record and the entries, which cannot tell a count of moves made that stays within the
// moves: its flips are left out there.
class DiarioDanificado : public ::testing::Test {
 protected:
  void SetUp() override {
    inicial_ = EscreveEmpresa(empresa_, historico_);
    ASSERT_TRUE(WIFEXITED(CorreAtualizacaoFilho(*relato_, 0, TabelaFalsa())) && relato_->resultado == S_OK);
    esperado_ = SemMarcas(empresa_.Arquivos());
    esperado_.erase("PPVERSAO.HIS");
  }
  void TearDown() override { ConversorFalso::ReiniciaControles(); }

  // The files that a kill after that change leaves, with the journal's header as `forma` gives it.
  std::map<std::string, std::string> Morto(int mataNa, std::string (*forma)(std::string)) {
    empresa_.Restaura(inicial_);
    EXPECT_TRUE(WIFSIGNALED(CorreAtualizacaoFilho(*relato_, mataNa, TabelaFalsa()))) << mataNa;
    auto morto = empresa_.Arquivos();
    PPCabecalhoDiario cabecalho{};
    std::memcpy(&cabecalho, morto["PPVERSAO.DIA"].data(), std::min(sizeof cabecalho, morto["PPVERSAO.DIA"].size()));
    EXPECT_EQ(cabecalho.cEstado, kPPDiarioConfirmado) << mataNa;
    EXPECT_GT(cabecalho.ulFeitos, 0u) << mataNa;
    morto["PPVERSAO.DIA"] = forma(morto["PPVERSAO.DIA"]);
    return morto;
  }

  // The next run over those files ends as the uninterrupted one.
  void Retoma(const std::map<std::string, std::string>& morto, int mataNa) {
    empresa_.Restaura(morto);
    ASSERT_TRUE(WIFEXITED(CorreAtualizacaoFilho(*relato_, 0, TabelaFalsa())));
    EXPECT_EQ(relato_->resultado, S_OK) << "killed after change " << mataNa;
    auto final = SemMarcas(empresa_.Arquivos());
    final.erase("PPVERSAO.HIS");
    EXPECT_EQ(final, esperado_) << "killed after change " << mataNa;
  }

  // Each bit of the header's bytes [primeiro, fim) but those of ulFeitos when `bSemFeitos`, flipped
  // in turn: the next run refuses and leaves every file. How many were flipped.
  int RefusaCadaBit(const std::map<std::string, std::string>& morto, int mataNa, size_t primeiro, size_t fim,
                    bool bSemFeitos) {
    const size_t feitos = offsetof(PPCabecalhoDiario, ulFeitos);
    int casos = 0;
    for (size_t byte = primeiro; byte < fim; ++byte) {
      if (bSemFeitos && byte >= feitos && byte < feitos + sizeof(uint32_t)) continue;
      for (int bit = 0; bit < 8; ++bit, ++casos) {
        auto danificado = morto;
        danificado["PPVERSAO.DIA"][byte] ^= static_cast<char>(1 << bit);
        empresa_.Restaura(danificado);
        EXPECT_TRUE(WIFEXITED(CorreAtualizacaoFilho(*relato_, 0, TabelaFalsa())));
        EXPECT_EQ(relato_->resultado, kPPErroPasso) << "change " << mataNa << ", byte " << byte << ", bit " << bit;
        EXPECT_EQ(SemMarcas(empresa_.Arquivos()), SemMarcas(danificado))
            << "change " << mataNa << ", byte " << byte << ", bit " << bit;
        if (::testing::Test::HasFailure()) return casos;
      }
    }
    return casos;
  }

  EmpresaTeste empresa_;
  StandInHistorico historico_;
  Partilhado<RelatoQueda> relato_;
  std::map<std::string, std::string> inicial_;
  std::map<std::string, std::string> esperado_;
};

std::string ComoEscrito(std::string diario) { return diario; }

// Killed after the second of six moves of the master step (from 2, where the run began).
TEST_F(DiarioDanificado, AFlippedBitOfTheSignatureStateOrNumbersRefusesTheUpgradeAndLeavesEveryFile) {
  const auto morto = Morto(20, &ComoEscrito);
  Retoma(morto, 20);
  const int casos = RefusaCadaBit(morto, 20, 0, offsetof(PPCabecalhoDiario, szGrupo), false);
  std::cout << casos << " flipped headers refused\n";
}

// Killed after the second of three moves of the technical sheets' second step (from 2, in a run
// begun at 1).
TEST_F(DiarioDanificado, AJournalWrittenBeforeTheSumResumesAndIsCheckedByItsNumbers) {
  const auto morto = Morto(65, &SemSoma);
  Retoma(morto, 65);
  const int casos =
      RefusaCadaBit(morto, 65, offsetof(PPCabecalhoDiario, cEstado), offsetof(PPCabecalhoDiario, szGrupo), true);
  std::cout << casos << " flipped headers without a sum refused\n";
}

}  // namespace
