// The version record, the upgrade driver and the step protocol, on fake converters built on the real
// base: creation and completion of the record, the driver's refusals and stops, steps with their
// lines, audit records and history copies, the journal of a failed step, and two processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "foundation/CQVArqMarca.h"
#include "foundation/CQVMensagem.h"
#include "foundation/QVSistema.h"
#include "platform/com/apartment.h"
#include "platform/family/historico/StandInHistorico.h"
#include "platform/win32/codepage.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/support/VersoesAntigasCadastros.h"

namespace {

// The expected value is built with the same PPErroHResult the driver's refusals are compared
// through elsewhere, so a test names just the message number.
constexpr HRESULT kErro1615 = PPErroHResult(1615);
// A failure code with the severity bit set and no message number of its own, so a test can tell
// that the service's code came back unchanged.
constexpr HRESULT kFalhaServico = static_cast<HRESULT>(0x80040123);

// The length is passed explicitly, so zero bytes inside a record stay in the string; building it
// from the pointer alone would stop at the first of them.
std::string Bytes(const void* dados, size_t tamanho) { return std::string(static_cast<const char*>(dados), tamanho); }

// An audit record of the version file: its header and the image that follows it.
void VerificaAuditoria(const std::string& auditoria, char tipo, int32_t sessao, const PPRegistroVersao& imagem) {
  // 82 bytes are an 18-byte header followed by the 64-byte record image. The ASSERT keeps the copy
  // below from reading past a short string, but it leaves just this helper: the calling test goes
  // on.
  ASSERT_EQ(auditoria.size(), 82u);
  PPCabecalhoHistorico cabecalho;
  std::memcpy(&cabecalho, auditoria.data(), sizeof cabecalho);
  // The callers expect the session's own number on the 'I' record of creation and 0 on the 'A'
  // records of an upgrade.
  EXPECT_EQ(cabecalho.lSessao, sessao);
  EXPECT_EQ(cabecalho.ulPonteiro, 1u);
  EXPECT_EQ(cabecalho.usData, DiaFixado());
  EXPECT_EQ(cabecalho.usMinutos, 10 * 60);
  EXPECT_EQ(cabecalho.usUsuario, kUsuarioTeste);
  EXPECT_EQ(cabecalho.usCodigo, 0);
  EXPECT_EQ(cabecalho.cTipo, tipo);
  EXPECT_EQ(cabecalho.cZero, 0);
  // The image is compared byte for byte, zero filler included, so a caller must pass the record
  // exactly as it stood when the audit was written, not as a later step left it.
  EXPECT_EQ(auditoria.substr(18), Bytes(&imagem, sizeof imagem));
}

// A log line is expected to end in a bare carriage return, with no line feed. Leaving it out of an
// expected text makes the comparison fail.
std::string Linha(const char* texto) { return std::string(texto) + "\r"; }

class Atualizacao : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ASSERT_EQ(historico_.Register(), S_OK);
    // The switches of the fake converter are static and so outlive a test. They are reset here and
    // again in TearDown, because a test left early by a failed ASSERT would otherwise hand its
    // simulated failure to the next one.
    ConversorFalso::ReiniciaControles();
  }
  void TearDown() override {
    ConversorFalso::ReiniciaControles();
    CoUninitialize();
    // Read after the test body and CoUninitialize: a history object still counted here means that
    // some converter kept its reference, and the test fails even if its own checks passed.
    EXPECT_EQ(historico_.Vivos(), 0);
  }

  // Runs the driver on the table of fake converters. Tests that call AtualizaVersaoArquivos()
  // without an argument exercise the program's own table instead.
  HRESULT Atualiza() { return empresa_.Servidor()->AtualizaVersaoArquivos(TabelaFalsa()); }
  // A company whose groups stand at their targets but for the changes, with the fake files at the
  // versions of their slots.
  void Prepara(std::initializer_list<std::pair<int, uint16_t>> mudancas) {
    // With {{kPPGrupoFichaTecnica, 1}} the fake ficha file is written as ArquivoFalso(1, 3), while
    // the master file follows its unchanged slot and is written at 3. Slot and file must agree, or
    // a step would read a format it does not expect.
    const Versoes versoes = VersoesAlvoCom(mudancas);
    empresa_.EscreveVersao(versoes);
    empresa_.Escreve(kArquivoFalsoMestre, ArquivoFalso(versoes[kPPGrupoMestre], 3));
    empresa_.Escreve(kArquivoFalsoFicha, ArquivoFalso(versoes[kPPGrupoFichaTecnica], 3));
  }
  // A finished run leaves neither the journal PPVERSAO.DIA nor a .TRA work file of either fake
  // file. A leftover .TRA matters because it stops the next step.
  bool SemSobras() const { return !empresa_.Existe("PPVERSAO.DIA") && !empresa_.Existe("PPFALSOA.TRA") && !empresa_.Existe("PPFALSOB.TRA"); }

  EmpresaTeste empresa_;
  StandInHistorico historico_;
};

// ---------------------------------------------------------------------------------------------------
// The record

