/*
 * Keeps one company's participants and tax-rate tables as fixed-size records in two table files,
 * and answers the accounting interface's reads from them. The two Grava functions at the end seed
 * those files, and the reads of QVCT_Contabilidade find the same records by number or code in the
 * session's directory. Participant reads go back to the table on each call, so the one thing that
 * class itself remembers between calls is the number of the current participant. LeParticipante
 * sets that number, and the sub-record reads use it when they are given 0. The module constructor
 * registers this class and the integration class.
 */
#include "platform/family/contabil/ServidorContabil.h"

#include <cstring>
#include <vector>

#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/comum/TabelaFamilia.h"
#include "platform/family/contabil/IntegracaoContabil.h"

namespace {

const char kModulo[] = "CT";
const char kArquivoParticipantes[] = "PARTICIP.DAT";
const char kArquivoAliquotas[] = "ALIQUOTA.DAT";

// Bits of ParticipanteGravadoCT::usPresentes: the sub-records that the participant has.
constexpr uint16_t kTemEmpresa = 0x01;
constexpr uint16_t kTemPessoa = 0x02;
constexpr uint16_t kTemPessoaComplemento = 0x04;
constexpr uint16_t kTemEndereco = 0x08;
constexpr uint16_t kTemEnderecoComplemento = 0x10;
constexpr uint16_t kTemComplemento = 0x20;
constexpr uint16_t kTemAdicional = 0x40;

#pragma pack(push, 1)
// A participant as the table keeps it: all its sub-records in place, the absent ones zero.
struct ParticipanteGravadoCT {
  // These fields are the record's layout in the table, byte for byte, so reordering or resizing
  // one makes records already written unreadable. With packing of 1 the size is the plain sum: 4 +
  // 2 + 798 + 216 + 540 + 422 + 426 + 128 + 30 + 36 = 2602.
  int32_t lNumero;
  // This mask is what tells an absent sub-record from one that was seeded with zeros. A company
  // with an address holds 0x01 | 0x08 = 0x09.
  uint16_t usPresentes;  // kTem...
  _REG_CT_PARTICIPANTEPS regParticipante;
  _REG_CT_DADOS_EMPRESAPS regEmpresa;
  _REG_CT_DADOS_PESSOAPS regPessoa;
  _REG_CT_DADOS_PESSOA_COMPLEMENTOPS regPessoaComplemento;
  _REG_CT_ENDERECOPS regEndereco;
  _REG_CT_ENDERECO_COMPLEMENTOPS regEnderecoComplemento;
  _REG_CT_PARTICIPANTE_COMPLEMENTOPS regComplemento;
  _REG_CT_PARTICIPANTE_ADICIONALPS regAdicional;
};
static_assert(sizeof(ParticipanteGravadoCT) == 2602);

// A tax-rate table under its code.
struct AliquotasGravadasCT {
  uint16_t usCodigo;
  _REG_CT_ALIQUOTASPS regAliquotas;
};
static_assert(sizeof(AliquotasGravadasCT) == 22);
#pragma pack(pop)

// A participant's number as its table record holds it (the record may not be aligned).
int32_t NumeroGravado(const TabelaFamilia::Registro& registro) {
  int32_t numero;
  std::memcpy(&numero, registro.data() + offsetof(ParticipanteGravadoCT, lNumero), sizeof numero);
  return numero;
}

// Puts a seeded sub-record in its place of the table record and marks it present.
template <class Registro>
void Guarda(const std::optional<Registro>& origem, uint16_t bit, Registro ParticipanteGravadoCT::*campo,
            ParticipanteGravadoCT& gravado) {
  // An absent sub-record keeps its zero bytes and its clear bit, which relies on the caller having
  // zeroed the whole record first.
  if (!origem) return;
  gravado.*campo = *origem;
  gravado.usPresentes = static_cast<uint16_t>(gravado.usPresentes | bit);
}

// The session that the base holds must be open before the reads, as each of them passes through
// Entrada first and returns its failure unchanged.
class QVCT_Contabilidade : public ObjetoEmpresaUsuarioSessao<IQVCT_Contabilidade> {
 public:
  using ObjetoEmpresaUsuarioSessao::ObjetoEmpresaUsuarioSessao;

  // A new session starts without a current participant.
  HRESULT Inicializa(BSTR bsEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) override {
    // Cleared before the base runs, so a session that fails to open has no current participant
    // either.
    atual_ = 0;
    return ObjetoEmpresaUsuarioSessao::Inicializa(bsEmpresa, usUsuario, lNumeroSessao);
  }

