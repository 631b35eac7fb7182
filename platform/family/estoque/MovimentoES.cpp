#include "platform/family/estoque/MovimentoES.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <unordered_map>

#include "platform/com/uint128.h"
#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/comum/RelogioInstalacao.h"
#include "platform/family/estoque/ArmazemEstoque.h"
#include "platform/win32/file.h"

namespace {

const char kLotes[] = "LOTES.DAT";
const char kVolumes[] = "VOLUMES.DAT";
const char kSaldos[] = "SALDOS.DAT";
const char kReservas[] = "RESERVAS.DAT";
const char kReposicao[] = "REPOSIC.DAT";
const char kMedias[] = "MEDIAS.DAT";

constexpr int32_t kTipoReservaOP = 2;
constexpr uint32_t kMaiorNumero = (1u << 20) - 1;  // what a key's 20 bits hold
constexpr uint16_t kPrimeiroDia = 28856;  // 01/01/1927
constexpr uint16_t kUltimoDia = 65380;    // 31/12/2026
const char kMarcaSaldos[8] = {'E', 'S', 'S', 'A', 'L', 'D', 'O', '1'};
const char kMarcaReservas[8] = {'E', 'S', 'R', 'E', 'S', 'E', 'R', '1'};

// The header record of SALDOS.DAT and of RESERVAS.DAT: the file's mark, and an identity drawn
// when the file is created, by which a process knows that the file it indexed is still the one it
// finds.
struct CabecalhoIndexado {
  char marca[8];
  uint64_t identidade;
  uint8_t reservado[48];
};
static_assert(sizeof(CabecalhoIndexado) == sizeof(SaldoGravadoES));
static_assert(sizeof(CabecalhoIndexado) == sizeof(ReservaGravadaES));

// Day numbers count from 31/12/1847 = 1; a month number is (year - 1848) x 12 + month.
int64_t DiasCivis(int64_t ano, int64_t mes, int64_t dia) {
  ano -= mes <= 2;
  const int64_t era = (ano >= 0 ? ano : ano - 399) / 400;
  const int64_t anoDaEra = ano - era * 400;
  const int64_t diaDoAno = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
  return era * 146097 + anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
}

uint16_t NumeroDoDia(int ano, int mes, int dia) {
  return static_cast<uint16_t>(DiasCivis(ano, mes, dia) - DiasCivis(1847, 12, 31) + 1);
}

uint16_t MesDoDia(uint16_t numero) {
  const int64_t dias = numero - 1 + DiasCivis(1847, 12, 31) + 719468 - DiasCivis(1970, 1, 1);
  const int64_t era = dias / 146097;
  const int64_t diaDaEra = dias - era * 146097;
  const int64_t anoDaEra = (diaDaEra - diaDaEra / 1460 + diaDaEra / 36524 - diaDaEra / 146096) / 365;
  const int64_t diaDoAno = diaDaEra - (365 * anoDaEra + anoDaEra / 4 - anoDaEra / 100);
  const int64_t mp = (5 * diaDoAno + 2) / 153;
  const int64_t mes = mp < 10 ? mp + 3 : mp - 9;
  const int64_t ano = anoDaEra + era * 400 + (mes <= 2);
  return static_cast<uint16_t>((ano - 1848) * 12 + mes);
}

// Today and now on the installation's clock; a date outside the stored files' window is an error
// of the clock.
HRESULT Agora(uint16_t& dia, uint16_t& minutos) {
  SYSTEMTIME agora;
  if (const HRESULT hr = HoraLocalInstalacao(agora); FAILED(hr)) return hr;
  dia = NumeroDoDia(agora.wYear, agora.wMonth, agora.wDay);
  minutos = static_cast<uint16_t>(agora.wHour * 60 + agora.wMinute);
  return S_OK;
}

std::string Mes(const char* prefixo, uint16_t mes, const char* extensao) {
  char nome[16];
  std::snprintf(nome, sizeof nome, "%s%04u.%s", prefixo, static_cast<unsigned>(mes), extensao);
  return nome;
}

std::string Chave(const _REG_ES_CHAVE_SALDOPS& chave) {
  return std::string(reinterpret_cast<const char*>(&chave), sizeof chave);
}

std::string PosicaoFilial(const _REG_ES_CHAVE_SALDOPS& chave) {
  return std::string(reinterpret_cast<const char*>(&chave), offsetof(_REG_ES_CHAVE_SALDOPS, iPonteiroLocalArmazenagem));
}

// The balances that share an average: product position, branch, storage place and stock type.
std::string PosicaoMedia(const _REG_ES_CHAVE_SALDOPS& chave) {
  return std::string(reinterpret_cast<const char*>(&chave), offsetof(_REG_ES_CHAVE_SALDOPS, cReservado15));
}

// The balance key of a movement or a reservation, which name where stock lies by the same fields.
template <class Registro>
_REG_ES_CHAVE_SALDOPS ChaveDe(const Registro& r, uint16_t usFilial, uint8_t cTipoEstoque) {
  _REG_ES_CHAVE_SALDOPS chave;
  std::memset(&chave, 0, sizeof chave);
  chave.regPosicaoProduto = r.regPosicaoProduto;
  chave.iPonteiroFilial = usFilial;
  chave.iPonteiroLocalArmazenagem = r.iPonteiroLocalArmazenagem;
  chave.cTipoEstoque = cTipoEstoque;
  chave.lPonteiroLote = r.lPonteiroLote;
  chave.lPonteiroForLote = r.lPonteiroForLote;
  chave.lPonteiroForEPTETPE = r.lPonteiroForEPTETPE;
  chave.lPonteiroCliEPTETPE = r.lPonteiroCliEPTETPE;
  chave.lPonteiroVolume = r.lPonteiroVolume;
  return chave;
}

_REG_ES_CHAVE_SALDOPS ChaveDoMovimento(const _REG_ES_MOVIMENTOPS& m) {
  return ChaveDe(m, m.iPonteiroFilial, m.cTipoEstoqueArmazenagem);
}

// A key as stored: the inventory module's bytes and the padding cleared.
_REG_ES_CHAVE_SALDOPS Normaliza(_REG_ES_CHAVE_SALDOPS chave) {
  chave.cReservado15 = 0;
  std::memset(chave.cReservado36, 0, sizeof chave.cReservado36);
  return chave;
}

// A request's non-zero fields beyond position and branch against a balance's.
bool Atende(const _REG_ES_CHAVE_SALDOPS& pedido, uint16_t local, int32_t lote, int32_t forLote, int32_t forEPT,
            int32_t cliEPT, int32_t volume) {
  return (pedido.iPonteiroLocalArmazenagem == 0 || pedido.iPonteiroLocalArmazenagem == local) &&
         (pedido.lPonteiroLote == 0 || pedido.lPonteiroLote == lote) &&
         (pedido.lPonteiroForLote == 0 || pedido.lPonteiroForLote == forLote) &&
         (pedido.lPonteiroForEPTETPE == 0 || pedido.lPonteiroForEPTETPE == forEPT) &&
         (pedido.lPonteiroCliEPTETPE == 0 || pedido.lPonteiroCliEPTETPE == cliEPT) &&
         (pedido.lPonteiroVolume == 0 || pedido.lPonteiroVolume == volume);
}

// Each process's index of the balances of a directory: where each key's record lies, by key, by
// position and branch, and by branch. Records never move and a key's record is never reused, so
// the index only grows with the file; it holds no quantity, which every call reads fresh.
struct IndiceSaldos {
  uint64_t identidade = 0;
  uint32_t registros = 0;  // records 1 .. registros are indexed
  std::unordered_map<std::string, uint32_t> porChave;
  std::unordered_map<std::string, std::vector<uint32_t>> porPosicao;
  std::unordered_map<uint16_t, std::vector<uint32_t>> porFilial;
  std::unordered_map<std::string, std::vector<uint32_t>> porMedia;  // by PosicaoMedia

