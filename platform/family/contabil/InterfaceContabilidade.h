// The interface of the family's accounting server (CT) that this system creates, and its
// identifiers: the participants (customers, suppliers, representatives, carriers) with their
// sub-records, and the tax-rate tables (records in RegistrosContabilidade.h). Methods are named,
// not numbered; [mN] gives the method's place in the family's interface, counted from 0 after the
// three of IUnknown.
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/family/contabil/RegistrosContabilidade.h"

// {6D0C2A41-3B7E-4F21-9A55-1C2D3E4F5A61} / {6D0C2A42-3B7E-4F21-9A55-1C2D3E4F5A61}
constexpr CLSID CLSID_QVCT_Contabilidade = {
    0x6D0C2A41, 0x3B7E, 0x4F21, {0x9A, 0x55, 0x1C, 0x2D, 0x3E, 0x4F, 0x5A, 0x61}};
constexpr IID IID_IQVCT_Contabilidade = {
    0x6D0C2A42, 0x3B7E, 0x4F21, {0x9A, 0x55, 0x1C, 0x2D, 0x3E, 0x4F, 0x5A, 0x61}};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The sub-record reads take 0 for the current participant: the one that the last LeParticipante
// of the object read. An unknown participant or tax-rate code answers kCTNaoEncontrado.
struct IQVCT_Contabilidade : IUnknown {
  // [m6] The session: company, user, session number.
  virtual HRESULT Inicializa(BSTR bsEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) = 0;
  // [m7] The participant of a number, which becomes the current one.
  virtual HRESULT LeParticipante(int32_t lParticipante, _REG_CT_PARTICIPANTEPS* pRegParticipante) = 0;
  // [m8] .. [m12], [m20], [m26]: the current participant's sub-records; an absent one answers
  // kCTNaoEncontrado.
  virtual HRESULT LeDadosEmpresa(int32_t lParticipante, _REG_CT_DADOS_EMPRESAPS* pRegEmpresa) = 0;
  virtual HRESULT LeDadosPessoa(int32_t lParticipante, _REG_CT_DADOS_PESSOAPS* pRegPessoa) = 0;
  virtual HRESULT LeDadosPessoaComplemento(int32_t lParticipante,
                                           _REG_CT_DADOS_PESSOA_COMPLEMENTOPS* pRegComplemento) = 0;
  virtual HRESULT LeEndereco(int32_t lParticipante, _REG_CT_ENDERECOPS* pRegEndereco) = 0;
  virtual HRESULT LeEnderecoComplemento(int32_t lParticipante,
                                        _REG_CT_ENDERECO_COMPLEMENTOPS* pRegComplemento) = 0;
  virtual HRESULT LeParticipanteComplemento(int32_t lParticipante,
                                            _REG_CT_PARTICIPANTE_COMPLEMENTOPS* pRegComplemento) = 0;
  virtual HRESULT LeParticipanteAdicional(int32_t lParticipante,
                                          _REG_CT_PARTICIPANTE_ADICIONALPS* pRegAdicional) = 0;
  // [m29] The tax-rate table of a code.
  virtual HRESULT LeAliquotas(uint16_t usCodigo, _REG_CT_ALIQUOTASPS* pRegAliquotas) = 0;
};

#pragma GCC diagnostic pop

// What the server answers for a participant, sub-record or tax-rate code that it does not keep.
constexpr HRESULT kCTNaoEncontrado = static_cast<HRESULT>(0x80040E14);
