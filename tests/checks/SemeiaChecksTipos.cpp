// The seeding of the order types and the resource types of ChecksTipos, through the server's
// classes as a client saves them.
#include <cstring>
#include <vector>

#include "platform/com/classobject.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/InterfacesBase.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/base/UsuarioDF.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoRecursos.h"
#include "server/idl/VarmoTipoOPProcessos.h"
#include "tests/checks/EmpresaChecksTipos.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ObjetoServidor.h"

namespace {
namespace SemeiaChecksTipos {

UsuarioDF Usuario(uint16_t numero, bool supervisor) {
  UsuarioDF usuario;
  // Clears the whole record, so permissions and fields not set below are 0.
  std::memset(&usuario, 0, sizeof usuario);
  usuario.lChave = numero;
  usuario.regUsuario.cUsuarioSupervisor = supervisor ? 1 : 0;
  return usuario;
}

// Builds an order type without users: count and array pointer stay zero unless the caller fills
// them in. Its account is kConta, which SemeiaFamiliaTipos saves beforehand.
_REG_VARMO_TIPO_OPPS TipoOP(const char* codigo, uint8_t ativo) {
  auto tipo = Zerado<_REG_VARMO_TIPO_OPPS>();
  Texto(tipo.szCodigo, codigo);
  Texto(tipo.szDescricao, "Tipo de ordem");
  Texto(tipo.szInfExtra1, "Cliente");
  Texto(tipo.szInfExtra2, "Pedido");
  Texto(tipo.szInfExtra3, "Lote");
  Texto(tipo.szInfExtra4, "Cor");
  Texto(tipo.szInfExtra5, "Entrega");
  tipo.cObrigaInfExtra2 = 1;
  tipo.cMultiGradesFichasTecnicas = 1;
  tipo.cAtivo = ativo;
  tipo.lPonteiroContaContabil = ChecksTipos::kConta;
  return tipo;
}

_REG_PP_TIPO_RECURSO_CONTADORPS ContadorProprio() {
  auto contador = Zerado<_REG_PP_TIPO_RECURSO_CONTADORPS>();
  contador.ulPonteiroUnidadeMedida = 1;
  contador.cUnidadeProdutoServico = 'P';
  contador.usNumeroDigitos = 6;
  Texto(contador.szNomeInicial, "Inicial");
  Texto(contador.szNomeFinal, "Final");
  contador.cObrigatorio = 1;
  contador.cSugerirContadorInicial = 1;
  return contador;
}

// A counter that updates the resource's own carries nothing of its own but its switches.
_REG_PP_TIPO_RECURSO_CONTADORPS ContadorDoRecurso() {
  auto contador = Zerado<_REG_PP_TIPO_RECURSO_CONTADORPS>();
  contador.cAtualizarContadorRecurso = 1;
  contador.cPodeInicialIgualFinal = 1;
  return contador;
}

// Kind 0 gets a unit, number 1 of the service units; another kind, such as the 1 used below,
// leaves the unit fields at zero. Both kinds are named De and Ate.
_REG_PP_TIPO_RECURSO_INTERVALOPS Intervalo(uint8_t tipo) {
  auto intervalo = Zerado<_REG_PP_TIPO_RECURSO_INTERVALOPS>();
  intervalo.cValorData = tipo;
  if (tipo == 0) {
    intervalo.ulPonteiroUnidadeMedida = 1;
    intervalo.cUnidadeProdutoServico = 'S';
  }
  Texto(intervalo.szNomeInicial, "De");
  Texto(intervalo.szNomeFinal, "Ate");
  return intervalo;
}

}  // namespace SemeiaChecksTipos
}  // namespace