  // A number that the table does not hold leaves no current participant, so that the sub-record
  // reads that follow cannot answer with an earlier participant's records.
  HRESULT LeParticipante(int32_t lParticipante, _REG_CT_PARTICIPANTEPS* pRegParticipante) override {
    if (const HRESULT hr = Entrada("LeParticipante"); FAILED(hr)) return hr;
    // A null pointer is refused before the current participant is cleared, so such a call leaves
    // the earlier one in force.
    if (!pRegParticipante) return E_POINTER;
    atual_ = 0;
    // 0 means "the current one" in the sub-record reads, so it can never name a participant here.
    if (lParticipante == 0) return kCTNaoEncontrado;
    ParticipanteGravadoCT gravado{};
    if (const HRESULT hr = Busca(lParticipante, gravado); FAILED(hr)) return hr;
    *pRegParticipante = gravado.regParticipante;
    // Set only after the record was found and copied; a failed table read therefore also leaves no
    // current participant, and the caller's record untouched.
    atual_ = lParticipante;
    return S_OK;
  }

  // The sub-record reads differ only in the presence bit and the field they pass on. The two must
  // belong together: the compiler checks that the field matches the destination's type, but not
  // that the bit is the field's own.
  HRESULT LeDadosEmpresa(int32_t lParticipante, _REG_CT_DADOS_EMPRESAPS* pRegEmpresa) override {
    return LeSubRegistro("LeDadosEmpresa", lParticipante, kTemEmpresa, &ParticipanteGravadoCT::regEmpresa,
                         pRegEmpresa);
  }
  HRESULT LeDadosPessoa(int32_t lParticipante, _REG_CT_DADOS_PESSOAPS* pRegPessoa) override {
    return LeSubRegistro("LeDadosPessoa", lParticipante, kTemPessoa, &ParticipanteGravadoCT::regPessoa, pRegPessoa);
  }
  HRESULT LeDadosPessoaComplemento(int32_t lParticipante,
                                   _REG_CT_DADOS_PESSOA_COMPLEMENTOPS* pRegComplemento) override {
    return LeSubRegistro("LeDadosPessoaComplemento", lParticipante, kTemPessoaComplemento,
                         &ParticipanteGravadoCT::regPessoaComplemento, pRegComplemento);
  }
  HRESULT LeEndereco(int32_t lParticipante, _REG_CT_ENDERECOPS* pRegEndereco) override {
    return LeSubRegistro("LeEndereco", lParticipante, kTemEndereco, &ParticipanteGravadoCT::regEndereco,
                         pRegEndereco);
  }
  HRESULT LeEnderecoComplemento(int32_t lParticipante, _REG_CT_ENDERECO_COMPLEMENTOPS* pRegComplemento) override {
    return LeSubRegistro("LeEnderecoComplemento", lParticipante, kTemEnderecoComplemento,
                         &ParticipanteGravadoCT::regEnderecoComplemento, pRegComplemento);
  }
  HRESULT LeParticipanteComplemento(int32_t lParticipante,
                                    _REG_CT_PARTICIPANTE_COMPLEMENTOPS* pRegComplemento) override {
    return LeSubRegistro("LeParticipanteComplemento", lParticipante, kTemComplemento,
                         &ParticipanteGravadoCT::regComplemento, pRegComplemento);
  }
  HRESULT LeParticipanteAdicional(int32_t lParticipante, _REG_CT_PARTICIPANTE_ADICIONALPS* pRegAdicional) override {
    return LeSubRegistro("LeParticipanteAdicional", lParticipante, kTemAdicional, &ParticipanteGravadoCT::regAdicional,
                         pRegAdicional);
  }

  HRESULT LeAliquotas(uint16_t usCodigo, _REG_CT_ALIQUOTASPS* pRegAliquotas) override {
    if (const HRESULT hr = Entrada("LeAliquotas"); FAILED(hr)) return hr;
    if (!pRegAliquotas) return E_POINTER;
    std::vector<AliquotasGravadasCT> tabelas;
    if (const HRESULT hr = LeTabelaFamilia(Sessao().diretorio, kArquivoAliquotas, tabelas); FAILED(hr)) return hr;
    // The first record of the code wins, and an unknown code leaves the caller's record as it was.
    for (const AliquotasGravadasCT& tabela : tabelas) {
      if (tabela.usCodigo == usCodigo) {
        *pRegAliquotas = tabela.regAliquotas;
        return S_OK;
      }
    }
    return kCTNaoEncontrado;
  }

 private:
  // The participant of a number, read afresh.
  HRESULT Busca(int32_t numero, ParticipanteGravadoCT& gravado) const {
    TabelaFamilia::Registros registros;
    if (const HRESULT hr = TabelaDeFamilia<ParticipanteGravadoCT>(Sessao().diretorio, kArquivoParticipantes).Le(registros);
        FAILED(hr))
      return hr;
    // Only the number is taken from each record until one matches; the whole 2602 bytes are copied
    // just for that one.
    for (const TabelaFamilia::Registro& registro : registros) {
      if (NumeroGravado(registro) != numero) continue;
      std::memcpy(static_cast<void*>(&gravado), registro.data(), sizeof gravado);
      return S_OK;
    }
    return kCTNaoEncontrado;
  }

