#include "tests/server/op/OrdemEntreProcessos.h"

#include <cstring>
#include <string>
#include <thread>

#include "platform/family/filiais/ServidorFiliais.h"
#include "server/cadastros/CPPServidorOperacaoProducao.h"
#include "server/op/CPPServidorOP.h"
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/support/EsperaFilhos.h"

// Gives the company a directory of one of the family's modules (tests/support/VersoesAntigasOP.h,
// whose other declarations clash with PeriodosOP.h).
void RegistraDiretorioModulo(const Instalacao& instalacao, const char* modulo);

_REG_VARMO_INICIALIZAPS SessaoCompleta() {
  _REG_VARMO_INICIALIZAPS sessao = SessaoTeste();
  sessao.cInicializarCompleto = 1;
  return sessao;
}

HRESULT GravaOrdemUmProcesso(OrdemUmProcesso* ordem) {
  CPPServidorOperacaoProducao operacoes;
  HRESULT hr = operacoes.Inicializa(SessaoTeste(), 0);
  _REG_VARMO_OPERACAO_PRODUCAOPS operacao{};
  std::strcpy(operacao.szCodigo, "PRODUZIR");
  std::strcpy(operacao.szDescricao, "PRODUZIR");
  operacao.cAtivo = 1;
  operacao.cVisualizarEmApontamentoOP = 1;
  if (hr == S_OK) hr = operacoes.Grava(0, operacao, &ordem->operacao);
  CPPServidorOP op;
  if (hr == S_OK) hr = op.Inicializa(SessaoCompleta());
  _REG_VARMO_OP_PROCESSOPS processo{};
  processo.lPonteiroProcesso = 1;
  processo.cRecebeApontamento = 1;
  processo.cSituacao = 1;
  _REG_VARMO_OP_ITEMPS item{};
  item.regPosicaoProdutoServico.lPonteiroProduto = 1;
  item.vQuantidadeProgramada.int64 = 10 * TesteOP::kUm;
  item.cTipoItem = 1;
  item.cTipoProdutoServico = 'P';
  _REG_VARMO_OPPS registro{};
  registro.lPonteiroTipoOP = 1;
  registro.regPosicaoProdutoServico.lPonteiroProduto = 1;
  registro.usPonteiroFilial = 1;
  registro.cTipoProdutoServico = 'P';
  registro.cSituacao = 1;
  registro.usQtdProcessos = 1;
  registro.pregProcessos = &processo;
  registro.usQtdItens = 1;
  registro.pregItens = &item;
  if (hr == S_OK) hr = op.GravaOP(0, registro, &ordem->chaveOP, 1);
  op.Finaliza();
  return hr;
}

_REG_VARMO_OP_APONTAMENTO Apontamento(uint32_t chaveOP, int32_t processo, int32_t operacao, int64_t quantidade) {
  _REG_VARMO_OP_APONTAMENTO reg{};
  reg.lPonteiroOP = chaveOP;
  reg.lPonteiroProcesso = processo;
  reg.lPonteiroOperacaoProducao = operacao;
  reg.vQuantidadeApontada.int64 = quantidade;
  reg.cTipoProducao = 1;
  reg.cTipoItem = 1;
  reg.usDataApontamentoInicio = reg.usDataApontamentoFim = DiaFixado();
  reg.usHoraApontamentoInicio = 8 * 60;
  reg.usHoraApontamentoFim = 9 * 60;
  return reg;
}

_REG_VARMO_OP_APONTAMENTO Apontamento(const OrdemUmProcesso& ordem) {
  return Apontamento(ordem.chaveOP, 1, ordem.operacao, TesteOP::kUm / 100);
}

ApontamentoComConsumo::ApontamentoComConsumo(const OrdemUmProcesso& ordem) : reg(Apontamento(ordem)) {
  consumo.regPosicaoProduto.lPonteiroProduto = 1;
  consumo.vQuantidade.int64 = TesteOP::kUm / 100;
  consumo.cTipoMovimento = 12;
  consumo.iPonteiroFilial = 1;
  consumo.iPonteiroLocalArmazenagem = 1;
  consumo.iDataMovimento = DiaFixado();
  reg.usQtdMvtoEstoque = 1;
  reg.pregMovimentos = &consumo;
}

bool EsperaSinal(const std::atomic<bool>& sinal, const std::atomic<bool>* outro,
                 std::chrono::steady_clock::duration limite) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  while (!sinal && !(outro && *outro)) {
    if (std::chrono::steady_clock::now() > fim) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void OrdemEntreProcessos::PreparaEmpresa() {
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(1, 5, 2024), Dia(31, 5, 2024), {}}), S_OK);
  std::string tipo(256, '\0');
  tipo.replace(32, 4, "TOP1");
  tipo.replace(42, 5, "Corte");
  tipo[218] = 1;
  empresa_.Escreve("PPTOPCAB.DAT", std::string(256, '\0') + tipo);
  empresa_.Escreve("PPTOPUSU.DAT", std::string(16, '\0'));
  RegistraDiretorioModulo(empresa_.GetInstalacao(), "ES");
  ASSERT_EQ(estoque_.Registra(), S_OK);
  RegistraServidor();
}

void OrdemEntreProcessos::PreparaOrdem(OrdemUmProcesso* ordem) {
  ASSERT_NO_FATAL_FAILURE(PreparaEmpresa());
  ASSERT_NO_FATAL_FAILURE(DefineAcessoTotal(false, {1}));
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        const HRESULT hr = GravaOrdemUmProcesso(ordem);
        CoUninitialize();
        return hr;
      },
      std::chrono::minutes(2)));
}