  void Acrescenta(uint32_t registro, const SaldoGravadoES& saldo) {
    porChave.emplace(Chave(saldo.regChave), registro);
    porPosicao[PosicaoFilial(saldo.regChave)].push_back(registro);
    porMedia[PosicaoMedia(saldo.regChave)].push_back(registro);
    porFilial[saldo.regChave.iPonteiroFilial].push_back(registro);
  }
};

// RESERVAS.DAT is a log that only grows: a record with a positive type reserves, one with the type
// negated releases every reservation that the same order key, type and branch made before it. So
// a change of an order's reservations appends a few records, whatever the file holds, and each
// process keeps, from the log, what is reserved where: per position and branch, the quantity per
// reservation key (place, batch, supplier and client pointers, volume), and per order what its live
// reservations hold.
struct IndiceReservas {
  uint64_t identidade = 0;
  uint32_t registros = 0;
  std::unordered_map<std::string, std::unordered_map<std::string, int64_t>> porPosicao;
  struct Viva {
    std::string posicao, chave;
    int64_t quantidade;
  };
  std::unordered_map<std::string, std::vector<Viva>> porOrdem;

  static std::string Ordem(uint32_t ulChave, int32_t lTipo, uint16_t usFilial) {
    const int32_t campos[] = {static_cast<int32_t>(ulChave), lTipo, usFilial};
    return std::string(reinterpret_cast<const char*>(campos), sizeof campos);
  }
  void Acrescenta(uint32_t, const ReservaGravadaES& gravada) {
    if (gravada.lTipo < 0) {
      auto ordem = porOrdem.find(Ordem(gravada.ulChave, -gravada.lTipo, gravada.iPonteiroFilial));
      if (ordem == porOrdem.end()) return;
      for (const Viva& viva : ordem->second) porPosicao[viva.posicao][viva.chave] -= viva.quantidade;
      porOrdem.erase(ordem);
      return;
    }
    const _REG_ES_CHAVE_SALDOPS chave = ChaveDaReserva(gravada);
    Viva viva{PosicaoFilial(chave), Chave(chave), gravada.regReserva.vQuantidade.int64};
    porPosicao[viva.posicao][viva.chave] += viva.quantidade;
    porOrdem[Ordem(gravada.ulChave, gravada.lTipo, gravada.iPonteiroFilial)].push_back(std::move(viva));
  }
  // The balance key that stands for where a reservation holds stock (its stock type left out).
  static _REG_ES_CHAVE_SALDOPS ChaveDaReserva(const ReservaGravadaES& gravada) {
    return ChaveDe(gravada.regReserva, gravada.iPonteiroFilial, 0);
  }
};

std::mutex mutexIndices;

// A file of one header record and then records of Indice's kind, with its index in each process.
template <class Indice, class Registro>
struct ArquivoIndexado {
  const char* nome;
  const char (&marca)[8];
  std::map<std::string, Indice> indices;  // by directory
};
ArquivoIndexado<IndiceSaldos, SaldoGravadoES> arquivoSaldos{kSaldos, kMarcaSaldos, {}};
ArquivoIndexado<IndiceReservas, ReservaGravadaES> arquivoReservas{kReservas, kMarcaReservas, {}};

// Under a hold of the store: brings the directory's index up to the file and runs `usa` with it.
template <class Indice, class Registro, class Uso>
HRESULT ComIndice(ArquivoIndexado<Indice, Registro>& arquivo, ArmazemEstoque::Leitura& leitura,
                  const std::string& diretorio, Uso&& usa) {
  std::lock_guard<std::mutex> lock(mutexIndices);
  Indice& indice = arquivo.indices[diretorio];
  uint64_t tamanho = 0;
  if (const HRESULT hr = leitura.Tamanho(arquivo.nome, tamanho); FAILED(hr)) return hr;
  if (tamanho % sizeof(Registro) != 0) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  uint64_t identidade = 0;
  if (tamanho > 0) {
    CabecalhoIndexado cabecalho;
    if (const HRESULT hr = leitura.LeTrecho(arquivo.nome, 0, sizeof cabecalho, &cabecalho); FAILED(hr)) return hr;
    if (std::memcmp(cabecalho.marca, arquivo.marca, sizeof arquivo.marca) != 0)
      return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    identidade = cabecalho.identidade;
  }
  const uint32_t registros = tamanho == 0 ? 0 : static_cast<uint32_t>(tamanho / sizeof(Registro) - 1);
  if (identidade != indice.identidade || registros < indice.registros) {
    indice = Indice();
    indice.identidade = identidade;
  }
  if (registros > indice.registros) {
    std::vector<Registro> novos(registros - indice.registros);
    if (const HRESULT hr = leitura.LeTrecho(arquivo.nome, (uint64_t{indice.registros} + 1) * sizeof(Registro),
                                            static_cast<uint32_t>(novos.size() * sizeof(Registro)), novos.data());
        FAILED(hr))
      return hr;
    try {
      for (const Registro& registro : novos) {
        indice.Acrescenta(indice.registros + 1, registro);
        ++indice.registros;
      }
    } catch (...) {
      // A record half indexed would be counted and never found (its key appended again) or found
      // twice: the next use indexes the file anew.
      indice = Indice();
      throw;
    }
  }
  return usa(static_cast<const Indice&>(indice));
}

// Within a change, on an empty file: its header record with a fresh identity.
void EscreveCabecalho(ArmazemEstoque::Alteracao& alteracao, const char* nome, const char (&marca)[8]) {
  CabecalhoIndexado cabecalho{};
  std::memcpy(cabecalho.marca, marca, sizeof marca);
  std::random_device acaso;
  cabecalho.identidade = (uint64_t{acaso()} << 32 | acaso()) | 1;
  alteracao.Escreve(nome, 0, &cabecalho, sizeof cabecalho);
}

uint64_t PosicaoSaldo(uint32_t registro) { return uint64_t{registro} * sizeof(SaldoGravadoES); }

// Record n of MEDIAS.DAT: the average unit cost of the position of balance record n and its
// alternative unit value (record 0 stands beside the balances' header). Every record of a position
// holds the same pair; a record past the file's end reads as zeros.
struct MediaGravadaES {
  CY v8Media;
  CY v8Alternativo;
};
static_assert(sizeof(MediaGravadaES) == 16);

uint64_t PosicaoMedia(uint32_t registro) { return uint64_t{registro} * sizeof(MediaGravadaES); }

HRESULT LeMedia(ArmazemEstoque::Leitura& leitura, uint32_t registro, MediaGravadaES& media) {
  std::memset(&media, 0, sizeof media);
  const HRESULT hr = leitura.LeTrecho(kMedias, PosicaoMedia(registro), sizeof media, &media);
  return hr == HRESULT_FROM_WIN32(ERROR_HANDLE_EOF) ? S_OK : hr;
}

uint64_t Magnitude(int64_t valor) {
  return valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
}

// The average (x 10^8) of a position that held `saldo` (x 10^4) at `media` once `quantidade` came
// in at unit value `valor` (or went out at it, when negative): the quantity-weighted mean of the
// two, exact in 128 bits and rounded half away from zero. A position left at zero or below keeps
// its average; one that was at zero or below takes the value of what came in, as it held nothing
// to weigh; one from which more value went out than it held is worth 0. media and valor >= 0.
HRESULT NovaMedia(int64_t saldo, int64_t media, int64_t quantidade, int64_t valor, int64_t& nova) {
  nova = media;
  int64_t depois = 0;
  if (__builtin_add_overflow(saldo, quantidade, &depois)) return DISP_E_OVERFLOW;
  if (quantidade == 0 || depois <= 0) return S_OK;
  if (saldo <= 0) {
    nova = valor;
    return S_OK;
  }
  const u128::UInt128 tinha = u128::Multiply(static_cast<uint64_t>(saldo), static_cast<uint64_t>(media));
  const u128::UInt128 movido = u128::Multiply(Magnitude(quantidade), static_cast<uint64_t>(valor));
  if (quantidade < 0 && u128::Less(tinha, movido)) {
    nova = 0;
    return S_OK;
  }
  const u128::UInt128 valorDepois = quantidade > 0 ? u128::Add(tinha, movido) : u128::Subtract(tinha, movido);
  const u128::UInt128 quociente = u128::QuotientHalfAwayFromZero(valorDepois, static_cast<uint64_t>(depois));
  if (quociente.high != 0 || quociente.low > static_cast<uint64_t>(INT64_MAX)) return DISP_E_OVERFLOW;
  nova = static_cast<int64_t>(quociente.low);
  return S_OK;
}

// Within a change: the balances it moves, appending a key's record when the file does not hold it
// yet, and the averages of their positions, each written to every balance record of its position.
class MudancaSaldos {
 public:
  MudancaSaldos(ArmazemEstoque::Alteracao& alteracao, const std::string& diretorio)
      : alteracao_(alteracao), diretorio_(diretorio) {}