void ChecksTipos::SemeiaFamiliaTipos() {
  const std::string e = Instalacao::kEmpresa;
  std::vector<_RegContaPS> contas;
  // One account per state: kConta has neither flag, and each of the others has exactly one,
  // because the comparisons give 1 only for its own number.
  for (int32_t numero : {kConta, kContaExcluida, kContaInativa}) {
    _RegContaPS conta{};
    conta.lIndCon = numero;
    conta.cExcluida = numero == kContaExcluida;
    conta.cInativa = numero == kContaInativa;
    contas.push_back(conta);
  }
  ASSERT_EQ(GravaContasDF(e, kPlanoContabil, contas), S_OK);
  ASSERT_EQ(GravaUsuariosDF(e, {SemeiaChecksTipos::Usuario(kUsuarioTeste, true),
                                SemeiaChecksTipos::Usuario(kOutroUsuario, false)}), S_OK);
  CadastroProdutosDF cadastro;
  // One unit in each list is enough, as the counters, quantities and intervals built here refer to
  // unit 1 or to none.
  cadastro.unidades.resize(1, Zerado<_REG_UNIDADES_MEDIDAPS>());
  cadastro.unidadesServico.resize(1, Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>());
  ASSERT_EQ(GravaCadastroProdutosDF(e, cadastro), S_OK);
}

void ChecksTipos::SemeiaTiposOP() {
  ObjetoServidor<IQVPP_TipoOP> tipos(CLSID_QVPP_TipoOP, IID_IQVPP_TipoOP);
  ASSERT_TRUE(tipos.Valido());
  // Both users saved by SemeiaFamiliaTipos are listed: the supervisor with all three switches on,
  // the other with only the first. CEditEntidadesTest relies on TA listing the second user.
  _REG_VARMO_TIPO_OP_USUARIOPS usuarios[2] = {{kUsuarioTeste, 1, 1, 1, {}}, {kOutroUsuario, 1, 0, 0, {}}};
  auto ativo = SemeiaChecksTipos::TipoOP("TA", 'A');
  // The count must match the array, which Grava reads through the pointer. TI, saved next, goes
  // without users.
  ativo.usQtdUsuarios = 2;
  ativo.pregTipoOPUsuario = usuarios;
  ASSERT_EQ(tipos->Grava(0, ativo, &tipoOP_[0]), S_OK);
  ASSERT_EQ(tipos->Grava(0, SemeiaChecksTipos::TipoOP("TI", 'I'), &tipoOP_[1]), S_OK);
  // Header records take 256 bytes and are addressed by pointer times size, so pointer 1 starts at
  // byte 256 and the number is read at 260.
  primeiroUsuario_ = LeLong("PPTOPCAB.DAT", 256u * static_cast<uint32_t>(tipoOP_[0]) + 4);
}

