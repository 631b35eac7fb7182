// Connects a record of this module to the family's extra-information library: the extra fields that
// hang on the records of one process. Inicializa opens the library's connection with the session;
// SetFlagProcesso picks the header of a process, whose position every later link operation uses;
// SetDadosInfoPlus loads the link of one record, which callers read or change through GetVinculo
// (or replace with SetVinculo); GravaInfoPlus writes it for a record; CopiarInfoPlus does both for
// two records of the process; Finaliza clears header and link and closes the connection. It also
// answers the library's callbacks about the session.
//
// No operation reports a failure: the library's results are not looked at. Loading a link clears
// the one held before, so that a record without extra information never passes on another's
// values; nothing is written without a header (position 0) or with an empty link.
//
// Exported for programs outside this system; nothing inside it creates one. One thread at a time.
#pragma once

#include <cstdint>

#include "access/CPPInicializa.h"
#include "platform/family/hobrin/InfoExtras.h"

class CPPInfoPlus : public CPPInicializa, public IIEIntegracao {
 public:
  CPPInfoPlus() = default;
  CPPInfoPlus(const CPPInfoPlus&) = delete;
  CPPInfoPlus& operator=(const CPPInfoPlus&) = delete;
  ~CPPInfoPlus() override = default;

  // Clears header and link and closes the connection before the session's own end; 0.
  int32_t Finaliza() override;

  // Stores the process and loads its first header; the header stays cleared when it has none.
  void SetFlagProcesso(IE_E_PROCESSO processo);
  // Clears the link and loads the record's, when a header is loaded.
  void SetDadosInfoPlus(uint32_t chave);
  // Writes the link for the record, when a header is loaded and the link has a value.
  void GravaInfoPlus(uint32_t chave);
  // The extra information of one record written for another of the same process.
  void CopiarInfoPlus(uint32_t chaveOrigem, uint32_t chaveDestino);

  CConexaoInfoExtras& GetConexaoInfoPlus() { return conexao_; }
  CIEHeader& GetHeaderInfoPlus() { return header_; }
  CIEVinculo& GetVinculo() { return vinculo_; }
  void SetVinculo(const CIEVinculo& vinculo) { vinculo_ = vinculo; }

  // The library asks for the record's key through its own calls; this object never has one: 0.
  uint32_t IEGetChave() override { return 0; }
  IE_E_PROCESSO IEGetProcesso() override { return GetFlagProcesso(); }
  CString IEGetEmpresa() override { return GetEmpresa(); }
  uint16_t IEGetUsuario() override { return GetUsuario(); }
  int32_t IEGetNumeroSessao() override { return GetNumeroSessao(); }

 protected:
  // Opens the connection with the session just stored.
  void OnInicializa() override;

 private:
  IE_E_PROCESSO GetFlagProcesso() const { return processo_; }

  CConexaoInfoExtras conexao_;
  CIEHeader header_;
  CIEVinculo vinculo_;
  IE_E_PROCESSO processo_ = IE_PROCESSO_NENHUM;
};