  // Moves the balance of `chave` by `quantidade` (negative: out). When `pesa`, the quantity moves
  // at unit value `valor` and weighs in its position's average; else it moves at the average,
  // which `valor` answers. `registro` answers the balance's record.
  HRESULT Move(const _REG_ES_CHAVE_SALDOPS& chave, int64_t quantidade, bool pesa, int64_t& valor,
               uint32_t& registro) {
    SaldoGravadoES saldo;
    Posicao* posicao = nullptr;
    if (const HRESULT hr = Carrega(chave, registro, saldo, posicao); FAILED(hr)) return hr;
    int64_t media = posicao->media.v8Media.int64;
    if (pesa) {
      if (const HRESULT hr = NovaMedia(posicao->quantidade, media, quantidade, valor, media); FAILED(hr)) return hr;
    } else {
      valor = media;
    }
    int64_t saldoDepois = 0;
    int64_t posicaoDepois = 0;
    if (__builtin_add_overflow(saldo.vQuantidade.int64, quantidade, &saldoDepois) ||
        __builtin_add_overflow(posicao->quantidade, quantidade, &posicaoDepois))
      return DISP_E_OVERFLOW;
    saldo.vQuantidade.int64 = saldoDepois;
    posicao->quantidade = posicaoDepois;
    posicao->media.v8Media.int64 = media;
    Escreve(registro, saldo, *posicao);
    return S_OK;
  }

  // Sets the balance of `inicial`'s key to its quantity, and its position's average and
  // alternative value to its unit values; a position given two values in one change is refused.
  HRESULT Define(const SaldoInicialES& inicial) {
    if (inicial.v8ValorUnitario.int64 < 0 || inicial.v8ValorUnitarioAlternativo.int64 < 0) return E_INVALIDARG;
    SaldoGravadoES saldo;
    Posicao* posicao = nullptr;
    uint32_t registro = 0;
    if (const HRESULT hr = Carrega(inicial.regChave, registro, saldo, posicao); FAILED(hr)) return hr;
    const MediaGravadaES media{inicial.v8ValorUnitario, inicial.v8ValorUnitarioAlternativo};
    if (posicao->definida && std::memcmp(&posicao->media, &media, sizeof media) != 0) return E_INVALIDARG;
    posicao->definida = true;
    posicao->media = media;
    posicao->quantidade += inicial.vQuantidade.int64 - saldo.vQuantidade.int64;
    saldo.vQuantidade.int64 = inicial.vQuantidade.int64;
    Escreve(registro, saldo, *posicao);
    return S_OK;
  }

 private:
  struct Posicao {
    int64_t quantidade = 0;  // the sum of its balances
    MediaGravadaES media{};
    std::vector<uint32_t> registros;
    bool definida = false;  // by an opening balance of this change
  };

  // The balance of `chave` and its position as this change left them, read on first use.
  HRESULT Carrega(const _REG_ES_CHAVE_SALDOPS& chaveDada, uint32_t& registro, SaldoGravadoES& saldo,
                  Posicao*& posicao) {
    const _REG_ES_CHAVE_SALDOPS chave = Normaliza(chaveDada);
    if (!lido_) {
      if (const HRESULT hr = ComIndice(arquivoSaldos, alteracao_, diretorio_, [&](const IndiceSaldos& indice) {
            registros_ = indice.registros;
            identidade_ = indice.identidade;
            indice_ = &indice;  // stays valid: the process's indexes change only under the hold
            return S_OK;
          });
          FAILED(hr))
        return hr;
      lido_ = true;
    }
    bool novo = false;
    if (const auto mudado = novos_.find(Chave(chave)); mudado != novos_.end()) {
      registro = mudado->second.first;
      saldo = mudado->second.second;
    } else if (const auto achado = indice_->porChave.find(Chave(chave)); achado != indice_->porChave.end()) {
      registro = achado->second;
      if (const HRESULT hr = alteracao_.LeTrecho(kSaldos, PosicaoSaldo(registro), sizeof saldo, &saldo); FAILED(hr))
        return hr;
    } else {
      if (registros_ == 0 && identidade_ == 0 && acrescentados_ == 0)
        EscreveCabecalho(alteracao_, kSaldos, kMarcaSaldos);
      registro = registros_ + ++acrescentados_;
      std::memset(&saldo, 0, sizeof saldo);
      saldo.regChave = chave;
      novo = true;
    }
    const std::string chavePosicao = PosicaoMedia(chave);
    auto [achada, primeira] = posicoes_.try_emplace(chavePosicao);
    posicao = &achada->second;
    if (primeira) {
      if (const HRESULT hr = LePosicao(chavePosicao, registro, saldo, *posicao); FAILED(hr)) {
        posicoes_.erase(achada);
        return hr;
      }
    }
    if (novo) posicao->registros.push_back(registro);
    return S_OK;
  }

  // The position's balances in the file, summed (the one already read as `saldo` at `registro`),
  // and its average, from its first record.
  HRESULT LePosicao(const std::string& chavePosicao, uint32_t registro, const SaldoGravadoES& saldo,
                    Posicao& posicao) {
    if (const auto achada = indice_->porMedia.find(chavePosicao); achada != indice_->porMedia.end())
      posicao.registros = achada->second;
    for (const uint32_t outro : posicao.registros) {
      SaldoGravadoES lido = saldo;
      if (outro != registro) {
        if (const HRESULT hr = alteracao_.LeTrecho(kSaldos, PosicaoSaldo(outro), sizeof lido, &lido); FAILED(hr))
          return hr;
      }
      posicao.quantidade += lido.vQuantidade.int64;
    }
    if (posicao.registros.empty()) return S_OK;
    return LeMedia(alteracao_, posicao.registros.front(), posicao.media);
  }

