/*
 * Fills the checks' company with calendars, sections, collections, scrap reasons and production
 * operations, saved through the server's COM classes. SetUp runs the seeding methods in order, and
 * each one keeps the pointers the server returns in a fixture array, where later steps and derived
 * fixtures find them. Sections carry calendar pointers, so the calendars come first. LeNumero goes
 * the other way and reads a number from the bytes of one of the company's files.
 */
#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "platform/com/classobject.h"
#include "server/idl/VarmoColecaoMetas.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoTipoOPProcessos.h"
#include "tests/checks/EmpresaChecksPlanos.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/ObjetoServidor.h"

namespace {
namespace SemeiaChecksPlanos {

// Code and description of a code-table record.
template <class Registro>
Registro RegistroTabela(const char* codigo, const char* descricao) {
  auto registro = Zerado<Registro>();
  Texto(registro.szCodigo, codigo);
  Texto(registro.szDescricao, descricao);
  return registro;
}

}  // namespace SemeiaChecksPlanos
}  // namespace

void EmpresaChecksPlanos::SetUp() {
  // The company's SetUp has registered the server; its classes start a new run.
  ASSERT_NO_FATAL_FAILURE(ChecksHost::SetUp());
  // A failed ASSERT inside a seeding method only returns from that method; the wrapper makes SetUp
  // stop too, so no later step uses a pointer that was never filled in.
  ASSERT_NO_FATAL_FAILURE(SemeiaCalendarios());
  ASSERT_NO_FATAL_FAILURE(SemeiaSecoes());
  ASSERT_NO_FATAL_FAILURE(SemeiaColecoes());
  ASSERT_NO_FATAL_FAILURE(SemeiaMotivosRefugo());
  ASSERT_NO_FATAL_FAILURE(SemeiaOperacoesProducao());
  EncerraServidor();
}

// The class makes calendar 1 as it starts; it is renamed, which touches nothing else.
void EmpresaChecksPlanos::SemeiaCalendarios() {
  ObjetoServidor<IQVPP_Calendario> calendario(CLSID_QVPP_Calendario, IID_IQVPP_Calendario);
  ASSERT_TRUE(calendario.Valido());
  auto registro = Zerado<_REG_PP_CALENDARIOPS>();
  Texto(registro.szNome, "PADRAO");
  ASSERT_EQ(calendario->GravaCalendario(1, registro, &calendarios_[0]), S_OK);
  Texto(registro.szNome, "TURNO");
  // Pointer 0 asks for a new record, where the 1 above addressed the existing calendar. Only the
  // name changes in the reused record.
  ASSERT_EQ(calendario->GravaCalendario(0, registro, &calendarios_[1]), S_OK);
}

void EmpresaChecksPlanos::SemeiaSecoes() {
  ObjetoServidor<IQVPP_Secao> secao(CLSID_QVPP_Secao, IID_IQVPP_Secao);
  ASSERT_TRUE(secao.Valido());
  auto registro = Zerado<_REG_PP_SECAOPS>();
  Texto(registro.szCodigo, "S1");
  Texto(registro.szDescricao, "Estamparia");
  // The pointers are crossed: S1 takes the second calendar (TURNO) and S2 the first (PADRAO), so a
  // check that mixes up the two indexes sees the wrong one.
  registro.lPonteiroCalendario = calendarios_[1];
  ASSERT_EQ(secao->Grava(0, registro, &secoes_[0]), S_OK);
  Texto(registro.szCodigo, "S2");
  Texto(registro.szDescricao, "Montagem");
  registro.lPonteiroCalendario = calendarios_[0];
  ASSERT_EQ(secao->Grava(0, registro, &secoes_[1]), S_OK);
}