TEST_F(Atualizacao, MissingVersionFileIsCreatedAtTheTargetsWithItsInsertAuditRecord) {
  auto servidor = empresa_.Servidor();
  // Guards the precondition: with a file already in place the calls below would test the
  // completion path and not the creation.
  ASSERT_FALSE(empresa_.Existe("PPVERSAO.DAT"));
  EXPECT_EQ(servidor->CriaArquivoVersao(), S_OK);

  const std::string bytes = empresa_.Le("PPVERSAO.DAT");
  // 64 bytes of zeroed header plus the 64 bytes of record 1.
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 64), std::string(64, '\0'));
  const PPRegistroVersao registro = empresa_.LeVersao();
  for (size_t grupo = 0; grupo < kPPQuantidadeGrupos; ++grupo) EXPECT_EQ(registro.usVersao[grupo], kPPVersoesAlvo[grupo]);
  EXPECT_EQ(Bytes(registro.cZeros, sizeof registro.cZeros), std::string(26, '\0'));
  EXPECT_EQ(registro.usVersaoOrvel, 64);
  EXPECT_EQ(registro.usDataCriacao, DiaFixado());
  // Creation does not count as a conversion, so this date stays 0 until a slot or the family
  // version is changed.
  EXPECT_EQ(registro.usDataUltimaConversao, 0);
  const std::vector<std::string> auditorias = empresa_.AuditoriasVersao();
  ASSERT_EQ(auditorias.size(), 1u);
  VerificaAuditoria(auditorias[0], 'I', kSessaoTeste, registro);

  // A second session finds it whole; nothing is converted and no line is written.
  EXPECT_EQ(servidor->CriaArquivoVersao(), S_OK);
  EXPECT_EQ(servidor->AtualizaVersaoArquivos(), S_OK);
  EXPECT_EQ(empresa_.Le("PPVERSAO.DAT"), bytes);
  EXPECT_EQ(empresa_.AuditoriasVersao().size(), 1u);
  EXPECT_TRUE(empresa_.Linhas().empty());
}

TEST_F(Atualizacao, VersionFileLeftWithoutItsRecordOrItsAuditIsCompletedAndAWholeOneIsLeftAlone) {
  // A creator that died between making the file and writing record 1 left it empty or with its
  // header only; every session would fail reading record 1.
  for (const std::string& deixado : {std::string(), std::string(64, '\0')}) {
    empresa_.Escreve("PPVERSAO.DAT", deixado);
    // Without this the second pass would find the audit record written by the first, and the count
    // of one below would prove nothing.
    empresa_.Apaga("PPVERSAO.HIS");
    EXPECT_EQ(empresa_.Servidor()->CriaArquivoVersao(), S_OK) << deixado.size();
    const PPRegistroVersao registro = empresa_.LeVersao();
    // 9 is the target of this group, which is why other tests use 5 for an old company and 10 for
    // data that are too new.
    EXPECT_EQ(registro.usVersao[kPPGrupoOrdemProducao], 9);
    EXPECT_EQ(registro.usDataCriacao, DiaFixado());
    ASSERT_EQ(empresa_.AuditoriasVersao().size(), 1u);
    VerificaAuditoria(empresa_.AuditoriasVersao()[0], 'I', kSessaoTeste, registro);
    EXPECT_EQ(empresa_.Servidor()->AtualizaVersaoArquivos(), S_OK);
  }

  // Record 1 written and its audit lost, as a failure between the two writes leaves them: the next
  // session writes the audit record (also over an audit file of its header alone), once.
  const PPRegistroVersao registro = empresa_.LeVersao();
  for (const bool bCabecalho : {false, true}) {
    empresa_.Apaga("PPVERSAO.HIS");
    // 82 zero bytes are as long as one audit record but stand for the file's header, so they must
    // not be taken for an existing creation audit.
    if (bCabecalho) empresa_.Escreve("PPVERSAO.HIS", std::string(82, '\0'));
    EXPECT_EQ(empresa_.Servidor()->CriaArquivoVersao(), S_OK);
    // The first call makes up the missing audit and the second must find it. If it did not, the
    // count below would be 2.
    EXPECT_EQ(empresa_.Servidor()->CriaArquivoVersao(), S_OK);
    ASSERT_EQ(empresa_.AuditoriasVersao().size(), 1u) << bCabecalho;
    VerificaAuditoria(empresa_.AuditoriasVersao()[0], 'I', kSessaoTeste, registro);
  }

  // A record that an upgrade or another program wrote has no creation audit to make up.
  empresa_.Apaga("PPVERSAO.HIS");
  // Creation puts each slot at its target, so a record with this slot at 5 instead of 9 cannot
  // come fresh from a creator. Adding an 'I' record for it would invent history.
  empresa_.EscreveVersao(VersoesAlvoCom({{kPPGrupoOrdemProducao, 5}}), 64, 1234);
  const std::string inteiro = empresa_.Le("PPVERSAO.DAT");
  EXPECT_EQ(empresa_.Servidor()->CriaArquivoVersao(), S_OK);
  EXPECT_EQ(empresa_.Le("PPVERSAO.DAT"), inteiro);
  EXPECT_FALSE(empresa_.Existe("PPVERSAO.HIS"));
}

// ---------------------------------------------------------------------------------------------------
// The driver