  void Escreve(uint32_t registro, const SaldoGravadoES& saldo, const Posicao& posicao) {
    novos_[Chave(saldo.regChave)] = {registro, saldo};
    alteracao_.Escreve(kSaldos, PosicaoSaldo(registro), &saldo, sizeof saldo);
    for (const uint32_t cada : posicao.registros)
      alteracao_.Escreve(kMedias, PosicaoMedia(cada), &posicao.media, sizeof posicao.media);
  }

  ArmazemEstoque::Alteracao& alteracao_;
  const std::string& diretorio_;
  bool lido_ = false;
  uint32_t registros_ = 0;
  uint32_t acrescentados_ = 0;  // records this change appends
  uint64_t identidade_ = 0;
  const IndiceSaldos* indice_ = nullptr;
  std::map<std::string, std::pair<uint32_t, SaldoGravadoES>> novos_;  // this change's, by key
  std::map<std::string, Posicao> posicoes_;                             // this change's, by PosicaoMedia
};

// The record at `ponteiro` (from 1) of a file of fixed records.
template <class Registro>
HRESULT LeNaPosicao(ArmazemEstoque::Leitura& leitura, const std::string& arquivo, int64_t ponteiro, Registro& registro) {
  if (ponteiro < 1) return kFamiliaNaoEncontrado;
  const HRESULT hr = leitura.LeTrecho(arquivo, uint64_t(ponteiro - 1) * sizeof(Registro), sizeof(Registro), &registro);
  return hr == HRESULT_FROM_WIN32(ERROR_HANDLE_EOF) ? kFamiliaNaoEncontrado : hr;
}

template <class Registro>
HRESULT LeTodos(ArmazemEstoque::Leitura& leitura, const std::string& arquivo, std::vector<Registro>& registros) {
  std::vector<uint8_t> bytes;
  if (const HRESULT hr = leitura.LeTudo(arquivo, bytes); FAILED(hr)) return hr;
  if (bytes.size() % sizeof(Registro) != 0) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  registros.resize(bytes.size() / sizeof(Registro));
  if (!bytes.empty()) std::memcpy(static_cast<void*>(registros.data()), bytes.data(), bytes.size());
  return S_OK;
}

// Finds the record that `igual` accepts in a file of fixed records, or appends `novo`: its pointer.
template <class Registro, class Igual>
HRESULT AchaOuAcrescenta(ArmazemEstoque::Alteracao& alteracao, const char* arquivo, const Registro& novo, Igual&& igual,
                         int32_t& ponteiro) {
  std::vector<Registro> registros;
  if (const HRESULT hr = LeTodos(alteracao, arquivo, registros); FAILED(hr)) return hr;
  for (size_t i = 0; i < registros.size(); ++i) {
    if (igual(registros[i])) {
      ponteiro = static_cast<int32_t>(i + 1);
      return S_OK;
    }
  }
  alteracao.Escreve(arquivo, registros.size() * sizeof(Registro), &novo, sizeof novo);
  ponteiro = static_cast<int32_t>(registros.size() + 1);
  return S_OK;
}

bool TemLote(const _REG_ES_LOTEPS& lote) {
  return lote.cNumeroLote[0] != 0 || lote.iDataFabricacao != 0 || lote.iDataValidade != 0 || lote.iNumeroDias != 0;
}

// What a movement carries besides its record, in MVmmmm.ANX: its text (length and bytes), each
// accounting entry followed by its management entries, the composition, the references.
template <class T>
void Acrescenta(std::vector<uint8_t>& anexo, const T* itens, size_t quantidade) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(itens);
  anexo.insert(anexo.end(), bytes, bytes + quantidade * sizeof(T));
}

HRESULT MontaAnexo(const _REG_ES_MOVIMENTOPS& m, const std::string& texto, std::vector<uint8_t>& anexo) {
  if ((m.iQuantidadeContabil && !m.pregContabil) || (m.iQtdItensComposicao && !m.pregComposicao) ||
      (m.iQtdMovsReferencia && !m.pregMovReferencia))
    return E_POINTER;
  const auto tamanhoTexto = static_cast<uint32_t>(texto.size());
  Acrescenta(anexo, &tamanhoTexto, 1);
  anexo.insert(anexo.end(), texto.begin(), texto.end());
  for (uint16_t i = 0; i < m.iQuantidadeContabil; ++i) {
    _REG_ES_CONTABILIZACAOPS lancamento = m.pregContabil[i];
    if (lancamento.iQuantidadeGerencial && !lancamento.pregGerencial) return E_POINTER;
    const _REG_ES_GERENCIALPS* gerenciais = lancamento.pregGerencial;
    lancamento.pregGerencial = nullptr;
    Acrescenta(anexo, &lancamento, 1);
    Acrescenta(anexo, gerenciais, lancamento.iQuantidadeGerencial);
  }
  Acrescenta(anexo, m.pregComposicao, m.iQtdItensComposicao);
  Acrescenta(anexo, m.pregMovReferencia, m.iQtdMovsReferencia);
  return S_OK;
}

// A block of the task allocator holding `quantidade` records of the attachment from `posicao`.
template <class T>
bool CopiaDoAnexo(const std::vector<uint8_t>& anexo, size_t& posicao, size_t quantidade, T*& bloco) {
  bloco = nullptr;
  if (quantidade == 0) return true;
  if (anexo.size() - posicao < quantidade * sizeof(T)) return false;
  bloco = static_cast<T*>(CoTaskMemAlloc(quantidade * sizeof(T)));
  if (!bloco) return false;
  std::memcpy(static_cast<void*>(bloco), anexo.data() + posicao, quantidade * sizeof(T));
  posicao += quantidade * sizeof(T);
  return true;
}

void LiberaArrays(_REG_ES_MOVIMENTOPS& m) {
  if (m.pregContabil)
    for (uint16_t i = 0; i < m.iQuantidadeContabil; ++i) CoTaskMemFree(m.pregContabil[i].pregGerencial);
  CoTaskMemFree(m.pregContabil);
  CoTaskMemFree(m.pregComposicao);
  CoTaskMemFree(m.pregMovReferencia);
  m.pregContabil = nullptr;
  m.pregComposicao = nullptr;
  m.pregMovReferencia = nullptr;
}

// The record with its arrays, each in its own block, from its stored form; false when a block
// cannot be had or the attachment is short (then nothing stays allocated).
bool MontaArrays(const std::vector<uint8_t>& anexo, _REG_ES_MOVIMENTOPS& m) {
  m.pregContabil = nullptr;
  m.pregComposicao = nullptr;
  m.pregMovReferencia = nullptr;
  size_t posicao = 0;
  uint32_t tamanhoTexto = 0;
  if (anexo.size() < sizeof tamanhoTexto) return false;
  std::memcpy(&tamanhoTexto, anexo.data(), sizeof tamanhoTexto);
  posicao = sizeof tamanhoTexto + tamanhoTexto;
  if (posicao > anexo.size()) return false;
  bool inteiro = true;
  if (m.iQuantidadeContabil) {
    m.pregContabil = static_cast<_REG_ES_CONTABILIZACAOPS*>(
        CoTaskMemAlloc(m.iQuantidadeContabil * sizeof(_REG_ES_CONTABILIZACAOPS)));
    inteiro = m.pregContabil != nullptr;
    if (inteiro) std::memset(static_cast<void*>(m.pregContabil), 0, m.iQuantidadeContabil * sizeof(_REG_ES_CONTABILIZACAOPS));
    for (uint16_t i = 0; inteiro && i < m.iQuantidadeContabil; ++i) {
      _REG_ES_CONTABILIZACAOPS lancamento;
      if (anexo.size() - posicao < sizeof lancamento) {
        inteiro = false;
        break;
      }
      std::memcpy(&lancamento, anexo.data() + posicao, sizeof lancamento);
      posicao += sizeof lancamento;
      _REG_ES_GERENCIALPS* gerenciais = nullptr;
      inteiro = CopiaDoAnexo(anexo, posicao, lancamento.iQuantidadeGerencial, gerenciais);
      lancamento.pregGerencial = gerenciais;
      m.pregContabil[i] = lancamento;
    }
  }
  inteiro = inteiro && CopiaDoAnexo(anexo, posicao, m.iQtdItensComposicao, m.pregComposicao) &&
            CopiaDoAnexo(anexo, posicao, m.iQtdMovsReferencia, m.pregMovReferencia);
  if (!inteiro) LiberaArrays(m);
  return inteiro;
}

