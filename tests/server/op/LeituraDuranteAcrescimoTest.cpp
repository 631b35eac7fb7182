// A reader never takes another program's append under way for a cut record: writers of processes
// of their own append records to a period file, and reports to an order through GravaApontamento,
// while a reader of another process reads them all along, and not one read fails. The period file's
// records are longer than a page, so that most appends cross a page boundary, where the system
// shows the length of a write in progress.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/CQVArqMarca.h"
#include "server/CPPArqEx.h"
#include "server/op/CPPServidorOP.h"
#include "tests/crash/Queda.h"
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/server/op/OrdemEntreProcessos.h"
#include "tests/support/EsperaFilhos.h"

namespace {

using namespace TesteOP;

constexpr int kEscritoresPeriodo = 2;
constexpr int kEscritoresApontamento = 2;
constexpr uint32_t kTamanhoRegistro = 5000;
constexpr int kMarcaPeriodo = 40;  // the period file's writers take turns under this lock
constexpr uint32_t kLeiturasPeriodo = 20000;
constexpr uint32_t kLeiturasOrdem = 400;  // of the order's reports, and of the order with them
constexpr uint32_t kApontamentosPorEscritor = 150;

struct Relato {
  OrdemUmProcesso ordem;
  std::atomic<bool> fim;
  std::atomic<uint32_t> leiturasPeriodo, leiturasOrdem, falhas, acrescimos, apontamentos;
  std::atomic<int32_t> primeiraFalha, erro;  // of a read; of a child
};

// What a writer or the reader runs in its child, on a clock of its own, with an order server of
// the test user's session.
template <class Corpo>
[[noreturn]] void NoFilho(Relato& relato, Corpo corpo) {
  RelogioFilho relogio;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HRESULT hr;
  {
    CPPServidorOP op;
    hr = op.Inicializa(SessaoCompleta());
    if (hr == S_OK) hr = corpo(op);
    op.Finaliza();
  }
  if (FAILED(hr)) {
    relato.erro = hr;
    relato.fim = true;  // the others stop too
  }
  CoUninitialize();
  _exit(hr == S_OK ? 0 : 1);
}

// Appends one record after another, each under the period lock as the system's writers do, with a
// pause between them, so that the file grows by megabytes rather than hundreds of them.
HRESULT AcrescentaAoPeriodo(const std::string& diretorio, const std::string& nome, int escritor, Relato& relato) {
  const std::string registro(kTamanhoRegistro, static_cast<char>('a' + escritor));
  while (!relato.fim) {
    {
      CQVArqMarca marca;
      if (int erro = marca.Marca(diretorio.c_str(), kMarcaPeriodo)) return PPErroHResultMotor(erro);
      CPPArqEx arquivo;  // closed before the lock is let go
      uint32_t numero = 0;
      int erro = arquivo.Abre(nome.c_str(), 'G', kTamanhoRegistro, true, true);
      if (erro == 0) erro = arquivo.Grava(registro.data(), &numero);
      if (erro) return PPErroHResultMotor(erro);
    }
    ++relato.acrescimos;
    Sleep(1);
  }
  return S_OK;
}

HRESULT ApontaNaOrdem(CPPServidorOP& op, Relato& relato) {
  _REG_VARMO_OP_APONTAMENTO reg{};
  reg.lPonteiroOP = relato.ordem.chaveOP;
  reg.lPonteiroProcesso = 1;
  reg.lPonteiroOperacaoProducao = relato.ordem.operacao;
  reg.vQuantidadeApontada.int64 = kUm / 100;
  reg.cTipoProducao = 1;
  reg.cTipoItem = 1;
  reg.usDataApontamentoInicio = reg.usDataApontamentoFim = DiaFixado();
  reg.usHoraApontamentoInicio = 8 * 60;
  reg.usHoraApontamentoFim = 9 * 60;
  for (uint32_t n = 0; n < kApontamentosPorEscritor && !relato.fim; ++n) {
    uint32_t chave = 0;
    if (HRESULT hr = op.GravaApontamento(reg, &chave, 0)) return hr;
    ++relato.apontamentos;
  }
  return S_OK;
}

void Conta(Relato& relato, HRESULT hr) {
  if (hr == S_OK) return;
  int32_t nenhuma = 0;
  relato.primeiraFalha.compare_exchange_strong(nenhuma, hr);
  ++relato.falhas;
}

// The last record of the period file, through an open of its own each time, as another program's
// reader of the month opens it.
HRESULT LePeriodo(const std::string& nome) {
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(nome.c_str(), 'L', kTamanhoRegistro, false, true)) return PPErroHResultMotor(erro);
  const int32_t registros = arquivo.GetQuantidadeRegistros();
  std::string registro(kTamanhoRegistro, '\0');
  if (registros > 0)
    if (int erro = arquivo.Le(static_cast<uint32_t>(registros), registro.data())) return PPErroHResultMotor(erro);
  return S_OK;
}