TEST_F(Atualizacao, FamilyVersion63BecomesThe64WithAnAlterationAuditRecordAndNothingElse) {
  // The slots are all at their targets and the family version alone is old, so the write under
  // test comes from the driver itself and from no converter.
  empresa_.EscreveVersao(kPPVersoesAlvo, 63, 30000, 0);
  EXPECT_EQ(empresa_.Servidor()->AtualizaVersaoArquivos(), S_OK);
  const PPRegistroVersao registro = empresa_.LeVersao();
  EXPECT_EQ(registro.usVersaoOrvel, 64);
  // The creation date must survive the rewrite; just the family version and the date of the last
  // conversion change.
  EXPECT_EQ(registro.usDataCriacao, 30000);
  EXPECT_EQ(registro.usDataUltimaConversao, DiaFixado());
  for (size_t grupo = 0; grupo < kPPQuantidadeGrupos; ++grupo) EXPECT_EQ(registro.usVersao[grupo], kPPVersoesAlvo[grupo]);
  const std::vector<std::string> auditorias = empresa_.AuditoriasVersao();
  ASSERT_EQ(auditorias.size(), 1u);
  VerificaAuditoria(auditorias[0], 'A', 0, registro);
  EXPECT_FALSE(empresa_.Existe("XXMARCA1.DAT")) << "every slot at its target: no lock";
  EXPECT_TRUE(empresa_.Linhas().empty());
}

TEST_F(Atualizacao, NewerDataAreRefusedBeforeAnyLockOrConversion) {
  // One group is due for conversion (2 to 3) and a later one is too new (10 against 9). The master
  // group is left at 2, which shows that the slots are all checked before the first conversion
  // starts.
  Prepara({{kPPGrupoMestre, 2}, {kPPGrupoOrdemProducao, 10}});
  const auto antes = empresa_.Arquivos();
  EXPECT_EQ(Atualiza(), PPErroHResult(1666));
  EXPECT_EQ(empresa_.Arquivos(), antes) << "no lock file, no conversion, no write";
  EXPECT_TRUE(empresa_.Linhas().empty());

  // Only the family version is written before the refusal.
  empresa_.EscreveVersao(VersoesAlvoCom({{kPPGrupoOrdemProducao, 10}}), 63);
  EXPECT_EQ(Atualiza(), PPErroHResult(1666));
  // The rise from 63 to 64 stays on disk although the run is refused: the driver writes the family
  // version before it compares the slots, and does not take it back.
  EXPECT_EQ(empresa_.LeVersao().usVersaoOrvel, 64);
  EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoOrdemProducao], 10);
  EXPECT_FALSE(empresa_.Existe("XXMARCA1.DAT"));
}

TEST_F(Atualizacao, GroupBelowItsTargetWithoutAConverterStopsWith1615) {
  // Processes, calendars and sections have no converter in the program's table.
  for (const auto& [grupo, versao] : std::vector<std::pair<int, uint16_t>>{
           {kPPGrupoProcesso, 0}, {kPPGrupoCalendario, 0}, {kPPGrupoSecao, 0}}) {
    empresa_.EscreveVersao(VersoesAlvoCom({{grupo, versao}}));
    const std::string antes = empresa_.Le("PPVERSAO.DAT");
    EXPECT_EQ(empresa_.Servidor()->AtualizaVersaoArquivos(), kErro1615) << grupo;
    // The refusal leaves the record as it was: the slot is not raised, and neither is the date of
    // the last conversion.
    EXPECT_EQ(empresa_.Le("PPVERSAO.DAT"), antes) << grupo;
  }
  EXPECT_TRUE(empresa_.Linhas().empty());
}

TEST_F(Atualizacao, GroupWithStepsAtVersion0IsRefusedWith1615BeforeAnyLineOrFileWork) {
  // Their first step reads version 1: a slot at 0 names files of no format that a step knows. Every
  // group of the program's table that has steps.
  for (int grupo : {kPPGrupoMestre, kPPGrupoTipoOP, kPPGrupoFluxoProcesso, kPPGrupoOperacaoProducao,
                    kPPGrupoFichaTecnica, kPPGrupoOrdemProducao, kPPGrupoRecurso, kPPGrupoMetasProducao}) {
    // The previous pass left this lock file behind. Kept, it would be in `antes` but erased from
    // `depois`, and the comparison would fail from the second pass on.
    empresa_.Apaga("XXMARCA1.DAT");
    empresa_.EscreveVersao(VersoesAlvoCom({{grupo, 0}}));
    const auto antes = empresa_.Arquivos();
    EXPECT_EQ(empresa_.Servidor()->AtualizaVersaoArquivos(), kErro1615) << grupo;
    auto depois = empresa_.Arquivos();
    // The lock is taken before the converter refuses, so its file is the one difference allowed
    // between the two snapshots.
    depois.erase("XXMARCA1.DAT");
    EXPECT_EQ(depois, antes) << grupo;
  }
  EXPECT_TRUE(empresa_.Linhas().empty());
}