void EmpresaChecksPlanos::SemeiaColecoes() {
  ObjetoServidor<IQVPP_Colecao> colecao(CLSID_QVPP_Colecao, IID_IQVPP_Colecao);
  ASSERT_TRUE(colecao.Valido());
  auto registro = SemeiaChecksPlanos::RegistroTabela<_REG_PP_COLECAOPS>("C1", "Verao");
  registro.cSituacao = 1;
  ASSERT_EQ(colecao->Grava(0, registro, &colecoes_[0]), S_OK);
  // The whole record is replaced, so nothing of C1 carries over and cSituacao has to be set again.
  registro = SemeiaChecksPlanos::RegistroTabela<_REG_PP_COLECAOPS>("C2", "Inverno");
  registro.cSituacao = 4;
  ASSERT_EQ(colecao->Grava(0, registro, &colecoes_[1]), S_OK);
}

void EmpresaChecksPlanos::SemeiaMotivosRefugo() {
  ObjetoServidor<IQVPP_MotivoRefugo> motivo(CLSID_QVPP_MotivoRefugo, IID_IQVPP_MotivoRefugo);
  ASSERT_TRUE(motivo.Valido());
  auto registro = SemeiaChecksPlanos::RegistroTabela<_REG_PP_MOTIVO_REFUGOPS>("R1", "Trinca");
  registro.cAtivo = 'A';
  ASSERT_EQ(motivo->Grava(0, registro, &motivosRefugo_[0]), S_OK);
  registro = SemeiaChecksPlanos::RegistroTabela<_REG_PP_MOTIVO_REFUGOPS>("R2", "Mancha");
  registro.cAtivo = 'A';
  ASSERT_EQ(motivo->Grava(0, registro, &motivosRefugo_[1]), S_OK);
}

void EmpresaChecksPlanos::SemeiaOperacoesProducao() {
  ObjetoServidor<IQVPP_OperacaoProducao> operacao(CLSID_QVPP_OperacaoProducao, IID_IQVPP_OperacaoProducao);
  ASSERT_TRUE(operacao.Valido());
  auto registro = SemeiaChecksPlanos::RegistroTabela<_REG_VARMO_OPERACAO_PRODUCAOPS>("OP1", "Corte");
  registro.cTipoOperacao = 'O';
  registro.cAtivo = 'A';
  registro.cVisualizarEmApontamentoOP = 1;
  ASSERT_EQ(operacao->Grava(0, registro, &operacoes_[0]), S_OK);
  BSTR detalhe = SysAllocString(u"Cortar a chapa");
  // The detail is saved apart from the record and needs the pointer that Grava has just returned.
  // The string stays this method's own and is freed after the call.
  ASSERT_EQ(operacao->GravaDetalhe(operacoes_[0], detalhe), S_OK);
  SysFreeString(detalhe);
  registro = SemeiaChecksPlanos::RegistroTabela<_REG_VARMO_OPERACAO_PRODUCAOPS>("OP2", "Parada");
  registro.cTipoOperacao = 'P';
  // CEditEntidadesTest expects the operation lookup to list OP1 alone, so changing the type or
  // state of OP2 may bring it into that list.
  registro.cAtivo = 'I';
  registro.cVisualizarEmApontamentoRecurso = 1;
  ASSERT_EQ(operacao->Grava(0, registro, &operacoes_[1]), S_OK);
}

// Reads tamanho bytes as a little-endian number, from the highest byte down. With bytes 2C 01 and
// tamanho 2, numero becomes 1 and then 1 * 256 + 44 = 300. More than 4 bytes would push the high
// ones out of the result.
uint32_t EmpresaChecksPlanos::LeNumero(const std::string& nome, size_t posicao, int tamanho) const {
  const std::string bytes = empresa_.Le(nome);
  uint32_t numero = 0;
  // The cast keeps a byte of 0x80 or more from being sign-extended over the bits already gathered,
  // and at() throws when the file is too short.
  for (int i = tamanho - 1; i >= 0; --i) numero = numero << 8 | static_cast<uint8_t>(bytes.at(posicao + i));
  return numero;
}
