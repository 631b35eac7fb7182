/*
 * Plain values of a resource line go straight into registroAtual, while look-ups fill local
 * objects whose pointers are copied into it at the end. TrataLinha calls AbreRegistro before
 * TrataLinhaRecurso, since the latter writes into the current record. A field that fails is logged
 * and reading goes on, so one run can report several errors of the same line. ChaveRegistro and
 * Grava are the hooks through which the collecting base compares and saves the records.
 */
#include "rules/importacao/CPPImportacaoRecurso.h"

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosPlanoDF.h"
#include "model/CPPDadosSecao.h"
#include "model/CPPDadosTipoRecurso.h"

CPPImportacaoRecurso::CPPImportacaoRecurso() : PPImportacaoRegistros("Importação de Recursos", "REC") {}

CPPImportacaoRecurso::~CPPImportacaoRecurso() = default;

void CPPImportacaoRecurso::TrataLinha() {
  // Returning before AbreRegistro leaves the pending resource open, so a foreign line between two
  // 'R' lines does not close it.
  if (GetTipoLinha(GetLinhaAtual(), false) != kLetraRecurso) return;
  AbreRegistro();
  TrataLinhaRecurso();
}

std::string CPPImportacaoRecurso::ChaveRegistro(const CPPDadosRecurso& recurso) const {
  const CString codigo = recurso.GetCodigo();
  // The length is passed so that the key does not end at a zero byte inside the code.
  return std::string(static_cast<const char*>(codigo), codigo.GetLength());
}

int32_t CPPImportacaoRecurso::Grava(_REG_PP_RECURSOPS& registro) {
  IQVPP_Recursos* recursos = GetIRecurso();
  // GetHR can hold a success value although there is no interface; E_FAIL then keeps the answer
  // negative, so that it cannot pass for a save.
  if (!recursos) return GetHR() < 0 ? GetHR() : E_FAIL;
  int32_t ponteiro = 0;
  return recursos->Grava(0, registro, &ponteiro);
}

void CPPImportacaoRecurso::TrataLinhaRecurso() {
  CPPDadosRecurso& recurso = registroAtual;
  CPPDadosFilial filial;
  CPPDadosSecao secao;
  CPPDadosPlanoDF conta;
  CPPDadosTipoRecurso tipoRecurso;
  // A code given (not empty) that the reader answers as absent without an error is a failure too.
  auto falhou = [](int32_t resultado, uint32_t ponteiro, const CString& codigo) {
    return resultado < 0 || (ponteiro == 0 && !codigo.IsEmpty());
  };

  CString texto;
  if (LeCampo(kCampoCodigo, texto)) recurso.SetCodigo(texto);
  if (LeCampo(kCampoDescricao, texto)) recurso.SetDescricao(texto);
  if (LeCampo(kCampoFilial, texto) && ExisteFilial(texto, &filial) != 0) RegistraErroCampo(kCampoFilial);
  WORD tipo = 0;
  if (LeCampo(kCampoTipo, tipo)) recurso.SetTipo(static_cast<uint8_t>(tipo & 0xFF));
  if (LeCampo(kCampoSecao, texto)) {
    uint32_t ponteiro = 0;
    const int32_t resultado = ExisteSecao(texto, ponteiro, &secao);
    // A code "X9" answered with 0 and pointer 0 is logged; an empty code with the same answer
    // passes as "no section".
    if (falhou(resultado, ponteiro, texto)) RegistraErroCampo(kCampoSecao);
  }
  CY valor{};
  if (LeCampo(kCampoSetup, valor, 4)) recurso.SetSetup(valor);
  CQVCurrencyEx8 custo;
  if (LeCampo(kCampoCusto, custo)) recurso.Setv8Custo(custo.GetCY());
  if (LeCampo(kCampoCentroCustos, texto)) {
    uint32_t ponteiro = 0;
    const int32_t resultado = ExisteContaGerencial(texto, ponteiro, &conta);
    if (falhou(resultado, ponteiro, texto)) RegistraErroCampo(kCampoCentroCustos);
  }
  if (LeCampo(kCampoCapacidade, valor, 4)) recurso.SetCapacidade(valor);
  if (LeCampo(kCampoPercEficiencia, valor, 2)) recurso.SetPercEficiencia(valor);
  if (LeCampo(kCampoDetalhe, texto)) recurso.SetDetalhe(texto);
  // A text other than S or N is logged by the converter, which answers 0, and so gives 'I'.
  if (LeCampo(kCampoAtivo, texto)) recurso.SetAtivo(ConverteSimNao(texto, kCampoAtivo) == 1 ? 'A' : 'I');
  if (LeCampo(kCampoTipoRecurso, texto)) {
    uint32_t ponteiro = 0;
    const int32_t resultado = ExisteTipoRecurso(texto, ponteiro, &tipoRecurso, 0);
    if (falhou(resultado, ponteiro, texto)) RegistraErroCampo(kCampoTipoRecurso);
  }

  // Whatever was read: an object whose field was absent or not found is clear and gives 0.
  recurso.SetPonteiroFilial(static_cast<uint16_t>(filial.GetPosicao()));
  recurso.SetPonteiroSecao(secao.GetPosicao());
  recurso.SetPonteiroCentroCustos(static_cast<uint32_t>(conta.GetIndCon()));
  recurso.SetPonteiroTipoRecurso(tipoRecurso.GetPosicao());
  // Has to follow the SetTipo of field 4, which it overrides, and the line above, whose pointer it
  // tests.
  if (recurso.GetPonteiroTipoRecurso() != 0) recurso.SetTipo(tipoRecurso.GetTipo());
  // Marks the record as pending even when fields failed, so that closing it still takes it into
  // account.
  SetSemRegistro(false);
}