TEST_F(Atualizacao, MasterConverterRunsBeforeTheStopAtProcesses) {
  Prepara({{kPPGrupoMestre, 2}, {kPPGrupoProcesso, 0}});
  // The groups are converted in order and a later stop does not undo an earlier one: the run fails
  // as a whole, yet the master slot is at 3 and the rerun would not convert it again.
  EXPECT_EQ(Atualiza(), kErro1615);
  const PPRegistroVersao registro = empresa_.LeVersao();
  EXPECT_EQ(registro.usVersao[kPPGrupoMestre], 3);
  EXPECT_EQ(registro.usVersao[kPPGrupoProcesso], 0);
  EXPECT_EQ(registro.usDataUltimaConversao, DiaFixado());
  EXPECT_EQ(empresa_.Le(kArquivoFalsoMestre), ArquivoFalso(3, 3));
  // The copy carries the version the file was converted from: the step from 2 to 3 keeps the old
  // bytes as _V002.
  EXPECT_EQ(empresa_.Le("PPFALSOA_V002.HIS"), ArquivoFalso(2, 3));
  EXPECT_EQ(empresa_.Linhas(), (std::vector<std::string>{Linha("AtualizaMestre -> processo iniciado"),
                                                         Linha("AtualizaMestreV02_p_V03 -> processo iniciado"),
                                                         Linha("AtualizaMestreV02_p_V03 -> processo encerrado"),
                                                         Linha("AtualizaMestre -> processo encerrado")}));
  EXPECT_TRUE(SemSobras());
}

TEST_F(Atualizacao, GroupAtVersion1RunsBothStepsInOneAtualizaRebuildingOneFileTwice) {
  Prepara({{kPPGrupoFichaTecnica, 1}});
  EXPECT_EQ(Atualiza(), S_OK);

  EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoFichaTecnica], 3);
  EXPECT_EQ(empresa_.Le(kArquivoFalsoFicha), ArquivoFalso(3, 3));
  // Each step keeps the file as it was: a run that began at 1 removes no copy.
  EXPECT_EQ(empresa_.Le("PPFALSOB_V001.HIS"), ArquivoFalso(1, 3));
  EXPECT_EQ(empresa_.Le("PPFALSOB_V002.HIS"), ArquivoFalso(2, 3));
  // The plain .HIS name must be free again after the first step, because the second step moves the
  // old file onto the same name and an existing file there makes the move fail.
  EXPECT_FALSE(empresa_.Existe("PPFALSOB.HIS"));
  // PPFALSOB.TRA was made twice: listed in the control file, the second step would get 16055.
  EXPECT_EQ(empresa_.Le("QVCTLARQ.DAT").find("PPFALSOB.TRA"), std::string::npos);
  EXPECT_TRUE(SemSobras());

  const std::vector<std::string> auditorias = empresa_.AuditoriasVersao();
  ASSERT_EQ(auditorias.size(), 2u);
  // Each audit image is taken right after one raise. The final record, read past its 64-byte
  // header, therefore serves for both once its slot is set to 2 and then to 3, since the other
  // fields do not change between the two steps.
  PPRegistroVersao imagem{};
  std::memcpy(&imagem, empresa_.Le("PPVERSAO.DAT").data() + 64, sizeof imagem);
  imagem.usVersao[kPPGrupoFichaTecnica] = 2;
  VerificaAuditoria(auditorias[0], 'A', 0, imagem);
  imagem.usVersao[kPPGrupoFichaTecnica] = 3;
  VerificaAuditoria(auditorias[1], 'A', 0, imagem);

  EXPECT_EQ(empresa_.Linhas(), (std::vector<std::string>{Linha("Atualiza Fichas Técnicas -> processo iniciado"_ansi),
                                                         Linha("AtualizaV01_p_V02 -> processo iniciado"),
                                                         Linha("AtualizaV01_p_V02 -> processo encerrado"),
                                                         Linha("AtualizaV02_p_V03 -> processo iniciado"),
                                                         Linha("AtualizaV02_p_V03 -> processo encerrado"),
                                                         Linha("Atualiza Fichas Técnicas -> processo encerrado"_ansi)}));
}

TEST_F(Atualizacao, CleanUpRemovesTheCopiesBelowTheVersionTheRunBeganAt) {
  // The run begins at 2, so the copy of version 1 falls below the limit and goes, while the copy
  // of version 2, made by this very run, stays.
  Prepara({{kPPGrupoFichaTecnica, 2}});
  empresa_.Escreve("PPFALSOB_V001.HIS", "copia da versao 1");
  ConversorFalso::s_bRemoveHistoricosAntigos = true;
  // Left in place, this file would make the step's move fail. The switch set above lets the step
  // remove it first, which it reports in the log.
  empresa_.Escreve("PPFALSOB.HIS", "historico antigo");
  EXPECT_EQ(Atualiza(), S_OK);
  EXPECT_FALSE(empresa_.Existe("PPFALSOB_V001.HIS"));
  EXPECT_EQ(empresa_.Le("PPFALSOB_V002.HIS"), ArquivoFalso(2, 3));
  EXPECT_EQ(empresa_.Le(kArquivoFalsoFicha), ArquivoFalso(3, 3));
  const std::string historico = empresa_.Diretorio() + "PPFALSOB.HIS";
  EXPECT_EQ(empresa_.Linhas()[2], Linha(("AtualizaV02_p_V03 -> remover arquivo: " + historico).c_str()));
}