void ChecksTipos::SemeiaTiposRecurso() {
  ObjetoServidor<IQVPP_TipoRecurso> tipos(CLSID_QVPP_TipoRecurso, IID_IQVPP_TipoRecurso);
  ASSERT_TRUE(tipos.Valido());
  _REG_PP_TIPO_RECURSO_CONTADORPS contadores[2] = {SemeiaChecksTipos::ContadorProprio(),
                                                   SemeiaChecksTipos::ContadorDoRecurso()};
  auto quantidade = Zerado<_REG_PP_TIPO_RECURSO_QUANTIDADEPS>();
  quantidade.ulPonteiroUnidadeMedida = 1;
  quantidade.cUnidadeProdutoServico = 'P';
  Texto(quantidade.szNome, "Pecas");
  _REG_PP_TIPO_RECURSO_INTERVALOPS intervalos[2] = {SemeiaChecksTipos::Intervalo(0), SemeiaChecksTipos::Intervalo(1)};
  auto detalhe = Zerado<_REG_PP_TIPO_RECURSO_DETALHEPS>();
  detalhe.usMaxCaracteres = 40;
  detalhe.usMinCaracteres = 2;
  Texto(detalhe.szNome, "Obs");
  detalhe.cObrigatorio = 1;

  _REG_PP_TIPO_RECURSO_OPERACAOPS operacoes[2] = {};
  for (int i = 0; i < 2; ++i) {
    _REG_PP_TIPO_RECURSO_OPERACAOPS& operacao = operacoes[i];
    // Operation i of the resource type refers to operacoes_[i], which EmpresaChecksPlanos::SetUp
    // has already saved.
    operacao.ulPonteiroOperacaoProducao = static_cast<uint32_t>(operacoes_[i]);
    // Switch, count and pointer go together for each kind of entry. The first operation gets the
    // counter with its own unit and the interval of kind 0; the second gets the counter that
    // updates the resource's and the interval of kind 1.
    operacao.cApontaContador = operacao.cApontaIntervalo = 1;
    operacao.usQuantApontaContador = operacao.usQuantApontaIntervalo = 1;
    operacao.pregContadores = &contadores[i];
    operacao.pregIntervalos = &intervalos[i];
  }
  // Only the first operation has a quantity and a detail; in the second their switches, counts and
  // pointers stay zero.
  operacoes[0].cApontaQuantidade = operacoes[0].cApontaDetalhe = 1;
  operacoes[0].usQuantApontaQuantidade = operacoes[0].usQuantApontaDetalhe = 1;
  operacoes[0].pregQuantidades = &quantidade;
  operacoes[0].pregDetalhes = &detalhe;

  auto maquina = Zerado<_REG_PP_TIPO_RECURSOPS>();
  Texto(maquina.szCodigo, "MAQ");
  Texto(maquina.szDescricao, "Maquina");
  Texto(maquina.szDetalhamento, "Detalha os apontamentos");
  maquina.cTipo = 2;
  maquina.cDetalharApontamento = 1;
  maquina.usQuantOperacaoRecurso = 2;
  // A single Grava receives the whole tree through pointers to locals of this method, so they must
  // all live until it returns.
  maquina.pregOperacoes = operacoes;
  ASSERT_EQ(tipos->Grava(0, maquina, &tipoRecurso_[0]), S_OK);
  auto pessoa = Zerado<_REG_PP_TIPO_RECURSOPS>();
  Texto(pessoa.szCodigo, "PES");
  Texto(pessoa.szDescricao, "Pessoa");
  pessoa.cTipo = 1;
  ASSERT_EQ(tipos->Grava(0, pessoa, &tipoRecurso_[1]), S_OK);

  // Type records take 104 bytes, and the first number in each is the position of its first
  // operation.
  const uint32_t primeira = LeLong("PPTIPREC.DAT", 104u * tipoRecurso_[0]);
  for (uint32_t i = 0; i < 2; ++i) {
    // Counts on the two operations being stored one after the other: if the first is 5, the second
    // is 6.
    operacao_[i] = primeira + i;
    // Operation records take 32 bytes, with the counter at offset 4, the quantity at 8, the
    // interval at 12 and the detail at 16. For operation 2 the record starts at 64, so the counter
    // is read at 68 and the interval at 76.
    const size_t registro = 32u * operacao_[i];
    contador_[i] = LeLong("PPTROPRC.DAT", registro + 4);
    intervalo_[i] = LeLong("PPTROPRC.DAT", registro + 12);
  }
  quantidade_ = LeLong("PPTROPRC.DAT", 32u * operacao_[0] + 8);
  detalhe_ = LeLong("PPTROPRC.DAT", 32u * operacao_[0] + 16);
}

// Reads four bytes in the machine's own byte order; the copy avoids a misaligned access when
// posicao is not a multiple of four.
uint32_t ChecksTipos::LeLong(const std::string& nome, size_t posicao) const {
  const std::string bytes = empresa_.Le(nome);
  // A file too short for the whole number gives 0, where LeNumero would throw. With 8 bytes,
  // position 4 is still read and position 5 gives 0.
  if (bytes.size() < posicao + 4) return 0;
  uint32_t valor;
  std::memcpy(&valor, bytes.data() + posicao, sizeof valor);
  return valor;
}

void ChecksTipos::SetUp() {
  // The checks' company has registered the server; its classes stay linked, so a creation starts a
  // new run of it.
  ASSERT_NO_FATAL_FAILURE(EmpresaChecksPlanos::SetUp());
  // Accounts, users and units come first because the order types and resource types refer to them
  // by number.
  ASSERT_NO_FATAL_FAILURE(SemeiaFamiliaTipos());
  ASSERT_NO_FATAL_FAILURE(SemeiaTiposOP());
  ASSERT_NO_FATAL_FAILURE(SemeiaTiposRecurso());
  EncerraServidor();
}