  // A sub-record of the participant `numero` names (0: the current one), when it has one.
  template <class Registro>
  HRESULT LeSubRegistro(const char* metodo, int32_t numero, uint16_t bit, Registro ParticipanteGravadoCT::*campo,
                        Registro* destino) {
    if (const HRESULT hr = Entrada(metodo); FAILED(hr)) return hr;
    if (!destino) return E_POINTER;
    // A number given explicitly reads that participant without making it the current one; only
    // LeParticipante moves atual_.
    if (numero == 0) numero = atual_;
    if (numero == 0) return kCTNaoEncontrado;
    ParticipanteGravadoCT gravado{};
    if (const HRESULT hr = Busca(numero, gravado); FAILED(hr)) return hr;
    // The participant exists but lacks this sub-record. With usPresentes 0x09, LeDadosPessoa tests
    // 0x09 & 0x02 = 0 and answers the same code as for an unknown participant, so the caller
    // cannot tell the two apart.
    if (!(gravado.usPresentes & bit)) return kCTNaoEncontrado;
    *destino = gravado.*campo;
    return S_OK;
  }

  int32_t atual_ = 0;  // the current participant; 0: none
};

}  // namespace

ServidorContabil::ServidorContabil()
    : ModuloFamilia("QVServidorCT", kModulo),
      Contabilidade(AdicionaClasse<QVCT_Contabilidade>("QVCT_Contabilidade", CLSID_QVCT_Contabilidade,
                                                       IID_IQVCT_Contabilidade)),
      IntegracaoContabil(AdicionaClasse<QVCT_IntegracaoContabil>(
          "QVCT_IntegracaoContabil", CLSID_QVCT_IntegracaoContabil, IID_IQVCT_IntegracaoContabil)) {}

HRESULT GravaParticipanteCT(const std::string& empresa, const ParticipanteCT& participante) {
  // Number 0 is refused because no read could ever reach it.
  if (participante.numero == 0) return E_INVALIDARG;
  const std::string diretorio = DiretorioModuloEmpresa(empresa, kModulo);
  if (diretorio.empty()) return kFamiliaSemDiretorio;

  // Zeroed so that the sub-records not seeded are stored as zeros.
  ParticipanteGravadoCT gravado{};
  gravado.lNumero = participante.numero;
  gravado.regParticipante = participante.participante;
  Guarda(participante.empresa, kTemEmpresa, &ParticipanteGravadoCT::regEmpresa, gravado);
  Guarda(participante.pessoa, kTemPessoa, &ParticipanteGravadoCT::regPessoa, gravado);
  Guarda(participante.pessoaComplemento, kTemPessoaComplemento, &ParticipanteGravadoCT::regPessoaComplemento,
         gravado);
  Guarda(participante.endereco, kTemEndereco, &ParticipanteGravadoCT::regEndereco, gravado);
  Guarda(participante.enderecoComplemento, kTemEnderecoComplemento, &ParticipanteGravadoCT::regEnderecoComplemento,
         gravado);
  Guarda(participante.complemento, kTemComplemento, &ParticipanteGravadoCT::regComplemento, gravado);
  Guarda(participante.adicional, kTemAdicional, &ParticipanteGravadoCT::regAdicional, gravado);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&gravado);
  const TabelaFamilia::Registro novo(bytes, bytes + sizeof gravado);

  return TabelaDeFamilia<ParticipanteGravadoCT>(diretorio, kArquivoParticipantes)
      .Altera([&novo, &participante](TabelaFamilia::Registros& registros) {
        for (TabelaFamilia::Registro& registro : registros) {
          if (NumeroGravado(registro) != participante.numero) continue;
          // The whole record is replaced, not merged: a sub-record kept from an earlier seeding
          // disappears unless the new one brings it again.
          registro = novo;
          return S_OK;
        }
        registros.push_back(novo);
        return S_OK;
      });
}

HRESULT GravaAliquotasCT(const std::string& empresa, uint16_t codigo, const _REG_CT_ALIQUOTASPS& aliquotas) {
  const std::string diretorio = DiretorioModuloEmpresa(empresa, kModulo);
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  // Unlike a participant's number, code 0 is accepted here and LeAliquotas can find it.
  AliquotasGravadasCT gravadas{codigo, aliquotas};
  const auto* bytes = reinterpret_cast<const uint8_t*>(&gravadas);
  const TabelaFamilia::Registro nova(bytes, bytes + sizeof gravadas);
  return TabelaDeFamilia<AliquotasGravadasCT>(diretorio, kArquivoAliquotas)
      .Altera([&nova, codigo](TabelaFamilia::Registros& registros) {
        // Replaces the table of the same code in place or appends a new one, so seeding a code
        // twice leaves a single record with the later rates.
        for (TabelaFamilia::Registro& registro : registros) {
          uint16_t gravado;
          // Copied out bytewise because the record is a plain run of bytes with no promised
          // alignment for a uint16_t.
          std::memcpy(&gravado, registro.data() + offsetof(AliquotasGravadasCT, usCodigo), sizeof gravado);
          if (gravado != codigo) continue;
          registro = nova;
          return S_OK;
        }
        registros.push_back(nova);
        return S_OK;
      });
}