TEST_F(Atualizacao, NumberingConverterRaisesItsSlotFrom0AndWritesNoLine) {
  // Version 0 is valid for this group, unlike for the groups with steps: there is no file format
  // to read, just a number to raise from 0 to 1.
  empresa_.EscreveVersao(VersoesAlvoCom({{kPPGrupoColecao, 0}}));
  EXPECT_EQ(Atualiza(), S_OK);
  EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoColecao], 1);
  EXPECT_EQ(empresa_.AuditoriasVersao().size(), 1u);

  // At 1 it changes nothing.
  CPPAtualizaVersaoNumeracao numeracao(kPPGrupoColecao, nullptr);
  const std::string antes = empresa_.Le("PPVERSAO.DAT");
  EXPECT_EQ(numeracao.Executa(Instalacao::kEmpresa, kUsuarioTeste, 1), S_OK);
  EXPECT_EQ(empresa_.Le("PPVERSAO.DAT"), antes);
  EXPECT_EQ(empresa_.AuditoriasVersao().size(), 1u);
  EXPECT_TRUE(empresa_.Linhas().empty());
}

// ---------------------------------------------------------------------------------------------------
// The protocol

// A converter whose Atualiza only raises the slot from a version it is told.
class ConversorQueNumera : public CPPAtualizaVersao {
 public:
  // It borrows the ficha group but no fake files, so a test with it exercises the raising of the
  // slot and the checks in Executa, without any rebuilding.
  ConversorQueNumera() : CPPAtualizaVersao(PPDescricaoConversor{kPPGrupoFichaTecnica, "Numera", {"Passo"}, nullptr}) {}
  HRESULT Converte(uint16_t) override { return S_OK; }
  HRESULT Atualiza(uint16_t usVersao) override {
    uint16_t versao = usVersao;
    return AtualizaNumeroVersao(GetGrupo(), versao);
  }
};

TEST_F(Atualizacao, RaisingASlotThatStandsElsewhereIsRefusedWithDeParaAnd1615) {
  empresa_.EscreveVersao(VersoesAlvoCom({{kPPGrupoFichaTecnica, 2}}));
  const std::string antes = empresa_.Le("PPVERSAO.DAT");
  ConversorQueNumera conversor;
  // The last argument is the version the converter believes it starts from. From 1 it wants to
  // raise the slot to 2, but the slot already stands at 2, hence "De 2 para 2" in the log and
  // neither a write nor an audit record.
  EXPECT_EQ(conversor.Executa(Instalacao::kEmpresa, kUsuarioTeste, 1), kErro1615);
  EXPECT_EQ(empresa_.Le("PPVERSAO.DAT"), antes);
  EXPECT_FALSE(empresa_.Existe("PPVERSAO.HIS"));
  EXPECT_EQ(empresa_.Linhas(), std::vector<std::string>{Linha("AtualizaNumeroVersao -> De 2 para 2")});
}

TEST_F(Atualizacao, ConverterWithoutItsVersionFileOrHistoryServiceDoesNothing) {
  ConversorQueNumera conversor;
  // The converter does not create the version file; that is left to CriaArquivoVersao. It reports
  // the failed opening with the full path and ends.
  EXPECT_EQ(conversor.Executa(Instalacao::kEmpresa, kUsuarioTeste, 1), PPErroHResult(16055));
  EXPECT_EQ(empresa_.Linhas(),
            std::vector<std::string>{Linha(("Abrir arquivo " + empresa_.Diretorio() + "PPVERSAO.DAT").c_str())});
  EXPECT_FALSE(empresa_.Existe("PPVERSAO.DAT"));

  empresa_.EscreveVersao(VersoesAlvoCom({{kPPGrupoFichaTecnica, 1}}));
  historico_.FalhaDefineEmpresa(kFalhaServico);
  EXPECT_EQ(conversor.Executa(Instalacao::kEmpresa, kUsuarioTeste, 1), kFalhaServico);
  // The converter would have raised 1 to 2 had it gone on, so the unchanged slot shows that the
  // service's failure came back before Atualiza did its work.
  EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoFichaTecnica], 1);
  historico_.FalhaDefineEmpresa(S_OK);
}

TEST_F(Atualizacao, StrayTRAStopsTheStepBeforeItTouchesAnything) {
  Prepara({{kPPGrupoFichaTecnica, 1}});
  // The stray file belongs to neither fake file: any .TRA in the directory is enough to stop the
  // step, as it may be the remains of an unfinished conversion.
  empresa_.Escreve("PPOUTRO.TRA", "sobra");
  const auto antes = empresa_.Arquivos();
  EXPECT_EQ(Atualiza(), kErro1615);
  auto depois = empresa_.Arquivos();
  depois.erase("XXMARCA1.DAT");
  EXPECT_EQ(depois, antes);
  // The log ends at the refusal: neither the step nor the group writes its "encerrado" line, so an
  // unfinished run can be told from a finished one by its last line.
  EXPECT_EQ(empresa_.Linhas(),
            (std::vector<std::string>{Linha("Atualiza Fichas Técnicas -> processo iniciado"_ansi),
                                      Linha("AtualizaV01_p_V02 -> processo iniciado"),
                                      Linha("AtualizaV01_p_V02 -> conversão anterior não terminou com sucesso"_ansi)}));
}

