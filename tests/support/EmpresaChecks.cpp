/*
 * Seeds a company through the servers' own classes and then lets a test overwrite bytes of its
 * files. The steps of SetUp depend on each other: the base company and the registered classes come
 * first, and the barcode structure and the branch list are saved before the master record that
 * refers to both. The Escreve functions all end in EscreveBytes, which rewrites the whole file.
 */
#include "tests/support/EmpresaChecks.h"

#include <cstring>
#include <vector>

#include "platform/com/classobject.h"
#include "platform/family/base/CadastrosDF.h"
#include "server/idl/VarmoFichaTecnicaMestre.h"
#include "server/idl/VarmoIdentificadores.h"

namespace {

// The classification differs by branch, 101 for branch 1 and 102 for branch 2, so the two entries
// can be told apart.
_REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS EntradaFilial(uint16_t filial) {
  _REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS entrada{};
  entrada.lSFAEPonteiroClassificacao = 100 + filial;
  entrada.usPonteiroFilial = filial;
  return entrada;
}

// Settings that every rule of the master check accepts, with the optional parts in use: invoicing
// of outside reporting with its branch list, the movements shown from a day, a barcode structure.
_REG_VARMO_MESTRE MestreLimpo(int32_t ponteiroFiliais) {
  // Value-initialised, so every setting not named below is zero.
  _REG_VARMO_MESTRE mestre{};
  mestre.lPonteiroCodigoBarras = EmpresaChecks::kEstruturaCodigoBarras;
  mestre.lPonteiroInfApontExternoFilial = ponteiroFiliais;
  mestre.usQtdInfApontExternoFilial = EmpresaChecks::kFiliaisFaturamento;
  mestre.cSolicitarFaturamentoApontamentoExterno = 1;
  mestre.cUsaDataVisualizacao = 1;
  mestre.usDataVisualizacao = EmpresaChecks::kDataVisualizacao;
  mestre.cPermiteInsercaoManualNecessidade = 1;
  mestre.cTipoPerdaInsumo = 2;
  mestre.cUtilizarColecaoProjeto = 1;
  return mestre;
}

}  // namespace

void EmpresaChecks::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaCadastros::SetUp());
  ASSERT_NO_FATAL_FAILURE(RegistraServidor());

  Instalacao& instalacao = empresa_.GetInstalacao();
  instalacao.dir().Write("cadastros/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Cadastros", instalacao.dir().windows_path() + "cadastros\\");
  std::vector<_REG_ESTRUTURA_CODIGO_BARRASPS> estruturas(1);
  // The list's single entry is the one that kEstruturaCodigoBarras names in the master record.
  estruturas[0].iTipo = kEstruturaCodigoBarrasOP;
  ASSERT_EQ(GravaEstruturasCodigoBarrasDF(estruturas), S_OK);

  IQVPP_MestrePP* mestre = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_QVPP_MestrePP, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVPP_MestrePP,
                             reinterpret_cast<void**>(&mestre)),
            S_OK);
  ASSERT_EQ(mestre->Inicializa(SessaoTeste(), 64), S_OK);
  _REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS filiais[kFiliaisFaturamento] = {EntradaFilial(1), EntradaFilial(2)};
  // Saved before the master record because it returns the pointer that MestreLimpo stores beside
  // the branch count.
  ASSERT_EQ(mestre->GravaInfApontExternoFiliais(kFiliaisFaturamento, filiais, &ponteiroFiliais_), S_OK);
  ASSERT_EQ(mestre->Grava(MestreLimpo(ponteiroFiliais_)), S_OK);
  mestre->Release();
  // The sheet class makes its ten files as it starts, as a client's first session does.
  IQVPP_FichaTecnica* fichas = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_QVPP_FichaTecnica, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVPP_FichaTecnica,
                             reinterpret_cast<void**>(&fichas)),
            S_OK);
  ASSERT_EQ(fichas->Inicializa(SessaoTeste(), 64), S_OK);
  fichas->Release();
  // Both interface pointers are released by now, so none is held across the end of the server's
  // run.
  EncerraServidor();
}

void EmpresaChecks::EscreveBytes(const std::string& nome, size_t posicao, const std::string& bytes) const {
  // A missing file counts as empty, so a write can also create it.
  std::string arquivo = empresa_.Existe(nome) ? empresa_.Le(nome) : std::string();
  // Two bytes at 300 of a 256-byte file make it 302 bytes long, with zeros from 256 to 299.
  if (arquivo.size() < posicao + bytes.size()) arquivo.resize(posicao + bytes.size(), '\0');
  // As many bytes go out as come in, so nothing after them moves.
  arquivo.replace(posicao, bytes.size(), bytes);
  empresa_.Escreve(nome, arquivo);
}

void EmpresaChecks::EscreveByte(const std::string& nome, size_t posicao, uint8_t valor) const {
  EscreveBytes(nome, posicao, std::string(1, static_cast<char>(valor)));
}

void EmpresaChecks::EscreveWord(const std::string& nome, size_t posicao, uint16_t valor) const {
  // Low byte first: 0x1234 is written as 34 12. The braces give a string of exactly two
  // characters, so a zero byte is kept.
  EscreveBytes(nome, posicao, {static_cast<char>(valor & 0xff), static_cast<char>(valor >> 8)});
}

void EmpresaChecks::EscreveLong(const std::string& nome, size_t posicao, uint32_t valor) const {
  // The low word comes first: 0x00010002 becomes 02 00 01 00.
  EscreveWord(nome, posicao, static_cast<uint16_t>(valor & 0xffff));
  EscreveWord(nome, posicao + 2, static_cast<uint16_t>(valor >> 16));
}
