/*
 * Rebuilds the one settings record of the master file, a version at a time. A table holds for each
 * step its name, its failure lines and a plain function from the old record to the new one, and
 * Converte picks the row by the version it is given. It then opens the old file and a new ".TRA"
 * file through CPPPassoConversao, reads record 0, applies the rule and writes the result as the
 * new file's header. The rules touch no files, so a layout change stays within them and the field
 * table.
 */
#include "server/CPPAtualizaVersaoMestre.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "platform/win32/codepage.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"

namespace {

using RegistroMestre = uint8_t[kPPTamanhoRegistroMestre];

// The fields of the version-1 record (known only by their offsets) at their places in today's layout.
constexpr PPCampoCopiado kCamposV01[] = {
    {offsetof(PPRegistroMestre, iVersaoSistema), 0, 10},  // iVersaoSistema .. iCodigoClienteEscritorio
    {offsetof(PPRegistroMestre, ulPonteiroCalendarioPadrao), 498, 4},
    {offsetof(PPRegistroMestre, lPonteiroCodigoBarras), 18, 4},
    {offsetof(PPRegistroMestre, lPonteiroInfApontExternoFilial), 502, 4},
    {offsetof(PPRegistroMestre, usMesAnoImplantacao), 22, 2},
    {offsetof(PPRegistroMestre, usQtdInfApontExternoFilial), 506, 2},
    {offsetof(PPRegistroMestre, usDataVisualizacao), 510, 2},
    {offsetof(PPRegistroMestre, cPermiteInsercaoManualNecessidade), 10, 8},  // .. cLiberarItemPedido
    // Fifteen flags in the order they keep, 36..50: cObrigaInfSupl1 .. cImprimirEtiquetaProcessoFinal.
    {offsetof(PPRegistroMestre, cObrigaInfSupl1), 24, 15},
    {offsetof(PPRegistroMestre, cEmitirRInaOP), 39, 4},  // .. cUsarVlrUnitFichaTecnicaEmPrevisoes
    {offsetof(PPRegistroMestre, cSohApontarAposDefinirRecursos), 508, 1},
    {offsetof(PPRegistroMestre, cTipoPerdaInsumo), 509, 1},
};

// Checks each row at both ends, where it reads in the old record and where it writes in the new
// one. A range may end exactly at the record's end: the row that reads 2 bytes at 510 ends at 512
// and passes, while 511 would stop the build.
constexpr bool CamposCabemNoRegistro() {
  for (const PPCampoCopiado& campo : kCamposV01)
    if (campo.antigo + campo.largura > kPPTamanhoRegistroMestre ||
        campo.novo + campo.largura > kPPTamanhoRegistroMestre)
      return false;
  return true;
}
static_assert(CamposCabemNoRegistro());
// Pins the byte right after the fifteen flags at 36..50, so that their row and the next one meet
// without a gap or an overlap. A field inserted among the flags moves this offset and stops the
// build instead of shifting settings silently.
static_assert(offsetof(PPRegistroMestre, cEmitirRInaOP) == 51);

// Everything that version 2 does not take from version 1 is 0 (cCustearSoProcessoApontado too).
void ConverteV01(const uint8_t* antigo, uint8_t* novo) { PPCopiaCampos(novo, antigo, kCamposV01); }

// Every settings record of version 2 is taken to have all three sets of supplementary information.
void ConverteV02(const uint8_t* antigo, uint8_t* novo) {
  // The whole record is copied first and the flags are set after it; the other way round the copy
  // would overwrite them.
  std::memcpy(novo, antigo, kPPTamanhoRegistroMestre);
  // Relies on the three flags being neighbouring bytes, the first of them cPossuiInfSupl1.
  for (size_t conjunto = 0; conjunto < 3; ++conjunto) novo[offsetof(PPRegistroMestre, cPossuiInfSupl1) + conjunto] = 1;
}

// What makes each step its own: its lines and its rule.
struct PassoMestre {
  const char* pszNome;
  const char* pszSobras;
  // Serves both opens of a step, that of the old file and that of the new one.
  const char* pszAbrir;
  const char* pszLer;
  const char* pszGravar;
  const char* pszRemover;
  // Expects a new record already filled with zeros: the rule of V1->V2 writes just the bytes in
  // its table.
  void (*pRegra)(const uint8_t* antigo, uint8_t* novo);
};

// Row n converts from version n + 1, so the order of the rows is the order of the versions. The
// constructor names the rows one by one, so a new row needs its name added there too.
constexpr PassoMestre kPassos[] = {
    {"AtualizaMestreV01_p_V02", "AtualizaMestreV01_p_V02 -> conversão anterior não terminou com sucesso"_ansi,
     "AtualizaMestreV01_p_V02 -> abrir arquivo %s", "AtualizaMestreV01_p_V02 -> ler arquivo %s",
     "AtualizaMestreV01_p_V02 -> gravar arquivo %s",
     "AtualizaMestreV01_p_V02 -> RemoveArquivos(arqMestre_V01, usVersaoAtual)", &ConverteV01},
    {"AtualizaMestreV02_p_V03", "Conversão anterior não terminou com sucesso"_ansi, "Abrir arquivo %s",
     "Ler arquivo %s", "Gravar arquivo %s", "RemoveArquivos(arqMestre_V02, usVersaoAtual)", &ConverteV02},
};

}  // namespace