TEST_F(Atualizacao, StepFailingBeforeItsCommitIsUndoneAndTheSameSessionThenEndsAsAWholeRun) {
  Prepara({{kPPGrupoFichaTecnica, 1}});
  const auto inicial = empresa_.Arquivos();
  // A run without failure supplies the expected directory, against which both resumed runs are
  // compared file by file.
  ASSERT_EQ(Atualiza(), S_OK);
  auto inteira = empresa_.Arquivos();
  inteira.erase("PPVERSAO.HIS");  // a record per attempt of a step

  // The first step fails, or the second after the first is whole: the rerun must still clean up
  // from version 1, where the interrupted run began, and so keep the copy of version 1.
  for (uint16_t falha : {1, 2}) {
    // Back to the directory at version 1, so that the second pass does not start from the finished
    // result of the first.
    empresa_.Restaura(inicial);
    ConversorFalso::s_usFalhaNaVersao = falha;
    EXPECT_EQ(Atualiza(), PPErroHResult(16039)) << falha;
    EXPECT_EQ(empresa_.Linhas().back(), Linha("Ler registro - 2")) << falha;
    EXPECT_FALSE(empresa_.Existe("PPFALSOB.TRA")) << falha;
    // With the failure at 1 the file and the slot are still at 1; at 2 the first step stays done
    // and both stand at 2. File and slot have to agree after the undo in either case.
    EXPECT_EQ(empresa_.Le(kArquivoFalsoFicha), ArquivoFalso(falha, 3)) << falha;
    EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoFichaTecnica], falha) << falha;

    ConversorFalso::s_usFalhaNaVersao = 0;
    EXPECT_EQ(Atualiza(), S_OK) << falha;
    auto retomada = empresa_.Arquivos();
    retomada.erase("PPVERSAO.HIS");
    // For a failure at 2 the rerun finds the slot at 2. Cleaning up from there would delete
    // PPFALSOB_V001.HIS and make this comparison fail.
    EXPECT_EQ(retomada, inteira) << falha;
  }
}

TEST_F(Atualizacao, MoveFailingAfterTheCommitIsCompletedByTheNextRun) {
  Prepara({{kPPGrupoFichaTecnica, 1}});
  empresa_.Escreve("PPFALSOB.HIS", "historico antigo");  // the old file cannot be moved to ".HIS"
  EXPECT_EQ(Atualiza(), kErro1615);
  const std::vector<std::string> linhas = empresa_.Linhas();
  ASSERT_GE(linhas.size(), 2u);
  // 183 is the Windows code for a file that already exists. The text after "causa: " is not fixed
  // here, so just the beginning of the line is compared.
  const std::string falha = "RemoveArquivos -> Erro ao remover " + empresa_.Diretorio() + "PPFALSOB.DAT; Erro: 183; causa: ";
  EXPECT_EQ(linhas[linhas.size() - 2].substr(0, falha.size()), falha);
  EXPECT_EQ(linhas.back(), Linha("AtualizaV01_p_V02 -> RemoveArquivosMovimentacao(aArquivos, usVersaoAtual)"));
  // This is the state between commit and move: the journal exists, the new data wait in the .TRA
  // and the .DAT still holds version 1. The .TRA must not be discarded as a leftover, since the
  // next run completes the move from it.
  EXPECT_TRUE(empresa_.Existe("PPVERSAO.DIA"));
  EXPECT_EQ(empresa_.Le("PPFALSOB.TRA"), ArquivoFalso(2, 3));
  EXPECT_EQ(empresa_.Le(kArquivoFalsoFicha), ArquivoFalso(1, 3));

  // The journal is resolved before anything else: while the move still fails, so does every run.
  EXPECT_EQ(Atualiza(), kErro1615);
  // The slot is raised after the files are in place, so a repeated failure of the move leaves it
  // at 1.
  EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoFichaTecnica], 1);

  empresa_.Apaga("PPFALSOB.HIS");
  // With the obstacle gone, one run finishes the interrupted step from 1 to 2 and goes on with the
  // step from 2 to 3.
  EXPECT_EQ(Atualiza(), S_OK);
  EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoFichaTecnica], 3);
  EXPECT_EQ(empresa_.Le(kArquivoFalsoFicha), ArquivoFalso(3, 3));
  EXPECT_EQ(empresa_.Le("PPFALSOB_V001.HIS"), ArquivoFalso(1, 3)) << "the run began at 1: its copy stays";
  EXPECT_EQ(empresa_.Le("PPFALSOB_V002.HIS"), ArquivoFalso(2, 3));
  EXPECT_TRUE(SemSobras());
}

TEST(CatalogoDaAtualizacao, ShipsTheTextsOfTheHandlerAndTheUpgradeInWindows1252) {
  Instalacao instalacao;
  std::filesystem::copy_file(QV_CATALOGO_PATH, instalacao.dir().path() + "/mensagens/QVPPMens.txt");
  // In Windows-1252 each accented letter is one byte, for example "ç" is 0xE7, while UTF-8 takes
  // two. A catalogue saved as UTF-8 would therefore fail this byte comparison.
  EXPECT_STREQ(QVLeMensagem(1616, kQVSistemaPP), "O arquivo de parâmetros da produção (PPMESTRE.DAT) não existe."_ansi);
  EXPECT_NE(QVLeMensagem(1615, kQVSistemaPP).Find('\n'), -1);
  for (int numero : {1585, 1615, 1648, 1666}) EXPECT_FALSE(QVLeMensagem(numero, kQVSistemaPP).IsEmpty()) << numero;
}

// ---------------------------------------------------------------------------------------------------
// Two processes