// A balance's key without what tells its batches apart: the summed positions of a branch without
// lot detail.
void SemDetalheLote(_REG_ES_CHAVE_SALDOPS& chave) {
  chave.lPonteiroLote = 0;
  chave.lPonteiroForLote = 0;
  chave.lPonteiroForEPTETPE = 0;
  chave.lPonteiroCliEPTETPE = 0;
  chave.lPonteiroVolume = 0;
}

_REG_ES_SALDOS_PRODUTOSPS SaldoParaLista(const SaldoGravadoES& gravado, const MediaGravadaES& media) {
  _REG_ES_SALDOS_PRODUTOSPS saldo;
  std::memset(&saldo, 0, sizeof saldo);
  std::memcpy(&saldo, &gravado.regChave, sizeof gravado.regChave);
  saldo.vQuantidade.int64 = gravado.vQuantidade.int64;
  // A balance is of one stock type: its quantity stands again under that type's own field.
  CY* const porTipo[] = {&saldo.vQuantidadePropria, &saldo.vQuantidadeEmTerceiros, &saldo.vQuantidadeDeTerceiros};
  if (gravado.regChave.cTipoEstoque < std::size(porTipo))
    porTipo[gravado.regChave.cTipoEstoque]->int64 = gravado.vQuantidade.int64;
  saldo.v8ValorUnitario.int64 = media.v8Media.int64;
  saldo.v8ValorUnitarioAlternativo.int64 = media.v8Alternativo.int64;
  return saldo;
}

// The balances (the header record included, as record 0) and the averages beside them, one per
// balance record: a record that MEDIAS.DAT does not reach yet is of zeros.
HRESULT LeSaldosComMedias(ArmazemEstoque::Leitura& leitura, std::vector<SaldoGravadoES>& saldos,
                          std::vector<MediaGravadaES>& medias) {
  if (const HRESULT hr = LeTodos(leitura, kSaldos, saldos); FAILED(hr)) return hr;
  if (const HRESULT hr = LeTodos(leitura, kMedias, medias); FAILED(hr)) return hr;
  medias.resize(std::max(medias.size(), saldos.size()), MediaGravadaES{});
  return S_OK;
}

}  // namespace

int SinalTipoMovimentoES(uint8_t cTipoMovimento) {
  if (cTipoMovimento < 1 || cTipoMovimento > 18) return 0;
  return cTipoMovimento % 2 == 1 ? 1 : -1;
}

// Appends records to the reservation log in one change; a release of an order that holds nothing
// appends nothing.
HRESULT AcrescentaReservas(const std::string& diretorio, const std::vector<ReservaGravadaES>& registros) {
  return ArmazemEstoque(diretorio).Altera([&](ArmazemEstoque::Alteracao& alteracao) -> HRESULT {
    uint32_t quantidade = 0;
    bool bGrava = false;
    if (const HRESULT hr = ComIndice(arquivoReservas, alteracao, diretorio,
                                     [&](const IndiceReservas& indice) {
                                       quantidade = indice.registros;
                                       const ReservaGravadaES& r = registros.front();
                                       bGrava = r.lTipo >= 0 || indice.porOrdem.count(IndiceReservas::Ordem(
                                                                     r.ulChave, -r.lTipo, r.iPonteiroFilial));
                                       return S_OK;
                                     });
        FAILED(hr))
      return hr;
    if (!bGrava) return S_OK;
    if (quantidade == 0) EscreveCabecalho(alteracao, kReservas, kMarcaReservas);
    alteracao.Escreve(kReservas, (uint64_t{quantidade} + 1) * sizeof(ReservaGravadaES), registros.data(),
                      static_cast<uint32_t>(registros.size() * sizeof(ReservaGravadaES)));
    return S_OK;
  });
}

namespace {

// A read of the company's ES directory (given to `le` with its final backslash) under the store's
// shared hold: the file readers of the tests.
HRESULT LeEstoqueEmpresa(const std::string& empresa,
                         const std::function<HRESULT(ArmazemEstoque::Leitura&, const std::string&)>& le) {
  const std::string diretorio = DiretorioModuloEmpresa(empresa, "ES");
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  return ArmazemEstoque(diretorio).Le([&](ArmazemEstoque::Leitura& leitura) { return le(leitura, diretorio); });
}

}  // namespace

HRESULT LeReservasES(const std::string& empresa, std::vector<ReservaGravadaES>& reservas) {
  reservas.clear();
  return LeEstoqueEmpresa(empresa, [&](ArmazemEstoque::Leitura& leitura, const std::string&) -> HRESULT {
    std::vector<ReservaGravadaES> log;
    if (const HRESULT hr = LeTodos(leitura, kReservas, log); FAILED(hr)) return hr;
    for (size_t i = 1; i < log.size(); ++i) {
      const ReservaGravadaES& r = log[i];
      if (r.lTipo >= 0) {
        reservas.push_back(r);
        continue;
      }
      std::erase_if(reservas, [&](const ReservaGravadaES& viva) {
        return viva.ulChave == r.ulChave && viva.lTipo == -r.lTipo && viva.iPonteiroFilial == r.iPonteiroFilial;
      });
    }
    return S_OK;
  });
}

HRESULT LeSaldosES(const std::string& empresa, std::vector<SaldoGravadoES>& saldos) {
  saldos.clear();
  return LeEstoqueEmpresa(empresa, [&](ArmazemEstoque::Leitura& leitura, const std::string&) -> HRESULT {
    if (const HRESULT hr = LeTodos(leitura, kSaldos, saldos); FAILED(hr)) return hr;
    if (!saldos.empty()) saldos.erase(saldos.begin());
    return S_OK;
  });
}

HRESULT LeMovimentosES(const std::string& empresa, std::vector<MovimentoGravadoES>& movimentos) {
  movimentos.clear();
  return LeEstoqueEmpresa(empresa, [&](ArmazemEstoque::Leitura& leitura, const std::string& diretorio) -> HRESULT {
    // A search gives the names in order, and a month's number has four digits: month by month.
    std::vector<std::string> meses;
    WIN32_FIND_DATAA achado;
    HANDLE busca = FindFirstFileA((diretorio + "MV????.DAT").c_str(), &achado);
    if (busca == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND)
      return HRESULT_FROM_WIN32(GetLastError());
    for (BOOL mais = busca != INVALID_HANDLE_VALUE; mais; mais = FindNextFileA(busca, &achado))
      meses.emplace_back(achado.cFileName);
    if (busca != INVALID_HANDLE_VALUE) FindClose(busca);
    for (const std::string& mes : meses) {
      std::vector<MovimentoGravadoES> doMes;
      if (const HRESULT hr = LeTodos(leitura, mes, doMes); FAILED(hr)) return hr;
      for (const MovimentoGravadoES& movimento : doMes)
        if (!movimento.cRemovido) movimentos.push_back(movimento);
    }
    return S_OK;
  });
}

