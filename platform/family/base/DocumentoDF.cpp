/*
 * Answers lookups of document types and fiscal operations by loading the whole table from the
 * session's directory and scanning it, and seeds those same two tables. Reader and seeder of a
 * table share its file name constant and record type, so a change to either must reach both.
 */
#include "platform/family/base/DocumentoDF.h"

#include "platform/family/comum/ConsultaFamilia.h"

namespace {

const char kArquivoTiposDocumento[] = "TIPODOC.DAT";
const char kArquivoCFOP[] = "CFOP.DAT";

}  // namespace

HRESULT QVDF_TipoDocumento::Le(uint16_t iPonteiro, _REG_DF_TIPODOCUMENTOPS* pRegTipoDocumento, int32_t) {
  if (const HRESULT hr = Entrada("Le"); FAILED(hr)) return hr;
  if (!pRegTipoDocumento) return E_POINTER;
  std::vector<_REG_DF_TIPODOCUMENTOPS> tipos;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kArquivoTiposDocumento, tipos); FAILED(hr)) return hr;
  // The scan stops at the first match, so with duplicate pointers the earlier record in the file
  // wins.
  for (const _REG_DF_TIPODOCUMENTOPS& tipo : tipos) {
    if (tipo.iPonteiro == iPonteiro) {
      *pRegTipoDocumento = tipo;
      return S_OK;
    }
  }
  return kFamiliaNaoEncontrado;
}

HRESULT QVDF_CFOP::Le(uint16_t iPonteiro, uint16_t iData, int32_t, _REG_DF_CFOPPS* pRegCFOP) {
  if (const HRESULT hr = Entrada("Le"); FAILED(hr)) return hr;
  if (!pRegCFOP) return E_POINTER;
  std::vector<_REG_DF_CFOPPS> operacoes;
  if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kArquivoCFOP, operacoes); FAILED(hr)) return hr;
  // Points into operacoes, which must stay unchanged until the copy below.
  const _REG_DF_CFOPPS* vigente = nullptr;
  for (const _REG_DF_CFOPPS& operacao : operacoes) {
    // With records from days 100 and 200, iData 150 skips the second and yields the first, while
    // iData 200 yields the second.
    if (operacao.iPonteiro != iPonteiro || operacao.iDataValidade > iData) continue;
    // File order does not matter, except that the strict comparison keeps the first of two records
    // with equal days.
    if (!vigente || operacao.iDataValidade > vigente->iDataValidade) vigente = &operacao;
  }
  if (!vigente) return kFamiliaNaoEncontrado;
  *pRegCFOP = *vigente;
  return S_OK;
}

HRESULT GravaTiposDocumentoDF(const std::string& empresa, const std::vector<_REG_DF_TIPODOCUMENTOPS>& tipos) {
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoTiposDocumento, sizeof(_REG_DF_TIPODOCUMENTOPS),
                             RegistrosFamilia(tipos));
}

HRESULT GravaCFOPsDF(const std::string& empresa, const std::vector<_REG_DF_CFOPPS>& operacoes) {
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoCFOP, sizeof(_REG_DF_CFOPPS), RegistrosFamilia(operacoes));
}