// A child process that holds lock 1 of the company from its start until told to let go.
class Detentor {
 public:
  explicit Detentor(const std::string& diretorio) {
    // `pronto_` carries the result of the lock from child to parent, and `solta_` carries the
    // order to let go from parent to child.
    if (pipe(pronto_) != 0 || pipe(solta_) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      CQVArqMarca marca;
      const int erro = marca.Marca(diretorio.c_str(), kPPMarcaMestre);
      (void)!write(pronto_[1], &erro, sizeof erro);
      char sinal;
      (void)!read(solta_[0], &sinal, 1);
      // _exit skips destructors and the test framework's own shutdown, which belong to the parent.
      // The lock goes with the process.
      _exit(0);
    }
    int erro = -1;
    // This read blocks until the child reports, so once the constructor returns the lock is
    // already held and the test needs no delay of its own.
    if (read(pronto_[0], &erro, sizeof erro) != sizeof erro || erro != 0) throw std::runtime_error("lock");
  }
  void Solta() {
    if (pid_ <= 0) return;
    (void)!write(solta_[1], "x", 1);
    int estado = 0;
    // Waiting for the child's end means that the lock is free when Solta returns. Clearing pid_
    // afterwards lets the destructor call Solta again without effect.
    waitpid(pid_, &estado, 0);
    pid_ = 0;
  }
  ~Detentor() { Solta(); }

 private:
  int pronto_[2];
  int solta_[2];
  pid_t pid_ = 0;
};

// The upgrade runs on a thread of its own, on a clock that moves only when the test moves it.
class AtualizacaoConcorrente : public ::testing::Test {
 protected:
  AtualizacaoConcorrente() : empresa_(TestClock::SleepMode::kBlocks) {
    empresa_.EscreveVersao(VersoesAlvoCom({{kPPGrupoFichaTecnica, 1}}));
    empresa_.Escreve(kArquivoFalsoFicha, ArquivoFalso(1, 3));
  }
  // A test that calls this must also call EsperaFim: destroying a std::thread that was not joined
  // terminates the whole test program.
  void Inicia() {
    ASSERT_EQ(historico_.Register(), S_OK);
    tarefa_ = std::thread([this] {
      // COM is joined per thread, so the upgrade thread needs its own call whatever the test's
      // main thread did.
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      CPPServidorMestrePP servidor;
      servidor.DefineSessao(SessaoTeste());
      resultado_ = servidor.AtualizaVersaoArquivos(TabelaFalsa());
      CoUninitialize();
      // Set after resultado_, so that whoever sees terminou_ true also reads the final result and
      // not the initial S_OK.
      terminou_ = true;
    });
  }
  // Moves the clock in steps until the upgrade ends (a minute of real time at most).
  void EsperaFim(DWORD passo) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!terminou_ && std::chrono::steady_clock::now() < limite) {
      // `passo` is in milliseconds of test time for about one real millisecond: with 1000, the 50
      // seconds of waiting pass in some fifty turns.
      empresa_.Relogio().Advance(passo);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (tarefa_.joinable()) tarefa_.join();
  }

  EmpresaTeste empresa_;
  StandInHistorico historico_;
  std::thread tarefa_;
  std::atomic<bool> terminou_{false};
  std::atomic<HRESULT> resultado_{S_OK};
};

TEST_F(AtualizacaoConcorrente, UpgradeWaitsWhileAnotherProcessHoldsLock1) {
  Detentor detentor(empresa_.Diretorio());  // forked before any thread of this process
  Inicia();
  // Four turns of 10 seconds make 40, short of the 50 after which the upgrade gives up. Waiting
  // for a sleeper before each advance ensures that the upgrade is really asleep on the clock and
  // that no advance is lost on it.
  for (int segundos = 0; segundos < 40; segundos += 10) {
    empresa_.Relogio().AwaitWaiters(1);
    empresa_.Relogio().Advance(10000);
  }
  empresa_.Relogio().AwaitWaiters(1);
  EXPECT_FALSE(terminou_);
  EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoFichaTecnica], 1);
  EXPECT_FALSE(empresa_.Existe("PPFALSOB.TRA"));

  detentor.Solta();
  EsperaFim(10);
  EXPECT_EQ(resultado_, S_OK);
  EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoFichaTecnica], 3);
  EXPECT_EQ(empresa_.Le(kArquivoFalsoFicha), ArquivoFalso(3, 3));
}

TEST_F(AtualizacaoConcorrente, UpgradeGivesUpAfter50SecondsOfAnotherProcessHoldingLock1) {
  Detentor detentor(empresa_.Diretorio());
  Inicia();
  EsperaFim(1000);  // the holder never lets go: the clock runs past the 50 s
  EXPECT_EQ(resultado_, PPErroHResult(16225));
  EXPECT_EQ(empresa_.LeVersao().usVersao[kPPGrupoFichaTecnica], 1);
  EXPECT_EQ(empresa_.Le(kArquivoFalsoFicha), ArquivoFalso(1, 3));
  // The lock is sought before the first converter starts, so giving up leaves no trace in the log.
  EXPECT_TRUE(empresa_.Linhas().empty());
}