HRESULT GravaSaldosIniciaisES(const std::string& empresa, const std::vector<SaldoInicialES>& saldos) {
  const std::string diretorio = DiretorioModuloEmpresa(empresa, "ES");
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  return ArmazemEstoque(diretorio).Altera([&](ArmazemEstoque::Alteracao& alteracao) -> HRESULT {
    MudancaSaldos mudanca(alteracao, diretorio);
    for (const SaldoInicialES& saldo : saldos) {
      if (const HRESULT hr = mudanca.Define(saldo); FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

HRESULT QVES_Movimento::GravaMovimento(int32_t lOpcao, _REG_ES_MOVIMENTOPS regMovimento, BSTR bsTexto,
                                       uint32_t* pulNumero) {
  if (const HRESULT hr = Entrada("GravaMovimento"); FAILED(hr)) return hr;
  if (!pulNumero) return E_POINTER;
  const int sinal = SinalTipoMovimentoES(regMovimento.cTipoMovimento);
  if ((lOpcao != 0 && lOpcao != kGravaNoValorDado) || sinal == 0 || regMovimento.regPosicaoProduto.lPonteiroProduto == 0 ||
      regMovimento.iPonteiroFilial == 0 || regMovimento.v8ValorUnitario.int64 < 0)
    return E_INVALIDARG;
  std::vector<uint8_t> anexo;
  if (const HRESULT hr = MontaAnexo(regMovimento, TextoFamilia(bsTexto), anexo); FAILED(hr)) return hr;

  // The server's fields: the date (today when none), the time, the inclusion.
  uint16_t hoje = 0;
  uint16_t agora = 0;
  if (const HRESULT hr = Agora(hoje, agora); FAILED(hr)) return hr;
  _REG_ES_MOVIMENTOPS m = regMovimento;
  if (m.iDataMovimento == 0) m.iDataMovimento = hoje;
  if (m.iDataMovimento < kPrimeiroDia || m.iDataMovimento > kUltimoDia) return E_INVALIDARG;
  if (m.iHoraMovimento == 0) m.iHoraMovimento = agora;
  m.iDataInclusao = hoje;
  m.iHoraInclusao = agora;
  m.iUsuarioInclusao = Sessao().usuario;
  m.pregContabil = nullptr;
  m.pregComposicao = nullptr;
  m.pregMovReferencia = nullptr;
  const uint16_t mes = MesDoDia(m.iDataMovimento);
  const std::string movimentos = Mes("MV", mes, "DAT");
  const std::string anexos = Mes("MV", mes, "ANX");
  const std::string& diretorio = Sessao().diretorio;

  uint32_t numero = 0;
  const HRESULT hr = ArmazemEstoque(diretorio).Altera([&](ArmazemEstoque::Alteracao& alteracao) -> HRESULT {
    uint64_t tamanho = 0;
    if (const HRESULT hr = alteracao.Tamanho(movimentos, tamanho); FAILED(hr)) return hr;
    if (tamanho % sizeof(MovimentoGravadoES) != 0) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    numero = static_cast<uint32_t>(tamanho / sizeof(MovimentoGravadoES) + 1);
    if (numero > kMaiorNumero) return HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL);

    if (TemLote(m.regLotePS)) {
      const _REG_ES_LOTEPS lote = m.regLotePS;
      int32_t ponteiroLote = m.lPonteiroLote;  // m is packed: its fields are not bound to references
      if (const HRESULT hr = AchaOuAcrescenta(
              alteracao, kLotes, lote,
              [&](const _REG_ES_LOTEPS& existente) {
                return lote.cNumeroLote[0] != 0
                           ? strncmp(existente.cNumeroLote, lote.cNumeroLote, sizeof lote.cNumeroLote) == 0
                           : std::memcmp(&existente, &lote, sizeof lote) == 0;
              },
              ponteiroLote);
          FAILED(hr))
        return hr;
      m.lPonteiroLote = ponteiroLote;
    } else if (m.lPonteiroLote != 0) {
      _REG_ES_LOTEPS lote;
      if (const HRESULT hr = LeNaPosicao(alteracao, kLotes, m.lPonteiroLote, lote); FAILED(hr)) return hr;
    }
    if (m.regVolumePS.cVolume[0] != 0) {
      const _REG_ES_VOLUMEPS volume = m.regVolumePS;
      int32_t ponteiroVolume = m.lPonteiroVolume;
      if (const HRESULT hr = AchaOuAcrescenta(
              alteracao, kVolumes, volume,
              [&](const _REG_ES_VOLUMEPS& existente) {
                return strncmp(existente.cVolume, volume.cVolume, sizeof volume.cVolume) == 0;
              },
              ponteiroVolume);
          FAILED(hr))
        return hr;
      m.lPonteiroVolume = ponteiroVolume;
    } else if (m.lPonteiroVolume != 0) {
      _REG_ES_VOLUMEPS volume;
      if (const HRESULT hr = LeNaPosicao(alteracao, kVolumes, m.lPonteiroVolume, volume); FAILED(hr)) return hr;
    }

    MovimentoGravadoES gravado;
    std::memset(&gravado, 0, sizeof gravado);
    gravado.vMovido.int64 = sinal * m.vQuantidade.int64;
    // What comes in at a value of its own weighs in the average; the rest moves at the average,
    // which the movement keeps as the value it moved at. One posted again at the value it first
    // moved at undoes, in the average, its removal.
    MudancaSaldos saldos(alteracao, diretorio);
    int64_t valor = m.v8ValorUnitario.int64;
    uint32_t registroSaldo = 0;
    const bool pesa = lOpcao == kGravaNoValorDado || (gravado.vMovido.int64 > 0 && valor > 0);
    if (const HRESULT hr = saldos.Move(ChaveDoMovimento(m), gravado.vMovido.int64, pesa, valor, registroSaldo);
        FAILED(hr))
      return hr;
    m.v8ValorUnitario.int64 = valor;
    gravado.ulRegistroSaldo = registroSaldo;

    uint64_t fimAnexos = 0;
    if (const HRESULT hr = alteracao.Tamanho(anexos, fimAnexos); FAILED(hr)) return hr;
    m.lPosicao = static_cast<int32_t>(numero);
    gravado.regMovimento = m;
    gravado.ulPosicaoAnexo = static_cast<uint32_t>(fimAnexos);
    gravado.ulTamanhoAnexo = static_cast<uint32_t>(anexo.size());
    alteracao.Escreve(anexos, fimAnexos, anexo.data(), static_cast<uint32_t>(anexo.size()));
    alteracao.Escreve(movimentos, tamanho, &gravado, sizeof gravado);
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  *pulNumero = numero;
  return S_OK;
}

HRESULT QVES_Movimento::LeMovimento(uint32_t ulChave, _REG_ES_MOVIMENTOPS* pregMovimento) {
  if (const HRESULT hr = Entrada("LeMovimento"); FAILED(hr)) return hr;
  if (!pregMovimento) return E_POINTER;
  const uint16_t mes = static_cast<uint16_t>(ulChave & 0xFFF);
  return ArmazemEstoque(Sessao().diretorio).Le([&](ArmazemEstoque::Leitura& leitura) -> HRESULT {
    MovimentoGravadoES gravado;
    if (const HRESULT hr = LeNaPosicao(leitura, Mes("MV", mes, "DAT"), ulChave >> 12, gravado); FAILED(hr)) return hr;
    if (gravado.cRemovido) return kFamiliaNaoEncontrado;
    std::vector<uint8_t> anexo(gravado.ulTamanhoAnexo);
    if (const HRESULT hr = leitura.LeTrecho(Mes("MV", mes, "ANX"), gravado.ulPosicaoAnexo, gravado.ulTamanhoAnexo,
                                            anexo.data());
        FAILED(hr))
      return hr;
    _REG_ES_MOVIMENTOPS movimento = gravado.regMovimento;
    if (!MontaArrays(anexo, movimento)) return E_OUTOFMEMORY;
    *pregMovimento = movimento;
    return S_OK;
  });
}

HRESULT QVES_Movimento::RemoveMovimento(uint32_t ulNumero, uint16_t usMesAno) {
  if (const HRESULT hr = Entrada("RemoveMovimento"); FAILED(hr)) return hr;
  const std::string movimentos = Mes("MV", usMesAno, "DAT");
  return ArmazemEstoque(Sessao().diretorio).Altera([&](ArmazemEstoque::Alteracao& alteracao) -> HRESULT {
    MovimentoGravadoES gravado;
    if (const HRESULT hr = LeNaPosicao(alteracao, movimentos, ulNumero, gravado); FAILED(hr)) return hr;
    if (gravado.cRemovido) return kFamiliaNaoEncontrado;
    SaldoGravadoES saldo;
    if (const HRESULT hr = alteracao.LeTrecho(kSaldos, PosicaoSaldo(gravado.ulRegistroSaldo), sizeof saldo, &saldo);
        FAILED(hr))
      return hr;
    // Its quantity and value go back the way they came: at the value it moved at.
    MudancaSaldos saldos(alteracao, Sessao().diretorio);
    int64_t valor = gravado.regMovimento.v8ValorUnitario.int64;
    uint32_t registro = 0;
    if (const HRESULT hr = saldos.Move(saldo.regChave, -gravado.vMovido.int64, true, valor, registro); FAILED(hr))
      return hr;
    gravado.cRemovido = 1;
    alteracao.Escreve(movimentos, uint64_t(ulNumero - 1) * sizeof gravado, &gravado, sizeof gravado);
    return S_OK;
  });
}

HRESULT QVES_Movimento::LeLote(int32_t lPonteiro, _REG_ES_LOTEPS* pregLote) {
  if (const HRESULT hr = Entrada("LeLote"); FAILED(hr)) return hr;
  if (!pregLote) return E_POINTER;
  return ArmazemEstoque(Sessao().diretorio).Le([&](ArmazemEstoque::Leitura& leitura) {
    return LeNaPosicao(leitura, kLotes, lPonteiro, *pregLote);
  });
}

HRESULT QVES_Movimento::LeVolume(int32_t lPonteiro, _REG_ES_VOLUMEPS* pregVolume) {
  if (const HRESULT hr = Entrada("LeVolume"); FAILED(hr)) return hr;
  if (!pregVolume) return E_POINTER;
  return ArmazemEstoque(Sessao().diretorio).Le([&](ArmazemEstoque::Leitura& leitura) {
    return LeNaPosicao(leitura, kVolumes, lPonteiro, *pregVolume);
  });
}

HRESULT QVES_Movimento::LeSaldosProdutos(_REG_ES_FILTRO_SALDOS_PRODUTOPS regFiltro,
                                         _REG_ES_LISTA_SALDOS_PRODUTOSPS* pregLista) {
  if (const HRESULT hr = Entrada("LeSaldosProdutos"); FAILED(hr)) return hr;
  if (!pregLista) return E_POINTER;
  std::vector<_REG_ES_SALDOS_PRODUTOSPS> lista;
  const HRESULT hr = ArmazemEstoque(Sessao().diretorio).Le([&](ArmazemEstoque::Leitura& leitura) -> HRESULT {
    std::vector<SaldoGravadoES> saldos;
    std::vector<MediaGravadaES> medias;
    if (const HRESULT hr = LeSaldosComMedias(leitura, saldos, medias); FAILED(hr)) return hr;
    for (size_t i = 1; i < saldos.size(); ++i)
      if (regFiltro.iFilial == 0 || saldos[i].regChave.iPonteiroFilial == regFiltro.iFilial)
        lista.push_back(SaldoParaLista(saldos[i], medias[i]));
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  _REG_ES_SALDOS_PRODUTOSPS* array = nullptr;
  if (!CopiaParaTarefaFamilia(lista, &array)) return E_OUTOFMEMORY;
  pregLista->lQuantidade = static_cast<int32_t>(lista.size());
  pregLista->pregSaldos = array;
  return S_OK;
}

HRESULT QVES_Movimento::QuantidadeSaldosFilial(uint16_t usFilial, int32_t lDetalheLote, uint32_t* pulQtd) {
  if (const HRESULT hr = Entrada("QuantidadeSaldosFilial"); FAILED(hr)) return hr;
  if (!pulQtd) return E_POINTER;
  std::vector<_REG_ES_SALDOS_PRODUTOSPS> saldos;
  if (const HRESULT hr = SaldosFilial(usFilial, lDetalheLote != 0, saldos); FAILED(hr)) return hr;
  *pulQtd = static_cast<uint32_t>(saldos.size());
  return S_OK;
}

HRESULT QVES_Movimento::LeSaldosFilial(uint16_t usFilial, int32_t lDetalheLote, uint32_t ulQtd,
                                       _REG_ES_SALDOS_PRODUTOSPS* pregSaldos) {
  if (const HRESULT hr = Entrada("LeSaldosFilial"); FAILED(hr)) return hr;
  if (!pregSaldos && ulQtd != 0) return E_POINTER;
  std::vector<_REG_ES_SALDOS_PRODUTOSPS> saldos;
  if (const HRESULT hr = SaldosFilial(usFilial, lDetalheLote != 0, saldos); FAILED(hr)) return hr;
  // A count taken before another process added a balance is refused rather than answered in part.
  if (saldos.size() != ulQtd) return E_INVALIDARG;
  std::copy(saldos.begin(), saldos.end(), pregSaldos);
  return S_OK;
}

HRESULT QVES_Movimento::SaldosFilial(uint16_t usFilial, bool bDetalheLote,
                                     std::vector<_REG_ES_SALDOS_PRODUTOSPS>& lista) {
  if (usFilial == 0) return E_INVALIDARG;
  const std::string& diretorio = Sessao().diretorio;
  return ArmazemEstoque(diretorio).Le([&](ArmazemEstoque::Leitura& leitura) -> HRESULT {
    std::vector<uint32_t> registros;
    if (const HRESULT hr = ComIndice(arquivoSaldos, leitura, diretorio,
                                     [&](const IndiceSaldos& indice) {
                                       const auto filial = indice.porFilial.find(usFilial);
                                       if (filial != indice.porFilial.end()) registros = filial->second;
                                       return S_OK;
                                     });
        FAILED(hr))
      return hr;
    if (registros.empty()) return S_OK;
    std::vector<SaldoGravadoES> saldos;
    std::vector<MediaGravadaES> medias;
    if (const HRESULT hr = LeSaldosComMedias(leitura, saldos, medias); FAILED(hr)) return hr;
    std::unordered_map<std::string, size_t> porChave;
    for (const uint32_t registro : registros) {
      if (registro >= saldos.size()) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
      SaldoGravadoES saldo = saldos[registro];
      if (!bDetalheLote) SemDetalheLote(saldo.regChave);
      const auto [posicao, nova] = porChave.emplace(Chave(saldo.regChave), lista.size());
      if (nova)
        lista.push_back(SaldoParaLista(saldo, medias[registro]));
      else
        lista[posicao->second].vQuantidade.int64 += saldo.vQuantidade.int64;
    }
    return S_OK;
  });
}

HRESULT QVES_Movimento::LeSaldoPosicao(_REG_ES_CHAVE_SALDOPS regChave, _REG_ES_SALDO_POSICAOPS* pregSaldo,
                                       int32_t lReservado1, int32_t lReservado2) {
  if (const HRESULT hr = Entrada("LeSaldoPosicao"); FAILED(hr)) return hr;
  if (!pregSaldo) return E_POINTER;
  if (lReservado1 != 0 || lReservado2 != 0 || regChave.regPosicaoProduto.lPonteiroProduto == 0 ||
      regChave.iPonteiroFilial == 0)
    return E_INVALIDARG;
  _REG_ES_SALDO_POSICAOPS resposta;
  std::memset(&resposta, 0, sizeof resposta);
  resposta.regPosicaoProduto = regChave.regPosicaoProduto;
  resposta.iPonteiroFilial = regChave.iPonteiroFilial;
  const std::string& diretorio = Sessao().diretorio;
  const HRESULT hr = ArmazemEstoque(diretorio).Le([&](ArmazemEstoque::Leitura& leitura) -> HRESULT {
    std::vector<uint32_t> registros;
    if (const HRESULT hr = ComIndice(arquivoSaldos, leitura, diretorio,
                                     [&](const IndiceSaldos& indice) {
                                       const auto posicao = indice.porPosicao.find(PosicaoFilial(regChave));
                                       if (posicao != indice.porPosicao.end()) registros = posicao->second;
                                       return S_OK;
                                     });
        FAILED(hr))
      return hr;
    for (const uint32_t registro : registros) {
      SaldoGravadoES saldo;
      if (const HRESULT hr = leitura.LeTrecho(kSaldos, PosicaoSaldo(registro), sizeof saldo, &saldo); FAILED(hr))
        return hr;
      const _REG_ES_CHAVE_SALDOPS& c = saldo.regChave;
      if (!Atende(regChave, c.iPonteiroLocalArmazenagem, c.lPonteiroLote, c.lPonteiroForLote, c.lPonteiroForEPTETPE,
                  c.lPonteiroCliEPTETPE, c.lPonteiroVolume) ||
          c.cTipoEstoque >= 8)
        continue;
      resposta.vSaldoTipoEstoque[c.cTipoEstoque].int64 += saldo.vQuantidade.int64;
    }
    return ComIndice(arquivoReservas, leitura, diretorio, [&](const IndiceReservas& indice) {
      const auto posicao = indice.porPosicao.find(PosicaoFilial(regChave));
      if (posicao == indice.porPosicao.end()) return S_OK;
      for (const auto& [bytes, quantidade] : posicao->second) {
        _REG_ES_CHAVE_SALDOPS c;
        std::memcpy(&c, bytes.data(), sizeof c);
        if (Atende(regChave, c.iPonteiroLocalArmazenagem, c.lPonteiroLote, c.lPonteiroForLote, c.lPonteiroForEPTETPE,
                   c.lPonteiroCliEPTETPE, c.lPonteiroVolume))
          resposta.vQuantidadeReservada.int64 += quantidade;
      }
      return S_OK;
    });
  });
  if (FAILED(hr)) return hr;
  resposta.vSaldoTipoEstoque0.int64 = resposta.vSaldoTipoEstoque[0].int64;
  resposta.vSaldoTipoEstoque2.int64 = resposta.vSaldoTipoEstoque[2].int64;
  *pregSaldo = resposta;
  return S_OK;
}

HRESULT QVES_Movimento::GravaReservas(uint32_t ulChave, int32_t lTipo, uint16_t usFilial, uint32_t ulQtd,
                                      const _REG_ES_RESERVAPS* pregReservas) {
  if (const HRESULT hr = Entrada("GravaReservas"); FAILED(hr)) return hr;
  if (lTipo != kTipoReservaOP || ulChave == 0 || usFilial == 0) return E_INVALIDARG;
  if (ulQtd != 0 && !pregReservas) return E_POINTER;
  if (ulQtd == 0) return S_OK;
  std::vector<ReservaGravadaES> novas(ulQtd);
  for (uint32_t i = 0; i < ulQtd; ++i) novas[i] = {ulChave, lTipo, usFilial, pregReservas[i]};
  return AcrescentaReservas(Sessao().diretorio, novas);
}

HRESULT QVES_Movimento::RemoveReservas(uint32_t ulChave, int32_t lTipo, uint16_t usFilial) {
  if (const HRESULT hr = Entrada("RemoveReservas"); FAILED(hr)) return hr;
  if (lTipo != kTipoReservaOP || ulChave == 0 || usFilial == 0) return E_INVALIDARG;
  ReservaGravadaES liberacao;
  std::memset(&liberacao, 0, sizeof liberacao);
  liberacao.ulChave = ulChave;
  liberacao.lTipo = -lTipo;
  liberacao.iPonteiroFilial = usFilial;
  return AcrescentaReservas(Sessao().diretorio, {liberacao});
}

HRESULT QVES_Movimento::LeLoteReposicao(_REG_POSICAO_PRODUTOPS regPosicao, CY* pvLoteReposicao) {
  if (const HRESULT hr = Entrada("LeLoteReposicao"); FAILED(hr)) return hr;
  if (!pvLoteReposicao) return E_POINTER;
  std::vector<LoteReposicaoES> lotes;
  if (const HRESULT hr = LeTodosFamilia(TabelaFamilia(Sessao().diretorio + kReposicao, sizeof(LoteReposicaoES)), lotes);
      FAILED(hr))
    return hr;
  for (const LoteReposicaoES& lote : lotes) {
    if (std::memcmp(&lote.regPosicaoProduto, &regPosicao, sizeof regPosicao) == 0) {
      pvLoteReposicao->int64 = lote.vLoteReposicao.int64;
      return S_OK;
    }
  }
  return kFamiliaNaoEncontrado;
}

HRESULT QVES_Movimento::BuscaMovimentosOrigem(uint16_t usMesAno, uint16_t iModulo, uint16_t iData, int32_t lChave,
                                              uint32_t* pulQtd, uint32_t** ppulChaves) {
  if (const HRESULT hr = Entrada("BuscaMovimentosOrigem"); FAILED(hr)) return hr;
  if (!pulQtd || !ppulChaves) return E_POINTER;
  *pulQtd = 0;
  *ppulChaves = nullptr;
  std::vector<uint32_t> chaves;
  const HRESULT hr = ArmazemEstoque(Sessao().diretorio).Le([&](ArmazemEstoque::Leitura& leitura) -> HRESULT {
    std::vector<MovimentoGravadoES> movimentos;
    if (const HRESULT hr = LeTodos(leitura, Mes("MV", usMesAno, "DAT"), movimentos); FAILED(hr)) return hr;
    for (uint32_t i = 0; i < movimentos.size(); ++i) {
      const _REG_ES_MOVIMENTOPS& m = movimentos[i].regMovimento;
      if (!movimentos[i].cRemovido && m.iModuloQuemGerou == iModulo && m.iDataQuemGerou == iData &&
          m.lChaveQuemGerou == lChave)
        chaves.push_back((i + 1) << 12 | usMesAno);
    }
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  if (chaves.empty()) return S_OK;
  auto* bloco = static_cast<uint32_t*>(CoTaskMemAlloc(chaves.size() * sizeof(uint32_t)));
  if (!bloco) return E_OUTOFMEMORY;
  std::memcpy(bloco, chaves.data(), chaves.size() * sizeof(uint32_t));
  *pulQtd = static_cast<uint32_t>(chaves.size());
  *ppulChaves = bloco;
  return S_OK;
}