CPPAtualizaVersaoMestre::CPPAtualizaVersaoMestre()
    : CPPAtualizaVersao(PPDescricaoConversor{kPPGrupoMestre,
                                             "AtualizaMestre",
                                             {kPassos[0].pszNome, kPassos[1].pszNome},
                                             &CPPNomesArquivos::ListaArquivosMestre}) {}

HRESULT CPPAtualizaVersaoMestre::Converte(uint16_t usVersao) {
  SetLimparHistorico(true);
  // Keeps the index below inside the table: version 0 would give -1, and version 3 would be one
  // past the last row.
  if (usVersao < 1 || usVersao > std::size(kPassos)) return kPPErroPasso;
  const PassoMestre& definicao = kPassos[usVersao - 1];

  CPPPassoConversao passo(*this, usVersao);
  passo.VerificaSobras({"*.TRA"}, definicao.pszSobras);
  // The list must exist before the new file is opened, since AbreTRA takes its number to know how
  // the old file leaves.
  const int lista = passo.Lista(CPPPassoConversao::kRemoveArquivos, definicao.pszRemover);
  return passo.Executa([&]() -> HRESULT {
    const CString arquivo = passo.Caminho(CPPNomesArquivos::ArqMestre());
    CPPArqEx* antigo = nullptr;
    CPPArqEx* convertido = nullptr;
    if (HRESULT hr = passo.AbreAntigo(arquivo, kPPTamanhoRegistroMestre, true, definicao.pszAbrir, &antigo); FAILED(hr))
      return hr;
    if (HRESULT hr = passo.AbreTRA(lista, arquivo, kPPTamanhoRegistroMestre, definicao.pszAbrir, &convertido);
        FAILED(hr))
      return hr;

    // The settings are the file's record 0: read as such, written as its header.
    RegistroMestre registroAntigo = {};
    if (int erro = antigo->Le(0, registroAntigo))
      return passo.Falha(PPErroHResultMotor(erro), definicao.pszLer, static_cast<const char*>(arquivo));
    // The zeros here are what the settings missing from version 1 end up with.
    RegistroMestre registroNovo = {};
    definicao.pRegra(registroAntigo, registroNovo);
    if (int erro = convertido->GravaCabecalho(registroNovo, sizeof registroNovo))
      return passo.Falha(PPErroHResultMotor(erro), definicao.pszGravar,
                         static_cast<const char*>(convertido->GetFilePath()));
    return S_OK;
  });
}