// Two child processes let go at once (a pipe holds them until both exist), each running `corpo`;
// both must succeed.
void DoisFilhosJuntos(const std::function<bool()>& corpo) {
  int largada[2];
  ASSERT_EQ(pipe(largada), 0);
  pid_t filhos[2];
  for (pid_t& filho : filhos) {
    filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      char sinal;
      (void)!read(largada[0], &sinal, 1);
      _exit(corpo() ? 0 : 1);
    }
  }
  // One byte for each child: both are blocked in their read, and each takes one and starts.
  ASSERT_EQ(write(largada[1], "xx", 2), 2);
  for (pid_t filho : filhos) {
    int estado = 0;
    waitpid(filho, &estado, 0);
    // A child killed by a signal has no exit status, so WIFEXITED is tested first and a crash
    // counts as a failure.
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  }
}

TEST(AtualizacaoDoisProcessos, TwoFirstSessionsOfANewCompanyBothSucceedWithOneRecord) {
  // Created before the fork, so that both children work on the same company directory, which
  // starts without a version file.
  EmpresaTeste empresa;
  DoisFilhosJuntos([] {
    CPPServidorMestrePP servidor;
    return servidor.DefineSessao(SessaoTeste()) == S_OK && servidor.CriaArquivoVersao() == S_OK &&
           servidor.AtualizaVersaoArquivos() == S_OK;
  });
  const PPRegistroVersao registro = empresa.LeVersao();
  for (size_t grupo = 0; grupo < kPPQuantidadeGrupos; ++grupo) EXPECT_EQ(registro.usVersao[grupo], kPPVersoesAlvo[grupo]);
  ASSERT_EQ(empresa.AuditoriasVersao().size(), 1u) << "record 1 is written once";
  VerificaAuditoria(empresa.AuditoriasVersao()[0], 'I', kSessaoTeste, registro);
}

// The loser of the race waits for lock 1 in real time: the clock blocks its sleepers, and each
// process moves it on as real time passes.
class AtualizacaoDoisProcessosReais : public ::testing::Test {
 protected:
  AtualizacaoDoisProcessosReais() : empresa_(TestClock::SleepMode::kBlocks) {}
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ASSERT_EQ(historico_.Register(), S_OK);
  }
  void TearDown() override { CoUninitialize(); }
  // To be called in the child, after the fork: threads are not carried over by fork, and this
  // endless, detached one ends just with the child's _exit. In the parent it would outlive the
  // fixture whose clock it uses.
  void RelogioReal() {
    std::thread([this] {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        empresa_.Relogio().Advance(10);
      }
    }).detach();
  }

  EmpresaTeste empresa_;
  StandInHistorico historico_;
};

TEST_F(AtualizacaoDoisProcessosReais, TwoProcessesUpgradingAtOnceConvertOnceTheSecondWaitingForLock1) {
  // Two groups are due, 2 to 3 and 1 to 2, each with a single step. This gives two audit records
  // and eight log lines if the work is done once.
  empresa_.EscreveVersao(VersoesAlvoCom({{kPPGrupoMestre, 2}, {kPPGrupoTipoOP, 1}}));
  empresa_.Escreve("PPMESTRE.DAT", std::string(512, '\x05'));
  for (const auto& [nome, bytes] : VersoesAntigasCadastros::CadastrosV1())
    if (nome == "PPTOPCAB.DAT" || nome == "PPTOPUSU.DAT") empresa_.Escreve(nome, bytes);
  // Kept before the upgrade, as the converted file replaces these bytes and they are needed to
  // check the history copy.
  const std::string tiposAntigos = empresa_.Le("PPTOPCAB.DAT");

  DoisFilhosJuntos([this] {
    RelogioReal();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CPPServidorMestrePP servidor;
    return servidor.DefineSessao(SessaoTeste()) == S_OK && servidor.AtualizaVersaoArquivos() == S_OK;
  });

  const PPRegistroVersao registro = empresa_.LeVersao();
  EXPECT_EQ(registro.usVersao[kPPGrupoMestre], 3);
  EXPECT_EQ(registro.usVersao[kPPGrupoTipoOP], 2);
  EXPECT_EQ(empresa_.AuditoriasVersao().size(), 2u) << "each slot raised once";
  EXPECT_EQ(empresa_.Le("PPTOPCAB_V001.HIS"), tiposAntigos);
  // This copy would appear if the second process converted the already converted file again. Once
  // it gets lock 1 it must read the slots afresh, not rely on what it saw before waiting.
  EXPECT_FALSE(empresa_.Existe("PPTOPCAB_V002.HIS"));
  // One set of lines per group: the process that waited finds nothing left to do and writes none.
  EXPECT_EQ(empresa_.Linhas(), (std::vector<std::string>{Linha("AtualizaMestre -> processo iniciado"),
                                                         Linha("AtualizaMestreV02_p_V03 -> processo iniciado"),
                                                         Linha("AtualizaMestreV02_p_V03 -> processo encerrado"),
                                                         Linha("AtualizaMestre -> processo encerrado"),
                                                         Linha("Atualiza Tipo de OP -> processo iniciado"),
                                                         Linha("AtualizaV01_p_V02 -> processo iniciado"),
                                                         Linha("AtualizaV01_p_V02 -> processo encerrado"),
                                                         Linha("Atualiza Tipo de OP -> processo encerrado")}));
  EXPECT_FALSE(empresa_.Existe("PPVERSAO.DIA"));
  EXPECT_FALSE(empresa_.Existe("PPTOPCAB.TRA"));
}

}  // namespace
