/*
 * Serves the inventory master and the storage places from tables in the company's ES directory,
 * seeds those tables, and registers the module's three classes. Each interface call passes Entrada
 * first, then checks its output pointers and fixed arguments, and only then reads its table, so a
 * refused call touches no table. The classes keep no records between calls. Seeding and reading
 * meet only in the files: both sides must use the same file name and record type.
 */
#include "platform/family/estoque/ServidorEstoque.h"

#include <cstring>
#include <functional>
#include <initializer_list>

#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/estoque/MovimentoES.h"

namespace {
namespace EstoqueServidor {

// These names are appended to the session's directory as they are, so that directory must already
// end with its separator.
const char kLocais[] = "LOCAIS.DAT";
const char kGrupos[] = "GRUPOS.DAT";
const char kMestre[] = "MESTRE.DAT";
const char kGrades[] = "GRADES.DAT";
const char kReposicao[] = "REPOSIC.DAT";

// The read type arrives as a number, so this is the character's code, 88; Procura refuses every
// other value.
constexpr int32_t kLeituraCompleta = 'X';

// The element type of the vector fixes the record size. Locations must therefore be read as
// LocalES (150 bytes): read as the bare 148-byte record, every record after the first would start
// 2 bytes too early for each one before it.
template <class Registro>
HRESULT LeTabela(const std::string& diretorio, const char* arquivo, std::vector<Registro>& registros) {
  return LeTodosFamilia(TabelaFamilia(diretorio + arquivo, sizeof(Registro)), registros);
}

template <class Registro>
HRESULT SemeiaTabela(const std::string& empresa, const char* arquivo, const std::vector<Registro>& registros) {
  return SemeiaTabelaFamilia(empresa, "ES", arquivo, sizeof(Registro), RegistrosFamilia(registros));
}

class QVES_Mestre : public ObjetoEstoque<IQVES_Mestre> {
 public:
  using ObjetoEstoque::ObjetoEstoque;

  HRESULT LeMestre(_REG_ES_MESTREPS* pregMestre, int32_t lReservado) override {
    if (const HRESULT hr = Entrada("LeMestre"); FAILED(hr)) return hr;
    if (!pregMestre) return E_POINTER;
    if (lReservado != 0) return E_INVALIDARG;
    return LeRegistroUnicoFamilia(TabelaFamilia(Sessao().diretorio + kMestre, sizeof(_REG_ES_MESTREPS)), pregMestre);
  }

  HRESULT LeGradesContabilizacao(uint16_t iPonteiroFilial, _REG_ES_GRADES_CONTABILIZACAOPS* pregGrades) override {
    if (const HRESULT hr = Entrada("LeGradesContabilizacao"); FAILED(hr)) return hr;
    if (!pregGrades) return E_POINTER;
    std::vector<_REG_ES_GRADES_CONTABILIZACAOPS> grades;
    if (const HRESULT hr = LeTabela(Sessao().diretorio, kGrades, grades); FAILED(hr)) return hr;
    for (const auto& grade : grades) {
      // Branch 0 finds nothing, even if a record carries 0. With duplicate records of a branch the
      // first in the file answers.
      if (iPonteiroFilial != 0 && grade.iPonteiroFilial == iPonteiroFilial) {
        *pregGrades = grade;
        return S_OK;
      }
    }
    return kFamiliaNaoEncontrado;
  }
};

class QVES_Armazenagem : public ObjetoEstoque<IQVES_Armazenagem> {
 public:
  using ObjetoEstoque::ObjetoEstoque;

  HRESULT LeLocal(int32_t lPonteiro, _REG_ES_LOCAISPS* pregLocal, int32_t lReservado) override {
    if (const HRESULT hr = Entrada("LeLocal"); FAILED(hr)) return hr;
    if (!pregLocal) return E_POINTER;
    if (lReservado != 0) return E_INVALIDARG;
    LocalES local;
    // Read into a local LocalES because the stored record also holds the branch; the caller's
    // record stays untouched when the read fails.
    if (const HRESULT hr = LeRegistroFamilia(TabelaFamilia(Sessao().diretorio + kLocais, sizeof(LocalES)), lPonteiro, &local);
        FAILED(hr))
      return hr;
    // The pointer asked for replaces whatever position the table was seeded with.
    local.regLocal.lPosicao = lPonteiro;
    *pregLocal = local.regLocal;
    return S_OK;
  }

  HRESULT ExisteLocal(BSTR bsCodigo, int32_t lTipoLeitura, int32_t* plPonteiro, _REG_ES_LOCAISPS* pregLocal) override {
    if (const HRESULT hr = Entrada("ExisteLocal"); FAILED(hr)) return hr;
    // Branch 0 switches off the branch test in Procura.
    return Procura(bsCodigo, lTipoLeitura, 0, plPonteiro, pregLocal);
  }

  HRESULT ExisteLocalFilial(BSTR bsCodigo, int32_t lTipoLeitura, uint16_t usFilial, int32_t* plPonteiro,
                            _REG_ES_LOCAISPS* pregLocal) override {
    if (const HRESULT hr = Entrada("ExisteLocalFilial"); FAILED(hr)) return hr;
    return Procura(bsCodigo, lTipoLeitura, usFilial, plPonteiro, pregLocal);
  }

