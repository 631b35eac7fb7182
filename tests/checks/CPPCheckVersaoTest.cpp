// The version check, first of every run and the only one that stops it. The module's master
// settings class rewrites the version record when the hub starts it (it creates a missing one and
// upgrades an older slot), so the cases that the class would mend run with a recording class object
// in its place; the others run through the real class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CQVDiarioOperacao.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/codepage.h"
#include "tests/checks/HostChecks.h"
#include "tests/foundation/DiariosAlterados.h"

namespace CPPCheckVersaoTest {

namespace {

constexpr const char* kVersao = "PPVERSAO.DAT";
constexpr size_t kRegistro1 = 64;

struct Slot {
  size_t offset;
  uint16_t esperado;
  const char* linha;
};

// In the order of the tests.
const Slot kSlots[] = {
    {0, 3, "Versão de QVPP_MestrePP incorreta!"},      {2, 2, "Versão de QVPP_TipoOP incorreta!"},
    {4, 1, "Versão de QVPP_Processo incorreta!"},      {6, 2, "Versão de FluxoProcesso incorreta!"},
    {8, 2, "Versão de OperacaoProducao incorreta!"},   {12, 9, "Versão de QVPP_OP incorreta!"},
    {10, 3, "Versão de QVPP_FichaTecnica incorreta!"}, {14, 1, "Versão de QVPP_Calendario incorreta!"},
    {16, 1, "Versão de QVPP_Secao incorreta!"},        {18, 2, "Versão de QVPP_Recursos incorreta!"},
    {20, 1, "Versão de QVPP_Manutencao incorreta!"},   {22, 1, "Versão de GestaoManutencao incorreta!"},
    {24, 1, "Versão de QVPP_Colecao incorreta!"},      {26, 1, "Versão de QVPP_MotivoRefugo incorreta!"},
    {28, 2, "Versão de QVPP_MetasProducao incorreta!"}, {30, 1, "Versão de QVPP_TipoRecurso incorreta!"},
};

class CPPCheckVersaoHost : public ChecksHost {
 protected:
  // The version header, "Registro 1" and the error lines: the run has stopped.
  static std::vector<LinhaCheck> Parada(std::vector<LinhaCheck> erros) {
    std::vector<LinhaCheck> linhas = Cabecalho("V E R S Ã O");
    linhas.push_back({0, "Registro 1"});
    linhas.insert(linhas.end(), erros.begin(), erros.end());
    return linhas;
  }
  // The version header and lines of the opening at level 2: the run has stopped.
  static std::vector<LinhaCheck> AberturaParada(std::vector<LinhaCheck> erros) {
    std::vector<LinhaCheck> linhas = Cabecalho("V E R S Ã O");
    linhas.insert(linhas.end(), erros.begin(), erros.end());
    return linhas;
  }
};

}  // namespace

TEST_F(CPPCheckVersaoHost, EachWrongSlotSendsRegistro1AndItsLineAndStopsBeforeTheMasterCheck) {
  ASSERT_NO_FATAL_FAILURE(ComClasseGravadora());
  const std::string limpo = empresa_.Le(kVersao);
  for (const Slot& slot : kSlots) {
    SCOPED_TRACE(slot.linha);
    EscreveWord(kVersao, kRegistro1 + slot.offset, static_cast<uint16_t>(slot.esperado + 1));
    EXPECT_EQ(Roda(), E_FAIL);
    EXPECT_EQ(host_.linhas, Parada(Erros({slot.linha})));
    empresa_.Escreve(kVersao, limpo);
  }
}

// An empty file gets its zero header from the record-file engine as it opens, and so reads as a
// file of record zero alone.
TEST_F(CPPCheckVersaoHost, RecordZeroAloneOrAnEmptyFileFailsTheReadAndEverySlot) {
  ASSERT_NO_FATAL_FAILURE(ComClasseGravadora());
  std::vector<LinhaCheck> erros = Erros({"Não foi possível ler o registro"});
  for (const Slot& slot : kSlots) erros.push_back(Erros({slot.linha})[0]);
  for (const std::string& arquivo : {std::string(64, '\0'), std::string()}) {
    SCOPED_TRACE(arquivo.size());
    empresa_.Escreve(kVersao, arquivo);
    EXPECT_EQ(Roda(), E_FAIL);
    EXPECT_EQ(host_.linhas, Parada(erros));
    EXPECT_EQ(empresa_.Le(kVersao), std::string(64, '\0'));
  }
}

TEST_F(CPPCheckVersaoHost, AMissingVersionFileStopsWithTheHeaderAloneAndIsNotCreated) {
  ASSERT_NO_FATAL_FAILURE(ComClasseGravadora());
  empresa_.Apaga(kVersao);
  EXPECT_EQ(Roda(), E_FAIL);
  EXPECT_EQ(host_.linhas, Cabecalho("V E R S Ã O"));
  EXPECT_FALSE(empresa_.Existe(kVersao));
}

TEST_F(CPPCheckVersaoHost, AMisalignedVersionFileStopsWithItsOpeningLine) {
  ASSERT_NO_FATAL_FAILURE(ComClasseGravadora());
  empresa_.Escreve(kVersao, empresa_.Le(kVersao) + '\0');
  EXPECT_EQ(Roda(), E_FAIL);
  EXPECT_EQ(host_.linhas, AberturaParada(Erros({"Arquivo PPVERSAO.DAT desalinhado!"})));
}

// Its line goes out as the opening's, right after the header, and is as much a line of the check
// as its record's.
TEST_F(CPPCheckVersaoHost, ARecordZeroThatHoldsDataStopsTheRunRepairedOrNot) {
  ASSERT_NO_FATAL_FAILURE(ComClasseGravadora());
  const std::string limpo = empresa_.Le(kVersao);
  for (const bool reparar : {false, true}) {
    SCOPED_TRACE(reparar);
    EscreveByte(kVersao, 3, 1);
    EXPECT_EQ(Roda(reparar), E_FAIL);
    EXPECT_EQ(host_.linhas, AberturaParada(Erros({"Registro zero do arquivo PPVERSAO.DAT contém informações!"})));
    EXPECT_EQ(empresa_.Le(kVersao)[3], reparar ? '\0' : '\1');
    empresa_.Escreve(kVersao, limpo);
  }
}

TEST_F(CPPCheckVersaoHost, AVersionFileHeldUnsharedStopsWithTheOpenLine) {
  ASSERT_NO_FATAL_FAILURE(ComClasseGravadora());
  const std::string caminho = empresa_.Diretorio() + kVersao;
  CFile segurado;
  ASSERT_TRUE(segurado.Open(caminho.c_str(), CFile::modeReadWrite | CFile::shareExclusive));
  EXPECT_EQ(Roda(), E_FAIL);
  EXPECT_EQ(host_.linhas, AberturaParada({{2, "Não foi possível abrir o arquivo "_ansi + caminho + "!"}}));
}

TEST_F(CPPCheckVersaoHost, FillerBytesStopTheRunThroughTheRealClass) {
  EscreveByte(kVersao, kRegistro1 + 57, 1);
  EXPECT_EQ(Roda(), E_FAIL);
  EXPECT_EQ(host_.linhas, Parada(Erros({"Filler contém informações!"})));
}

TEST_F(CPPCheckVersaoHost, ASecondRecordStopsTheRunEvenWhenRecord1IsRight) {
  const std::string limpo = empresa_.Le(kVersao);
  empresa_.Escreve(kVersao, limpo + limpo.substr(kRegistro1));
  EXPECT_EQ(Roda(), E_FAIL);
  EXPECT_EQ(host_.linhas, Parada(Erros({"Número de registros inválido."})));
}

// A journal that the order server cannot take for one (whole entries that do not begin with an
// operation, or damage: tests/foundation/DiariosAlterados.h) refuses the company in its sessions:
// the check says why, and leaves the journal as it is for whoever mends it. A journal that a kill
// cut is no damage.
TEST_F(CPPCheckVersaoHost, ADamagedOperationJournalStopsTheRunWithItsLineAndIsLeftAsItIs) {
  const CString nome = (empresa_.Diretorio() + "PPOPERACAO.DIA").c_str();
  {
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    ASSERT_EQ(diario.Abre(nome, deixado), S_OK);
    ASSERT_EQ(diario.Inicia('O', 0), S_OK);
    for (int nota = 0; nota < 2; ++nota) ASSERT_EQ(diario.Nota('P', "\1\0\0\0", 4), S_OK);
  }
  const std::string deixado = empresa_.Le("PPOPERACAO.DIA");
  const size_t inicio = 12 + 1 + 5;
  std::vector<DiarioAlterado> alteracoes = AlteracoesDoDiario(deixado);
  ASSERT_FALSE(alteracoes.empty());
  alteracoes.push_back({"whole entries without their beginning", deixado.substr(inicio), true});
  alteracoes.push_back({"a journal that a kill left whole", deixado, false});
  for (const DiarioAlterado& alteracao : alteracoes) {
    SCOPED_TRACE(alteracao.nome);
    empresa_.Escreve("PPOPERACAO.DIA", alteracao.bytes);
    if (!alteracao.danificado) {
      EXPECT_EQ(Roda(), S_OK);
      continue;
    }
    EXPECT_EQ(Roda(), E_FAIL);
    EXPECT_EQ(host_.linhas, Parada(Erros({"Diário de operações danificado!"})));
    EXPECT_EQ(empresa_.Le("PPOPERACAO.DIA"), alteracao.bytes);
  }
}

}  // namespace CPPCheckVersaoTest
