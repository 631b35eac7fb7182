// The stand-ins of the base system's document-type (IQVDF_TipoDocumento) and fiscal-operation
// (IQVDF_CFOP) servers, as the accounting postings read them. Each keeps its records in a table
// (TabelaFamilia) of the company's DF directory, read fresh by every call:
//
//   TIPODOC.DAT   _REG_DF_TIPODOCUMENTOPS (300), by iPonteiro
//   CFOP.DAT      _REG_DF_CFOPPS (616), by iPonteiro and iDataValidade: an operation may have
//                 several records, each holding from its day on
//
// A pointer that a table does not hold, or a CFOP day before the operation's first record, is
// kFamiliaNaoEncontrado, never an empty record; a failed call leaves the caller's record as it
// was. They keep none of the base system's rules (the operations' fiscal data, the types' numbering).
#pragma once

#include <string>
#include <vector>

#include "platform/family/base/InterfacesBase.h"
#include "platform/family/comum/ServidorFamilia.h"

class QVDF_TipoDocumento
    : public ObjetoRegistroSessao<IQVDF_TipoDocumento, _REG_DF_INICIALIZA_TIPODOCUMENTOPS> {
 public:
  using ObjetoRegistroSessao::ObjetoRegistroSessao;
  HRESULT Le(uint16_t iPonteiro, _REG_DF_TIPODOCUMENTOPS* pRegTipoDocumento, int32_t lReservado) override;
};

class QVDF_CFOP : public ObjetoEmpresaUsuarioSessao<IQVDF_CFOP> {
 public:
  using ObjetoEmpresaUsuarioSessao::ObjetoEmpresaUsuarioSessao;
  HRESULT Le(uint16_t iPonteiro, uint16_t iData, int32_t lReservado, _REG_DF_CFOPPS* pRegCFOP) override;
};

// The seeding of a company's tables (each replaced): S_OK, kFamiliaSemDiretorio, or the file's
// error as an HRESULT.
HRESULT GravaTiposDocumentoDF(const std::string& empresa, const std::vector<_REG_DF_TIPODOCUMENTOPS>& tipos);
HRESULT GravaCFOPsDF(const std::string& empresa, const std::vector<_REG_DF_CFOPPS>& operacoes);