  HRESULT QuantidadeLocais(BSTR bsBusca, int32_t lParametro, uint32_t* pulQtd) override {
    if (const HRESULT hr = Entrada("QuantidadeLocais"); FAILED(hr)) return hr;
    if (!pulQtd) return E_POINTER;
    // Here the fixed argument is the text "X", not its character code as in Procura.
    if (TextoFamilia(bsBusca) != "X" || lParametro != 0) return E_INVALIDARG;
    return ContaRegistrosFamilia(TabelaFamilia(Sessao().diretorio + kLocais, sizeof(LocalES)), *pulQtd);
  }

  HRESULT LeGrupoArmazenagem(BSTR bsClassificacao, _REG_ES_GRUPO_ARMAZENAGEMPS* pregGrupo) override {
    if (const HRESULT hr = Entrada("LeGrupoArmazenagem"); FAILED(hr)) return hr;
    if (!pregGrupo) return E_POINTER;
    const std::string classificacao = TextoFamilia(bsClassificacao);
    std::vector<_REG_ES_GRUPO_ARMAZENAGEMPS> grupos;
    if (const HRESULT hr = LeTabela(Sessao().diretorio, kGrupos, grupos); FAILED(hr)) return hr;
    for (size_t i = 0; i < grupos.size(); ++i) {
      // The whole text is compared, without cutting it at a ".", so "01.02" does not find group
      // "01". An empty text is kept from matching a group with a blank code.
      if (!classificacao.empty() &&
          IguaisSemCaixaFamilia(TextoCampoFamilia(grupos[i].szCodigo, sizeof grupos[i].szCodigo), classificacao)) {
        *pregGrupo = grupos[i];
        // Places count from 1: the group at index 0 answers position 1.
        pregGrupo->lPosicao = static_cast<int32_t>(i + 1);
        return S_OK;
      }
    }
    return kFamiliaNaoEncontrado;
  }

 private:
  // The location of a code (without regard to case) of the branch, or of every branch.
  HRESULT Procura(BSTR bsCodigo, int32_t lTipoLeitura, uint16_t usFilial, int32_t* plPonteiro,
                  _REG_ES_LOCAISPS* pregLocal) {
    if (!plPonteiro || !pregLocal) return E_POINTER;
    if (lTipoLeitura != kLeituraCompleta) return E_INVALIDARG;
    const std::string codigo = TextoFamilia(bsCodigo);
    std::vector<LocalES> locais;
    if (const HRESULT hr = LeTabela(Sessao().diretorio, kLocais, locais); FAILED(hr)) return hr;
    for (size_t i = 0; i < locais.size(); ++i) {
      const LocalES& local = locais[i];
      // An empty code matches nothing; without this test it would find a location whose code is
      // blank.
      if (codigo.empty() ||
          !IguaisSemCaixaFamilia(TextoCampoFamilia(local.regLocal.szCodigo, sizeof local.regLocal.szCodigo), codigo))
        continue;
      // For branch 3, locations of branch 0 or 3 pass and one of branch 5 is skipped. The first
      // match in file order wins, so a location of branch 0 placed earlier hides one of branch 3
      // with the same code.
      if (usFilial != 0 && local.iPonteiroFilial != 0 && local.iPonteiroFilial != usFilial) continue;
      *plPonteiro = static_cast<int32_t>(i + 1);
      *pregLocal = local.regLocal;
      pregLocal->lPosicao = *plPonteiro;
      return S_OK;
    }
    return kFamiliaNaoEncontrado;
  }
};

}  // namespace EstoqueServidor
}  // namespace

HRESULT GravaCadastroEstoqueES(const std::string& empresa, const CadastroEstoqueES& c) {
  // Checked before the first table is written, so this refusal changes nothing.
  if (c.mestre.size() > 1) return E_INVALIDARG;
  // The list holds functions rather than results so that each table is written only after the one
  // before it succeeded. A failure ends the loop, and the tables already replaced stay replaced.
  for (const auto& semeia : std::initializer_list<std::function<HRESULT()>>{
           [&] { return EstoqueServidor::SemeiaTabela(empresa, EstoqueServidor::kLocais, c.locais); },
           [&] { return EstoqueServidor::SemeiaTabela(empresa, EstoqueServidor::kGrupos, c.grupos); },
           [&] { return EstoqueServidor::SemeiaTabela(empresa, EstoqueServidor::kMestre, c.mestre); },
           [&] { return EstoqueServidor::SemeiaTabela(empresa, EstoqueServidor::kGrades, c.grades); },
           [&] { return EstoqueServidor::SemeiaTabela(empresa, EstoqueServidor::kReposicao, c.lotesReposicao); }}) {
    if (const HRESULT hr = semeia(); FAILED(hr)) return hr;
  }
  return S_OK;
}

// The base is built first, then the references in the order the class declares them, so the
// classes are added as Mestre, Armazenagem, Movimento.
ServidorEstoque::ServidorEstoque()
    : ModuloFamilia("QVServidorES", "ES"),
      Mestre(AdicionaClasse<EstoqueServidor::QVES_Mestre>("QVES_Mestre", CLSID_QVES_Mestre, IID_IQVES_Mestre)),
      Armazenagem(AdicionaClasse<EstoqueServidor::QVES_Armazenagem>("QVES_Armazenagem", CLSID_QVES_Armazenagem,
                                                                    IID_IQVES_Armazenagem)),
      Movimento(AdicionaClasse<QVES_Movimento>("QVES_Movimento", CLSID_QVES_Movimento, IID_IQVES_Movimento)) {}