// The order's reports of its process, then the order with its processes.
void LeOrdem(CPPServidorOP& op, Relato& relato) {
  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  Conta(relato, op.LeApontamentosProcesso(relato.ordem.chaveOP, 1, &lista));
  for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
  CoTaskMemFree(lista.pregApontamentos);
  _REG_VARMO_OPPS registro{};
  uint32_t chave = relato.ordem.chaveOP;
  Conta(relato, op.LePonteiros(1, &chave, &registro, CPPServidorOP::kLeProcessos));
  LiberaOP(registro);
  ++relato.leiturasOrdem;
}

HRESULT Le(CPPServidorOP& op, const std::string& nome, Relato& relato) {
  const uint32_t intervalo = kLeiturasPeriodo / kLeiturasOrdem;
  while (relato.leiturasPeriodo < kLeiturasPeriodo && !relato.fim) {
    Conta(relato, LePeriodo(nome));
    if (++relato.leiturasPeriodo % intervalo == 0) LeOrdem(op, relato);
  }
  relato.fim = true;
  return S_OK;
}

class LeituraDuranteAcrescimo : public OrdemEntreProcessos {};

TEST_F(LeituraDuranteAcrescimo, NoReadOfAnotherProcessFailsWhileWritersAppend) {
  ASSERT_NO_FATAL_FAILURE(PreparaEmpresa());
  Partilhado<Relato> relato;
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        const HRESULT hr = GravaOrdemUmProcesso(&relato->ordem);
        CoUninitialize();
        return hr;
      },
      std::chrono::minutes(5)));
  const std::string diretorio = empresa_.Diretorio();
  const std::string periodo = diretorio + MesOP::Nome("PPLE", kMes);
  empresa_.Escreve(MesOP::Nome("PPLE", kMes), std::string(kTamanhoRegistro, '\0'));
  std::vector<pid_t> filhos;
  for (int escritor = 0; escritor < kEscritoresPeriodo + kEscritoresApontamento; ++escritor) {
    filhos.push_back(fork());
    ASSERT_GE(filhos.back(), 0);
    if (filhos.back() != 0) continue;
    if (escritor < kEscritoresPeriodo)
      NoFilho(*relato, [&](CPPServidorOP&) { return AcrescentaAoPeriodo(diretorio, periodo, escritor, *relato); });
    NoFilho(*relato, [&](CPPServidorOP& op) { return ApontaNaOrdem(op, *relato); });
  }
  filhos.push_back(fork());
  ASSERT_GE(filhos.back(), 0);
  if (filhos.back() == 0) NoFilho(*relato, [&](CPPServidorOP& op) { return Le(op, periodo, *relato); });
  ASSERT_NO_FATAL_FAILURE(EsperaFilhos(filhos, std::chrono::minutes(5)));

  EXPECT_EQ(relato->erro.load(), S_OK);
  EXPECT_EQ(relato->leiturasPeriodo.load(), kLeiturasPeriodo);
  EXPECT_EQ(relato->leiturasOrdem.load(), kLeiturasOrdem);
  EXPECT_EQ(relato->falhas.load(), 0u) << "first: 0x" << std::hex << relato->primeiraFalha.load();
  EXPECT_GT(relato->acrescimos.load(), 0u);
  EXPECT_GT(relato->apontamentos.load(), 0u);
  std::cout << relato->acrescimos.load() << " records and " << relato->apontamentos.load() << " reports appended\n";
}

}  // namespace
